/*
 * Runs one friend's page and the actions started from it: chat, message, play, vote, delete and a
 * comparison of games and trophies. m_eSubState selects what is painted, updated and touched. Most
 * actions enter FRIENDS_PROCESS and send a request, and the reply handlers then send the next one
 * or move to another view, often m_eReturnState. Chat and play first fetch the friends list again,
 * since m_iDetailFriend is an index that a new list can make stale. The comparison is a chain of
 * requests in fixed order that shares the cursor m_iIconCursor between its stages.
 */
#include "VQLiveStateFriendDetail.h"

#include "VQLiveStateMessage.h"

#include "CGLImage.h"
#include "CVQLive.h"
#include "CVQLiveASprite.h"
#include "CVQLiveFont.h"
#include "CVQLiveGraphics.h"
#include "CVQLiveMessageBox.h"
#include "Online/Chat/VQZephnetChat.h"
#include "Online/Chat/VQZephnetChatRoom.h"
#include "Online/Common/Base64.h"
#include "Online/Common/VQZephnetRequestId.h"
#include "Online/Common/ZNApi.h"
#include "Online/Web/VQZephnetLogin.h"
#include "Online/Web/VQZephnetMessage.h"
#include "Online/Web/VQZephnetUser.h"
#include "Online/Web/VQZephnetUserFriend.h"
#include "StringManager.h"
#include "VQLiveGameInfo.h"
#include "VQLiveMenu.h"
#include "VQLiveStateChat.h"
#include "VQLiveStateHandler.h"
#include "VQLiveStateLogin.h"

#include <cstdio>
#include <cstring>
#include <strings.h>

extern CVQLive* g_pVQLiveInstance;
// The user's own avatar, shown on the left of the comparison; the friend's is m_pAvatar.
extern vqlive::CGLImage* g_pAvatarImage;
void autoStartGame(int suspend, const char* name);

namespace {
const int kMessageType = 2;

// Texts.
const int kErrorTitle = 22;
const int kPlayingText = 30;
const int kOnlineText = 31;
const int kOfflineText = 32;
const int kDeleteText = 37;
const int kConfirmTitle = 38;
const int kGamesText = 156;
const int kTrophiesText = 157;
const int kInviteText = 159;
const int kInviteTitle = 166;
const int kRateTitle = 167;
const int kVoteText = 170;
const int kVotesText = 171;
const int kBusyText = 187;
const int kRulesText = 193;
const int kStandardText = 194;
const int kCustomText = 195;
const int kThanksText = 198;
const int kPlayTitle = 201;
const int kGoneText = 210;
const int kDeleteButton = 219;
const int kCompareTitle = 235;

// Anchors.
const int kCentre = 3;
const int kTopCentre = 17;
const int kTopLeft = 20;
const int kTopRight = 24;
const int kBottomCentre = 33;
const int kBottomLeft = 36;
const int kBottomRight = 40;

// First of the eight frames 235 to 242 that PaintLoadingFrame cycles through. It counts sprite
// frames and has nothing to do with text 235 above.
const int kLoadingFrame = 235;

// The left and top edges belong to the area, the right and bottom edges do not: a width of 58 from
// x 152 covers 152 to 209.
bool In(int x, int y, int w, int h, const vqlive::_event& e) {
    return x <= e.x && e.x < x + w && y <= e.y && e.y < y + h;
}

vqlive::_TouchRect Rect(int x, int y, int w, int h) {
    vqlive::_TouchRect r;
    r.Set(int16_t(x), int16_t(y), int16_t(w), int16_t(h));
    return r;
}

const char* Text(int id) { return vqlive::GetString(id, -1); }

// The chat room screen takes the room over.
void OpenChatScreen(VQLiveStateHandler* handler, vqlive::VQZephnetChatRoom* room) {
    // A refused push leaves the new screen without a place on the stack, so it is deleted here.
    VQLiveStateChat* chat = new VQLiveStateChat(handler, room);
    if (!handler->PushVQLiveState(chat))
        delete chat;
}

// The messages screen opens on its writing view to the friend; the name
// stays in this page, which lies beneath it.
void OpenMessageScreen(VQLiveStateHandler* handler, const char* name) {
    VQLiveStateMessage* messages = new VQLiveStateMessage(handler, const_cast<char*>(name));
    if (!handler->PushVQLiveState(messages))
        delete messages;
}

// Without an instance the number is 0, which selects the first set of button frames in BuildMenus.
int LangNumber() { return g_pVQLiveInstance ? g_pVQLiveInstance->getLang() : 0; }
}  // namespace

// The order must follow the SubState values, because Paint uses m_eSubState as the index.
const char* const VQLiveStateFriendDetail::szSubState[FRIENDS_SUBSTATES] = {
    "FRIENDS_LIST",     "FRIENDS_DETAIL",   "FRIENDS_PROCESS", "FRIENDS_ERROR",         "FRIENDS_EVALUATE",
    "FRIENDS_DELETE",   "FRIENDS_GAME_SET", "FRIENDS_COMPARE", "FRIENDS_COMPARE_DETAIL"};

// Replaceable hooks for leaving the page. The chat and message openers may be null and are tested
// before use; s_pStartGame is called untested and must point to a function.
VQLiveStateFriendDetail::GameStarter VQLiveStateFriendDetail::s_pStartGame = autoStartGame;
VQLiveStateFriendDetail::ChatOpener VQLiveStateFriendDetail::s_pOpenChat = OpenChatScreen;
VQLiveStateFriendDetail::MessageOpener VQLiveStateFriendDetail::s_pOpenMessage = OpenMessageScreen;

// The name is copied and cut to the buffer, with null becoming an empty name. RefindFriend must
// run before LoadAvatar, which needs the index it finds. The first two numbers of each list match
// the painting: 4 rows of 30 fill the 120 pixel clip of the games, and 3 rows of 48 fill the 144
// of the trophies.
VQLiveStateFriendDetail::VQLiveStateFriendDetail(VQLiveStateHandler* handler, const char* name)
    : VQLiveState(handler, true), m_gamesList(4, 30, 164, 368), m_trophiesList(3, 48, 138, 368) {
    snprintf(m_szFriendName, sizeof m_szFriendName, "%s", name ? name : "");
    RefindFriend();
    LoadAvatar();
    CancelRequest();
    RegisterOnlineObject();
    EnableGo(false);
    BuildMenus();
}

VQLiveStateFriendDetail::~VQLiveStateFriendDetail() {
    delete m_pDetailMenu;
    delete m_pConfirmMenu;
    delete m_pGameSetMenu;
    delete m_pAvatar;
    delete[] m_pOwnGames;
    FreeCompareTables();
}

// Drops what belongs to one comparison and keeps the own game table. The pointers and counts must
// be cleared too, since the reply handlers and painters test them to recognise that no tables
// exist.
void VQLiveStateFriendDetail::FreeCompareTables() {
    delete[] m_pFriendGames;
    delete[] m_pCommonIds;
    delete[] m_pCommonGames;
    delete[] m_pCommonTrophyTotal;
    delete[] m_pCommonOwned;
    m_pFriendGames = nullptr;
    m_pCommonIds = nullptr;
    m_pCommonGames = nullptr;
    m_pCommonTrophyTotal = nullptr;
    m_pCommonOwned = nullptr;
    m_iFriendGameCount = 0;
    m_iCommonCount = 0;
}

// Covers the row of five stars that PaintDetail draws from x 134 in steps of 21. A press on it
// starts a vote.
vqlive::_TouchRect VQLiveStateFriendDetail::ReputationRect() { return Rect(135, 42, 100, 32); }

void VQLiveStateFriendDetail::BuildMenus() {
    const int lang = LangNumber();
    const bool play = g_pVQLiveInstance && g_pVQLiveInstance->m_bInviteToPlay;
    m_pDetailMenu = new VQLiveMenu(0, 0);
    m_pDetailMenu->AddMenuItem(this, ITEM_DELETE, Text(kDeleteButton), Rect(330, 20, 69, 71));
    VQLiveMenuItem* item = m_pDetailMenu->GetItemById(ITEM_DELETE);
    item->SetPic(0, 80, 0, 0);
    item->SetSelPic(0, 81, 0, 0);
    item->SetFont(3, 0);
    item->SetTitlePos(34, 71, kTopCentre, 0);
    const struct {
        int id, x, y, frame;
    } buttons[] = {{ITEM_PLAY, 80, 175, 40}, {ITEM_CHAT, 240, 175, 41}, {ITEM_COMPARE, 240, 242, 43},
                   {ITEM_MESSAGE, 80, 242, 42}};
    // Two columns right of the Back button (12 to 74), inside the screen; Chat
    // alone in its row moves to the middle.
    for (const auto& b : buttons) {
        // Without the play button, Chat would stand alone on the right of its row. The touch area
        // moves from x 240 to 160, and the picture needs the same -80 separately because its
        // offset is independent of the area.
        const bool movedChat = b.id == ITEM_CHAT && !play;
        m_pDetailMenu->AddMenuItem(this, b.id, nullptr, Rect(movedChat ? 160 : b.x, b.y, 155, 64));
        item = m_pDetailMenu->GetItemById(b.id);
        const int dx = movedChat ? -80 : 0;
        // Each language has eight frames, four normal and four selected, so the selected one is 4
        // further on. With language number 2, Chat uses frames 16 + 41 = 57 and 61.
        item->SetPic(0, 8 * lang + b.frame, dx, 0);
        item->SetSelPic(0, 8 * lang + b.frame + 4, dx, 0);
        // The item is hidden rather than left out, so the loop sets up all four buttons in the
        // same way.
        if (b.id == ITEM_PLAY && !play)
            item->SetVisible(false);
    }
    m_pConfirmMenu = CVQLiveMessageBox::GenerateConfirmMenu(this);
    m_pGameSetMenu = new VQLiveMenu(0, 0);
    const struct {
        int id, x, text, frame;
    } modes[] = {{ITEM_MODE_STANDARD, 38, kStandardText, 276}, {ITEM_MODE_CUSTOM, 204, kCustomText, 278}};
    for (const auto& m : modes) {
        m_pGameSetMenu->AddMenuItem(this, m.id, Text(m.text), Rect(m.x, 187, 158, 37));
        item = m_pGameSetMenu->GetItemById(m.id);
        item->SetPic(0, m.frame, 0, 0);
        item->SetSelPic(0, m.frame + 1, 0, 0);
        item->SetFont(5, 0);
    }
}

// ---- friend lookup ----

bool VQLiveStateFriendDetail::RefindFriend() {
    // The index is cleared first, so a friend missing from the list leaves -1, which the painters
    // test. The search ignores case and skips entries without a name; on failure the old name is
    // kept.
    m_iDetailFriend = -1;
    for (int i = 0; i < m_vq_userFriend->GetFriendsCount(); ++i) {
        const char* name = m_vq_userFriend->GetName(i);
        if (name && strcasecmp(name, m_szFriendName) == 0) {
            m_iDetailFriend = i;
            // The list's own spelling from now on.
            snprintf(m_szFriendName, sizeof m_szFriendName, "%s", name);
            return true;
        }
    }
    return false;
}

// The friends list downloads the avatars; the page shows what it cached.
void VQLiveStateFriendDetail::LoadAvatar() {
    // Freeing the old picture first lets the method run again without a leak. With no friend found
    // there is no avatar.
    delete m_pAvatar;
    m_pAvatar = m_iDetailFriend >= 0 ? LoadPicFromLocal(m_vq_userFriend->GetAvatarId(m_iDetailFriend)) : nullptr;
}

// The reply arrives in OnFriendList, which decides by the pending flags and m_eReturnState what
// comes next. Callers must therefore set those before the call.
void VQLiveStateFriendDetail::SendFriendList() {
    Enter(FRIENDS_PROCESS);
    m_vq_userFriend->sendGetUserFriends(0, 0);
}

// Every refreshed list is searched for the friend again: the list may be
// reordered, shorter, or without the friend.
void VQLiveStateFriendDetail::OnFriendList() {
    // With the friend gone, all waiting intentions are dropped, because each of them needs a valid
    // index.
    if (!RefindFriend()) {
        m_bChatInvitePending = false;
        m_bPlayPending = false;
        m_bRefreshAfterBox = false;
        m_bBoxWaits = false;
        // After a deletion the absence is expected, so the page leaves without a box. Entering
        // FRIENDS_LIST makes the next UpdateAnimation pop it.
        if (m_eReturnState == FRIENDS_LIST) {
            Enter(FRIENDS_LIST);
            return;
        }
        ShowBox(Text(kErrorTitle), Text(kGoneText), FRIENDS_LIST);
        return;
    }
    // This list was fetched behind the thank-you box after a vote. Its arrival takes the box away
    // and shows the page with the new values.
    if (m_bBoxWaits) {
        m_bBoxWaits = false;
        Enter(FRIENDS_DETAIL);
        return;
    }
    if (m_bChatInvitePending) {
        m_bChatInvitePending = false;
        ChatInvitation();
        return;
    }
    // The game is not started here: the logout goes first, and its reply, good or bad, starts the
    // game.
    if (m_bPlayPending) {
        m_bPlayPending = false;
        m_bLogoutPending = true;
        Enter(FRIENDS_PROCESS);
        m_vq_login->SendLogout();
        return;
    }
    Enter(m_eReturnState);
}

// In the room when the friend can be reached there, else by a message.
void VQLiveStateFriendDetail::ChatInvitation() {
    const char* own = m_vq_user->getUserName() ? m_vq_user->getUserName() : "";
    const int lang = getLangIndexFromServer(m_vq_userFriend->GetCurrentLanguage(m_iDetailFriend));
    const char* text = vqlive::GetString(kInviteText, lang);
    if (m_vq_userFriend->GetState(m_iDetailFriend) == 2) {
        // The page returns to its normal view before the chat screen is pushed over it, so it is
        // not left in the busy state underneath.
        Enter(FRIENDS_DETAIL);
        char room[64];
        snprintf(room, sizeof room, "1-%s", own);
        vqlive::VQZephnetChatRoom* chatRoom = m_vq_chat->CreateChatRoom(room, own);
        char name[16];
        char lower[16];
        // ToLower gets buffers of 16 bytes, so the name is copied and cut to fit; the invitation
        // is sent to the lower-case form. If no room could be made, neither the invitation nor the
        // chat screen follows.
        snprintf(name, sizeof name, "%s", m_szFriendName);
        vqlive::VQZephnetChat::ToLower(name, lower);
        if (chatRoom)
            chatRoom->Invite(lower, text, own);
        if (chatRoom && s_pOpenChat)
            s_pOpenChat(m_pHandler, chatRoom);
        return;
    }
    char* title = nullptr;
    char* body = nullptr;
    int titleLength = 0;
    int bodyLength = 0;
    const char* titleText = vqlive::GetString(kInviteTitle, lang);
    // base64_encode allocates title and body and reports their lengths. Both buffers are released
    // with delete[] right after the send call.
    vqlive::base64_encode(titleText, int(strlen(titleText)), title, titleLength);
    vqlive::base64_encode(text, int(strlen(text)), body, bodyLength);
    Enter(FRIENDS_PROCESS);
    m_vq_message->SendOnlineMessage(m_szFriendName, kMessageType, title, body, bodyLength);
    delete[] title;
    delete[] body;
}

// ---- boxes ----

void VQLiveStateFriendDetail::ShowBox(const char* title, const char* text, SubState back) {
    // One box is made on first use and then reused, so title, text and button type are all set
    // anew. The type matters most: the delete question leaves it at 1. The argument back replaces
    // m_eReturnState, which decides where a release leads.
    if (!m_pMessageBox)
        m_pMessageBox = new CVQLiveMessageBox(title, text);
    m_pMessageBox->SetTitle(title);
    m_pMessageBox->SetText(text);
    m_pMessageBox->SetButtonType(0);
    m_eReturnState = back;
    Enter(FRIENDS_ERROR);
}

// The box returns to the m_eReturnState in force, so a failure handler must correct that value
// before calling.
void VQLiveStateFriendDetail::ShowError(int errorCode) {
    ShowBox(Text(kErrorTitle), GetErrorString(errorCode), m_eReturnState);
}

// After a vote, the reload runs while the box stays on screen. m_bBoxWaits makes HandleEvent
// ignore further releases, which would otherwise send the request again, until OnFriendList clears
// it.
void VQLiveStateFriendDetail::LeaveBox() {
    if (m_bRefreshAfterBox) {
        m_bRefreshAfterBox = false;
        m_bBoxWaits = true;
        m_vq_userFriend->sendGetUserFriends(0, 0);
        return;
    }
    Enter(m_eReturnState);
}

// ---- menu items ----

void VQLiveStateFriendDetail::OnMenuItemClicked(int id) {
    switch (id) {
    // Back climbs one level at a time: trophies to games, games to the page, page off the stack.
    // The list being left goes back to offset 0, so it opens at its top next time.
    case kBackId:
        if (m_eSubState == FRIENDS_COMPARE) {
            m_gamesList.ChangeOffset(0);
            Enter(FRIENDS_DETAIL);
        } else if (m_eSubState == FRIENDS_COMPARE_DETAIL) {
            m_trophiesList.ChangeOffset(0);
            Enter(FRIENDS_COMPARE);
        } else {
            m_pHandler->PopVQLiveState(true);
        }
        return;
    case ITEM_DELETE:
        // ShowBox sets the plain button type and enters FRIENDS_ERROR, so the two calls after it
        // must follow in this order to turn the box into a question.
        ShowBox(Text(kConfirmTitle), Text(kDeleteText), m_eSubState);
        m_pMessageBox->SetButtonType(1);
        Enter(FRIENDS_DELETE);
        return;
    case ITEM_YES:
        Enter(FRIENDS_PROCESS);
        m_vq_userFriend->sendDelUserFriend(m_szFriendName);
        return;
    case ITEM_NO:
    case ITEM_CLOSE:
        Enter(FRIENDS_DETAIL);
        return;
    case ITEM_MESSAGE:
        if (s_pOpenMessage)
            s_pOpenMessage(m_pHandler, m_szFriendName);
        return;
    case ITEM_CHAT:
        m_eReturnState = m_eSubState;
        m_bChatInvitePending = true;
        SendFriendList();
        return;
    case ITEM_PLAY:
        // With the mode choice switched off, the game starts in mode 1, the same value as the
        // standard button gives. Otherwise the player picks first, and the mode waits in
        // m_iPlayMode until the logout reply.
        if (g_pVQLiveInstance && g_pVQLiveInstance->m_bDropGameModeChoose) {
            m_iPlayMode = 1;
            m_eReturnState = FRIENDS_DETAIL;
            m_bPlayPending = true;
            SendFriendList();
        } else {
            Enter(FRIENDS_GAME_SET);
        }
        return;
    case ITEM_MODE_STANDARD:
    case ITEM_MODE_CUSTOM:
        m_iPlayMode = id == ITEM_MODE_STANDARD ? 1 : 3;
        m_eReturnState = FRIENDS_DETAIL;
        m_bPlayPending = true;
        SendFriendList();
        return;
    case ITEM_COMPARE:
        StartCompare();
        return;
    default:
        VQLiveState::OnMenuItemClicked(id);
    }
}

// ---- replies ----

void VQLiveStateFriendDetail::OnRequestSuccess(int requestId, char* data, int length) {
    VQLiveState::OnRequestSuccess(requestId, data, length);
    switch (requestId) {
    case vqlive::eGetReputation:
        vqlive::ZN_DEBUG_OUT("[VQLiveStateFriends] Get friend reputation OK!\n");
        Enter(FRIENDS_EVALUATE);
        return;
    case vqlive::ePointUserReputation:
        vqlive::ZN_DEBUG_OUT("[VQLiveStateFriends] Point reputation OK!\n");
        // The flag is set beside the box, not acted on: LeaveBox fetches the friends list once the
        // user lets go, so that the page shows the changed reputation.
        ShowBox("", Text(kThanksText), FRIENDS_DETAIL);
        m_bRefreshAfterBox = true;
        return;
    case vqlive::eDelUserFriend:
        vqlive::ZN_DEBUG_OUT("[VQLiveStateFriends] Delete friend OK!\n");
        // FRIENDS_LIST as the return state tells OnFriendList that the friend's absence is
        // intended. If the list request fails, the error box also leads to leaving the page.
        m_eReturnState = FRIENDS_LIST;
        SendFriendList();
        return;
    case vqlive::eGetUserFriends:
        OnFriendList();
        return;
    case vqlive::eOnlineMessage:
        vqlive::ZN_DEBUG_OUT("[VQLiveStateFriends] Send Message Successfully!\n");
        if (m_iDetailFriend >= 0)
            Enter(FRIENDS_DETAIL);
        return;
    case vqlive::eLogout:
        vqlive::ZN_DEBUG_OUT("[VQLiveStateFriends] Login out OK!\n");
        m_bLogoutPending = false;
        s_pStartGame(m_iPlayMode, m_szFriendName);
        m_pHandler->TerminateGame();
        return;
    case vqlive::eGetUserGameList:
        vqlive::ZN_DEBUG_OUT("[VQLiveStateFriends] Get user game list OK!\n");
        OnGameList();
        return;
    case vqlive::eGetUserGameTrophyList:
        vqlive::ZN_DEBUG_OUT("[VQLiveStateFriends] Get user game trophy list OK!\n");
        OnUserTrophyList(data, length);
        return;
    case vqlive::eGetGameTrophyList:
        vqlive::ZN_DEBUG_OUT("[VQLiveStateFriends] Get game trophy list OK!\n");
        OnGameTrophyList(data, length);
        return;
    case vqlive::eGetGameIcon:
        vqlive::ZN_DEBUG_OUT("[VQLiveStateFriends] Get game icon OK!\n");
        // The guard covers a reply that arrives when a new comparison has freed the tables. The
        // cursor still points at the game whose icon was requested.
        if (m_pCommonGames && m_iIconCursor < m_iCommonCount)
            m_pCommonGames[m_iIconCursor].SetIcon(gamepictures::KeepGameIcon(data, CommonId(m_iIconCursor)));
        NextGameIcon();
        return;
    case vqlive::eGetTrophyIcon:
        vqlive::ZN_DEBUG_OUT("[VQLiveStateFriends] Get trophy icon OK!\n");
        // The picture goes to the trophy at m_iTrophyCursor of the tapped game. Table, tapped
        // index and cursor are all checked because StartCompare frees the table and sets the index
        // to -1.
        if (m_pCommonGames && m_iTapIndex >= 0 && m_iTapIndex < m_iCommonCount &&
            m_iTrophyCursor < m_pCommonTrophyTotal[m_iTapIndex]) {
            TrophyInfo& t = m_pCommonGames[m_iTapIndex].m_pTrophies[m_iTrophyCursor];
            gamepictures::ReplaceTrophyIcon(t, gamepictures::KeepTrophyIcon(data, t.m_iTrophyId));
        }
        NextTrophyIcon();
        return;
    default:
        return;
    }
}

void VQLiveStateFriendDetail::OnRequestFailure(int requestId, int errorCode) {
    // A failed picture is not worth a box: the cursor moves on to the next one, and the row keeps
    // its loading animation because its icon stays null.
    if (requestId == vqlive::eGetGameIcon) {
        NextGameIcon();
        return;
    }
    if (requestId == vqlive::eGetTrophyIcon) {
        NextTrophyIcon();
        return;
    }
    // A failed logout does not stop the game; it starts in the same way as after a successful one.
    if (requestId == vqlive::eLogout && m_bLogoutPending) {
        vqlive::ZN_DEBUG_OUT("[VQLiveStateFriends] Logout failed!\n");
        m_eReturnState = FRIENDS_DETAIL;
        m_bLogoutPending = false;
        s_pStartGame(m_iPlayMode, m_szFriendName);
        m_pHandler->TerminateGame();
    } else if (requestId == vqlive::eDelUserFriend) {
        // The return state is reset to the page because the error box goes wherever it points, and
        // a failed deletion must not lead to FRIENDS_LIST. The same holds for the votes and the
        // comparison below. A failed friends list is not among them and keeps the state its caller
        // set.
        vqlive::ZN_DEBUG_OUT("[VQLiveStateFriends] Delete friend failed!\n");
        m_eReturnState = FRIENDS_DETAIL;
    } else if (requestId == vqlive::ePointUserReputation) {
        vqlive::ZN_DEBUG_OUT("[VQLiveStateFriends] Point reputation failed!\n");
        m_eReturnState = FRIENDS_DETAIL;
    } else if (requestId == vqlive::eGetUserGameList || requestId == vqlive::eGetGameTrophyList || requestId == vqlive::eGetUserGameTrophyList ||
               requestId == vqlive::eGetReputation || requestId == vqlive::eOnlineMessage) {
        m_eReturnState = FRIENDS_DETAIL;
    }
    VQLiveState::OnRequestFailure(requestId, errorCode);
    // Only a request of this page's own flow gets a box.
    if (requestId == kKeepAliveRequest || m_eSubState != FRIENDS_PROCESS)
        return;
    ShowError(errorCode);
}

// ---- frame ----

void VQLiveStateFriendDetail::UpdateAnimation() {
    // Menus are updated in their own view, so a hidden menu does not run. The two lists are
    // updated together in both comparison views.
    switch (m_eSubState) {
    case FRIENDS_DETAIL: m_pDetailMenu->Update(); break;
    case FRIENDS_DELETE: m_pConfirmMenu->Update(); break;
    case FRIENDS_GAME_SET: m_pGameSetMenu->Update(); break;
    case FRIENDS_COMPARE:
    case FRIENDS_COMPARE_DETAIL:
        m_gamesList.Update();
        m_trophiesList.Update();
        break;
    case FRIENDS_LIST:
        // The page is popped from the frame step rather than from inside a reply handler. Entering
        // FRIENDS_PROCESS afterwards keeps a further step from popping the screen beneath as well.
        m_pHandler->PopVQLiveState(true);
        Enter(FRIENDS_PROCESS);
        break;
    default: break;
    }
    VQLiveState::UpdateAnimation();
}

bool VQLiveStateFriendDetail::HandleEvent(vqlive::_event e) {
    switch (m_eSubState) {
    case FRIENDS_DETAIL: return HandleEventDetail(e);
    case FRIENDS_DELETE: return HandleEventDelete(e);
    case FRIENDS_EVALUATE: return HandleEventEvaluate(e);
    case FRIENDS_GAME_SET: return HandleEventGameSet(e);
    case FRIENDS_COMPARE:
    case FRIENDS_COMPARE_DETAIL: return HandleEventCompare(e);
    case FRIENDS_ERROR:
        // The box takes all touches. A release closes it unless the friends list is being reloaded
        // behind it.
        if (e.phase == vqlive::TOUCH_UP && !m_bBoxWaits)
            LeaveBox();
        return true;
    default: return false;
    }
}

bool VQLiveStateFriendDetail::HandleEventDetail(vqlive::_event e) {
    if (m_pDetailMenu->HandleEvent(e))
        return true;
    // The menu has had its turn, so a press on the stars now asks for the vote counts at once,
    // without waiting for the release. The reply opens the voting panel.
    if (e.phase == vqlive::TOUCH_DOWN && ReputationRect().Contain(vqlive::_TouchPoint{e.x, e.y})) {
        m_eReturnState = FRIENDS_DETAIL;
        Enter(FRIENDS_PROCESS);
        m_iEvaluateValue = 0;
        m_vq_user->sendGetReputation(m_szFriendName);
        return true;
    }
    return VQLiveState::HandleEvent(e);
}

bool VQLiveStateFriendDetail::HandleEventDelete(vqlive::_event e) {
    return m_pConfirmMenu->HandleEvent(e) || VQLiveState::HandleEvent(e);
}

// A vote is 5 for the good button and 1 for the bad one, and 0 means none. The press stores the
// value, and the value then tells which button the finger must stay on. A press outside the panel
// closes it without a vote.
bool VQLiveStateFriendDetail::HandleEventEvaluate(vqlive::_event e) {
    const bool good = In(152, 136, 58, 58, e);
    const bool bad = In(268, 136, 58, 58, e);
    switch (e.phase) {
    case vqlive::TOUCH_DOWN:
        if (!In(99, 75, 280, 163, e)) {
            Enter(FRIENDS_DETAIL);
            return true;
        }
        if (!good && !bad)
            return false;
        m_bEvaluatePressed = true;
        m_iEvaluateValue = good ? 5 : 1;
        return true;
    case vqlive::TOUCH_HELD:
        // Sliding off the pressed button cancels the vote, even onto the other button. The release
        // can therefore trust the flag and need not test the position again.
        if (m_bEvaluatePressed && !(m_iEvaluateValue == 5 ? good : bad)) {
            m_bEvaluatePressed = false;
            m_iEvaluateValue = 0;
            return true;
        }
        return false;
    case vqlive::TOUCH_UP:
        if (!m_bEvaluatePressed)
            return false;
        m_bEvaluatePressed = false;
        m_eReturnState = FRIENDS_DETAIL;
        Enter(FRIENDS_PROCESS);
        m_vq_user->sendPointUserReputation(m_szFriendName, m_iEvaluateValue);
        return true;
    default: return false;
    }
}

bool VQLiveStateFriendDetail::HandleEventGameSet(vqlive::_event e) {
    // A press outside the mode panel returns to the page with no game started.
    if (e.phase == vqlive::TOUCH_DOWN && !In(69, 59, 344, 194, e)) {
        Enter(FRIENDS_DETAIL);
        return true;
    }
    return m_pGameSetMenu->HandleEvent(e);
}

bool VQLiveStateFriendDetail::HandleEventCompare(vqlive::_event e) {
    // The base class comes first so that its own controls win over the lists. The trophies list is
    // called without taps, as its rows open nothing.
    if (VQLiveState::HandleEvent(e))
        return true;
    if (m_eSubState == FRIENDS_COMPARE_DETAIL)
        return m_trophiesList.HandleEvent(e, false) != VQLiveScrollList::eUnused;
    const VQLiveScrollList::Result r = m_gamesList.HandleEvent(e, true);
    if (r != VQLiveScrollList::eTap)
        return r == VQLiveScrollList::eUsed;
    // Nothing to open before the common tables are complete.
    if (!m_pCommonOwned)
        return true;
    // The tapped row is the index into all the common arrays. The trophies list gets the number
    // either player owns, which is the number of rows PaintCompareDetail draws. The cursor must be
    // back at 0 before loading, or the first trophies would be skipped.
    m_iTapIndex = m_gamesList.TapIndex();
    m_trophiesList.SetCount(m_pCommonOwned[m_iTapIndex]);
    Enter(FRIENDS_COMPARE_DETAIL);
    m_iTrophyCursor = 0;
    LoadTrophyIcon();
    return true;
}

// ---- the comparison ----

const VQLiveGameInfo* VQLiveStateFriendDetail::CommonGame(int i) const {
    return m_pCommonGames && i >= 0 && i < m_iCommonCount ? &m_pCommonGames[i] : nullptr;
}

int VQLiveStateFriendDetail::CommonTrophyTotal(int i) const {
    return m_pCommonTrophyTotal && i >= 0 && i < m_iCommonCount ? m_pCommonTrophyTotal[i] : 0;
}

int VQLiveStateFriendDetail::CommonOwned(int i) const {
    return m_pCommonOwned && i >= 0 && i < m_iCommonCount ? m_pCommonOwned[i] : 0;
}

// Looks up by product id, not by row, since the own, friend's and common tables have different
// orders and lengths. The result can be null, and callers test it.
VQLiveGameInfo* VQLiveStateFriendDetail::OwnGame(int productId) {
    return GetCommonGameInfo(m_pOwnGames, m_iOwnGameCount, productId);
}

VQLiveGameInfo* VQLiveStateFriendDetail::FriendGame(int productId) {
    return GetCommonGameInfo(m_pFriendGames, m_iFriendGameCount, productId);
}

// True when at least one of the two has the trophy; either record may be null.
bool VQLiveStateFriendDetail::Owned(const VQLiveGameInfo* own, const VQLiveGameInfo* other, int trophyId) const {
    return (own && ListHasTrophy(own->m_pTrophies, own->m_iTrophyCount, trophyId)) ||
           (other && ListHasTrophy(other->m_pTrophies, other->m_iTrophyCount, trophyId));
}

// The own game table is fetched once; the friend's and the common tables
// are made again by each comparison.
void VQLiveStateFriendDetail::StartCompare() {
    FreeCompareTables();
    // No game is open from here on, so a late trophy icon finds no target.
    m_iTapIndex = -1;
    m_eReturnState = m_eSubState;
    Enter(FRIENDS_PROCESS);
    // A null name asks for the user's own list. OnGameList makes the same test on m_pOwnGames to
    // know whose list has arrived, so the table must not change between request and reply.
    m_vq_user->sendGetUserGameList(m_pOwnGames ? m_szFriendName : nullptr, 0, 0);
}

void VQLiveStateFriendDetail::OnGameList() {
    // The first reply ever fills the own table and asks for the friend's list; with the own table
    // present, the reply is the friend's.
    if (!m_pOwnGames) {
        m_pOwnGames = MakeGameTable(*m_vq_user, m_iOwnGameCount);
        // An empty own list still counts as fetched.
        if (!m_pOwnGames)
            m_pOwnGames = new VQLiveGameInfo[1];
        m_vq_user->sendGetUserGameList(m_szFriendName, 0, 0);
        return;
    }
    delete[] m_pFriendGames;
    m_pFriendGames = MakeGameTable(*m_vq_user, m_iFriendGameCount);
    // The common games cannot outnumber the own ones, so that count is enough. Own ids 7, 9, 12
    // and friend's ids 9, 12, 30 leave 9 and 12, in the order of the own table.
    m_pCommonIds = new int[m_iOwnGameCount > 0 ? m_iOwnGameCount : 1];
    m_iCommonCount = 0;
    for (int i = 0; i < m_iOwnGameCount; ++i)
        if (FriendGame(m_pOwnGames[i].m_iProductId))
            m_pCommonIds[m_iCommonCount++] = m_pOwnGames[i].m_iProductId;
    m_iIconCursor = 0;
    // Without a common game there is nothing to ask for, and the comparison opens at once with an
    // empty list.
    if (m_iCommonCount == 0) {
        m_gamesList.SetCount(0);
        Enter(FRIENDS_COMPARE);
        return;
    }
    m_bOwnTurn = true;
    m_vq_user->sendGetUserGameTrophyList(CommonId(0), m_vq_user->getUserName());
}

// Two replies come for each common game, the user's and then the friend's, and the cursor moves on
// after the second. For games A and B the order is own A, friend A, own B, friend B; then the full
// trophy lists of A and B are requested.
void VQLiveStateFriendDetail::OnUserTrophyList(const char* data, int length) {
    if (!m_pCommonIds || m_iIconCursor >= m_iCommonCount)
        return;
    const int pid = CommonId(m_iIconCursor);
    int count = 0;
    TrophyInfo* list = ParseTrophyList(data, length, count);
    VQLiveGameInfo* record = m_bOwnTurn ? OwnGame(pid) : FriendGame(pid);
    // The record takes the parsed list over; without a record it has to be freed here.
    if (record)
        record->SetTrophies(list, count);
    else
        delete[] list;
    if (m_bOwnTurn) {
        m_bOwnTurn = false;
        m_vq_user->sendGetUserGameTrophyList(pid, m_szFriendName);
        return;
    }
    m_bOwnTurn = true;
    if (++m_iIconCursor < m_iCommonCount) {
        m_vq_user->sendGetUserGameTrophyList(CommonId(m_iIconCursor), m_vq_user->getUserName());
        return;
    }
    // The same cursor now starts again for the full trophy lists. The totals begin at zero, so a
    // game not yet answered counts as having no trophies.
    m_iIconCursor = 0;
    m_pCommonGames = new VQLiveGameInfo[m_iCommonCount];
    m_pCommonTrophyTotal = new int[m_iCommonCount]();
    m_vq_user->sendGetGameTrophyList(CommonId(0));
}

void VQLiveStateFriendDetail::OnGameTrophyList(const char* data, int length) {
    if (!m_pCommonGames || m_iIconCursor >= m_iCommonCount)
        return;
    int count = 0;
    TrophyInfo* list = ParseTrophyList(data, length, count);
    // The common records hold their lengths apart; their own count stays 0.
    m_pCommonGames[m_iIconCursor].SetTrophies(list, 0);
    m_pCommonTrophyTotal[m_iIconCursor] = count;
    if (++m_iIconCursor < m_iCommonCount) {
        m_vq_user->sendGetGameTrophyList(CommonId(m_iIconCursor));
        return;
    }
    // The ids, names and owned counts must be ready before the view opens, because the rows and
    // the tap read them. Icons are loaded afterwards and appear one by one in the visible list.
    SortCommonGameList();
    m_gamesList.SetCount(m_iCommonCount);
    Enter(FRIENDS_COMPARE);
    m_iIconCursor = 0;
    LoadGameIcon();
}

// Completes the common records with id, name and owned counts; the order stays that of the own
// table. A trophy both players have counts once: with trophies 1 to 4, own 1 and 2 and friend's 2
// and 4, the count is 3.
void VQLiveStateFriendDetail::SortCommonGameList() {
    delete[] m_pCommonOwned;
    m_pCommonOwned = new int[m_iCommonCount]();
    for (int i = 0; i < m_iCommonCount; ++i) {
        const int pid = CommonId(i);
        const VQLiveGameInfo* own = OwnGame(pid);
        const VQLiveGameInfo* other = FriendGame(pid);
        VQLiveGameInfo& common = m_pCommonGames[i];
        m_pCommonGames[i].m_iProductId = pid;
        snprintf(common.m_szName, sizeof common.m_szName, "%s", own ? own->m_szName : "");
        for (int j = 0; j < m_pCommonTrophyTotal[i]; ++j)
            if (Owned(own, other, common.m_pTrophies[j].m_iTrophyId))
                ++m_pCommonOwned[i];
    }
}

void VQLiveStateFriendDetail::LoadGameIcon() {
    // Cached icons are taken in one run, and the first missing one is requested and ends the loop.
    // The cursor stays on it until the reply or failure calls NextGameIcon, so one game icon at
    // most is awaited at a time.
    while (m_pCommonGames && m_iIconCursor < m_iCommonCount) {
        vqlive::CGLImage* icon = gamepictures::LoadCached(gamepictures::kGameFile, CommonId(m_iIconCursor));
        if (!icon) {
            m_vq_user->sendGetGameIcon(CommonId(m_iIconCursor));
            return;
        }
        m_pCommonGames[m_iIconCursor++].SetIcon(icon);
    }
}

void VQLiveStateFriendDetail::NextGameIcon() {
    ++m_iIconCursor;
    LoadGameIcon();
}

// Only trophies one of the two owns get a picture.
void VQLiveStateFriendDetail::LoadTrophyIcon() {
    // Works like LoadGameIcon but with its own cursor, so the two chains can run side by side.
    // Trophies that neither player owns are passed over, as they get no row.
    if (!m_pCommonGames || m_iTapIndex < 0 || m_iTapIndex >= m_iCommonCount)
        return;
    VQLiveGameInfo& game = m_pCommonGames[m_iTapIndex];
    const VQLiveGameInfo* own = OwnGame(game.m_iProductId);
    const VQLiveGameInfo* other = FriendGame(game.m_iProductId);
    for (; m_iTrophyCursor < m_pCommonTrophyTotal[m_iTapIndex]; ++m_iTrophyCursor) {
        TrophyInfo& t = game.m_pTrophies[m_iTrophyCursor];
        if (!Owned(own, other, t.m_iTrophyId))
            continue;
        if (!gamepictures::TakeCachedTrophy(t)) {
            m_vq_user->sendGetTrophyIcon(t.m_iTrophyId);
            return;
        }
    }
}

void VQLiveStateFriendDetail::NextTrophyIcon() {
    ++m_iTrophyCursor;
    LoadTrophyIcon();
}

// ---- painting ----

void VQLiveStateFriendDetail::Paint() {
    vqlive::ZN_DEBUG_OUT("%s\n", szSubState[m_eSubState]);
    switch (m_eSubState) {
    case FRIENDS_EVALUATE: PaintEvaluate(); break;
    case FRIENDS_DELETE: PaintDelete(); break;
    case FRIENDS_GAME_SET: PaintGameSet(); break;
    case FRIENDS_COMPARE: PaintCompare(); break;
    case FRIENDS_COMPARE_DETAIL: PaintCompareDetail(); break;
    case FRIENDS_PROCESS:
    case FRIENDS_ERROR:
        // The busy and error views draw the view they came from beneath them, chosen by
        // m_eReturnState. If the friend is gone, nothing is drawn beneath.
        if (m_eReturnState == FRIENDS_COMPARE)
            PaintCompare();
        else if (m_eReturnState == FRIENDS_COMPARE_DETAIL)
            PaintCompareDetail();
        else if (m_iDetailFriend >= 0)
            PaintDetail();
        if (m_eSubState == FRIENDS_ERROR)
            m_pMessageBox->Repaint(m_pHandler);
        else
            PaintLoading();
        break;
    case FRIENDS_LIST: break;
    default: PaintDetail(); break;
    }
}

void VQLiveStateFriendDetail::PaintDetail() {
    const int f = m_iDetailFriend;
    if (f < 0)
        return;
    vqlive::CVQLiveGraphics* g = m_pHandler->GetGraphics();
    CVQLiveASprite* menu = m_pHandler->GetASprite(0);
    menu->PaintFrame(g, 0, 0, 0, 0);
    menu->PaintFrame(g, 83, 0, 0, 0);
    // An avatar object without a picture in it gets the substitute frame 296.
    if (m_pAvatar && m_pAvatar->IsNull())
        menu->PaintFrame(g, 296, 22, 15, 0);
    else
        PaintAvatar(m_pAvatar, 22, 15, 97, 97);
    // The country flag is drawn at half size. Scaling about the same point it is painted at keeps
    // it in place.
    g->BeginScale(0.5f, 0.5f, 5, 98);
    m_pHandler->GetASprite(1)->PaintFrame(g, CountryToIndex(m_vq_userFriend->GetCountry(f)), 5, 98, 0);
    g->EndScale();
    m_pHandler->GetFont(0)->DrawString(g, m_szFriendName, 134, 15, kTopLeft, 180);
    // The fraction is dropped, so a reputation of 3.7 fills three stars and leaves two empty.
    const int stars = int(m_vq_userFriend->GetReputation(f));
    for (int i = 0; i < 5; ++i)
        menu->PaintFrame(g, i < stars ? 84 : 85, 134 + 21 * i, 45, 0);
    CVQLiveFont* font0 = m_pHandler->GetFont(0);
    const int score = m_vq_userFriend->GetTotalTrophyScore(f);
    font0->DrawNumber(g, score, 134, 110, kBottomLeft);
    // Measures the number just drawn, so that the picture stands 5 pixels to its right: with a
    // width of 40 it goes to 134 + 40 + 5 = 179.
    font0->UpdateStringSize(score);
    menu->PaintFrame(g, 82, font0->GetStringSize() + 139, 85, 0);
    CVQLiveFont* font3 = m_pHandler->GetFont(3);
    switch (m_vq_userFriend->GetState(f)) {
    case 1:
        font3->DrawString(g, Text(kOfflineText), 298, 90, kTopCentre);
        menu->PaintFrame(g, 93, 285, 55, 0);
        break;
    case 2:
        font3->DrawString(g, Text(kOnlineText), 298, 90, kTopCentre);
        menu->PaintFrame(g, 94, 285, 55, 0);
        break;
    case 3: {
        menu->PaintFrame(g, 94, 285, 55, 0);
        char playing[64];
        const char* game = m_vq_userFriend->GetCurrentGame(f);
        snprintf(playing, sizeof playing, "%s", Text(kPlayingText));
        // The marker is replaced by hand, so the translated text is never used as a format string.
        // A text without the marker is shown as it is.
        char* mark = strstr(playing, "%s");
        if (mark) {
            // The rest of the text must be saved first, because writing the game name overwrites
            // it in the same buffer. From "In %s now" and "Chess" the tail " now" is kept and the
            // result is "In Chess now". Longer results are cut at 63 characters.
            char tail[64];
            snprintf(tail, sizeof tail, "%s", mark + 2);
            snprintf(mark, sizeof playing - size_t(mark - playing), "%s%s", game ? game : "", tail);
        }
        font3->InitPage(playing, 80);
        font3->DrawPage(g, playing, 298, 90, kTopCentre, 0);
        break;
    }
    case 4:
        font3->InitPage(Text(kBusyText), 80);
        font3->DrawPage(g, Text(kBusyText), 298, 90, kTopCentre, 0);
        menu->PaintFrame(g, 93, 285, 55, 0);
        break;
    default: break;
    }
    m_pDetailMenu->Repaint(m_pHandler);
    VQLiveState::Paint();
}

void VQLiveStateFriendDetail::PaintEvaluate() {
    PaintDetail();
    PaintDim(0x80000000u);
    vqlive::CVQLiveGraphics* g = m_pHandler->GetGraphics();
    CVQLiveASprite* menu = m_pHandler->GetASprite(0);
    for (int frame = 35; frame <= 37; ++frame)
        menu->PaintFrame(g, frame, 0, 0, 0);
    // The panel (99 to 379) is the vote's touch area, centred on its buttons.
    m_pHandler->GetFont(1)->DrawString(g, Text(kRateTitle), 239, 100, kCentre);
    // The two counts stand beneath their buttons. A count of exactly 1 takes the singular text; 0
    // takes the plural.
    const int counts[] = {m_vq_user->getUserGoodReputationCount(), m_vq_user->getUserBadReputationCount()};
    const int xs[] = {182, 298};
    for (int i = 0; i < 2; ++i) {
        char line[64];
        snprintf(line, sizeof line, "%d %s", counts[i], Text(counts[i] == 1 ? kVoteText : kVotesText));
        m_pHandler->GetFont(6)->DrawString(g, line, xs[i], 220, kCentre);
    }
}

void VQLiveStateFriendDetail::PaintDelete() {
    PaintDetail();
    m_pMessageBox->Repaint(m_pHandler);
    m_pConfirmMenu->Repaint(m_pHandler);
}

void VQLiveStateFriendDetail::PaintGameSet() {
    PaintDetail();
    PaintDim(0x80000000u);
    vqlive::CVQLiveGraphics* g = m_pHandler->GetGraphics();
    m_pHandler->GetASprite(0)->PaintFrame(g, 275, 0, 0, 0);
    m_pHandler->GetFont(2)->DrawString(g, Text(kPlayTitle), 195, 100, kCentre);
    m_pHandler->GetFont(6)->DrawString(g, Text(kRulesText), 240, 145, kCentre);
    m_pGameSetMenu->Repaint(m_pHandler);
}

// Shows the running animation in place of a picture that has not arrived. The argument about is
// the x of the scaling centre, given apart from x because the game rows draw at 210 but scale
// about 220, as their real icons do.
void VQLiveStateFriendDetail::PaintLoadingFrame(int x, int y, float scale, int about) {
    vqlive::CVQLiveGraphics* g = m_pHandler->GetGraphics();
    g->BeginScale(scale, scale, about, y);
    m_pHandler->GetASprite(0)->PaintFrame(g, kLoadingFrame + FrameCount() % 8, x, y, 0);
    g->EndScale();
}

void VQLiveStateFriendDetail::PaintCompareHead() {
    vqlive::CVQLiveGraphics* g = m_pHandler->GetGraphics();
    CVQLiveASprite* menu = m_pHandler->GetASprite(0);
    menu->PaintFrame(g, 0, 0, 0, 0);
    menu->PaintFrame(g, 5, 0, 0, 0);
    m_pHandler->GetFont(2)->DrawString(g, Text(kCompareTitle), 180, 27, kTopLeft);
}

void VQLiveStateFriendDetail::PaintCompare() {
    vqlive::CVQLiveGraphics* g = m_pHandler->GetGraphics();
    CVQLiveASprite* menu = m_pHandler->GetASprite(0);
    CVQLiveFont* font11 = m_pHandler->GetFont(11);
    CVQLiveFont* font3 = m_pHandler->GetFont(3);
    PaintCompareHead();
    PaintAvatar(g_pAvatarImage, 40, 65, 0, 0);
    const char* own = m_vq_user->getUserName() ? m_vq_user->getUserName() : "";
    font11->DrawString(g, own, 120, 65, kTopLeft, 90);
    const int total = m_vq_user->getTotalTrophy();
    font11->DrawNumber(g, total, 120, 128, kBottomLeft);
    font11->UpdateStringSize(total);
    menu->PaintFrame(g, 271, font11->GetStringSize() + 125, 105, 0);
    font3->DrawString(g, Text(kGamesText), 75, 155, kBottomCentre);
    font3->DrawString(g, Text(kTrophiesText), 160, 155, kBottomCentre);
    PaintAvatar(m_pAvatar, 296, 65, 0, 0);
    font11->DrawString(g, m_szFriendName, 280, 65, kTopRight, 90);
    // The friend may have dropped out of the list while the comparison is open, so the index is
    // tested and 0 is shown instead.
    font11->DrawNumber(g, m_iDetailFriend >= 0 ? m_vq_userFriend->GetTotalTrophyScore(m_iDetailFriend) : 0, 257,
                       128, kBottomRight);
    menu->PaintFrame(g, 271, 262, 105, 0);
    font3->DrawString(g, Text(kTrophiesText), 280, 155, kBottomCentre);
    font3->DrawString(g, Text(kGamesText), 365, 155, kBottomCentre);
    menu->PaintFrame(g, 284, 0, 0, 0);
    g->SetClip(0, 169, 400, 120);
    for (int i = 0; i < m_iCommonCount; ++i) {
        // Rows outside the band are skipped, and the clip cuts those partly in it. At offset 45,
        // row 0 lies at 124 and ends at 154, so it is skipped; row 1 at 154 ends at 184 and is
        // drawn.
        const int y = 169 + 30 * i - m_gamesList.Offset();
        if (y + 30 >= 164 && y <= 284)
            PaintGameRow(i, y);
    }
    g->ResetClip();
    m_gamesList.PaintBar(m_pHandler, 285);
    VQLiveState::Paint();
}

void VQLiveStateFriendDetail::PaintGameRow(int i, int y) {
    vqlive::CVQLiveGraphics* g = m_pHandler->GetGraphics();
    CVQLiveFont* font6 = m_pHandler->GetFont(6);
    if (i % 2 == 0)
        m_pHandler->GetASprite(0)->PaintFrame(g, 194, 32, y, 0);
    const int pid = CommonId(i);
    const VQLiveGameInfo* common = CommonGame(i);
    if (common && common->m_pIcon) {
        // The factor brings the 57 pixel icon to 28, which fits the row of 30. The loading frame
        // uses 28 / 64 to reach the same size from 64.
        g->BeginScale(28.0f / 57, 28.0f / 57, 220, y + 2);
        g->DrawRegion(common->m_pIcon, 0, 0, 57, 57, 1, 210, y + 2, 0);
        g->EndScale();
    } else {
        PaintLoadingFrame(210, y + 2, 28.0f / 64, 220);
    }
    // Index 0 is the user and index 1 the friend, here and in the two arrays of x places. Each
    // line shows that player's own count over the game's full total, for example 12/30.
    const VQLiveGameInfo* sides[] = {OwnGame(pid), FriendGame(pid)};
    const int scoreX[] = {75, 365};
    const int countX[] = {160, 280};
    for (int s = 0; s < 2; ++s) {
        if (!sides[s])
            continue;
        font6->DrawNumber(g, sides[s]->m_iTrophyScore, scoreX[s], y + 8, kTopCentre);
        char line[32];
        snprintf(line, sizeof line, "%d/%d", sides[s]->m_iTrophyCount, CommonTrophyTotal(i));
        font6->DrawString(g, line, countX[s], y + 8, kTopCentre);
    }
}

void VQLiveStateFriendDetail::PaintCompareDetail() {
    const int gi = m_iTapIndex;
    const VQLiveGameInfo* c = CommonGame(gi);
    if (!c)
        return;
    vqlive::CVQLiveGraphics* g = m_pHandler->GetGraphics();
    PaintCompareHead();
    if (c->m_pIcon) {
        // The shadow is switched on for the icon alone and must be switched off again, or later
        // drawing would get it too.
        g->EnableShadow(true);
        g->BeginScale(64.0f / 57, 64.0f / 57, 50, 40);
        g->DrawRegion(c->m_pIcon, 0, 0, 57, 57, 1, 50, 40, 0);
        g->EndScale();
        g->EnableShadow(false);
    } else {
        PaintLoadingFrame(57, 40, 1.0f, 57);
    }
    m_pHandler->GetFont(12)->DrawString(g, c->m_szName, 130, 55, kTopLeft, 120);
    const char* own = m_vq_user->getUserName() ? m_vq_user->getUserName() : "";
    m_pHandler->GetFont(11)->DrawString(g, own, 270, 55, kTopCentre, 80);
    m_pHandler->GetFont(11)->DrawString(g, m_szFriendName, 360, 55, kTopCentre, 80);
    CVQLiveFont* font3 = m_pHandler->GetFont(3);
    font3->DrawString(g, Text(kGamesText), 130, 115, kBottomLeft);
    font3->DrawString(g, Text(kTrophiesText), 130, 95, kBottomLeft);
    const VQLiveGameInfo* o = OwnGame(c->m_iProductId);
    const VQLiveGameInfo* r = FriendGame(c->m_iProductId);
    const VQLiveGameInfo* sides[] = {o, r};
    const int xs[] = {270, 360};
    for (int s = 0; s < 2; ++s) {
        if (!sides[s])
            continue;
        m_pHandler->GetFont(6)->DrawNumber(g, sides[s]->m_iTrophyScore, xs[s], 115, kBottomCentre);
        char line[32];
        snprintf(line, sizeof line, "%d/%d", sides[s]->m_iTrophyCount, CommonTrophyTotal(gi));
        m_pHandler->GetFont(6)->DrawString(g, line, xs[s], 95, kBottomCentre);
    }
    m_pHandler->GetASprite(0)->PaintFrame(g, 283, 0, 0, 0);
    g->SetClip(0, 138, 400, 144);
    int row = 0;
    // The loop stops once all owned trophies have their row, so with 50 trophies and 3 owned it
    // ends after the third match. row counts the matches, not the trophies passed, which keeps the
    // rows without gaps and equal to the count given to the list at the tap.
    for (int j = 0; j < CommonTrophyTotal(gi) && row < CommonOwned(gi); ++j) {
        const TrophyInfo& t = c->m_pTrophies[j];
        if (!Owned(o, r, t.m_iTrophyId))
            continue;
        PaintTrophyRow(t, o, r, row++);
    }
    g->ResetClip();
    m_trophiesList.PaintBar(m_pHandler, 286);
    VQLiveState::Paint();
}

void VQLiveStateFriendDetail::PaintTrophyRow(const TrophyInfo& t, const VQLiveGameInfo* o, const VQLiveGameInfo* r,
                                             int k) {
    // Rows are 48 high and start at 138: at offset 60, row 2 lies at 138 + 96 - 60 = 174. Rows
    // that end above the list or start well below it are not drawn.
    const int y = 138 + 48 * k - m_trophiesList.Offset();
    if (y + 48 < 138 || y > 330)
        return;
    vqlive::CVQLiveGraphics* g = m_pHandler->GetGraphics();
    CVQLiveASprite* menu = m_pHandler->GetASprite(0);
    if (k % 2 == 0)
        menu->PaintFrame(g, 195, 32, y, 0);
    if (t.m_pIcon) {
        g->BeginScale(40.0f / 48, 40.0f / 48, 70, y + 1);
        g->DrawRegion(t.m_pIcon, 0, 0, 48, 48, 1, 70, y + 1, 0);
        g->EndScale();
    } else {
        PaintLoadingFrame(70, y + 1, 40.0f / 64, 70);
    }
    m_pHandler->GetFont(6)->DrawString(g, t.m_pName, 110, y + 15, kTopLeft, 160);
    // A row appears when either player has the trophy, so each side is tested again by itself:
    // frame 196 marks it as owned, 197 as not. The user's mark stands at x 255, the friend's at
    // 340.
    const bool ownHas = o && ListHasTrophy(o->m_pTrophies, o->m_iTrophyCount, t.m_iTrophyId);
    const bool otherHas = r && ListHasTrophy(r->m_pTrophies, r->m_iTrophyCount, t.m_iTrophyId);
    menu->PaintFrame(g, ownHas ? 196 : 197, 255, y + 5, 0);
    menu->PaintFrame(g, otherHas ? 196 : 197, 340, y + 5, 0);
}
