// What the web request components and the chat client report to whoever
// drives them (a social screen, or the online service's invitation task).
// Reporting objects hold one observer pointer, never owned, and call it on
// the main thread.
#pragma once

namespace vqlive {

// A request that a component refuses before sending fails with this code.
const int VQZEPHNET_REQUEST_REFUSED = -100;

class VQZephnetObserver {
public:
    virtual void OnMenuItemClicked(int id) = 0;
    virtual void OnNetworkError() = 0;
    virtual void OnRequestTimeout(int requestId) = 0;
    virtual void OnRequestSuccess(int requestId, char* data, int length) = 0;
    virtual void OnRequestFailure(int requestId, int errorCode) = 0;
    virtual void OnChatConnected() = 0;
    virtual void OnChatDisconnect(int error) = 0;
    virtual void OnChatRoster(const char* jid, const char* name, const char* group, int presence) = 0;
    virtual void OnChatRosterPresence(const char* jid, const char* name, const char* group, int presence) = 0;
    virtual void OnChatSession(char* jid) = 0;
    virtual void OnChatMessage(char* from, char* text) = 0;
    virtual void OnChatAddBuddy(const char* jid) = 0;
    virtual void OnChatRemoveBuddy(const char* jid) = 0;
    virtual void OnChatBuddyRequest(const char* jid, const char* text) = 0;
    virtual void OnChatRoomInvitation(const char* room, const char* from, const char* reason,
                                      const char* password, const char* inviterName) = 0;
    virtual void OnChatRoomMessage(const char* room, const char* nick, const char* message) = 0;
    virtual void OnChatRoomFound(const char* jid, const char* name) = 0;
    virtual void OnChatRoomPresence(const char* room, const char* nick, int presence) = 0;
    virtual void OnChatRoomInvitationDecline(const char* room, const char* from, const char* reason) = 0;
    virtual void OnChatRoomConfigResult(const char* room, bool ok) = 0;

protected:
    // Never deleted through this interface: its owners delete their own type.
    VQZephnetObserver() = default;
    ~VQZephnetObserver() = default;
};

}  // namespace vqlive
