// Helpers of the chat tests: an observer that records what reaches it, a
// log listener that counts what a client sends, and a bounded pump that
// drives chat clients until a condition holds.
#pragma once

#include <gloox/loghandler.h>

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "Online/Chat/VQZephnetChat.h"
#include "Online/Common/VQZephnetObserver.h"

struct ChatEvent {
    std::string kind;
    std::vector<std::string> args;
    int number = 0;
};

class RecordingObserver : public vqlive::VQZephnetObserver {
public:
    virtual ~RecordingObserver() = default;
    std::vector<ChatEvent> events;

    int Count(const std::string& kind) const;
    // The last event of this kind, or an empty one.
    ChatEvent Last(const std::string& kind) const;

    void OnMenuItemClicked(int) override {}
    void OnNetworkError() override {}
    void OnRequestTimeout(int) override {}
    void OnRequestSuccess(int, char*, int) override {}
    void OnRequestFailure(int, int) override {}
    void OnChatConnected() override { Add("connected", {}); }
    void OnChatDisconnect(int error) override { Add("disconnect", {}, error); }
    void OnChatRoster(const char* jid, const char* name, const char* group, int presence) override {
        Add("roster", {jid, name, group}, presence);
    }
    void OnChatRosterPresence(const char* jid, const char* name, const char* group, int presence) override {
        Add("rosterPresence", {jid, name, group}, presence);
    }
    void OnChatSession(char* jid) override { Add("session", {jid}); }
    void OnChatMessage(char* from, char* text) override { Add("message", {from, text}); }
    void OnChatAddBuddy(const char* jid) override { Add("addBuddy", {jid}); }
    void OnChatRemoveBuddy(const char* jid) override { Add("removeBuddy", {jid}); }
    void OnChatBuddyRequest(const char* jid, const char* text) override { Add("buddyRequest", {jid, text}); }
    void OnChatRoomInvitation(const char* room, const char* from, const char* reason, const char* password,
                              const char* inviterName) override {
        Add("invitation", {room, from, reason, password, inviterName});
    }
    void OnChatRoomMessage(const char* room, const char* nick, const char* message) override {
        Add("roomMessage", {room, nick, message});
    }
    void OnChatRoomFound(const char* jid, const char* name) override { Add("roomFound", {jid, name}); }
    void OnChatRoomPresence(const char* room, const char* nick, int presence) override {
        Add("roomPresence", {room, nick}, presence);
    }
    void OnChatRoomInvitationDecline(const char* room, const char* from, const char* reason) override {
        Add("decline", {room, from, reason});
    }
    void OnChatRoomConfigResult(const char* room, bool ok) override { Add("config", {room}, ok); }

private:
    void Add(const char* kind, std::initializer_list<const char*> args, int number = 0);
};

// Counts the whitespace keep-alives and all stanzas a client writes.
class SentCounter : public gloox::LogHandler {
public:
    int keepAlives = 0;
    int received = 0;  // incoming stanzas, when registered for them too
    std::vector<std::string> sent;
    void handleLog(gloox::LogLevel, gloox::LogArea area, const std::string& message) override;
};

// Calls Update on every chat until done() holds; false after ten seconds.
bool PumpUntil(std::initializer_list<vqlive::VQZephnetChat*> chats, const std::function<bool()>& done);
