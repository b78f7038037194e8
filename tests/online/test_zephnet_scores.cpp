// The leaderboard without a service: the ranking reply's rows, the avatar
// and country requests it sets off, and the score kept around a match.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "API/DataPacket.h"
#include "API/HttpThread.h"
#include "Zephnet.h"

namespace {

// The avatar cache and country table as calls, in order.
class RecordingNeighbours : public LeaderBoardNeighbours {
public:
    // The flag goes into the recorded text, so a test can tell a clear that keeps something from a
    // full one.
    void clearAvatarData(bool keep) override { calls.push_back(keep ? "clear-keep" : "clear-all"); }
    void clearAvatarRequest() override { calls.push_back("clear-requests"); }
    // A forced request records as "force:p0", so a test that expects "add:p0" also proves the
    // request was not forced.
    void addAvatarRequest(const char* name, bool force) override {
        calls.push_back(std::string(force ? "force:" : "add:") + name);
    }
    void EnableAvatar() override { calls.push_back("enable"); }
    void applyAvatarRequest() override { calls.push_back("apply"); }
    // A name listed in known gets 7, which no test checks; -1 marks the country as unknown, and
    // that is what puts a name into a country batch.
    int GetCountry(const char* name) override {
        for (const std::string& k : known)
            if (k == name)
                return 7;
        return -1;
    }
    // The names are copied into strings, so a batch can still be compared after the caller's array
    // is gone. One entry per call keeps the batch boundaries visible.
    void sendGetPlayersCountry(const char* const* names, int count) override {
        std::vector<std::string> batch(names, names + count);
        batches.push_back(batch);
    }

    std::vector<std::string> calls;
    std::vector<std::vector<std::string>> batches;
    std::vector<std::string> known;
};

// Totals handed to the setOnlineScore hook, in order. The vector outlives each fixture, so SetUp
// has to empty it.
std::vector<int> g_profileScores;

class ZephnetScores : public ::testing::Test {
protected:
    void SetUp() override {
        // Nothing here is answered: without a worker the requests go nowhere,
        // and none is left under way to answer in a later test's place.
        HttpThread::StopThread();
        g_profileScores.clear();
        data.mHooks.setOnlineScore = [](int score) { g_profileScores.push_back(score); };
        data.mpNeighbours = &neighbours;
        strcpy(data.msLocalNickName, "ann");
    }
    // Hands the text to ProcessPacket as a received body, with no connection involved. The length
    // comes from the string, so control bytes such as char(2) pass through.
    void Feed(const std::string& text) {
        DataPacket p;
        p.setMessageBody(reinterpret_cast<const uint8_t*>(text.data()), int(text.size()));
        data.ProcessPacket(&p);
    }
    // A ranking reply with the own row and rows named p0, p1, ... ranked
    // from 1 with falling scores.
    static std::string Ranking(int rows, const std::string& own = "y|4|ann|120|") {
        // Ranking(2) gives "f|12|r|s|y|4|ann|120|1|p0|1000|2|p1|999|": the own row first, then
        // rank, name and score for each row.
        std::string text = "f|12|r|s|" + own;
        for (int i = 0; i < rows; i++)
            text += std::to_string(i + 1) + "|p" + std::to_string(i) + "|" + std::to_string(1000 - i) + "|";
        return text;
    }

    // Declared before data, which keeps a pointer to it: members are destroyed in reverse order,
    // so this one outlives data.
    RecordingNeighbours neighbours;
    TZephnetData data{"127.0.0.1", "/ope/GenericZephnet_v1.php", 1};
};

} // namespace

TEST_F(ZephnetScores, RankingRowsEndAtTheFirstIncompleteRow) {
    struct Case {
        const char* name;
        std::string reply;
        int count;
    } cases[] = {
        {"three rows", Ranking(3), 3},
        {"a cut fourth row", Ranking(3) + "4|p3|", 3},
        {"no rows", Ranking(0), 0},
        {"more than fifty", Ranking(52), 50},
    };
    for (const Case& c : cases) {
        // Rows left from the previous case would hide a wrong end; after Clear, the row behind the
        // last one read must still have rank -1.
        for (SLeaderBoardEntry& e : data.mLeaderBoard)
            e.Clear();
        // Set before each reply, so the 0 checked below shows that the reply itself ended the
        // request.
        data.SetPendingRequest(ZN_REQ_RANKING);
        Feed(c.reply);
        EXPECT_EQ(data.miTotalLeaderBoardCount, c.count) << c.name;
        EXPECT_EQ(data.miPendingRequest, 0) << c.name;
        EXPECT_TRUE(data.m_hasRanking) << c.name;
        EXPECT_EQ(data.m_httpResult, ZN_RESULT_OK) << c.name;
        EXPECT_EQ(data.mLocalPlayer.iRank, 4) << c.name;
        EXPECT_EQ(data.mLocalPlayer.iScore, 120) << c.name;
        // With no rows the index count - 1 would be -1, outside the array.
        if (c.count > 0) {
            EXPECT_STREQ(data.mLeaderBoard[c.count - 1].sNickName, ("p" + std::to_string(c.count - 1)).c_str());
            EXPECT_EQ(data.mLeaderBoard[c.count - 1].iScore, 1000 - (c.count - 1));
        }
        // A full board has no row behind its last one to look at.
        if (c.count < LEADERBOARD_ROWS) {
            EXPECT_EQ(data.mLeaderBoard[c.count].iRank, -1) << c.name;
        }
    }
}

TEST_F(ZephnetScores, AFailedOrBrokenRankingReplyIsAnError) {
    // A refusal with a code, a "t" result, and a success that carries neither an own row nor any
    // other.
    const char* replies[] = {"f|12|r|e|3|", "f|12|r|t|", "f|12|r|s|"};
    for (const char* reply : replies) {
        data.m_httpResult = ZN_RESULT_DOING;
        data.SetPendingRequest(ZN_REQ_RANKING);
        Feed(reply);
        EXPECT_EQ(data.m_httpResult, ZN_RESULT_ERROR) << reply;
        EXPECT_EQ(data.miPendingRequest, 0) << reply;
    }
    // Without the own row the own score is 0; a long name is cut.
    data.mLocalPlayer.iScore = 55;
    // The "n" stands where "y" and the own row would be, so the row list starts right after it:
    // rank 1, thirty z's, score 9.
    Feed("f|12|r|s|n|1|" + std::string(30, 'z') + "|9|");
    EXPECT_EQ(data.mLocalPlayer.iScore, 0);
    EXPECT_EQ(std::string(data.mLeaderBoard[0].sNickName), std::string(LEADERBOARD_NAME_MAX, 'z'));
    EXPECT_EQ(data.miTotalLeaderBoardCount, 1);
}

// The own name is collected before the rows. Row 0 closes the batch {ann, p0}, row 10 closes p1 to
// p10, and p11 is left for the batch sent after the last row.
TEST_F(ZephnetScores, CountryBatchesGoAtRowsZeroAndTenAndAfterTheRows) {
    Feed(Ranking(12));
    std::vector<std::vector<std::string>> expected = {
        {"ann", "p0"}, {"p1", "p2", "p3", "p4", "p5", "p6", "p7", "p8", "p9", "p10"}, {"p11"}};
    EXPECT_EQ(neighbours.batches, expected);

    // Known countries are not asked for; an empty batch is not sent.
    neighbours.batches.clear();
    // Only ann is unknown now, so row 0 sends her alone and the batch after the rows has nothing
    // in it.
    neighbours.known = {"p0", "p1", "p2"};
    Feed(Ranking(3));
    expected = {{"ann"}};
    EXPECT_EQ(neighbours.batches, expected);
}

TEST_F(ZephnetScores, TheLeaderboardQueuesEveryRowsAvatarAndSendsTheFirst) {
    Feed(Ranking(2));
    std::vector<std::string> expected = {"clear-keep", "add:p0", "add:p1", "enable", "apply"};
    EXPECT_EQ(neighbours.calls, expected);
}

// mbLoginRequestScore selects this path. The rows are still stored, but the result stays at DOING
// because the login has not finished, and the flag is dropped so that the next ranking counts as a
// leaderboard read.
TEST_F(ZephnetScores, TheLoginsRankingQueuesOnlyTheOwnAvatarAndAsksNoCountry) {
    data.mbLoginRequestScore = true;
    data.m_httpResult = ZN_RESULT_DOING;
    Feed(Ranking(12));
    std::vector<std::string> expected = {"clear-requests", "enable", "add:ann", "apply"};
    EXPECT_EQ(neighbours.calls, expected);
    EXPECT_TRUE(neighbours.batches.empty());
    EXPECT_EQ(data.m_httpResult, ZN_RESULT_DOING);
    EXPECT_FALSE(data.mbLoginRequestScore);
    EXPECT_TRUE(data.m_hasRanking);
    EXPECT_EQ(data.miTotalLeaderBoardCount, 12);
}

TEST_F(ZephnetScores, AMatchPostsItsScoreOnceAndOnlyAfterTheStartPush) {
    // No start push has come yet, so there is no score to add to and nothing is posted.
    data.EndAddScore(30);
    EXPECT_TRUE(g_profileScores.empty());

    data.mLocalPlayer.iScore = 120;
    data.mbJoinedSession = true;
    // The start push: "gps", the number of players as a byte, then each name behind its length
    // byte. It copies the own score, 120, into m_tempScore.
    Feed(std::string("gps") + char(2) + char(3) + "bob" + char(3) + "ann");
    EXPECT_EQ(data.m_tempScore, 120);
    data.EndAddScore(30);
    // The first call posted 120 + 30 = 150 and set m_tempScore back to -1, so this one does
    // nothing.
    data.EndAddScore(30);
    EXPECT_EQ(g_profileScores, std::vector<int>{150});
    EXPECT_EQ(data.mLocalPlayer.iScore, 150);
    EXPECT_EQ(data.m_tempScore, -1);

    // A negative total is raised to 0 before it is stored and posted.
    data.PostScore(-5);
    EXPECT_EQ(data.mLocalPlayer.iScore, 0);
    EXPECT_EQ(g_profileScores.back(), 0);
}

namespace {

// The kept points' store holding ann's record only.
int g_annPoints = 0;
// The total that was last posted with the points in g_annPoints, or KEPT_NOT_POSTED.
int g_annPosted = KEPT_NOT_POSTED;

class ZephnetKeptScores : public ZephnetScores {
protected:
    void SetUp() override {
        ZephnetScores::SetUp();
        g_annPoints = 30;
        g_annPosted = 150;
        // Returns false, meaning no record, for another account and also once ann's points are 0.
        data.mHooks.keptPoints.load = [](const char* account, int* points, int* posted) {
            if (strcmp(account, "ann") != 0 || g_annPoints == 0)
                return false;
            *points = g_annPoints;
            *posted = g_annPosted;
            return true;
        };
        // The name check makes a save under another account fail whichever test caused it.
        data.mHooks.keptPoints.save = [](const char* account, int points, int posted) {
            EXPECT_STREQ(account, "ann");
            g_annPoints = points;
            g_annPosted = posted;
            return true;
        };
    }
    // The web login's replies up to its ranking, which says the service
    // holds serviceScore.
    void LogIn(const char* name, int serviceScore) {
        // The order matters: the login reply (15) gives the uid, and the friends reply (61) leads
        // to the ranking request that sets mbLoginRequestScore. Without that flag the ranking
        // would be read as a leaderboard, hence the assert.
        data.HttpLogin(name, "pw");
        Feed("f|15|r|s|u|uid-" + std::string(name) + "|");
        Feed("f|61|r|s|c|0|l|");
        ASSERT_TRUE(data.mbLoginRequestScore);
        Feed(Ranking(2, "y|7|" + std::string(name) + "|" + std::to_string(serviceScore) + "|"));
    }
};

} // namespace

TEST_F(ZephnetKeptScores, TheLoginPostsKeptPointsAndTheirConfirmationClearsThem) {
    // The service says 120 and 30 points are kept, so 150 is posted. The record stays at 30 until
    // the post's success reply (function 0) arrives.
    LogIn("ann", 120);
    EXPECT_EQ(data.mLocalPlayer.iScore, 150);
    EXPECT_EQ(g_profileScores, std::vector<int>{150});
    EXPECT_EQ(data.mKeptPoints.Waiting(), 1);
    EXPECT_EQ(g_annPoints, 30);
    Feed("f|0|r|s|");
    EXPECT_EQ(g_annPoints, 0);
    EXPECT_EQ(g_annPosted, KEPT_NOT_POSTED);
}

TEST_F(ZephnetKeptScores, EveryAnswerButASuccessLeavesThePointsKept) {
    // An error code, a "t" result and two replies cut short: each ends the wait without touching
    // the record, so the next round's login finds the same 30 points again.
    for (const char* answer : {"f|0|r|e|1|", "f|0|r|t|", "f|0|r|", "f|0|"}) {
        SCOPED_TRACE(answer);
        LogIn("ann", 120);
        Feed(answer);
        EXPECT_EQ(data.mKeptPoints.Waiting(), 0);
        EXPECT_EQ(g_annPoints, 30);
        EXPECT_EQ(g_annPosted, 150);
    }
    // A network failure's answer is the login's function's: the post waits on.
    LogIn("ann", 120);
    // This reply belongs to function 11, not to the score post's function 0, so the waiting count
    // stays at 1.
    Feed("f|11|r|t|");
    EXPECT_EQ(data.mKeptPoints.Waiting(), 1);
    EXPECT_EQ(g_annPoints, 30);
}

TEST_F(ZephnetKeptScores, ALoginOfAnotherAccountNeitherPostsNorClearsThem) {
    LogIn("bob", 120);
    EXPECT_TRUE(g_profileScores.empty());
    EXPECT_EQ(data.mKeptPoints.Waiting(), 0);
    EXPECT_EQ(g_annPoints, 30);
}

// The service holds the total last posted with them: that post arrived and
// only its confirmation was missed (the game stopped first).
TEST_F(ZephnetKeptScores, PointsTheServiceHoldsAlreadyAreClearedWithoutAPost) {
    // 150 equals g_annPosted, so the 30 points are already inside it; adding them again would give
    // 180.
    LogIn("ann", 150);
    EXPECT_TRUE(g_profileScores.empty());
    EXPECT_EQ(data.mLocalPlayer.iScore, 150);
    EXPECT_EQ(g_annPoints, 0);
}

// A hand after a refused post carries the kept points too; a leaderboard
// read meanwhile does not take them out of the own score.
TEST_F(ZephnetKeptScores, AHandAfterARefusedPostCarriesTheKeptPoints) {
    LogIn("ann", 120);
    Feed("f|0|r|e|1|");
    data.SetPendingRequest(ZN_REQ_RANKING);
    // The reply says 120, but 30 points are still kept, so the own score reads 150.
    Feed(Ranking(2));
    EXPECT_EQ(data.mLocalPlayer.iScore, 150);

    data.mbJoinedSession = true;
    Feed(std::string("gps") + char(2) + char(3) + "bob" + char(3) + "ann");
    // The match adds 40 to 150, so 190 is posted, and the record grows to 30 + 40 = 70 points. One
    // success reply then clears them together.
    data.EndAddScore(40);
    EXPECT_EQ(g_profileScores.back(), 190);
    EXPECT_EQ(g_annPoints, 70);
    EXPECT_EQ(g_annPosted, 190);
    Feed("f|0|r|s|");
    EXPECT_EQ(g_annPoints, 0);

    // With nothing kept, the leaderboard's own score is the service's.
    data.SetPendingRequest(ZN_REQ_RANKING);
    Feed(Ranking(2));
    EXPECT_EQ(data.mLocalPlayer.iScore, 120);
}

TEST(LeaderBoardEntry, FieldsAsText) {
    SLeaderBoardEntry entry;
    char text[LEADERBOARD_TEXT_SIZE];
    entry.GetEntryValueAsString(text, SLeaderBoardEntry::k_nNickName);
    EXPECT_STREQ(text, "NONE");
    entry.SetNickName(std::string(40, 'x').c_str());
    entry.iRank = -1;
    // The lowest int is written as a subtraction because 2147483648 alone does not fit an int. Its
    // text is the longest a score can have.
    entry.iScore = -2147483647 - 1;
    entry.iPlayTimes = 3;
    struct Case {
        int field;
        std::string text;
    } cases[] = {
        {SLeaderBoardEntry::k_nNickName, std::string(LEADERBOARD_NAME_MAX, 'x')},
        {SLeaderBoardEntry::k_nRank, "-1"},
        {SLeaderBoardEntry::k_nScore, "-2147483648"},
        {SLeaderBoardEntry::k_nHightest, "0"},
        {SLeaderBoardEntry::k_nPlayTimes, "3"},
        {SLeaderBoardEntry::k_nCountryFlag, ""},
        {SLeaderBoardEntry::k_nNumFields, "?"},
    };
    for (const Case& c : cases) {
        // The buffer still holds the previous field's text, so the empty country flag passes only
        // if the call really writes an empty string.
        entry.GetEntryValueAsString(text, SLeaderBoardEntry::EField(c.field));
        EXPECT_EQ(text, c.text) << c.field;
    }
}

TEST(ZephnetUid, NameAndUidJoinedAndCutToTheField) {
    char small[8], wide[32];
    MAKE_UID(wide, "ann", "u-77");
    EXPECT_STREQ(wide, "ann_u-77");
    // Eight bytes hold seven characters and the terminator, so "annabelle_u-77" keeps just
    // "annabel" and loses the uid entirely.
    MAKE_UID(small, "annabelle", "u-77");
    EXPECT_STREQ(small, "annabel");
}
