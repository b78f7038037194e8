// The match state: the device's own copy of the table (players, deck, turn),
// the statics through which the rules server and the computer seats of this
// device see the pile, the small table rules the server leans on, and (in
// their own files) the match flow and its painting.
#pragma once

#include <string>

#include "CCardManager.h"
#include "CGame.h"

class CMenu;
class CGameProfile;
struct sCard;
struct sCardManager;
struct sMatch;
struct sPlayer;
struct sUserProfile;

class CPlayer;
class CCardList;
class CCard;
class Client;

// Banner point by seat (south, west, north, east), whole pixels.
extern const int LOGPOSX[eLocationCount];
extern const int LOGPOSY[eLocationCount];

class CGameStateMatch : public CGameState {
public:
    // ---- Enumerations -----------------------------------------------------
    enum EMatchState {
        eIDLE = 0, eChooseBG = 1, eDealCards = 2, ePlayCards = 3, eInGameMenu = 4,
        eIGMWaiting = 5, eOnlineError = 6, eShowWinLose = 7, eCount = 8
    };
    // Only clockwise (0) differs from the others in the turn order.
    enum EMatchDirection { eClockwise = 0, eAntiClockwise = 1, eCounterClockwise = 2 };
    // Seats in play: two players sit opposite each other, three leave west empty.
    enum EMatchMode { eFOUR_PLAYER = 0, eTWO_PLAYER = 1, eTHIRD_PLAYER = 2 };
    enum EItemType {
        eItemTypeInit = -2, eItemTypeNone = -1, eItemTypeDrawTwo = 0, eItemTypeLess = 1,
        eItemTypeSeeThrough = 2, eItemTypeSuperSeeThrough = 3, eItemTypeDrop = 4, eItemTypeRed = 5,
        eItemTypeDropColor = 6, eItemTypeCount = 7
    };
    enum EForgetCallZAX {
        eForgetCallZax_None = -1, eForgetCallZax_South = 0, eForgetCallZax_West = 1,
        eForgetCallZax_North = 2, eForgetCallZax_East = 3
    };
    enum EHandleWDF { ePunishNone = -1, ePunishSouth = 0, ePunishWest = 1, ePunishNorth = 2, ePunishEast = 3 };
    enum EDoubtOne { eDoubtOne_None = -1, eDoubtOne_South = 0, eDoubtOne_West = 1, eDoubtOne_North = 2, eDoubtOne_East = 3 };
    enum ELogType { eLogSkip = 0, eLogDrawTwo = 1, eLogDrawFour = 2, eLogJump = 3 };

    // ---- Lifecycle (CGameStateMatchSetup.cpp) ----------------------------------
    CGameStateMatch(CGame* game, CGameState::EState state);
    virtual ~CGameStateMatch();
    // Creates the deck manager and the four players of the table.
    void CreateTable(tMemoryType playerMemType);
    void Release() override;
    virtual void OnCrtTurnChanged(EPlayerLocation oldTurn, EPlayerLocation newTurn);

    // ---- Set-up, one-device seats and the next hand (CGameStateMatchSetup.cpp) --
    void Initialize() override;
    void InitMultiPlay();
    // One-device seat types (CPlayer::EPlayerType by seat) that a match can be
    // laid out for: a human seat, at most two empty seats, not four computers.
    static bool MultiPlaySeatsAccepted(const int choose[4]);
    virtual int updateInit();
    void ResetInit();

    // ---- Match save and resume (CGameStateMatchSave.cpp) -------------------------
    // A quit saves a hand in progress (SaveOnQuit). A resume is refused,
    // changing nothing, when the saved record fails its check or no rules
    // server is there to rebuild.
    bool HandInProgress() const;
    bool SaveOnQuit(CGameProfile* mpProfile);
    std::string DescribeTable() const;
    bool SaveMatchAll(CGameProfile* mpProfile);
    bool SaveCards(CCardManager* cm, CPlayer** list, sCardManager* out);
    bool SaveCard(CCardList* list, sCardManager* out, int& pos, int owner);
    bool SaveCard(CCard* card, sCard* slot, int owner);
    bool SavePlayer(CPlayer* player, sPlayer* out);
    bool SaveMatch(sMatch* rec);
    bool RecoverMatchAll(CGameProfile* mpProfile);
    bool RecoverCards(CCardManager* cm, CPlayer** list, sCardManager* in);
    bool RecoverCard(CCard* card, sCard* slot);
    bool RecoverPlayer(CPlayer* player, sPlayer* in);
    bool RecoverMatch(sMatch* rec);
    // Set-up of a match whose user has a saved one: the saved match opens in
    // the in-game menu, or, when it cannot be resumed, a new one starts.
    void ResumeSavedMatch(sUserProfile& u);
    void StartWithoutSave();

    // ---- Resources by sub-state (CGameStateMatchRes.cpp) ------------------------
    bool IsResPackReady() override;
    void InitializeResPack() override;
    void ReleaseResPack() override {}
    bool IsClassReady() override;
    void ClassInitialize() override;
    void ClassFinalize() override;
    // Sprite of background n (1..8, others count as 1): 0 table, 1 chooser
    // thumbnail, 2 direction arrows.
    static int BinToSprite(int binID, int type);

    // ---- Table rules and helpers --------------------------------------------
    int GetNextCrtTurn(int seat) const;
    int GetPrevCrtTurn(int seat) const;
    void ServerGetPunish(int type, int color, int& num);
    void processPlayCard(CPlayer* player, int chooseCard);
    CPlayer* GetSoutchPlayer();
    void SetStartTurn();
    void ActiveLog(ELogType logtype, EPlayerLocation logpos, int drawNum);
    void ActiveChallAnim(int type, int pos);
    int GetDrawNum(CCardList* list);
    int GetFirstPlay(CCardList* list);
    void SetBright4Anim(CPlayer* player, int a, int b);
    bool IsPlayCardAnimOver();
    bool IsGetCardAnimOver();
    void MoveFrontCircle(int* data, int num, int step);
    void initItemUseParam();

    // ---- Career rounds and special items ------------------------------------
    void SetMatchRule(CGameState::ERound round);
    void setSpecialItem(EItemType item);

    // ---- Statics: the pile as this device sees it, banner and card marks ----
    static int miPunishNum;
    static int miCurrentType;
    static int miCurrentColor;
    static int miLastEffectiveColor;
    static int miLogTimeCtrl;
    static bool mbLogPaint;
    static ELogType miLOG_type;
    static EPlayerLocation miLOG_POS;
    static int miLOG_X;
    static int miLOG_Y;
    static int miLOG_DrawNum;
    static char mpLog[64];
    static char mpLogBak[64];
    static int miCardAnimCtrl;
    static int miHandX;
    static int miHandY;
    static int miHandCtrl;
    static bool mbHandPaint;
    static int miChangeColorIndex;
    static bool mbShowChangeColor;
    static int miAnimCouter;

    // ---- Table state ----------------------------------------------------------
    EMatchMode meMatchMode;
    EPlayerLocation meTwoPlayerModeNPC;
    CGameState::ERound meRound;
    int miDoubtAnimCtrl;
    EPlayerLocation meCrtTurn;
    EPlayerLocation meOldCrtTurn;
    CPlayer* mpPlayerList[eLocationCount];
    CCardManager* mpCardManager;
    EMatchDirection meCrtDirection;
    EForgetCallZAX meSbForgotCall;
    int miForgotCallTime;
    bool mbPaintDoubt;
    int miDoubtResult;
    EDoubtOne meDoubtOne;
    EHandleWDF mePunishWDF = ePunishSouth;  // kept in the saved match, read nowhere
    bool mbSwitchCard;
    int miSwitchCardCtrl;
    EItemType meSpecialItem;
    int miItemFirstDeal[eLocationCount];
    bool mbItemView[eLocationCount];
    int miChooseToSwap;
    bool mbAlreadyJump;

    // ---- Set-up and network play (CGameStateMatchSetup.cpp) ---------------------
    EMatchState meCrtState = eDealCards;
    EMatchState meIGMBakState = eIDLE;
    CGameState::EMatchDifficulty meDifficulty = CGameState::eNoChoice;
    bool mbIsInit = false;  // the base keeps a flag of the same name
    bool mbCanDealCards = false;
    bool mbAlreadyDeal = false;
    int miDealAnim = 0;
    int miPlayBegin = 33;
    bool mbPaintInIDLE = false;
    bool mbShowContrl = false;
    int miControlID = 0;
    bool mbUpdateOver = false;
    bool mbRepaintNow = false;
    bool mbSpecialCardAnimOver = false;
    int miLoseCount = 0;
    EMatchDirection meLastCrtDirection = eClockwise;
    int miDirectionChangeCount = 0;
    int miInitSelect = 0;
    int miNeedToMove = 0;
    int miTurnAdd = 0;
    int miChangeHumanDisplayTurnCount = 0;
    int miChangeHumanDisplayTurnMaxCount = 0;
    int miChangeHumanDisplayTurnTurnIconStart = 0;
    int miChangeHumanDisplayTurnTurnIconEnd = 0;
    bool mbWaitPaintLog = false;
    int miWaitPaintLog = 0;
    bool mbSbForgotCall = false;
    EPlayerLocation meSbCatchZAX = eNone;
    bool mbSbPlaySame = false;
    EPlayerLocation meSbPlaySame = eNone;
    EPlayerLocation meSbJustPlaySame = eNone;
    int miSbPlaySameTime = 0;
    EPlayerLocation meSbCallZAX = eSouth;
    bool mbPaintZAX = false;
    bool mbClientCanZAX = false;
    bool mbClientNotZAX = false;
    int miClientNotZAX = -1;
    bool mbCanJump = false;
    // The chosen card goes out once: cleared when it is sent, set by a new
    // choice and by the turn named anew (a rebuilt server asks again).
    bool mbCanSendPlayCard = true;
    int miMatchThinkTime = 0;
    int miPlayCardTimer = 25;
    int miSwitchCardSrc = -1;
    int miSwitchCardDes = -1;
    bool mbPaintingSwitch = false;
    int miSwitchSelectCount = 0;
    bool mbPlayDrawFour = false;
    int miPlayDrawFourCtrl = 0;
    EPlayerLocation mePlayDrawFour = eNone;
    bool mbPlayDrawFourSelectColor = false;
    bool mbPlayZero = false;
    EPlayerLocation meSbPlayZero = eNone;
    int miPlayZero = 0;
    bool mbPlayedSkip = false, mbPlayedDrawTwo = false, mbPlayedDrawFour = false;
    bool mbHaveUsePlayedDrawFour = false;
    // This device asked for a penalty's cards and they have not come yet.
    bool mbAwaitPenaltyCards = false;
    int miColorSelectCtrl = 0;
    int miColorSelectColor = 0;
    int miColorChangeCtrl = 0;
    bool mbDeChangeColor = false, mbDePause = true, mbDeLog = true, mbLockLog = false;
    bool mbDrawCard = false;
    int miDrawCardxoff = 0, miDrawCardyoff = 0;
    bool mbAttachCard = false;
    // Written by nothing, read by nothing; kept with their neighbours.
    int micardID = 0;
    GLfixed OldCardPos = 0;
    int miPaintBnChoose = 0, miPaintBnZAXChoose = 0;
    int PosOff = 0;
    bool mbWillPaintDrawButton = false;
    bool mbPaintHandChall = false, mbPaintHandDoubt = false, mbPaintHandZax = false;
    bool mbCanPaintZAX = false, mbCanPaintDraw = false, mbCanPaintChall = false, mbCanPaintDoubt = false;
    int miPaintDrawAnim = 10;
    int miShineTime = 0, miShineIdleTime = 0, miBnShineTime = 0, miBnShineIdleTime = 0;
    bool mbShine = false, mbBnShine = false;
    CMenu* mpIGM = nullptr;
    CMenu* mpIGM_Main = nullptr;
    CMenu* mpIGM_Option = nullptr;
    bool mbSwitchIGM = false;
    int miPaintIGMWaing = 0;
    int miMenuSelect = 0;
    bool mbShowCover = false, mbShowZAXCover = false;
    float mfIGMCoverAlpha = 0, mfZAXAlpha = 0;
    bool mbPaintHelp = false;
    int selectHelpHint = 0, miHelpMoveDir = 0, miHelpDeltaX = 0;
    bool mbMoveHelp = false;
    static const int HELP_PAGES = 22;
    // The enlarged hand's first card-slot button, the colour wheel's control
    // value once it is open, the first button of the seven's target choice
    // (plus the target's place) and the frames the choice takes to come in
    // before it takes taps (the input, the paint and the turn step share them).
    static const int BN_FIRST_SLOT = 240;
    static const int SELECTOR_OPEN = 16;
    static const int BN_SWAP_TARGET = 235;
    static const int SWAP_TARGETS_OPEN = 15;
    int miHelpCenterX[HELP_PAGES] = {};
    int miHelpDeltaYBak = 0;
    bool mbScrollPage = false;
    // Table background.
    int miBGID = 1;
    int miBGIDLeft = 1, miBGIDRight = 1;
    char BgNameBin[16] = {};
    int miBGSpriteID = 111;
    int miSelectBGSpriteID = 100, miSelectBGSpriteIDLeft = 0, miSelectBGSpriteIDRight = 0;
    int miArrowSpriteID = 0;
    int miBGSpriteLast = 0, miBGSpriteCur = 0;
    CMenu* mpMenuBG = nullptr;
    int miBGAnimCtrl = 0, miBGSelectBak = 0, miBGSelect = 0, miBGChooseDirection = 0, miChoose = 0, miBGRand = 0;
    float mfBGScale = 1.0f;
    int mi_BG_Chang_Counter = 0;
    int DirectionZAngle = 0, mfLightChangeAngle = 0;
    int miDeskLightTexColor = 0;
    // Results, video and timing.
    bool mbFirstVideo = true;
    int miPaintWinCtrl = 0;
    int miRoundAnimCtrl = 0;
    int miMusicLag = 0;
    unsigned long beginTime = 0, endTime = 0;
    // Network play.
    bool mbPaintWifiWaiting = true;
    int miLeaveAnimCtrl = 0;
    char mcLeaveName[32] = {};
    int miMulDelayChange = 0;
    // Sound and options.
    bool mbMusic = false, mbEffect = false;
    int miLastVolume = 0;
    bool ajustMusicVol = false, ajustSoundVol = false;
    bool mbTouchDebugRect = true;

    // ---- Match flow: frame step, controllers, turn, input, end of hand ---------
    // Frame step (CGameStateMatchFrame.cpp). The clients hold the table still
    // through SetFrameDelay while a call or catch is shown.
    void Update(unsigned long delta) override;
    void SetFrameDelay(int frames);
    // Controllers (CGameStateMatchMove.cpp, CGameStateMatchTimers.cpp); true
    // ends the frame.
    bool updateMoveCtrl();
    // Clears the punished mark of a seat whose penalty draw has been shown.
    void ReleasePunishedSeat();
    bool updateTimeCtrl();
    // Touches on the bottom hand (CGameStateMatchSelect.cpp).
    void UpdateSelectCard();
    // The deal landing on the table (CGameStateMatchDeal.cpp).
    void updateDealAnim();
    // The human's turn (CGameStateMatchTurn.cpp).
    int updatePlayCards();
    void playHum();
    void beforePlayHum();
    void updatePlayZero(int fr);
    // End of the hand (CGameStateMatchEnd.cpp).
    int CalScore(CCardList* list);
    bool EndMatch();
    // Input (CGameStateMatchInput.cpp).
    bool OnInput(eKSLInputCode code, eKSLInputType type, int p0, int p1) override;
    void HandleInput() override;
    bool HandleMatch();
    bool isSelectColor(BnType type);
    // The show of the hand that ended: 0 won, 1 lost, 2 lost with an
    // opponent at the quick-play target (which also ends a quick match).
    int ChooseVideoStyle();

    int miPaintVideoStyle = 0;
    int miScaleFrame = 0;
    // Scroll of the objective card; reset whenever it closes.
    static int nObjectiveMoveY;
    static int nObjectiveWaitFrames;

    // ---- Table painting (CGameStateMatchPaint.cpp, CGameStateMatchDesk.cpp) ----
    // Paint draws one frame by sub-state. A few counters of the match flow
    // move only while they are painted (the landing mark, the banner, the
    // colour change, the challenge prompt, the winner display).
    void Paint() override;
    void paintMatch();
    void paintDesk();
    void paintDiscardCards(int num);
    void paintCardInHand(int LocationPos);
    void paintDirection();
    // Per-frame counters of the table's own pictures; always 0.
    int updateAnimCtrl();
    void PaintLeaveMsg(int frame, const char* name);

    // ---- Action-card and colour animations (CGameStateMatchAnim.cpp) ----
    void paintSpecialAnim(CCard*& card);
    int paintAnimWild(int color, int frame, int init_x, int init_y, int init_xAngle, int init_zAngle);
    int paintAnimDrawTwo(int color, int frame, int init_x, int init_y, int init_xAngle, int init_zAngle);
    int paintAnimSkip(int color, int frame, int init_x, int init_y, int init_xAngle, int init_zAngle);
    int paintAnimReverse(int color, int frame, int init_x, int init_y, int init_xAngle, int init_zAngle);
    int paintAnimWildDraw(int color, int frame, int init_x, int init_y, int init_xAngle, int init_zAngle);
    void paintBigCard(CCard* card, float fr, bool showface, int pos, int speed);
    void paintMoveAnim(float srcx, float srcy, float desx, float desy, float frameCtrl, float frameNum, bool big,
                       int frame);
    void paintColorChange();
    void paintColorSelector(int frint);
    void paintPlayBegin(int frint);
    void paintSwitchSelect();

    int mfTextInGameScale = 0;        // 16.16

    // ---- Calls, challenges and the action banner (CGameStateMatchCalls.cpp) ----
    void paintDoubt();
    void paintDoubtAnim(int fr);
    void paintDoubtResultAnimSucc(int fr);
    void paintDoubtResultAnimFail(int fr);
    void paintCatchZAXAnim(int fr);
    int paintZAX();
    void paintZAXAnim(int fr);
    void paintLastWDF();
    void paintLOG();
    // The banner's count step (first-frame place and sound, count down, voice):
    // the banner painter runs it each painted frame, and the move step runs it
    // too while a draw's wait is pending.
    void StepLog();

    bool mbWillPaintChallButton = false;

    // ---- Player icons, turn timer and action buttons (CGameStateMatchIcons.cpp) ----
    void paintIcon();
    void paintTimer();
    void paintButton();

    bool mbShowChallCover = false;
    float mfChallAlpha = 0;
    bool mbShowDrawCover = false;
    float mfDrawAlpha = 0;

    // ---- Pictures of screens the table shares (CGameStateMatchScreens.cpp) ----
    void paintBG();
    void paintChooseBG();
    void paintObjective();
    void paintIGM();
    void paintRolIcon();
    void GetSwitchIconPos(int pos, int& x, int& y, float t);
    bool paintVideo(int videoStyle, int frameCtrl);

    // ---- In-game menu, table background chooser, help pages, seat rotation
    //      and the win and lose shows (CGameStateMatchMenu.cpp,
    //      CGameStateMatchMenuPaint.cpp, CGameStateMatchBG.cpp,
    //      CGameStateMatchHelp.cpp, CGameStateMatchRotate.cpp,
    //      CGameStateMatchVideo.cpp) ----
    enum EIGM_MAIN {
        eIGM_Main_None = -1, eIGM_Main_Resume = 0, eIGM_Main_Objective = 1, eIGM_Main_Restart = 2,
        eIGM_Main_Menu = 3, eIGM_Main_Count = 4, eIGM_Main_BackGround = 5, eIGM_Main_Options = 6
    };
    enum EIGM_Option {
        eIGM_Option_None = -1, eIGM_Option_MusicState = 0, eIGM_Option_SoundState = 1,
        eIGM_Option_BackGround = 2, eIGM_Option_Count = 3
    };
    // Input of the in-game menu; the select and confirm handlers run once the
    // menu's (or the shell dialog's) highlight has ended.
    void HandleIGM();
    void HandleIGM_Main();
    void HandleIGM_Option();
    void HandleIGMMainSelect();
    void HandleIGMOptionSelect();
    void HandleIGM_MainConfirm();
    void HandleIGM_OptionConfirm();
    // Help pages: the page buttons while they are open, and their picture.
    void HandleHelpPages();
    void paintHelp();
    // Background chooser: opening it from the options, its input, the choice
    // applied once the server has resumed the match.
    void EnterChooseBG();
    void HandleChooseBG();
    void HandleChooseBGSelect();
    // Pass-and-play seat rotation and the screen orientation.
    void AdjustCurHumanTurnDisplayLocation();
    void GetRolIconPos(int ctrl, int cycle, int num, int* dataX, int* dataY, int* x, int* y);
    void UpdateLeanMode(int mode) override;
    // The shows; true from frame 150 on.
    bool paintVideoWin(int frameCtrl);
    bool paintVideoLose(int frameCtrl, bool isOver);

    bool mbConfirmNO = false;
    bool mbSkip = false;  // read nowhere
    bool mBGChoosed = false;
    char mcConfirmMsg[256] = {};
    // The local human's go as last said ("hand: ..."), so each is said once.
    char mcHandReport[48] = {};

private:
    // Painting helpers: table and overlays.
    void paintControls();
    void paintVeil();
    bool paintVideoSequence();
    void paintOverlays();
    void paintWinner();
    CPlayer* WinnerToShow();
    void paintWinnerBox(CPlayer* winner);
    void paintHandover();
    void paintDrawPile();
    void paintPauseGlow(bool bare);
    int HandoverOffset() const;
    void paintPlates();
    void paintHands();
    void paintHandCard(CCard* card, int seat, bool south);
    void StartColorChange(CCard* top);
    // Animations.
    void StartComputerColorChange(bool wild);
    void paintDarkBars(int h);
    void paintSelectorButtons(int y, int color, int alpha);
    void paintSelectorOpening(int n, int tapped);
    void paintSelectorOpen(int waited);
    void paintSelectorChosen(int frint);
    void paintSwapTargets(float t, float pulse, bool choosing);
    void paintIconOf(CPlayer* player, int x, int y, float scale);
    CPlayer* PlayerAtDisplay(int pos);
    // Calls and banner.
    void CloseDoubt();
    bool SeatPoint(int player, int& x, int& y);
    void paintFlyToSeat(int sprite, int frame, int step, int x, int y);
    void paintDoubtResult(int fr, bool success);
    void paintLogFrame(int c);
    void PushSkipBanner(float scale, int frame, bool turned, int& x, int& y);
    // Icons and buttons.
    void paintPlayerName(CPlayer* p);
    void paintShine(CPlayer* onTurn);
    void OpenChallengePrompt();
    void paintCatchButton();
    void paintPressed(int button, int frame, bool& cover, float& alpha, bool turned);
    // Services of other screens (CGameStateMatchScreens.cpp).
    void paintOnlineError();
    void paintAvatar(const char* name, int x, int y, bool rotate);
    int FriendState(const char* name);

    void ApplySeatMode(EMatchMode mode);
    // Set-up steps (CGameStateMatchSetup.cpp).
    void ChooseBackground();
    void ResetTableWindows();
    void ResetBannerStatics();
    void BuildMenus();
    void CreatePlayers();
    void GiveComputerLooks();
    void KeepOpponentColours();
    void SetComputerLevels(int difficulty, bool career);
    void ApplyModeState();
    void SendReady();
    void ResetInitLatches();
    void ResetInitAnimations();
    void ResetInitButtons();
    void RepairRound();
    int StepTurn(int seat, bool forward) const;

    // ---- Match flow helpers ------------------------------------------------------
    // Frame step.
    void UpdateSubState();
    bool StepOnlineMatch();
    void LeaveForMainMenu(int subState);
    void StepConfirmDialog();
    void StepBigHandView();
    void StepBackgroundPicker();
    void StepInGameMenu();
    void StepOrientationPanel();
    void StepVolumeSliders();
    void StepHelpPages();
    void EndHelpPageTurn();
    void PrepareWinLose();
    static int QuickTarget(int difficulty);
    // Turn controller.
    void MarkWinners();
    void OpenJumpIn(CPlayer* south);
    void OfferCall(CPlayer* south);
    void ResumeAllMotions(bool drawPile);
    void ResumeSharedDevice();
    void GlowFirstPlayable();
    void ShowTurnOver();
    void StepShines();
    void StepHandOverLatches();
    void PassSkippedHuman();
    void ColourPlayedWild();
    bool StepHandOver();
    void PaceBanner();
    void WalkSelections(CPlayer* south);
    void WalkSelection(CPlayer* p);
    // Timers.
    void StepZeroRotation(bool& tick);
    bool StepSevenSwap();
    void RelaySwappedHands();
    void StepWindows(bool rotating, bool& tick);
    void CloseCallWindow();
    // Touches on the hand.
    bool TouchBigHand(CPlayer* south, bool& held);
    void ScrollBigHandLeft(CPlayer* south);
    void ScrollBigHandRight(CPlayer* south);
    bool TakeSlotCard(CPlayer* south, int bn);
    void PlaceTapTarget(CPlayer* south);
    void DragSelectedCard(CPlayer* south);
    // Deal.
    void TurnUpPileCard();
    // The human's turn.
    // Wi-Fi, Bluetooth or online play: a table shared with other devices.
    static bool IsNetworkPlay();
    bool StackingAllowed(int type) const;
    bool AnyWinner() const;
    CPlayer* OnTurnPlayer() const;
    Client* SeatClient(int slot) const;
    void SendDraw(CPlayer* p, int count, int reason);
    void SendTimeOutPass(CPlayer* p, int ahead = 1);
    void RefreshSouthLighting(CPlayer* onTurn);
    void FollowFinger(CPlayer* p);
    bool AnswerDrawFour(CPlayer* p, bool timeUp);
    bool MayStackDrawTwo(CPlayer* p) const;
    void AcceptPenalty(CPlayer* p, int reason);
    bool MayDraw(CPlayer* p, bool timeUp) const;
    void DrawOne(CPlayer* p, bool timeUp);
    bool ChooseForTimeOut(CPlayer* p);
    int FindTimeOutCard(CCardList* hand) const;
    void PlayChosen(CPlayer* p, bool timeUp);
    void OpenSwapChoice(CPlayer* p, bool timeUp);
    int FewestCardsSeat(CPlayer* p) const;
    bool OfferJumpIn(CPlayer* south);
    void ReportMissedCall(CPlayer* south);
    void ReportHand(CPlayer* p);
    void HandAdvice(CPlayer* p, char* line, int size) const;
    void AdvisePlay(CPlayer* south, int index, char* line, int size) const;
    void AdviseTarget(CPlayer* south, char* line, int size) const;
    // Input.
    void CloseObjective();
    void HandleObjective();
    bool HandleAddFriend();
    bool OpenAddFriend();
    bool PauseOrCancelWild();
    bool MayTouchHand(CPlayer* p) const;
    bool StepColourSelector(CPlayer* p, bool touched);
    void PickColour(CPlayer* p, bool touched);
    bool ReleaseCard(CPlayer* p);
    bool MayPlaySelected(CPlayer* p) const;
    bool MayPlayCard(CPlayer* p, int index) const;
    void ChooseSelected(CPlayer* p);
    // End of the hand.
    void LeaveGameFlow();
    void AddPlayTime();
    void GrantHandRewards(sUserProfile& u, int winner);
    int ScoreHand(int winner);
    // A seat's icon as the match record keeps it: an empty seat's -1 (and any
    // other value the profile's loader refuses) is kept as icon 0.
    static int RecordedIcon(int icon);
    bool CloseHandByMode(int winner, int sum);
    void AddWinnerScore(int& userScore, int* opponents[3], int winner, int sum);
    bool CloseCareerHand(sUserProfile& u, int winner, int sum);
    bool StartWinLose();
    bool GoToResults();

    // ---- In-game menu, chooser, help, rotation and shows: helpers -------------
    void SendResumeRequest();
    void ClickMainEntry();
    void ClickOptionButtons();
    void ClickOptionEntry();
    bool ObjectiveShown() const;
    void OpenConfirm(int textID, int item);
    void ClearLeftOpponents();
    void ToggleMusic();
    void ToggleEffects();
    bool IsBGUnlocked(int bg) const;
    void PlaceChooserOn(int bg);
    void DropChooserPacks();
    void paintChooserFade();
    void paintChooserTexts();
    void paintChooserTiles();
    void paintChooserTile(int button, float scale, int y);
    void paintChooserArrows(int selection);
    void paintIGMMain();
    void paintIGMOptions();
    void paintIGMConfirm();
    void paintObjectiveText();
    void paintCareerObjective(int width);
    void paintObjectiveBands();
    void paintHelpPage(int page, int x, int& bodyTop, int& topBand, int& bottomTop);
    void paintCardHelpPage(int page, int x, int& topBand);
    void paintCardValues(int x);
    void paintHelpMask(int topBand);
    void paintHelpTitles(int page, int x, int topBand);
    void paintHelpEdges(int bottomTop);
    void ResetHelpPages();
    void paintRolIconAt(CPlayer* p, int x, int y);
    int OccupiedSeats(int first, int* seats) const;
};
