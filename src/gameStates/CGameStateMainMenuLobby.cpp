// The LAN lobby: host or join, the rooms heard on the network, and the room
// itself with its seats, house rules, ready marks and start. All traffic goes
// through client 0 and, on the host, the rules server of this device.
#include <cstdio>
#include <cstring>

#include "CGame.h"
#include "CGameProfile.h"
#include "CGameStateMainMenu.h"
#include "CMenu.h"
#include "CPlayer.h"
#include "CMatchCanvas.h"
#include "Client.h"
#include "GameMessages.h"
#include "Graphics.h"
#include "Server.h"
#include "fontManager.h"
#include "ASprite.h"

namespace {
const int kAnywhere = 0;
const int kBack = 1;
const int kHost = 190;
const int kRoomRow = 175;
const int kNextPage = 290, kPrevPage = 291;
const int kPageArrows = 4;  // sprite: frame 0 the previous page, 1 the next
const int kStartReady = 180;
const int kStartPressed = 103;
const int kRuleSwitch = 181;
const int kLastRoomButton = 189;
const int kSeatType = 275;
const int kKick = 279;
const int kLastSeatButton = 282;
const int kRules = 5;
const int kRuleNames[kRules] = {23, 28, 29, 25, 26};
const int kNoRoomText = 198;
const int kComputerText = 56;
// Where a seat's name starts, and where the host's seat buttons start.
const int kSeatNameLeft = 62;
const int kSeatButtonsLeft = 132;
const int kReadyPressedFrame = 18;
const int kNoAnswerText = 196;
const int kConnectingText = 200;
const int kTapText = 0;
const int kConnecting = 1, kConnected = 2;

// Room info 2101 from client 0 with the user's name and icon.
void SendRoomInfo(Client* c, const sUserProfile* u, bool ready, const bool rules[kRules]) {
    tRoomInfoMsg info = {};
    info.ready = ready;
    if (u) {
        snprintf(info.name, sizeof(info.name), "%s", u->Name);
        info.icon = u->IconID;
    }
    for (int r = 0; r < kRules; r++)
        info.rules[r] = rules[r];
    Message m(true);
    MSG_BuildRoomInfo(m, info);
    c->SendMsg(m);
}

// Players of the room as Start counts them (the host and every human guest
// seat) and whether every human guest is ready.
int CountPlayers(const Client* c, bool& allReady) {
    int players = 1;
    allReady = true;
    for (int k = 1; k < Client::SLOT_COUNT; k++) {
        PlayerInfo p = c->GetPlayerInfo(k);
        if (p.playerType != CPlayer::eHumanPlayer)
            continue;
        players++;
        allReady = allReady && p.playerready;
    }
    return players;
}

bool RoomCanStart(const Client* c) {
    bool allReady = false;
    int players = CountPlayers(c, allReady);
    return players >= 2 && allReady;
}

const int kWhite = (int)0xFFFFFFFF;

void PaintScaledFrame(int sprite, int frame, int x, int y) {
    CMatchCanvas::SpecialFrame(sprite, frame, x, y, 0.75f, 0);
}
}  // namespace

// ---- Host or join ----------------------------------------------------------------

void CGameStateMainMenu::HandleWifiActionInput() { TapLobbyList(mpMenuWifiAction, kHost, 2); }

// Back, or one of `count` item buttons from `first` on, of a lobby list.
void CGameStateMainMenu::TapLobbyList(CMenu* m, int first, int count) {
    if (!m)
        return;
    if (mpGame->IsBnClick(kBack)) {
        ChooseBack(m);
        return;
    }
    for (int i = 0; i < count; i++)
        if (mpGame->IsBnClick(first + i))
            ChooseItem(m, i);
}

// Shows a lobby screen with its menu from the start; `resetSelect` puts its
// selection on the first item too.
void CGameStateMainMenu::OpenLobbyScreen(EMainMenuState state, CMenu* m, bool resetSelect) {
    meMenuCtrlState = state;
    mpMenu = m;
    if (!m)
        return;
    m->ResetAnim();
    if (resetSelect)
        m->ResetSelectTo(0);
}

void CGameStateMainMenu::HandleWifiActionSelect() {
    if (mpMenuWifiAction->IsKeyTriggered(2)) {
        OpenLobbyScreen(eMainMenu_MUltiplayMode, mpMenuMultiPlayMode, true);
        return;
    }
    if (mpMenuWifiAction->miCurrentSelect == 0) {
        meMenuCtrlState = eMainMenu_RoomInfo;
        mbCreateSever = true;
        for (bool& rule : mpGame->wifiRules)
            rule = true;
        mpGame->meGameMode = CGame::eMultiPlayer_Wifi;
        sUserProfile* u = User();
        Server::CreateServerInstance(u ? u->Name : "", CGame::eMultiPlayer_Wifi);
        Client::CreateClientInstance(Client::JS_LOCAL_GAME, 0);
    } else {
        meMenuCtrlState = eMainMenu_RoomList;
        mbCreateSever = false;
        mbJoiningRoom = mbJoinFailed = false;
        miLanRoomPage = 0;
        Client::CreateClientInstance(Client::JS_SEARCH_GAME, 0);
    }
}

void CGameStateMainMenu::paintWifi() {
    PaintBackground();
    PaintCaption(27);
    mpGame->paintBackBn(true);
    if (mpMenuWifiAction)
        mpMenuWifiAction->Paint();
}

// ---- Room list -----------------------------------------------------------------------

// While a join is under way only Back is taken; the notice that the host
// did not answer goes with a tap anywhere.
void CGameStateMainMenu::HandleRoomListInput() {
    if (mbJoinFailed) {
        if (mpGame->IsBnClick(kAnywhere))
            mbJoinFailed = false;
        return;
    }
    if (mbJoiningRoom) {
        if (mpGame->IsBnClick(kBack))
            ChooseBack(mpMenuRoomList);
        return;
    }
    if (mpGame->IsBnClick(kBack)) {
        ChooseBack(mpMenuRoomList);
        return;
    }
    int page = LanRoomPage();
    for (int i = 0; i < Client::ROOM_ROWS; i++)
        if (mpGame->IsBnClick(kRoomRow + i))
            ChooseItem(mpMenuRoomList, page * Client::ROOM_ROWS + i);
    if (mpGame->IsBnClick(kPrevPage) && page > 0)
        miLanRoomPage = page - 1;
    else if (mpGame->IsBnClick(kNextPage) && RoomsHeard() > (page + 1) * Client::ROOM_ROWS)
        miLanRoomPage = page + 1;
}

// The rooms fill the table from its first slot on.
int CGameStateMainMenu::RoomsHeard() const {
    const Client* c = Client::GetClientInstance(0);
    int n = 0;
    while (c && n < Client::ROOM_SLOTS && c->GetCurrentRoomList(n).RoomID != -1)
        n++;
    return n;
}

// Rooms that fall silent move up, and a page they leave empty is not shown.
int CGameStateMainMenu::LanRoomPage() const {
    int lastPage = RoomsHeard() > 0 ? (RoomsHeard() - 1) / Client::ROOM_ROWS : 0;
    return miLanRoomPage < lastPage ? miLanRoomPage : lastPage;
}

void CGameStateMainMenu::HandleRoomListSelect() {
    if (mpMenuRoomList->IsKeyTriggered(2)) {
        Server::ReleaseServerInstance();
        Client::ReleaseClientInstance(-1);
        mbJoiningRoom = mbJoinFailed = false;
        OpenLobbyScreen(eMainMenu_WifiAction, mpMenuWifiAction, false);
        mpMenuRoomList->ResetSelectTo(0);
        return;
    }
    Client* c = Client::GetClientInstance(0);
    int row = mpMenuRoomList->miCurrentSelect;
    // A row without a room has no address to call.
    if (mbJoiningRoom || !c || c->GetCurrentRoomList(row).RoomID == -1)
        return;
    if (c->connect(false, row) != 1) {
        JoinFailed();
        return;
    }
    mbJoiningRoom = true;
    SayRoom("room: joining");
    UpdateRoomJoin();
}

// The connect is looked at once a frame; the frame loop never waits on it.
void CGameStateMainMenu::UpdateRoomJoin() {
    Client* c = Client::GetClientInstance(0);
    if (!mbJoiningRoom || (c && c->GetConnectionState() == kConnecting))
        return;
    mbJoiningRoom = false;
    if (!c || c->GetConnectionState() != kConnected) {
        JoinFailed();
        return;
    }
    const bool* room = mpGame->roomRules;
    const bool rules[kRules] = {room[0], room[1], room[2], false, false};
    SendRoomInfo(c, User(), false, rules);
    meMenuCtrlState = eMainMenu_RoomInfo;
}

void CGameStateMainMenu::JoinFailed() {
    mbJoinFailed = true;
    SayRoom("room: the host does not answer");
}

void CGameStateMainMenu::paintRoomList() {
    PaintBackground();
    CMatchCanvas::Frame(72, 23, 0, 0);
    CMatchCanvas::Frame(96, 28, 200, 10);
    mpGame->paintBackBn(true);
    if (Client* c = Client::GetClientInstance(0)) {
        int page = LanRoomPage();
        for (int i = 0; i < Client::ROOM_ROWS; i++) {
            RoomList room = c->GetCurrentRoomList(page * Client::ROOM_ROWS + i);
            const char* text = room.RoomID == -1 ? MenuText(kNoRoomText) : room.RoomName;
            CMatchCanvas::Text(fontManager::fontMenu, text, kWhite, mpGame->GetBnCenterX(kRoomRow + i),
                       mpGame->GetBnCenterY(kRoomRow + i), Graphics::HV_CENTER);
        }
        if (page > 0)
            CMatchCanvas::Anim(kPageArrows, 0, 0, 0);
        if (RoomsHeard() > (page + 1) * Client::ROOM_ROWS)
            CMatchCanvas::Anim(kPageArrows, 1, 0, 0);
    }
    if (mpMenuRoomList)
        mpMenuRoomList->paintFade();
    if (mbJoiningRoom)
        PaintOnlineMessage(MenuText(kConnectingText), "");
    else if (mbJoinFailed)
        PaintOnlineMessage(MenuText(kNoAnswerText), MenuText(kTapText));
}

// ---- The room --------------------------------------------------------------------------

void CGameStateMainMenu::HandleRoomInfoInput() {
    if (!mpMenuRoomInfo)
        return;
    if (mpGame->IsBnClick(kBack)) {
        ChooseBack(mpMenuRoomInfo);
        return;
    }
    if (Client* c = Client::GetClientInstance(0)) {
        for (int b = kStartReady; b <= kLastRoomButton; b++) {
            if (!mpGame->IsBnClick(b))
                continue;
            // Guests may only use Ready.
            if (c->GetSlotID() != c->GetServerID() && b != kStartReady)
                return;
            TapRoomButton(c, b);
            return;
        }
    }
    if (!mbCreateSever)
        return;
    for (int b = kSeatType; b <= kLastSeatButton; b++) {
        if (mpGame->IsBnClick(b)) {
            TapSeatButton(b);
            return;
        }
    }
}

// Start or Ready (180) and the host's rule switches (181..185).
void CGameStateMainMenu::TapRoomButton(Client* c, int button) {
    bool* rules = mpGame->wifiRules;
    bool ownReady = c->GetPlayerInfo(c->GetSlotID()).playerready;
    if (button == kStartReady && mbCreateSever) {
        if (!RoomCanStart(c))
            return;
        SendRoomInfo(c, User(), false, rules);
        Message start(true);
        MSG_Begin(start, eCMsgStartGame);
        c->SendMsg(start);
    } else if (button == kStartReady) {
        SendRoomInfo(c, User(), !ownReady, rules);
    } else if (button < kRuleSwitch + kRules) {
        int r = button - kRuleSwitch;
        rules[r] = !rules[r];
        SendRoomInfo(c, User(), ownReady, rules);
    }
}

// The host's seat type (276..278) and kick (280..282) buttons; seat 0 is the host's own.
void CGameStateMainMenu::TapSeatButton(int button) {
    if (button < kKick) {
        int seat = button - kSeatType;
        Client* c = Client::GetClientInstance(0);
        if (seat == 0 || !c || c->GetPlayerInfo(seat).playerType != CPlayer::eNonePlayer)
            return;
        Message type(true);
        MSG_BuildSeatType(type, {seat, CPlayer::eNPCPlayer});
        c->SendMsg(type);
        return;
    }
    int seat = button - kKick;
    if (seat != 0 && Server::GetServerInstance())
        Server::GetServerInstance()->KickPlayer(seat);
}

void CGameStateMainMenu::HandleRoomInfoSelect(bool force) {
    if (!force && !(mpMenuRoomInfo && mpMenuRoomInfo->IsKeyTriggered(2)))
        return;
    if (!mbCreateSever) {
        DisconnectFromRoom();
        return;
    }
    mbCreateSever = false;
    Server::ReleaseServerInstance();
    Client::ReleaseClientInstance(-1);
    OpenLobbyScreen(eMainMenu_WifiAction, mpMenuWifiAction, true);
}

// Says what the room screen shows each time it changes: the seats (H human,
// C computer, E empty; a human's name and '+' when ready) and the house rules.
void CGameStateMainMenu::ReportRoom() {
    const Client* c = Client::GetClientInstance(0);
    if (!c)
        return;
    char line[160];
    int n = snprintf(line, sizeof(line), "room: seats");
    for (int k = 0; k < Client::SLOT_COUNT; k++) {
        PlayerInfo p = c->GetPlayerInfo(k);
        const char type = p.playerType == CPlayer::eHumanPlayer ? 'H' : p.playerType == CPlayer::eNPCPlayer ? 'C' : 'E';
        n += snprintf(line + n, sizeof(line) - n, " %c", type);
        if (p.playerType == CPlayer::eHumanPlayer)
            n += snprintf(line + n, sizeof(line) - n, "(%.10s)%s", p.playerName, p.playerready ? "+" : "");
    }
    n += snprintf(line + n, sizeof(line) - n, " rules ");
    for (bool r : mpGame->wifiRules)
        n += snprintf(line + n, sizeof(line) - n, "%d", r ? 1 : 0);
    SayRoom(line);
}

// Prints a room line when it differs from the one said last.
void CGameStateMainMenu::SayRoom(const char* line) {
    if (strcmp(line, mcShownRoom) == 0)
        return;
    snprintf(mcShownRoom, sizeof(mcShownRoom), "%s", line);
    printf("\n%s\n", line);
}

// The client drops its connection when it is kicked or loses the host; the
// guest then goes back to the rooms on offer.
bool CGameStateMainMenu::GuestLostRoom() const {
    const Client* c = Client::GetClientInstance(0);
    const int kConnected = 2;
    return !mbCreateSever && c &&
           (c->GetClientState() != Client::JS_JOINED_GAME || c->GetConnectionState() != kConnected);
}

void CGameStateMainMenu::DisconnectFromRoom() {
    if (Client* c = Client::GetClientInstance(0))
        c->disconnect();
    OpenLobbyScreen(eMainMenu_RoomList, mpMenuRoomList, true);
}

void CGameStateMainMenu::paintRoomInfo() {
    PaintBackground();
    PaintCaption(27);
    CMatchCanvas::Frame(72, 0, 0, 0);
    if (mbCreateSever)
        CMatchCanvas::Frame(72, 1, 0, 0);
    mpGame->paintBackBn(true);
    Client* c = Client::GetClientInstance(0);
    if (c && PaintStartReady(c)) {
        for (int k = 0; k < Client::SLOT_COUNT; k++)
            PaintSeat(c, k);
        PaintRoomRules();
    }
    if (mpMenuRoomInfo)
        mpMenuRoomInfo->paintFade();
}

// The start or ready button; false on a guest whose seat has not arrived,
// which shows nothing more of the room. A guest's pressed Ready has a look of
// its own, so that it does not read Start.
bool CGameStateMainMenu::PaintStartReady(const Client* c) {
    int frame = 0, pressed = kReadyPressedFrame;
    if (mbCreateSever) {
        bool can = RoomCanStart(c);
        frame = can ? 5 : 6;
        pressed = can ? 16 : 17;
    } else {
        if (c->GetSlotID() < 0)
            return false;
        frame = c->GetPlayerInfo(c->GetSlotID()).playerready ? 8 : 7;
    }
    CMatchCanvas::Frame(33, mpGame->LightSelectBn(kStartPressed, 0) ? pressed : frame, 0, 0);
    return true;
}

namespace {

// A seat's name: on the host's screen it ends before the seat's buttons,
// drawn smaller when it would run under them.
void PaintSeatName(const char* name, int y, bool besideButtons) {
    const int space = kSeatButtonsLeft - kSeatNameLeft - 4;
    ASprite* font = fontManager::getInstance()->obtain(fontManager::fontMiddle);
    const int width = font ? font->GetStringWidth(name, -1) >> 16 : 0;
    const float scale = besideButtons && width > space ? float(space) / float(width) : 1.0f;
    CMatchCanvas::Text(fontManager::fontMiddle, name, kWhite, kSeatNameLeft, y, Graphics::LEFT | Graphics::VCENTER, 0,
                       scale);
}

}  // namespace

void CGameStateMainMenu::PaintSeat(const Client* c, int k) {
    PlayerInfo p = c->GetPlayerInfo(k);
    const int y = 50 + 62 * k;
    const bool besideButtons = mbCreateSever && k != 0;
    if (p.playerType == CPlayer::eHumanPlayer) {
        PaintSeatName(p.playerName, y, besideButtons);
        if (p.playerready)
            CMatchCanvas::Frame(72, 12 + k, -15, 0);
        else if (k != c->GetServerID())
            CMatchCanvas::Frame(72, 16 + k, -15, 0);
    } else if (p.playerType == CPlayer::eNPCPlayer) {
        PaintSeatName(MenuText(kComputerText), y, besideButtons);
    }
    bool taken = p.playerType != CPlayer::eNonePlayer;
    if (taken) {
        PaintScaledFrame(41, 16 + k, 28, 66 + 62 * k);
        if (p.playerIcon >= 0)
            PaintScaledFrame(41, p.playerIcon, 28, 66 + 62 * k);
    }
    if (!mbCreateSever || k == 0)
        return;
    CMatchCanvas::Frame(72, taken ? 25 : 24, mpGame->GetBnCenterX(kSeatType + k), mpGame->GetBnCenterY(kSeatType + k));
    CMatchCanvas::Frame(72, taken ? 26 : 27, mpGame->GetBnCenterX(kKick + k), mpGame->GetBnCenterY(kKick + k));
}

void CGameStateMainMenu::PaintRoomRules() {
    for (int r = 0; r < kRules; r++) {
        CMatchCanvas::Text(fontManager::fontSmall, MenuText(kRuleNames[r]), kWhite, 247, 35 + 48 * r,
                   Graphics::LEFT);
        CMatchCanvas::Frame(72, mpGame->wifiRules[r] ? r + 7 : r + 2, 0, 0);
    }
}
