/*
 * Builds invitation texts from the current text pack and runs a pool of chat connections, held in
 * parallel arrays that share a slot index. addChatTask fills a slot and logs in; the slot's
 * chatObserver then sends the invitation on connect and starts the slot's timer on connect or
 * disconnect. updateChatTask drives the connections and frees a slot when its timer reaches zero.
 * A slot is free exactly when its chatTask pointer is null.
 */
#include "ZephnetInvitations.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <strings.h>

#include "CGameState.h"
#include "Online/Chat/VQZephnetChat.h"
#include "Online/Chat/VQZephnetChatRoom.h"
#include "ZephnetData.h"
#include "ZephnetFriends.h"
#include "cString.h"

namespace {

vqlive::VQZephnetChat* chatTask[ZEPHNET_CHAT_TASKS];
chatObserver* chatTaskObserver[ZEPHNET_CHAT_TASKS];
int chatTaskTimer[ZEPHNET_CHAT_TASKS];
char myUsername[ZEPHNET_CHAT_TASKS][ZEPHNET_TASK_NAME_SIZE];
char oppUsername[ZEPHNET_CHAT_TASKS][ZEPHNET_TASK_NAME_SIZE];
ChatTaskSetupFn sTaskSetup = nullptr;

char inviteFriendTitle[ZEPHNET_INVITE_TEXT_SIZE];
char inviteFriendBody[ZEPHNET_INVITE_TEXT_SIZE];

// The room every invitation is sent from.
const char* const GAME_INVITATION_ROOM = "-gameinv-";
// What the body names as the place to play.
const char* const SERVICE_NAME = "ZAX Live";

// Offset of the friend's language from the English text id.
int LanguageOffset(const char* lang) {
    // The order matches the text ids: FR gives 3, so its body is 520 + 3 = 523 and its title 528.
    // English and unknown codes give 0.
    static const char* const kLanguages[] = {"DE", "ES", "FR", "IT"};
    for (int i = 0; i < 4; i++)
        if (strcasecmp(lang, kLanguages[i]) == 0)
            return i + 1;
    return 0;
}

// The pack's text with each "%s" replaced by the next argument and "%%" by
// "%", cut to the buffer. The texts are data, so no other directive is
// honoured: a stray one is copied as it stands.
void FormatText(char* to, int textId, const char* first, const char* second) {
    const cString* pack = CGameState::m_textString;
    // Without a pack, or with an id past its end, the result is the empty string.
    const char* pattern = pack && textId < pack->GetCount() ? pack->GetString(textId) : "";
    const char* args[2] = {first, second};
    int next = 0;
    std::string out;
    for (const char* p = pattern; *p; p++) {
        if (p[0] == '%' && p[1] == 's') {
            // The counter runs on past the two arguments, so a third "%s" yields nothing, as does
            // a null argument.
            out += next < 2 && args[next] ? args[next] : "";
            next++;
            p++;
        } else if (p[0] == '%' && p[1] == '%') {
            out += '%';
            p++;
        } else {
            out += *p;
        }
    }
    snprintf(to, ZEPHNET_INVITE_TEXT_SIZE, "%s", out.c_str());
}

// The connection goes before the observer because it holds the observer's pointer from
// addChatTask. Deleting null is harmless, so a free slot may be passed too.
void FreeSlot(int slot) {
    delete chatTask[slot];
    delete chatTaskObserver[slot];
    chatTask[slot] = nullptr;
    chatTaskObserver[slot] = nullptr;
    chatTaskTimer[slot] = 0;
    myUsername[slot][0] = oppUsername[slot][0] = '\0';
}

bool ValidSlot(int slot) { return slot >= 0 && slot < ZEPHNET_CHAT_TASKS; }

}  // namespace

const char* getInviteFriendString(const char* friendName) {
    FormatText(inviteFriendBody, TEXT_INVITE_BODY + LanguageOffset(getFriendLang(friendName)), SERVICE_NAME,
               nullptr);
    return inviteFriendBody;
}

const char* getInviteFriendTitle(const char* friendName) {
    const char* own = ZephnetOwnName();
    // The own name is given twice, so a title may mention it in two places.
    FormatText(inviteFriendTitle, TEXT_INVITE_TITLE + LanguageOffset(getFriendLang(friendName)), own, own);
    return inviteFriendTitle;
}

std::string ReadersInviteBody(const char* received, const char* language) {
    const std::string text = received ? received : "";
    char body[ZEPHNET_INVITE_TEXT_SIZE];
    for (int k = 0; k < TEXT_INVITE_TITLE - TEXT_INVITE_BODY; k++) {
        FormatText(body, TEXT_INVITE_BODY + k, SERVICE_NAME, nullptr);
        // Both sides are compared whole, including any cut to the buffer size. An empty body never
        // matches, so without a text pack the received text is returned unchanged.
        if (*body && text == body) {
            FormatText(body, TEXT_INVITE_BODY + LanguageOffset(language ? language : ""), SERVICE_NAME, nullptr);
            return body;
        }
    }
    return text;
}

// Opens the invitation room, invites the friend with the body in the
// friend's language and the own name as inviter, and leaves at once.
void chatObserver::OnChatConnected() {
    if (!ValidSlot(_index) || !chatTask[_index])
        return;
    vqlive::VQZephnetChatRoom* room = chatTask[_index]->CreateChatRoom(GAME_INVITATION_ROOM, myUsername[_index]);
    if (room)
        room->Invite(oppUsername[_index], getInviteFriendString(oppUsername[_index]), myUsername[_index]);
    delete room;
    // Set even when no room could be created, so the slot is still given back. With a linger of 3
    // the third following updateChatTask frees it.
    chatTaskTimer[_index] = ZEPHNET_TASK_LINGER;
}

void chatObserver::OnChatDisconnect(int) {
    // FreeSlot would delete the observer this call is running on, so the slot is only marked here
    // and the next updateChatTask frees it.
    if (ValidSlot(_index))
        chatTaskTimer[_index] = 1;
}

// Overwrites the pointers without deleting anything, so it belongs before the first task;
// destroyChatTask is the one that releases live tasks.
void initChatTask() {
    for (int i = 0; i < ZEPHNET_CHAT_TASKS; i++) {
        chatTask[i] = nullptr;
        chatTaskObserver[i] = nullptr;
        chatTaskTimer[i] = 0;
        myUsername[i][0] = oppUsername[i][0] = '\0';
    }
}

void addChatTask(const char* myname, const char* oppname) {
    int slot = 0;
    while (slot < ZEPHNET_CHAT_TASKS && chatTask[slot])
        slot++;
    if (slot == ZEPHNET_CHAT_TASKS)
        return;
    chatTaskObserver[slot] = new chatObserver(slot);
    chatTask[slot] = new vqlive::VQZephnetChat();
    chatTask[slot]->RegisterChatObserver(chatTaskObserver[slot]);
    chatTask[slot]->RegisterChatRoomObserver(chatTaskObserver[slot]);
    if (sTaskSetup)
        sTaskSetup(chatTask[slot]);
    // The names go in before the login, which may already report a refusal.
    snprintf(myUsername[slot], ZEPHNET_TASK_NAME_SIZE, "%s", myname ? myname : "");
    snprintf(oppUsername[slot], ZEPHNET_TASK_NAME_SIZE, "%s", oppname ? oppname : "");
    chatTask[slot]->Login(ZephnetWebLoginName(), ZephnetWebLoginPassword());
}

void updateChatTask() {
    for (int i = 0; i < ZEPHNET_CHAT_TASKS; i++) {
        // Counting comes before Update, so a timer set during Update first counts on the next
        // call. Zero means that no countdown is running, as for a task still waiting to connect.
        if (chatTaskTimer[i] > 0 && --chatTaskTimer[i] == 0)
            FreeSlot(i);
        if (chatTask[i])
            chatTask[i]->Update();
    }
}

void destroyChatTask() {
    for (int i = 0; i < ZEPHNET_CHAT_TASKS; i++)
        FreeSlot(i);
}

void SetChatTaskSetup(ChatTaskSetupFn setup) { sTaskSetup = setup; }

bool ChatTaskBusy(int slot) { return ValidSlot(slot) && chatTask[slot] != nullptr; }
int ChatTaskTimer(int slot) { return ValidSlot(slot) ? chatTaskTimer[slot] : 0; }
const char* ChatTaskMyName(int slot) { return ValidSlot(slot) ? myUsername[slot] : ""; }
const char* ChatTaskOppName(int slot) { return ValidSlot(slot) ? oppUsername[slot] : ""; }
