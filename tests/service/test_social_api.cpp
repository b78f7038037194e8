// The service's answers to friend and message requests that it must refuse,
// and the session they ask for.
#include <gtest/gtest.h>

#include <sqlite3.h>
#include <string>

#include "AccountStore.h"
#include "ProfileStore.h"
#include "support/QuickAccountStore.h"
#include "WebApi.h"
#include "support/TempDir.h"

namespace {

class SocialApiTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(store.Open(dir.Path() + "accounts.db"));
        for (const char* name : {"ann", "bob"})
            ASSERT_TRUE(store.CreateAccount(name, "secret"));
        ASSERT_EQ(store.Login("ann", "secret", uid), AccountStore::eLoginOk);
        ASSERT_TRUE(store.StartSession(uid, stamp));
    }
    std::string Ask(const std::string& rest) { return AskAs(uid, rest); }
    std::string AskAs(const std::string& who, const std::string& rest) {
        RequestText request;
        std::string text = "f|" + rest.substr(0, rest.find('|')) + "|i|4711|u|" + who + rest.substr(rest.find('|'));
        EXPECT_TRUE(ParseRequestText(text, request)) << text;
        return api.Answer(request);
    }
    TempDir dir;
    QuickAccountStore store;
    WebApi api{store, "4711"};
    std::string uid;
    int stamp = 0;
};

}  // namespace

TEST_F(SocialApiTest, RefusesWhatItCannotKeep) {
    const struct {
        const char *request, *reply;
    } cases[] = {
        {"77|t|2|l|SGk=|o|SGk=|n|bob|", "f|77|r|s|"},
        {"77|t|1|l|SGk=|o|SGk=|n|bob|", "f|77|r|e|0|"},   // the service's own kind
        {"77|t|3|l|SGk=|o|SGk=|n|bob|", "f|77|r|e|0|"},   // not one kind
        {"77|t|2|l|a^b|o|SGk=|n|bob|", "f|77|r|e|0|"},    // breaks a header record
        {"77|t|2|l|SGk=|o||n|bob|", "f|77|r|e|0|"},       // no body
        {"77|t|2|l|SGk=|o|SGk=|n|eve|", "f|77|r|e|67|"},  // no such user
        {"75|t|1,3|r|0|a|0|c|0|", "f|75|r|e|0|"},         // 3 is not a kind
        {"75|t|1,x|r|0|a|0|c|0|", "f|75|r|e|0|"},
        {"76|m|x|", "f|76|r|e|0|"},
        {"76|m|999|", "f|76|r|e|0|"},                    // not in the in-box
        {"93|m|999|", "f|93|r|e|0|"},
        {"78|m|-1|", "f|78|r|s|"},                       // an empty box may be emptied
        {"94|m|999|", "f|94|r|e|0|"},
        {"59|n|ann|", "f|59|r|e|0|"},                    // oneself
        {"59|n|bob|m|a^b|", "f|59|r|e|0|"},
        {"62|n|bob|c|1|", "f|62|r|e|0|"},                // no request to answer
        {"60|n|eve|", "f|60|r|e|67|"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Ask(c.request), c.reply) << c.request;
}

TEST_F(SocialApiTest, EveryRequestAsksForTheSession) {
    const char* requests[] = {"59|n|bob|", "60|n|bob|", "61|a|0|c|0|", "62|n|bob|c|1|", "73|", "74|",
                              "75|r|0|a|0|c|0|", "76|m|1|", "77|t|2|l|SGk=|o|SGk=|n|bob|", "78|m|1|",
                              "91|", "92|a|0|c|0|", "93|m|1|", "94|m|1|"};
    ASSERT_TRUE(store.EndSession(uid, stamp));
    for (const char* request : requests) {
        std::string function(request, 2);
        EXPECT_EQ(Ask(request), "f|" + function + "|r|e|61|") << request;
    }
}

// The friend list's reputation group is the friend's votes: average, ones
// and fives.
TEST_F(SocialApiTest, FriendListCarriesTheVotes) {
    ASSERT_EQ(Ask("59|n|bob|"), "f|59|r|s|");
    EXPECT_NE(Ask("61|a|0|c|0|").find("^bob^^0.0,0,0^"), std::string::npos);
    ASSERT_EQ(Ask("68|n|bob|r|5|"), "f|68|r|s|");
    const std::string list = Ask("61|a|0|c|0|");
    EXPECT_NE(list.find("^bob^^5.0,0,1^"), std::string::npos) << list;
}

// A friend's record carries what the friends screen shows of him: the
// trophies he holds, his language and his avatar with its time.
TEST_F(SocialApiTest, AFriendsRecordCarriesHisAvatarTrophiesAndLanguage) {
    ProfileStore profiles(store);
    std::string bob;
    ASSERT_TRUE(profiles.UidOf("bob", bob));
    ProfileStore::Profile profile;
    profile.email = "b@c";
    profile.avatarId = "s12";
    profile.avatarTime = "2010-01-02 10:20:30";
    profile.language = "DE";
    ASSERT_TRUE(profiles.PutProfile(bob, profile));
    const std::string award = "INSERT INTO user_trophies (uid, pid, id) VALUES ('" + bob + "', '4711', 1), ('" + bob +
                              "', '4711', 2)";
    ASSERT_EQ(sqlite3_exec(store.Handle(), award.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    ASSERT_EQ(Ask("59|n|bob|"), "f|59|r|s|");
    std::string list = Ask("61|a|0|c|0|");
    EXPECT_NE(list.find("^bob^^0.0,0,0^2^1^^0^DE^s12^2010-01-02 10:20:30|"), std::string::npos) << list;
}

// A fresh database answers the friend list at once: the tables are there
// before the first request.
TEST(SocialTables, AFreshDatabaseHasEveryTableAfterPreparing) {
    TempDir dir;
    QuickAccountStore store;
    ASSERT_TRUE(store.Open(dir.Path() + "fresh.db"));
    WebApi api{store, "4711"};
    ASSERT_TRUE(api.Prepare());
    for (const char* table : {"profiles", "user_trophies", "friend_requests", "messages", "user_data", "custom_avatars"}) {
        std::string sql = std::string("SELECT COUNT(*) FROM ") + table;
        EXPECT_EQ(sqlite3_exec(store.Handle(), sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << table;
    }
}

// Each box holds its quota of messages: a send past the sender's sent box or
// the recipient's in-box is refused, and a message deleted from both boxes
// leaves no row behind, so the file shrinks as boxes are emptied.
TEST_F(SocialApiTest, BoxesHoldTheirQuotaAndDeletedMessagesLeaveNothing) {
    store.SetQuotas({16, 3});
    std::string bob;
    int bobStamp = 0;
    ASSERT_EQ(store.Login("bob", "secret", bob), AccountStore::eLoginOk);
    ASSERT_TRUE(store.StartSession(bob, bobStamp));
    auto rows = [this] {
        sqlite3_stmt* count = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(store.Handle(), "SELECT COUNT(*) FROM messages", -1, &count, nullptr), SQLITE_OK);
        int n = sqlite3_step(count) == SQLITE_ROW ? sqlite3_column_int(count, 0) : -1;
        sqlite3_finalize(count);
        return n;
    };
    const std::string send = "77|t|2|l|SGk=|o|SGk=|n|bob|";
    for (int i = 0; i < 3; i++)
        ASSERT_EQ(Ask(send), "f|77|r|s|") << i;
    EXPECT_EQ(Ask(send), "f|77|r|e|0|");
    EXPECT_EQ(Ask("94|m|-1|"), "f|94|r|s|");
    EXPECT_EQ(Ask(send), "f|77|r|e|0|") << "bob's in-box is still full";
    EXPECT_EQ(rows(), 3);
    EXPECT_EQ(AskAs(bob, "78|m|-1|"), "f|78|r|s|");
    EXPECT_EQ(rows(), 0);
    EXPECT_EQ(Ask(send), "f|77|r|s|");
    // Out of one box only, a message stays for the other.
    EXPECT_EQ(AskAs(bob, "78|m|-1|"), "f|78|r|s|");
    EXPECT_EQ(rows(), 1);
    EXPECT_EQ(Ask("94|m|-1|"), "f|94|r|s|");
    EXPECT_EQ(rows(), 0);
}

// A friend list holds its quota: a request or an acceptance that would
// overfill one is refused, the request still waiting, and a removal makes
// room again.
TEST_F(SocialApiTest, FriendListsHoldTheirQuota) {
    store.SetQuotas({16, 500, 1, 100});
    ASSERT_TRUE(store.CreateAccount("cy", "secret"));
    std::string bob, cy;
    int bobStamp = 0, cyStamp = 0;
    ASSERT_EQ(store.Login("bob", "secret", bob), AccountStore::eLoginOk);
    ASSERT_EQ(store.Login("cy", "secret", cy), AccountStore::eLoginOk);
    ASSERT_TRUE(store.StartSession(bob, bobStamp));
    ASSERT_TRUE(store.StartSession(cy, cyStamp));
    EXPECT_EQ(Ask("59|n|bob|m|hi|"), "f|59|r|s|");
    EXPECT_EQ(Ask("59|n|cy|m|hi|"), "f|59|r|e|0|") << "ann's list is full";
    EXPECT_EQ(AskAs(cy, "59|n|bob|m|hi|"), "f|59|r|s|");
    EXPECT_EQ(AskAs(bob, "62|n|ann|c|1|"), "f|62|r|s|");
    EXPECT_EQ(AskAs(bob, "62|n|cy|c|1|"), "f|62|r|e|0|") << "bob's list is full";
    EXPECT_EQ(AskAs(bob, "60|n|ann|"), "f|60|r|s|");
    EXPECT_EQ(AskAs(bob, "62|n|cy|c|1|"), "f|62|r|s|") << "the request waited";
}

// A friend is on line only while he has a live link: a game link logged in,
// or a chat session in the chat server's last report, which ages out. A web
// session alone (one that outlived its player, or a restart) is none.
TEST_F(SocialApiTest, AFriendIsOnLineWhileHeHasALiveLink) {
    long long now = 1000;
    PresenceBoard& presence = api.Presence();
    presence.SetClock([&now] { return now; });
    std::string bob;
    int bobStamp = 0;
    ASSERT_EQ(store.Login("bob", "secret", bob), AccountStore::eLoginOk);
    ASSERT_TRUE(store.StartSession(bob, bobStamp));
    ASSERT_EQ(Ask("59|n|bob|"), "f|59|r|s|");
    auto state = [this] {
        std::string list = Ask("61|a|0|c|0|");
        return list.find("^0^1^^0^") != std::string::npos   ? "off"
               : list.find("^0^2^4711^0^") != std::string::npos ? "on"
                                                                : list.c_str();
    };
    auto stateAsked = [this] { return Ask("64|n|bob|"); };
    EXPECT_STREQ(state(), "off");
    EXPECT_EQ(stateAsked(), "f|64|r|s|n|bob|t|1");

    presence.GameLinkUp(bob);
    presence.GameLinkUp(bob);
    EXPECT_STREQ(state(), "on");
    EXPECT_EQ(stateAsked(), "f|64|r|s|n|bob|t|2|a|4711^ZAX^0");
    presence.GameLinkDown(bob);
    EXPECT_STREQ(state(), "on");  // his second link still holds him
    presence.GameLinkDown(bob);
    EXPECT_STREQ(state(), "off");

    // The chat server lower-cases names.
    ASSERT_TRUE(presence.TakeChatReport({"ann", "BOB"}));
    EXPECT_STREQ(state(), "on");
    now += PresenceBoard::CHAT_REPORT_LIFE_SECONDS;
    EXPECT_STREQ(state(), "on");
    now += 1;
    EXPECT_STREQ(state(), "off");  // the chat server has stopped reporting
    ASSERT_TRUE(presence.TakeChatReport({"bob"}));
    EXPECT_STREQ(state(), "on");
    ASSERT_TRUE(presence.TakeChatReport({}));
    EXPECT_STREQ(state(), "off");
    EXPECT_FALSE(presence.TakeChatReport(std::vector<std::string>(PresenceBoard::CHAT_NAMES_MAX + 1, "bob")));
}

TEST(ChatPresenceReport, TakesOnlyBoundedHexNames) {
    const struct {
        const char* body;
        bool ok;
        std::vector<std::string> names;
    } cases[] = {
        {"n=", true, {}},
        {"n=626f62", true, {"bob"}},
        {"n=626f62,414E4E", true, {"bob", "ANN"}},
        {"x=1&n=626f62", true, {"bob"}},
        {"", false, {}},
        {"n=626f6", false, {}},                // half a byte
        {"n=626f62,,616e6e", false, {}},       // an empty name
        {"n=626f62,", false, {}},
        {"n=zz", false, {}},
        {"n=626f62&n=616e6e", true, {"bob"}},  // the first counts
    };
    for (const auto& c : cases) {
        std::vector<std::string> names;
        EXPECT_EQ(ParseChatPresence(c.body, names), c.ok) << c.body;
        if (c.ok) {
            EXPECT_EQ(names, c.names) << c.body;
        }
    }
    // A name longer than the service's names, and a list longer than its cap.
    std::vector<std::string> names;
    EXPECT_FALSE(ParseChatPresence("n=" + std::string(50, 'a'), names));
    EXPECT_TRUE(ParseChatPresence("n=" + std::string(48, 'a'), names));
    std::string many = "n=61";
    for (size_t i = 0; i < PresenceBoard::CHAT_NAMES_MAX; i++)
        many += ",61";
    EXPECT_FALSE(ParseChatPresence(many, names));
}
