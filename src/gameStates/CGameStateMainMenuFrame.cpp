// The frame of the main menu: one switch each in Update, Paint, OnInput and
// HandleInput on the current sub-state, the one-frame entry to the title and
// the per-frame release of the match's server and clients on the screens that
// lead into a match.
#include "FrameDraw.h"

#include <cstdio>

#include "ASprite.h"
#include "CGame.h"
#include "CGameProfile.h"
#include "CGameStateMainMenu.h"
#include "CMenu.h"
#include "Client.h"
#include "Graphics.h"
#include "Server.h"
#include "Zephnet/Zephnet.h"

namespace {
// Widget step: attach, update, the screen's own step, and the select handler
// once the flash ended.
template <typename Step, typename Handler>
bool MenuStep(CMenu* m, Step between, Handler select) {
    // Without a widget the screen's own step is skipped too, not just the select handler.
    if (!m)
        return false;
    m->Attach(false);
    m->Update();
    // Runs on every frame the widget exists, including the one on which the choice is handled, and
    // before mbMenuActive is read.
    between();
    if (!m->mbMenuActive)
        return false;
    // Reset before the handler, so that a flash the handler starts on this same widget is not
    // wiped out afterwards.
    m->ResetShine();
    select();
    // True only on the frame the select handler ran; the confirm dialog uses this to restart its
    // animation counter.
    return true;
}

template <typename Handler>
bool MenuStep(CMenu* m, Handler select) {
    // The short form for screens with no step of their own: an empty lambda takes its place.
    return MenuStep(m, [] {}, select);
}

void ReleaseMatchLinks(bool online) {
    // The online layer goes before the server and the clients. The Wi-Fi screen passes false and
    // so leaves it alone.
    if (online)
        Zephnet::release();
    Server::ReleaseServerInstance();
    Client::ReleaseClientInstance(-1);
}

// Said once when a place (0 update, 1 paint, 2 handleinput) meets a state it
// has no case for, not on every frame the state lasts.
void WrongState(int said[3], int place, int state) {
    static const char* const kPlaces[3] = {"update()", "paint()", "handleinput()"};
    // Only the last unknown state of each place is kept, and handled states do not clear it.
    // Meeting the same unknown state again after a normal screen therefore stays silent, while two
    // alternating unknown states are each printed.
    if (said[place] == state)
        return;
    said[place] = state;
    printf("\nWrong state in mainmenu %s", kPlaces[place]);
}

// The keypad follows touch unless it is in its own mode 4.
void KeypadToTouch(CKeypad* keypad) {
    if (keypad && keypad->GetControlType() != 4)
        keypad->SetControlType(1);
}
}  // namespace

// Says which screen shows each time it changes: the sub-state, and within
// sub-state 0 which menu is current.
void CGameStateMainMenu::ReportScreen() {
    // Both are compared because the title, options and profile menus share one sub-state and
    // differ only in mpMenu.
    if (meMenuCtrlState == meShownState && mpMenu == mpShownMenu)
        return;
    meShownState = meMenuCtrlState;
    mpShownMenu = mpMenu;
    const char* menu = mpMenu == mpMenuMain            ? "title"
                       : mpMenu == mpMenuOption        ? "options"
                       : mpMenu == mpMenuProfileMaster ? "profiles"
                                                       : "other";
    printf("\nmain menu: screen %d %s\n", (int)meMenuCtrlState, meMenuCtrlState == eMainMenu_MM ? menu : "");
}

// Runs one frame of logic: first the work that does not depend on the screen, then the step of the
// current sub-state. Most widget screens go through MenuStep, which calls the handler that moves
// on to the next sub-state.
void CGameStateMainMenu::Update(unsigned long delta_t_microseconds) {
    CGameState::Update(delta_t_microseconds);
    if (mpGame->mbSuspendMatchSave != 0 && mpGame->mbAutoEntryOnline) {
        // The social layer's request is carried out after the online logins.
        mpGame->mbAutoEntryOnline = false;
        // The request flag is already down by now, so the request is carried out once and not
        // again on the next frame.
        mpGame->ResetInviteFriendName();
        HandleSelectOnlineSelect();
    }
    mpGame->mbChooseBG = false;
    // A game start reported by client 0 is consumed whatever the screen.
    if (Client* c = Client::GetClientInstance(0)) {
        bool start = c->GameStartNow();
        // Only the two room screens act on a start; on the others it has been read by now and is
        // dropped.
        if (start && (meMenuCtrlState == eMainMenu_RoomInfo || meMenuCtrlState == eMainMenu_OnlineRoomInfo)) {
            mpGame->SetGameState(GameStateMatch);
            miAnimCtr = 10;
            if (mpGame->mpMenuFadeOut)
                mpGame->mpMenuFadeOut->TriggerShine(4);
            // Leaves before the switch, so that the room screen takes no further step once the
            // game has been sent to the match state.
            return;
        }
    }
    updateLight();
    ReportScreen();
    // While loading is drawn or an online screen is under the notice, the screen's own step
    // pauses; the light and the screen report above still run.
    if (mpGame->mbDrawLoading || OnlineScreenLost())
        return;
    switch (meMenuCtrlState) {
    case eMainMenu_IDLE:
        // Idle lasts a single update: the title's own step first runs on the next one.
        meMenuCtrlState = eMainMenu_MM;
        break;
    case eMainMenu_MM: {
        // Repeated on every title frame, so whichever way the player came back, no server or
        // client of an earlier match stays alive here.
        ReleaseMatchLinks(true);
        updateMM();
        CGameProfile::getInstance()->msProfile.miTest = 0;
        // The game's round follows the current user's saved round frame by frame, so switching
        // profiles takes effect at once; with no user the old value stays.
        if (sUserProfile* u = User())
            mpGame->miRound = u->meRound;
        break;
    }
    case eMainMenu_ConfirmDia:
        // The counter restarts only when a choice was handled, not on each frame of the dialog.
        if (MenuStep(mpMenuConfirmDia, [this] { HandleConfirmChoose(); }))
            miAnimCtr = 0;
        break;
    case eMainMenu_NameInput:
        updateNameStep();
        break;
    case eMainMenu_NameIcon:
        // The three-argument form: updateIconSelect runs each frame between the widget's update
        // and the check for a finished choice.
        MenuStep(mpMenuIcon, [this] { updateIconSelect(); }, [this] { HandleIconSelect(); });
        break;
    case eMainMenu_NameColor:
        // The same sequence as MenuStep but without the Attach call, which is why it is written
        // out.
        if (!mpMenuAnim)
            break;
        mpMenuAnim->Update();
        if (mpMenuAnim->mbMenuActive) {
            mpMenuAnim->ResetShine();
            HandleColorSelect();
        }
        break;
    case eMainMenu_Mode:
        MenuStep(mpMenuMode, [this] { HandleModeSelect(); });
        break;
    // These screens have no step here; their taps are taken in HandleInput.
    case eMainMenu_Welcome:
    case eMainMenu_Objective:
    case eMainMenu_Language:
    case eMainMenu_OnlineRegister:
        break;
    case eMainMenu_QuickChooseHardEsay:
    case eMainMenu_ChooseHardEsay:
        updateDiffMenu();
        break;
    case eMainMenu_Brief:
        updateBrief();
        break;
    case eMainMenu_RewardCups:
        // No handler is needed: the only way out of the cups is back to the brief.
        MenuStep(mpMenuRewardCups, [this] { meMenuCtrlState = eMainMenu_Brief; });
        break;
    case eMainMenu_Statics:
        // Paint makes the same check, so the strings are built by whichever of the two runs first
        // and then reused.
        if (!_staticsStrings)
            initStatics();
        updateStatics();
        break;
    case eMainMenu_Entra:
        // First half of the entry: the flag is raised and the music started here, and the next
        // Paint sees the flag and switches to the title. While the flag stays set, another pass
        // through this state does not start the music again.
        if (!m_bVideoReady) {
            m_bVideoReady = true;
            mpGame->PlaySpecificMusic(1, false);
        }
        break;
    case eMainMenu_SelectProfile:
        // Only the widget is animated; choices are made in SelectProfileOnInput, which OnInput
        // calls directly.
        if (mpMenu)
            mpMenu->Update();
        break;
    case eMainMenu_Custom:
        updateCustom();
        break;
    case eMainMenu_About:
        // The column moves on even while the back flash plays; once the flash set off by
        // HandleAbout has ended, HandleAboutSelect leaves the screen.
        MenuStep(mpMenu, [this] { updateAbout(); }, [this] { HandleAboutSelect(); });
        break;
    case eMainMenu_MUltiplayMode:
        ReleaseMatchLinks(true);
        MenuStep(mpMenuMultiPlayMode, [this] { HandleMUltiplayModeSelect(); });
        break;
    case eMainMenu_MultiPlay:
        updateMultiPlay();
        break;
    case eMainMenu_WifiAction:
        ReleaseMatchLinks(false);
        MenuStep(mpMenuWifiAction, [this] { HandleWifiActionSelect(); });
        break;
    case eMainMenu_RoomList:
        MenuStep(mpMenuRoomList, [this] { HandleRoomListSelect(); });
        // Called after the menu step whatever that step returned, so a join in progress goes on
        // without a new selection.
        UpdateRoomJoin();
        break;
    case eMainMenu_RoomInfo:
        ReportRoom();
        // Tested before the menu, so that a guest whose room is gone leaves at once and cannot
        // select anything in it on this frame.
        if (GuestLostRoom())
            DisconnectFromRoom();
        else
            MenuStep(mpMenuRoomInfo, [this] { HandleRoomInfoSelect(false); });
        break;
    case eMainMenu_RewardGrids:
        eMainMenu_RewardGrids_update();
        break;
    case eMainMenu_Help:
        updateHelp();
        break;
    case eMainMenu_OnlineLogin: HandleOnlineLogin(); break;
    case eMainMenu_OnlineAction: HandleOnlineAction(); break;
    case eMainMenu_OnlineRoomList: HandleOnlineRoomList(); break;
    case eMainMenu_OnlineRoomInfo: HandleOnlineRoomInfo(); break;
    case eMainMenu_OnlineRoomRule: HandleOnlineRoomRule(); break;
    case eMainMenu_OnlineHighScore: HandleOnlineHightScore(); break;
    case eMainMenu_OnlineFlag: UpdateFlag(); break;
    case eMainMenu_OnlineTest: HandleOnlineTest(); break;
    case eMainMenu_VQLive:  // the social layer runs over the title
        break;
    default:
        WrongState(miWrongStateSaid, 0, meMenuCtrlState);
        break;
    }
}

// Draws the current sub-state over a cleared frame. It mostly leaves the state alone, with one
// exception: the entry screen passes to the title from here.
void CGameStateMainMenu::Paint() {
    FrameDraw::getInstance()->Clear();
    switch (meMenuCtrlState) {
    case eMainMenu_IDLE:
        break;
    case eMainMenu_MM:
        paintMM();
        break;
    case eMainMenu_ConfirmDia:
        paintConfirmDia();
        // Rewinds the title menu's animation while the dialog covers it.
        if (mpMenuMain)
            mpMenuMain->ResetAnim();
        // Drawn after the dialog so that the fade lies on top of it; the other screens with a
        // paintFade call keep the same order.
        if (mpMenuConfirmDia)
            mpMenuConfirmDia->paintFade();
        break;
    case eMainMenu_NameInput:
        paintNameSelect();
        paintNameWarning();
        break;
    case eMainMenu_NameIcon:
        paintIconSelect();
        if (mpMenuIcon)
            mpMenuIcon->paintFade();
        break;
    case eMainMenu_NameColor:
        paintColorSelect();
        if (mpMenuAnim)
            mpMenuAnim->paintFade();
        break;
    case eMainMenu_Mode:
        PaintBackground();
        PaintCaption(17);
        mpGame->paintBackBn(true);
        PaintMenuTouchedFrame(57, 6, 10, 115, 1);
        if (mpMenuMode)
            mpMenuMode->Paint();
        break;
    case eMainMenu_QuickChooseHardEsay:
    case eMainMenu_ChooseHardEsay:
        paintDiffMenu();
        break;
    case eMainMenu_Entra:
        // Second half of the entry: nothing is drawn on this frame, any leftover flash of the
        // title menu is reset, and the title is painted from the next frame on.
        if (m_bVideoReady) {
            if (mpMenuMain)
                mpMenuMain->ResetShine();
            meMenuCtrlState = eMainMenu_MM;
        }
        break;
    case eMainMenu_SelectProfile:
        paintSelectProfile();
        break;
    case eMainMenu_Help:
        paintHelp();
        break;
    case eMainMenu_Welcome:
        paintWelcome();
        break;
    case eMainMenu_Objective:
        paintObjective();
        break;
    case eMainMenu_Brief:
        paintBrief();
        if (mpMenuBrief)
            mpMenuBrief->paintFade();
        break;
    case eMainMenu_RewardCups:
        CountRewardCups();
        if (mpMenuRewardCups)
            mpMenuRewardCups->paintFade();
        break;
    case eMainMenu_Statics:
        if (!_staticsStrings)
            initStatics();
        paintStatics();
        break;
    case eMainMenu_RewardGrids:
        eMainMenu_RewardGrids_paint();
        break;
    case eMainMenu_WifiAction:
        paintWifi();
        break;
    case eMainMenu_RoomList:
        paintRoomList();
        break;
    case eMainMenu_RoomInfo:
        paintRoomInfo();
        break;
    case eMainMenu_MultiPlay:
        paintMultiPlay();
        break;
    case eMainMenu_MUltiplayMode:
        paintMultiPlayMode();
        break;
    case eMainMenu_OnlineConfig:
    case eMainMenu_OnlineRegister: PaintOnlineRegister(); break;
    case eMainMenu_OnlineLogin: PaintOnlineLogin(); break;
    case eMainMenu_OnlineAction: PaintOnlineAction(); break;
    case eMainMenu_OnlineRoomList: PaintOnlineRoomList(); break;
    case eMainMenu_OnlineRoomInfo: PaintOnlineRoomInfo(); break;
    case eMainMenu_OnlineRoomRule: paintOnlineRoomRule(); break;
    case eMainMenu_OnlineHighScore: PaintOnlineHightScore(); break;
    case eMainMenu_OnlineFlag:
        // The flag picker lies over another screen, so what is beneath is painted first: the
        // multiplayer mode menu if mbAlreadyCreate is set, otherwise the login screen.
        if (mbAlreadyCreate) {
            paintMultiPlayMode();
        } else {
            PaintBackground();
            PaintCaption(34);
            paintLogin();
        }
        PaintFlag();
        break;
    case eMainMenu_Login: paintLogin(); break;
    case eMainMenu_Language:
        paintLanguage();
        break;
    case eMainMenu_Custom:
        paintCustom();
        break;
    case eMainMenu_About:
        paintAbout();
        break;
    case eMainMenu_VQLive:  // the social layer runs over the title
        break;
    default:
        WrongState(miWrongStateSaid, 1, meMenuCtrlState);
        break;
    }
    // Painted after the switch so that the notice covers whichever online screen lost its service.
    if (OnlineScreenLost())
        DrawOnlineErrorMessage();
    CGameState::Paint();
}

// The frame's input goes to the current screen's widget, then to the screen's
// own input step; three screens take it themselves and stop there, and an
// online screen under the service's notice gives it to the notice alone.
bool CGameStateMainMenu::OnInput(eKSLInputCode code, eKSLInputType type, int param0, int param1) {
    // No widget sees the input here; HandleInput makes the same test and passes it to the notice.
    if (OnlineScreenLost()) {
        HandleInput();
        return false;
    }
    CMenu* target = nullptr;
    switch (meMenuCtrlState) {
    case eMainMenu_MM:
        // With the first option row selected the options widget gets no input, but
        // HandleOptionInput still runs through HandleInput below.
        if (!(mpMenu == mpMenuOption && mpMenuOption && mpMenuOption->miCurrentSelect == 0))
            target = mpMenu;
        break;
    case eMainMenu_ConfirmDia: target = mpMenuConfirmDia; break;
    case eMainMenu_NameInput: target = mpMenuNameSelect; break;
    case eMainMenu_NameIcon: target = mpMenuIcon; break;
    case eMainMenu_NameColor: target = mpMenuAnim; break;
    case eMainMenu_Mode: target = mpMenuMode; break;
    case eMainMenu_QuickChooseHardEsay:
    case eMainMenu_ChooseHardEsay: target = mpDiffcultyChoose; break;
    case eMainMenu_Brief: target = mpMenuBrief; break;
    case eMainMenu_Help: target = mpMenuHelp; break;
    case eMainMenu_RewardCups: target = mpMenuRewardCups; break;
    case eMainMenu_Custom:
        // Returns without reaching HandleInput, as do the multiplayer and profile selection cases;
        // any shared input step added there will not run for these three.
        OnInputCustom(code, type, param0, param1);
        return false;
    case eMainMenu_MultiPlay:
        OnInputMultiPlay(code, type, param0, param1);
        return false;
    case eMainMenu_SelectProfile:
        SelectProfileOnInput();
        return false;
    case eMainMenu_MUltiplayMode: target = mpMenuMultiPlayMode; break;
    case eMainMenu_RoomList:
    case eMainMenu_OnlineRoomList: target = mpMenuRoomList; break;
    case eMainMenu_RoomInfo:
    case eMainMenu_OnlineRoomInfo: target = mpMenuRoomInfo; break;
    case eMainMenu_WifiAction: target = mpMenuWifiAction; break;
    case eMainMenu_OnlineAction: target = mpMenuOnlineAction; break;
    case eMainMenu_OnlineRoomRule: target = mpMenuRoomRule; break;
    // Screens without a widget entry are not an error here: target stays null and only HandleInput
    // runs.
    default: break;
    }
    if (target)
        target->OnInput(code, type, param0, param1);
    HandleInput();
    // The result is false on every path, whether or not a widget or screen used the input.
    return false;
}

// Takes the taps of the current sub-state. Handlers on flashing menus usually just start the
// flash, as HandleAbout does, and the change of screen follows from Update; simple screens such as
// the welcome switch the state directly.
void CGameStateMainMenu::HandleInput() {
    CGameState::HandleInput();
    if (OnlineScreenLost()) {
        HandleOnlineLostInput();
        return;
    }
    switch (meMenuCtrlState) {
    case eMainMenu_IDLE:
    case eMainMenu_Entra:
        break;
    case eMainMenu_MM:
        // Needed before the comparisons: a null mpMenu would compare equal to a title menu that
        // has not been created.
        if (!mpMenu)
            break;
        if (mpMenu == mpMenuMain)
            HandleMainInput();
        else if (mpMenu == mpMenuOption)
            HandleOptionInput();
        else if (mpMenu == mpMenuMainInfo)
            HandleMainInfoInput();
        else if (mpMenu == mpMenuProfileMaster)
            HandleProfileMasterInput();
        else
            HandleProfileInput();
        break;
    case eMainMenu_ConfirmDia: HandleConfirmInput(); break;
    case eMainMenu_NameInput: HandleNameInput(); break;
    case eMainMenu_NameIcon: HandleIconInput(); break;
    case eMainMenu_NameColor: HandleColorInput(); break;
    case eMainMenu_Mode: HandleModeInput(); break;
    case eMainMenu_Welcome:
        // A new career passes from the welcome to the objective and then to the difficulty choice,
        // each on a click of button 0 and with no flash in between.
        if (mpGame->IsBnClick(0)) {
            meMenuCtrlState = eMainMenu_Objective;
            Effect(23);
        }
        break;
    case eMainMenu_Objective:
        if (mpGame->IsBnClick(0)) {
            meMenuCtrlState = eMainMenu_ChooseHardEsay;
            Effect(23);
        }
        break;
    case eMainMenu_QuickChooseHardEsay:
    case eMainMenu_ChooseHardEsay:
        // Done before the handler reads its buttons, and repeated each frame, so the keypad is
        // back on touch even if something else changed its type.
        KeypadToTouch(moKeypad);
        HandleDiffInput();
        break;
    case eMainMenu_RewardGrids:
        KeypadToTouch(moKeypad);
        HandleRewardGrids();
        break;
    case eMainMenu_Help:
        HandleHelp();
        break;
    case eMainMenu_Brief:
        KeypadToTouch(moKeypad);
        HandleBriefInput();
        break;
    case eMainMenu_RewardCups:
        KeypadToTouch(moKeypad);
        HandleRewardCups();
        break;
    case eMainMenu_Statics:
        HandleStaticsInput();
        break;
    case eMainMenu_WifiAction: HandleWifiActionInput(); break;
    case eMainMenu_RoomList: HandleRoomListInput(); break;
    case eMainMenu_RoomInfo: HandleRoomInfoInput(); break;
    case eMainMenu_Disconnect: DisconnectFromRoom(); break;
    case eMainMenu_MUltiplayMode: HandleMUltiplayModeInput(); break;
    case eMainMenu_MultiPlay:  // OnInput runs it itself and stops
        HandleSeatButtons();
        break;
    case eMainMenu_OnlineFlag:
        HandleFlagInput();
        break;
    case eMainMenu_OnlineConfig: HandleOnlineConfigInput(); break;
    case eMainMenu_OnlineRegister: HandleOnlineRegisterInput(); break;
    case eMainMenu_OnlineLogin: HandleOnlineLoginInput(); break;
    case eMainMenu_OnlineAction: HandleOnlineActionInput(); break;
    case eMainMenu_OnlineRoomList: HandleOnlineRoomListInput(); break;
    case eMainMenu_OnlineRoomInfo: HandleOnlineRoomInfoInput(); break;
    // The names run against the roles: this is the rule screen's input step, while
    // HandleOnlineRoomRule is the one called from Update.
    case eMainMenu_OnlineRoomRule: UpdateOnlineRoomRule(); break;
    case eMainMenu_Login: HandleLoginInput(); break;
    case eMainMenu_Language:
        HandleLanguage();
        break;
    case eMainMenu_About:
        HandleAbout();
        break;
    case eMainMenu_OnlineHighScore:  // its update takes the taps
        break;
    default:
        WrongState(miWrongStateSaid, 2, meMenuCtrlState);
        break;
    }
}
