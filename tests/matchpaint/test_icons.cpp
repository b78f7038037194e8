// Player icons and names, the online turn timer and the action buttons.
#include "PaintFixture.h"

#include "CTouchScreen.h"

#include <cmath>

namespace {

using Op = CMatchCanvas::EOp;

// The tests set seats, turn, mode and counters straight on the match, call one paint method and
// look up the logged operations by kind, sprite and frame. Where a test paints repeatedly it
// clears the log before the paint it judges, so counts and indices refer to that paint alone. The
// finger is simulated through the CTouchScreen singleton and the game's touch coordinates, and the
// button tests paint several times because the pressed look carries over from one paint to the
// next.
class IconTest : public PaintTest {
protected:
    void SetUp() override {
        PaintTest::SetUp();
        // The singleton outlives the fixture, so a finger left down elsewhere would otherwise
        // light a button here.
        CTouchScreen::GetInstance()->touchScreen = false;
    }
    void TearDown() override {
        CTouchScreen::GetInstance()->touchScreen = false;
        PaintTest::TearDown();
    }
    // Puts the finger on the centre of the given button. The coordinates stay there after
    // Release(), which drops only the flag.
    void Touch(int button) {
        CTouchScreen::GetInstance()->touchScreen = true;
        mGame.gBnTouchX = mGame.GetBnCenterX(button);
        mGame.gBnTouchY = mGame.GetBnCenterY(button);
    }
    void Release() { CTouchScreen::GetInstance()->touchScreen = false; }
    // Tint of the pressed frame drawn this frame, -2 when it is not drawn.
    int PressedAlpha(int frame) const {
        const std::vector<PaintOp> f = log.Find(Op::eSpecialFrame, 44, frame);
        // The value -2 keeps "not drawn" apart from 0, drawn but fully transparent, and from -1,
        // which the log also uses as an alpha (see the timer's last frame).
        return f.empty() ? -2 : f[0].alpha;
    }
};

// ---- Names and icons ----

// One-device seats are named "Player 2" and the like in every language:
// shown whole, a longer name cut with a stop.
TEST_F(IconTest, NamesShowFiveCharactersAndAStopOrTheSeatNameInPassAndPlay) {
    // The cut counts characters, not bytes: the accented name keeps five characters in six bytes,
    // and the Japanese one five in fifteen. In pass and play the limit is eleven, which "Giocatore
    // 3" just fills, so "Alexander the Great" becomes "Alexander t." with its stop.
    struct Row {
        const char* name;
        CGame::EGameMode mode;
        const char* shown;
    } rows[] = {
        {"Alexander", CGame::eQuickPlay, "Alexa."}, {"Bob", CGame::eQuickPlay, "Bob"},
        {"Sixsix", CGame::eQuickPlay, "Sixsi."},   {"Fiver", CGame::eQuickPlay, "Fiver"},
        {"Player 2", CGame::eMultiPlayerMode, "Player 2"}, {"B", CGame::eMultiPlayerMode, "B"},
        {"Giocatore 3", CGame::eMultiPlayerMode, "Giocatore 3"},
        {"Alexander the Great", CGame::eMultiPlayerMode, "Alexander t."},
        {"Jos\xC3\xA9phine", CGame::eQuickPlay, "Jos\xC3\xA9p."},
        {"\xE3\x81\x82\xE3\x81\x84\xE3\x81\x86\xE3\x81\x88\xE3\x81\x8A\xE3\x81\x8B", CGame::eQuickPlay,
         "\xE3\x81\x82\xE3\x81\x84\xE3\x81\x86\xE3\x81\x88\xE3\x81\x8A."},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        mGame.meGameMode = r.mode;
        snprintf(Seat(eNorth)->msName, sizeof(Seat(eNorth)->msName), "%s", r.name);
        log.Clear();
        match->paintIcon();
        const std::vector<PaintOp> texts = log.Find(Op::eText);
        // One text per seat in seat order, so index 2 is north's.
        ASSERT_EQ(texts.size(), 4u);
        EXPECT_EQ(texts[2].text, r.shown);
        EXPECT_EQ(texts[2].x, 106);
        EXPECT_EQ(texts[2].y, 74);
        EXPECT_EQ(texts[2].anchor, Graphics::HV_CENTER);
    }
}

TEST_F(IconTest, IconsStandAtTheirPlacesAndTheBottomPlayersPulsesOnItsTurn) {
    match->meCrtTurn = eSouth;
    Seat(eWest)->mbIsSkipped = true;
    // The pulse is 1 + 0.2 * sin(pi / 4) = 1.1414 at this count. West, not on turn, must stay at
    // exactly 1.
    match->miFrameCounter = 10;  // sin(pi / 4)
    match->paintIcon();
    const std::vector<PaintOp> icons = log.Find(Op::eSpecialFrame, 41);
    ASSERT_EQ(icons.size(), 4u);
    // Seat order is south, west, north, east.
    const int x[4] = {320, 30, 106, 368}, y[4] = {290, 231, 41, 70};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(icons[i].x, x[i]);
        EXPECT_EQ(icons[i].y, y[i]);
        EXPECT_EQ(icons[i].frame, 4 + i);
        // Painting also stores the place in the seat's mtICON, so the position can be read back
        // after the paint.
        EXPECT_EQ(Seat(i)->mtICON.IconX, x[i]);
    }
    EXPECT_NEAR(icons[0].scale, 1.1414214f, 1e-5);
    EXPECT_FLOAT_EQ(icons[1].scale, 1.0f);
    const std::vector<PaintOp> skipped = log.Find(Op::eFrame, 110, 6);
    ASSERT_EQ(skipped.size(), 1u);
    EXPECT_EQ(skipped[0].x, 30);
    EXPECT_EQ(log.Find(Op::eSpecialFrame, 0, 25 + 2)[0].x, 106);  // north's disc in its colour
}

TEST_F(IconTest, TurnedPlacesAndTurnedText) {
    Turn();
    match->paintIcon();
    const std::vector<PaintOp> icons = log.Find(Op::eSpecialFrame, 41);
    ASSERT_EQ(icons.size(), 4u);
    EXPECT_EQ(icons[3].x, 101);
    EXPECT_EQ(icons[3].y, 31);
    EXPECT_FLOAT_EQ(icons[3].rot, 90);
    const std::vector<PaintOp> texts = log.Find(Op::eText);
    EXPECT_EQ(texts[1].x, 70);
    EXPECT_EQ(texts[1].y, 283);
    ExpectCleanDrawingState();
}

// West's seat is emptied, which shifts the later entries: text 1 is now north's, not west's. The
// marker frame follows the seat and not the order of drawing: 99 + 2 - 1 = 100 for north, 101 for
// east.
TEST_F(IconTest, EmptySeatsShowNoIconAndOnlineHumansShowTheirMarkerAndLeftAlignedName) {
    mGame.meGameMode = CGame::eMultiPlayer_Online;
    Seat(eWest)->mePlayerType = CPlayer::eNonePlayer;
    Seat(eNorth)->mePlayerType = CPlayer::eHumanPlayer;
    Seat(eEast)->mePlayerType = CPlayer::eHumanPlayer;
    match->paintIcon();
    EXPECT_EQ(log.Count(Op::eSpecialFrame, 41), 3);
    const std::vector<PaintOp> markers = log.Find(Op::eFrame, 63);
    ASSERT_EQ(markers.size(), 2u);  // the human opponents; not the bottom player, not a computer
    EXPECT_EQ(markers[0].frame, 99 + 2 - 1);
    EXPECT_EQ(markers[1].frame, 99 + 3 - 1);
    const std::vector<PaintOp> texts = log.Find(Op::eText);
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[1].x, 106 - 10);
    EXPECT_EQ(texts[1].anchor, Graphics::LEFT | Graphics::VCENTER);
}

// Ten paints are more than the shine needs, so the sum shows that it stops by itself: five counted
// frames and the closing one make six. The counter is then back at 5, ready for the next turn.
TEST_F(IconTest, TurnShineRunsFivePaintedFramesPlusItsEndAndNeverAtTheBottom) {
    match->meCrtTurn = eEast;
    match->mbShine = true;
    match->miShineTime = 5;
    int shown = 0;
    for (int i = 0; i < 10; ++i) {
        log.Clear();
        match->paintIcon();
        shown += log.Count(Op::eAnim, 0, 0);
    }
    EXPECT_EQ(shown, 6);
    EXPECT_FALSE(match->mbShine);
    EXPECT_EQ(match->miShineTime, 5);
    // With the bottom player on turn the shine is not drawn and its countdown does not move
    // either.
    match->meCrtTurn = eSouth;
    match->mbShine = true;
    log.Clear();
    match->paintIcon();
    EXPECT_EQ(log.Count(Op::eAnim, 0, 0), 0);
    EXPECT_EQ(match->miShineTime, 5);
}

// ---- Turn timer ----

TEST_F(IconTest, TimerSitsOnTheIconOrAtItsTurnedPlace) {
    struct Row {
        bool turned;
        EPlayerLocation turn;
        int x, y;
    } rows[] = {{false, eWest, 30, 231}, {false, eEast, 368, 70}, {true, eWest, 250, 244}, {true, eNorth, 37, 245}};
    match->miPlayCardTimer = 5;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.turn);
        mGame.meLeanMode = r.turned ? CGame::eLean90 : CGame::eLeanNormal;
        match->meCrtTurn = r.turn;
        // The icons are painted first because that fills in the icon places the upright timer sits
        // on. The log is cleared afterwards so that only the timer's own frames are looked up.
        match->paintIcon();
        log.Clear();
        match->paintTimer();
        // The backing is frame 10 on the upright table and 28 on the turned one.
        const std::vector<PaintOp> back = log.Find(Op::eFrame, 17, r.turned ? 28 : 10);
        ASSERT_EQ(back.size(), 1u);
        EXPECT_EQ(back[0].x, r.x);
        EXPECT_EQ(back[0].y, r.y);
    }
}

// Over nine seconds there is no digit, so no single frame of sprite 17 may appear, only its
// animation: slot 0 upright, slot 1 turned. South gets nothing at 12 seconds, and at 25 not even
// an opponent does.
TEST_F(IconTest, AboveNineSecondsOnlyOpponentsShowTheRunningClock) {
    match->miPlayCardTimer = 12;
    struct Row {
        EPlayerLocation turn;
        bool turned;
        int anims;
        int slot;
    } rows[] = {{eSouth, false, 0, 0}, {eNorth, false, 1, 0}, {eNorth, true, 1, 1}};
    for (const Row& r : rows) {
        mGame.meLeanMode = r.turned ? CGame::eLean90 : CGame::eLeanNormal;
        match->meCrtTurn = r.turn;
        log.Clear();
        match->paintTimer();
        EXPECT_EQ(log.Count(Op::eAnim, 17, r.slot), r.anims) << r.turn;
        EXPECT_EQ(log.Count(Op::eFrame, 17), 0);
    }
    match->miPlayCardTimer = 25;  // no timer
    match->meCrtTurn = eNorth;
    log.Clear();
    match->paintTimer();
    EXPECT_TRUE(log.ops.empty());
}

TEST_F(IconTest, LastTenSecondsDigitSwellsAndFadesInTheLastSixFramesOfEachSecond) {
    match->meCrtTurn = eSouth;  // the bottom player sees the digits too
    match->miPlayCardTimer = 7;
    struct Row {
        int phase;
        float scale;
        int alpha;
    } rows[] = {{0, 1, 255}, {23, 1, 255}, {24, 1, 255}, {27, 1.0585786f, 180}, {29, 1.1482362f, 65}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.phase);
        // A second is 30 frames, so adding 60 keeps the phase unchanged.
        match->miFrameCounter = 60 + r.phase;
        log.Clear();
        match->paintTimer();
        const std::vector<PaintOp> frames = log.Find(Op::eFrame, 17);
        ASSERT_EQ(frames.size(), 3u);
        EXPECT_EQ(frames[0].frame, 10);
        EXPECT_EQ(frames[1].frame, 7);
        EXPECT_EQ(frames[2].frame, 11);
        EXPECT_NEAR(frames[1].scale, r.scale, 1.0 / 65536);
        EXPECT_EQ(frames[1].alpha, r.alpha);
        // The frame on top of the digit does not fade with it.
        EXPECT_EQ(frames[2].alpha, -1);
    }
    // Count 29 has the same phase as 89 above, so the digit must look the same in the first second
    // of counting, here checked with wider tolerances.
    match->miFrameCounter = 29;
    log.Clear();
    match->paintTimer();
    EXPECT_NEAR(log.Find(Op::eFrame, 17)[1].scale, 1.15f, 0.005);
    EXPECT_NEAR(log.Find(Op::eFrame, 17)[1].alpha, 64, 2);
}

// ---- Action buttons ----

TEST_F(IconTest, PressedLookBuildsUpInThreeFramesAndFadesInThree) {
    match->mbCanPaintZAX = true;
    match->mbClientCanZAX = true;
    std::vector<int> alphas;
    Touch(215);
    for (int i = 0; i < 4; ++i) {
        log.Clear();
        // Whatever paintButton prints is caught and dropped, to keep it out of the test output.
        testing::internal::CaptureStdout();
        match->paintButton();
        testing::internal::GetCapturedStdout();
        alphas.push_back(PressedAlpha(3));
    }
    Release();
    for (int i = 0; i < 4; ++i) {
        log.Clear();
        testing::internal::CaptureStdout();
        match->paintButton();
        testing::internal::GetCapturedStdout();
        alphas.push_back(PressedAlpha(3));
    }
    // Each paint moves the alpha by 85, a third of 255, and it stops at 255 while held. On release
    // it is still drawn once at 0 before the pressed frame disappears.
    EXPECT_EQ(alphas, (std::vector<int>{85, 170, 255, 255, 170, 85, 0, -2}));
    EXPECT_EQ(log.Count(Op::eSpecialFrame, 44, 2), 1);  // the normal frame stays
}

TEST_F(IconTest, CallAndCatchShareOnePressedLook) {
    match->mbCanPaintZAX = true;
    match->mbClientCanZAX = true;
    Touch(215);
    match->paintButton();
    match->paintButton();
    // Two held paints bring the shared alpha to 2 * 85 = 170, the value the catch button takes
    // over below.
    EXPECT_FLOAT_EQ(match->mfZAXAlpha, 170);
    match->mbCanPaintZAX = false;
    match->mbCanPaintDoubt = true;
    match->miClientNotZAX = eEast;
    Release();
    log.Clear();
    testing::internal::CaptureStdout();
    match->paintButton();
    testing::internal::GetCapturedStdout();
    const std::vector<PaintOp> catchBn = log.Find(Op::eSpecialFrame, 44, 8);
    ASSERT_EQ(catchBn.size(), 1u);
    // A catch button's number is 354 plus the seat, so east, seat 3, has 357.
    EXPECT_EQ(catchBn[0].x, mGame.GetBnCenterX(354 + 3));
    EXPECT_EQ(PressedAlpha(9), 85);  // the call's look carries on fading on the catch button
}

TEST_F(IconTest, CatchButtonOnlyForAnotherSeatThatMissedItsCall) {
    match->mbCanPaintDoubt = true;
    struct Row {
        int slot;
        // The slot may hold -1 or a number beyond the four seats, and neither may bring up a
        // button. South is the bottom player itself, and pass and play shows no catch button even
        // for a valid seat.
        CGame::EGameMode mode;
        int button;  // -1: none
    } rows[] = {{eWest, CGame::eQuickPlay, 355}, {eNorth, CGame::eQuickPlay, 356}, {eSouth, CGame::eQuickPlay, -1},
                {-1, CGame::eQuickPlay, -1},     {7, CGame::eQuickPlay, -1},       {eWest, CGame::eMultiPlayerMode, -1}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.slot);
        mGame.meGameMode = r.mode;
        match->miClientNotZAX = r.slot;
        log.Clear();
        match->paintButton();
        const std::vector<PaintOp> bn = log.Find(Op::eSpecialFrame, 44, 8);
        if (r.button < 0) {
            EXPECT_TRUE(bn.empty());
        } else {
            ASSERT_EQ(bn.size(), 1u);
            EXPECT_EQ(bn[0].x, mGame.GetBnCenterX(r.button));
            EXPECT_EQ(bn[0].y, mGame.GetBnCenterY(r.button));
        }
    }
}

// The prompt moves the focus miInterfaceSelect from 1 to 5. The rows below each add one reason
// against it, and the focus must then stay at 1.
TEST_F(IconTest, ChallengePromptOpensForTheUndecidedVictimAndAcceptAndChallengeShow) {
    CGameStateMatch::miCurrentType = CCard::eTypeWildDrawFour;
    match->meCrtTurn = eSouth;
    CPlayer* p = Seat(eSouth);
    p->mbIsPunishWDF = true;
    p->miInterfaceSelect = 1;
    match->mbCanPaintChall = true;
    testing::internal::CaptureStdout();
    match->paintButton();
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(p->miInterfaceSelect, 5);
    const std::vector<PaintOp> normal = log.Find(Op::eSpecialFrame, 44);
    // With no finger down there are no pressed frames, so sprite 44 shows just the two normal
    // ones.
    ASSERT_EQ(normal.size(), 2u);
    EXPECT_EQ(normal[0].frame, 6);  // accept first
    EXPECT_EQ(normal[1].frame, 4);
    EXPECT_FLOAT_EQ(normal[0].rot, 0);
    // Decided, challenged already, or a zero or seven running: no prompt.
    struct Row {
        const char* what;
        std::function<void()> set;
    } rows[] = {
        {"decided", [&] { p->meWillDoubt = CPlayer::eDoubtNo; }},
        {"over", [&] { p->mbChallengeOver = true; }},
        {"zero", [&] { match->miPlayZero = 3; }},
        {"winner", [&] { Seat(eWest)->mbIsLastWinner = true; }},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        // All four conditions are put back before r.set() applies one of them. Otherwise a reason
        // left by an earlier row could hide the prompt and the row would prove nothing about its
        // own.
        p->meWillDoubt = CPlayer::eDoubtInit;
        p->mbChallengeOver = false;
        match->miPlayZero = 0;
        Seat(eWest)->mbIsLastWinner = false;
        p->miInterfaceSelect = 1;
        r.set();
        log.Clear();
        match->paintButton();
        EXPECT_EQ(p->miInterfaceSelect, 1);
    }
}

// The first row is the one that shows the button; each other row differs from it in a single
// value, so a failure points at one condition. Focus 5 is the value the challenge prompt sets.
TEST_F(IconTest, JumpInButtonShowsOnlyWhenAskedForAndNothingElseHasTheFocus) {
    struct Row {
        bool asked;
        int focus;
        int selector, handover;
        bool shown;
    } rows[] = {{true, 1, 0, -1, true},  {false, 1, 0, -1, false}, {true, 3, 0, -1, false},
                {true, 5, 0, -1, false}, {true, 1, 16, -1, false}, {true, 1, 0, 20, false}};
    for (const Row& r : rows) {
        gBnShowDebug[345] = r.asked;
        Seat(eSouth)->miInterfaceSelect = r.focus;
        match->miColorSelectCtrl = r.selector;
        match->miChangeHumanDisplayTurnCount = r.handover;
        log.Clear();
        match->paintButton();
        EXPECT_EQ(log.Count(Op::eFrame, 33, 9), r.shown ? 1 : 0) << r.focus << " " << r.selector << " " << r.handover;
    }
    // The flag is a global and the last row leaves it set, so it is cleared here for the tests
    // that follow.
    gBnShowDebug[345] = false;
}

}  // namespace
