// The end of a hand: card values, the wait for the last banner or penalty,
// the scores (the winner's is the sum of the others' hands), the career round,
// the custom and quick-play targets, rewards and trophies.
#include <functional>
#include <vector>

#include "FlowFixture.h"
#include "Zephnet.h"
#include "ZephnetData.h"

namespace {
// The trophy hook is a lambda without captures, so it reaches its list through this function. The
// list is static and outlives a test, which is why SetUp clears it.
std::vector<int>& Trophies() {
    static std::vector<int> got;
    return got;
}
}  // namespace

// Sets up a hand that is ready to be counted: South holds nothing and the other seats hold 25, 100
// and 9 points, 134 together. Tests change the mode, hands or scores, call WinBy, and read the
// result from the game, the profile and its match record.
class EndOfHand : public FlowTest {
protected:
    void SetUp() override {
        FlowTest::SetUp();
        Trophies().clear();
        // Replaces the empty hook installed by FlowTest::SetUp, so it has to come after that call.
        CGameProfile::mpfnNotifyTrophy = [](int index) { Trophies().push_back(index); };
        mGame.meGameMode = CGame::eQuickPlay;
        Pile(5, 3);
        Hand(eSouth, {});
        // The values are 0 + 5 + 20: a number card counts its number, types 10 to 12 count 20, and
        // 13 and 14 count 50.
        Hand(eWest, {{0, 1}, {5, 2}, {11, 3}});   // 25
        Hand(eNorth, {{13, 0}, {14, 0}});        // 100
        Hand(eEast, {{9, 4}});                   // 9
        for (int s = 0; s < 4; s++)
            snprintf(Seat(s)->msName, sizeof(Seat(s)->msName), "Seat%d", s);
    }
    // Flags one seat as the winner and clears the flags of earlier calls, then tries to end the
    // hand. With -1 no seat matches, so nobody has won. The result is false while the hand cannot
    // be counted yet.
    bool WinBy(int seat) {
        for (int s = 0; s < 4; s++)
            Seat(s)->mbIsLastWinner = s == seat;
        return match->EndMatch();
    }
    sMatch& Record() { return CGameProfile::mpActiveProfile->msProfile.msMatchSave[0]; }
    bool ToResults() { return mGame.mbNeedChangeState && mGame.meTarState == CGameState::GameStateScoreBoard; }
};

TEST_F(EndOfHand, CardValues) {
    struct Case {
        CardVec cards;
        int value;
    };
    // The first hand adds up to 0 + 5 + 20 + 50 + 50 = 125, the last to 9 + 9 + 20 + 20 = 58.
    const Case cases[] = {
        {{{0, 1}, {5, 2}, {11, 3}, {13, 0}, {14, 0}}, 125},
        {{}, 0},
        {{{9, 1}, {9, 2}, {10, 3}, {12, 4}}, 58},
    };
    for (const Case& c : cases) {
        CCardList list(POOL_DYNAMIC);
        Fill(&list, c.cards);
        EXPECT_EQ(match->CalScore(&list), c.value);
    }
    EXPECT_EQ(match->CalScore(nullptr), 0);
}

TEST_F(EndOfHand, WaitsForTheTableToSettle) {
    const std::pair<const char*, std::function<void(bool)>> holds[] = {
        {"banner up", [&](bool on) { CGameStateMatch::mbLogPaint = on; }},
        {"colour change", [&](bool on) { match->miColorChangeCtrl = on ? 20 : 0; }},
        {"penalty owed", [&](bool on) { CGameStateMatch::miPunishNum = on ? 2 : 0; }},
        {"think time", [&](bool on) { match->miMatchThinkTime = on ? 4 : 0; }},
    };
    // One hold is on at a time and is switched off again before the next, so a refusal can be put
    // down to the hold named in the message.
    for (const auto& hold : holds) {
        hold.second(true);
        EXPECT_FALSE(WinBy(eEast)) << hold.first;
        // The last winner still being -1 shows that the refused call recorded nothing, not just
        // that it returned false.
        EXPECT_EQ(mGame.miLastWinner, -1) << hold.first;
        hold.second(false);
    }
    // A locked banner does not hold the end.
    CGameStateMatch::mbLogPaint = true;
    match->mbLockLog = true;
    EXPECT_TRUE(WinBy(eEast));
}

TEST_F(EndOfHand, NoWinnerNoEnd) {
    EXPECT_FALSE(WinBy(-1));
    EXPECT_EQ(match->miPaintWinCtrl, 0);
}

TEST_F(EndOfHand, WinnerScoresTheOtherHands) {
    mGame.meGameMode = CGame::eMultiPlayer_Wifi;
    ASSERT_TRUE(WinBy(eSouth));
    EXPECT_EQ(mGame.miLastWinner, 0);
    // Indexed by seat: South, the winner, gets 25 + 100 + 9 = 134, while the others show the value
    // of their own hands.
    const int expected[4] = {134, 25, 100, 9};
    for (int k = 0; k < 4; k++) {
        EXPECT_EQ(mGame.miLastScore[k], expected[k]) << k;
        EXPECT_STREQ(Record().msPlayer[k].msName, Seat(k)->msName) << k;
        EXPECT_EQ(Record().msPlayer[k].mePlayerType, Seat(k)->mePlayerType) << k;
    }
    EXPECT_EQ(Record().msPlayer[2].miScore, 100);
    EXPECT_EQ(match->miPaintWinCtrl, 40);
    EXPECT_TRUE(match->mbFirstVideo);
    // Once the display runs, nothing is counted again.
    Hand(eEast, {{14, 0}});
    EXPECT_TRUE(match->EndMatch());
    // East now holds a 50-point card in place of its 9, so a second count would give 175 instead
    // of 134.
    EXPECT_EQ(mGame.miLastScore[0], 134);
}

// The rules server gives a seat nobody sits in icon -1; the record keeps
// only icons the profile's loader takes back (0 to USER_ICONS - 1).
TEST_F(EndOfHand, RecordKeepsOnlyIconsTheLoaderTakes) {
    // Covers both sides of the valid range: -1 and USER_ICONS fall outside it and are stored as 0,
    // while 3 and the highest valid icon are kept.
    const int given[4] = {3, -1, USER_ICONS, USER_ICONS - 1};
    const int kept[4] = {3, 0, 0, USER_ICONS - 1};
    Seat(eWest)->mePlayerType = CPlayer::eNonePlayer;
    for (int k = 0; k < 4; k++)
        Seat(k)->mtICON.IconID = given[k];
    ASSERT_TRUE(WinBy(eSouth));
    for (int k = 0; k < 4; k++)
        EXPECT_EQ(Record().msPlayer[k].IconID, kept[k]) << k;
    sPlayer saved;
    // SavePlayer called directly, for a seat of type eNonePlayer, applies the same icon rule as
    // the end of the hand.
    ASSERT_TRUE(match->SavePlayer(Seat(eWest), &saved));
    EXPECT_EQ(saved.IconID, 0);
}

TEST_F(EndOfHand, CareerRound) {
    struct Case {
        const char* what;
        int winner, score, opp, losses;
        bool finished;
        bool display, roundWon;
        int lossesAfter;
    };
    // South's win is worth 134. From 500 that makes 634 against 500 and takes the round; from 100
    // it makes 234 against 400, so the hand is won but still adds a loss. The fifth loss starts
    // the display, while the earlier ones go straight to the results. A finished career goes there
    // too, with its losses unchanged.
    const Case cases[] = {
        {"first hand of a round won", eSouth, 500, 500, 0, false, true, true, 0},
        {"an opponent wins", eWest, 500, 500, 0, false, false, false, 1},
        {"fifth loss", eWest, 500, 500, 4, false, true, false, 5},
        {"won the hand, still behind", eSouth, 100, 400, 2, false, false, false, 3},
        {"career finished", eSouth, 500, 0, 2, true, false, false, 2},
    };
    for (const Case& c : cases) {
        mGame.meGameMode = CGame::eMatchMode;
        mGame.mbMatchOver = mGame.mbNeedChangeState = false;
        // A display count left from the previous case would make EndMatch return true without
        // counting, so it goes back to zero before each case.
        match->miPaintWinCtrl = 0;
        sUserProfile& u = User();
        u.Score = c.score;
        u.mbSaveFinishGame = c.finished;
        // The profile and the match each hold a loss count, so both start from the same number.
        u.miLoseCount = match->miLoseCount = c.losses;
        for (int s = 1; s < 4; s++)
            Seat(s)->miScore = c.opp;
        ASSERT_TRUE(WinBy(c.winner)) << c.what;
        EXPECT_EQ(match->miPaintWinCtrl > 0, c.display) << c.what;
        EXPECT_EQ(ToResults(), !c.display) << c.what;
        EXPECT_EQ(mGame.mbMatchOver, c.roundWon) << c.what;
        EXPECT_EQ(u.miLoseCount, c.lossesAfter) << c.what;
        // Winning the round writes the player's new score into every entry of miRoundScore.
        for (int r : u.miRoundScore)
            if (c.roundWon) {
                EXPECT_EQ(r, u.Score) << c.what;
            }
    }
}

// The opponents' records follow the players; zeros left in the other hands
// leave level scores level, and the round is not won.
TEST_F(EndOfHand, CareerScoresAndLevelZeros) {
    mGame.meGameMode = CGame::eMatchMode;
    User().Score = 200;
    for (int s = 1; s < 4; s++)
        Seat(s)->miScore = 200;
    ASSERT_TRUE(WinBy(eWest));
    // The sum takes in all four hands, including the 25 West still holds in this set-up: 200 + 134
    // = 334. North did not win and stays at 200.
    EXPECT_EQ(User().OppIconScore1, 334);
    EXPECT_EQ(User().OppIconScore2, 200);
    Hand(eWest, {{0, 1}});
    Hand(eNorth, {{0, 2}});
    Hand(eEast, {{0, 3}});
    match->miPaintWinCtrl = 0;
    // West goes back to 200 after its win, so that South's win, worth 0 here, leaves everyone
    // level at 200. A level score counts as a loss, taking the counter from 0 to 1.
    Seat(eWest)->miScore = 200;
    User().miLoseCount = match->miLoseCount = 0;
    ASSERT_TRUE(WinBy(eSouth));
    EXPECT_EQ(User().Score, 200);
    EXPECT_FALSE(mGame.mbMatchOver);
    EXPECT_EQ(User().miLoseCount, 1);
}

TEST_F(EndOfHand, CustomMatchTarget) {
    mGame.meGameMode = CGame::eCustomMode;
    mGame.miRule[2] = 2;  // 1000 points
    mGame.miScoreSum[eNorth] = 850;
    ASSERT_TRUE(WinBy(eNorth));
    // 850 + 134 = 984 stays just under the target, so the match goes on; the second win brings
    // 1118 and ends it.
    EXPECT_EQ(mGame.miScoreSum[eNorth], 850 + 134 + 0);
    EXPECT_FALSE(mGame.mbCustomOver);
    match->miPaintWinCtrl = 0;
    ASSERT_TRUE(WinBy(eNorth));
    EXPECT_TRUE(mGame.mbCustomOver);
}

TEST_F(EndOfHand, QuickPlayWithNothingScoredGoesStraightToResults) {
    // The zeros are worth nothing and the other two hands are empty, so the winner gains 0 and the
    // win display is skipped.
    Hand(eWest, {{0, 1}});
    Hand(eNorth, {});
    Hand(eEast, {{0, 4}});
    ASSERT_TRUE(WinBy(eSouth));
    EXPECT_EQ(match->miPaintWinCtrl, 0);
    EXPECT_TRUE(ToResults());
    EXPECT_EQ(mGame.miBakLoadRnd, -1000);
}

TEST_F(EndOfHand, RewardsAndTrophies) {
    sUserProfile& u = User();
    // Starting at 8, the first win brings both counters to 9, one short of the mark, and the
    // second brings them to 10, where trophies 1 and 2 are reported.
    u.miSaveWin10Times = 8;
    u.miSaveProcess10Times = 8;
    ASSERT_TRUE(WinBy(eSouth));
    EXPECT_EQ(Trophies(), (std::vector<int>{0, 3}));
    EXPECT_TRUE(Record().mbMatchSaveFirstWin);
    EXPECT_TRUE(Record().mbMatchSaveWinNoDraw);
    EXPECT_TRUE(Record().mbMatchSaveWinRewardGrid);
    EXPECT_EQ(u.miSaveWinNoDrawCount, 1);
    // The tenth win and the tenth hand; the no-draw count rises, its trophy
    // does not come again; a drawn card spoils it.
    Trophies().clear();
    match->miPaintWinCtrl = 0;
    ASSERT_TRUE(WinBy(eSouth));
    EXPECT_EQ(Trophies(), (std::vector<int>{1, 2}));
    EXPECT_EQ(u.miSaveWinNoDrawCount, 2);
    Trophies().clear();
    match->miPaintWinCtrl = 0;
    // The flag stands for a card drawn during the hand. It holds back the no-draw count, but the
    // win and hand counters still rise: three wins in all, and 8 + 3 = 11 hands.
    u.mbSaveHaveDraw = true;
    ASSERT_TRUE(WinBy(eSouth));
    EXPECT_TRUE(Trophies().empty());
    EXPECT_EQ(u.miSaveWinNoDrawCount, 2);
    EXPECT_EQ(u.miSaveWinCount, 3);
    EXPECT_EQ(u.miSaveProcess10Times, 11);
}

TEST_F(EndOfHand, NoRewardsOutsideQuickPlayAndCareer) {
    mGame.meGameMode = CGame::eCustomMode;
    ASSERT_TRUE(WinBy(eSouth));
    EXPECT_TRUE(Trophies().empty());
    EXPECT_EQ(User().miSaveWinCount, 0);
    EXPECT_EQ(User().miSaveProcess10Times, 0);
    // The reward mark in the match record is set even in this mode, although the trophies and the
    // profile's counters are left alone.
    EXPECT_TRUE(Record().mbMatchSaveWinRewardGrid);
}

TEST_F(EndOfHand, RewardPiecesStopAtNine) {
    // Pairs of the count before and after a win: 8 rises to 9, 9 stays there, and 12, being out of
    // range, falls back to 0 without gaining a piece in the same hand.
    const std::pair<int, int> cases[] = {{8, 9}, {9, 9}, {12, 0}, {0, 1}};
    for (const auto& c : cases) {
        mGame.meGameMode = CGame::eMatchMode;
        match->miPaintWinCtrl = 0;
        User().GetGridsNUM = c.first;
        ASSERT_TRUE(WinBy(eSouth));
        EXPECT_EQ(User().GetGridsNUM, c.second) << c.first;
    }
}

// In quick play the end of the hand takes just client 0 out of the game; with several players on
// one device it takes out the other three slots as well.
TEST_F(EndOfHand, ClientsLeaveTheGameFlow) {
    for (CGame::EGameMode mode : {CGame::eQuickPlay, CGame::eMultiPlayerMode}) {
        mGame.meGameMode = mode;
        match->miPaintWinCtrl = 0;
        RecordingClient* others[3];
        for (int slot = 1; slot < 4; slot++) {
            // The slot's old client is deleted before the new one takes its place; on the second
            // pass that is the one made on the first.
            delete Client::pClient[slot];
            Client::pClient[slot] = others[slot - 1] = new RecordingClient();
        }
        client0->SetClientInGame(true);
        ASSERT_TRUE(WinBy(eWest));
        EXPECT_FALSE(client0->GetClientInGame());
        // These clients were not marked as in the game by the test, so the quick-play case also
        // relies on a new client starting out that way.
        for (RecordingClient* c : others)
            EXPECT_EQ(c->GetClientInGame(), mode != CGame::eMultiPlayerMode) << mode;
    }
}

// The winner's last card was a draw two or a wild draw four onto this device's
// player, who asks for the penalty: the hand is not counted until the cards
// come, and then they count in the winner's score.
struct tLastCardPenalty {
    const char* what;
    int type, color, count, reason;
};

// Prepares client 0 to handle a server message as it would in a LAN match: it needs the match, the
// in-game flag and a player bound to each seat, with South as the one human.
class PenaltyOnLastCard : public EndOfHand, public testing::WithParamInterface<tLastCardPenalty> {
protected:
    void SetUp() override {
        EndOfHand::SetUp();
        mGame.meGameMode = CGame::eMultiPlayer_Wifi;
        client0->SetMatch(match);
        client0->SetClientInGame(true);
        for (int s = 0; s < 4; s++) {
            client0->player_Info[s].playerType = s == 0 ? CPlayer::eHumanPlayer : CPlayer::eNPCPlayer;
            client0->player_Info[s].mpBindPlayer = Seat(s);
        }
    }
    // The server's answer to the draw request: the top cards of the draw pile.
    void DeliverPenalty(int count, int reason) {
        tDrawResultMsg v = {};
        v.n = 8;
        v.reason = reason;
        v.seat = eSouth;
        v.count = count;
        CardVec top = Cards(match->mpCardManager->mpDrawPile);
        // The position stays 0 for each card because taking one moves the next to the front. For a
        // draw two, top[0] and top[1] are both sent with position 0.
        for (int i = 0; i < count; i++)
            v.cards[i] = {0, top[i].first, top[i].second};  // each taken from the front
        v.next = eWest;
        Message out(true);
        MSG_BuildDrawResult(out, v);
        out.setHeader();
        // The built bytes are copied into a second message and marked as fully received, so the
        // client reads them as it would read data from the network.
        Message in(false);
        in.setData((const char*)out.data(), out.length());
        in.setReceived(out.length());
        client0->ClientProcessMsg(&in);
    }
};

TEST_P(PenaltyOnLastCard, HandWaitsForTheCardsAskedFor) {
    const tLastCardPenalty& c = GetParam();
    // The winner is the seat before South, the one that has just played the penalty card.
    int winner = match->GetPrevCrtTurn(eSouth);
    Hand(winner, {});
    // The flag is set directly because WinBy would also call EndMatch, and the request has to go
    // out first.
    Seat(winner)->mbIsLastWinner = true;
    Hand(eSouth, {{5, 3}, {6, 2}});
    GiveTurn(eSouth);
    Pile(c.type, c.color);
    CGameStateMatch::miPunishNum = c.count;
    match->mbPlayedDrawTwo = c.reason == eReasonPlayerRequestDrawTwo;
    match->mbPlayedDrawFour = c.reason == eReasonPlayerRequestDrawFour;

    match->playHum();
    tDrawRequestMsg asked = LastDraw();
    ASSERT_EQ(asked.count, c.count);
    ASSERT_EQ(asked.reason, c.reason);
    // Asking for the cards must not release the hand; it stays uncounted over several frames until
    // the answer is processed.
    for (int frame = 0; frame < 3; frame++)
        EXPECT_FALSE(match->EndMatch()) << "counted before the cards came";
    EXPECT_EQ(mGame.miLastWinner, -1);

    DeliverPenalty(c.count, c.reason);
    ASSERT_EQ(Seat(eSouth)->mpCardList->GetLength(), 2 + c.count);
    // The draw's banner and think time run out.
    CGameStateMatch::mbLogPaint = false;
    // The banner and the think time each hold back the end of a hand. No frame step runs here to
    // clear them, so the test does it.
    match->miMatchThinkTime = 0;
    ASSERT_TRUE(match->EndMatch());
    EXPECT_EQ(mGame.miLastWinner, winner);
    int sum = 0;
    for (int s = 0; s < 4; s++)
        sum += match->CalScore(Seat(s)->mpCardList);
    // South held 5 + 6 = 11 before the penalty, so a higher value shows that the drawn cards
    // count.
    EXPECT_GT(match->CalScore(Seat(eSouth)->mpCardList), 11);
    EXPECT_EQ(mGame.miLastScore[winner], sum);
}

// The lambda turns the what field into the test's name, so a new entry needs a unique one made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(LastCards, PenaltyOnLastCard,
                         testing::Values(tLastCardPenalty{"DrawTwo", 12, 3, 2, eReasonPlayerRequestDrawTwo},
                                         tLastCardPenalty{"WildDrawFour", 14, 2, 4, eReasonPlayerRequestDrawFour}),
                         [](const testing::TestParamInfo<tLastCardPenalty>& info) { return info.param.what; });

// An online hand posts the device player's points as it ends on the table,
// before any results screen: a service that goes away later loses nothing.
// A hand another seat won posts the score as it was; one post a match.
TEST_F(EndOfHand, AnOnlineHandPostsItsPointsAsItEnds) {
    struct Case {
        int winner, posted;
    };
    mGame.meGameMode = CGame::eMultiPlayer_Online;
    client0->miSlotID = 0;  // this device plays the south seat
    // South's win posts 50 + 134 = 184; East's win leaves South's 50 as it was.
    for (const Case& c : {Case{eSouth, 50 + 134}, Case{eEast, 50}}) {
        SCOPED_TRACE(c.winner);
        // Starting from a new service instance keeps the first case's post from affecting the
        // second; data has to be fetched again after it.
        Zephnet::release();
        TZephnetData* data = Zephnet::GetInstance()->GetData();
        data->mLocalPlayer.iScore = 50;
        data->BeginAddScore();
        match->miPaintWinCtrl = 0;
        ASSERT_TRUE(WinBy(c.winner));
        EXPECT_EQ(data->mLocalPlayer.iScore, c.posted);
        // The score is cleared first so that a second post would show up as a value other than 0.
        data->mLocalPlayer.iScore = 0;
        Zephnet::EndAddScore(500);  // leaving the results later
        EXPECT_EQ(data->mLocalPlayer.iScore, 0) << "posted twice";
    }
    Zephnet::release();
}
