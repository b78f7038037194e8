// The frame loop's pass and event pump: pausing on focus changes, touches for
// the tracker, quitting, orientation and pacing.
#include "AppPath.h"
#include "CGame.h"
#include "CTouchScreen.h"
#include "DisplayEmu.h"
#include "FrameDraw.h"
#include "FrameLoop.h"
#include "PDL.h"
#include "NEW_STYLE_Game/CVQLive.h"
#include "SocialEntry.h"
#include "support/TempDir.h"

#include <SDL/SDL.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Drives the frame loop one event or one pass at a time and checks what it did to the game, the
// touch tracker and the platform record. The loop sleeps through a replaceable function pointer;
// tests point it at RecordDelay, so the sleeps it asks for land in gDelays and no time passes. SDL
// and the game are started once for the suite, and since their state is global, SetUp puts it back
// to a known start before each test. Events go straight to HandleEvent, or through SDL's queue
// where the test is about how much one pump takes.
std::vector<unsigned int> gDelays;
void RecordDelay(unsigned int ms) { gDelays.push_back(ms); }

class FrameLoopTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Events need SDL's event queue; the dummy drivers give one without a screen or a sound card.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        // SDL picks its drivers in this call, so the two variables must be set before it.
        // NOPARACHUTE keeps SDL from installing its own handlers for fatal signals.
        ASSERT_EQ(0, SDL_Init(SDL_INIT_VIDEO | SDL_INIT_NOPARACHUTE)) << SDL_GetError();
        // The game's files go to a folder of the test's own.
        sFolder = new TempDir();
        snprintf(g_moudlePath, sizeof(g_moudlePath), "%s", sFolder->Path().c_str());
        snprintf(sav_path, sizeof(sav_path), "%s", sFolder->Path().c_str());
        // The game is made only if none exists yet, and the tear-down leaves it alive.
        if (!gp_GameApp) {
            ASSERT_TRUE(InitGame());
        }
        // The loop as it runs past the start: the start's passes, shown and
        // paced only from its first picture on, lie behind it whichever test
        // runs first.
        void (*saved)(unsigned int) = gpfnFrameDelay;
        gpfnFrameDelay = [](unsigned int) {};
        // Eleven passes, one more than the ten that a start without a picture runs unpaced. The
        // empty delay function keeps them from sleeping.
        for (int i = 0; i <= 10; i++)
            frame_done();
        gpfnFrameDelay = saved;
    }
    static void TearDownTestSuite() {
        SDL_Quit();
        delete sFolder;
        sFolder = nullptr;
    }

    // The delay function is swapped before anything here handles an event, so no step of the
    // set-up can really sleep.
    void SetUp() override {
        mSavedDelay = gpfnFrameDelay;
        gpfnFrameDelay = RecordDelay;
        gDelays.clear();
        PDL_ResetRecord();
        isPause = false;
        quit = 0;
        gp_GameApp->meCtrGameState = CGameState::GameStateMainMenu;
        gp_GameApp->meLeanMode = gp_GameApp->lastLeanMode = CGame::eLeanNormal;
        // Drop any touch left over from another test.
        SDL_Event e;
        // Events are dropped unhandled; one left in the queue would otherwise reach the next
        // test's first pump.
        while (SDL_PollEvent(&e)) {
        }
        Release(0, 0);
        pTouchScreen->Update();
        pTouchScreen->Update();
        // Cleared a second time so that the list is empty when the test body starts, whatever the
        // release and updates above added.
        gDelays.clear();
    }
    // A test may leave the social layer open. The pointer has to go back to null as well as be
    // deleted, because tests read it to tell whether a layer exists.
    void TearDown() override {
        delete g_pVqlive;
        g_pVqlive = nullptr;
        gpfnFrameDelay = mSavedDelay;
    }

    // state is a set of SDL_APP bits saying which kinds of focus changed; gain is 1 for gained and
    // 0 for lost.
    static SDL_Event Focus(Uint8 state, Uint8 gain) {
        SDL_Event e = {};
        e.type = SDL_ACTIVEEVENT;
        e.active.state = state;
        e.active.gain = gain;
        return e;
    }
    // type makes it a press or a release. which is the pointer's number: 0 for the first finger, 1
    // for the second.
    static SDL_Event Button(Uint8 type, Uint8 which, Uint8 button, int x, int y) {
        SDL_Event e = {};
        e.type = type;
        e.button.which = which;
        e.button.button = button;
        e.button.x = (Uint16)x;
        e.button.y = (Uint16)y;
        return e;
    }
    // Here state is a mask of the buttons held during the move, built with SDL_BUTTON(n), unlike
    // the plain button number that Button takes.
    static SDL_Event Motion(Uint8 which, Uint8 state, int x, int y) {
        SDL_Event e = {};
        e.type = SDL_MOUSEMOTION;
        e.motion.which = which;
        e.motion.state = state;
        e.motion.x = (Uint16)x;
        e.motion.y = (Uint16)y;
        return e;
    }
    // Handled at once, past SDL's queue, so its effect can be checked on the next line without a
    // pump.
    static void Press(int x, int y, Uint8 which = 0) { HandleEvent(Button(SDL_MOUSEBUTTONDOWN, which, 1, x, y)); }
    static void Release(int x, int y, Uint8 which = 0) { HandleEvent(Button(SDL_MOUSEBUTTONUP, which, 1, x, y)); }

    // Tells only that the file exists and can be opened, not what is in it.
    static bool Saved(const char* name) {
        FILE* f = fopen((sFolder->Path() + name).c_str(), "rb");
        if (f)
            fclose(f);
        return f != nullptr;
    }

    static TempDir* sFolder;
    void (*mSavedDelay)(unsigned int) = nullptr;
};

TempDir* FrameLoopTest::sFolder = nullptr;

// The sleep is what the work left of the interval, in whole milliseconds, but at least 15. At 1/30
// s, 10 ms of work leaves 23; 25 ms would leave 8, so 15 is used, as it is when the work overran
// or the interval is zero.
TEST_F(FrameLoopTest, PacesEachPassToTheFrameIntervalWithAtLeast15Ms) {
    struct Case {
        double work;
        float interval;
        unsigned int sleep;
    };
    const Case cases[] = {
        {0.0, 1.0f / 30, 33},   {0.010, 1.0f / 30, 23}, {0.0183, 1.0f / 30, 15}, {0.025, 1.0f / 30, 15},
        {2.0, 1.0f / 30, 15},   {0.0, 0.0f, 15},        {0.001, 0.1f, 99},       {-0.0, 1.0f / 30, 33},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.sleep, FramePaceDelayMs(c.work, c.interval)) << c.work << " of " << c.interval;
    }
}

TEST_F(FrameLoopTest, PassesAreNotPacedUntilOneDrawsAPicture) {
    FrameDraw* draw = FrameDraw::getInstance();
    draw->SetRecording(true);
    enum Drawn { eNothing, eFill, eImage };
    // Runs one pass with the given drawing and returns the number of sleeps so far, not just this
    // pass's: a result that grew by one means the pass was paced. A picture is a quad with a
    // texture and texture coordinates; a fill has texture 0 and none.
    auto pass = [draw](Drawn drawn) {
        draw->BeginFrame();
        const GLfixed color[4] = {0, 0, 0, 65536};
        const GLfloat v[12] = {0, 0, 0, 0, 10, 0, 10, 0, 0, 10, 10, 0};
        const GLfloat tc[8] = {0, 0, 0, 1, 1, 0, 1, 1};
        if (drawn != eNothing)
            draw->Quad(drawn == eImage ? 1 : 0, color, v, drawn == eImage ? tc : nullptr);
        frame_done();
        return gDelays.size();
    };
    // The suite's set-up has already run past the start, so the unpaced state has to be brought
    // back first.
    RestartPassPacing();
    EXPECT_EQ(0u, pass(eNothing));  // only the clear of the start
    EXPECT_EQ(0u, pass(eFill));     // a black fill, as a fade draws
    EXPECT_EQ(1u, pass(eImage));
    EXPECT_EQ(2u, pass(eNothing));  // paced from then on
    // A start that never draws a picture is paced after ten passes.
    RestartPassPacing();
    gDelays.clear();
    for (int i = 0; i < 12; i++)
        pass(eFill);
    // Passes 1 to 10 go unpaced; 11 and 12 sleep once each.
    EXPECT_EQ(2u, gDelays.size());
    draw->SetRecording(false);
}

TEST_F(FrameLoopTest, FocusLossPausesAndGainResumesEachAfterHalfASecond) {
    HandleEvent(Focus(SDL_APPINPUTFOCUS, 0));
    EXPECT_TRUE(isPause);
    HandleEvent(Focus(SDL_APPINPUTFOCUS, 1));
    EXPECT_FALSE(isPause);
    HandleEvent(Focus(SDL_APPACTIVE, 0));  // minimised
    EXPECT_TRUE(isPause);
    // The mouse bit alone is ignored, but arriving together with SDL_APPACTIVE it does not hide
    // the return of the window.
    HandleEvent(Focus(SDL_APPACTIVE | SDL_APPMOUSEFOCUS, 1));
    EXPECT_FALSE(isPause);
    // One half-second sleep and one music notice for each of the four changes, losses and gains
    // alike.
    EXPECT_EQ(std::vector<unsigned int>({500, 500, 500, 500}), gDelays);
    EXPECT_EQ(4, PDL_GetRecord().musicNoticeCalls);
    EXPECT_TRUE(PDL_GetRecord().musicPlaying);
}

TEST_F(FrameLoopTest, ThePointerLeavingTheWindowIsNoFocusChange) {
    HandleEvent(Focus(SDL_APPMOUSEFOCUS, 0));
    EXPECT_FALSE(isPause);
    // Paused by hand, so that a pointer coming back and wrongly taken for a focus gain would show
    // as a resume.
    isPause = true;
    HandleEvent(Focus(SDL_APPMOUSEFOCUS, 1));
    EXPECT_TRUE(isPause);
    EXPECT_TRUE(gDelays.empty());
    EXPECT_EQ(0, PDL_GetRecord().musicNoticeCalls);
}

TEST_F(FrameLoopTest, APressReachesTheTrackerAsTheRawPointUnderTheMouse) {
    DisplayEmu* display = DisplayEmu::GetInstance();
    // Window coordinates are unscaled positions times the display's scale, so the test holds at
    // whatever scale the display has.
    int wx = 85 * display->Scale(), wy = 10 * display->Scale();
    PanelPoint raw = display->RawFromWindow(wx, wy);
    Press(wx, wy);
    ASSERT_TRUE(pTouchScreen->IsScreenTouch());
    CTouchPoint began;
    pTouchScreen->GetBeganPoint(began);
    EXPECT_FLOAT_EQ(raw.x, began.m_x);
    EXPECT_FLOAT_EQ(raw.y, began.m_y);
    // Logical pixel (5, 10) is shown there; the tracker sees it in button space.
    EXPECT_EQ(5, gp_GameApp->gBnTouchX);
    EXPECT_EQ(11, gp_GameApp->gBnTouchY);
    Release(wx, wy);
    EXPECT_FALSE(pTouchScreen->IsScreenTouch());
}

// The held buttons must be exactly the left one: with the right one held too, the drag is ignored.
TEST_F(FrameLoopTest, OnlyADragWithTheLeftButtonAloneMovesTheTouch) {
    int scale = DisplayEmu::GetInstance()->Scale();
    Press(100 * scale, 100 * scale);
    struct Case {
        Uint8 state;
        bool moves;
    };
    const Case cases[] = {{0, false}, {SDL_BUTTON(3), false}, {SDL_BUTTON(1) | SDL_BUTTON(3), false},
                          {SDL_BUTTON(1), true}};
    int x = 100;
    for (const Case& c : cases) {
        // Each move goes to a new place, 120, 140, 160 and 180, so an ignored one leaves the
        // tracker's position different from the raw point.
        x += 20;
        HandleEvent(Motion(0, c.state, x * scale, 100 * scale));
        PanelPoint raw = DisplayEmu::GetInstance()->RawFromWindow(x * scale, 100 * scale);
        // The picture lies turned on the panel, so a move along the window's x shows up in the raw
        // y.
        EXPECT_EQ(c.moves, gp_GameApp->mitouchY == (int)raw.y) << (int)c.state;
    }
}

TEST_F(FrameLoopTest, OtherButtonsAndTheWheelTouchNothing) {
    // SDL 1.2 reports a turn of the wheel as a press of a button of its own, so the wheel takes
    // the same path as the other buttons.
    for (Uint8 button : {SDL_BUTTON_RIGHT, SDL_BUTTON_MIDDLE, SDL_BUTTON_WHEELUP, SDL_BUTTON_WHEELDOWN}) {
        HandleEvent(Button(SDL_MOUSEBUTTONDOWN, 0, button, 200, 200));
        EXPECT_FALSE(pTouchScreen->IsScreenTouch()) << (int)button;
    }
}

TEST_F(FrameLoopTest, ASecondFingerReachesTheTrackerOnlyWhileTheSocialLayerIsOpen) {
    // The same press is sent twice, before and after the layer opens, so only the layer can
    // account for the different result.
    Press(200, 200, 1);
    EXPECT_FALSE(pTouchScreen->IsScreenTouch());
    m_VQLiveNew(0);
    ASSERT_NE(nullptr, g_pVqlive);
    Press(200, 200, 1);
    EXPECT_TRUE(pTouchScreen->IsScreenTouch());
    Release(200, 200, 1);
    EXPECT_FALSE(pTouchScreen->IsScreenTouch());
}

// Two quick taps on a slow frame all wait in the queue together. Each pump
// sees one change of the finger: down on the first, up, down on the second
// (with its move), up.
TEST_F(FrameLoopTest, QuickTapsQueuedTogetherChangeTheFingerOncePerPump) {
    int scale = DisplayEmu::GetInstance()->Scale();
    SDL_Event events[] = {Button(SDL_MOUSEBUTTONDOWN, 0, 1, 100 * scale, 100 * scale),
                          Button(SDL_MOUSEBUTTONUP, 0, 1, 100 * scale, 100 * scale),
                          Button(SDL_MOUSEBUTTONDOWN, 0, 1, 200 * scale, 50 * scale),
                          Motion(0, SDL_BUTTON(1), 210 * scale, 50 * scale),
                          Button(SDL_MOUSEBUTTONUP, 0, 1, 210 * scale, 50 * scale)};
    for (SDL_Event& e : events)
        ASSERT_EQ(0, SDL_PushEvent(&e));
    const bool touched[] = {true, false, true, false};
    // Button space starts 80 to the right of the window's edge: a press at 100 gives 20, one at
    // 200 gives 120. The move to 210 handled in the third pump leaves this value at 120.
    const int touchX[] = {20, 20, 120, 120};
    for (int pump = 0; pump < 4; pump++) {
        PumpEvents();
        EXPECT_EQ(touched[pump], pTouchScreen->IsScreenTouch()) << pump;
        EXPECT_EQ(touchX[pump], gp_GameApp->gBnTouchX) << pump;
        if (!touched[pump]) {
            EXPECT_TRUE(gp_GameApp->mbTouchOver) << pump;
        }
    }
    SDL_Event left;
    // Four pumps used up all five events, since the move shared a pump with the second press.
    EXPECT_EQ(0, SDL_PollEvent(&left));
}

TEST_F(FrameLoopTest, AReleaseEndsThePumpAndWhatFollowsWaitsForTheNext) {
    Press(100, 100);
    // The focus loss waits behind the release, so isPause tells how far a pump got: still false
    // after the first, true after the second.
    SDL_Event events[] = {Button(SDL_MOUSEBUTTONUP, 0, 1, 100, 100), Focus(SDL_APPINPUTFOCUS, 0)};
    for (SDL_Event& e : events)
        ASSERT_EQ(0, SDL_PushEvent(&e));
    PumpEvents();
    EXPECT_FALSE(pTouchScreen->IsScreenTouch());
    EXPECT_FALSE(isPause);
    PumpEvents();
    EXPECT_TRUE(isPause);
}

TEST_F(FrameLoopTest, QuitSavesUnlessOnTheSplashAndTheRestOfThePumpStillRuns) {
    for (CGameState::EState state : {CGameState::GameStateSplash, CGameState::GameStateMainMenu}) {
        // Files from the earlier state are removed, so finding one afterwards means this pass
        // wrote it.
        remove((sFolder->Path() + "ZAXSetting.sav").c_str());
        remove((sFolder->Path() + "ZAXMatch.sav").c_str());
        gp_GameApp->meCtrGameState = state;
        quit = 0;
        // Switched off beforehand, so that finding it on again shows that quitting restores the
        // screen timeout.
        PDL_ScreenTimeoutEnable(false);
        SDL_Event quitEvent = {};
        quitEvent.type = SDL_QUIT;
        ASSERT_EQ(0, SDL_PushEvent(&quitEvent));
        // Unlike a release, a quit does not end the pump: this press, queued behind it, must still
        // reach the tracker in the same pass.
        SDL_Event press = Button(SDL_MOUSEBUTTONDOWN, 0, 1, 200, 200);
        ASSERT_EQ(0, SDL_PushEvent(&press));
        isPause = true;  // a paused pass presents nothing: only the pump runs
        frame_done();
        EXPECT_EQ(1, quit) << state;
        EXPECT_TRUE(PDL_GetRecord().screenTimeoutEnabled) << state;
        EXPECT_TRUE(pTouchScreen->IsScreenTouch()) << state;
        bool splash = state == CGameState::GameStateSplash;
        // On the splash both files must be missing; on the main menu both must be there.
        EXPECT_NE(splash, Saved("ZAXSetting.sav")) << state;
        EXPECT_NE(splash, Saved("ZAXMatch.sav")) << state;
        Release(200, 200);
    }
}

// On the match screen the platform is told only when the lean mode differs from the last one.
// Elsewhere the lean counts as normal whatever its value: main menu with eLean90 and last eLean90
// sends 270 and sets the last mode to normal.
TEST_F(FrameLoopTest, OrientationFollowsTheLeanModeOnlyOnTheMatchScreen) {
    using S = CGameState;
    struct Case {
        S::EState state;
        CGame::ELeanMode lean, last;
        int orientation;  // -1: the platform is told nothing
        CGame::ELeanMode lastAfter;
    };
    const Case cases[] = {
        {S::GameStateMatch, CGame::eLean90, CGame::eLeanNormal, PDL_ORIENTATION_0, CGame::eLean90},
        {S::GameStateMatch, CGame::eLean90, CGame::eLean90, -1, CGame::eLean90},
        {S::GameStateMatch, CGame::eLeanNormal, CGame::eLean90, PDL_ORIENTATION_270, CGame::eLeanNormal},
        {S::GameStateMatch, CGame::eLeanNormal, CGame::eLeanNormal, -1, CGame::eLeanNormal},
        {S::GameStateMainMenu, CGame::eLean90, CGame::eLean90, PDL_ORIENTATION_270, CGame::eLeanNormal},
        {S::GameStateScoreBoard, CGame::eLeanNormal, CGame::eLean90, PDL_ORIENTATION_270, CGame::eLeanNormal},
        {S::GameStateMainMenu, CGame::eLean90, CGame::eLeanNormal, -1, CGame::eLeanNormal},
        {S::GameStateSplash, CGame::eLeanNormal, CGame::eLeanNormal, -1, CGame::eLeanNormal},
    };
    for (const Case& c : cases) {
        PDL_ResetRecord();
        // This call is counted too, hence one call below where the game says nothing and two where
        // it sends a value.
        PDL_SetOrientation(PDL_ORIENTATION_180);  // neither value the game sends
        gp_GameApp->meCtrGameState = c.state;
        gp_GameApp->meLeanMode = c.lean;
        gp_GameApp->lastLeanMode = c.last;
        FollowLeanMode();
        const PDL_Record& r = PDL_GetRecord();
        EXPECT_EQ(c.orientation < 0 ? 1 : 2, r.orientationCalls) << c.state << " " << c.lean << " " << c.last;
        EXPECT_EQ(c.orientation < 0 ? PDL_ORIENTATION_180 : c.orientation, r.orientation) << c.state;
        EXPECT_EQ(c.lastAfter, gp_GameApp->lastLeanMode) << c.state << " " << c.lean << " " << c.last;
    }
}

TEST_F(FrameLoopTest, APausedPassCountsAFrameButLeavesTheOrientationAlone) {
    gp_GameApp->meCtrGameState = CGameState::GameStateMatch;
    gp_GameApp->meLeanMode = CGame::eLean90;
    isPause = true;
    uint32_t frame = g_dwCurrentFrm;
    RunFramePass();
    EXPECT_EQ(frame + 1, g_dwCurrentFrm);
    EXPECT_EQ(0, PDL_GetRecord().orientationCalls);
    ASSERT_EQ(1u, gDelays.size());
    EXPECT_GE(gDelays[0], 15u);
    // A pass with almost no work sleeps about 33 ms at 30 frames a second; 15 is the floor.
    EXPECT_LE(gDelays[0], 34u);

    isPause = false;
    gDelays.clear();
    // The same state no longer paused: now the eLean90 set above reaches the platform as
    // orientation 0.
    RunFramePass();
    EXPECT_EQ(frame + 2, g_dwCurrentFrm);
    EXPECT_EQ(PDL_ORIENTATION_0, PDL_GetRecord().orientation);
    ASSERT_EQ(1u, gDelays.size());
    EXPECT_GE(gDelays[0], 15u);
}

// Once the layer's last screen leaves, the layer ends, and the pass after
// it says so closes it.
TEST_F(FrameLoopTest, TheSocialLayerEndsInThePassAfterItSaysSo) {
    m_VQLiveNew(3);
    ASSERT_NE(nullptr, g_pVqlive);
    EXPECT_EQ(3, g_pVqlive->GetLanguage());
    // With its screen still open the layer must survive a pass; the end comes only after the pop
    // below.
    RunFramePass();
    EXPECT_FALSE(g_pVqlive->IsTerminal());
    ASSERT_TRUE(g_pVqlive->PopVQLiveState(false));
    RunFramePass();  // the screen goes; with none left the layer says so
    ASSERT_NE(nullptr, g_pVqlive);
    EXPECT_TRUE(g_pVqlive->IsTerminal());
    RunFramePass();
    EXPECT_EQ(nullptr, g_pVqlive);
}

}  // namespace
