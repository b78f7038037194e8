/*
 * Runs the logged-in menu as a small state machine: the sub-state decides how touches are handled
 * and what is painted, and the current one is kept in m_eSubState. A click or a touch moves to
 * MAIN_PROCESS and sends a request; the reply either sends the next request of a chain or pushes
 * the next screen. Several chains share the same requests, so the m_b flags record which chain a
 * reply belongs to and are cleared when it is used. Failures end in an error box, except that a
 * failed logout still leaves the menu.
 */
#include "VQLiveStateMenu.h"

#include "CGLImage.h"
#include "CVQLive.h"
#include "CVQLiveASprite.h"
#include "CVQLiveFont.h"
#include "CVQLiveGraphics.h"
#include "CVQLiveMessageBox.h"
#include "Online/Chat/VQZephnetChat.h"
#include "Online/Common/Base64.h"
#include "Online/Common/ZNApi.h"
#include "Online/Web/VQZephnetLogin.h"
#include "Online/Web/VQZephnetMessage.h"
#include "Online/Web/VQZephnetUser.h"
#include "Online/Web/VQZephnetUserFriend.h"
#include "StringManager.h"
#include "VQLiveItems.h"
#include "VQLiveMenu.h"
#include "VQLiveScreens.h"
#include "VQLiveStateHandler.h"
#include "VQLiveStateLogin.h"
#include "VQLiveStateTrophy.h"
#include "VQLiveTrophyRecords.h"

#include <cstdio>
#include <cstring>

// The game's own entry point: the leaderboard opens once the layer closes.
void enterLeaderBoard();

// Indexed by MainSubState when painting, so the order has to follow the enum.
const char* const VQLiveStateMenu::szMainSubState[6] = {"MAIN_NORMAL", "MAIN_PROCESS",
                                                         "MAIN_ERROR",  "MAIN_NOTIFY",
                                                         "MAIN_REPUTATION_DETAIL", "MAIN_BIND_CONFIRM"};

namespace {


// kBindUnbound and kBindOther name format strings that receive the game name twice; kErrorTitle
// and kBindTitle are used as plain titles.
const int kErrorTitle = 22;
const int kBindTitle = 38;
const int kBindUnbound = 196;
const int kBindOther = 197;
const int kTextBytes = 256;
const int kCountBytes = 32;
const int kWrittenMessage = 2;
const int kAllHeaders = 63;

// Shared by all menus, not kept per object.
VQLiveStateMenu::ClockFn s_clock = vqlive::ZN_API_GET_TIME;

int NowMs() { return static_cast<int>(s_clock()); }

}  // namespace

void changeIconBadgeNumber(int) {}

// Passing null brings the default clock back. The constructor already reads the clock, so a
// replacement has to be set before the menu is created for the first interval to be measured with
// it.
void VQLiveStateMenu::SetClock(ClockFn clock) { s_clock = clock ? clock : vqlive::ZN_API_GET_TIME; }

VQLiveStateMenu::VQLiveStateMenu(VQLiveStateHandler* handler)
    : VQLiveState(handler, true),
      m_pMainMenu(new VQLiveMenu(0, 0)),
      m_pConfirmMenu(CVQLiveMessageBox::GenerateConfirmMenu(this)),
      m_eSubState(MAIN_NORMAL),
      m_bLogoutToLogin(false),
      m_bLoggingOut(false),
      m_bOpenFriends(false),
      m_bPolling(false),
      m_bAfterUpload(false),
      m_bOpenLeaderBoard(false),
      m_iLastPollTime(NowMs()),
      m_pTrophyList(nullptr),
      m_iTrophyCount(0) {
    m_rcAvatar.Set(20, 5, 97, 97);
    m_rcReputation.Set(20, 120, 125, 33);
    m_rcAdvert.Set(193, 197, 205, 70);
    // Two rows of three cells, 69 by 71, at columns 182, 256 and 330 and rows 10 and 96. The last
    // two numbers are the title string and the picture shown when selected.
    const struct {
        int id, x, y, text, pic;
    } entries[] = {{kTrophies, 256, 10, 224, 119}, {kProfile, 182, 10, 221, 118}, {kLogout, 330, 10, 2, 120},
                   {kMessages, 330, 96, 25, 123},  {kChatRoom, 182, 96, 223, 121}, {kFriends, 256, 96, 240, 122}};
    for (const auto& e : entries) {
        VQLiveMenuItem* item = AddTextItem(m_pMainMenu, this, e.id, e.x, e.y, 69, 71, e.text, 3);
        item->SetSelPic(0, e.pic, 0, 0);
        item->SetTitlePos(69 / 2, 71, 17, 0);
    }
    VQLiveMenuItem* board = AddTextItem(m_pMainMenu, this, kLeaderboard, 269, 281, 122, 28, 218, 5);
    board->SetPic(0, 233, 0, 0);
    board->SetSelPic(0, 234, 0, 0);
    // The flag is read just once, here: changing it later does not show or hide the entry of a
    // menu that already exists.
    board->SetVisible(g_pVQLiveInstance && g_pVQLiveInstance->m_bShowLeaderboard);
    // The error and binding code uses the box without checking it, so one must exist from here on.
    if (!m_pMessageBox)
        m_pMessageBox = new CVQLiveMessageBox("", "");
    EnableGo(false);
    if (VQLiveMenuItem* back = m_pMenu->GetItemById(kBackId))
        back->SetTitle("");
    // Messages already counted as new when the menu is built open it on the notice instead of the
    // plain page.
    const int fresh = GetNewMsgCount();
    changeIconBadgeNumber(fresh);
    if (fresh > 0)
        m_eSubState = MAIN_NOTIFY;
}

VQLiveStateMenu::~VQLiveStateMenu() {
    delete m_pMainMenu;
    delete m_pConfirmMenu;
    delete[] m_pTrophyList;
}

// Adds up the six kinds one by one, counting a negative result as zero so that it cannot lower the
// sum: 3, -1, 2, 0, 0, 0 gives 5. The kinds are the single bits 1 to 32, which together make
// kAllHeaders.
int VQLiveStateMenu::GetNewMsgCount() {
    int sum = 0;
    for (int kind : {2, 1, 4, 8, 16, 32}) {
        const int n = m_vq_message->getMsgCount(kind, 1);
        sum += n > 0 ? n : 0;
    }
    return sum;
}

// Send a request along with this: touches are swallowed in this state, and it takes a reply or a
// failure to leave it.
void VQLiveStateMenu::Process() { m_eSubState = MAIN_PROCESS; }

// Ends both the web session and the chat. toLogin is kept for LogoutDone, which returns to the
// login screen when it is set and closes the layer otherwise.
void VQLiveStateMenu::StartLogout(bool toLogin) {
    Process();
    m_bLogoutToLogin = toLogin;
    vqlive::ZN_DEBUG_OUT("[VQLiveStateMenu] Login out...\n");
    m_vq_login->SendLogout();
    m_vq_chat->Logout();
    m_bLoggingOut = true;
}

// Receives clicks from the main menu, the Yes/No menu and the back button. Most entries fetch data
// first and leave the push to the reply; the chat room is pushed at once.
void VQLiveStateMenu::OnMenuItemClicked(int id) {
    switch (id) {
    case kTrophies: Process(); m_vq_user->sendGetUserGameList(nullptr, 0, 0); break;
    case kChatRoom: {
        // For the user "player" the room is "1-player"; a longer name is cut so that the whole
        // fits 63 characters and the terminator.
        char room[64];
        const char* name = m_vq_user->getUserName() ? m_vq_user->getUserName() : "";
        snprintf(room, sizeof room, "1-%s", name);
        vqlive::VQZephnetChatRoom* chatRoom = m_vq_chat->CreateChatRoom(room, name);
        m_pHandler->PushVQLiveState(MakeChatScreen(m_pHandler, chatRoom));
        break;
    }
    case kMessages: Process(); m_vq_message->SendGetMessageHeader(kAllHeaders, 0, 0, 0); break;
    case kLogout: StartLogout(true); break;
    case kBackId: StartLogout(false); break;
    case kProfile: Process(); m_vq_user->sendGetUserInfo(nullptr); break;
    case kFriends:
        // Trophies and friends both begin with the game list request. This flag makes its reply go
        // on to the friends list instead of the trophy flow.
        m_bOpenFriends = true;
        Process();
        m_vq_user->sendGetUserGameList(nullptr, 0, 0);
        break;
    case kLeaderboard:
        // LogoutDone tests this flag before the others, so it wins over the login or quit
        // destination.
        m_bOpenLeaderBoard = true;
        Process();
        m_vq_login->SendLogout();
        break;
    case CVQLiveMessageBox::kConfirmYes: Bind(); break;
    case CVQLiveMessageBox::kConfirmNo: m_eSubState = MAIN_NORMAL; break;
    default: break;
    }
}

// Acts only while the binding question is open. A file that had no account goes on to fetch the
// game's trophies for upload; one that belonged to another account skips the upload and asks for
// the game list, whose reply runs TrophyFlow again.
void VQLiveStateMenu::Bind() {
    if (m_eSubState != MAIN_BIND_CONFIRM)
        return;
    // Must be read before the binding on the next line, which replaces the account being tested.
    const bool unbound = CVQLive::ReadTrophyAccount() == -1;
    CVQLive::BindTrophyAccount(m_vq_user->getUserNumber());
    Process();
    if (unbound)
        m_vq_user->sendGetGameTrophyList(-1);
    else
        m_vq_user->sendGetUserGameList(nullptr, 0, 0);
}

// The logout's destination is reached whether it succeeded or not.
void VQLiveStateMenu::LogoutDone() {
    // The flags are settled before the pop or the termination, and nothing here touches the object
    // after those calls; keep it that way when adding steps.
    m_bLoggingOut = false;
    if (m_bOpenLeaderBoard) {
        m_bOpenLeaderBoard = false;
        enterLeaderBoard();
        m_pHandler->TerminateGame();
    } else if (m_bLogoutToLogin) {
        m_bAutoLogin = false;
        m_pHandler->PopVQLiveState(true);
    } else {
        m_pHandler->TerminateGame();
    }
}

// Advances two longer chains. A poll goes from reputation to message count to friend count, where
// it ends. An upload goes from the game's trophy list to the award, the user info and the game
// list, and then to TrophyFlow.
void VQLiveStateMenu::OnRequestSuccess(int id, char* data, int length) {
    switch (id) {
    case vqlive::eLogout: vqlive::ZN_DEBUG_OUT("[VQLiveStateMenu] Login out OK!\n"); LogoutDone(); break;
    case vqlive::eGetUserFriends:
        vqlive::ZN_DEBUG_OUT("[VQLiveStateMenu] Get friends list OK!\n");
        // Reset before the push, so that the menu is not left in the loading state under the new
        // screen.
        m_eSubState = MAIN_NORMAL;
        m_pHandler->PushVQLiveState(MakeFriendsScreen(m_pHandler));
        break;
    case vqlive::eGetUserGameList:
        vqlive::ZN_DEBUG_OUT("[VQLiveStateMenu] Get user game list OK!\n");
        if (m_bOpenFriends) {
            m_bOpenFriends = false;
            Process();
            m_vq_userFriend->sendGetUserFriends(0, 0);
        } else {
            TrophyFlow();
        }
        break;
    case vqlive::eGetReputation:
        vqlive::ZN_DEBUG_OUT("[VQLiveStateMenu] Get friend count OK!\n");
        // The same request serves the poll and a touch on the stars; outside a poll its reply
        // opens the vote details.
        if (m_bPolling)
            m_vq_message->SendGetMessageCount(-1, 1);
        else
            m_eSubState = MAIN_REPUTATION_DETAIL;
        break;
    case vqlive::eGetUserFriendsCount:
        vqlive::ZN_DEBUG_OUT("[VQLiveStateMenu] Get friend count OK!\n");
        m_eSubState = MAIN_NORMAL;
        // Last reply of a poll: the interval restarts from this moment, not from when the poll was
        // sent.
        if (m_bPolling) {
            m_bPolling = false;
            m_iLastPollTime = NowMs();
        }
        break;
    case vqlive::eGetMessageCount:
        vqlive::ZN_DEBUG_OUT("[VQLiveStateMenu] Get Message count OK!\n");
        changeIconBadgeNumber(GetNewMsgCount());
        m_vq_userFriend->sendGetUserFriendsCount();
        break;
    case vqlive::eGetMessageHeader: OnMessageList(); break;
    case vqlive::eGetUserInfo:
        vqlive::ZN_DEBUG_OUT("[VQLiveStateMenu] Get user info OK!\n");
        // After an upload the user info is fetched again just to refresh it, and the chain
        // continues with the game list. Otherwise the reply was asked for to open the profile.
        if (m_bAfterUpload) {
            m_bAfterUpload = false;
            m_vq_user->sendGetUserGameList(nullptr, 0, 0);
        } else {
            m_eSubState = MAIN_NORMAL;
            m_pHandler->PushVQLiveState(MakeProfileScreen(m_pHandler));
        }
        break;
    case vqlive::eAwardTrophy:
        vqlive::ZN_DEBUG_OUT("[VQLiveStateLogin] Upload trophy list OK!\n");
        m_vq_user->sendGetUserInfo(nullptr);
        m_bAfterUpload = true;
        break;
    case vqlive::eGetGameTrophyList:
        vqlive::ZN_DEBUG_OUT("[VQLiveStateMenu] Get cur game trophy list OK!\n");
        delete[] m_pTrophyList;
        m_pTrophyList = VQLiveStateTrophy::processTrophyList(data, length, m_iTrophyCount);
        // A negative result means nothing was sent, so no award reply will come to continue the
        // chain and the game list has to be requested here. The call frees the list in both cases.
        if (VQLiveStateLogin::UploadTrophyData(m_pTrophyList, m_iTrophyCount) < 0)
            m_vq_user->sendGetUserGameList(nullptr, 0, 0);
        break;
    default: VQLiveState::OnRequestSuccess(id, data, length); break;
    }
}

// Written messages carry their titles in Base64.
void VQLiveStateMenu::OnMessageList() {
    vqlive::ZN_DEBUG_OUT("[VQLiveStateMenu] Get Message list OK!\n");
    // Titles are replaced in place, so this has to run once per fetched list: a second pass would
    // try to decode plain text.
    for (int i = 0; i < m_vq_message->getMsgListCount(); ++i) {
        const char* title = m_vq_message->getMsgTitle(i);
        if (m_vq_message->getMsgType(i) != kWrittenMessage || !title)
            continue;
        char* decoded = nullptr;
        int size = 0;
        vqlive::base64_decode(title, static_cast<int>(strlen(title)), decoded, size);
        if (decoded && size >= 0) {
            char text[kTextBytes];
            // The decoded bytes are printed by length because they need not end in a zero;
            // anything past 255 bytes is cut. When decoding gives no buffer, the title stays as it
            // came.
            snprintf(text, sizeof text, "%.*s", size, decoded);
            m_vq_message->setMsgTitle(i, text);
        }
        // The decoder hands over the buffer, so it is released on each turn, including when the
        // title was not replaced.
        delete[] decoded;
    }
    m_eSubState = MAIN_NORMAL;
    m_pHandler->PushVQLiveState(MakeMessageScreen(m_pHandler));
}

// The trophy file is asked to be bound to this account before the trophy
// screen opens; a missing game name reads as empty.
void VQLiveStateMenu::TrophyFlow() {
    // With user number 7, a file bound to 7 opens the trophy screen, -1 asks the question for an
    // unbound file, and 9 asks the one for a file of another account.
    const int bound = CVQLive::ReadTrophyAccount();
    if (bound == m_vq_user->getUserNumber()) {
        m_eSubState = MAIN_NORMAL;
        m_pHandler->PushVQLiveState(MakeTrophyScreen(m_pHandler));
        return;
    }
    AskBind(bound == -1);
}

void VQLiveStateMenu::AskBind(bool unbound) {
    const char* game = m_vq_user->getUserGameName(0);
    if (!game)
        game = "";
    char text[kTextBytes];
    // The format comes from the string table, so each translation may use at most two string
    // arguments, both the game name. The result is cut to 255 bytes.
    snprintf(text, sizeof text, vqlive::GetString(unbound ? kBindUnbound : kBindOther, -1), game, game);
    m_pMessageBox->SetTitle(vqlive::GetString(kBindTitle, -1));
    m_pMessageBox->SetText(text);
    m_pMessageBox->SetButtonType(1);
    m_eSubState = MAIN_BIND_CONFIRM;
}

namespace {

// Failures that need no more than a trace line; an id that is not listed here is passed on to the
// base class.
const VQLiveRequestTrace k_menuFailures[] = {
    {vqlive::eGetUserFriends, "[VQLiveStateMenu] Get friends list failed!\n"},
    {vqlive::eGetUserFriendsCount, "[VQLiveStateMenu] Get friend count failed!\n"},
    {vqlive::eGetMessageCount, "[VQLiveStateMenu] Get Message count failed!\n"},
    {vqlive::eGetMessageHeader, "[VQLiveStateMenu] Get Message list failed\n"},
    {vqlive::eAwardTrophy, "[VQLiveStateMenu] Award trophy failed!\n"},
};

}  // namespace

// Any failure but that of the keep-alive replaces the current sub-state with the error box,
// whichever request it came from.
void VQLiveStateMenu::OnRequestFailure(int id, int code) {
    if (id != kKeepAliveRequest) {
        m_pMessageBox->SetTitle(vqlive::GetString(kErrorTitle, -1));
        m_pMessageBox->SetText(GetErrorString(code));
        m_eSubState = MAIN_ERROR;
    }
    // Id 0 names no particular request. While a logout is under way it counts as the end of that
    // logout; at other times it just shows the error.
    if (id == vqlive::eLogout || (id == 0 && m_bLoggingOut)) {
        vqlive::ZN_DEBUG_OUT("[VQLiveStateMenu] Login out failed!\n");
        if (id == 0)
            m_bAutoLogin = false;
        LogoutDone();
        return;
    }
    if (id == 0)
        return;
    if (!TraceRequest(k_menuFailures, id))
        VQLiveState::OnRequestFailure(id, code);
}

// Starts a poll at once behind the loading display, so the counts are fresh before the menu takes
// touches. The friend count reply brings back MAIN_NORMAL.
void VQLiveStateMenu::SwitchState() {
    m_bPolling = true;
    Process();
    m_vq_user->sendGetReputation(nullptr);
}

void VQLiveStateMenu::UpdateAnimation() {
    // While the question is open, the main menu is not updated and no poll is started.
    if (m_eSubState == MAIN_BIND_CONFIRM) {
        m_pConfirmMenu->Update();
        VQLiveState::UpdateAnimation();
        return;
    }
    const bool clicked = m_pMainMenu->Update();
    VQLiveState::UpdateAnimation();
    // A click may just have sent a request of its own, and a poll shares reply ids with those, so
    // none is started in the same pass.
    if (clicked || m_bPolling)
        return;
    // Exactly 60000 ms is not yet enough, 60001 is. The cast turns a negative difference into a
    // very large one, which starts a poll right away.
    if (static_cast<uint32_t>(NowMs() - m_iLastPollTime) > kPollMs) {
        m_bPolling = true;
        m_vq_user->sendGetReputation(nullptr);
    }
}

// The result tells whether the touch was used. Some branches change the sub-state and still return
// false.
bool VQLiveStateMenu::HandleEvent(vqlive::_event event) {
    vqlive::_TouchPoint p;
    p.x = event.x;
    p.y = event.y;
    switch (m_eSubState) {
    case MAIN_NORMAL: {
        vqlive::_TouchRect stars;
        // Covers the five stars of PaintMain: 21 pixels apart from x 20, they span 105 pixels.
        stars.Set(20, 120, 105, 20);
        // Avatar and stars react to the press, before the menu entries get to see the event.
        if (event.phase == vqlive::TOUCH_DOWN && (m_rcAvatar.Contain(p) || stars.Contain(p))) {
            Process();
            if (m_rcAvatar.Contain(p))
                m_vq_user->sendGetUserInfo(nullptr);
            else
                m_vq_user->sendGetReputation(nullptr);
            return true;
        }
        return m_pMainMenu->HandleEvent(event) || VQLiveState::HandleEvent(event);
    }
    case MAIN_PROCESS: return true;
    case MAIN_ERROR:
        if (event.phase != vqlive::TOUCH_UP)
            return false;
        m_eSubState = MAIN_NORMAL;
        return true;
    case MAIN_NOTIFY: {
        // Any release closes the notice, but only one inside its panel goes on to fetch the
        // messages: (240, 150) does, (50, 50) just returns to the menu.
        if (event.phase != vqlive::TOUCH_UP)
            return false;
        m_eSubState = MAIN_NORMAL;
        vqlive::_TouchRect notice;
        notice.Set(99, 64, 282, 200);
        if (!notice.Contain(p))
            return false;
        Process();
        m_vq_message->SendGetMessageHeader(kAllHeaders, 0, 0, 0);
        return true;
    }
    case MAIN_REPUTATION_DETAIL:
        if (event.phase == vqlive::TOUCH_DOWN)
            m_eSubState = MAIN_NORMAL;
        return false;
    case MAIN_BIND_CONFIRM: return m_pConfirmMenu->HandleEvent(event);
    default: return false;
    }
}

// Each sub-state draws the main page first and puts its own layer over it, so PaintMain has to
// work in all of them.
void VQLiveStateMenu::Paint() {
    printf("%s\n", szMainSubState[m_eSubState]);
    m_pHandler->ClearScreen();
    switch (m_eSubState) {
    case MAIN_NORMAL: PaintMain(); break;
    case MAIN_PROCESS:
        PaintMain();
        PaintLoading();
        break;
    case MAIN_ERROR:
        PaintMain();
        m_pMessageBox->Repaint(m_pHandler);
        break;
    case MAIN_NOTIFY: PaintNotify(); break;
    case MAIN_REPUTATION_DETAIL: PaintReputationDetail(); break;
    case MAIN_BIND_CONFIRM:
        PaintMain();
        m_pMessageBox->Repaint(m_pHandler);
        m_pConfirmMenu->Repaint(m_pHandler);
        break;
    default: break;
    }
}

void VQLiveStateMenu::DrawMenuText(int text, int font, int x, int y, int anchor) {
    m_pHandler->GetFont(font)->DrawString(m_pHandler->GetGraphics(), vqlive::GetString(text, -1), x, y, anchor);
}

// Painted from back to front: the advert picture goes over the first two frames and under frames
// 295 and 114, so the order of these calls matters.
void VQLiveStateMenu::PaintMain() {
    vqlive::CVQLiveGraphics* g = m_pHandler->GetGraphics();
    CVQLiveASprite* sprite = m_pHandler->GetASprite(0);
    CVQLive* app = g_pVQLiveInstance;
    sprite->PaintFrame(g, 0, 0, 0, 0);
    sprite->PaintFrame(g, 117, 0, 0, 0);
    if (app && app->m_pAdvertImage)
        g->DrawRegion(app->m_pAdvertImage, 0, 0, 200, 146, 1, 0, 174, 0);
    sprite->PaintFrame(g, 295, 0, 174, 0);
    sprite->PaintFrame(g, 114, 0, 0, 0);
    m_pMainMenu->Repaint(m_pHandler);
    DrawMenuText(28, 1, 203, 195, 6);
    CVQLiveFont* font3 = m_pHandler->GetFont(3);
    if (app && app->m_advert.title[0]) {
        // InitPage lays out the title for the advert's width and must come before DrawPage. The
        // text is placed around the middle of the area: 193 + 102 = 295 and 197 + 35 = 232.
        font3->InitPage(app->m_advert.title, m_rcAdvert.width);
        font3->DrawPage(g, app->m_advert.title, m_rcAdvert.x + m_rcAdvert.width / 2,
                        m_rcAdvert.y + m_rcAdvert.height / 2, 3, 0);
    }
    const char* name = m_vq_user->getUserName();
    font3->DrawString(g, name ? name : "", 20, 105, 20);
    // A reputation of 3 gives frame 84 at x 20, 41 and 62, then frame 85 at 83 and 104. Values
    // above 5 or below 0 simply fill or empty the row.
    for (int i = 0; i < 5; ++i)
        sprite->PaintFrame(g, i < m_vq_user->getUserReputation() ? 84 : 85, 20 + 21 * i, 120, 0);
    char number[kCountBytes];
    snprintf(number, sizeof number, "%d", m_vq_user->getTotalTrophy());
    font3->DrawString(g, number, 20, 145, 20);
    // The width has to be measured first: the icon stands 3 pixels after the number, which starts
    // at 20. A number 30 wide ends at 50 and puts the icon at 53.
    font3->UpdateStringSize(number, false);
    sprite->PaintFrame(g, 115, font3->GetStringSize() + 23, 140, 0);
    PaintAvatar(g_pAvatarImage, 20, 5, 97, 97);
    // Pairs of a count and its x position. Up to 99 is drawn with font 1, from 100 on with font 9.
    const int counts[2][2] = {{m_vq_userFriend->GetFriendsCount(), 313}, {GetNewMsgCount(), 387}};
    for (const auto& c : counts) {
        snprintf(number, sizeof number, "%d", c[0]);
        m_pHandler->GetFont(c[0] < 100 ? 1 : 9)->DrawString(g, number, c[1], 164, 33);
    }
    VQLiveState::Paint();
}

void VQLiveStateMenu::PaintNotify() {
    PaintMain();
    PaintDim(0x80000000u);
    vqlive::CVQLiveGraphics* g = m_pHandler->GetGraphics();
    CVQLiveASprite* sprite = m_pHandler->GetASprite(0);
    sprite->PaintFrame(g, 125, 0, 0, 0);
    sprite->PaintFrame(g, 124, 0, 0, 0);
    DrawMenuText(23, 2, 170, 87, 3);
    char text[kCountBytes];
    // String 24 is a format with one integer. The count is taken again at each paint, so it
    // follows replies that arrive while the notice is open.
    snprintf(text, sizeof text, vqlive::GetString(24, -1), GetNewMsgCount());
    m_pHandler->GetFont(6)->DrawString(g, text, 200, 220, 17);
}

void VQLiveStateMenu::PaintReputationDetail() {
    PaintMain();
    PaintDim(0x80000000u);
    vqlive::CVQLiveGraphics* g = m_pHandler->GetGraphics();
    CVQLiveASprite* sprite = m_pHandler->GetASprite(0);
    for (int frame : {35, 36, 37})
        sprite->PaintFrame(g, frame, 0, 0, 0);
    // Centred over the vote buttons, in the middle of the panel.
    DrawMenuText(169, 2, 239, 100, 3);
    const int votes[2][2] = {{m_vq_user->getUserGoodReputationCount(), 182},
                             {m_vq_user->getUserBadReputationCount(), 298}};
    for (const auto& v : votes) {
        char text[kCountBytes];
        // Exactly one vote takes string 170; zero and all other counts take 171.
        snprintf(text, sizeof text, "%d %s", v[0], vqlive::GetString(v[0] == 1 ? 170 : 171, -1));
        m_pHandler->GetFont(6)->DrawString(g, text, v[1], 220, 3);
    }
}

// Scales a 64 by 64 picture to the given size, 97 giving a factor of about 1.52; a width or height
// of zero or less draws it unscaled. Without an image frame 227 is drawn, scaled like a picture.
void VQLiveStateMenu::PaintAvatar(vqlive::CGLImage* image, int x, int y, int width, int height) {
    vqlive::CVQLiveGraphics* g = m_pHandler->GetGraphics();
    CVQLiveASprite* sprite = m_pHandler->GetASprite(0);
    bool scaled = width > 0 && height > 0;
    if (scaled)
        g->BeginScale(width / 64.0f, height / 64.0f, x, y);
    if (!image) {
        sprite->PaintFrame(g, 227, x, y, 0);
    } else if (image->IsNull()) {
        // The frame for an empty image depends on the language and is drawn at its own size, so
        // scaling ends first. Clearing the flag keeps EndScale from being called a second time
        // below.
        if (scaled)
            g->EndScale();
        scaled = false;
        sprite->PaintFrame(g, 228 + (g_pVQLiveInstance ? g_pVQLiveInstance->getLang() : 0), x, y, 0);
    } else {
        g->DrawRegion(image, 0, 0, 64, 64, 1, x, y, 0);
    }
    if (scaled)
        g->EndScale();
}
