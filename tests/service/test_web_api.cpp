// The web API's answers to the login chain (15, 61, 12, 70) over a real
// account store.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <map>
#include <sqlite3.h>
#include <vector>

#include "AccountStore.h"
#include "support/QuickAccountStore.h"
#include "ProfileStore.h"
#include "WebApi.h"
#include "support/TempDir.h"

namespace {

class WebApiTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(store.Open(dir.Path() + "accounts.db"));
        ASSERT_TRUE(store.CreateAccount("ann", "secret"));
        ASSERT_EQ(store.Login("ann", "secret", uid), AccountStore::eLoginOk);
        // Friends and messages ask for a web session.
        int stamp = 0;
        ASSERT_TRUE(store.StartSession(uid, stamp));
    }
    std::string Ask(const std::string& text) {
        RequestText request;
        EXPECT_TRUE(ParseRequestText(text, request)) << text;
        return api.Answer(request);
    }
    // The session stamp behind "t|" in a reply; -1 without one.
    static int StampOf(const std::string& reply) {
        size_t at = reply.find("|t|");
        return at == std::string::npos ? -1 : atoi(reply.c_str() + at + 3);
    }
    std::string Session(int function, int stamp) {
        return Ask("f|" + std::to_string(function) + "|i|4711|u|" + uid + "|t|" + std::to_string(stamp) + "|");
    }
    TempDir dir;
    QuickAccountStore store;
    WebApi api{store, "4711"};
    std::string uid;
};

}  // namespace

TEST_F(WebApiTest, LoginAnswersTheUserIdOrTheErrorCodeTheGameKnows) {
    std::string ok = Ask("f|15|i|4711|u|ann|p|secret|n|0|");
    EXPECT_EQ(ok.substr(0, ok.find("|t|") + 3), "f|15|r|s|u|" + uid + "|t|");
    EXPECT_GT(StampOf(ok), 0);
    EXPECT_EQ(Ask("f|15|i|4711|u|ann|p|wrong|n|0|"), "f|15|r|e|49|");
    // An unknown name is answered as a wrong password: names cannot be tried out.
    EXPECT_EQ(Ask("f|15|i|4711|u|bob|p|secret|n|0|"), "f|15|r|e|49|");
    EXPECT_EQ(Ask("f|15|i|4711|u||p|secret|n|0|"), "f|15|r|e|46|");
    EXPECT_EQ(Ask("f|15|i|4711|u|ann|p||n|0|"), "f|15|r|e|47|");
    EXPECT_EQ(Ask("f|15|i|1|u|ann|p|secret|n|0|"), "f|15|r|e|0|");
}

// Before any terms the stamp is empty; each new text of the terms, in any
// language, gives the next one.
TEST_F(WebApiTest, TheLoginReplyEndsWithTheTermsStamp) {
    auto tail = [this] {
        std::string ok = Ask("f|15|i|4711|u|ann|p|secret|n|0|");
        return ok.substr(ok.find("|gct|"));
    };
    EXPECT_EQ(tail(), "|gct||");
    ProfileStore profiles(store);
    ASSERT_TRUE(profiles.SetTerms("EN", "Be kind."));
    EXPECT_EQ(tail(), "|gct|1|");
    ASSERT_TRUE(profiles.SetTerms("DE", "Sei nett."));
    EXPECT_EQ(tail(), "|gct|2|");
    EXPECT_EQ(Ask("f|98|i|4711|u|00000|l|DE|"), "f|98|r|s|l|Sei nett.|s|2|");
    // Terms offered again unchanged (a restart given the same file) keep the
    // stamp; changed ones move it.
    ASSERT_TRUE(profiles.OfferTerms("EN", "Be kind."));
    EXPECT_EQ(tail(), "|gct|2|");
    ASSERT_TRUE(profiles.OfferTerms("EN", "Be kind.\nPlay fair."));
    EXPECT_EQ(tail(), "|gct|3|");
    EXPECT_EQ(Ask("f|98|i|4711|u|00000|l|EN|"), "f|98|r|s|l|Be kind.\nPlay fair.|s|3|");
}

TEST_F(WebApiTest, TheRestOfTheLoginChainNeedsAKnownUserId) {
    EXPECT_EQ(Ask("f|61|i|4711|u|" + uid + "|a|0|"), "f|61|r|s|c|0|l|");
    EXPECT_EQ(Ask("f|12|i|4711|u|" + uid + "|p|50|t|1|l|0|"), "f|12|r|s|n|");
    EXPECT_EQ(Ask("f|70|i|4711|u|" + uid + "|n|ann|d|1|"), "f|70|r|s|n|ann|d|");
    EXPECT_EQ(Ask("f|61|i|4711|u|nobody|a|0|"), "f|61|r|e|67|");
    EXPECT_EQ(Ask("f|12|i|4711|u|nobody|p|50|t|1|l|0|"), "f|12|r|e|67|");
    EXPECT_EQ(Ask("f|70|i|4711|u|nobody|n|ann|d|1|"), "f|70|r|e|67|");
    EXPECT_EQ(Ask("f|97|i|4711|u|" + uid + "|"), "f|97|r|e|0|");
}

TEST_F(WebApiTest, AccountsKeepUniqueAcceptableNames) {
    EXPECT_FALSE(store.CreateAccount("ann", "other"));
    EXPECT_FALSE(store.CreateAccount("a|b", "pw"));
    EXPECT_FALSE(store.CreateAccount("", "pw"));
    EXPECT_FALSE(store.CreateAccount("bob", ""));
    EXPECT_FALSE(store.CreateAccount(std::string(25, 'x'), "pw"));
    EXPECT_TRUE(store.CreateAccount("J\xC3\xB8rn", "pw"));
    std::string other;
    ASSERT_EQ(store.Login("J\xC3\xB8rn", "pw", other), AccountStore::eLoginOk);
    EXPECT_NE(other, uid);
    std::string name;
    ASSERT_TRUE(store.NicknameOf(other, name));
    EXPECT_EQ(name, "J\xC3\xB8rn");
}

TEST_F(WebApiTest, KeepAliveAndLogoutNeedTheCurrentSession) {
    int first = StampOf(Ask("f|15|i|4711|u|ann|p|secret|n|0|t|0|"));
    ASSERT_GT(first, 0);
    EXPECT_EQ(Session(16, first), "f|16|r|s|t|" + std::to_string(first) + "|");
    EXPECT_EQ(Session(16, first + 1), "f|16|r|e|61|");
    EXPECT_EQ(Ask("f|16|i|4711|u|nobody|t|1|"), "f|16|r|e|67|");
    EXPECT_EQ(Ask("f|16|i|4711|u|" + uid + "|t|x|"), "f|16|r|e|61|");

    // A second login replaces the first session.
    int second = StampOf(Ask("f|15|i|4711|u|ann|p|secret|n|0|t|0|"));
    ASSERT_GT(second, 0);
    ASSERT_NE(second, first);
    EXPECT_EQ(Session(16, first), "f|16|r|e|61|");
    EXPECT_EQ(Session(17, first), "f|17|r|e|61|");
    EXPECT_EQ(Session(16, second), "f|16|r|s|t|" + std::to_string(second) + "|");

    EXPECT_EQ(Session(17, second), "f|17|r|s|");
    EXPECT_EQ(Session(16, second), "f|16|r|e|61|");
    EXPECT_EQ(Session(17, second), "f|17|r|e|61|");
}

TEST_F(WebApiTest, AnAvatarTextIsKeptAndAnsweredByName) {
    int stamp = 0;
    ASSERT_TRUE(store.StartSession(uid, stamp));  // setting one needs a web session
    const std::string set = "f|71|i|4711|u|" + uid + "|d|";
    EXPECT_EQ(Ask(set + "\"iVBORw0KGgo=|"), "f|71|r|s|");
    EXPECT_EQ(Ask("f|70|i|4711|u|" + uid + "|n|ANN|d|1|"), "f|70|r|s|n|ANN|d|");  // names match exactly
    EXPECT_EQ(Ask("f|70|i|4711|u|" + uid + "|n|ann|d|1|"), "f|70|r|s|n|ann|d|\"iVBORw0KGgo=|");
    EXPECT_EQ(Ask(set + "A|"), "f|71|r|s|");
    EXPECT_EQ(Ask("f|70|i|4711|u|" + uid + "|n|ann|d|1|"), "f|70|r|s|n|ann|d|A|");
    // Refused: no text, one longer than a request carries, an unknown asker.
    EXPECT_EQ(Ask(set + "|"), "f|71|r|e|0|");
    EXPECT_FALSE(store.SetAvatar(uid, std::string(4001, 'A')));
    EXPECT_FALSE(store.SetAvatar(uid, "A\nB"));
    EXPECT_EQ(Ask("f|71|i|4711|u|nobody|d|A|"), "f|71|r|e|0|");
    EXPECT_EQ(Ask("f|70|i|4711|u|" + uid + "|n|ann|d|1|"), "f|70|r|s|n|ann|d|A|");
}

TEST_F(WebApiTest, CountriesAreSetByFlagIdAndAnsweredAsCodes) {
    ASSERT_TRUE(store.CreateAccount("bob", "pw"));
    ASSERT_TRUE(store.CreateAccount("cid", "pw"));
    std::string bob;
    ASSERT_EQ(store.Login("bob", "pw", bob), AccountStore::eLoginOk);
    int stamp = 0;
    ASSERT_TRUE(store.StartSession(bob, stamp));
    EXPECT_EQ(Ask("g|54|i|4711|u|" + uid + "|nc|83|"), "f|54|r|s|");
    EXPECT_EQ(Ask("g|54|i|4711|u|" + bob + "|nc|1|"), "f|54|r|s|");
    EXPECT_EQ(Ask("g|54|i|4711|u|" + bob + "|nc|24|"), "f|54|r|s|");
    // ann VE, bob changed from US to DE, cid has none, dan is nobody.
    EXPECT_EQ(Ask("f|53|i|4711|u|" + uid + "|nf|0|u1|ann|u2|cid|u3|bob|u4|dan|"), "f|53|r|s|ann|VE|bob|DE|");
    // Without names the asker's own, in the same pairs.
    EXPECT_EQ(Ask("f|53|i|4711|u|" + uid + "|nf|0|"), "f|53|r|s|ann|VE|");
    struct Refused {
        std::string text;
    } refused[] = {
        {"g|54|i|4711|u|" + uid + "|nc|0|"},
        {"g|54|i|4711|u|" + uid + "|nc|84|"},
        {"g|54|i|4711|u|" + uid + "|nc|x|"},
        {"g|54|i|4711|u|nobody|nc|5|"},
        {"g|54|i|1|u|" + uid + "|nc|5|"},
    };
    for (const Refused& r : refused)
        EXPECT_EQ(Ask(r.text), "f|54|r|e|0|") << r.text;
    // With "f" it is the social layer's request, which needs the password.
    EXPECT_EQ(Ask("f|54|i|4711|u|" + uid + "|nc|5|"), "f|54|r|e|47|");
    EXPECT_EQ(Ask("g|53|i|4711|u|" + uid + "|nf|0|"), "f|53|r|e|0|");
    EXPECT_EQ(Ask("f|53|i|4711|u|nobody|nf|0|u1|ann|"), "f|53|r|e|67|");
    EXPECT_EQ(Ask("f|53|i|4711|u|" + uid + "|nf|0|u1|ann|"), "f|53|r|s|ann|VE|");
}

// The game's own requests carry the user id alone: each needs that account's
// live session, which ends at a logout, at a newer login's replacing it
// never, and after the session time without a request.
TEST_F(WebApiTest, TheGamesRequestsNeedALiveSessionOfTheirAccount) {
    long long now = 1000000;
    store.SetClock([&now] { return now; });
    store.SetSessionSeconds(100);
    const std::string requests[] = {
        "f|0|i|4711|u|" + uid + "|l|0|t|1|s|5|",   "f|12|i|4711|u|" + uid + "|p|50|t|1|l|0|",
        "f|53|i|4711|u|" + uid + "|nf|0|u1|ann|", "g|54|i|4711|u|" + uid + "|nc|5|",
        "f|70|i|4711|u|" + uid + "|n|ann|d|1|",   "f|61|i|4711|u|" + uid + "|a|0|",
    };
    auto answered = [&](const char* head) {
        for (const std::string& r : requests) {
            RequestText request;
            ASSERT_TRUE(ParseRequestText(r, request));
            EXPECT_EQ(Ask(r) == WebErrorReply(request.function, eWebErrorStateUnknown), std::string(head) == "refused")
                << head << ": " << r;
        }
    };
    int stamp = StampOf(Ask("f|15|i|4711|u|ann|p|secret|n|0|t|0|"));
    answered("live");
    ASSERT_EQ(Session(17, stamp), "f|17|r|s|");
    answered("refused");

    StampOf(Ask("f|15|i|4711|u|ann|p|secret|n|0|t|0|"));
    // Each request keeps the session: ten spells of 90 s with requests.
    for (int i = 0; i < 10; i++) {
        now += 90;
        answered("live");
    }
    now += 100;
    answered("refused");
    // The ended session is gone from the file at the next sweep.
    ASSERT_TRUE(store.DropEndedSessions());
    bool exists = false, online = true;
    ASSERT_TRUE(store.PresenceOf("ann", exists, online));
    EXPECT_FALSE(online);
}

// One country request asks about at most 64 names, more than a leaderboard
// shows: a list without end would hold the service for the whole of it.
TEST_F(WebApiTest, ACountryRequestNamesABoundedList) {
    auto names = [this](int count) {
        std::string text = "f|53|i|4711|u|" + uid + "|nf|0|";
        for (int i = 1; i <= count; i++)
            text += "u" + std::to_string(i) + "|" + (i == 1 ? "ann" : "p" + std::to_string(i)) + "|";
        return text;
    };
    EXPECT_EQ(Ask("g|54|i|4711|u|" + uid + "|nc|83|"), "f|54|r|s|");
    EXPECT_EQ(Ask(names(64)), "f|53|r|s|ann|VE|");
    EXPECT_EQ(Ask(names(65)), "f|53|r|e|0|");
}

namespace {

// The leaderboard checked against a plain count: a rank is one more than the
// better scores, the best rows come best first with equal scores by name.
class RankTest : public WebApiTest {
protected:
    // Accounts "r0".."rN" (named "nr0"..), each posting scores[i].
    void Post(const std::vector<long long>& scores) {
        sqlite3* db = store.Handle();
        for (size_t i = 0; i < scores.size(); ++i) {
            const std::string id = "r" + std::to_string(i);
            if (!posted.count(id)) {
                std::string sql = "INSERT OR IGNORE INTO accounts VALUES ('" + id + "', 'n" + id + "', '-')";
                ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
            }
            ASSERT_TRUE(store.PostScore(id, int(scores[i])));
            posted[id] = scores[i];
        }
    }
    void Check(const std::string& when) {
        std::vector<std::pair<long long, std::string>> order;
        for (const auto& entry : posted)
            order.push_back({entry.second, "n" + entry.first});
        std::sort(order.begin(), order.end(), [](const auto& a, const auto& b) {
            return a.first != b.first ? a.first > b.first : a.second < b.second;
        });
        auto rankOf = [&](long long score) {
            int better = 0;
            for (const auto& row : order)
                better += row.first > score;
            return better + 1;
        };
        for (const auto& entry : posted) {
            AccountStore::ScoreRow own;
            ASSERT_TRUE(store.OwnScore(entry.first, own)) << when << " " << entry.first;
            EXPECT_EQ(own.score, entry.second) << when;
            EXPECT_EQ(own.nickname, "n" + entry.first) << when;
            EXPECT_EQ(own.rank, rankOf(entry.second)) << when << " " << entry.first << " at " << entry.second;
        }
        std::vector<AccountStore::ScoreRow> top;
        ASSERT_TRUE(store.TopScores(5, top));
        ASSERT_EQ(top.size(), std::min<size_t>(5, order.size())) << when;
        for (size_t i = 0; i < top.size(); ++i) {
            EXPECT_EQ(top[i].nickname, order[i].second) << when << " row " << i;
            EXPECT_EQ(top[i].score, order[i].first) << when << " row " << i;
            EXPECT_EQ(top[i].rank, rankOf(order[i].first)) << when << " row " << i;
        }
    }
    std::map<std::string, long long> posted;
};

}  // namespace

// Scores on each side of every run the tallies count (2^8, 2^16, 2^24 past
// the shift by 2^31), ties, the highest score, and moves across runs and
// back into a tie.
TEST_F(RankTest, RanksCountTheBetterScoresAcrossEveryRunAndTie) {
    Post({0, 1, 255, 256, 257, 65535, 65536, 65536, 16777215, 16777216, 16777216, 99999999, 7, 7, 7, 0});
    Check("posted");
    Post({65536, 1, 255, 16777217, 257, 0, 99999999, 65536});
    Check("moved");
}

// A deleted score leaves the ranks and the board; a renamed player keeps
// the place under the new name.
TEST_F(RankTest, DeletesAndRenamesKeepTheBoardInStep) {
    Post({300, 300, 20, 70000, 5});
    ASSERT_EQ(sqlite3_exec(store.Handle(), "DELETE FROM scores WHERE uid IN ('r1', 'r3')", nullptr, nullptr, nullptr),
              SQLITE_OK);
    posted.erase("r1");
    posted.erase("r3");
    Check("deleted");
    ASSERT_TRUE(store.Rename("r0", "nr9"));
    std::vector<AccountStore::ScoreRow> top;
    ASSERT_TRUE(store.TopScores(5, top));
    ASSERT_EQ(top.size(), 3u);
    EXPECT_EQ(top[0].nickname, "nr9");
    AccountStore::ScoreRow own;
    ASSERT_TRUE(store.OwnScore("r0", own));
    EXPECT_EQ(own.nickname, "nr9");
    EXPECT_EQ(own.rank, 1);
}

// A file from before: scores without names (and negative ones, which were
// kept then), the earlier tallies and index. Opened, it gets names, tallies
// and the index, and ranks as a fresh one.
TEST_F(RankTest, AFileFromBeforeGetsNamesAndTalliesWhenOpened) {
    store.Close();
    const std::string path = dir.Path() + "old.db";
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    std::string sql = "CREATE TABLE accounts (uid TEXT PRIMARY KEY, nickname TEXT NOT NULL UNIQUE, pwhash TEXT NOT NULL);"
                      "CREATE TABLE scores (uid TEXT PRIMARY KEY REFERENCES accounts(uid), score INTEGER NOT NULL);"
                      "CREATE INDEX scores_by_score ON scores (score);"
                      "CREATE TABLE score_counts (score INTEGER PRIMARY KEY, n INTEGER NOT NULL);"
                      "CREATE TABLE score_bands (band INTEGER PRIMARY KEY, n INTEGER NOT NULL);";
    const long long scores[] = {40, -3, -2147483647, 40, 2147483647, 0, 12};
    for (size_t i = 0; i < std::size(scores); ++i) {
        const std::string id = "r" + std::to_string(i);
        sql += "INSERT INTO accounts VALUES ('" + id + "', 'n" + id + "', '-');"
               "INSERT INTO scores VALUES ('" + id + "', " + std::to_string(scores[i]) + ");";
        posted[id] = scores[i];
    }
    ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    ASSERT_TRUE(store.Open(path));
    Check("opened");
    Post({-1, 40});
    Check("posted after");
}
