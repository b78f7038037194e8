// The main-menu state: every screen outside a match and the results. One
// sub-state variable names the current screen; Update, Paint, OnInput and
// HandleInput each dispatch on it with one switch (CGameStateMainMenuFrame.cpp).
// The screens live in files of their own:
//   CGameStateMainMenu.cpp         construction, sub-state hand-over, shared steps
//   CGameStateMainMenuRes.cpp      packs, sprites, the 22 menus, teardown
//   CGameStateMainMenuFrame.cpp    the frame dispatch and the entry sub-state
//   CGameStateMainMenuTitle.cpp    title menu, mode menu, desk light, confirm dialog
//   CGameStateMainMenuStart.cpp    difficulty choice and the quick-play start
//   CGameStateMainMenuProfile.cpp  profile manager
//   CGameStateMainMenuName.cpp     name entry and the two name forms
//   CGameStateMainMenuIcon.cpp     colour and icon choice
//   CGameStateMainMenuOptions.cpp  options: sound switches, volumes, orientation
//   CGameStateMainMenuLanguage.cpp language screen
//   CGameStateMainMenuHelp.cpp     the 22 help pages
//   CGameStateMainMenuCustom.cpp   custom match settings
//   CGameStateMainMenuAbout.cpp    the About screen's credits
//   CGameStateMainMenuCareer.cpp   career welcome, objective and brief
//   CGameStateMainMenuStatics.cpp  statistics
//   CGameStateMainMenuCups.cpp     reward cups
//   CGameStateMainMenuLobby.cpp    LAN lobby: host or join, room list, room
//   CGameStateMainMenuMulti.cpp    multiplayer mode and the one-device seats
//   CGameStateMainMenuPuzzle.cpp   reward puzzle and its unlock animation
//   CGameStateMainMenuOnline.cpp   online login form, keyboard, game-server login
//   CGameStateMainMenuOnlineRooms.cpp  online action menu, room rules, list, room
//   CGameStateMainMenuOnlineBoard.cpp  online leaderboard, avatars, message boxes
#pragma once

#include "CGameState.h"

class CMenu;
class GameRoom;
class Client;
class RewardGridsData;
struct sUserProfile;

// Scroll of the About screen's column and the frames it has waited; the
// title menu sets both to 0 when it opens the screen.
extern int AboutScrollY;
extern int AboutWaitFrames;

class CGameStateMainMenu : public CGameState {
public:
    enum EConfirmDia { NoNeedConfirm = -1, MainMenuConfirm = 0, EraseProfileConfirm = 1 };
    enum EProfileAction {
        EProAction_None = -1,
        EProAction_Select = 0,
        EProAction_Erase = 1,
        EProAction_Add = 2,
        EProAction_Edit = 3,
        EProAction_Count = 4
    };
    enum EMenuMain { eMM_QuickPlay = 0, eMM_SinglePlay = 1, eMM_MultiPlay = 2, eMM_VQLive = 3 };
    enum ERewardGrids {
        GridsInit = 0,
        GridsSelect = 1,
        GridsMove = 2,
        GridsPicked = 3,
        GridsTurn = 4,
        GridsSuccess = 5,
        GridsAnim = 6,
        NoGrids = 7,
        FirstPlayPuzzle = 8
    };
    enum EMenuBrief { None = -1, Statistic = 0, RewardCups = 1, RewardGrids = 2, StartGame = 3 };

    static constexpr int kNameLen = 10;
    static constexpr int kWheelGlyphs = 29;
    static constexpr int kIconCount = 16;
    static constexpr int kIconStep = 87;
    static constexpr int kCups = 10;
    static constexpr int kStaticsLines = 18;
    static constexpr int kStaticsLineSize = 20;

    // ---- Object and sub-states (CGameStateMainMenu.cpp) ----------------------
    CGameStateMainMenu(CGame* pGame, EState eState);
    ~CGameStateMainMenu() override;
    void Pause(bool lockGame) override;
    void SetInitState(int state) override;
    void ExecInitState(int state) override;
    void InitializeTableState();

    // ---- Resources and set-up (CGameStateMainMenuRes.cpp) --------------------
    bool IsResPackReady() override;
    void InitializeResPack() override;
    void ReleaseResPack() override {}
    bool IsClassReady() override;
    void ClassInitialize() override;
    void ClassFinalize() override;
    void Initialize() override;

    // ---- Frame (CGameStateMainMenuFrame.cpp) ---------------------------------
    void Update(unsigned long delta_t_microseconds) override;
    void Paint() override;
    bool OnInput(eKSLInputCode code, eKSLInputType type, int param0, int param1) override;
    void HandleInput() override;

    // ---- Title, mode menu, light, confirm dialog (CGameStateMainMenuTitle.cpp)
    void updateMM();
    void paintMM();
    void HandleMainInput();
    void HandleMainSelect();
    void HandleModeInput();
    void HandleModeSelect();
    void HandleAboutSelect();
    void updateLight();
    void OpenHelp();
    void HandleConfirmInput();
    void HandleConfirmChoose();
    void paintConfirmDia();

    // ---- Difficulty and match start (CGameStateMainMenuStart.cpp) ------------
    void StartQuickPlay();
    void HandleDiffInput();
    void HandleQuickDiffSelect();
    void HandleDiffSelect();
    void updateDiffMenu();
    void paintDiffMenu();

    // ---- Profiles (CGameStateMainMenuProfile.cpp) ----------------------------
    void HandleProfileMasterInput();
    void HandleProfileMasterSelect();
    void HandleProfileInput();
    void HandleProfileSelect();
    void eraseProfile(int index, bool createProfile);
    void sortProfile();
    void paintProfile();
    void paintSelectProfile();
    void SelectProfileOnInput();

    // ---- Name entry (CGameStateMainMenuName.cpp) -----------------------------
    void HandleNameInput();
    void HandleNameSelect();
    void paintNameSelect();
    void paintNameWarning();
    void updateNameStep();
    void updateNameSelect() {}
    void HandleNameDelay() {}
    void DeleteSpaceBlank(char* userName);
    void ModifyUserName(char* userName);
    void PresetName(const char* name);
    // The preset name of a first profile, in the menu's language.
    void PresetDefaultName();

    // ---- Colour and icon (CGameStateMainMenuIcon.cpp) ------------------------
    void HandleColorInput();
    void HandleColorSelect();
    void HandleIconInput();
    void HandleIconSelect();
    void updateIconSelect();
    void paintColorSelect();
    void paintIconSelect();
    // The icon in strip column `column` (0..6).
    int StripIcon(int column) const;

    // ---- Language (CGameStateMainMenuLanguage.cpp) ----------------------------
    void ReportScreen();
    void HandleLanguage();
    void SwitchLanguagePacks();
    void paintLanguage();

    // ---- Custom match settings (CGameStateMainMenuCustom.cpp) ---------------
    void updateCustom();
    void paintCustom();
    // The first rule row whose centre is inside the window (9: none).
    int FirstVisibleRule() const;
    void ReportFirstRule();

    // ---- About (CGameStateMainMenuAbout.cpp) ---------------------------------
    void HandleAbout();
    void updateAbout();
    void paintAbout();
    // Height of the credits column as last painted.
    static int AboutColumnHeight();

    // ---- Career welcome, objective and brief (CGameStateMainMenuCareer.cpp) --
    void paintWelcome();
    void paintObjective();
    void updateBrief();
    void HandleBriefInput();
    void HandleBriefSelect();
    void paintBrief();

    // ---- Statistics (CGameStateMainMenuStatics.cpp) --------------------------
    // Career progress in percent and the unlock counts, stored in the record.
    static void ComputeProgress(sUserProfile& u);
    void initStatics();
    void updateStatics();
    void paintStatics();
    void HandleStaticsInput();

    // ---- Reward cups (CGameStateMainMenuCups.cpp) ----------------------------
    void CalCups();
    void CountRewardCups();
    void HandleRewardCups();
    void ScrollCups(int rows);

    // ---- Options (CGameStateMainMenuOptions.cpp) -------------------------------
    void HandleOptionInput();
    void HandleOptionSelect();
    void paintOptions();
    // The slider's frame step, run by updateMM while a volume slider is open.
    void updateVolumeSlider();
    bool IsAdjustingVolume() const;

    // ---- Help pages (CGameStateMainMenuHelp.cpp) -------------------------------
    void HandleHelp();
    void updateHelp();
    void paintHelp();

    // ---- Steps that do nothing -------------------------------------------------
    void HandleMainInfoInput() {}
    void HandleFlagInput() {}
    void OnInputCustom(eKSLInputCode, eKSLInputType, int, int) {}
    // Hooks kept in the class that no screen calls.
    void HandleMultiPlay() {}
    void HandleOnlineRegister() {}
    void paintHintForTable() {}
    void paintRewardGrids() {}
    void paintRewardList() {}

    // ---- LAN lobby (CGameStateMainMenuLobby.cpp) ------------------------------
    void paintWifi();
    void HandleWifiActionInput();
    void HandleWifiActionSelect();
    void paintRoomList();
    void HandleRoomListInput();
    void HandleRoomListSelect();
    // A join under way: the room screen once the room's host answers; the
    // room list under a notice when it does not.
    void UpdateRoomJoin();
    void JoinFailed();
    // The room list's page, within the pages the heard rooms fill.
    int LanRoomPage() const;
    int RoomsHeard() const;
    void paintRoomInfo();
    void HandleRoomInfoInput();
    // force: leave as for Back, without a flash.
    void HandleRoomInfoSelect(bool force);
    // A guest leaves its room for the room list.
    void DisconnectFromRoom();
    // A guest's connection to its room ended (kicked, or the host is gone).
    bool GuestLostRoom() const;
    void ReportRoom();
    void SayRoom(const char* line);

    // ---- Multiplayer mode and one-device seats (CGameStateMainMenuMulti.cpp) --
    void paintMultiPlayMode();
    void HandleMUltiplayModeInput();
    void HandleMUltiplayModeSelect();
    void DrawCoverButtonEx(const char* str, int spr, int frame, int frameCover, int button, bool drawCover);
    void OnlineToMultiplayMode();
    void paintMultiPlay();
    void OnInputMultiPlay(eKSLInputCode code, eKSLInputType type, int param0, int param1);
    void HandleSeatButtons();
    void updateMultiPlay();

    // ---- Online login (CGameStateMainMenuOnline.cpp) --------------------------
    void HandleSelectOnlineSelect();
    void HandleOnlineRegisterInput();
    void PaintOnlineRegister();
    void HandleLoginInput();
    void TypeIntoLogin();
    void paintLogin();
    void HandleOnlineLogin();
    void HandleOnlineLoginInput();
    void PaintOnlineLogin();
    // The dormant web-request screen (sub-state 28).
    void HandleOnlineConfigInput();
    void clearLoginData();
    bool IsNamdPwsOk() const;
    bool LoadOnlineSave();
    bool SS_GenUID(char* uid);

    // ---- Online rooms (CGameStateMainMenuOnlineRooms.cpp) ---------------------
    void PaintOnlineAction();
    void HandleOnlineActionInput();
    void HandleOnlineAction();
    void paintOnlineRoomRule();
    void UpdateOnlineRoomRule();
    void HandleOnlineRoomRuleInput();
    void HandleOnlineRoomRule();
    void PaintOnlineRoomList();
    void HandleOnlineRoomListInput();
    void HandleOnlineRoomList();
    void PaintOnlineRoomInfo();
    void HandleOnlineRoomInfoInput();
    void HandleOnlineRoomInfo();
    // From the room screen to the action menu, leaving the room.
    void LeaveOnlineRoom();
    void EnterOnlineRoomInfo();
    void ReportOnlineRoom();
    void ReportOnlineRooms();
    // A room, room list, rules or leaderboard screen whose service link has
    // gone: the screen stands still under the notice until a tap, which
    // leads to the multiplayer choice as the table's notice does.
    bool OnlineScreenLost() const;
    void HandleOnlineLostInput();
    void PaintFlag();
    void UpdateFlag();
    void HandleOnlineTest();

    // ---- Online leaderboard, avatars, boxes (CGameStateMainMenuOnlineBoard.cpp)
    void EnterOnlineHightScore();
    void HandleOnlineHightScore();
    void ReportOnlineHightScore();
    void PaintOnlineHightScore();
    void paintAvatarData(const char* name, int x, int y, bool maybeRot);
    void PaintLoginPic(int inFrame);
    void DrawOnlineMessage(const char* str);
    void DrawOnlineErrorMessage();
    void DrawCover(int spr, int frame, int frameCover, int button);

    // ---- Reward puzzle (CGameStateMainMenuPuzzle.cpp) -------------------------
    // The career brief's puzzle choice: picks the picture, counts the visit
    // and opens the screen in its no-pieces, first-visit or play state.
    void EnterRewardGrids();
    void eMainMenu_RewardGrids_init();
    void eMainMenu_RewardGrids_destory();
    void eMainMenu_RewardGrids_update();
    void eMainMenu_RewardGrids_paint();
    void HandleRewardGrids();
    void paintUnlockIcon();
    // The emblem and banner of the unlock animation at one frame.
    void paintUnlockAnim(int frame);

    // ---- Members ---------------------------------------------------------------
    EMainMenuState meMenuCtrlState = eMainMenu_IDLE;
    // The screen last reported by ReportScreen.
    EMainMenuState meShownState = eMainMenu_IDLE;
    // The last sub-state each of update, paint and handleinput had no case
    // for (-3: none yet), so that it is said once.
    int miWrongStateSaid[3] = {-3, -3, -3};
    // The first custom-match row last reported by ReportFirstRule.
    int miShownFirstRule = -1;
    CMenu* mpShownMenu = nullptr;
    EMainMenuState meMenuInitState = eMainMenu_IDLE;
    EConfirmDia meMenuConfirmDia = MainMenuConfirm;
    int miMenuHelpBakSelect = 0;
    EMatchDifficulty meDifficulty = eHard;
    ERewardGrids meRewardGridsState = GridsInit;

    CMenu* mpMenu = nullptr;
    CMenu* mpMenuMain = nullptr;
    CMenu* mpMenuMainInfo = nullptr;
    CMenu* mpMenuMode = nullptr;
    CMenu* mpDiffcultyChoose = nullptr;
    CMenu* mpMenuBrief = nullptr;
    CMenu* mpMenuConfirmDia = nullptr;
    CMenu* mpRuleMenu = nullptr;
    CMenu* mpMenuOption = nullptr;
    CMenu* mpMenuProfileMaster = nullptr;
    CMenu* mpMenuProfile = nullptr;
    CMenu* mpMenuNameSelect = nullptr;
    CMenu* mpMenuIcon = nullptr;
    CMenu* mpMenuAnim = nullptr;
    CMenu* mpMenuHelp = nullptr;
    CMenu* mpMenuRewardCups = nullptr;
    CMenu* mpMenuMultiPlayMode = nullptr;
    CMenu* mpMenuChoose = nullptr;
    CMenu* mpMenuWifiAction = nullptr;
    CMenu* mpMenuRoomList = nullptr;
    CMenu* mpMenuRoomInfo = nullptr;
    CMenu* mpMenuRoomRule = nullptr;
    CMenu* mpMenuOnlineAction = nullptr;

    bool mbMusic = false;
    bool mbEffect = false;
    bool ajustSoundVol = false;
    bool ajustMusicVol = false;

    static char CharItems[kWheelGlyphs + 1];
    static float mfCharItem[kWheelGlyphs];

    // Name entry.
    int miCharPosX[kWheelGlyphs] = {}, miCharPosY[kWheelGlyphs] = {};
    int miCurCharPosX[kWheelGlyphs] = {}, miCurCharPosY[kWheelGlyphs] = {};
    char EnterName[32] = {};
    char EnterNameBak[32] = {};
    int miEnterPos = 0;
    int miCurrentSelect = 3, miLastSelect = 3;
    bool mbHaveSameID = false, mbIllegalName = false, mbCapsLock = true;
    bool mbPressMenuKey = false, mbFirstInputName = false;
    char oldname[32] = {};
    float mfScaleLight = 0.5f, mfScaleText = 1.0f;
    int miRotCharAngle = -26, miRotCharAngleBak = -26;
    float mfRotCharPaintAngle = -26.0f, mfRotCharTarAngle = -26.0f, mfRotCharSpeed = 0;
    int miDelayTimer = 0;

    // Icon and colour.
    int miIconSelect = 0;
    int miRandCover = 0;
    int miColor = 0;
    int miIcon = -1;
    int miIconBeginID = -1;
    int miLastMoveLen = 0, miColorRect = 0, miIconDeltaX = 0, miDeltaIconID = 0;

    // Profiles.
    EProfileAction miProfileAction = EProAction_None;

    // Help.
    int miHelpChangeDirection = 0, miHelpScrollX = 0, selectHelpHint = 0, miHelpMoveDir = 0, miHelpDeltaX = 0;
    bool mbMoveHelp = false;
    int miHelpCenterX[22] = {};
    int miHelpDeltaYBak = 0;
    bool mbScrollPage = false;

    // Reward table.
    int miHint1Y = 0, miSelectedFrag = 0, miSelectedFragAngle = 0, miSelectedPos = 0;
    int miRotation = 0, miRotation_Old = 0, miNewFragPos = 0, miLastFragAngle = 0;
    bool mbMoveCell = false, mbAngleChange = false, mbShowRect = false, mbTurnOver = false;
    int miShineTime = 0, miUnlockAnimCtrl = 0;
    RewardGridsData* m_rewardData = nullptr;  // owned; made on each entry
    int miCurRewardGrid = 0;                  // picture sprite, 89 to 91
    bool mbResponseOK = false;                // the finished picture's OK is shown
    int miGridsTextScroll = 0;                // scroll of the no-pieces and first-visit texts

    // Reward cups by list position: earned, cup frame, description; position
    // 10 is the locked-cup picture.
    bool miCupUnLock[kCups + 1] = {};
    int miCupFrame[kCups + 1] = {};
    const char* miStrCupText[kCups + 1] = {};

    // Statistics: the figures' lines (made on first use, kept for the
    // program's lifetime, ended by a null entry), the list's scroll offset and
    // the idle frames before it creeps.
    static char** _staticsStrings;
    // How wide a statistics label wraps beside its figure.
    static int StaticsLabelWidth(ASprite* font, const char* figure);
    static int _staticsOffsetY;
    static int staticWaitFrame;

    int miLastVolume = 0;
    int miStaticDeltaYBak = 0;
    bool mbReturnDiff = false;
    // Frames left of the notice that says what unlocks the hard level.
    int miLockedNoticeFrames = 0;
    int mfLightChangeAngle = 0;  // whole degrees
    unsigned int miDeskLightTexColor = 0xffffff;
    bool mbCreateSever = false, mbMultiGameCanStart = false, mbNoWifi = false, mbNoBluetooth = false;
    // A guest's room went away before the start (its maker left or removed
    // the guest): the room screen says so until a tap.
    bool mbRoomClosedNotice = false;
    bool mbAlreadyCreate = false;
    int miTempFlagID = 0, miBeginFlagID = 0;
    int miRankPage = 0, miRankMaxPage = 0;

    // Online login form.
    char nameLogin[32] = {}, pswLogin[32] = {};
    int namePos = 0, pswPos = 0;
    int pdwDisFrame = 0;  // frames the last password character stays in clear
    bool mbSelectLoginName = true, mbCapsLockLogin = false;
    // Online room list page and the rule switch being dragged.
    int m_roomPage = 0;
    int m_lastRuleActive = -1, m_lastRuleActiveMoveLengthX = 0;
    int miOnlineTestCalls = 0;
    char mcResString[16] = {};
    char mcShownRoom[160] = {};  // the room as ReportRoom last said it
    // The room list: a join is under way; the host did not answer (the
    // notice stays until a tap).
    bool mbJoiningRoom = false, mbJoinFailed = false;
    int miLanRoomPage = 0;  // the room list's page as last turned

    // Set to 0 when the select-profile screen opens, 1 once its OK was taken.
    static int M1A_SELECT_PROFILE_STEP;

private:
    sUserProfile* User() const;
    void Effect(int id);
    void BackToTitle();
    void CreateMenus();
    void CreateListMenus();
    void CreateProfileMenus();
    void CreateGameMenus();
    void CreateRuleMenus();
    void StartCustomMatch();
    void ResetNameFields();
    void PaintBackground();
    void PaintCaption(int frame);
    void PaintPanel();
    void PaintCareerText(int caption, int text, bool highlight);
    // A tapped item of `m`: its flash and the fade, effect 23, keypad off it.
    void ChooseItem(CMenu* m, int item);
    // Back on a screen of `m`: effect 21, the flash with key 2 and the fade.
    void ChooseBack(CMenu* m);
    void StartCareer();
    void PaintBriefLines(sUserProfile& u);
    void PaintStaticsRows();
    void MaskStaticsWindow();
    void PaintCupRows(int& first);
    void MaskCupsWindow();
    void PaintMenuTouchedFrame(int sprite, int frame, int lit, int button, int shape);
    void PaintProfileRow(int r, int x, int y);
    void PlaceProfileRows(int count);
    bool NameTaken();
    void TypeChar(char c);
    void PaintPressedKey();
    bool FirstKeyClears() const;
    void CreateAddedProfile();
    void StoreIconChoice();
    void SettleStrip(int target);
    void DragStrip();
    void StepStrip(int dir);
    void PaintStrip(int clipW, int alpha);
    void PaintColorTransition(int k);
    void PaintColorIdle();
    void FinishRewardGrid();
    void PaintGridsSuccess();
    void PaintGridsMessage(int text);
    void PaintGridsFrame();
    void CloseOrientationPanel();
    void TapOptionItem(int item);
    void SwitchSound(int item, bool on);
    void PaintSwitchFrame(int frame, int pressed, int button, int shape, bool lit);
    void LeaveHelp();
    void TurnHelpPage(int direction);
    void StepHelpTurn();
    void PaintHelpBack(int topBand);
    void PaintHelpPage(int page, int x, int& bodyTop, int& topBand, int& bottomTop);
    void PaintHelpTitles(int page, int x, int topBand);
    void PaintHelpEdges(int bottomTop);
    void TapLobbyList(CMenu* m, int first, int count);
    void OpenLobbyScreen(EMainMenuState state, CMenu* m, bool resetSelect);
    void TapRoomButton(Client* c, int button);
    void TapSeatButton(int button);
    bool PaintStartReady(const Client* c);
    void PaintSeat(const Client* c, int k);
    void PaintRoomRules();
    void StartWebLogin();
    void FillFromSavedLogin();
    void LeaveLoginScreen(int result);
    void CarryOutAutoStart();
    void CreateOnlineRoom();
    void OpenOnlineAction();
    void OpenOnlineRoomList();
    void PaintOnlineSeat(const GameRoom& room, int j, int& invited);
    // The creator's tap on a seat of the room: a free one opens the friend
    // picker, a taken one kicks its player.
    void HandleOnlineSeatTap(int seat);
    // The friend picker over the room: its own close button, else its rows,
    // pages and confirmation.
    void HandleOnlineInvitePicker();
    void PaintOnlineRules(int x, int y0, int step);
    void PaintLoginKeyboard();
    void PaintRankRow(int r);
};

// A downloaded avatar picture, 30 by 30 centred at (x, y).
namespace vqlive {
class CGLImage;
}
void paintCGLImage(vqlive::CGLImage* image, int x, int y, bool maybeRot);
// A player's avatar by nickname: the downloaded picture, a built-in avatar
// or the wait icon; `lean` is the screen's lean angle in degrees.
void PaintOnlineAvatar(const char* name, int x, int y, bool maybeRot, float lean);
// The online message box over a darkened screen that darkens further while
// it is drawn on consecutive frames, with a blinking prompt.
void PaintOnlineMessage(const char* str, const char* prompt);
// The message box saying the online service is not available, with or
// without the tap prompt. The first frame of each showing is said on the
// output with the frame and the clock.
void PaintServiceLostNotice(bool tapPrompt);

// Whether the local Wi-Fi network, or Bluetooth, can be used. This platform
// has no radio switch to ask: both always can.
bool isWifiEnabled(bool ask);
bool isBluetoothEnabled(bool ask);
