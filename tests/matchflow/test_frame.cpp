// The frame step: when the deal animation starts, the enlarged-hand view, the
// way out of a lost connection, the choice of the win-or-lose show, and the
// in-game menu's help pages and volume sliders.
#include "CLoadingScreen.h"
#include "CMenu.h"
#include "CTouchScreen.h"
#include "FlowFixture.h"
#include "Graphics.h"
#include "Zephnet.h"

class FrameStep : public FlowTest {
protected:
    void SetUp() override {
        FlowTest::SetUp();
        Pile(5, 3);
        for (int s = 0; s < 4; s++)
            Hand(s, {{1, 1}, {2, 2}, {3, 3}});
        GiveTurn(eWest);
    }
    void Frame() { match->Update(0); }
};

TEST_F(FrameStep, DealAnimationStartsAfterTheOpening) {
    struct Case {
        const char* what;
        int playBegin;
        bool dealArrived, objectiveShown;
        int startsAt;  // 0: never within 100 frames
    };
    const Case cases[] = {
        {"first match of a profile", 0, true, false, 33},
        {"later matches", 33, true, false, 1},
        {"no deal from the server", 33, false, false, 0},
        {"objective still shown", 33, true, true, 0},
    };
    for (const Case& c : cases) {
        match->meCrtState = CGameStateMatch::eDealCards;
        match->miPlayBegin = c.playBegin;
        match->mbCanDealCards = c.dealArrived;
        match->mbAlreadyDeal = false;
        match->mbPaintInIDLE = c.objectiveShown;
        int startedAt = 0;
        for (int frame = 1; frame <= 100 && !startedAt; frame++) {
            Frame();
            if (match->mbAlreadyDeal)
                startedAt = frame;
        }
        EXPECT_EQ(startedAt, c.startsAt) << c.what;
        if (c.objectiveShown) {
            EXPECT_EQ(match->miPlayBegin, c.playBegin) << c.what;
        }
    }
}

// A finger on the circle over the hand opens the enlarged view; a tap that is
// on pause or on the hand strip leaves it open, any other tap closes it.
TEST_F(FrameStep, EnlargedHandView) {
    CPlayer* south = Seat(eSouth);
    south->miCardSelect = 1;
    south->miCardLastSelect = 0;
    Hold(0);
    Hold(252);
    Frame();
    EXPECT_TRUE(mGame.mbSelectBigCard);
    const int keeps[] = {114, 253};
    for (int bn : keeps) {
        NoTouch();
        Lift(0);
        Lift(bn);
        Frame();
        EXPECT_TRUE(mGame.mbSelectBigCard) << bn;
    }
    NoTouch();
    south->miCardSelect = 2;
    Lift(0);
    Frame();
    EXPECT_FALSE(mGame.mbSelectBigCard);
    EXPECT_EQ(south->miCardLastSelect, 2);
}

// After a lost connection a tap leads to the multiplayer menu; the rest of
// the frame still runs.
TEST_F(FrameStep, LostConnectionWaitsForATap) {
    mGame.meGameMode = CGame::eMultiPlayer_Wifi;
    match->meCrtState = CGameStateMatch::eOnlineError;
    match->miMatchThinkTime = 5;
    Frame();
    EXPECT_FALSE(mGame.mbNeedChangeState);
    EXPECT_EQ(match->miMatchThinkTime, 4);
    Lift(0);
    Frame();
    EXPECT_TRUE(mGame.mbNeedChangeState);
    EXPECT_EQ(mGame.meTarState, CGameState::GameStateMainMenu);
    EXPECT_EQ(mGame.miTarSubState, CGameState::eMainMenu_MUltiplayMode);
    EXPECT_EQ(match->miMatchThinkTime, 3);
}

// An online match whose game is no longer started on the service ends in the
// error page; a tap there leaves for the online menu with the points posted,
// or for the multiplayer choice without the facade when the server is gone.
// The frame ends either way.
TEST_F(FrameStep, OnlineMatchEndsWithItsGame) {
    struct Case {
        const char* what;
        bool facade, started, connected, inError, tap;
        bool error, leaves, facadeAfter;
        int subState;
    };
    const Case cases[] = {
        {"game running", true, true, true, false, false, false, false, true, 0},
        {"game no longer started", true, false, true, false, false, true, false, true, 0},
        {"no online service", false, false, false, false, false, true, false, false, 0},
        {"error page, no tap", true, true, true, true, false, true, false, true, 0},
        {"tap, still connected", true, true, true, true, true, true, true, true, CGameState::eMainMenu_OnlineAction},
        {"tap, server gone", true, true, false, true, true, true, true, false, CGameState::eMainMenu_MUltiplayMode},
    };
    mGame.meGameMode = CGame::eMultiPlayer_Online;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Zephnet::release();
        if (c.facade) {
            Zephnet::GetInstance()->GetData()->m_gameState = c.started ? GAME_T_STARTTED : GAME_T_NONE;
            Zephnet::GetInstance()->GetData()->mbIsConnected = c.connected;
        }
        match->meCrtState = c.inError ? CGameStateMatch::eOnlineError : CGameStateMatch::ePlayCards;
        mGame.mbNeedChangeState = false;
        match->miMatchThinkTime = 5;
        if (c.tap)
            Lift(0);
        else
            NoTouch();
        Frame();
        EXPECT_EQ(match->meCrtState == CGameStateMatch::eOnlineError, c.error);
        EXPECT_EQ(match->miMatchThinkTime, c.error ? 5 : 4);
        EXPECT_EQ(mGame.mbNeedChangeState, c.leaves);
        if (c.leaves) {
            EXPECT_EQ(mGame.miTarSubState, c.subState);
        }
        EXPECT_EQ(Zephnet::HasInstance(), c.facadeAfter);
    }
    Zephnet::release();
}

TEST_F(FrameStep, WinLoseShowOfTheHand) {
    struct Case {
        const char* what;
        CGame::EGameMode mode;
        int winner, difficulty, userScore, oppScore;
        int style;
        bool quickOver;
    };
    const Case cases[] = {
        {"quick, won, an opponent past 750", CGame::eQuickPlay, 0, 3, 400, 760, 0, true},
        {"quick, lost, all below 250", CGame::eQuickPlay, 2, 1, 100, 200, 1, false},
        {"quick, lost, an opponent at 500", CGame::eQuickPlay, 2, 2, 100, 500, 2, true},
        {"quick, unknown level plays to 250", CGame::eQuickPlay, 2, 7, 100, 260, 2, true},
        {"quick, the player reached 250", CGame::eQuickPlay, 0, 0, 250, 0, 0, true},
        {"career, won but behind", CGame::eMatchMode, 0, 1, 300, 400, 1, false},
        {"career, won and ahead", CGame::eMatchMode, 0, 1, 500, 400, 0, false},
        {"career, lost", CGame::eMatchMode, 3, 1, 500, 400, 1, false},
        {"LAN, own seat won", CGame::eMultiPlayer_Wifi, 0, 1, 0, 0, 0, false},
        {"LAN, another seat won", CGame::eMultiPlayer_Wifi, 2, 1, 0, 0, 1, false},
        {"one device, seat 0 won", CGame::eMultiPlayerMode, 0, 1, 0, 0, 0, false},
        {"one device, another won", CGame::eMultiPlayerMode, 1, 1, 0, 0, 1, false},
    };
    client0->SetSlotID(0);
    for (const Case& c : cases) {
        mGame.meGameMode = c.mode;
        mGame.mbQuickOver = false;
        mGame.miLastWinner = c.winner;
        sUserProfile& u = User();
        u.miMatchDifficultyQuick = c.difficulty;
        u.QuickUserScore = u.Score = c.userScore;
        u.OppQuickIconScore1 = u.OppIconScore1 = 10;
        u.OppQuickIconScore2 = u.OppIconScore2 = c.oppScore;
        u.OppQuickIconScore3 = u.OppIconScore3 = 10;
        EXPECT_EQ(match->ChooseVideoStyle(), c.style) << c.what;
        EXPECT_EQ(mGame.mbQuickOver, c.quickOver) << c.what;
    }
}

class InGameMenu : public FrameStep {
protected:
    void SetUp() override {
        FrameStep::SetUp();
        match->meCrtState = CGameStateMatch::eInGameMenu;
        NoTouch();
    }
};

// A page turn slides 86 pixels a frame and 1 for the last few: 12 frames.
TEST_F(InGameMenu, HelpPageTurn) {
    match->mbPaintHelp = true;
    for (int dir : {+1, -1}) {
        match->mbMoveHelp = true;
        match->miHelpMoveDir = dir;
        int frames = 0;
        while (match->mbMoveHelp && frames < 100) {
            Frame();
            frames++;
        }
        EXPECT_EQ(frames, 12) << dir;
        EXPECT_EQ(match->miHelpDeltaX, 0);
        EXPECT_EQ(match->miHelpMoveDir, 0);
    }
    EXPECT_EQ(match->selectHelpHint, 0);
    EXPECT_EQ(match->miHelpCenterX[0], 200);
    match->mbMoveHelp = true;
    match->miHelpMoveDir = 1;
    for (int i = 0; i < 12; i++)
        Frame();
    EXPECT_EQ(match->selectHelpHint, 1);
    EXPECT_EQ(match->miHelpCenterX[1], 200);
}

// An idle page starts scrolling up after 61 frames and starts again from
// below once its text has gone past the top.
TEST_F(InGameMenu, HelpPageScrollsWhenIdle) {
    match->mbPaintHelp = true;
    match->selectHelpHint = 3;
    HelpScrollH[3] = 100;
    HelpScrollY = 0;
    HelpWaitFrames = 0;
    int firstMove = 0;
    for (int frame = 1; frame <= 100 && !firstMove; frame++) {
        Frame();
        if (HelpScrollY != 0)
            firstMove = frame;
    }
    EXPECT_EQ(firstMove, 62);
    HelpScrollY = -240;
    Frame();
    EXPECT_EQ(HelpScrollY, 140);
    // A finger that drags the page moves it; letting go waits again.
    match->mbScrollPage = true;
    Hold(0);
    mGame.gBnTouchDetaY = 25;
    Frame();
    EXPECT_EQ(HelpScrollY, 165);
    NoTouch();
    Frame();
    EXPECT_EQ(HelpWaitFrames, 0);
    EXPECT_EQ(match->miHelpDeltaYBak, 0);
}

TEST_F(InGameMenu, VolumeSliders) {
    const char* items[3] = {"a", "b", "c"};
    CMenu* options = new (POOL_DYNAMIC) CMenu(CGameState::moKeypad, 0, Graphics::getInstance(), POOL_DYNAMIC);
    options->Initialize(3, items, false);
    match->mpIGM = match->mpIGM_Option = options;
    struct Case {
        bool music;
        int touchY, volume;
    };
    const Case cases[] = {{true, 62, 0}, {true, 341, 100}, {true, 200, 49}, {false, 10, 0}, {false, 400, 100}};
    for (const Case& c : cases) {
        match->ajustMusicVol = c.music;
        match->ajustSoundVol = !c.music;
        Hold(294);
        mGame.mitouchY = c.touchY;
        Frame();
        EXPECT_EQ(User().GameOptionIn[c.music ? 0 : 1], c.volume) << c.touchY;
    }
}
