/*
 * Runs the results screen after a hand as a state machine: meScoreState names the current page,
 * and input, step and paint each switch on it. The loading calls bring in packs and sprites first,
 * then Initialize builds the menu and sets the starting page. EnterScores works out scores,
 * rewards and career progress once, after which taps and the painting itself move from page to
 * page. LeaveAfterHand picks the exit by game mode, and the exits meet in LeaveFor. Profile and
 * match record are reached through User and Record, which never fail.
 */
#include "CGameStateScoreBoard.h"

#include <cstdio>

#include "ASprite.h"
#include "CGame.h"
#include "CGameProfile.h"
#include "CGameStateMainMenu.h"
#include "CMatchCanvas.h"
#include "CMenu.h"
#include "CPlayer.h"
#include "CResFile.h"
#include "CUnlockAnim.h"
#include "Client.h"
#include "Graphics.h"
#include "MatchPaintKit.h"
#include "Zephnet/Zephnet.h"

namespace {
const int kPackCount = 8;
// ClassInitialize, IsClassReady and ClassFinalize all walk this one list, so a sprite added here
// is loaded, waited for and released without further changes. 89, 90 and 91 are the reward grids
// that Initialize chooses from.
const int kSprites[] = {41, 65, 108, 93, 61, 92, 46, 88, 89, 90, 91, 94, 45, 66, 68};
const int kResultsMusic = 20;
const int kTextNewCareer = 420;
const int kTextContinue = 419;

// The last name comes from a variable read at each call, so it must not change between loading and
// unloading, or the two would name different packs.
void ResultPacks(const char* names[kPackCount]) {
    const char* list[kPackCount] = {"MenuInterface.bin", "IGMMenu.bin",   "ZAXBG.bin",       "Score.bin",
                                    "iconlib.bin",       "Reward_BG.bin", "RewardGrids.bin", g_ResLanguageBIN_Interface};
    for (int i = 0; i < kPackCount; i++)
        names[i] = list[i];
}

// Sprites still loaded from packs about to close go with them: a later
// sprite refresh could not reload them, and the states that use them load
// them again when they need them.
void DropSpritesOfPacks(const char* const* packs, int count) {
    for (int id = 0; id < kBSpriteCount; id++) {
        if (!ASprite::gSprite[id])
            continue;
        for (int i = 0; i < count; i++) {
            int slot = CResFile::IndexPackByName(packs[i]);
            // A negative slot means the pack was not found and is passed over. The first pack that
            // holds the sprite's file settles it, and the break keeps the same sprite from being
            // unloaded again for a later pack.
            if (slot >= 0 && CResFile::Slot(slot).FindRecord(kBSpriteFile[id].file)) {
                ASprite::UnloadGSprite(id);
                break;
            }
        }
    }
}

// Relies on eScoreIdle being the first value of the enum and eScoreCount standing after the last,
// so new states belong between them.
bool InRange(int state) {
    return state >= CGameStateScoreBoard::eScoreIdle && state < CGameStateScoreBoard::eScoreCount;
}

void WrongState() { printf("\nwrong state in score board."); }
}  // namespace

CGameStateScoreBoard::CGameStateScoreBoard(CGame* game, EState state) : CGameState(game, state, POOL_LEVEL_BOTTOM) {
    for (ERewardType& slot : rewardType)
        slot = eNull;
    CGameState::miAnimCtr = 0;
    mbHaveBG = true;
}

// The menu belongs to this state: Initialize creates it with new and it is freed here.
CGameStateScoreBoard::~CGameStateScoreBoard() {
    delete mpMenuReborn;
    mpMenuReborn = nullptr;
}

// ---- loading protocol

void CGameStateScoreBoard::InitializeResPack() {
    CGameState::InitializeResPack();
    const char* packs[kPackCount];
    ResultPacks(packs);
    CResFile::LoadPacks_NameInList(packs, kPackCount);
}

bool CGameStateScoreBoard::IsResPackReady() {
    if (!CGameState::IsResPackReady())
        return false;
    const char* packs[kPackCount];
    ResultPacks(packs);
    return CResFile::IsResPacksReady(packs, kPackCount);
}

void CGameStateScoreBoard::ClassInitialize() {
    CGameState::ClassInitialize();
    for (int s : kSprites)
        ASprite::LoadGSprite(s, -1, POOL_DYNAMIC);
}

bool CGameStateScoreBoard::IsClassReady() {
    if (!CGameState::IsClassReady())
        return false;
    // A single missing sprite keeps the answer false, so the paint code can count on the whole
    // list being there.
    for (int s : kSprites)
        if (!ASprite::gSprite[s])
            return false;
    return true;
}

void CGameStateScoreBoard::ClassFinalize() {
    for (int s : kSprites)
        ASprite::UnloadGSprite(s);
    CGameState::ClassFinalize();
    const char* packs[kPackCount];
    ResultPacks(packs);
    // Done while the packs are still loaded, because a sprite is matched by looking up its file in
    // the records of the pack.
    DropSpritesOfPacks(packs, kPackCount);
    CResFile::UnloadPacks_NameInList(packs, kPackCount);
}

void CGameStateScoreBoard::Initialize() {
    CGameState::Initialize();
    if (meScoreState == eScoreIdle)
        meScoreState = eScoreInit;
    // The order fixes the item indexes: 0 is the new career, 1 is to continue.
    const char* items[2] = {MenuText(kTextNewCareer), MenuText(kTextContinue)};
    mpMenuReborn = new (_memType) CMenu(moKeypad, fontManager::fontMenu, Graphics::getInstance(), _memType);
    mpMenuReborn->Initialize(2, items, false);
    mpMenuReborn->miSleekItemState = 0;
    mpMenuReborn->SetAllowDark(false);
    mpMenuReborn->SetItemPos(2, 263, 86, 246, 143);
    mpMenuReborn->SetFontAligh(Graphics::HV_CENTER);
    miUnlockBG = miUnlockIcon = -1;
    // The profile's 0, 1 or 2 becomes sprite 89, 90 or 91; a stored 2, for example, gives 91. With
    // any other value miCurRewardGrid keeps what it held.
    int grids = User().UnlockRewardGrids;
    if (grids >= 0 && grids < 3)
        miCurRewardGrid = 89 + grids;
    else
        printf("\nNO have this reward grid.");
    // Overrides the eScoreInit set above, so ExecInitState must have run before this to have an
    // effect. A start of eScoreIdle still reaches the scores, since UpdateStep moves it on to
    // eScoreInit.
    meScoreState = meScoreBoardInitState;
}

// The number goes to the game object and not to this screen's own start; the exits below use it to
// tell the main menu where to open.
void CGameStateScoreBoard::SetInitState(int subState) { mpGame->miTarSubState = subState; }

// A number that names no sub-state is refused; the screen then starts as
// after a hand.
void CGameStateScoreBoard::ExecInitState(int subState) {
    if (InRange(subState))
        meScoreBoardInitState = (EScoreState)subState;
    else
        WrongState();
}

// ---- frame

bool CGameStateScoreBoard::OnInput(eKSLInputCode code, eKSLInputType type, int p0, int p1) {
    CGameState::OnInput(code, type, p0, p1);
    // The menu sees the event before HandleInput does, so a choice it makes can be acted on within
    // the same call.
    if (meScoreState == eScoreReborn && mpMenuReborn)
        mpMenuReborn->OnInput(code, type, p0, p1);
    HandleInput();
    return false;
}

// Taps are examined twice a frame: here and through OnInput.
void CGameStateScoreBoard::Update(unsigned long delta) {
    // Input goes before the step, so when a tap changes the page, UpdateStep already works on the
    // new one in this same update.
    HandleInput();
    CGameState::Update(delta);
    UpdateStep();
}

void CGameStateScoreBoard::UpdateStep() {
    // One state is handled per call: from eScoreIdle the first update only sets eScoreInit, the
    // second enters the scores and the third begins sorting them.
    switch (meScoreState) {
    case eScoreIdle:
        meScoreState = eScoreInit;
        break;
    case eScoreInit:
        EnterScores();
        break;
    case eScorePaint:
        sortScore();
        break;
    case eScoreUNLock:
        LeaveAfterHand();
        break;
    case eScoreReborn:
        UpdateReborn();
        break;
    case eScoreAsk:
        UpdateAsk();
        break;
    default:
        // Pages without work of their own per update also end up here and pass silently; only a
        // number outside the enum is reported.
        if (!InRange(meScoreState))
            WrongState();
        break;
    }
}

void CGameStateScoreBoard::HandleInput() {
    // While the online service is lost, the page's own handler is skipped and the only tap that
    // counts is the one that leaves. UpdateStep is not held back by this.
    if (ServiceLost()) {
        HandleServiceLost();
        return;
    }
    switch (meScoreState) {
    case eScorePaint: HandleScorePaint(); break;
    case eScoreRewardPaint: HandleRewardPaint(); break;
    case eScoreUNLockBG: HandleUnlockPage(true); break;
    case eScoreUNLockIcon: HandleUnlockPage(false); break;
    case eScoreCareerOver: HandleCareerOver(); break;
    case eScoreUNLockNewDiffculty:
        if (Tapped(0))
            meScoreState = eScoreReborn;
        break;
    case eScoreReborn: HandleRebornTouch(); break;
    case eScoreAsk: HandleAsk(); break;
    case eScoreConfrimNewGame: HandleConfirmNewGame(); break;
    case eScoreCareerReChoose: HandleReChoose(); break;
    default:
        if (!InRange(meScoreState))
            WrongState();
        break;
    }
}

void CGameStateScoreBoard::Paint() {
    CMatchCanvas::Clear();
    PaintStep();
    // Painted after the page so that the notice lies over it.
    if (ServiceLost())
        PaintServiceLostNotice(true);
    CGameState::Paint();
}

// Some pages decide here, as they are painted: the reward list is taken as
// shown once the board has finished counting, and an unlock page with nothing
// to show hands on to the next page.
void CGameStateScoreBoard::PaintStep() {
    switch (meScoreState) {
    case eScorePaint:
        paintScore();
        // RewardAt gives eNull for a position outside the slots, so running past the end of the
        // list raises no reward.
        if (mbScoreRiseEnd && RewardAt(position) != eNull && QuickOrCareer())
            mbHaveReward = true;
        break;
    case eScoreRewardPaint:
        // Counts paints, not updates. miLastPos is written after paintReward, which therefore
        // still finds the position of the previous reward paint in it.
        miFrameDelay++;
        paintReward(RewardAt(position));
        miLastPos = position;
        break;
    case eScoreUNLockBG: paintUnlockBG(); break;
    case eScoreUNLockIcon: paintUnlockIcon(); break;
    case eScoreCareerOver: PaintCareerComplete(); break;
    case eScoreReborn: PaintReborn(); break;
    case eScoreAsk:
        // A finished career comes first. Otherwise the retry question appears after a lost hand or
        // once the lose count has reached the limit; a won hand below the limit paints no
        // question.
        if (mbCareerOver)
            paintCareerOver();
        else if (!SeatZeroWon() || User().miLoseCount >= CAREER_HAND_LIMIT)
            paintAskRetry();
        break;
    case eScoreConfrimNewGame: paintAskNewGame(); break;
    case eScoreUNLockNewDiffculty: paintNewDiffculty(); break;
    case eScoreCareerReChoose: paintFailRetry(); break;
    default:
        if (!InRange(meScoreState))
            WrongState();
        break;
    }
}

// Entering the board: the scores, then for a hand the device's player won
// the rewards, and in the career the round's unlock and the round advance.
void CGameStateScoreBoard::EnterScores() {
    printf("\nscore board: scores\n");
    mpGame->PlaySpecificMusic(kResultsMusic, false);
    meScoreState = eScorePaint;
    SetupScores();
    if (SeatZeroWon() && QuickOrCareer()) {
        if (Career())
            Record().mbMatchSaveWinRewardGrid = true;
        checkReward();
    }
    if (Career()) {
        if (SeatZeroWon()) {
            CareerUnlocks();
            AdvanceRound();
        }
        // Copied after AdvanceRound, and after a lost hand too, so the game and the profile agree
        // on the round before the next hand is loaded.
        mpGame->miRound = User().meRound;
    }
    // Counting starts afresh; until mbScoreRiseEnd is set again, PaintStep does not raise
    // mbHaveReward.
    mbScoreRiseEnd = mbSaidCounted = false;
}

// ---- leaving after a hand

void CGameStateScoreBoard::LeaveAfterHand() {
    if (miUnlockAnimCtrl > 25)
        miUnlockAnimCtrl = 25;
    switch (mpGame->meGameMode) {
    // Pass-and-play leaves by the same way as the network modes; LeaveNetworkHand itself sets the
    // online mode apart.
    case CGame::eMultiPlayerMode:
    case CGame::eMultiPlayer_Wifi:
    case CGame::eMultiPlayer_Bluetooth:
    case CGame::eMultiPlayer_Online:
        LeaveNetworkHand();
        break;
    case CGame::eCustomMode:
        if (mpGame->mbCustomOver) {
            LeaveFor(GameStateMainMenu);
            SetInitState(eMainMenu_Custom);
        } else {
            NextHand(false);
        }
        break;
    case CGame::eQuickPlay:
        if (mpGame->mbQuickOver) {
            BackToMenu(eMainMenu_MM, true);
            // Cleared so that the next quick hand is not taken for the end of a match. The running
            // score and the stored opponents go back to zero with it, while an unfinished match
            // keeps them for NextHand.
            mpGame->mbQuickOver = false;
            sUserProfile& u = User();
            u.QuickUserScore = u.OppQuickIconScore1 = u.OppQuickIconScore2 = u.OppQuickIconScore3 = 0;
            u.OppQuickIconID1 = u.OppQuickIconID2 = u.OppQuickIconID3 = 0;
            u.OppQuickIconColor1 = u.OppQuickIconColor2 = u.OppQuickIconColor3 = 0;
        } else {
            NextHand(false);
        }
        break;
    case CGame::eMatchMode:
        LeaveCareerHand();
        break;
    default:
        // A results screen without a known mode would never leave: go home.
        BackToMenu(eMainMenu_MM, true);
        break;
    }
}

void CGameStateScoreBoard::LeaveNetworkHand() {
    mpGame->NewRandBG();
    LeaveFor(GameStateMainMenu);
    // The other modes are done here; what follows concerns the online room and the posted score.
    if (mpGame->meGameMode != CGame::eMultiPlayer_Online)
        return;
    Zephnet::EndAddScore(OnlineScoreToPost(mpGame));  // posted at the hand's end already
    if (!mpGame->mbIsServer)
        Zephnet::ExitRoomEx();
    SetInitState(eMainMenu_OnlineAction);
}

bool CGameStateScoreBoard::ServiceLost() const { return mpGame->OnlineServiceLost(); }

void CGameStateScoreBoard::HandleServiceLost() {
    if (!Tapped(0))
        return;
    // Taps are examined from both Update and OnInput, so the button is reset first; otherwise the
    // second look could act on the same tap again.
    Consume(0);
    Zephnet::release();
    BackToMenu(eMainMenu_MUltiplayMode, true);
}

// Only the device whose own player won gets points to post: with winner 2, the client whose slot
// maps to player 2 receives miLastScore[2] and the others 0. No game, no client or a winner
// outside the seats also gives 0.
int CGameStateScoreBoard::OnlineScoreToPost(const CGame* game) {
    Client* first = Client::GetClientInstance(0);
    int winner = game ? game->miLastWinner : -1;
    if (!first || winner < 0 || winner >= SEATS)
        return 0;
    return Client::GetPlayerViaSlotID(first->GetSlotID()) == winner ? game->miLastScore[winner] : 0;
}

// ---- exits

void CGameStateScoreBoard::NextHand(bool newBackground) {
    mpGame->SetPlayerType();
    LeaveFor(GameStateMatch);
    // Only the career ties loading to a round. After a win EnterScores has already called
    // AdvanceRound, so the round is read from the profile here rather than remembered from the
    // hand just played.
    if (Career())
        mpGame->SetLoadRnd(User().meRound);
    if (newBackground)
        mpGame->NewRandBG();
}

void CGameStateScoreBoard::BackToMenu(int subState, bool newBackground) {
    LeaveFor(GameStateMainMenu);
    SetInitState(subState);
    if (newBackground)
        mpGame->NewRandBG();
}

// Every exit goes through here; the line is for whoever follows the
// program's output.
void CGameStateScoreBoard::LeaveFor(EState next) {
    printf("\nscore board: leaving to %d\n", (int)next);
    mpGame->SetGameState(next);
}

// ---- shared helpers

bool CGameStateScoreBoard::Tapped(int button) { return mpGame->IsBnClick(button); }

void CGameStateScoreBoard::Consume(int button) { mpGame->ResetBnClick(button); }

CGameStateScoreBoard::ERewardType CGameStateScoreBoard::RewardAt(int slot) const {
    return slot >= 0 && slot < REWARD_SLOTS ? rewardType[slot] : eNull;
}

bool CGameStateScoreBoard::SeatZeroWon() const { return mpGame->miLastWinner == 0; }

bool CGameStateScoreBoard::Career() const { return mpGame->meGameMode == CGame::eMatchMode; }

bool CGameStateScoreBoard::QuickOrCareer() const {
    return mpGame->meGameMode == CGame::eQuickPlay || mpGame->meGameMode == CGame::eMatchMode;
}

// Without a current user (a damaged settings file) the screen works on a
// scratch record, so it still counts, shows and leaves.
sUserProfile& CGameStateScoreBoard::User() const {
    // Static, so the returned reference stays valid and what one call writes is found by the next.
    static sUserProfile scratch;
    sUserProfile* u = mpGame->CurrentUser();
    return u ? *u : scratch;
}

sMatch& CGameStateScoreBoard::Record() const {
    // Falls back as User does, with a record of its own, so callers need no null check.
    static sMatch scratch;
    sMatch* rec = CGame::CurrentMatch();
    return rec ? *rec : scratch;
}

// The seat is used as an index unchecked, so callers must pass one that exists in msPlayer.
bool CGameStateScoreBoard::SeatEmpty(int seat) const {
    return Record().msPlayer[seat].mePlayerType == CPlayer::eNonePlayer;
}

void CGameStateScoreBoard::PaintBackground() { CMatchCanvas::Frame(mpGame->msRandBG.miRandBGSprite, 0, 0, 0); }

void CGameStateScoreBoard::PaintTitle(int frame) { CMatchCanvas::Frame(96, frame, 200, 14); }

// The line shown wherever a tap is awaited, on `visibleFrames` of every 30.
void CGameStateScoreBoard::PaintPrompt(int visibleFrames) {
    CUnlockAnim::PaintPrompt(miFrameCounter, visibleFrames);
}
