// The multiplayer mode screen (online, Wi-Fi, one device) and the one-device
// seat screen, where the four seats are made human, computer or empty before
// several people play on this device. The seats live on the rules server:
// the screen shows them as client 0 records them and changes them only by
// messages to the server.
#include "ASprite.h"
#include "CGame.h"
#include "CGameProfile.h"
#include "CGameStateMainMenu.h"
#include "CGameStateMatch.h"
#include "CMenu.h"
#include "CPlayer.h"
#include "Client.h"
#include "GameMessages.h"
#include "Graphics.h"
#include "Server.h"
#include "Zephnet/Zephnet.h"
#include "cString.h"
#include "fontManager.h"

namespace {
// A tap on the mode screen passes through two steps: the input handler records the chosen item and
// starts the menu's shine, and the select handler reads that item and opens its screen. Choosing
// one device creates the rules server and then its clients. From there client 0's record of the
// seats is copied into the menu at each paint and from the menu into miMultiPlayChoose at each
// input, while a tapped seat goes out as a message. Start is split as well, joined by
// mbMultiGameCanStart: input judges the seats and update begins the match.
const int kBackBn = 1, kOkBn = 49, kHelpBn = 72, kHelpLitBn = 115;
const int kFirstModeBn = 170, kLastModeBn = 173;
const int kFirstSeatBn = 130, kStartBn = 134;
const int kModeOnline = 0, kModeWifi = 1, kModeBluetooth = 2, kModeOneDevice = 3;
const int kNoRadioText = 498;

// Seat type after a tap on the seat: empty, computer, human, and round again;
// a human seat becomes a computer when two seats are already empty.
int NextSeatType(int type, const int choose[4]) {
    if (type == CPlayer::eNonePlayer)
        return CPlayer::eNPCPlayer;
    if (type == CPlayer::eNPCPlayer)
        return CPlayer::eHumanPlayer;
    int empty = 0;
    for (int s = 0; s < 4; s++)
        empty += choose[s] == CPlayer::eNonePlayer;
    // With seats human, human, computer, empty, one seat is empty and a tapped human becomes
    // empty. With human, computer, empty, empty the count is already 2, so the human turns into a
    // computer and a third empty seat is avoided.
    return empty < 2 ? CPlayer::eNonePlayer : CPlayer::eNPCPlayer;
}

// Changes nothing locally; the new type shows on the seat screen only after client `via` has it in
// its own record.
void SendSeatType(Client* via, int seat, int type) {
    Message m(true);
    MSG_BuildSeatType(m, {seat, type});
    via->SendMsg(m);
}
}  // namespace

// Ignores its argument and answers yes, so a tap on the Wi-Fi button raises no notice and the
// select step goes on to the lobby.
bool isWifiEnabled(bool) { return true; }
bool isBluetoothEnabled(bool) { return true; }

// ---- Mode screen --------------------------------------------------------------------------

void CGameStateMainMenu::HandleMUltiplayModeInput() {
    CMenu* m = mpMenuMultiPlayMode;
    // Evaluated afresh at each use, because a button handled earlier in the same call can raise a
    // notice that must block the ones after it.
    auto notice = [this] { return mbNoWifi || mbNoBluetooth; };
    if (!notice() && mpGame->IsBnClick(kBackBn)) {
        m->TriggerShine(2);
        m->SetFadeAnim(true);
        Effect(21);
        if (moKeypad)
            moKeypad->Update();
        return;
    }
    if (notice() && mpGame->IsBnClick(kOkBn)) {
        if (mbNoWifi)
            mbNoWifi = false;
        else
            mbNoBluetooth = false;
        return;
    }
    for (int b = kFirstModeBn; b <= kLastModeBn; b++) {
        if (notice() || !mpGame->IsBnClick(b))
            continue;
        // The item index is the button's offset from 170, so button 173 gives 3, the one-device
        // mode. HandleMUltiplayModeSelect reads it from here.
        m->miCurrentSelect = b - kFirstModeBn;
        if (m->miCurrentSelect == kModeWifi && !isWifiEnabled(true))
            mbNoWifi = true;
        if (m->miCurrentSelect == kModeBluetooth && !isBluetoothEnabled(false))
            mbNoBluetooth = true;
        m->TriggerShine(4);
        m->SetFadeAnim(false);
        Effect(23);
    }
    if (!notice() && mpGame->IsBnClick(kHelpBn))
        OpenHelp();
}

void CGameStateMainMenu::HandleMUltiplayModeSelect() {
    CMenu* m = mpMenuMultiPlayMode;
    // Back has to be tested first: miCurrentSelect still holds some mode, which would be opened
    // otherwise.
    if (m->IsKeyTriggered(2)) {
        BackToTitle();
        if (mpMenuMode)
            mpMenuMode->ResetSelectTo(0);
        return;
    }
    int mode = m->miCurrentSelect;
    // Both radio modes open the same host-or-join screen; meGameMode keeps which of them was
    // picked.
    if ((mode == kModeWifi && isWifiEnabled(true)) || (mode == kModeBluetooth && isBluetoothEnabled(false))) {
        meMenuCtrlState = eMainMenu_WifiAction;
        mpGame->meGameMode = mode == kModeWifi ? CGame::eMultiPlayer_Wifi : CGame::eMultiPlayer_Bluetooth;
        mpMenu = mpMenuWifiAction;
        if (mpMenu)
            mpMenu->ResetAnim();
    } else if (mode == kModeOneDevice) {
        mpGame->meGameMode = CGame::eMultiPlayerMode;
        sUserProfile* u = User();
        Server* server = Server::CreateServerInstance(u ? u->Name : "", CGame::eMultiPlayerMode);
        // Every slot gets a local client of its own, made after the server. The seat screen reads
        // and sends through the one in slot 0.
        for (int slot = 0; slot < Client::SLOT_COUNT; slot++)
            Client::CreateClientInstance(Client::JS_LOCAL_GAME, slot);
        mpGame->mbIsServer = true;
        meMenuCtrlState = eMainMenu_MultiPlay;
        server->SetGameMode(CGame::eMultiPlayerMode);
        mpMenu = mpMenuChoose;
        mpMenu->ResetAnim();
        mpGame->CheckSuspendMatch();
    } else if (mode == kModeOnline) {
        HandleSelectOnlineSelect();
    }
}

void CGameStateMainMenu::paintMultiPlayMode() {
    bool notice = mbNoWifi || mbNoBluetooth;
    PaintBackground();
    PaintCaption(2);
    if (!notice) {
        PaintSpriteFrame(57, 6, 0, 0);
        if (meMenuCtrlState != eMainMenu_OnlineFlag && mpGame->LightSelectBn(kHelpLitBn, 1))
            PaintSpriteFrame(57, 10, 0, 0);
        mpGame->paintBackBn(true);
    }
    // Each mode button carries its own mode's name.
    const char* const* texts = mpMenuMultiPlayMode->mpMenuItemString;
    // The menu's strings stand in another order than the buttons, so each index is written out:
    // string 2 goes with mode 0, string 1 with mode 1 and string 0 with mode 3.
    DrawCoverButtonEx(texts[2], 56, 3, 4, kFirstModeBn + kModeOnline, !mbNoWifi);
    DrawCoverButtonEx(texts[1], 56, 1, 4, kFirstModeBn + kModeWifi, !mbNoWifi);
    DrawCoverButtonEx(texts[0], 56, 2, 4, kFirstModeBn + kModeOneDevice, !mbNoWifi);
    if (!notice)
        return;
    PaintSpriteFrame(70, 0, 0, 0);
    ASprite* font = fontManager::getInstance()->obtain(fontManager::fontInGame);
    if (font && m_textString)
        font->DrawPage(m_textString->GetString(kNoRadioText), 200, 234, 400, -1, Graphics::HV_CENTER);
    mpGame->paintOkBn();
}

void CGameStateMainMenu::DrawCoverButtonEx(const char* str, int spr, int frame, int frameCover, int button,
                                           bool drawCover) {
    // The button's centre is the anchor: a button at x 100 that is 80 wide gives cx 140, its
    // picture at 143 and its text centred at 169.
    int cx = mpGame->GetBnX(button) + gBnW[button] / 2, cy = mpGame->GetBnY(button) + gBnH[button] / 2;
    PaintSpriteFrame(spr, frame, cx + 3, cy + 3);
    DrawString(str ? str : "", -1, fontManager::fontMenu, -1, cx + 29, cy, Graphics::HV_CENTER, 1, 0);
    if (drawCover && meMenuCtrlState != eMainMenu_OnlineFlag && mpGame->LightSelectBn(button, 0))
        PaintSpriteFrame(spr, frameCover, cx + 3, cy + 3);
}

void CGameStateMainMenu::OnlineToMultiplayMode() {
    meMenuCtrlState = eMainMenu_MUltiplayMode;
    mpMenu = mpMenuMultiPlayMode;
    mpMenu->ResetAnim();
    mpMenu->ResetSelectTo(0);
    Zephnet::release();
    Server::ReleaseServerInstance();
    Client::ReleaseClientInstance(-1);
}

// ---- One-device seat screen -----------------------------------------------------------------

void CGameStateMainMenu::paintMultiPlay() {
    PaintBackground();
    PaintCaption(30);
    mpGame->paintBackBn(true);
    PaintMenuTouchedFrame(33, 4, 15, kStartBn, 0);
    // Refreshing the menu here lets a seat change show once client 0 has recorded it. It also
    // overwrites local edits, so a change that is not sent to the server is lost at the next
    // paint.
    if (Client* first = Client::GetClientInstance(0))
        for (int seat = 0; seat < 4; seat++)
            mpMenuChoose->miItemSubSelect[seat] = first->GetPlayerInfo(seat).playerType;
    mpMenuChoose->Paint();
}

void CGameStateMainMenu::OnInputMultiPlay(eKSLInputCode code, eKSLInputType type, int param0, int param1) {
    CMenu* m = mpMenuChoose;
    m->OnInput(code, type, param0, param1);
    int* choose = mpGame->miMultiPlayChoose;
    int empty = 0;
    for (int seat = 0; seat < 4; seat++) {
        choose[seat] = m->miItemSubSelect[seat];
        empty += choose[seat] == CPlayer::eNonePlayer;
    }
    Client* first = Client::GetClientInstance(0);
    // At least two seats have to be taken. From human, empty, empty, empty the count is 3, so seat
    // 1 becomes human and two stay empty. One call fills one seat; four empty seats need two
    // calls.
    if (empty > 2) {
        for (int seat = 0; seat < 4; seat++) {
            if (choose[seat] != CPlayer::eNonePlayer)
                continue;
            choose[seat] = m->miItemSubSelect[seat] = CPlayer::eHumanPlayer;
            // The server must hear of it too, or the next paint would bring the empty seat back.
            if (first)
                SendSeatType(first, seat, CPlayer::eHumanPlayer);
            break;
        }
    }
    // Comes last because Start judges miMultiPlayChoose, which the steps above have just brought
    // up to date.
    HandleSeatButtons();
}

// Back and Start of the seat screen (and the seat rows' sound).
void CGameStateMainMenu::HandleSeatButtons() {
    CMenu* m = mpMenuChoose;
    int* choose = mpGame->miMultiPlayChoose;
    Client* first = Client::GetClientInstance(0);
    if (mpGame->IsBnClick(kBackBn)) {
        meMenuCtrlState = eMainMenu_MUltiplayMode;
        Effect(21);
        if (moKeypad)
            moKeypad->Update();
        m->ResetSelectTo(0);
        // The seats go with the server and its clients; choosing one device again creates new
        // ones.
        Server::ReleaseServerInstance();
        Client::ReleaseClientInstance(-1);
        mpMenu = mpMenuMultiPlayMode;
        mpMenu->ResetAnim();
        return;
    }
    for (int b = kFirstSeatBn + 1; b < kStartBn; b++)
        if (mpGame->IsBnClick(b))
            Effect(23);
    if (mpGame->IsBnClick(kStartBn)) {
        // Only seat sets the match can lay out start; others get the flash alone.
        mbMultiGameCanStart = first && CGameStateMatch::MultiPlaySeatsAccepted(choose);
        m->TriggerShine(4);
        m->SetFadeAnim(true);
        m->Detach();
        Effect(23);
    }
}

void CGameStateMainMenu::updateMultiPlay() {
    CMenu* m = mpMenuChoose;
    // A tap on Start detaches the menu, so it is attached again ahead of each update.
    m->Attach(false);
    m->Update();
    Client* first = Client::GetClientInstance(0);
    for (int seat = 0; seat < 4; seat++) {
        if (!mpGame->IsBnClick(kFirstSeatBn + seat))
            continue;
        m->ResetShine();
        // The old type comes from client 0's record, but the empty seats are counted in
        // miMultiPlayChoose, as the last input left it.
        if (first)
            SendSeatType(first, seat, NextSeatType(first->GetPlayerInfo(seat).playerType, mpGame->miMultiPlayChoose));
    }
    // Needs the Start click to be still readable in this update, as well as the permission
    // HandleSeatButtons gave for it.
    if (!mpGame->IsBnClick(kStartBn) || !mbMultiGameCanStart)
        return;
    // Cleared at once so that one accepted tap starts one match.
    mbMultiGameCanStart = false;
    m->ResetSelectTo(0);
    mpGame->SetGameState(GameStateMatch);
    mpGame->mbResetBG = true;
    mpGame->GetRandBG();
    mpGame->SetPlayerType();
}
