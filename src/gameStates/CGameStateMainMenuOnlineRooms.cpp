// The online rooms after the logins: the action menu with the player's
// avatar and score, the house rules of a room to create, the service's room
// list four a page, and the joined room with its seats, kick and start.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <strings.h>

#include "ASprite.h"
#include "CGame.h"
#include "CGameStateMainMenu.h"
#include "CMatchCanvas.h"
#include "CMenu.h"
#include "Graphics.h"
#include "Zephnet/Zephnet.h"
#include "Zephnet/ZephnetFriends.h"
#include "fontManager.h"

namespace {
// Most screens here work in steps: an Input step turns taps into a choice on the screen's CMenu, a
// Handle step updates that menu and acts on the choice once mbMenuActive is set, and a Paint step
// draws. meMenuCtrlState names the current screen and mpMenu its menu. mbCreateSever has to be set
// before a room is entered, as it decides between host and client and later which room buttons
// answer. The five booleans of onlineRules cross the service as bits of one ruleFlag byte. Rooms
// are numbered across pages, so a row's room is the page times four plus the row.
const int kAnywhere = 0, kBack = 1, kRuleOk = 49, kFirstAction = 100, kRuleSwitch = 349, kRoomRow = 175;
const int kNextPage = 290, kPrevPage = 291, kStart = 180, kStartPressed = 103, kSeat = 279, kFlagCell = 360;
const int kPickerClose = 409;
const int kRules = 5, kRoomsPerPage = 4, kListRefresh = 150;
// The rules page's names, centred left of the switch tracks (from 252); the
// room's, from the rules' plate's left edge (242) to its switches (362).
const int kRuleNameX = 130, kRuleNameWidth = 220, kRoomRuleWidth = 110;
// Japanese and Korean pages are laid out from half a line higher than the
// others: this much lower they stand where the others do.
const int kGlyphMapPageDrop = 8;
const int kRuleNames[kRules] = {23, 28, 29, 25, 26};
const int kComputerText = 56, kInvitedText = 515, kScoreText = 418, kRoomClosedText = 569;
const int kInviteConfirmText = 572;
const int kWhite = (int)0xffffffff;

Zephnet* Online() { return Zephnet::GetInstance(); }

int PageDrop() { return g_LanguageInternalId == LANG_JP || g_LanguageInternalId == LANG_KR ? kGlyphMapPageDrop : 0; }

// A name cut to `keep` characters and "." when longer.
void CutName(char* out, size_t size, const char* name, size_t keep) {
    // Lengths count bytes, and a name of exactly `keep` bytes stays whole. With keep 5, "Maria" is
    // unchanged and "Martin" becomes "Marti.". The callers' 16-byte buffers hold the longest cut
    // used here: 10 bytes, the point and the terminator.
    if (strlen(name) > keep)
        snprintf(out, size, "%.*s.", (int)keep, name);
    else
        snprintf(out, size, "%s", name);
}

// Packs the switches into ruleFlag, rule r in bit r: with only rules 0 and 2 on, bits 1 and 4 are
// set. HandleOnlineRoomList unpacks the same bits when joining, so the order of the rules has to
// stay the same in both places and in kRuleNames.
GameInfo RulesInfo(const bool rules[kRules]) {
    GameInfo info;
    for (int r = 0; r < kRules; r++)
        if (rules[r])
            info.ruleFlag |= uint8_t(1 << r);
    return info;
}
}  // namespace

// Starts the host or the client side of the connection according to mbCreateSever, so callers set
// that flag and call CreateGame or JoinRoom first. Invite data left from an earlier room is
// dropped before the new one is shown.
void CGameStateMainMenu::EnterOnlineRoomInfo() {
    mpGame->resetInviteData();
    if (mbCreateSever)
        Online()->CreateServer();
    else
        Online()->CreateClient();
}

// Makes a room straight away with all five rules on, without passing through the rules page. Any
// room still held is left before the new game is created.
void CGameStateMainMenu::CreateOnlineRoom() {
    for (bool& rule : mpGame->onlineRules)
        rule = true;
    // -1 means that no switch is under the finger, so a drag left from an earlier visit cannot
    // change a rule.
    m_lastRuleActive = -1;
    mbCreateSever = true;
    Zephnet::ExitRoom();
    GameInfo info = RulesInfo(mpGame->onlineRules);
    Online()->CreateGame(&info);
    EnterOnlineRoomInfo();
    meMenuCtrlState = eMainMenu_OnlineRoomInfo;
    mbRoomClosedNotice = false;
}

// The state changes even when the menu does not exist; only the animation and selection reset are
// skipped then. LeaveOnlineRoom and the room list's back both return through here.
void CGameStateMainMenu::OpenOnlineAction() {
    meMenuCtrlState = eMainMenu_OnlineAction;
    mpMenu = mpMenuOnlineAction;
    if (!mpMenu)
        return;
    mpMenu->ResetAnim();
    mpMenu->ResetSelectTo(0);
}

// Starts again at page 0 with an RT_FIRST request; the later RT_LIST requests come from
// HandleOnlineRoomList and carry the current page.
void CGameStateMainMenu::OpenOnlineRoomList() {
    meMenuCtrlState = eMainMenu_OnlineRoomList;
    mpMenu = mpMenuRoomList;
    m_roomPage = 0;
    Online()->RequestRoomList(RT_FIRST, 0, 0);
}

// ---- Action menu ------------------------------------------------------------------------

void CGameStateMainMenu::HandleOnlineActionInput() {
    CMenu* m = mpMenuOnlineAction;
    if (!m)
        return;
    // While disconnected the error message covers the menu, so a tap anywhere leaves for the
    // multiplayer menu and the items do not answer. The shine is reset because HandleOnlineAction
    // returns early in this state and would not do it.
    if (Online()->IsDisconnection()) {
        if (mpGame->IsBnClick(kAnywhere)) {
            ChooseBack(m);
            m->ResetShine();
            OnlineToMultiplayMode();
        }
        return;
    }
    if (mpGame->IsBnClick(kBack)) {
        ChooseBack(m);
        return;
    }
    // Buttons 100 to 102 stand for items 0 to 2. The tap only marks the item; HandleOnlineAction
    // switches screens when the menu becomes active.
    for (int i = 0; i < 3; i++)
        if (mpGame->IsBnClick(kFirstAction + i))
            ChooseItem(m, i);
}

void CGameStateMainMenu::HandleOnlineAction() {
    CMenu* m = mpMenuOnlineAction;
    if (!m)
        return;
    m->Attach(false);
    m->Update();
    if (Online()->IsDisconnection() || !m->mbMenuActive)
        return;
    m->ResetShine();
    // Key 2 is the back choice. It is tested before the selection, since miCurrentSelect still
    // holds some item when back was tapped.
    if (m->IsKeyTriggered(2)) {
        OnlineToMultiplayMode();
        Zephnet::release();
        return;
    }
    switch (m->miCurrentSelect) {
    case 0:
        // Creating: the rules start all on, and the role is set to host here although the room is
        // made only when the rules page is confirmed. Leaving any earlier room now keeps it from
        // lingering behind that page.
        for (bool& rule : mpGame->onlineRules)
            rule = true;
        meMenuCtrlState = eMainMenu_OnlineRoomRule;
        mpMenu = mpMenuRoomRule;
        m_lastRuleActive = -1;
        mbCreateSever = true;
        Zephnet::ExitRoom();
        mpGame->ResetInviteFriendName();
        break;
    case 1:
        // Joining: the flag must be false before a room is picked, or EnterOnlineRoomInfo would
        // start a server instead of a client.
        mbCreateSever = false;
        OpenOnlineRoomList();
        mpGame->ResetInviteFriendName();
        break;
    case 2:
        miRankPage = 0;
        miRankMaxPage = 1;
        EnterOnlineHightScore();
        break;
    default: break;
    }
}

void CGameStateMainMenu::PaintOnlineAction() {
    PaintBackground();
    PaintSpriteFrame(96, 31, 200, 14);
    PaintMenuTouchedFrame(33, 1, 12, kBack, 0);
    const char* nick = Online()->GetLocalNickName();
    if (mpGame->meGameMode == CGame::eMultiPlayer_Online)
        paintAvatarData(nick, 239, 90, false);
    char name[16];
    CutName(name, sizeof(name), nick, 5);
    CMatchCanvas::Text(fontManager::fontMiddle, name, kWhite, 262, 80, Graphics::LEFT | Graphics::VCENTER);
    char score[16] = {}, line[96];
    int value = Online()->GetScore();
    ForamtScoreNum(score, value);
    snprintf(line, sizeof(line), "%s %s", MenuText(kScoreText), score);
    // The score line fades in and out over 120 frames: alpha is 0 at frame 0, 180 at frame 30 and
    // 255 at frame 60, then falls again.
    int alpha = (int)(255 * sin(M_PI * (miFrameCounter % 120) / 120.0));
    CMatchCanvas::Text(fontManager::fontInGame, line, (alpha << 24) | 0xffffff, 262, 100,
                       Graphics::LEFT | Graphics::VCENTER);
    if (mpMenuOnlineAction)
        mpMenuOnlineAction->Paint();
    if (Online()->IsDisconnection())
        DrawOnlineErrorMessage();
}

// ---- Room rules ------------------------------------------------------------------------

void CGameStateMainMenu::UpdateOnlineRoomRule() {
    // Despite its name this value serves as the sideways drag: it is added to the knob's x when
    // painting. A tap is a click that moved at most 1 either way, and it flips the rule.
    int m = mpGame->miLastMovedLengthY;
    int active = -1;
    for (int r = 0; r < kRules; r++) {
        if (mpGame->IsBnClick(kRuleSwitch + r) && m >= -1 && m <= 1) {
            mpGame->onlineRules[r] = !mpGame->onlineRules[r];
            // Forgetting the held switch keeps the release step below from treating this tap as
            // the end of a drag.
            m_lastRuleActive = -1;
        }
        if (mpGame->LightSelectBn(kRuleSwitch + r, 0)) {
            active = r;
            m_lastRuleActiveMoveLengthX = m;
        }
    }
    // The finger has left the switch it held. A drag of more than 10 to the right turns the rule
    // on, more than 10 to the left turns it off, and anything between leaves it as it was. So 12
    // switches on, while 8 lets the knob spring back.
    if (active != m_lastRuleActive && m_lastRuleActive != -1) {
        if (m > 10)
            mpGame->onlineRules[m_lastRuleActive] = true;
        else if (m < -10)
            mpGame->onlineRules[m_lastRuleActive] = false;
    }
    // Stored only after the comparison above, which needs the switch held in the previous step.
    m_lastRuleActive = active;
    if (mpMenuRoomRule) {
        mpMenuRoomRule->Attach(false);
        mpMenuRoomRule->Update();
    }
    // Totals and the finished flag of an earlier match are cleared on every step of this page, so
    // a match begun from here does not start with them.
    for (int& s : mpGame->miScoreSum)
        s = 0;
    mpGame->mbCustomOver = false;
    HandleOnlineRoomRuleInput();
}

void CGameStateMainMenu::HandleOnlineRoomRuleInput() {
    if (!mpMenuRoomRule || !mpGame->IsBnClick(kBack))
        return;
    mpGame->SetSuspendMatchSave(0, "");
    ChooseBack(mpMenuRoomRule);
}

void CGameStateMainMenu::HandleOnlineRoomRule() {
    // Back has to wait for the menu to become active, while OK below acts on the same step as its
    // tap. When back is due the method returns, so an OK tapped in that step makes no room.
    if (mpMenuRoomRule && mpMenuRoomRule->mbMenuActive) {
        mpMenuRoomRule->ResetShine();
        if (mpMenuRoomRule->IsKeyTriggered(2)) {
            meMenuCtrlState = eMainMenu_OnlineAction;
            mpMenu = mpMenuOnlineAction;
            if (mpMenu)
                mpMenu->ResetAnim();
            return;
        }
    }
    if (!mpGame->IsBnClick(kRuleOk))
        return;
    Effect(23);
    mbCreateSever = true;
    // The flags are read now, after the last switch change, and given to the service before
    // EnterOnlineRoomInfo starts the server side.
    GameInfo info = RulesInfo(mpGame->onlineRules);
    Online()->CreateGame(&info);
    EnterOnlineRoomInfo();
    meMenuCtrlState = eMainMenu_OnlineRoomInfo;
    mbRoomClosedNotice = false;
    mpMenu = mpMenuRoomInfo;
    // Only the first invited friend is asked here, and only once the room has been requested.
    if (mpGame->getInvitedFriendNum() >= 1)
        inviteFriend(mpGame->getInvitedFriend(0));
}

// Each rule's plate and switch track lie under its knob; the names stand on
// the plates left of the tracks.
void CGameStateMainMenu::paintOnlineRoomRule() {
    PaintSpriteFrame(86, 0, 0, 0);
    PaintSpriteFrame(96, 31, 200, 14);
    PaintSpriteFrame(73, 2, 0, 0);
    for (int r = 0; r < kRules; r++) {
        // The knob rests at x 294 for on and 268 for off. While held it follows the drag but stays
        // on the track: an off knob dragged by 12 is drawn at 280, one dragged by 40 at 294. The
        // rule itself does not change until release.
        int x = mpGame->onlineRules[r] ? 294 : 268;
        if (r == m_lastRuleActive) {
            x += m_lastRuleActiveMoveLengthX;
            x = x < 268 ? 268 : (x > 294 ? 294 : x);
        }
        PaintSpriteFrame(73, 3, x, 57 + 50 * r);
    }
    mpGame->paintOkBn();
    DrawCover(33, 1, 12, kBack);
    for (int r = 0; r < kRules; r++)
        CMatchCanvas::Page(fontManager::fontSmall, MenuText(kRuleNames[r]), kWhite, kRuleNameX,
                           56 + PageDrop() + 50 * r, kRuleNameWidth, Graphics::HV_CENTER);
}

// ---- Room list ------------------------------------------------------------------------

void CGameStateMainMenu::HandleOnlineRoomListInput() {
    CMenu* m = mpMenuRoomList;
    if (!m)
        return;
    if (mpGame->IsBnClick(kBack)) {
        ChooseBack(m);
        return;
    }
    // One past the last room that may be picked, as the room count is taken from the current
    // page's start. On page 1 with 3 rooms this is 7: rows 0 to 2 give rooms 4 to 6, and row 3
    // gives 7 and is refused.
    int shown = m_roomPage * kRoomsPerPage + Online()->GetRoomCount();
    for (int b = kRoomRow; b < kRoomRow + kRoomsPerPage; b++) {
        int index = m_roomPage * kRoomsPerPage + (b - kRoomRow);
        if (!mpGame->IsBnClick(b) || index >= shown)
            continue;
        // A player cannot join the room he made.
        if (strcasecmp(Online()->GetRoom(index).GetName(), Online()->GetLocalNickName()) == 0)
            continue;
        ChooseItem(m, index);
    }
    // Keys 16 and 8 tell HandleOnlineRoomList to turn back or forward once the fade ends. Forward
    // needs a fifth room, because four fill the page on show.
    if (mpGame->IsBnClick(kPrevPage)) {
        if (m_roomPage >= 1) {
            m->TriggerShine(16);
            m->SetFadeAnim(true);
        }
    } else if (mpGame->IsBnClick(kNextPage) && Online()->GetRoomCount() >= 5) {
        m->TriggerShine(8);
        m->SetFadeAnim(true);
    }
}

void CGameStateMainMenu::HandleOnlineRoomList() {
    CMenu* m = mpMenuRoomList;
    if (!m)
        return;
    m->Attach(false);
    m->Update();
    if (m->mbMenuActive) {
        m->ResetShine();
        if (m->IsKeyTriggered(2)) {
            OpenOnlineAction();
            return;
        }
        // The limits are tested again because the list may have changed during the fade: a page
        // that has since lost its fifth room must not be turned. The same holds for the chosen
        // room's index below.
        if (m->IsKeyTriggered(16)) {
            if (m_roomPage > 0)
                m_roomPage--;
        } else if (m->IsKeyTriggered(8)) {
            if (Online()->GetRoomCount() > kRoomsPerPage)
                m_roomPage++;
        } else if (m->miCurrentSelect < m_roomPage * kRoomsPerPage + Online()->GetRoomCount()) {
            meMenuCtrlState = eMainMenu_OnlineRoomInfo;
            mbRoomClosedNotice = false;
            mpMenu = mpMenuRoomInfo;
            // JoinRoom comes first, then EnterOnlineRoomInfo, which starts the client side because
            // mbCreateSever is false on this path.
            Online()->JoinRoom(m->miCurrentSelect);
            EnterOnlineRoomInfo();
            // Unpacks the host's rules for display: a flag of 5 turns rules 0 and 2 on and the
            // other three off. The guest's own switches are overwritten.
            uint8_t flags = Online()->GetmJoinedRoom().GetGameInfo().ruleFlag;
            for (int r = 0; r < kRules; r++)
                mpGame->onlineRules[r] = (flags >> r) & 1;
        }
    }
    Online()->RequestRoomList(RT_LIST, kListRefresh, m_roomPage);
    ReportOnlineRooms();
}

// Says the list's page and its rooms when they change.
void CGameStateMainMenu::ReportOnlineRooms() {
    char line[160];
    int n = snprintf(line, sizeof(line), "online rooms: page %d", m_roomPage);
    int first = m_roomPage * kRoomsPerPage, count = Online()->GetRoomCount();
    // snprintf returns the length it wanted, which can pass the buffer's size. Testing n before
    // each round keeps sizeof(line) - n from wrapping round to a huge number.
    for (int i = first; i < first + count && i < first + kRoomsPerPage && n < (int)sizeof(line); i++)
        n += snprintf(line + n, sizeof(line) - n, " %.10s", Online()->GetRoom(i).GetName());
    SayRoom(line);
}

void CGameStateMainMenu::PaintOnlineRoomList() {
    PaintBackground();
    PaintSpriteFrame(72, 23, 0, 0);
    PaintSpriteFrame(96, 28, 200, 10);
    DrawCover(33, 1, 12, kBack);
    int first = m_roomPage * kRoomsPerPage, count = Online()->GetRoomCount();
    // The service may report more rooms than fit; the surplus only tells that a next page exists.
    // With page 1 and 6 rooms, rooms 4 to 7 are drawn and the next-page animation appears.
    int end = first + (count < kRoomsPerPage ? count : kRoomsPerPage);
    for (int i = first; i < end; i++) {
        const char* name = Online()->GetRoom(i).GetName();
        if (!name || !name[0])
            continue;
        char shown[16];
        CutName(shown, sizeof(shown), name, 10);
        // Turns the room number back into a row button: room 6 is row 2, button 177. This must
        // match the index sum in HandleOnlineRoomListInput, or a tap would join another room than
        // the one shown.
        int b = kRoomRow + i % kRoomsPerPage;
        CMatchCanvas::Text(fontManager::fontMenu, shown, kWhite, mpGame->GetBnCenterX(b), mpGame->GetBnCenterY(b),
                           Graphics::HV_CENTER);
    }
    if (m_roomPage > 0)
        CMatchCanvas::Anim(4, 0, 0, 0);
    if (count > kRoomsPerPage)
        CMatchCanvas::Anim(4, 1, 0, 0);
}

// ---- The room -------------------------------------------------------------------------

void CGameStateMainMenu::HandleOnlineRoomInfoInput() {
    // The order of these tests is the order of what lies on top: the closed notice, the full-room
    // message, the friend picker, then the room itself. Each returns, so a tap meant for an upper
    // layer never reaches the buttons below it.
    if (mbRoomClosedNotice) {
        if (mpGame->IsBnClick(kAnywhere))
            LeaveOnlineRoom();
        return;
    }
    if (Online()->IsRoomFull()) {
        if (mpGame->IsBnClick(kAnywhere))
            OpenOnlineRoomList();
        return;
    }
    // While the friend picker is open the room's own buttons rest.
    if (mpGame->tInviteFriendData.mbIsAddRequest) {
        HandleOnlineInvitePicker();
        return;
    }
    if (mpGame->IsBnClick(kBack)) {
        if (mpMenuRoomInfo)
            ChooseBack(mpMenuRoomInfo);
        return;
    }
    // From here on only the host's buttons follow. Seat 0 is left out, so the host cannot kick
    // himself, and starting needs at least two players.
    if (!mbCreateSever)
        return;
    for (int seat = 1; seat <= 3; seat++)
        if (mpGame->IsBnClick(kSeat + seat)) {
            HandleOnlineSeatTap(seat);
            return;
        }
    if (mpGame->IsBnClick(kStart) && Online()->GetmJoinedRoom().GetPlayerCount() > 1)
        Online()->SendStartGame();
}

void CGameStateMainMenu::HandleOnlineSeatTap(int seat) {
    // One button has two uses: on a taken seat, by a person or a computer, it kicks; on an empty
    // one it opens the friend picker.
    if (Online()->GetmJoinedRoom().GetPlayerType(seat) != PLAYER_NONE) {
        Online()->KickOutPlayer(seat);
        return;
    }
    Effect(23);
    // The reset has to precede the flag, since the same call is what closes the picker in
    // HandleOnlineInvitePicker.
    mpGame->resetInviteData();
    mpGame->tInviteFriendData.mbIsAddRequest = true;
    printf("\nonline room: friend picker, %d friends\n", getFriendCount());
}

void CGameStateMainMenu::HandleOnlineInvitePicker() {
    CGame::stInviteFriend& picker = mpGame->tInviteFriendData;
    // The close button rests while the confirmation is shown, so the question has to be answered
    // first.
    if (!picker.mbPaintConfirm && mpGame->IsBnClick(kPickerClose)) {
        Effect(21);
        mpGame->resetInviteData();
        printf("\nonline room: friend picker closed\n");
        return;
    }
    // Kept from before HandleInvite so that the change can be named afterwards: the question
    // appearing means "inviting", its vanishing with the picker still open means "not inviting",
    // and a closed picker means the invitation went out.
    bool asking = picker.mbPaintConfirm;
    mpGame->HandleInvite(picker);
    const char* chosen = getFriend((int)picker.miWillInviteID);
    if (!picker.mbIsAddRequest)
        printf("\nonline room: invited %s\n", chosen);
    else if (picker.mbPaintConfirm != asking)
        printf("\nonline room: %s %s\n", asking ? "not inviting" : "inviting", chosen);
}

// Says the joined room's seats when they change: "online room: ann bob - -"
// (a computer shows as "cpu"), with " started" once its game started.
void CGameStateMainMenu::ReportOnlineRoom() {
    const GameRoom& room = Online()->GetmJoinedRoom();
    char line[160];
    int n = snprintf(line, sizeof(line), "online room:");
    for (int j = 0; j < 4 && n < (int)sizeof(line); j++) {
        PlayerType type = room.GetPlayerType(j);
        // Any type other than human or AI shows as "-", and %.10s below limits a name to 10 bytes.
        // As in ReportOnlineRooms, n is tested before it is used as an offset.
        const char* name = type == PLAYER_HUMAN ? room.GetPlayerName(j) : type == PLAYER_AI ? "cpu" : "-";
        n += snprintf(line + n, sizeof(line) - n, " %.10s", name);
    }
    if (Online()->IsGameStartted() && n < (int)sizeof(line))
        snprintf(line + n, sizeof(line) - n, " started");
    SayRoom(line);
}

void CGameStateMainMenu::HandleOnlineRoomInfo() {
    ReportOnlineRoom();
    CMenu* m = mpMenuRoomInfo;
    if (m) {
        m->Attach(false);
        m->Update();
    }
    // Both of these states wait for a tap, which HandleOnlineRoomInfoInput takes, so nothing may
    // move the screen on meanwhile.
    if (Online()->IsRoomFull() || mbRoomClosedNotice)
        return;
    bool back = m && m->mbMenuActive && m->IsKeyTriggered(2);
    if (!back && !Online()->IsKickOut())
        return;
    // A guest who did not choose back was put out, so he stays on the screen and is shown the
    // closed notice. The host, or anyone who chose back, leaves at once.
    if (!back && !mbCreateSever) {
        mbRoomClosedNotice = true;
        printf("\nonline room: closed before the start\n");
        return;
    }
    LeaveOnlineRoom();
}

// The common way out for back, the host's closed room and the tap on the closed notice. Clearing
// the notice and the invite data here keeps them from showing in the next room.
void CGameStateMainMenu::LeaveOnlineRoom() {
    mbRoomClosedNotice = false;
    if (mpMenuRoomInfo)
        mpMenuRoomInfo->ResetShine();
    mpGame->ResetInviteFriendName();
    mpGame->resetInviteData();
    OpenOnlineAction();
    Zephnet::ExitRoom();
}

// `invited` is shared by the four calls of one paint and moves on only when a name is drawn, so
// successive empty seats show successive invited friends. A null player counts as an empty seat.
void CGameStateMainMenu::PaintOnlineSeat(const GameRoom& room, int j, int& invited) {
    const PlayerData* p = room.GetPlayer(j);
    int y = 50 + 62 * j;
    char shown[16];
    if (p && p->mbPlayerType == PLAYER_HUMAN) {
        CutName(shown, sizeof(shown), p->msName, 5);
        CMatchCanvas::Text(fontManager::fontMenu, shown, kWhite, 110, y, Graphics::LEFT);
        if (mpGame->meGameMode == CGame::eMultiPlayer_Online)
            paintAvatarData(p->msName, 77, mpGame->GetBnCenterY(kSeat + j), false);
        // The kick mark is drawn for the host alone and never on seat 0, just as
        // HandleOnlineRoomInfoInput takes seat taps.
        if (mbCreateSever && j > 0)
            PaintSpriteFrame(72, 26, mpGame->GetBnCenterX(kSeat + j), mpGame->GetBnCenterY(kSeat + j));
    } else if (p && p->mbPlayerType == PLAYER_AI) {
        CMatchCanvas::Text(fontManager::fontMenu, MenuText(kComputerText), kWhite, 110, y, Graphics::LEFT);
    } else if ((!p || p->mbPlayerType == PLAYER_NONE) && mbCreateSever && mpGame->CanPaintInviteName(invited)) {
        CutName(shown, sizeof(shown), mpGame->GetInviteFriendName(invited++), 5);
        char line[96];
        CGame::STR_Merge(MenuText(kInvitedText), shown, line, sizeof(line));
        CMatchCanvas::Text(fontManager::fontMenu, line, kWhite, 28, y, Graphics::LEFT);
    }
}

// The names wrap inside the rules' plate, left of the switches, each beside
// its switch's middle.
void CGameStateMainMenu::PaintOnlineRules(int x, int y0, int step) {
    for (int r = 0; r < kRules; r++) {
        CMatchCanvas::Page(fontManager::fontSmall, MenuText(kRuleNames[r]), kWhite, x, y0 + step * r,
                           kRoomRuleWidth, Graphics::LEFT | Graphics::VCENTER);
        // The frame itself carries the position, so only its number varies: rule 0 uses frame 7
        // for on and 2 for off, rule 4 uses 11 and 6.
        PaintSpriteFrame(72, mpGame->onlineRules[r] ? r + 7 : r + 2, 0, 0);
    }
}

void CGameStateMainMenu::PaintOnlineRoomInfo() {
    PaintBackground();
    PaintSpriteFrame(96, 31, 200, 14);
    PaintSpriteFrame(72, 0, 0, 0);
    bool dialog = mpGame->tInviteFriendData.mbIsAddRequest || mpGame->mbAddFriend;
    if (dialog)
        PaintSpriteFrame(33, 1, 0, 0);
    else
        DrawCover(33, 1, 12, kBack);
    const GameRoom& room = Online()->GetmJoinedRoom();
    // Friends who have arrived are struck off the invited names before the seats are painted;
    // otherwise one would appear both in his seat and as invited in an empty one.
    for (int j = 0; j < 4; j++)
        if (room.GetPlayerType(j) == PLAYER_HUMAN)
            mpGame->RemoveInviteFriendName(room.GetPlayerName(j));
    int invited = 0;
    for (int j = 0; j < 4; j++)
        PaintOnlineSeat(room, j, invited);
    if (mbCreateSever) {
        // The start button has one look for a lone host and another from two players on, matching
        // the count that HandleOnlineRoomInfoInput asks for.
        bool few = room.GetPlayerCount() < 2;
        PaintSpriteFrame(33, few ? 6 : 5, 0, 0);
        if (!dialog && mpGame->LightSelectBn(kStartPressed, 0))
            PaintSpriteFrame(33, few ? 17 : 16, 0, 0);
    }
    PaintOnlineRules(248, 44 + PageDrop(), 48);
    if (mpGame->tInviteFriendData.mbIsAddRequest)
        mpGame->PaintInvite(mpGame->tInviteFriendData, MenuText(kInviteConfirmText));
    // The service's notice, painted over every online screen, says more.
    if (mbRoomClosedNotice && !OnlineScreenLost())
        DrawOnlineMessage(MenuText(kRoomClosedText));
}

bool CGameStateMainMenu::OnlineScreenLost() const {
    // The action menu is not listed, as it checks IsDisconnection and shows its own message. A new
    // online screen has to be added here to get the lost-service notice.
    switch (meMenuCtrlState) {
    case eMainMenu_OnlineRoomList:
    case eMainMenu_OnlineRoomInfo:
    case eMainMenu_OnlineRoomRule:
    case eMainMenu_OnlineHighScore:
        return Zephnet::ServiceLost();
    default:
        return false;
    }
}

void CGameStateMainMenu::HandleOnlineLostInput() {
    if (!mpGame->IsBnClick(kAnywhere))
        return;
    Effect(21);
    // Cleared so that the closed notice does not greet the player in the next room he enters.
    mbRoomClosedNotice = false;
    OnlineToMultiplayMode();
}

// ---- Dormant screens ----------------------------------------------------------------------

void CGameStateMainMenu::UpdateFlag() {
    for (int n = 0; n < 30; n++)
        if (mpGame->IsBnActive(kFlagCell + n) && miBeginFlagID + n <= 83)
            miTempFlagID = miBeginFlagID + n;
}

void CGameStateMainMenu::PaintFlag() {
    for (int i = 0; i < 3; i++)
        CMatchCanvas::SpecialFrame(62, 0, 200, 160, 1.2f, 0);
    // The mark shrinks from full size to 0.8 at frame 15 and grows back by frame 30.
    float pulse = 1.0f - 0.2f * (float)sin(M_PI * (miFrameCounter % 30) / 30.0);
    int mark = miTempFlagID < 30 ? miTempFlagID + kFlagCell : miTempFlagID + 330;
    CMatchCanvas::SpecialFrame(63, 84, mpGame->GetBnCenterX(mark), mpGame->GetBnCenterY(mark), pulse, 0);
    for (int n = 0; n < 30; n++)
        if (miBeginFlagID + n <= 83)
            PaintSpriteFrame(63, miBeginFlagID + n, mpGame->GetBnCenterX(kFlagCell + n),
                             mpGame->GetBnCenterY(kFlagCell + n));
    DrawCover(33, 1, 12, kBack);
    if (miBeginFlagID == 0)
        PaintSpriteFrame(63, 85, 0, 0);
    else if (miBeginFlagID == 30)
        PaintSpriteFrame(63, 86, 0, 0);
    DrawCover(33, 0, 11, 2);
}

void CGameStateMainMenu::HandleOnlineTest() {
    miOnlineTestCalls++;
    if (miOnlineTestCalls % 20 != 0)
        Online()->SendToServer("test", 4);
}
