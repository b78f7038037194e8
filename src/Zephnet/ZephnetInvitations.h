// Game invitations to friends: the texts in the friend's language, and the
// short-lived chat tasks that carry an invitation to a friend who is online
// in this game. Each task logs in to the chat server with the web login,
// opens the "-gameinv-" room, invites the friend and is freed a few updates
// later. Main thread only.
#pragma once

#include "Online/Common/VQZephnetObserver.h"

#include <string>

namespace vqlive {
class VQZephnetChat;
}

const int ZEPHNET_CHAT_TASKS = 128;
const int ZEPHNET_TASK_NAME_SIZE = 24;
const int ZEPHNET_INVITE_TEXT_SIZE = 128;
// Updates a task lives after its invitation went out.
const int ZEPHNET_TASK_LINGER = 3;
// Text ids of the invitation bodies (English, German, Spanish, French,
// Italian); the titles follow five ids later.
const int TEXT_INVITE_BODY = 520;
const int TEXT_INVITE_TITLE = 525;

// The invitation's body and title in the friend's language, from the
// game's current text pack; each kept in a buffer until the next call.
const char* getInviteFriendString(const char* friendName);
const char* getInviteFriendTitle(const char* friendName);
// What a received game invitation says to its reader: when `received` is the
// game's invitation body in any language, that body in `language` (a
// service language code, English for one without the text); any other text
// as it came.
std::string ReadersInviteBody(const char* received, const char* language);

// The chat task of one slot: acts on connect and on disconnect only.
class chatObserver : public vqlive::VQZephnetObserver {
public:
    explicit chatObserver(int index) : _index(index) {}
    virtual ~chatObserver() = default;

    void OnMenuItemClicked(int) override {}
    void OnNetworkError() override {}
    void OnRequestTimeout(int) override {}
    void OnRequestSuccess(int, char*, int) override {}
    void OnRequestFailure(int, int) override {}
    void OnChatConnected() override;
    void OnChatDisconnect(int error) override;
    void OnChatRoster(const char*, const char*, const char*, int) override {}
    void OnChatRosterPresence(const char*, const char*, const char*, int) override {}
    void OnChatSession(char*) override {}
    void OnChatMessage(char*, char*) override {}
    void OnChatAddBuddy(const char*) override {}
    void OnChatRemoveBuddy(const char*) override {}
    void OnChatBuddyRequest(const char*, const char*) override {}
    void OnChatRoomInvitation(const char*, const char*, const char*, const char*, const char*) override {}
    void OnChatRoomMessage(const char*, const char*, const char*) override {}
    void OnChatRoomFound(const char*, const char*) override {}
    void OnChatRoomPresence(const char*, const char*, int) override {}
    void OnChatRoomInvitationDecline(const char*, const char*, const char*) override {}
    void OnChatRoomConfigResult(const char*, bool) override {}

    int _index;
};

void initChatTask();
// Starts a task in the first free slot; nothing when all are taken.
void addChatTask(const char* myname, const char* oppname);
// Once a frame: counts the timers down, frees tasks whose timer ran out,
// then lets each remaining connection deliver its events.
void updateChatTask();
void destroyChatTask();

// Settings applied to each task's chat connection after it read its file
// (tests point it at a local server); null for none.
typedef void (*ChatTaskSetupFn)(vqlive::VQZephnetChat* chat);
void SetChatTaskSetup(ChatTaskSetupFn setup);

// A slot's state, for the menus' tests.
bool ChatTaskBusy(int slot);
int ChatTaskTimer(int slot);
const char* ChatTaskMyName(int slot);
const char* ChatTaskOppName(int slot);
