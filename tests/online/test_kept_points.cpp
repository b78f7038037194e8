// The points of online hands kept until the service confirms them: what is
// saved before each post, what a confirmation clears, what a login posts.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "KeptPoints.h"

namespace {

// The profile's records as a map, with every save counted.
struct KeptRecord {
    int points, postedTotal;
    bool operator==(const KeptRecord& o) const { return points == o.points && postedTotal == o.postedTotal; }
};
std::map<std::string, KeptRecord> g_kept;
int g_keptSaves = 0;

bool LoadRecord(const char* account, int* points, int* postedTotal) {
    auto found = g_kept.find(account);
    if (found == g_kept.end())
        return false;
    *points = found->second.points;
    *postedTotal = found->second.postedTotal;
    return true;
}

bool SaveRecord(const char* account, int points, int postedTotal) {
    ++g_keptSaves;
    if (points > 0)
        g_kept[account] = {points, postedTotal};
    else
        g_kept.erase(account);
    return true;
}

class KeptPointsTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_kept.clear();
        g_keptSaves = 0;
        store.load = LoadRecord;
        store.save = SaveRecord;
    }
    // A hand of points ends on top of the own score, as the facade posts it.
    int HandEnds(int points) {
        own += points;
        kept.Add(points);
        kept.Posting(own, store);
        return own;
    }
    bool Kept(const std::string& account, KeptRecord want) {
        auto found = g_kept.find(account);
        return found != g_kept.end() && found->second == want;
    }

    KeptPointsStore store;
    KeptPoints kept;
    int own = 120;
};

} // namespace

TEST_F(KeptPointsTest, PointsAreSavedBeforeThePostAndClearedByItsConfirmation) {
    kept.Begin("ann", store);
    HandEnds(30);
    EXPECT_TRUE(Kept("ann", {30, 150}));
    EXPECT_EQ(g_keptSaves, 1);
    kept.Answered(true, own, store);
    EXPECT_TRUE(g_kept.empty());
    EXPECT_EQ(kept.Points(), 0);
    EXPECT_EQ(kept.Waiting(), 0);

    // A hand without points saves nothing; its post's answer changes nothing.
    HandEnds(0);
    kept.Answered(true, own, store);
    EXPECT_EQ(g_keptSaves, 2);
}

TEST_F(KeptPointsTest, ARefusedPostKeepsThePointsAndTheNextPostCarriesThem) {
    kept.Begin("ann", store);
    HandEnds(30);
    kept.Answered(false, own, store);
    EXPECT_TRUE(Kept("ann", {30, 150}));
    EXPECT_EQ(kept.Waiting(), 0);

    EXPECT_EQ(HandEnds(20), 170);
    EXPECT_TRUE(Kept("ann", {50, 170}));
    kept.Answered(true, own, store);
    EXPECT_TRUE(g_kept.empty());
}

// Two posts under way: the older one's confirmation leaves what only the
// newer carries.
TEST_F(KeptPointsTest, AConfirmationLeavesWhatANewerPostStillCarries) {
    kept.Begin("ann", store);
    HandEnds(30);
    HandEnds(20);
    EXPECT_EQ(kept.Waiting(), 2);
    kept.Answered(true, own, store);
    EXPECT_TRUE(Kept("ann", {20, 170}));
    kept.Answered(false, own, store);
    EXPECT_TRUE(Kept("ann", {20, 170}));
    EXPECT_EQ(kept.Waiting(), 0);
}

// A network failure's answer names no request: its post stays waiting and
// the next confirmation counts against it. Fewer points leave the keeping
// than arrived; the next login finds the service holding the last posted
// total and clears them without posting.
TEST_F(KeptPointsTest, AConfirmationAfterALostAnswerClearsTooLittleAndTheLoginSettlesIt) {
    kept.Begin("ann", store);
    HandEnds(30);  // its answer is lost
    HandEnds(20);
    kept.Answered(true, own, store);
    EXPECT_TRUE(Kept("ann", {20, 170}));
    EXPECT_EQ(kept.Waiting(), 1);

    KeptPoints next;
    next.Begin("ann", store);
    EXPECT_EQ(next.Waiting(), 0);
    int total = -1;
    EXPECT_FALSE(next.AtLogin(170, store, total));
    EXPECT_TRUE(g_kept.empty());
}

TEST_F(KeptPointsTest, TheLoginPostsKeptPointsOnTopOfTheServicesScore) {
    struct Case {
        const char* what;
        KeptRecord record;
        int serviceScore;
        bool posts;
        int total;
        bool stillKept;
    } cases[] = {
        {"the post never arrived", {30, 150}, 120, true, 150, true},
        {"another device raised the score", {30, 150}, 400, true, 430, true},
        {"kept before any post", {30, KEPT_NOT_POSTED}, 0, true, 30, true},
        {"the last post arrived, unconfirmed", {30, 150}, 150, false, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g_kept = {{"ann", c.record}};
        KeptPoints login;
        login.Begin("ann", store);
        EXPECT_EQ(login.Points(), c.record.points);
        int total = -1;
        ASSERT_EQ(login.AtLogin(c.serviceScore, store, total), c.posts);
        if (c.posts) {
            EXPECT_EQ(total, c.total);
            login.Posting(total, store);
            EXPECT_TRUE(Kept("ann", {c.record.points, c.total}));
            login.Answered(true, total, store);
        }
        EXPECT_TRUE(g_kept.empty());
    }
}

TEST_F(KeptPointsTest, ALoginReadsOnlyItsOwnAccountsPoints) {
    g_kept = {{"ann", {30, 150}}};
    kept.Begin("bob", store);
    EXPECT_EQ(kept.Points(), 0);
    int total = -1;
    EXPECT_FALSE(kept.AtLogin(150, store, total));
    HandEnds(40);
    kept.Answered(true, own, store);
    EXPECT_EQ(g_kept.size(), 1u);
    EXPECT_TRUE(Kept("ann", {30, 150}));
}

// An account whose name the profile cannot hold keeps nothing there, but
// its posts still carry its points until one is confirmed.
TEST_F(KeptPointsTest, AnAccountNameThatDoesNotFitIsNotSaved) {
    const std::string names[] = {"", std::string(KEPT_ACCOUNT_MAX + 1, 'n')};
    for (const std::string& name : names) {
        kept.Begin(name.c_str(), store);
        HandEnds(30);
        EXPECT_EQ(kept.Points(), 30);
        kept.Answered(true, own, store);
        EXPECT_EQ(kept.Points(), 0);
    }
    EXPECT_EQ(g_keptSaves, 0);
    kept.Begin(std::string(KEPT_ACCOUNT_MAX, 'n').c_str(), store);
    HandEnds(30);
    EXPECT_TRUE(Kept(std::string(KEPT_ACCOUNT_MAX, 'n'), {30, own}));
}
