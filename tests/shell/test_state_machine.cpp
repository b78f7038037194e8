// The deferred state machine of the application object: when states are made,
// finalised and deleted, when the loading screen and the change delay start,
// and how a state is driven through its loading protocol.
#include <gtest/gtest.h>

#include <algorithm>

#include "CGameProfile.h"
#include "CGameStateFactory.h"
#include "CGameStatePlaceholder.h"
#include "CMenu.h"
#include "Client.h"
#include "Server.h"
#include "ShellFixture.h"

using State = CGameState;

namespace {
// Compares whole entries, so counting "Update" does not pick up "UpdateLeanMode 1".
int Count(const std::vector<std::string>& log, const std::string& entry) {
    return (int)std::count(log.begin(), log.end(), entry);
}
}  // namespace

class StateMachine : public ShellFixture {
protected:
    std::vector<std::string> log;
};

TEST_F(StateMachine, FirstUpdateCreatesTheSplashInTheSameFrameWithoutLoadingScreen) {
    ASSERT_EQ(game->GetCrtGameState(), State::GameStateIDLE);
    // Update only files the request: the target is set while the state pointer is still null.
    // ExecuteChangeGameState then builds the state.
    game->Update(0);
    EXPECT_TRUE(game->mbNeedChangeState);
    EXPECT_EQ(game->meTarState, State::GameStateSplash);
    EXPECT_EQ(game->GetCtrGameStatePointer(), nullptr);

    game->ExecuteChangeGameState();
    EXPECT_EQ(game->GetCrtGameState(), State::GameStateSplash);
    ASSERT_NE(game->GetCtrGameStatePointer(), nullptr);
    EXPECT_EQ(game->GetGameStatePointer(State::GameStateSplash), game->GetCtrGameStatePointer());
    EXPECT_FALSE(game->mbDrawLoading);
    EXPECT_EQ(DelayFileStream, 0);
}

TEST_F(StateMachine, FactoryMakesEachStateAndNothingElse) {
    for (int s = State::GameStateSplash; s < State::GameStateCount; s++) {
        CGameState* state = CGameStateFactory::CreateGameState(game, (State::EState)s);
        ASSERT_NE(state, nullptr) << s;
        EXPECT_EQ(state->GetCrtGameState(), s);
        EXPECT_EQ(state->mpGame, game);
        // The destructor must run before resetPool gives the memory back, and the pool is reset in
        // each round so that the next state starts with room.
        delete state;
        resetPool(1);
    }
    // The values on either side of the valid range give null instead of a state.
    EXPECT_EQ(CGameStateFactory::CreateGameState(game, State::GameStateIDLE), nullptr);
    EXPECT_EQ(CGameStateFactory::CreateGameState(game, State::GameStateCount), nullptr);
}

TEST_F(StateMachine, LeavingTheSplashForTheMainMenuNeedsNoLoadingScreenOrDelay) {
    Frame();
    ASSERT_EQ(game->GetCrtGameState(), State::GameStateSplash);
    // This pair of states is an exception: the change itself sets mbForceNoLoading, and the old
    // state is already gone when the call returns.
    game->SetGameState(State::GameStateMainMenu);
    game->ExecuteChangeGameState();
    EXPECT_EQ(game->GetCrtGameState(), State::GameStateMainMenu);
    EXPECT_FALSE(game->mbDrawLoading);
    EXPECT_TRUE(game->mbForceNoLoading);
    EXPECT_EQ(DelayFileStream, 0);
    EXPECT_EQ(game->GetGameStatePointer(State::GameStateSplash), nullptr);
}

TEST_F(StateMachine, MainMenuToMatchBringsUpTheLoadingScreenAndTheDelay) {
    InstallRecordingState(game, State::GameStateMainMenu, &log);
    // The counterpart of the splash case. The loading screen restarts from animation frame 0, and
    // DelayFileStream begins a countdown of 30 updates.
    game->SetGameState(State::GameStateMatch);
    game->ExecuteChangeGameState();
    EXPECT_EQ(game->GetCrtGameState(), State::GameStateMatch);
    EXPECT_TRUE(game->mbDrawLoading);
    EXPECT_FALSE(game->mbLoadingOver);
    EXPECT_EQ(game->miLoadingAnimCtr, 0);
    EXPECT_FALSE(game->mbForceNoLoading);
    EXPECT_EQ(DelayFileStream, 30);
    // The old state was finalised, then deleted, and only then was the new one made.
    EXPECT_EQ(log, (std::vector<std::string>{"ClassFinalize", "deleted"}));
    EXPECT_EQ(game->GetGameStatePointer(State::GameStateMainMenu), nullptr);
}

TEST_F(StateMachine, TheUserRecordKeepsTheStateEnteredExceptFromTheSplash) {
    sUserProfile& user = CGameProfile::mpActiveProfile->msProfile.msUserData[0];
    // A marker that is no state's value, so an unwanted write is noticed.
    user.miCurState = -5;
    Frame();
    // (The main menu records its own entry, so the results screen shows the
    // shell's part here.)
    game->SetGameState(State::GameStateScoreBoard);
    game->ExecuteChangeGameState();
    EXPECT_EQ(user.miCurState, -5);
    // The state being left is now the results screen, not the splash, so this change is recorded.
    game->SetGameState(State::GameStateMatch);
    game->ExecuteChangeGameState();
    EXPECT_EQ(user.miCurState, State::GameStateMatch);
    // With no user selected there is no record to write.
    CGameProfile::mpActiveProfile->msProfile.miCurUser = -1;
    // An index of -1 must not be used to reach into msUserData, yet the state change itself still
    // goes through.
    game->SetGameState(State::GameStateMainMenu);
    game->ExecuteChangeGameState();
    EXPECT_EQ(game->GetCrtGameState(), State::GameStateMainMenu);
}

TEST_F(StateMachine, OrientationSwitchIsStoredInTheUserOptions) {
    sUserProfile& user = CGameProfile::mpActiveProfile->msProfile.msUserData[0];
    // Item 1 comes first so that both rounds really switch: upright to turned, then back.
    for (int item : {1, 0}) {
        game->mpMenuHVChange->ResetSelectTo(item);
        // Starts the shine of the chosen item. The choice takes effect only when the shine has run
        // out, which the nine updates below allow for; the menu is then inactive again.
        game->mpMenuHVChange->TriggerShine(4);
        for (int i = 0; i < 9; i++)
            game->Update(0);
        EXPECT_EQ(user.GameOptionIn[6], item);
        EXPECT_EQ(game->GetLeanMode(), item ? CGame::eLean90 : CGame::eLeanNormal);
        EXPECT_FALSE(game->mpMenuHVChange->mbMenuActive);
    }
}

TEST_F(StateMachine, SocialLayerActionsSetAsideTheSuspendedMatch) {
    sUserProfile& user = CGameProfile::mpActiveProfile->msProfile.msUserData[0];
    user.mbHaveMatchSave = true;
    // Action 0 is no action: the name is ignored and the saved match stays available.
    autoStartGame(0, "ignored");
    EXPECT_EQ(game->mbSuspendMatchSave, 0);
    EXPECT_TRUE(user.mbHaveMatchSave);
    EXPECT_FALSE(game->mbAutoEntryOnline);

    enterLeaderBoard();
    EXPECT_EQ(game->mbSuspendMatchSave, 4);
    EXPECT_STREQ(game->mbAutoGameName, "");
    EXPECT_TRUE(game->mbAutoEntryOnline);
    // The user had a saved match, so its flag moves: mbHaveSaveBak becomes true and
    // mbHaveMatchSave false.
    EXPECT_TRUE(game->mbHaveSaveBak);
    EXPECT_FALSE(user.mbHaveMatchSave);

    const std::string longName(40, 'n');
    // The 40 letters are cut to 31. By now mbHaveMatchSave is already false, so this action finds
    // no save to set aside and mbHaveSaveBak ends up false.
    autoStartGame(2, longName.c_str());
    EXPECT_EQ(std::string(game->mbAutoGameName), std::string(31, 'n'));
    EXPECT_FALSE(game->mbHaveSaveBak);
}

TEST_F(StateMachine, PendingActionAtStartGoesStraightToTheMainMenu) {
    // With an action waiting, the first frame skips the splash that an idle start would otherwise
    // enter.
    game->SetSuspendMatchSave(2, "room");
    Frame();
    EXPECT_EQ(game->GetCrtGameState(), State::GameStateMainMenu);
    EXPECT_FALSE(game->mbDrawLoading);
}

TEST_F(StateMachine, TwoRequestsInOneFrameTheLastWins) {
    Frame();
    game->SetGameState(State::GameStateMatch);
    // SetGameState only notes a target, so the second call replaces the first and no match state
    // exists afterwards.
    game->SetGameState(State::GameStateScoreBoard);
    game->ExecuteChangeGameState();
    EXPECT_EQ(game->GetCrtGameState(), State::GameStateScoreBoard);
    EXPECT_EQ(game->GetGameStatePointer(State::GameStateMatch), nullptr);
}

TEST_F(StateMachine, ChangeToTheCurrentStateKeepsItAndDropsSubStateAndHint) {
    RecordingState* s = InstallRecordingState(game, State::GameStateMainMenu, &log);
    // The sub-state and the hint are meant for the next state. As no new one is made, both must
    // fall back to -1, or they would leak into a later change.
    s->SetInitState(7);
    game->SetLoadRnd(3);
    game->SetGameState(State::GameStateMainMenu);
    game->ExecuteChangeGameState();
    EXPECT_EQ(game->GetCtrGameStatePointer(), s);
    // An empty log shows that the state was neither finalised nor deleted.
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(game->miTarSubState, -1);
    EXPECT_EQ(game->miBakLoadRnd, -1);
    EXPECT_FALSE(game->mbNeedChangeState);
}

TEST_F(StateMachine, SubStateAndLoadingHintReachTheNextState) {
    InstallRecordingState(game, State::GameStateMatch, &log);
    // The sub-state is set on the state being left and turns up as meInitState of its successor.
    game->GetCtrGameStatePointer()->SetInitState(10);
    game->SetLoadRnd(4);
    game->SetGameState(State::GameStateMainMenu);
    game->ExecuteChangeGameState();
    EXPECT_EQ(game->GetCtrGameStatePointer()->meInitState, 10);
    // A hint comes back with 100 added, so 4 reads as 104 and cannot be confused with a random
    // page from 0 to 17.
    EXPECT_EQ(game->GetLoadRnd(), 104);
    EXPECT_EQ(game->miTarSubState, -1);

    // Without a hint the loading page is one of the 18 random ones.
    game->SetGameState(State::GameStateMatch);
    game->ExecuteChangeGameState();
    EXPECT_GE(game->GetLoadRnd(), 0);
    EXPECT_LT(game->GetLoadRnd(), 18);
}

TEST_F(StateMachine, LoadingProtocolPacksThenSpritesThenInitializeThenUpdates) {
    RecordingState* s = InstallRecordingState(game, State::GameStateMainMenu, &log);
    // Makes the recording state report its packs as missing for two more frames after the first
    // request.
    s->packFrames = 2;
    // With the loading screen off, the log holds no DrawLoading entries and the state is painted
    // as soon as it is initialized.
    game->mbDrawLoading = false;
    Frames(8);
    std::vector<std::string> expected = {
        "IsResPackReady", "InitializeResPack",  // frame 1: nothing asked yet
        "IsResPackReady", "InitializeResPack",  // frames 2 and 3: packs still on their way
        "IsResPackReady", "InitializeResPack",
        "IsResPackReady", "ClassInitialize", "ReleaseResPack",  // frame 4
        "Initialize", "Paint",                                  // frame 5
        "Update", "Paint", "Update", "Paint", "Update", "Paint",
    };
    EXPECT_EQ(log, expected);
}

TEST_F(StateMachine, StateNotReadyIsNotPaintedAndLoadingScreenPaintsInstead) {
    RecordingState* s = InstallRecordingState(game, State::GameStateMatch, &log);
    game->mbDrawLoading = true;
    game->mbLoadingOver = false;
    Frames(3);
    // Loading goes on behind the screen: the sprites are in after three frames, but the state has
    // not been painted once.
    EXPECT_EQ(Count(log, "Paint"), 0);
    EXPECT_EQ(Count(log, "DrawLoading 0"), 3);
    EXPECT_TRUE(s->spritesLoaded);
}

TEST_F(StateMachine, SplashNeverDrawsTheLoadingScreen) {
    InstallRecordingState(game, State::GameStateSplash, &log);
    // The flag is forced on to show that the state decides here, not the flag.
    game->mbDrawLoading = true;
    game->Paint();
    EXPECT_EQ(Count(log, "DrawLoading 0"), 0);
}

TEST_F(StateMachine, DelayAfterAChangeLeavesTheNewStateAloneWhileTheBarFills) {
    InstallRecordingState(game, State::GameStateMainMenu, &log);
    game->SetGameState(State::GameStateScoreBoard);
    game->ExecuteChangeGameState();
    CGameState* next = game->GetCtrGameStatePointer();
    ASSERT_EQ(DelayFileStream, 30);
    // Each update takes one from DelayFileStream. The bar moves meanwhile, reaching about 0.9
    // after 30 updates, or 0.03 per update.
    for (int i = 0; i < 30; i++)
        game->Update(0);
    EXPECT_EQ(DelayFileStream, 0);
    EXPECT_FALSE(next->IsClassReady() && next->mbIsInit);
    EXPECT_NEAR(gLoadingPercent, 0.9f, 1e-4);
    // Then the new state loads and starts.
    for (int i = 0; i < 60 && !next->mbIsInit; i++)
        game->Update(0);
    EXPECT_TRUE(next->mbIsInit);
}

TEST_F(StateMachine, DelayStopsInputAndStateButNotTheOrientationSwitch) {
    RecordingState* s = InstallRecordingState(game, State::GameStateMatch, &log);
    // Three frames bring the recording state through loading, so its silence afterwards is due to
    // the delay alone.
    Frames(3);
    ASSERT_TRUE(s->mbIsInit);
    log.clear();
    DelayFileStream = 30;
    game->mpMenuHVChange->ResetSelectTo(1);
    game->mpMenuHVChange->TriggerShine(4);
    ReleaseOver(0);
    // Nine updates are enough for the orientation switch to finish although 21 of the 30 delay
    // updates are still to come.
    for (int i = 0; i < 9; i++)
        game->Update(0);
    EXPECT_EQ(game->GetLeanMode(), CGame::eLean90);
    EXPECT_EQ(Count(log, "Update"), 0);
    for (int i = 9; i < 30; i++)
        game->Update(0);
    EXPECT_EQ(Count(log, "Update"), 0);
    // The 31st update is the first to reach the state again, and the orientation change made
    // during the delay is delivered once.
    game->Update(0);
    EXPECT_EQ(Count(log, "Update"), 1);
    EXPECT_EQ(Count(log, "UpdateLeanMode 1"), 1);
}

TEST_F(StateMachine, LoadingBarReachesExactlyOneAfter34FramesThenStaysFullTen) {
    game->mbDrawLoading = true;
    game->mbLoadingOver = false;
    gLoadingPercent = 0;
    // At 0.03 per update, 33 updates give 0.99. A 34th full step would give 1.02, but the value
    // must be exactly 1.0.
    for (int i = 0; i < 33; i++) {
        game->Update(0);
        ASSERT_LT(gLoadingPercent, 1.0f) << i;
    }
    game->Update(0);
    EXPECT_EQ(gLoadingPercent, 1.0f);
    EXPECT_EQ(gLoadingPaint_100, 10);
}

TEST_F(StateMachine, LoadingScreenClosesNineUpdatesAfterTheTapOnTheFinishedScreen) {
    InstallRecordingState(game, State::GameStateMainMenu, &log);
    game->SetGameState(State::GameStateMatch);
    game->ExecuteChangeGameState();
    // The delay, the figures 34 and 10 from the bar test, and 5 to spare. The bar already fills
    // during the delay, so 79 frames are more than the loading needs.
    Frames(30 + 34 + 10 + 5);
    ASSERT_TRUE(game->mbDrawLoading);
    ASSERT_TRUE(game->mbLoadingOver);
    ASSERT_TRUE(game->GetCtrGameStatePointer()->mbIsInit);

    // The tap starts the shine; the state's own update in the same frame
    // counts it once, and the ninth update closes the screen.
    ReleaseOver(0);
    game->Update(0);
    // The release must be withdrawn after one update, or later updates would see the same tap
    // again.
    ClearRelease(0);
    // From 8, the seven updates below bring the shine to 1 with the screen still up, and one more
    // closes it. Together with the tap's own update that makes nine.
    EXPECT_EQ(game->mpMenuFadeOut->miShineTime, 8);
    for (int i = 0; i < 7; i++) {
        game->Update(0);
        ASSERT_TRUE(game->mbDrawLoading) << i;
    }
    game->Update(0);
    EXPECT_FALSE(game->mbDrawLoading);
    EXPECT_EQ(game->mpMenuFadeOut->miShineTime, CMenu::SHINE_IDLE);
    // The animation counter starts over, so the state's fade-in begins only when the loading
    // screen is gone.
    EXPECT_EQ(CGameState::miAnimCtr, 0);
}

TEST_F(StateMachine, TapBeforeLoadingIsOverDoesNotCloseTheScreen) {
    InstallRecordingState(game, State::GameStateMainMenu, &log);
    game->SetGameState(State::GameStateMatch);
    game->ExecuteChangeGameState();
    // The delay takes 30 of these frames, which leaves five for the state and the end of the bar,
    // too few for mbLoadingOver.
    Frames(35);
    ASSERT_FALSE(game->mbLoadingOver);
    ReleaseOver(0);
    game->Update(0);
    ClearRelease(0);
    // An early tap is dropped, not kept for later: the shine stays idle.
    EXPECT_EQ(game->mpMenuFadeOut->miShineTime, CMenu::SHINE_IDLE);
}

TEST_F(StateMachine, LeavingForTheMainMenuInNetworkPlayReleasesServerAndClients) {
    struct Case {
        CGame::EGameMode mode;
        State::EState from;
        bool released;
    };
    // Release needs both a network mode and a match or results screen being left. Quick play fails
    // the first condition, and the splash fails the second.
    const Case cases[] = {
        {CGame::eMultiPlayer_Online, State::GameStateMatch, true},
        {CGame::eMultiPlayer_Wifi, State::GameStateScoreBoard, true},
        {CGame::eMultiPlayer_Bluetooth, State::GameStateMatch, true},
        {CGame::eQuickPlay, State::GameStateMatch, false},
        {CGame::eMultiPlayer_Wifi, State::GameStateSplash, false},
    };
    for (const Case& c : cases) {
        InstallRecordingState(game, c.from, &log);
        game->meGameMode = c.mode;
        Server::CreateServerInstance("host", c.mode);
        for (int slot = 0; slot < 4; slot++)
            Client::CreateClientInstance(2, slot);
        game->SetGameState(State::GameStateMainMenu);
        game->ExecuteChangeGameState();
        // Comparing with c.released tests both directions: the instance must be gone when true and
        // still there when false.
        EXPECT_EQ(Server::GetServerInstance() == nullptr, c.released) << c.mode;
        for (int slot = 0; slot < 4; slot++)
            EXPECT_EQ(Client::GetClientInstance(slot) == nullptr, c.released) << c.mode << " " << slot;
        game->SetGameState(State::GameStateMatch);
        game->ExecuteChangeGameState();
    }
}

TEST_F(StateMachine, OrientationChangeReachesTheReadyStateOnce) {
    InstallRecordingState(game, State::GameStateMatch, &log);
    // The state must be ready first, so that the change is passed on in a normal frame.
    Frames(3);
    game->SetLeanMode(CGame::eLean90);
    Frames(3);
    EXPECT_EQ(Count(log, "UpdateLeanMode 1"), 1);
    auto lean = std::find(log.begin(), log.end(), "UpdateLeanMode 1");
    // Guards the next line, which reads the entry after lean. That entry must be "Update", so the
    // state learns of the new orientation before it steps.
    ASSERT_NE(lean, log.end());
    EXPECT_EQ(*(lean + 1), "Update");
}

TEST_F(StateMachine, GameTimeFollowsTheFrameCounterPastFortyHours) {
    struct Case {
        uint32_t frames;
        uint32_t millis;
    };
    // Time is frames x 1000 / 30, rounded down. Frame 4294968 gives 4294968000, which is 704 past
    // the 32-bit range; a wrapped product would yield 23 ms instead of 143165600. In the last case
    // the time itself exceeds 32 bits, so its low part, 1431655732, is expected.
    const Case cases[] = {
        {0, 0},
        {30, 1000},
        {4294967, 143165566},    // the last frame whose x1000 fits 32 bits
        {4294968, 143165600},    // about 39.8 hours: x1000 no longer fits
        {10000000, 333333333},   // about 93 hours
        {0xFFFFFFFFu, (uint32_t)(0xFFFFFFFFull * 1000 / 30)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FramesToMilliTime(c.frames), c.millis) << c.frames;
}

TEST_F(StateMachine, TapsOnTheDebugPadsAreRememberedThenForgotten) {
    Frame();
    // Touch areas 5 to 8 enter the digits 1 to 4. Each release lasts one update, so a tap is
    // stored once.
    for (int pad = 0; pad < 4; pad++) {
        ReleaseOver(5 + pad);
        game->Update(0);
        ClearRelease(5 + pad);
    }
    EXPECT_EQ(std::vector<int>(game->miKeySequece, game->miKeySequece + 5), (std::vector<int>{1, 2, 3, 4, 0}));
    // The sequence survives 39 updates after the last tap and is wiped by the 40th.
    for (int i = 0; i < 39; i++)
        game->Update(0);
    EXPECT_EQ(game->miKeySequece[3], 4);
    game->Update(0);
    EXPECT_EQ(game->miKeySequece[0], 0);
    // The taps are digits 1..4 only, so the debug code never switches anything on.
    EXPECT_FALSE(game->mbShowDebugInfo || game->mbShowCard || game->mbShowTime || game->mbPressMenu);
}

namespace {
// White over black gives equal channels, so one channel is enough to measure the veil.
int Red(uint32_t argb) { return (argb >> 16) & 0xFF; }
}  // namespace

TEST_F(StateMachine, LoadingScreenWhiteVeilFadesOverItsFirstTenFrames) {
    InstallRecordingState(game, State::GameStateMainMenu, &log);
    game->SetGameState(State::GameStateMatch);
    game->ExecuteChangeGameState();
    std::vector<int> reds;
    for (int frame = 0; frame < 11; frame++) {
        // Black is restored before each picture; otherwise the half-transparent layers would add
        // up. Only Paint is called, so the veil's progress comes from painting, not from updates.
        gl->Clear(0xFF000000);
        game->Paint();
        reds.push_back(Red(gl->ReadLogicalPixel(200, 160)));
    }
    // Alpha (10 - n) x 128 / 10 of white over black.
    const int alphas[11] = {128, 115, 102, 89, 76, 64, 51, 38, 25, 12, 0};
    for (int i = 0; i < 11; i++)
        EXPECT_NEAR(reds[i], alphas[i] * 255 / 256, 2) << i;
}

TEST_F(StateMachine, PlaceholderStatePaintsItsScreenUnderTheFadeInVeil) {
    Frame();
    ASSERT_EQ(game->GetCrtGameState(), State::GameStateSplash);
    // A placeholder is put in as the results screen.
    for (CGameState*& old : game->mpGameStateList) {
        delete old;
        old = nullptr;
    }
    resetPool(1);
    CGameState* s = new (POOL_LEVEL_TOP)
        CGameStatePlaceholder(game, State::GameStateScoreBoard, State::GameStateMainMenu, 0xff206020);
    // The list entry, the current pointer and the current state ID must agree, because this
    // bypasses the normal change of state.
    game->mpGameStateList[State::GameStateScoreBoard] = s;
    game->mpCtrGameState = s;
    game->meCtrGameState = State::GameStateScoreBoard;
    // Enough frames for the placeholder to load and for its veil to fade, so the next picture
    // shows the plain colour.
    Frames(12);
    gl->Clear(0xFF000000);
    Frame();
    // The mask drops alpha, leaving the red, green and blue of the colour given to the
    // constructor.
    EXPECT_EQ(gl->ReadLogicalPixel(10, 10) & 0x00FFFFFF, 0x206020u);
    // Right after a state's constructor the fade-in veil lies over it.
    CGameState::miAnimCtr = 0;
    gl->Clear(0xFF000000);
    game->Paint();
    // The placeholder's own red is 0x20, so a value above 0x80 can only come from the white veil.
    EXPECT_GT(Red(gl->ReadLogicalPixel(10, 10)), 0x80);
}

TEST_F(StateMachine, ForcedReturnToTheMainMenu) {
    struct Case {
        State::EState from;
        bool changes;
    };
    for (const Case& c : {Case{State::GameStateMatch, true}, Case{State::GameStateMainMenu, false}}) {
        InstallRecordingState(game, c.from, &log);
        Server::CreateServerInstance("host", CGame::eQuickPlay);
        Client::CreateClientInstance(2, 0);
        // Users and pending action are set to zero so that the 1 and the 2 checked below must come
        // from this update.
        CGameProfile::mpActiveProfile->msProfile.miUserCount = 0;
        game->mbSuspendMatchSave = 0;
        game->mbNeedForceToMM = true;
        game->Update(0);
        EXPECT_FALSE(game->mbNeedForceToMM);
        // From the main menu no change is requested, yet the rest of the reset still takes place.
        // Server and client are released even in quick play, unlike on an ordinary return.
        EXPECT_EQ(game->mbNeedChangeState, c.changes) << c.from;
        EXPECT_EQ(Server::GetServerInstance(), nullptr);
        EXPECT_EQ(Client::GetClientInstance(0), nullptr);
        EXPECT_EQ(CGameProfile::mpActiveProfile->msProfile.miUserCount, 1);
        EXPECT_EQ(game->mbSuspendMatchSave, 2);
        EXPECT_STREQ(game->mbAutoGameName, "");
        // The request is never carried out here, so it is withdrawn to keep it from reaching the
        // next round.
        game->mbNeedChangeState = false;
    }
}

TEST_F(StateMachine, ReleaseDeletesStatesAndDialogMenus) {
    InstallRecordingState(game, State::GameStateMatch, &log);
    // Release deletes the states and also clears the pointers, so every lookup afterwards yields
    // null instead of a dead object.
    game->Release();
    EXPECT_EQ(log.back(), "deleted");
    EXPECT_EQ(game->GetCtrGameStatePointer(), nullptr);
    EXPECT_EQ(game->mpMenuDia, nullptr);
    EXPECT_EQ(game->mpMenuFadeOut, nullptr);
    EXPECT_EQ(game->mpMenuHVChange, nullptr);
    EXPECT_EQ(CGameState::m_textString, nullptr);
    for (int s = 0; s < State::GameStateCount; s++)
        EXPECT_EQ(game->GetGameStatePointer(s), nullptr);
}
