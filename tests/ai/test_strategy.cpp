/*
 * Pins down what the computer seats of a card game decide: which card to play, which colour a wild
 * names, and whether to challenge a wild draw four. A test deals hands with DealAll, puts a seat
 * on turn with TurnOf, sets that player's level and then calls the choosing method. The answer is
 * the returned position or verdict, with side results left in the player's miWildColor, mbIsBoast
 * and meWillDoubt. Exact decisions are checked with the random source held to a constant, chances
 * by counting over thousands of calls. Room rules, match difficulty and the static punish count
 * feed the same decisions, so tests that vary them set them again for each case.
 */
#include "StrategyFixture.h"

#include <random>

namespace {

// ---- Hand statistics -------------------------------------------------------

struct StatsCase {
    const char* name;
    // A card is {type, colour}. Types 0 to 9 are numbers, 10 reverse, 11 skip, 12 draw two, 13
    // wild and 14 wild draw four. Colours are 1 blue, 2 green, 3 red and 4 yellow, with 0 for both
    // wilds.
    CardVec hand;       // this player's hand
    CardVec human;      // seat 0's hand
    int pileType, pileColor;
    // maxBright counts lit cards per colour and maxAll held cards per colour; maxColorBright is
    // the colour held most among those with a lit card. The usermax pair asks the same of seat 0's
    // hand, but over this player's lit colours. With no coloured card lit, the three lit-based
    // results are -1. In the last case blue 5 and red 5 are lit on a green 5: seat 0 holds two
    // blue and one yellow, so usermaxColorBright is 1.
    int maxBright, maxAll, maxColorBright, usermaxAll, usermaxColorBright;
};

TEST_F(StrategyTest, HandStatistics) {
    const StatsCase cases[] = {
        {"most lit and most held differ", {{1, 1}, {5, 2}, {6, 2}, {7, 2}, {5, 3}}, {{1, 3}, {2, 3}}, 5, 1,
         // lit: blue 1, green 5, red 5 (one each, tie to red); held most: green
         3, 2, 2, 3, 3},
        {"ties go to the higher colour", {{1, 1}, {2, 1}, {3, 4}, {4, 4}}, {{1, 1}, {1, 4}}, 9, 1, 1, 4, 1, 4, 1},
        {"no coloured card held", {{13, 0}}, {{7, 2}}, 5, 2, -1, 4, -1, 2, -1},
        {"only wilds lit", {{13, 0}, {14, 0}, {3, 3}}, {{3, 2}}, 5, 2, -1, 3, -1, 2, -1},
        {"nothing lit", {{1, 3}, {2, 4}}, {{2, 4}}, 5, 2, -1, 4, -1, 4, -1},
        {"human colours judged over the lit ones", {{5, 1}, {5, 3}, {8, 3}}, {{1, 1}, {2, 1}, {3, 4}}, 5, 2, 3, 3,
         3, 1, 1},
    };
    for (const StatsCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The index is the seat: south (the human), west, north, east. Unless a test changes the
        // direction, play runs in that order, so west's next seat is north and east's is the
        // human.
        const CardVec hands[eLocationCount] = {c.human, c.hand, {}, {}};
        DealAll(hands);
        CPlayer* p = TurnOf(eWest, c.pileType, c.pileColor, c.pileColor);
        tHandStats st;
        st.Compute(p, match);
        EXPECT_EQ(st.maxBright, c.maxBright);
        EXPECT_EQ(st.maxAll, c.maxAll);
        EXPECT_EQ(st.maxColorBright, c.maxColorBright);
        EXPECT_EQ(st.usermaxAll, c.usermaxAll);
        EXPECT_EQ(st.usermaxColorBright, c.usermaxColorBright);
    }
}

// ---- Turn decisions ----------------------------------------------------------

struct Scenario {
    const char* name;
    int level;       // meAI of the seat on turn
    int difficulty;  // the match's: 0 easy (helps the human) .. 2 hard
    // 0 lets a chance event such as the level 3 bluff happen. 99 lies above level 1's smart chance
    // of 80 and makes it careless, while level 3 still plays by the strategy.
    int random;      // every draw returns this
    bool jumpIn, stacking;
    int turn;
    CardVec hands[eLocationCount];  // empty: the filler hand
    int pileType, pileColor, lastColor, punish;
    Card expect;
    int wildColor;  // checked for a wild
    bool boast;     // checked for a wild draw four
};

// Seven of the eleven coloured cards are blue, so blue is clearly the colour this human holds
// most; kYellowSouth is the same for yellow. The wild also keeps the seat from being a target for
// blocking, since a wild can follow any colour.
const CardVec kBlueSouth = {{13, 0}, {1, 1}, {2, 1}, {3, 1}, {4, 1}, {6, 1}, {7, 1}, {8, 1}, {9, 4}, {1, 2}, {2, 3}, {3, 4}};
const CardVec kYellowSouth = {{13, 0}, {1, 4}, {2, 4}, {3, 4}, {4, 4}, {6, 4}, {7, 4}, {8, 4}, {9, 1}, {1, 2}, {2, 3}, {3, 1}};

// The three stacked draw two rows agree with the order blue, red, green, yellow. Ties differ by
// purpose: the hand statistics give them to the higher colour, but a block with two blue and two
// red cards stays with blue, the first. Most rows have a partner with one condition changed, such
// as the level, the seat or the rule switch, so change both together.
const Scenario kScenarios[] = {
    {"jump-in plays the identical card first", 3, 2, 99, true, false, eWest,
     {{}, {{5, 3}, {5, 1}, {3, 1}, {7, 1}, {8, 1}}, {}, {}}, 5, 3, 3, 0, {5, 3}, 0, false},
    {"without jump-in the colour held most is followed", 3, 2, 99, false, false, eWest,
     {{}, {{5, 3}, {5, 1}, {3, 1}, {7, 1}, {8, 1}}, {}, {}}, 5, 3, 3, 0, {5, 1}, 0, false},
    {"stacked draw two: blue before red", 1, 2, 99, false, true, eWest,
     {{}, {{12, 2}, {12, 3}, {12, 4}, {1, 3}}, {}, {}}, 12, 2, 2, 2, {12, 3}, 0, false},
    {"stacked draw two: green before yellow", 1, 2, 99, false, true, eWest,
     {{}, {{12, 2}, {12, 4}, {1, 3}}, {}, {}}, 12, 2, 2, 2, {12, 2}, 0, false},
    {"stacked draw two: blue first of all", 3, 2, 0, false, true, eWest,
     {{}, {{12, 4}, {12, 1}, {12, 3}}, {}, {}}, 12, 3, 3, 2, {12, 1}, 0, false},
    {"stacked wild draw four names the colour held most", 1, 2, 99, false, true, eWest,
     {{}, {{14, 0}, {1, 3}, {2, 3}, {3, 1}}, {}, {}}, 14, 2, 2, 4, {14, 0}, 3, false},
    {"level 3 bluffs against a human next seat", 3, 2, 0, false, false, eEast,
     {{}, {}, {}, {{14, 0}, {5, 1}, {2, 3}, {3, 3}}}, 4, 1, 1, 0, {14, 0}, 3, true},
    {"level 3 never bluffs against a computer next seat", 3, 2, 0, false, false, eWest,
     {{}, {{14, 0}, {5, 1}, {2, 3}, {3, 3}}, {}, {}}, 4, 1, 1, 0, {5, 1}, 0, false},
    {"helping the human spares him the bluff", 3, 0, 0, false, false, eEast,
     {kBlueSouth, {}, {}, {{14, 0}, {5, 1}, {2, 3}, {3, 3}}}, 4, 1, 1, 0, {5, 1}, 0, false},
    {"block the opponent closest to going out with a draw two", 1, 2, 0, false, false, eWest,
     {{}, {{2, 1}, {12, 1}, {5, 3}, {9, 4}}, {}, {{3, 2}}}, 5, 1, 1, 0, {12, 1}, 0, false},
    {"block with the colour held most", 1, 2, 0, false, false, eWest,
     {{}, {{2, 1}, {12, 1}, {1, 3}, {5, 3}, {8, 3}}, {}, {{3, 2}}}, 5, 1, 1, 0, {5, 3}, 0, false},
    {"a block keeps the first colour when both are held as often", 1, 2, 0, false, false, eWest,
     {{}, {{2, 1}, {12, 1}, {5, 3}, {8, 3}}, {}, {{3, 2}}}, 5, 1, 1, 0, {12, 1}, 0, false},
    {"no skip against an opponent holding one", 1, 2, 0, false, false, eWest,
     {{}, {{2, 1}, {11, 1}}, {}, {{11, 2}}}, 5, 1, 1, 0, {2, 1}, 0, false},
    {"block the next seat with a skip when no number cuts it off", 2, 2, 0, false, false, eWest,
     {{}, {{2, 1}, {7, 1}, {11, 1}, {5, 3}}, {{2, 2}, {7, 2}}, {}}, 5, 1, 1, 0, {11, 1}, 0, false},
    {"only wilds lit: the wild draw four first, naming the colour held most", 3, 2, 99, false, false, eWest,
     {{}, {{13, 0}, {14, 0}, {1, 3}, {2, 3}, {3, 1}}, {}, {}}, 5, 2, 2, 0, {14, 0}, 3, true},
    {"only a plain wild lit", 3, 2, 99, false, false, eWest,
     {{}, {{13, 0}, {1, 3}, {2, 3}, {3, 1}}, {}, {}}, 5, 2, 2, 0, {13, 0}, 3, false},
    {"helping names the human's colour", 1, 0, 0, false, false, eWest,
     {kYellowSouth, {{13, 0}, {1, 3}, {2, 3}, {3, 1}}, {}, {}}, 5, 2, 2, 0, {13, 0}, 4, false},
    {"a wild switches to the colour held most", 3, 2, 99, false, false, eWest,
     {{}, {{13, 0}, {5, 1}, {1, 3}, {2, 3}}, {}, {}}, 5, 1, 1, 0, {13, 0}, 3, false},
    {"target colour with only action cards: skip of the pile's colour", 3, 2, 99, false, false, eWest,
     {{}, {{11, 1}, {10, 1}, {4, 2}, {8, 3}}, {}, {}}, 4, 1, 1, 0, {11, 1}, 0, false},
    {"sparing the human next: reverse before skip", 3, 0, 99, false, false, eEast,
     {kBlueSouth, {}, {}, {{11, 1}, {10, 1}, {4, 2}, {8, 3}}}, 4, 1, 1, 0, {10, 1}, 0, false},
    {"reverse towards the seat with more cards", 3, 2, 99, false, false, eWest,
     {{}, {{2, 1}, {10, 1}}, {{13, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}}, {}}, 4, 1, 1, 0, {10, 1}, 0, false},
    {"no reverse towards the seat with fewer cards", 3, 2, 99, false, false, eWest,
     {{}, {{2, 1}, {10, 1}}, {}, {}}, 4, 1, 1, 0, {2, 1}, 0, false},
    {"level 1 plays a number before an action card", 1, 2, 0, false, false, eWest,
     {{}, {{2, 1}, {12, 1}}, {}, {}}, 4, 1, 1, 0, {2, 1}, 0, false},
    {"level 3 plays the action card", 3, 2, 99, false, false, eWest,
     {{}, {{2, 1}, {12, 1}}, {}, {}}, 4, 1, 1, 0, {12, 1}, 0, false},
    {"a draw of exactly the smart chance still plays by the strategy", 1, 2, 80, false, false, eWest,
     // 80 mod 2 + 1 picks the first blue number; a careless pick would be the red 4
     {{}, {{2, 1}, {3, 1}, {4, 3}}, {}, {}}, 4, 1, 1, 0, {2, 1}, 0, false},
    {"nothing lit", 3, 2, 99, true, true, eWest, {{}, {{1, 3}, {2, 4}}, {}, {}}, 4, 1, 1, 0, NO_CARD, 0, false},
    {"careless play takes a random lit card", 1, 2, 99, false, false, eWest,
     // 99 > 80: careless; 99 mod 3 + 1 picks the first lit card, where the
     // strategy would pick the second blue number
     {{}, {{2, 1}, {3, 1}, {4, 3}}, {}, {}}, 4, 1, 1, 0, {2, 1}, 0, false},
};

TEST_F(StrategyTest, TurnDecisions) {
    for (const Scenario& c : kScenarios) {
        SCOPED_TRACE(c.name);
        UseConstant(c.random);
        mGame.roomRules[0] = c.stacking;
        mGame.roomRules[2] = c.jumpIn;
        match->meDifficulty = static_cast<CGameState::EMatchDifficulty>(c.difficulty);
        // The punish count is static and outlives a row, so rows without a penalty must write
        // their 0 too.
        CGameStateMatch::miPunishNum = c.punish;
        DealAll(c.hands);
        CPlayer* p = TurnOf(c.turn, c.pileType, c.pileColor, c.lastColor);
        p->meAI = static_cast<CGameState::EMatchDifficulty>(c.level);
        // GetBestChoose takes the colour before the type, the reverse of TurnOf. Both are plain
        // ints, so a swap would compile.
        int pos = p->GetBestChoose(c.pileColor, c.pileType, match);
        ASSERT_EQ(CardOf(p, pos), c.expect);
        // A coloured card must leave the wild colour at 0, whatever the row says.
        EXPECT_EQ(p->miWildColor, c.expect.first >= 13 ? c.wildColor : 0);
        if (c.expect.first == 14) {
            // The flag is true where another card was lit beside the wild draw four: the blue 5 in
            // the bluff row, the plain wild in the row with only wilds lit.
            EXPECT_EQ(p->mbIsBoast, c.boast);
        }
    }
}

// Only quick play and career have a difficulty: elsewhere the easy default
// must not make the computers spare seat 0 over the other humans.
TEST_F(StrategyTest, OnlyModesWithADifficultyHelpTheHuman) {
    const CardVec hands[eLocationCount] = {kBlueSouth, {}, {}, {{14, 0}, {5, 1}, {2, 3}, {3, 3}}};
    const struct {
        CGame::EGameMode mode;
        std::pair<int, int> expect;
    } cases[] = {
        {CGame::eQuickPlay, {5, 1}},          // spares the human the bluff
        {CGame::eMatchMode, {5, 1}},
        {CGame::eMultiPlayerMode, {14, 0}},  // no seat is helped
        {CGame::eMultiPlayer_Wifi, {14, 0}},
        {CGame::eCustomMode, {14, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        // A constant 0 makes the level 3 bluff certain unless the human is spared, so the card
        // played shows whether the mode helps him.
        UseConstant(0);
        mGame.meGameMode = c.mode;
        match->meDifficulty = static_cast<CGameState::EMatchDifficulty>(0);
        CGameStateMatch::miPunishNum = 0;
        DealAll(hands);
        CPlayer* p = TurnOf(eEast, 4, 1, 1);
        p->meAI = static_cast<CGameState::EMatchDifficulty>(3);
        EXPECT_EQ(CardOf(p, p->GetBestChoose(1, 4, match)), c.expect);
    }
}

TEST_F(StrategyTest, OpponentsThatCannotBeBlockedAreLeftAlone) {
    // West would block east (one green card) with its blue draw two; against
    // these hands it plays its ordinary choice, a blue number.
    const CardVec unblockable[] = {
        {{13, 0}},
        {{14, 0}, {3, 2}},
        {{3, 1}, {3, 2}, {3, 3}, {3, 4}},
    };
    UseConstant(0);
    // None of these hands can be cut off by a change of colour: two hold a wild, and the third has
    // a card of each colour.
    for (const CardVec& east : unblockable) {
        SCOPED_TRACE(east.size());
        CardVec big = FillerHand();
        big.insert(big.end(), {{5, 4}, {6, 4}});  // keeps north and south out of the race
        const CardVec hands[eLocationCount] = {big, {{2, 1}, {12, 1}, {5, 3}, {9, 4}}, big, east};
        DealAll(hands);
        CPlayer* p = TurnOf(eWest, 5, 1, 1);
        p->meAI = CGameState::eEasy;
        EXPECT_EQ(CardOf(p, p->GetBestChoose(1, 5, match)), Card(2, 1));
    }
}

// Position 2 is the plain wild. Both choosing methods must return a stored miChooseToPlay before
// they touch the random source, which the count of zero draws proves.
TEST_F(StrategyTest, ChoiceAlreadyMadeIsKeptWithoutDrawing) {
    const CardVec hands[eLocationCount] = {{}, {{2, 1}, {12, 1}, {13, 0}}, {}, {}};
    DealAll(hands);
    CPlayer* p = TurnOf(eWest, 4, 1, 1);
    UseConstant(0);
    p->miChooseToPlay = 2;
    EXPECT_EQ(p->GetBestChoose(1, 4, match), 2);
    EXPECT_EQ(p->GetRandomChoose(1, 4, match), 2);
    EXPECT_EQ(constant.draws, 0);
}

// Both blue cards are lit on a blue 4, so the -1 comes from the seat being human and not from an
// empty choice.
TEST_F(StrategyTest, HumanIsNeverChosenForAtRandom) {
    const CardVec hands[eLocationCount] = {{{2, 1}, {4, 1}}, {}, {}, {}};
    DealAll(hands);
    CPlayer* p = TurnOf(eSouth, 4, 1, 1);
    EXPECT_EQ(p->GetRandomChoose(1, 4, match), -1);
}

TEST_F(StrategyTest, RandomChoiceNamesAColourAndSkipsAnUncountedWildDrawFour) {
    // Lit: the wild draw four (not a candidate, a blue card is lit), the wild and the blue 4.
    const CardVec hands[eLocationCount] = {{}, {{13, 0}, {14, 0}, {4, 1}, {1, 3}, {2, 3}}, {}, {}};
    DealAll(hands);
    CPlayer* p = TurnOf(eWest, 4, 1, 1);
    p->meAI = CGameState::eHard;
    UseConstant(0);  // first candidate: the wild; level 3 names the colour held most
    EXPECT_EQ(CardOf(p, p->GetRandomChoose(1, 4, match)), Card(13, 0));
    EXPECT_EQ(p->miWildColor, 3);
    UseConstant(1);  // second candidate: skips the wild draw four
    // The same player is asked again without a new turn. This works because GetRandomChoose does
    // not store its pick in miChooseToPlay, which would otherwise be returned here; it must also
    // clear the red named by the call before.
    EXPECT_EQ(CardOf(p, p->GetRandomChoose(1, 4, match)), Card(4, 1));
    EXPECT_EQ(p->miWildColor, 0);
}

// ---- Number card of a colour -------------------------------------------------

TEST_F(StrategyTest, NormalCardIsUniformOverTheLitNumbersOfTheColour) {
    const CardVec hands[eLocationCount] = {{}, {{2, 1}, {4, 1}, {7, 1}, {11, 1}, {7, 3}}, {}, {}};
    DealAll(hands);
    CPlayer* p = TurnOf(eWest, 4, 1, 1);
    // The first argument is the number of lit number cards of the colour. A count of 0 gives -1.
    EXPECT_EQ(p->ChooseNormalCard(0, 1), -1);
    int hits[5] = {};
    const int N = 3000;
    for (int i = 0; i < N; ++i) {
        // Blue 2, 4 and 7 sit at positions 0 to 2. The blue skip and the red 7 are lit as well but
        // must not be picked.
        int pos = p->ChooseNormalCard(3, 1);
        ASSERT_GE(pos, 0);
        ASSERT_LT(pos, 3);
        ++hits[pos];
    }
    // Each position is expected 1000 times, give or take 200. The standard deviation is about 26,
    // so a fair source stays well inside.
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(hits[i], N / 3, N / 15) << "position " << i;
}

// ---- Measured chances ------------------------------------------------------------

TEST_F(StrategyTest, Level3BluffsOneTimeInFiveAgainstAHumanOnly) {
    const CardVec hand = {{14, 0}, {5, 1}, {2, 3}, {3, 3}};
    const int N = 4000;
    for (int seat : {eEast, eWest}) {
        const CardVec hands[eLocationCount] = {{}, seat == eWest ? hand : CardVec{}, {}, seat == eEast ? hand : CardVec{}};
        DealAll(hands);
        CPlayer* p = TurnOf(seat, 4, 1, 1);
        p->meAI = CGameState::eHard;
        int wdf = 0;
        // Each call must decide afresh: a pick kept in miChooseToPlay would turn the count into 0
        // or N.
        for (int i = 0; i < N; ++i)
            wdf += CardOf(p, p->GetBestChoose(1, 4, match)).first == 14 ? 1 : 0;
        if (seat == eEast) {
            // 800 bluffs are expected in 4000 calls, with 160 either way allowed, which is four
            // percentage points.
            EXPECT_NEAR(wdf, N / 5, N / 25) << "next seat is the human";
        } else {
            EXPECT_EQ(wdf, 0) << "next seat is a computer";
        }
    }
}

struct DoubtCase {
    int level;
    bool bluff;
    int percent;
};

TEST_F(StrategyTest, ChallengeChancesByLevelAndBluff) {
    // percent is the chance of a challenge. Read as the chance of being right, it is 50 at level
    // 1, 75 at level 2 and 100 at level 3, whether or not the last player bluffed.
    const DoubtCase cases[] = {{1, true, 50}, {1, false, 50}, {2, true, 75}, {2, false, 25}, {3, true, 100},
                               {3, false, 0}};
    // West keeps one card, because a player with an empty hand is not challenged at all.
    const CardVec hands[eLocationCount] = {{}, {{1, 1}}, {{2, 2}, {3, 3}}, {}};
    DealAll(hands);
    CPlayer* victim = Seat(eNorth);
    CPlayer* last = Seat(eWest);
    const int N = 4000;
    for (const DoubtCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.level << " bluff " << c.bluff);
        victim->meAI = static_cast<CGameState::EMatchDifficulty>(c.level);
        last->mbIsBoast = c.bluff;
        int yes = 0;
        for (int i = 0; i < N; ++i)
            yes += victim->GetWillDoubt(last, match) == CPlayer::eDoubtYes ? 1 : 0;
        if (c.percent == 0 || c.percent == 100) {
            // Level 3 leaves nothing to chance, so its count must be exact.
            EXPECT_EQ(yes, N * c.percent / 100);
        } else {
            EXPECT_NEAR(yes, N * c.percent / 100, N / 25);
        }
        int answer = victim->GetWillDoubt(last, match);
        EXPECT_EQ(victim->meWillDoubt, answer);
    }
}

TEST_F(StrategyTest, NoChallengeAgainstAPlayerWhoWentOut) {
    const CardVec hands[eLocationCount] = {{}, {{1, 1}}, {{2, 2}}, {}};
    DealAll(hands);
    CPlayer* victim = Seat(eNorth);
    // At this level a bluff is otherwise challenged every time, so a refusal can only come from
    // the player having gone out.
    victim->meAI = CGameState::eHard;
    CPlayer* last = Seat(eWest);
    last->mbIsBoast = true;
    last->mbIsLastWinner = true;
    EXPECT_EQ(victim->GetWillDoubt(last, match), CPlayer::eDoubtNo);
    // The flag is cleared so that the empty hand has to cause the refusal by itself.
    last->mbIsLastWinner = false;
    last->mpCardList->RemoveAll();
    EXPECT_EQ(victim->GetWillDoubt(last, match), CPlayer::eDoubtNo);
}

TEST_F(StrategyTest, HumanAnswersChallengesHimself) {
    const CardVec hands[eLocationCount] = {{}, {{1, 1}}, {}, {}};
    DealAll(hands);
    CPlayer* human = Seat(eSouth);
    // GetWillDoubt hands a human's stored answer back, so the undecided value must come through
    // unchanged and without a draw.
    human->meWillDoubt = CPlayer::eDoubtInit;
    Seat(eWest)->mbIsBoast = true;
    UseConstant(0);
    EXPECT_EQ(human->GetWillDoubt(Seat(eWest), match), CPlayer::eDoubtInit);
    EXPECT_EQ(constant.draws, 0);
}

// ---- Every choice is a legal play ----------------------------------------------------

Card RandomCard(std::mt19937& g) {
    int type = static_cast<int>(g() % 15);
    // Wilds take no second number from the generator. Adding or removing a draw here changes all
    // the tables that follow for the same seed.
    return {type, type >= 13 ? 0 : static_cast<int>(g() % 4) + 1};
}

CardVec RandomHand(std::mt19937& g, int size) {
    CardVec h;
    for (int i = 0; i < size; ++i)
        h.push_back(RandomCard(g));
    return h;
}

// Over random tables, rule switches, levels and difficulties: the strategy
// returns a lit card whenever one is lit and nothing otherwise, a wild always
// names a colour, a wild draw four carries its bluff flag, and a pending draw
// two under stacking is answered with a draw two.
TEST_F(StrategyTest, EveryChoiceIsLegal) {
    // Two fixed seeds, one for the tables and one for the strategy's own draws, make a failing
    // round repeatable.
    std::mt19937 g(20240611);
    mRandom.Seed(99);
    for (int round = 0; round < 4000; ++round) {
        SCOPED_TRACE(round);
        mGame.roomRules[0] = g() % 2;
        mGame.roomRules[2] = g() % 2;
        match->meDifficulty = static_cast<CGameState::EMatchDifficulty>(g() % 3);
        match->meCrtDirection = g() % 2 ? CGameStateMatch::eClockwise : CGameStateMatch::eCounterClockwise;
        CardVec hands[eLocationCount];
        // Sizes run from 1 to 9. A size of 0 would be dealt as the filler hand.
        for (CardVec& h : hands)
            h = RandomHand(g, 1 + static_cast<int>(g() % 9));
        DealAll(hands);
        int seat = static_cast<int>(g() % 4);
        // Seat 0 plays its own turns as a computer and is the human for the others, so the rules
        // about a human opponent are exercised too.
        Seat(eSouth)->mePlayerType = seat == eSouth ? CPlayer::eNPCPlayer : CPlayer::eHumanPlayer;
        Card pile = RandomCard(g);
        if (pile.second == 0)
            pile.second = static_cast<int>(g() % 4) + 1;  // a wild on the pile has a named colour
        // Half of the draw two piles still have their two cards owed; on the others the penalty
        // counts as already taken.
        bool owed = pile.first == 12 && g() % 2;
        CGameStateMatch::miPunishNum = owed ? 2 : 0;
        CPlayer* p = TurnOf(seat, pile.first, pile.second, pile.second);
        p->meAI = static_cast<CGameState::EMatchDifficulty>(1 + g() % 3);
        int pos = p->GetBestChoose(pile.second, pile.first, match);
        // miBrightSum is 0 when no card is lit, the one case where -1 is right.
        if (p->miBrightSum == 0) {
            EXPECT_EQ(pos, -1);
            continue;
        }
        ASSERT_GE(pos, 0);
        const CCard* c = p->mpCardList->CardAt(pos);
        ASSERT_NE(c, nullptr);
        EXPECT_GT(c->miBright, 0) << "type " << c->miType << " colour " << c->miColor;
        if (c->miType >= 13) {
            EXPECT_GE(p->miWildColor, 1);
            EXPECT_LE(p->miWildColor, 4);
        } else {
            EXPECT_EQ(p->miWildColor, 0);
        }
        if (c->miType == 14) {
            EXPECT_EQ(p->mbIsBoast, !p->mbCanBoast);
        }
        // A hand without a draw two is exempt from this check, though its choice must still be a
        // lit card.
        if (owed && mGame.roomRules[0] && p->mpCardList->Search(12)) {
            EXPECT_EQ(c->miType, 12);
        }
    }
    // The last round may have left seat 0 as a computer.
    Seat(eSouth)->mePlayerType = CPlayer::eHumanPlayer;
}

}  // namespace
