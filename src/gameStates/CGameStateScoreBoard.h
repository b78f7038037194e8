// The results state after every hand: the scores count up to their new totals
// and the seats are ranked; a hand the device's player won lists its rewards
// (quick play and career) and in the career unlocks the round's picture or
// icon and advances the round; the career's hand limit, completion and
// restart are asked here. Then the state leads on to the next hand, to a
// screen of the main menu, or, after an online hand, posts the score.
//
// Files: CGameStateScoreBoard.cpp (object, loading, frame dispatch, exits),
// ...Score.cpp (count-up and ranking), ...Reward.cpp (rewards and unlocks),
// ...Career.cpp (round advance, questions, reborn menu).
#pragma once

#include "CGameState.h"

class CMenu;
struct sMatch;
struct sUserProfile;

class CGameStateScoreBoard : public CGameState {
public:
    enum EScoreState {
        eScoreIdle = -1,
        eScoreInit = 0,
        eScorePaint = 1,
        eScoreRewardPaint = 2,
        eScoreUNLock = 3,
        eScoreUNLockBG = 4,
        eScoreUNLockIcon = 5,
        eScoreCareerOver = 6,
        eScoreReborn = 7,
        eScoreAsk = 8,
        eScoreConfrimNewGame = 9,
        eScoreUNLockNewDiffculty = 10,
        eScoreCareerReChoose = 11,
        eScoreCount = 12
    };
    enum ERewardType {
        eNull = -1,
        eScore5000 = 0,
        eLocked = 1,
        eFirstWin = 2,
        eWinMatch10Times = 3,
        eProcess10Times = 4,
        eWinNoDraw = 5,
        eWinRewardGrid = 6,
        eWDF10Times = 7,
        eWild4Times = 8,
        eFirstCatchZAX = 9,
        eFirstZAX = 10,
        eFirstDoubtWDF = 11
    };

    static const int REWARD_SLOTS = 11;
    static const int SEATS = 4;
    // Unwon hands of a career round before the retry question.
    static const int CAREER_HAND_LIMIT = 5;
    static const int LAST_ROUND = 14;

    CGameStateScoreBoard(CGame* game, EState state);
    ~CGameStateScoreBoard() override;

    bool IsResPackReady() override;
    void InitializeResPack() override;
    void ReleaseResPack() override {}
    bool IsClassReady() override;
    void ClassInitialize() override;
    void ClassFinalize() override;
    void Initialize() override;
    void SetInitState(int subState) override;
    void ExecInitState(int subState) override;
    void Release() override {}
    void Update(unsigned long delta) override;
    void Paint() override;
    bool OnInput(eKSLInputCode code, eKSLInputType type, int p0, int p1) override;
    void HandleInput() override;

    // Count-up and ranking (CGameStateScoreBoardScore.cpp).
    void sortScore();
    void paintScore();
    void paintOneScore(int seat, int row);
    // Count-up step of a gap: a tenth of its largest power of ten, at least 1.
    static int CountStep(int gap);

    // Rewards and unlocks (CGameStateScoreBoardReward.cpp).
    void checkReward();
    void paintReward(ERewardType type);
    void paintUnlockBG();
    void paintUnlockIcon();
    void paintUnlockAnim(int frame);
    // A hook of the unlock pages that draws nothing; nothing calls it.
    void paintUnlock() {}

    // Career (CGameStateScoreBoardCareer.cpp).
    void HandleReborn();
    void paintCareerOver();
    void paintAskRetry();
    void paintFailRetry();
    void paintAskNewGame();
    void paintNewDiffculty();
    void paintConfirmBtn();
    void paintAskConfirm();
    void paintAskContinue();

    // Points an online hand posts: the winner's hand if the device's player won.
    static int OnlineScoreToPost(const CGame* game);
    void ReportCounted();
    ERewardType RewardAt(int slot) const;

    EScoreState meScoreState = eScoreIdle;
    ERewardType rewardType[REWARD_SLOTS];
    int position = 0;
    int miLastPos = 0;
    bool mbCareerOver = false;
    CMenu* mpMenuReborn = nullptr;
    bool mbHaveReward = false;
    int miUnlockBG = -1;
    int miUnlockIcon = -1;
    bool mbGetNewFrag = true;
    int iCurrentFragment = 0;
    int iCurrentFragAngle = 0;
    bool mbDrawDebugRect = true;
    int miUnlockAnimCtrl = 0;
    int miCurRewardGrid = -1;
    int miInitScore[SEATS] = {};
    int miEndScore[SEATS] = {};
    int miPaintScore[SEATS] = {};
    int miOrder[SEATS] = {};
    int miCountScore = 0;
    EScoreState meScoreBoardInitState = eScoreIdle;
    bool mbScoreRiseEnd = false;
    bool mbSaidCounted = false;

private:
    // Frame steps by sub-state.
    void UpdateStep();
    void PaintStep();
    void EnterScores();
    void SetupScores();
    void CareerUnlocks();
    void AdvanceRound();
    void LeaveAfterHand();
    void LeaveNetworkHand();
    void LeaveCareerHand();
    void UpdateReborn();
    void UpdateAsk();
    bool CareerOverTest();
    bool HandOutTile();
    void AddReward(ERewardType type, int& n);
    void OnceOnly(bool& flag, bool holds, ERewardType type, int trophy, int& n);

    // The service's notice over the results of an online hand whose service
    // link has gone; a tap leads to the multiplayer choice as the table's
    // notice does (the hand's points were posted as the hand ended).
    bool ServiceLost() const;
    void HandleServiceLost();

    // Input by sub-state.
    void HandleScorePaint();
    void HandleRewardPaint();
    void HandleUnlockPage(bool bgPage);
    void HandleCareerOver();
    void HandleRebornTouch();
    void HandleAsk();
    void HandleConfirmNewGame();
    void HandleReChoose();

    // Career answers.
    void RetryRound();
    void GiveUpCareer();
    void StartNewCareer();

    // Exits.
    void LeaveFor(EState next);
    void NextHand(bool newBackground);
    void BackToMenu(int subState, bool newBackground);

    // Painting helpers.
    void PaintBackground();
    void PaintTitle(int frame);
    int PaintUnlockFrame(int caption, int captionX);
    void PaintQuestion(int titleFrame, int text, bool backButton);
    void PaintPrompt(int visibleFrames);
    void PaintCareerComplete();
    void PaintReborn();

    bool Tapped(int button);
    void Consume(int button);
    bool SeatEmpty(int seat) const;
    bool SeatZeroWon() const;
    bool QuickOrCareer() const;
    bool Career() const;
    sUserProfile& User() const;
    sMatch& Record() const;
};
