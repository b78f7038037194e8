// Moves of a hand over loopback, with each house rule switched on and off:
// every message comes from a real client of its seat, the server applies it,
// and client 0's table must equal the server's afterwards.
#include <functional>

#include "MoveTable.h"

namespace {
const int R = CCard::eColorRed, B = CCard::eColorBlue, G = CCard::eColorGreen, Y = CCard::eColorYellow;
const int kReverse = CCard::eTypeReverse, kSkip = CCard::eTypeSkip, kDrawTwo = CCard::eTypeDrawTwo;
const int kWild = CCard::eTypeWild, kWildFour = CCard::eTypeWildDrawFour;
const tRules kNoRules = {};

}  // namespace

class RuleSwitches : public MoveTable {};

TEST_F(RuleSwitches, PlayMovesTheCardAndTheTurnOnBothTables) {
    Deal(kNoRules);
    Top(5, R);
    int index = Give(0, 3, R);
    size_t mark = Mark();
    Play(0, index, 3, R);
    EXPECT_EQ(SentSince(mark), std::vector<int>{eSMsgPlayCard});
    EXPECT_EQ(Number(), 1);
    EXPECT_EQ(Client::miClientCardID, 1);
    EXPECT_EQ(Server::miServerTurn, 1);
    EXPECT_EQ(match->meCrtTurn, eWest);
    EXPECT_EQ(CGameStateMatch::miCurrentType, 3);
    EXPECT_EQ(CGameStateMatch::miCurrentColor, R);
    ExpectTablesEqual();
}

// A draw two stacked on a draw two owes 4 with stacking, 2 without; the
// victim takes the whole penalty and the turn passes on.
TEST_F(RuleSwitches, StackedDrawTwosAddUpOnlyWithStacking) {
    for (bool stacking : {true, false}) {
        SCOPED_TRACE(stacking ? "stacking" : "no stacking");
        Deal({stacking, false, false, false, false});
        Top(5, R);
        Play(0, Give(0, kDrawTwo, R), kDrawTwo, R);
        EXPECT_EQ(PlayResult(LastSent(eSMsgPlayCard)).penalty, 2);
        EXPECT_TRUE(match->mbPlayedDrawTwo);
        size_t played = Mark();
        Play(1, Give(1, kDrawTwo, B), kDrawTwo, B);
        int owed = stacking ? 4 : 2;
        // Without stacking the victim's client lights no draw two: the play
        // is refused and the victim owes the two.
        int victim = stacking ? 2 : 1;
        if (stacking) {
            tPlayResultMsg stacked = PlayResult(LastSent(eSMsgPlayCard));
            EXPECT_EQ(stacked.penalty, owed);
            EXPECT_EQ(stacked.next, 2);
        } else {
            EXPECT_EQ(SentSince(played), std::vector<int>{});
        }
        EXPECT_EQ(CGameStateMatch::miPunishNum, owed);
        int before = ServerHand(victim)->GetLength();
        size_t mark = Mark();
        Draw(victim, victim, owed, eReasonPlayerRequestDrawTwo);
        EXPECT_EQ(SentSince(mark), std::vector<int>{eSMsgDrawCard});
        EXPECT_EQ(ServerHand(victim)->GetLength(), before + owed);
        EXPECT_EQ(Server::miServerTurn, victim + 1);
        EXPECT_EQ(server->serverPunishNum, 0);
        EXPECT_EQ(CGameStateMatch::miPunishNum, 0);
        EXPECT_FALSE(match->mbPlayedDrawTwo);
        EXPECT_EQ(match->miWaitPaintLog, 10 * owed + 22);
        ExpectTablesEqual();
        TearDown();
        SetUp();
    }
}

// A challenged wild draw four: a bluff makes its player draw the four and the
// challenger keeps the turn; a fair one makes the challenger draw six.
TEST_F(RuleSwitches, ChallengeOfAWildDrawFour) {
    struct Case {
        bool bluff;
        int reason, drawer, count, next;
    } cases[] = {{true, eReasonChallSucc, 0, 4, 1}, {false, eReasonChallFail, 1, 6, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bluff ? "bluff" : "fair");
        Deal(kNoRules);
        Top(5, R);
        Player(0)->mbCanBoast = !c.bluff;
        Play(0, Give(0, kWildFour, 0), kWildFour, G);
        EXPECT_EQ(Player(0)->mbIsBoast, c.bluff);
        EXPECT_TRUE(match->mbPlayedDrawFour);
        int before = ServerHand(c.drawer)->GetLength();
        size_t mark = Mark();
        Challenge(1, 1, 0);
        EXPECT_EQ(SentSince(mark), std::vector<int>{eSMsgDrawCard});
        tDrawResultMsg d = DrawResult(LastSent(eSMsgDrawCard));
        EXPECT_EQ(d.reason, c.reason);
        EXPECT_EQ(d.seat, c.drawer);
        EXPECT_EQ(d.count, c.count);
        EXPECT_EQ(d.next, c.next);
        EXPECT_EQ(ServerHand(c.drawer)->GetLength(), before + c.count);
        EXPECT_EQ(Server::miServerTurn, c.next);
        EXPECT_FALSE(match->mbPlayedDrawFour);
        EXPECT_TRUE(match->mbPaintDoubt);
        EXPECT_EQ(match->miDoubtResult, c.bluff ? 1 : 0);
        EXPECT_EQ(match->miWaitPaintLog, 10 * c.count + 22);
        EXPECT_EQ(CGameStateMatch::miLOG_type, CGameStateMatch::eLogDrawFour);
        EXPECT_EQ(CGameStateMatch::miLOG_DrawNum, c.count);
        ExpectTablesEqual();
        TearDown();
        SetUp();
    }
}

TEST_F(RuleSwitches, AcceptedWildDrawFourIsDrawnWhole) {
    Deal(kNoRules);
    Top(5, R);
    Play(0, Give(0, kWildFour, 0), kWildFour, Y);
    EXPECT_EQ(CGameStateMatch::miCurrentColor, Y);
    Draw(1, 1, 4, eReasonPlayerRequestDrawFour);
    tDrawResultMsg d = DrawResult(LastSent(eSMsgDrawCard));
    EXPECT_EQ(d.reason, eReasonPlayerRequestDrawFour);
    EXPECT_EQ(d.count, 4);
    EXPECT_EQ(Server::miServerTurn, 2);
    EXPECT_EQ(CGameStateMatch::miPunishNum, 0);
    ExpectTablesEqual();
}

// Seat 2 jumps in with the card identical to seat 0's: it hears the new
// number, the others the one before; the server then plays the card for it.
TEST_F(RuleSwitches, JumpInPlaysTheIdenticalCardOutOfTurn) {
    Deal({false, false, true, false, false});
    Top(5, R);
    Play(0, Give(0, 8, R), 8, R);
    int n = Number();
    int index = Give(2, 8, R);
    size_t mark = Mark();
    Jump(2, index, 8, R);
    EXPECT_EQ(SentSince(mark), (std::vector<int>{eSMsgJumpCard, eSMsgJumpCard, eSMsgJumpCard, eSMsgJumpCard,
                                                 eSMsgPlayCard}));
    for (size_t i = mark; i < server->sent.size(); i++) {
        const RecordingServer::Sent& s = server->sent[i];
        if (s.code() != eSMsgJumpCard)
            continue;
        Message m = ReadBack(s.bytes);
        tJumpResultMsg j;
        ASSERT_TRUE(MSG_ReadJumpResult(m, j));
        EXPECT_EQ(j.n, s.receiver == 2 ? n + 1 : n) << "to seat " << s.receiver;
        EXPECT_EQ(j.jumper, 2);
    }
    tPlayResultMsg played = PlayResult(LastSent(eSMsgPlayCard));
    EXPECT_EQ(played.seat, 2);
    EXPECT_TRUE(played.jump);
    EXPECT_EQ(played.next, 3);
    EXPECT_EQ(played.n, n + 2);
    EXPECT_EQ(Number(), n + 2);
    EXPECT_TRUE(server->mbLastCardIsJump);
    EXPECT_EQ(match->meCrtTurn, eEast);
    ExpectTablesEqual();
}

TEST_F(RuleSwitches, JumpInIsRefusedWithoutItsRule) {
    Deal(kNoRules);
    Top(5, R);
    Play(0, Give(0, 8, R), 8, R);
    int n = Number();
    size_t mark = Mark();
    Jump(2, Give(2, 8, R), 8, R);
    EXPECT_TRUE(SentSince(mark).empty());
    EXPECT_EQ(Number(), n);
    EXPECT_EQ(Server::miServerTurn, 1);
}

// A reverse played as a jump-in keeps the direction; played in turn it turns it.
TEST_F(RuleSwitches, ReverseAsJumpInKeepsTheDirection) {
    Deal({false, false, true, false, false});
    Top(5, R);
    Play(0, Give(0, kReverse, R), kReverse, R);
    EXPECT_EQ(server->meServerDirection, Server::eCounterClockwise);
    EXPECT_EQ(Server::miServerTurn, 3);
    EXPECT_EQ(match->meCrtDirection, CGameStateMatch::eCounterClockwise);
    Jump(1, Give(1, kReverse, R), kReverse, R);
    EXPECT_EQ(server->meServerDirection, Server::eCounterClockwise);
    EXPECT_EQ(Server::miServerTurn, 0);
    ExpectTablesEqual();
}

// A human's wild jump-in waits for the jumper's own play with its colour.
TEST_F(RuleSwitches, WildJumpInOfAHumanWaitsForItsColour) {
    Deal({false, false, true, false, false});
    Top(5, R);
    Play(0, Give(0, kWild, 0), kWild, B);
    int index = Give(3, kWild, 0);
    size_t mark = Mark();
    Jump(3, index, kWild, B);
    EXPECT_EQ(SentSince(mark), std::vector<int>(4, eSMsgJumpCard));
    EXPECT_EQ(Server::miServerTurn, 3);
    Play(3, index, kWild, G);
    tPlayResultMsg played = PlayResult(LastSent(eSMsgPlayCard));
    EXPECT_EQ(played.seat, 3);
    EXPECT_EQ(played.color, G);
    EXPECT_EQ(CGameStateMatch::miCurrentColor, G);
    ExpectTablesEqual();
}

// A seven under the seven-zero rule swaps the player's hand with its target.
TEST_F(RuleSwitches, SevenSwapsHandsWithTheChosenSeat) {
    Deal({false, true, false, false, false});
    Top(5, R);
    int index = Give(0, 7, R);
    CardIds mine = Cards(ServerHand(0)), theirs = Cards(ServerHand(2));
    mine.erase(mine.begin() + index);
    size_t mark = Mark();
    Play(0, index, 7, R, 2);
    EXPECT_EQ(SentSince(mark), (std::vector<int>{eSMsgPlayCard, eSMsgSwapCardList}));
    EXPECT_TRUE(PlayResult(LastSent(eSMsgPlayCard)).handChange);
    tSwapMsg swap = SwapResult(LastSent(eSMsgSwapCardList));
    EXPECT_EQ(swap.type, 7);
    ASSERT_EQ(swap.pairs, 2);
    EXPECT_EQ(swap.from[0], 0);
    EXPECT_EQ(swap.to[0], 2);
    EXPECT_EQ(swap.from[1], 2);
    EXPECT_EQ(swap.to[1], 0);
    EXPECT_EQ(Cards(ServerHand(0)), theirs);
    EXPECT_EQ(Cards(ServerHand(2)), mine);
    EXPECT_TRUE(match->mbSwitchCard);
    EXPECT_EQ(match->miSwitchCardSrc, 0);
    EXPECT_EQ(match->miSwitchCardDes, 2);
    ExpectTablesEqual();
}

// A 0 played by seat 1 of four clockwise seats passes every hand one seat on.
TEST_F(RuleSwitches, ZeroPassesEveryHandOneSeatOn) {
    Deal({false, true, false, false, false});
    Top(5, R);
    Turn(1);
    int index = Give(1, 0, R);
    CardIds before[4];
    for (int s = 0; s < 4; s++)
        before[s] = Cards(ServerHand(s));
    before[1].erase(before[1].begin() + index);
    Play(1, index, 0, R);
    tSwapMsg swap = SwapResult(LastSent(eSMsgSwapCardList));
    EXPECT_EQ(swap.type, 0);
    ASSERT_EQ(swap.pairs, 4);
    const int from[4] = {0, 3, 2, 1}, to[4] = {1, 0, 3, 2};
    for (int i = 0; i < 4; i++) {
        EXPECT_EQ(swap.from[i], from[i]) << i;
        EXPECT_EQ(swap.to[i], to[i]) << i;
        EXPECT_EQ(Cards(ServerHand(to[i])), before[from[i]]) << i;
    }
    EXPECT_TRUE(match->mbPlayZero);
    EXPECT_EQ(match->miPlayZero, 40);
    ExpectTablesEqual();
}

TEST_F(RuleSwitches, LastCardSevenOrZeroChangesNoHands) {
    for (int type : {0, 7}) {
        SCOPED_TRACE(type);
        Deal({false, true, false, false, false});
        Top(5, R);
        Shrink(0, 0);
        size_t mark = Mark();
        Play(0, Give(0, type, R), type, R, 2);
        // The catch window opens for a hand played out without the call; no hand moves.
        EXPECT_EQ(SentSince(mark), (std::vector<int>{eSMsgPlayCard, eSMsgCatchZAX}));
        EXPECT_FALSE(PlayResult(LastSent(eSMsgPlayCard)).handChange);
        EXPECT_TRUE(server->mbGameOver);
        ExpectTablesEqual();
        TearDown();
        SetUp();
    }
}

// Draw and keep: a single drawn card that can follow keeps the turn.
TEST_F(RuleSwitches, DrawnCardThatCanFollowKeepsTheTurnUnderDrawType) {
    struct Case {
        bool drawType;
        CardIds pile;
        int next;
    } cases[] = {
        {true, {{2, R}, {8, R}, {9, R}}, 0},           // same colour
        {true, {{5, B}, {5, G}, {5, Y}}, 0},           // same number
        {true, {{kWild, 0}, {kWild, 0}, {kWild, 0}}, 0},  // a wild
        {true, {{2, B}, {3, G}, {4, Y}}, 1},           // cannot follow
        {false, {{2, R}, {8, R}, {9, R}}, 1},          // rule off
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "draw type " << c.drawType << " first " << c.pile[0].first);
        Deal({false, false, false, c.drawType, false});
        Top(5, R);
        StackDrawPile(c.pile);
        ExpectTablesEqual();
        Draw(0, 0, 1, eReasonPlayerRequestDraw);
        EXPECT_EQ(Server::miServerTurn, c.next);
        EXPECT_EQ(DrawResult(LastSent(eSMsgDrawCard)).next, c.next);
        EXPECT_EQ(match->meCrtTurn, (EPlayerLocation)c.next);
        // A kept turn's draw is made: the screen offers no second one.
        EXPECT_EQ(Player(0)->mbHaveAvoidForcePlay, c.next == 0);
        ExpectTablesEqual();
        TearDown();
        SetUp();
    }
}

// A skip that hits this client's own seat makes the client pass at once.
TEST_F(RuleSwitches, SkipOfTheOwnSeatIsPassedByItsClient) {
    Deal(kNoRules);
    Top(5, R);
    Turn(3);
    size_t mark = Mark();
    Play(3, Give(3, kSkip, R), kSkip, R);
    Pump(2);
    EXPECT_EQ(SentSince(mark), (std::vector<int>{eSMsgPlayCard, eSMsgChangeTurn}));
    EXPECT_EQ(Server::miServerTurn, 1);
    EXPECT_FALSE(server->mbPlayedSkip);
    EXPECT_EQ(match->meCrtTurn, eWest);
    EXPECT_EQ(CGameStateMatch::miLOG_type, CGameStateMatch::eLogSkip);
    EXPECT_EQ(CGameStateMatch::miLOG_POS, eSouth);
    ExpectTablesEqual();
}

// With two seats a reverse gives the player another turn, and a skip hands
// the turn to the other seat, which must pass.
TEST_F(RuleSwitches, TwoSeatsReverseAndSkip) {
    Deal(kNoRules, 2);
    Top(5, R);
    Play(0, Give(0, kReverse, R), kReverse, R);
    EXPECT_EQ(Server::miServerTurn, 0);
    EXPECT_TRUE(Player(0)->mbIsInTurn);
    Play(0, Give(0, kSkip, R), kSkip, R);
    EXPECT_EQ(Server::miServerTurn, 1);
    EXPECT_TRUE(server->mbPlayedSkip);
    Pass(1, 1);
    EXPECT_EQ(Server::miServerTurn, 0);
    EXPECT_FALSE(server->mbPlayedSkip);
    ExpectTablesEqual();
}

// A seat that plays its second-to-last card without the call can be caught
// and draws two; one that called cannot.
TEST_F(RuleSwitches, MissedCallIsCaught) {
    Deal(kNoRules);
    Top(5, R);
    Turn(1);
    Shrink(1, 1);
    int index = Give(1, 6, R);
    size_t mark = Mark();
    Play(1, index, 6, R);
    EXPECT_EQ(SentSince(mark), (std::vector<int>{eSMsgPlayCard, eSMsgCatchZAX}));
    EXPECT_TRUE(server->mbCanCatchZAX);
    EXPECT_EQ(server->miSbNotCallZAX, 1);
    EXPECT_TRUE(match->mbClientNotZAX);
    EXPECT_EQ(match->miForgotCallTime, 55);
    mark = Mark();
    Catch(2, 2, 1);
    EXPECT_EQ(SentSince(mark), (std::vector<int>{eSMsgChallZAX, eSMsgDrawCard}));
    tDrawResultMsg d = DrawResult(LastSent(eSMsgDrawCard));
    EXPECT_EQ(d.reason, eReasonForgotZax);
    EXPECT_EQ(d.seat, 1);
    EXPECT_EQ(d.count, 2);
    EXPECT_EQ(d.next, 2);
    EXPECT_EQ(ServerHand(1)->GetLength(), 3);
    EXPECT_FALSE(server->mbCanCatchZAX);
    EXPECT_EQ(match->meSbCatchZAX, eNorth);
    EXPECT_TRUE(match->mbPaintDoubt);
    ExpectTablesEqual();
}

TEST_F(RuleSwitches, CalledSeatOpensNoCatchWindowAndCannotBeCaught) {
    Deal(kNoRules);
    Top(5, R);
    Turn(1);
    Shrink(1, 1);
    int index = Give(1, 6, R);
    size_t mark = Mark();
    Call(1, 1);
    Play(1, index, 6, R);
    EXPECT_EQ(SentSince(mark), (std::vector<int>{eSMsgCallZAX, eSMsgPlayCard}));
    EXPECT_TRUE(Player(1)->mbHaveCallZAX);
    mark = Mark();
    Catch(2, 2, 1);
    EXPECT_TRUE(SentSince(mark).empty());
    ExpectTablesEqual();
}

TEST_F(RuleSwitches, LateCallClosesTheCatchWindow) {
    Deal(kNoRules);
    Top(5, R);
    Turn(1);
    Shrink(1, 1);
    Play(1, Give(1, 6, R), 6, R);
    ASSERT_TRUE(server->mbCanCatchZAX);
    Call(1, 1);
    EXPECT_FALSE(server->mbCanCatchZAX);
    EXPECT_EQ(server->miSbNotCallZAX, -1);
    EXPECT_FALSE(match->mbClientNotZAX);
    size_t mark = Mark();
    Catch(2, 2, 1);
    EXPECT_TRUE(SentSince(mark).empty());
}

// A pause is announced once; moves go on while it lasts; any seat resumes.
TEST_F(RuleSwitches, PauseAndResume) {
    Deal(kNoRules);
    Top(5, R);
    match->meCrtState = CGameStateMatch::ePlayCards;
    size_t mark = Mark();
    Send(2, [](Message& m) { MSG_BuildPause(m, {0, 2}); });
    EXPECT_EQ(SentSince(mark), std::vector<int>{eSMsgOpenIGM});
    EXPECT_EQ(server->meServerState, Server::eServerIGM);
    EXPECT_EQ(server->miWhoOpenIGM, 2);
    EXPECT_EQ(server->miIGMCounter, 9000);
    EXPECT_EQ(match->meCrtState, CGameStateMatch::eIGMWaiting);
    server->miIGMCounter = 10;
    mark = Mark();
    Send(2, [](Message& m) { MSG_BuildPause(m, {0, 2}); });
    EXPECT_TRUE(SentSince(mark).empty());
    EXPECT_EQ(server->miIGMCounter, 10) << "a pause sent again renews nothing";
    Play(0, Give(0, 3, R), 3, R);
    EXPECT_EQ(Server::miServerTurn, 1);
    mark = Mark();
    Send(1, [](Message& m) { MSG_BuildResume(m, {0, 1}); });
    EXPECT_EQ(SentSince(mark), std::vector<int>{eSMsgResumeGame});
    EXPECT_EQ(server->meServerState, Server::eServerPlay);
    EXPECT_EQ(server->miWhoOpenIGM, -1);
    EXPECT_EQ(match->meCrtState, CGameStateMatch::ePlayCards);
    ExpectTablesEqual();
}

TEST_F(RuleSwitches, OwnPauseOpensTheInGameMenu) {
    Deal(kNoRules);
    match->meCrtState = CGameStateMatch::ePlayCards;
    Send(0, [](Message& m) { MSG_BuildPause(m, {0, 0}); });
    EXPECT_EQ(match->meCrtState, CGameStateMatch::eInGameMenu);
    EXPECT_EQ(match->meIGMBakState, CGameStateMatch::ePlayCards);
    EXPECT_EQ(match->mpIGM, match->mpIGM_Main);
    Send(0, [](Message& m) { MSG_BuildResume(m, {0, 0}); });
    EXPECT_EQ(match->meCrtState, CGameStateMatch::ePlayCards);
}

// A guest whose pause allowance runs out in a LAN match leaves its seat to
// the computer and the match goes on; the host's own seat closes the server.
TEST_F(RuleSwitches, PauseAllowanceRunningOutHandsTheSeatToTheComputer) {
    Deal(kNoRules);
    server->meGameMode = CGame::eMultiPlayer_Wifi;  // counted only in LAN play
    Send(2, [](Message& m) { MSG_BuildPause(m, {0, 2}); });
    ASSERT_EQ(server->miWhoOpenIGM, 2);
    server->miIGMCounter = 3;
    size_t mark = Mark();
    Pump(3);
    EXPECT_EQ(SentSince(mark), (std::vector<int>{eSMsgKickPlayer, eSMsgLeaveGame, eSMsgDisconnect,
                                                 eSMsgResumeGame}));
    EXPECT_EQ(server->_player_slot[2]._player_type, CPlayer::eNPCPlayer);
    EXPECT_EQ(server->_player_slot[2]._socket, nullptr);
    EXPECT_EQ(server->miWhoOpenIGM, -1);
    EXPECT_EQ(server->meServerState, Server::eServerPlay);
    EXPECT_FALSE(server->mbServerClose);
    EXPECT_EQ(Seat(0)->GetPlayerInfo(2).playerType, CPlayer::eNPCPlayer);
    EXPECT_STREQ(match->mcLeaveName, "Guest");
    Play(0, Give(0, 5, R), 5, R);
    EXPECT_EQ(Server::miServerTurn, 1);
}

TEST_F(RuleSwitches, HostsOwnPauseRunningOutClosesTheServer) {
    Deal(kNoRules);
    server->meGameMode = CGame::eMultiPlayer_Wifi;
    Send(0, [](Message& m) { MSG_BuildPause(m, {0, 0}); });
    server->miIGMCounter = 2;
    size_t mark = Mark();
    Pump(3);
    EXPECT_EQ(SentSince(mark), (std::vector<int>{eSMsgKickPlayer, eSMsgResumeGame}));
    EXPECT_TRUE(server->mbServerClose);
    EXPECT_EQ(server->_player_slot[0]._socket, nullptr);
}

// Each seat has one pause allowance a hand: a pause sent again while it
// runs, by the pauser or another seat, renews nothing; the next pause of the
// same seat goes on from what was left; another seat has its own; a new deal
// renews them all.
TEST_F(RuleSwitches, PauseAllowanceIsEachSeatsForTheHand) {
    Deal(kNoRules);
    Top(5, R);
    auto pause = [this](int seat) { Send(seat, [seat](Message& m) { MSG_BuildPause(m, {0, seat}); }); };
    auto resume = [this](int seat) { Send(seat, [seat](Message& m) { MSG_BuildResume(m, {0, seat}); }); };
    pause(2);
    server->miIGMCounter = 10;  // the rest of its allowance after a long pause
    pause(2);
    pause(3);
    EXPECT_EQ(server->miWhoOpenIGM, 2);
    EXPECT_EQ(server->miIGMCounter, 10);
    resume(2);
    pause(2);
    EXPECT_EQ(server->miIGMCounter, 10);
    resume(2);
    pause(3);
    EXPECT_EQ(server->miIGMCounter, Server::PAUSE_ALLOWANCE_FRAMES);
    resume(3);
    server->InitCards();
    Pump(2);
    pause(2);
    EXPECT_EQ(server->miIGMCounter, Server::PAUSE_ALLOWANCE_FRAMES);
}

// A seat whose allowance is spent runs out as soon as it pauses again.
TEST_F(RuleSwitches, APauseWithTheAllowanceSpentRunsOutAtOnce) {
    Deal(kNoRules);
    server->meGameMode = CGame::eMultiPlayer_Wifi;
    Send(2, [](Message& m) { MSG_BuildPause(m, {0, 2}); });
    server->miIGMCounter = 2;
    Send(1, [](Message& m) { MSG_BuildResume(m, {0, 1}); }, 1);
    ASSERT_EQ(server->meServerState, Server::eServerPlay);
    ASSERT_EQ(server->_player_slot[2]._player_type, CPlayer::eHumanPlayer);
    Send(2, [](Message& m) { MSG_BuildPause(m, {0, 2}); }, 3);
    EXPECT_EQ(server->_player_slot[2]._player_type, CPlayer::eNPCPlayer);
    EXPECT_EQ(server->meServerState, Server::eServerPlay);
}

// A remote seat that never moves in a LAN match: a little after the screens'
// own turn timer the server makes the screen's time-out move for it, and the
// seat stays its player's. The host's own seat is left to its screen.
TEST_F(RuleSwitches, ARemoteSeatThatNeverMovesGetsTheTimeOutMove) {
    using Fn = std::function<void()>;
    struct Row {
        const char* name;
        Fn setup;
        int seat;        // on turn, never moving
        int handAfter;   // its hand after the time-out move (-1: unchanged)
        int turnAfter;
    };
    const Row table[] = {
        {"a card that follows is played",
         [&] {
             Shrink(1, 0);
             Give(1, 8, B);
             Give(1, 3, R);
             Give(1, 9, G);
             Turn(1);
         },
         1, 2, 2},
        {"nothing follows: one card is drawn and the turn passed",
         [&] {
             Shrink(1, 0);
             Give(1, 8, B);
             Give(1, 9, G);
             StackDrawPile({{2, B}, {4, G}});
             Turn(1);
         },
         1, 3, 2},
        {"a draw two owed is taken", [&] { Play(0, Give(0, kDrawTwo, R), kDrawTwo, R); }, 1, 9, 2},
        {"a wild draw four owed is taken", [&] { Play(0, Give(0, kWildFour, 0), kWildFour, B); }, 1, 11, 2},
        // Set on the server alone: the seat's own client would pass at once.
        {"a skipped seat passes",
         [&] {
             Turn(1);
             server->mbPlayedSkip = true;
         },
         1, 7, 2},
        {"the host's own seat is left to its screen", [&] {}, 0, 7, 0},
    };
    for (const Row& row : table) {
        SCOPED_TRACE(row.name);
        Deal(kNoRules);
        server->meGameMode = CGame::eMultiPlayer_Wifi;  // counted only in LAN play
        Top(5, R);
        row.setup();
        ASSERT_EQ(Server::miServerTurn, row.seat);
        int n = Number();
        Pump(Server::REMOTE_TURN_FRAMES - 10);
        EXPECT_EQ(Number(), n) << "moved before the limit";
        EXPECT_EQ(Server::miServerTurn, row.seat);
        Pump(20);
        EXPECT_EQ(ServerHand(row.seat)->GetLength(), row.handAfter);
        EXPECT_EQ(Server::miServerTurn, row.turnAfter);
        EXPECT_EQ(server->_player_slot[row.seat]._player_type, CPlayer::eHumanPlayer);
        ExpectTablesEqual();
        TearDown();
        SetUp();
    }
}

// Outside LAN play the allowance never runs out.
TEST_F(RuleSwitches, PauseAllowanceIsNotCountedOutsideLanPlay) {
    Deal(kNoRules);
    Send(2, [](Message& m) { MSG_BuildPause(m, {0, 2}); });
    server->miIGMCounter = 2;
    Pump(5);
    EXPECT_EQ(server->miIGMCounter, 2);
    EXPECT_EQ(server->_player_slot[2]._player_type, CPlayer::eHumanPlayer);
}

// On a device several people share, client 0 carries the challenge of the
// human on turn; elsewhere a seat acts only for itself.
TEST_F(RuleSwitches, SharedDeviceCarriesAnotherHumansChallenge) {
    for (CGame::EGameMode mode : {CGame::eMultiPlayerMode, CGame::eQuickPlay}) {
        SCOPED_TRACE(mode);
        Deal(kNoRules, 4, mode);
        Top(5, R);
        Turn(1);
        Play(1, Give(1, kWildFour, 0), kWildFour, B);
        ASSERT_EQ(Server::miServerTurn, 2);
        size_t mark = Mark();
        Challenge(0, 2, 1);
        bool carried = mode == CGame::eMultiPlayerMode;
        EXPECT_EQ(SentSince(mark), carried ? std::vector<int>{eSMsgDrawCard} : std::vector<int>{});
        ExpectTablesEqual();
        TearDown();
        SetUp();
    }
}
