// The friends component: its request texts as the service reads them, its
// refusals, and the list and count replies.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ComponentHarness.h"
#include "Online/Web/VQZephnetUserFriend.h"

using namespace vqlive;

namespace {

using WebFriends = webtest::ComponentHarness<VQZephnetUserFriend>;

// After the nine characters of "f|61|r|s|" comes the payload: x with the number of entries, then y
// with the records. Carets separate the fields of a record, and commas split the reputation field
// into its three numbers.
const char BOB_LIST[] = "f|61|r|s|x|1|y|12^bob^FR^3.5,1,4^70^1^cards^2^en^s12^2010-01-02 10:20:30|";

}  // namespace

TEST_F(WebFriends, RequestTexts) {
    // Static, because the lambdas below must capture nothing to convert to plain function
    // pointers, and such a lambda can still read a static.
    static const std::string longMessage(300, 'm');
    // Each text carries the request number, the game id 7 and the user id abc before its own
    // parts. A confirmation sends 1 for the value 5 and 0 for 0, and an add request without a
    // message leaves out the m part. In the last case "m|", 252 letters, the closing bar and the
    // terminator fill the 256 bytes exactly.
    const struct {
        int (*send)(VQZephnetUserFriend&);
        std::string text;
    } cases[] = {
        {[](VQZephnetUserFriend& f) { return f.sendGetUserFriendsCount(); }, "f|73|i|7|u|abc|"},
        {[](VQZephnetUserFriend& f) { return f.sendGetUserFriends(0, 10); }, "f|61|i|7|u|abc|a|0|c|10|"},
        {[](VQZephnetUserFriend& f) { return f.sendDelUserFriend("bob"); }, "f|60|i|7|u|abc|n|bob|"},
        {[](VQZephnetUserFriend& f) { return f.sendConfirmUserFriend("bob", 5); }, "f|62|i|7|u|abc|n|bob|c|1|"},
        {[](VQZephnetUserFriend& f) { return f.sendConfirmUserFriend("bob", 0); }, "f|62|i|7|u|abc|n|bob|c|0|"},
        {[](VQZephnetUserFriend& f) { return f.sendAddUserFriend("bob", nullptr); }, "f|59|i|7|u|abc|n|bob|"},
        {[](VQZephnetUserFriend& f) { return f.sendAddUserFriend("bob", "Be my friend!"); },
         "f|59|i|7|u|abc|n|bob|m|Be my friend!|"},
        // The message part is cut to its 256-byte place.
        {[](VQZephnetUserFriend& f) { return f.sendAddUserFriend("bob", longMessage.c_str()); },
         "f|59|i|7|u|abc|n|bob|m|" + longMessage.substr(0, 252) + "|"},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(c.send(*component), 1) << c.text;
        EXPECT_EQ(SentText(), c.text);
    }
    // Requests that start properly report nothing by themselves; events come only from replies,
    // refusals or failures.
    EXPECT_TRUE(observer.events.empty());
}

TEST_F(WebFriends, UnsafeValuesAreRefused) {
    // A bar inside a value would start a new field: "bob|c|1" would add a c part to the delete
    // request. The caret is refused as well, in names and messages alike. A space is refused in a
    // name only, since the message "Be my friend!" is accepted above.
    const struct {
        int (*send)(VQZephnetUserFriend&);
        int request;
    } cases[] = {
        {[](VQZephnetUserFriend& f) { return f.sendDelUserFriend(nullptr); }, 60},
        {[](VQZephnetUserFriend& f) { return f.sendDelUserFriend(""); }, 60},
        {[](VQZephnetUserFriend& f) { return f.sendDelUserFriend("bob|c|1"); }, 60},
        {[](VQZephnetUserFriend& f) { return f.sendConfirmUserFriend("b^ob", 1); }, 62},
        {[](VQZephnetUserFriend& f) { return f.sendConfirmUserFriend("bo b", 1); }, 62},
        {[](VQZephnetUserFriend& f) { return f.sendAddUserFriend("bob", "hi|n|eve"); }, 59},
        {[](VQZephnetUserFriend& f) { return f.sendAddUserFriend("bob", "a^b"); }, 59},
        {[](VQZephnetUserFriend& f) { return f.sendAddUserFriend(nullptr, "hi"); }, 59},
    };
    for (const auto& c : cases) {
        observer.events.clear();
        EXPECT_EQ(c.send(*component), 0);
        // The refusal is reported within the call, with the number the request would have had and
        // the code -100.
        EXPECT_EQ(observer.events, std::vector<std::string>{"failure " + std::to_string(c.request) + " -100"});
        EXPECT_FALSE(component->IsBusy());
    }
    // A user id that would break the text refuses every request.
    component->SetUID("a|b");
    // This request has no values of its own, so the user id alone must be enough to refuse it.
    EXPECT_EQ(component->sendGetUserFriendsCount(), 0);
    EXPECT_FALSE(component->IsBusy());
}

TEST_F(WebFriends, ListReplyFillsEveryField) {
    component->sendGetUserFriends(0, 0);
    Answer(BOB_LIST);
    ASSERT_EQ(component->GetFriendsCount(), 1);
    EXPECT_STREQ(component->GetUserNumber(0), "12");
    EXPECT_STREQ(component->GetName(0), "bob");
    EXPECT_STREQ(component->GetCountry(0), "FR");
    EXPECT_DOUBLE_EQ(component->GetReputation(0), 3.5);
    // The three reputation numbers are the value, the bad count and the good count, in that order,
    // so "3.5,1,4" has 1 bad and 4 good.
    EXPECT_EQ(component->GetBadReputationCount(0), 1);
    EXPECT_EQ(component->GetGoodReputationCount(0), 4);
    EXPECT_EQ(component->GetTotalTrophyScore(0), 70);
    EXPECT_EQ(component->GetState(0), 1);
    EXPECT_STREQ(component->GetCurrentGame(0), "cards");
    EXPECT_EQ(component->GetTrophy(0), 2);
    EXPECT_STREQ(component->GetCurrentLanguage(0), "en");
    EXPECT_STREQ(component->GetLastUpdateAvatar(0), "2010-01-02 10:20:30");
    // An avatar starting with s gets a dash and its update time appended, and every colon becomes
    // an at sign.
    EXPECT_STREQ(component->GetAvatarId(0), "s12-2010-01-02 10@20@30");
    // The observer gets the whole payload.
    EXPECT_EQ(observer.events.back(), "success 61 [x|1|y|12^bob^FR^3.5,1,4^70^1^cards^2^en^s12^2010-01-02 10:20:30|]");
}

TEST_F(WebFriends, AvatarIds) {
    const std::string longAvatar(70, 's');
    // The id a12 stays as it is because only avatars starting with s get the update time. With an
    // empty update the dash still follows, so "s:1" gives "s@1-". In the long update, the 19
    // characters of date and time and the 12 of " and a long " make up the 31 that are kept.
    const struct {
        const char* avatar;
        const char* update;
        std::string id;
    } cases[] = {
        {"a12", "2010-01-02 10:20:30", "a12"},
        {"s:1", "", "s@1-"},
        {"", "10:20", ""},
        // The update is kept cut to its 31 characters before it is appended.
        {"s12", "2010-01-02 10:20:30 and a long tail", "s12-2010-01-02 10@20@30 and a long "},
        // The composed id is cut to its 63 characters.
        {longAvatar.c_str(), "t", std::string(63, 's')},
    };
    for (const auto& c : cases) {
        std::string payload = std::string("x|1|y|12^bob^FR^0^0^1^g^0^en^") + c.avatar + "^" + c.update + "|";
        // Feeds the payload straight to the parser, without a request or a reply around it.
        component->processFriendsList(payload.c_str());
        EXPECT_EQ(component->GetAvatarId(0), c.id) << c.avatar;
    }
}

TEST_F(WebFriends, ListEdgeCases) {
    // A negative or unreadable count gives an empty list. Otherwise the declared count decides,
    // not the number of records present, up to the cap of 1000. The cap also covers a count too
    // large for any integer type.
    const struct {
        const char* payload;
        int count;
        const char* firstName;
    } cases[] = {
        {"", 0, nullptr},
        {"x|-3|y|12^bob|", 0, nullptr},
        {"x|many|y|12^bob|", 0, nullptr},
        // Declared but missing entries keep empty texts and zero numbers.
        {"x|3|y|12^bob|", 3, "bob"},
        {"x|2|y", 2, ""},
        // A reply declaring 10^9 entries keeps at most 1000.
        {"x|1000000000|y|1^ann|", 1000, "ann"},
        {"x|99999999999999999999|y|1^ann|", 1000, "ann"},
    };
    for (const auto& c : cases) {
        component->processFriendsList(c.payload);
        EXPECT_EQ(component->GetFriendsCount(), c.count) << c.payload;
        // A null name means there is no such entry, while an empty one means the entry exists but
        // the reply held no text for it.
        if (c.firstName)
            EXPECT_STREQ(component->GetName(0), c.firstName) << c.payload;
        else
            EXPECT_EQ(component->GetName(0), nullptr) << c.payload;
    }
    component->processFriendsList("x|3|y|12^bob|");
    EXPECT_STREQ(component->GetName(2), "");
    // An entry without a record reads 0 here, unlike an index outside the list, which reads -1.
    EXPECT_EQ(component->GetState(2), 0);
    EXPECT_DOUBLE_EQ(component->GetReputation(2), 0.0);
}

TEST_F(WebFriends, TextsAreCutToTheirPlaces) {
    std::string name(200, 'n'), language(20, 'l');
    // The whole record stays well under 511 characters, so the cuts checked below come from the
    // places of the fields and not from the limit on the record.
    std::string payload = "x|1|y|1^" + name + "^FR^0^0^0^g^0^" + language + "^a^u|";
    component->processFriendsList(payload.c_str());
    // The name keeps 127 characters and the language 9, each leaving room for a terminator. The
    // field after a cut one is not affected by the rest that was dropped.
    EXPECT_EQ(std::string(component->GetName(0)), name.substr(0, 127));
    EXPECT_EQ(std::string(component->GetCurrentLanguage(0)), language.substr(0, 9));
    // Only the first 511 characters of a record are read.
    std::string tail = "x|1|y|1^" + std::string(600, 'n') + "^FR|";
    component->processFriendsList(tail.c_str());
    // The 511 characters end inside the 600 letters of the name, so the country behind it is never
    // reached and stays empty.
    EXPECT_STREQ(component->GetCountry(0), "");
}

TEST_F(WebFriends, CountReplyEmptiesTheList) {
    component->sendGetUserFriends(0, 0);
    Answer(BOB_LIST);
    component->sendGetUserFriendsCount();
    Answer("f|73|r|s|25|");
    // The count reply sets the number to 25 but brings no records, and the earlier ones are
    // dropped. Until the next list reply a caller must therefore expect null names even below
    // GetFriendsCount.
    EXPECT_EQ(component->GetFriendsCount(), 25);
    EXPECT_EQ(component->GetName(0), nullptr);
    EXPECT_EQ(observer.events.back(), "success 73 [25|]");
}

TEST_F(WebFriends, GettersGuardTheIndex) {
    // Skips the nine characters "f|61|r|s|", because processFriendsList takes the payload only.
    component->processFriendsList(BOB_LIST + 9);
    ASSERT_EQ(component->GetFriendsCount(), 1);
    // With one entry, -1 and 1 are the nearest indexes on either side of the valid 0. Texts answer
    // null there and numbers answer -1.
    for (int i : {-1, 1}) {
        EXPECT_EQ(component->GetName(i), nullptr);
        EXPECT_EQ(component->GetAvatarId(i), nullptr);
        EXPECT_DOUBLE_EQ(component->GetReputation(i), -1.0);
        EXPECT_EQ(component->GetState(i), -1);
        EXPECT_EQ(component->GetTotalTrophyScore(i), -1);
    }
}

TEST_F(WebFriends, FailedRepliesKeepTheList) {
    component->sendGetUserFriends(0, 0);
    Answer(BOB_LIST);
    component->sendGetUserFriends(0, 0);
    // An error reply to a list request must not clear what an earlier reply filled in.
    Answer("f|61|r|e|67|");
    component->sendGetUserFriends(0, 0);
    // A reply that is no service text at all ends as a network error, and it leaves the list alone
    // too.
    Answer("<html>");
    EXPECT_EQ(component->GetFriendsCount(), 1);
    EXPECT_STREQ(component->GetName(0), "bob");
    EXPECT_EQ(observer.events.back(), "network");
}

// The user id is the game server's only credential and a friend request's
// note is private: the trace names each request's kind and length only.
TEST_F(WebFriends, TracesCarryNoUserIdAndNoNote) {
    // The id must be set before the first send, because every request text carries it.
    component->SetUID("uidsecret4711");
    ::testing::internal::CaptureStdout();
    component->sendAddUserFriend("bob", "private note 0815");
    Answer("f|59|r|s|");
    // The list request and the deletion run as well, so the check covers more than the one request
    // that carries a note.
    component->sendGetUserFriends(0, 10);
    Answer(BOB_LIST);
    component->sendDelUserFriend("bob");
    // Pushes buffered output out before the capture is read.
    fflush(stdout);
    const std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(std::string::npos, out.find("uidsecret4711")) << out;
    EXPECT_EQ(std::string::npos, out.find("private note 0815")) << out;
    // Proves that something was traced at all; with an empty trace the two checks above would pass
    // without testing anything.
    EXPECT_NE(std::string::npos, out.find("59")) << out;
}
