// Base of every social screen: its handler, its place in the frame (event,
// animation, paint), the bottom bar with Back and Go, its turn as the
// services' observer, and the routines all screens share (error texts, the
// spinner, avatars, local files, input checks, countries).
#pragma once

#include "Online/Common/VQLiveTouch.h"
#include "Online/Common/VQZephnetObserver.h"

class CVQLiveMessageBox;
class VQLiveMenu;
class VQLiveStateHandler;

namespace vqlive {
class CGLImage;
class VQZephnetChat;
class VQZephnetLogin;
class VQZephnetMessage;
class VQZephnetUser;
class VQZephnetUserFriend;
}  // namespace vqlive

// State() of each screen.
enum VQLiveStateId {
    VQLIVE_STATE_PROFILE = 1,
    VQLIVE_STATE_FRIENDS = 2,
    VQLIVE_STATE_MENU = 3,
    VQLIVE_STATE_LOGIN = 4,
    VQLIVE_STATE_CHAT = 6,
    VQLIVE_STATE_EDIT = 7,
    VQLIVE_STATE_MESSAGES = 8,
    VQLIVE_STATE_TROPHY = 9,
    VQLIVE_STATE_INVITATION = 10,
    VQLIVE_STATE_DISCONNECT = 11,
};

class VQLiveState : public vqlive::VQZephnetObserver {
public:
    // Bottom bar ids.
    static constexpr int kBackId = 0;
    static constexpr int kGoId = 1;
    // The login component's keep-alive request.
    static constexpr int kKeepAliveRequest = 16;
    static constexpr int kNetworkError = -2;
    static constexpr int kTimeoutError = 41;
    // Failures in a row that bring the disconnect notice.
    static constexpr int kKeepAliveLimit = 3;
    static constexpr int kCountries = 83;
    static constexpr int kPathBytes = 4096;
    static constexpr int kInviterBytes = 128;

    // With cancel set the shared services' pending requests are dropped; the
    // new screen then becomes their observer.
    VQLiveState(VQLiveStateHandler* handler, bool cancel);
    virtual ~VQLiveState();
    VQLiveState(const VQLiveState&) = delete;
    VQLiveState& operator=(const VQLiveState&) = delete;

    // VQZephnetObserver
    void OnMenuItemClicked(int id) override;
    void OnNetworkError() override;
    void OnRequestTimeout(int requestId) override;
    void OnRequestSuccess(int requestId, char* data, int length) override;
    void OnRequestFailure(int requestId, int errorCode) override;
    void OnChatConnected() override {}
    void OnChatDisconnect(int error) override;
    void OnChatRoster(const char*, const char*, const char*, int) override {}
    void OnChatRosterPresence(const char*, const char*, const char*, int) override {}
    void OnChatSession(char*) override {}
    void OnChatMessage(char*, char*) override {}
    void OnChatAddBuddy(const char*) override {}
    void OnChatRemoveBuddy(const char*) override {}
    void OnChatBuddyRequest(const char*, const char*) override {}
    void OnChatRoomInvitation(const char* room, const char* from, const char* reason, const char* password,
                              const char* inviterName) override;
    void OnChatRoomMessage(const char* room, const char* nick, const char* message) override;
    void OnChatRoomFound(const char*, const char*) override {}
    void OnChatRoomPresence(const char* room, const char* nick, int presence) override;
    void OnChatRoomInvitationDecline(const char*, const char*, const char*) override {}
    void OnChatRoomConfigResult(const char*, bool) override {}

    // True when the screen took the event.
    virtual bool HandleEvent(vqlive::_event event);
    // The screen is current again after a pop that asked for it.
    virtual void SwitchState() = 0;
    virtual void Paint();
    // Once a frame, for the current screen only.
    virtual void UpdateAnimation();
    virtual int State() = 0;
    // True while the screen waits for a request of its own.
    virtual bool IsProcess() = 0;
    // The spinner over the screen; leaves the 2D pass open.
    virtual void PaintLoading();
    // Flushes what is drawn so far and lays frame 0 tinted argb over it.
    void PaintDim(unsigned argb);
    // A 64 x 64 avatar scaled to width x height (natural size when either
    // is below 1); no image is the waiting animation, an empty one the
    // default avatar.
    virtual void PaintAvatar(vqlive::CGLImage* image, int x, int y, int width, int height);
    virtual void CancelRequest();
    virtual void RegisterOnlineObject();

    void EnableGo(bool on);
    const char* GetErrorString(int code);
    // Letters A-Z and a-z, digits and "_" only; an empty text passes.
    static bool CheckInput(const char* s);
    // False when the text holds a space.
    static bool CheckEmail(const char* s);
    // The code of country i (1..83), else "".
    static const char* IndexToCountry(int i);
    // 1-based index of the code; 1 when null or unknown.
    static int CountryToIndex(const char* code);
    // The string id GetErrorString reads for a service or input error.
    static int ErrorStringId(int code);

    // Files in the social data folder. data is the caller's, freed with
    // delete[].
    static bool LoadFileFromLocal(const char* name, char*& data, int& length);
    static bool SaveFileToLocal(const char* name, const char* data, int length);
    // Null or "" gives an empty image; a missing "<name>.png" gives null.
    static vqlive::CGLImage* LoadPicFromLocal(const char* name);
    static bool SavePicToLocal(const char* name, const char* data, int length);
    // A picture reply (one character, then the file in Base64) as a new
    // image, its bytes kept in the picture cache under id; a reply without
    // bytes is the empty image.
    static vqlive::CGLImage* PicFromReply(const char* data, int length, const char* id);

    static int InstanceCount() { return m_instanceCount; }
    static int FrameCount() { return m_frameCount; }
    static int KeepFailedCount() { return m_iKeepFailedCount; }
    VQLiveMenu* GetMenu() { return m_pMenu; }
    CVQLiveMessageBox* GetMessageBox() { return m_pMessageBox; }

    // The services every screen shares: made by the first screen, freed by
    // the last, polled once a frame by the current one.
    static vqlive::VQZephnetLogin* m_vq_login;
    static vqlive::VQZephnetMessage* m_vq_message;
    static vqlive::VQZephnetUser* m_vq_user;
    static vqlive::VQZephnetUserFriend* m_vq_userFriend;
    static vqlive::VQZephnetChat* m_vq_chat;

    // Remember the password: the login screen saves the profile with it.
    static bool m_bAutoLogin;
    // The chat stream ended because the account logged in elsewhere; the
    // disconnect notice reads and clears it.
    static bool m_bLoginFromOtherPlace;

protected:
    static void CreateSharedServices();
    static void DeleteSharedServices();
    static void UpdateSharedServices();
    static bool HasSharedServices() { return m_vq_login != nullptr; }
    // True when the chat stream ended because the account connected
    // elsewhere (the stream error "conflict").
    virtual bool IsLoginConflict();
    // The third failure in a row: pops the text entry and leaves the
    // disconnect notice for the next frame.
    void RaiseDisconnectNotice();
    // Queues an invitation on the pop-up, making the pop-up when none waits.
    void PassInvitationToPopUp(const char* room, const char* inviter, const char* reason, const char* from);

    VQLiveStateHandler* m_pHandler;
    VQLiveMenu* m_pMenu;
    // Made by a subclass when it first needs one.
    CVQLiveMessageBox* m_pMessageBox;

    // Screens alive.
    static int m_instanceCount;
    // Frames since the newest screen was built.
    static int m_frameCount;
    // Keep-alive failures in a row.
    static int m_iKeepFailedCount;

private:
    void BuildBottomBar();
};
