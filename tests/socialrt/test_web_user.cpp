// The user service component: the request texts as the service reads them,
// the refusals, and the parsers that fill its record.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "BlobText.h"
#include "Online/Common/PictureCacheName.h"
#include "Online/Web/VQZephnetUser.h"
#include "WebRequest.h"
#include "support/WebFakes.h"

using namespace vqlive;
using webtest::RecordingObserver;
using webtest::ScriptedSocket;

namespace {

// A std::function rather than a plain function pointer, because some operations capture arrays or
// strings of their test.
typedef std::function<int(VQZephnetUser&)> Operation;

// Checks the component from both sides. Sent runs one operation and returns the text a service
// would read, Receive feeds in a complete reply, and the parser tests call the process methods
// directly and look at the getters.
class WebUser : public ::testing::Test {
protected:
    void SetUp() override {
        webtest::WriteConfig(dir, std::string("http://h") + WEB_API_PATH, "7");
        webtest::g_testNow = 100000;
        user = NewUser();
    }
    // Clearing spLast lets Sent tell an operation that opened no socket from one that did. The uid
    // is set by hand in place of a login and turns up as u|u1 in the request texts.
    std::unique_ptr<VQZephnetUser> NewUser() {
        ScriptedSocket::spLast = nullptr;
        std::unique_ptr<VQZephnetUser> made(new VQZephnetUser(dir.Path().c_str()));
        made->RegisterObserver(&observer);
        made->SetClock(webtest::TestClock);
        made->SetUID("u1");
        return made;
    }
    // What one operation puts on the wire: the method and the request text
    // as the service unpacks it ("" when nothing was sent).
    std::string Sent(const Operation& op, std::string* method = nullptr) {
        // Each operation gets its own component, so no earlier request can be in progress. This
        // also replaces the fixture's user, and a pointer taken from it before the call no longer
        // holds.
        user = NewUser();
        op(*user);
        for (int i = 0; i < 3; i++)
            user->Update();
        // A refused operation leaves either no socket or one with nothing sent; both count as
        // empty text.
        if (!ScriptedSocket::spLast || ScriptedSocket::spLast->mSent.empty())
            return "";
        const std::string& bytes = ScriptedSocket::spLast->mSent.back();
        HttpRequest http;
        std::string blob, text;
        // The bytes go through the same steps for GET and POST: split the HTTP request, take the
        // value of b, unpack it, and check that the text parses. The checks are EXPECT ones, since
        // the fatal ASSERT forms cannot be used in a function that returns a value.
        EXPECT_EQ(ParseHttpRequest(bytes.data(), bytes.size(), http), eHttpOk);
        EXPECT_TRUE(QueryValue(http.query, "b", blob));
        EXPECT_TRUE(UnpackBlobText(blob, text));
        RequestText parsed;
        EXPECT_TRUE(ParseRequestText(text, parsed)) << text;
        // The method is the part of the request line before the first space.
        if (method)
            *method = bytes.substr(0, bytes.find(' '));
        return text;
    }
    // Hands a whole reply text to the component as if it had arrived.
    void Receive(const std::string& reply) {
        // Bypasses the socket: the text is stored as the HTTP response and the parse step is
        // called at once, so the events are there when this returns.
        user->Http().SetResponseData(reply.data(), int(reply.size()));
        user->OnUpdateParse();
    }

    // The observer is declared before the user and so outlives it, which the registered pointer
    // requires.
    webtest::ScriptedFactory factory;
    TempDir dir;
    RecordingObserver observer;
    std::unique_ptr<VQZephnetUser> user;
};

// The form in which the record keeps an uploaded avatar: the id, a dash and the update time with
// "@" in place of each colon. Requests for such a picture send the id s9 alone.
const char STORED_S9[] = "s9-2010-06-01 08@00@00";

}  // namespace

TEST_F(WebUser, RequestTextsMatchTheirFormats) {
    // These arrays are captured by reference in the table's lambdas and stay in scope while the
    // loop runs them.
    const int trophies[] = {3, 7, 12};
    const int one[] = {5};
    // Optional values given as null, or as -1 for numbers, are left out with their key. A null
    // user in sendGetUsedApp falls back to the component's own uid, so nullptr sends u|u1 and "x9"
    // sends u|x9. The terms request does not use the uid at all and sends u|00000. An email flag
    // of 0 is a real value and is sent, even when it is the only one.
    const struct {
        Operation op;
        // Spelled out in full because the order of the fields is checked too. For an upload or
        // download the stored avatar name shrinks to s9, while sendDelCustomAvatar passes "s9-x"
        // on unchanged. Trophy ids are joined by commas without one at the end, so 3, 7 and 12
        // become "3,7,12".
        const char* text;
        // Stored data, picture uploads and the RSS request go by POST, the other operations in the
        // table by GET.
        const char* method;
    } cases[] = {
        {[](VQZephnetUser& u) { return u.sendRegister("bob", "pw", "b@x.org", "DE", true, nullptr, "EN", nullptr); },
         "f|11|i|7|u|bob|p|pw|e|b@x.org|c|DE|ef|1|o|1|l|EN|", "GET"},
        {[](VQZephnetUser& u) { return u.sendRegister("bob", "pw", "b@x.org", "DE", false, "dev", "EN", "id9"); },
         "f|11|i|7|u|bob|p|pw|e|b@x.org|c|DE|ef|0|o|1|l|EN|d|dev|udid|id9|", "GET"},
        {[](VQZephnetUser& u) { return u.sendChangeUserName("ann", "pw", "ann2"); },
         "f|14|i|7|u|ann|p|pw|nu|ann2|o|1|", "GET"},
        {[](VQZephnetUser& u) { return u.sendChangePassword("ann", "pw", "n1", "n1"); },
         "f|50|i|7|u|ann|p|pw|np|n1|vp|n1|", "GET"},
        {[](VQZephnetUser& u) { return u.sendChangeEmail("ann", "pw", "a@b.c"); }, "f|51|i|7|u|ann|p|pw|ne|a@b.c|",
         "GET"},
        {[](VQZephnetUser& u) { return u.sendRetrievalPassword("ann"); }, "f|52|i|7|u|ann|", "GET"},
        {[](VQZephnetUser& u) { return u.sendGetCountry("u1", "bob", true); }, "f|53|i|7|u|u1|n|bob|nf|1|", "GET"},
        {[](VQZephnetUser& u) { return u.sendGetCountry("u1", nullptr, false); }, "f|53|i|7|u|u1|nf|0|", "GET"},
        {[](VQZephnetUser& u) { return u.sendChangeCountry("ann", "pw", "DE"); }, "f|54|i|7|u|ann|p|pw|nc|DE|",
         "GET"},
        {[](VQZephnetUser& u) { return u.sendGetUsedApp(nullptr); }, "f|57|i|7|u|u1|", "GET"},
        {[](VQZephnetUser& u) { return u.sendGetUsedApp("x9"); }, "f|57|i|7|u|x9|", "GET"},
        {[](VQZephnetUser& u) { return u.sendGetUserUID("bob"); }, "f|58|i|7|u|u1|n|bob|", "GET"},
        {[](VQZephnetUser& u) { return u.sendGetUserGameList(nullptr, 0, 0); }, "f|63|i|7|u|u1|d|0|l|0|", "GET"},
        {[](VQZephnetUser& u) { return u.sendGetUserGameList("bob", 2, 5); }, "f|63|i|7|u|u1|d|2|l|5|n|bob|",
         "GET"},
        {[](VQZephnetUser& u) { return u.sendGetUserState(nullptr); }, "f|64|i|7|u|u1|", "GET"},
        {[](VQZephnetUser& u) { return u.sendGetUserState("bob"); }, "f|64|i|7|u|u1|n|bob|", "GET"},
        {[](VQZephnetUser& u) { return u.sendGetUserStoreData("k1", "bob"); }, "f|65|i|7|u|u1|k|k1|n|bob|", "GET"},
        {[](VQZephnetUser& u) { return u.sendGetUserStoreData("k1", nullptr); }, "f|65|i|7|u|u1|k|k1|", "GET"},
        {[](VQZephnetUser& u) { return u.sendSetUserStoreData("k1", "ZGF0YQ=="); },
         "f|66|i|7|u|u1|k|k1|d|ZGF0YQ==|", "POST"},
        {[](VQZephnetUser& u) { return u.sendGetReputation("bob"); }, "f|67|i|7|u|u1|n|bob|", "GET"},
        {[](VQZephnetUser& u) { return u.sendPointUserReputation("bob", 5); }, "f|68|i|7|u|u1|n|bob|r|5|", "GET"},
        {[](VQZephnetUser& u) { return u.sendPointUserReputation("bob", 1); }, "f|68|i|7|u|u1|n|bob|r|1|", "GET"},
        {[](VQZephnetUser& u) { return u.sendGetUserBestScore(nullptr); }, "f|69|i|7|u|u1|", "GET"},
        {[](VQZephnetUser& u) { return u.sendGetUserPhoto("bob"); }, "f|70|i|7|u|u1|n|bob|", "GET"},
        {[](VQZephnetUser& u) { return u.sendUploadUserPhoto(STORED_S9); }, "f|71|i|7|u|u1|d|s9|", "POST"},
        {[](VQZephnetUser& u) { return u.sendUploadUserPhoto("12"); }, "f|71|i|7|u|u1|d|12|", "POST"},
        {[](VQZephnetUser& u) { return u.sendDelUserStoreData("k1"); }, "f|72|i|7|u|u1|k|k1|", "GET"},
        {[](VQZephnetUser& u) { return u.sendGetUserTrophy("bob"); }, "f|79|i|7|u|u1|n|bob|", "GET"},
        {[](VQZephnetUser& u) { return u.sendSetUserTrophy(40); }, "f|80|i|7|u|u1|d|40|", "GET"},
        {[](VQZephnetUser& u) { return u.sendGetUserInfo(nullptr); }, "f|81|i|7|u|u1|", "GET"},
        {[](VQZephnetUser& u) { return u.sendUpdateUserInfo(nullptr, 0, nullptr, nullptr, nullptr, -1, nullptr); },
         "f|82|i|7|u|u1|email_flag|0|", "GET"},
        {[](VQZephnetUser& u) { return u.sendUpdateUserInfo("a@b.c", 1, "DE", "Ann", "Lee", 1, "1990-01-02"); },
         "f|82|i|7|u|u1|email|a@b.c|email_flag|1|country|DE|firstname|Ann|lastname|Lee|sex|1|birthday|1990-01-02|",
         "GET"},
        {[](VQZephnetUser& u) { return u.sendGetTrophyIcon(3); }, "f|84|i|7|u|u1|t|3|", "GET"},
        {[&](VQZephnetUser& u) { return u.sendAwardTrophy(trophies, 3); }, "f|85|i|7|u|u1|t|3,7,12|", "GET"},
        {[&](VQZephnetUser& u) { return u.sendAwardTrophy(one, 1); }, "f|85|i|7|u|u1|t|5|", "GET"},
        {[](VQZephnetUser& u) { return u.sendGetGameTrophyList(-1); }, "f|86|i|7|u|u1|", "GET"},
        {[](VQZephnetUser& u) { return u.sendGetGameTrophyList(12); }, "f|86|i|7|u|u1|p|12|", "GET"},
        {[](VQZephnetUser& u) { return u.sendGetUserGameTrophyList(12, "bob"); }, "f|87|i|7|u|u1|p|12|n|bob|",
         "GET"},
        {[](VQZephnetUser& u) { return u.sendGetUserGameTrophyList(-1, nullptr); }, "f|87|i|7|u|u1|", "GET"},
        {[](VQZephnetUser& u) { return u.sendGetAdvRSS(-1); }, "f|88|i|7|u|u1|", "POST"},
        {[](VQZephnetUser& u) { return u.sendGetAdvRSS(3); }, "f|88|i|7|u|u1|p|3|", "POST"},
        {[](VQZephnetUser& u) { return u.sendGetAdvAttachment(4); }, "f|89|i|7|u|u1|a|4|", "GET"},
        {[](VQZephnetUser& u) { return u.sendGetGameIcon(-1); }, "f|90|i|7|u|u1|", "GET"},
        {[](VQZephnetUser& u) { return u.sendGetGameIcon(12); }, "f|90|i|7|u|u1|p|12|", "GET"},
        {[](VQZephnetUser& u) { return u.sendGetGeneralCondition("DE"); }, "f|98|i|7|u|00000|l|DE|", "GET"},
        {[](VQZephnetUser& u) { return u.sendGetAttention(); }, "f|99|i|7|u|u1|", "GET"},
        {[](VQZephnetUser& u) { return u.sendDownloadAvatar(STORED_S9); }, "f|101|i|7|u|u1|d|s9|", "GET"},
        {[](VQZephnetUser& u) { return u.sendDownloadAvatar("7"); }, "f|101|i|7|u|u1|d|7|", "GET"},
        {[](VQZephnetUser& u) { return u.sendDelCustomAvatar("s9-x"); }, "f|102|i|7|u|u1|d|s9-x|", "GET"},
        {[](VQZephnetUser& u) { return u.sendGetAvatarList(); }, "f|103|i|7|u|u1|", "GET"},
    };
    for (const auto& c : cases) {
        std::string method;
        EXPECT_EQ(Sent(c.op, &method), c.text);
        EXPECT_EQ(method, c.method) << c.text;
    }
    // None of the operations was refused, since a refusal would have left a failure event.
    EXPECT_TRUE(observer.events.empty());
}

TEST_F(WebUser, APictureOfAnySizeGoesWholeByPost) {
    // The text starts with a double quote, unlike the avatar ids above, and is 6001 characters
    // long. It has to arrive unshortened and with the quote still in front.
    std::string picture = "\"" + std::string(6000, 'Q');
    std::string method;
    EXPECT_EQ(Sent([&](VQZephnetUser& u) { return u.sendUploadUserPhoto(picture.c_str()); }, &method),
              "f|71|i|7|u|u1|d|" + picture + "|");
    EXPECT_EQ(method, "POST");
}

// Unusable or unsafe values: nothing is sent and the observer hears -100.
TEST_F(WebUser, UnusableValuesAreRefused) {
    // The id itself is usable, so the row that passes a length of 0 is refused for the length
    // alone.
    const int ids[] = {1};
    // Harmless letters, so the size is what makes sendSetUserStoreData refuse. A picture of 6001
    // characters is accepted by the upload, so the two have different limits.
    std::string longData(1100, 'A');
    // Three kinds of refusal are mixed here: required values that are missing, values out of range
    // such as a reputation of 3 or a negative list position, and texts with characters that would
    // disturb the request. "bob|f|17" sent unchanged would add a second f field to the request. An
    // update in which all values are absent is refused too, because it would change nothing. User
    // names may not contain a space either.
    const struct {
        Operation op;
        int function;
    } cases[] = {
        {[](VQZephnetUser& u) { return u.sendChangePassword("ann", "pw", "n1", "n2"); }, 50},
        {[](VQZephnetUser& u) { return u.sendChangePassword("ann", "pw", nullptr, "n2"); }, 50},
        {[](VQZephnetUser& u) { return u.sendUpdateUserInfo(nullptr, -1, nullptr, nullptr, nullptr, -1, nullptr); },
         82},
        {[](VQZephnetUser& u) { return u.sendUpdateUserInfo("a|b", -1, nullptr, nullptr, nullptr, -1, nullptr); }, 82},
        {[](VQZephnetUser& u) { return u.sendUpdateUserInfo(nullptr, -1, nullptr, "A^n", nullptr, -1, nullptr); }, 82},
        {[](VQZephnetUser& u) { return u.sendPointUserReputation("bob", 3); }, 68},
        {[](VQZephnetUser& u) { return u.sendGetUserStoreData(nullptr, "bob"); }, 65},
        {[](VQZephnetUser& u) { return u.sendGetCountry(nullptr, "bob", true); }, 53},
        {[](VQZephnetUser& u) { return u.sendRegister("bob", "pw", nullptr, "DE", true, nullptr, "EN", nullptr); }, 11},
        {[](VQZephnetUser& u) { return u.sendRegister("b b", "pw", "e", "DE", true, nullptr, "EN", nullptr); }, 11},
        {[](VQZephnetUser& u) { return u.sendRegister("bob", "p|w", "e", "DE", true, nullptr, "EN", nullptr); }, 11},
        {[](VQZephnetUser& u) { return u.sendGetUserGameList(nullptr, -1, 0); }, 63},
        {[](VQZephnetUser& u) { return u.sendGetUserGameList(nullptr, 0, -1); }, 63},
        {[](VQZephnetUser& u) { return u.sendUploadUserPhoto(nullptr); }, 71},
        {[](VQZephnetUser& u) { return u.sendUploadUserPhoto("\"ab|cd"); }, 71},
        {[&](VQZephnetUser& u) { return u.sendAwardTrophy(ids, 0); }, 85},
        {[](VQZephnetUser& u) { return u.sendAwardTrophy(nullptr, 2); }, 85},
        {[](VQZephnetUser& u) { return u.sendGetUserInfo("bob|f|17"); }, 81},
        {[](VQZephnetUser& u) { return u.sendGetUserPhoto("bo^b"); }, 70},
        {[](VQZephnetUser& u) { return u.sendChangeUserName("ann", "pw", "new name"); }, 14},
        {[&](VQZephnetUser& u) { return u.sendSetUserStoreData("k", longData.c_str()); }, 66},
        {[](VQZephnetUser& u) { return u.sendDownloadAvatar("7|f"); }, 101},
        {[](VQZephnetUser& u) { return u.sendGetGeneralCondition(nullptr); }, 98},
    };
    for (const auto& c : cases) {
        observer.events.clear();
        // Starts at a value no refusal returns, so the 0 expected below proves that the operation
        // ran.
        int result = -1;
        // Sent ignores what the operation returns, so the lambda stores it on the way.
        EXPECT_EQ(Sent([&](VQZephnetUser& u) { return result = c.op(u); }), "") << c.function;
        EXPECT_EQ(result, 0) << c.function;
        EXPECT_EQ(observer.events, std::vector<std::string>{"failure " + std::to_string(c.function) + " -100"});
    }
}

TEST_F(WebUser, AnAwardListLongerThanItsLimitIsRefusedWhole) {
    int ids[60];
    for (int& id : ids)
        id = 1000;  // 60 ids of five characters: 299 characters
    // Nothing goes out at all: a list cut to the ids that fit would award some of the trophies and
    // silently drop the others.
    EXPECT_EQ(Sent([&](VQZephnetUser& u) { return u.sendAwardTrophy(ids, 60); }), "");
    EXPECT_EQ(observer.events, std::vector<std::string>{"failure 85 -100"});
}

TEST_F(WebUser, UserInformationReadsPairsAfterTheOtherUserPrefix) {
    // The text is a row of keys and values, here without a prefix, so it describes the user's own
    // account.
    const char* own = "un|12|u|ann|e|a@b.c|ef|1|c|DE|a|s42|at|2010-05-01 10:20:30|r|4|fn|Ann|ln|Lee|s|1|b|1990|ot|77|tt|9";
    user->processUserInformation(own);
    EXPECT_EQ(user->getUserNumber(), 12);
    EXPECT_STREQ(user->getUserName(), "ann");
    EXPECT_STREQ(user->getEmail(), "a@b.c");
    EXPECT_TRUE(user->getEmailFlag());
    EXPECT_STREQ(user->getCountry(), "DE");
    // An id beginning with s is combined with the time from at, its colons turned into "@". The
    // plain time stays available through getAvatarUpdateTime.
    EXPECT_STREQ(user->getAvatarId(), "s42-2010-05-01 10@20@30");
    EXPECT_STREQ(user->getAvatarUpdateTime(), "2010-05-01 10:20:30");
    EXPECT_DOUBLE_EQ(user->getUserReputation(), 4.0);
    EXPECT_STREQ(user->getFirstName(), "Ann");
    EXPECT_STREQ(user->getLastName(), "Lee");
    EXPECT_TRUE(user->getSex());
    EXPECT_STREQ(user->getBirthday(), "1990");
    EXPECT_EQ(user->getOnlineTime(), 77);
    EXPECT_EQ(user->getTotalTrophy(), 9);
    EXPECT_EQ(user->getOtherUserName(), nullptr);

    // The leading n|bob names another user, and the pairs start behind it. The empty values of e
    // and c keep their places, so a is still read as 7. That id is a plain number and gets no time
    // attached.
    user->processUserInformation("n|bob|un|31|u|bob|e||ef|0|c||a|7|at|x");
    EXPECT_STREQ(user->getOtherUserName(), "bob");
    EXPECT_EQ(user->getUserNumber(), 31);
    EXPECT_STREQ(user->getAvatarId(), "7");
    EXPECT_FALSE(user->getEmailFlag());

    // An empty text clears the record instead of keeping old values: texts become null pointers
    // and numbers 0.
    user->processUserInformation("");
    EXPECT_EQ(user->getUserName(), nullptr);
    EXPECT_EQ(user->getAvatarId(), nullptr);
    EXPECT_EQ(user->getUserNumber(), 0);
    EXPECT_EQ(user->getTotalTrophy(), 0);
}

TEST_F(WebUser, ValuesLongerThanTheirFieldsAreCut) {
    // A name keeps 15 characters and an address 127. The name is cut while more pairs follow, and
    // the address after it is still found, so the cut affects the stored copy and not the reading
    // position.
    std::string longName(40, 'x'), longMail(300, 'm');
    user->processUserInformation(("un|1|u|" + longName + "|e|" + longMail).c_str());
    EXPECT_EQ(std::string(user->getUserName()), std::string(15, 'x'));
    EXPECT_EQ(std::string(user->getEmail()), std::string(127, 'm'));
}

TEST_F(WebUser, StateReputationAndSingleValues) {
    // With t|1 the user counts as not playing, and the game that follows is ignored: no pid, and
    // -1 for the trophies.
    user->processUserState("t|1|a|12^Cards^3");
    EXPECT_FALSE(user->getCurrentUserState());
    EXPECT_EQ(user->getCurrentGamePID(), nullptr);
    EXPECT_EQ(user->getCurrentGameTrophy(), -1);
    // With t|2 the group behind a is used, divided into pid, name and trophy count.
    user->processUserState("n|bob|t|2|a|12^Cards^3");
    EXPECT_TRUE(user->getCurrentUserState());
    EXPECT_STREQ(user->getCurrentGamePID(), "12");
    EXPECT_STREQ(user->getCurrentGameName(), "Cards");
    EXPECT_EQ(user->getCurrentGameTrophy(), 3);
    EXPECT_STREQ(user->getOtherUserName(), "bob");

    // Three values divided by commas: the average, then the count of bad votes, then the count of
    // good ones.
    user->processUserReputation("4.5,2,9");
    EXPECT_DOUBLE_EQ(user->getUserReputation(), 4.5);
    EXPECT_EQ(user->getUserBadReputationCount(), 2);
    EXPECT_EQ(user->getUserGoodReputationCount(), 9);
    // Unlike the user information, an empty reputation or best score leaves the previous value
    // standing.
    user->processUserReputation("");
    EXPECT_DOUBLE_EQ(user->getUserReputation(), 4.5);

    user->processUserBestScore("n|bob|250");
    EXPECT_EQ(user->getUserBestScore(), 250);
    user->processUserBestScore("");
    EXPECT_EQ(user->getUserBestScore(), 250);
    user->processUserTrophy("17");
    EXPECT_EQ(user->getUserTrophy(), 17);

    // The prefix with the other user's name is skipped and the data is kept in its Base64 form,
    // not decoded.
    user->processUserData("n|bob|ZGF0YQ==");
    EXPECT_STREQ(user->getUserData(), "ZGF0YQ==");
    // Here n is the key of the country itself, not the prefix that names another user.
    user->processUserCountry("n|DE");
    EXPECT_STREQ(user->getCountry(), "DE");
    // The notice is taken whole; a separator inside it is part of the text.
    user->processUserAttention("hello|world");
    EXPECT_STREQ(user->getAttention(), "hello|world");
    // In the icon reply n is the number of the game, again with a meaning of its own.
    user->processUserGameIcon("d|QUJD|t|png|n|12");
    EXPECT_STREQ(user->getGameIconText(), "QUJD");
    EXPECT_STREQ(user->getGameIconType(), "png");
    EXPECT_EQ(user->getGameIconNumber(), 12);
}

TEST_F(WebUser, GameListsCountTheirSeparators) {
    // The list size follows from the separators, not from the entries that hold something.
    // "1^A^3|" therefore has two entries, the last with an empty pid and trophy count 0, and the
    // list behind n|bob| likewise ends in a blank one. A trophy count is read to seven digits, so
    // 1234567890 becomes 1234567.
    const struct {
        const char* payload;
        int count;
        const char* lastPid;
        int lastTrophy;
        const char* other;
    } cases[] = {
        {"1^A^3|2^B^4|3^C^5", 3, "3", 5, nullptr},
        {"n|bob|1^A^3|2^B^4|3^C^5", 4, "", 0, "bob"},
        {"1^A^3|", 2, "", 0, nullptr},
        {"12^Cards^1234567890", 1, "12", 1234567, nullptr},
        {"", 0, nullptr, -1, nullptr},
    };
    for (const auto& c : cases) {
        user->processUserGameList(c.payload);
        ASSERT_EQ(user->getNumberUserGameList(), c.count) << c.payload;
        // A null lastPid marks the empty list, which has no last entry to compare. The trophy
        // check still runs then, with position -1 and the answer -1.
        if (c.lastPid) {
            EXPECT_STREQ(user->getUserGamePID(c.count - 1), c.lastPid) << c.payload;
        }
        EXPECT_EQ(user->getUserGameTrophy(c.count - 1), c.lastTrophy) << c.payload;
        if (c.other) {
            EXPECT_STREQ(user->getOtherUserName(), c.other);
        }
    }
    user->processUserGameList("1^A^3|2^B^4");
    EXPECT_STREQ(user->getUserGameName(0), "A");
    // Positions before the first and after the last entry give null pointers for texts and -1 for
    // the trophy count.
    EXPECT_EQ(user->getUserGamePID(-1), nullptr);
    EXPECT_EQ(user->getUserGameName(2), nullptr);
    EXPECT_EQ(user->getUserGameTrophy(2), -1);
}

TEST_F(WebUser, AvatarListsAndAvatarReplies) {
    // Each entry holds id, time and state. The same naming rule as for the user's own avatar
    // applies: s7 is joined with its time, 12 stays as it is.
    user->processUserAvatarList("s7^2010-05-01 10:20:30^0|12^2009-01-01 00:00:00^1");
    ASSERT_EQ(user->getNumberAvatarList(), 2);
    EXPECT_STREQ(user->getUserAvatarId(0), "s7-2010-05-01 10@20@30");
    EXPECT_STREQ(user->getUserAvatarId(1), "12");
    EXPECT_STREQ(user->getUserAvatarUpdateTime(1), "2009-01-01 00:00:00");
    EXPECT_EQ(user->getUserAvatarState(0), 0);
    EXPECT_EQ(user->getUserAvatarState(1), 1);
    EXPECT_EQ(user->getUserAvatarState(2), -1);
    EXPECT_EQ(user->getUserAvatarId(-1), nullptr);

    // The key a sets the user's own avatar, which gets the stored form built from id and time.
    user->processUserAvatar("a|s9|t|2010-06-01 08:00:00");
    EXPECT_STREQ(user->getAvatarId(), STORED_S9);
    // With a name in front and the key d, the reply describes someone else's avatar. It goes into
    // separate fields, and the user's own avatar must not change.
    user->processUserAvatar("n|bob|d|s3|t|2011-01-01 00:00:00");
    EXPECT_STREQ(user->getOtherUserName(), "bob");
    EXPECT_STREQ(user->getOtherUserAvatar(), "s3-2011-01-01 00@00@00");
    EXPECT_STREQ(user->getOtherUserAvatarTime(), "2011-01-01 00:00:00");
    EXPECT_STREQ(user->getAvatarId(), STORED_S9);
    // An empty reply clears the other user's avatar but keeps the user's own.
    user->processUserAvatar("");
    EXPECT_EQ(user->getOtherUserAvatar(), nullptr);
    EXPECT_STREQ(user->getAvatarId(), STORED_S9);
}

// A list's size comes from the reply: however many entries it declares, the
// record holds at most 1000.
TEST_F(WebUser, ListsAreCappedAtAThousandEntries) {
    // By its separators this text would make 5001 blank entries.
    std::string many(5000, '|');
    user->processUserGameList(many.c_str());
    EXPECT_EQ(user->getNumberUserGameList(), VQZEPHNET_LIST_MAX);
    user->processUserGameList(("n|bob|" + many).c_str());
    EXPECT_EQ(user->getNumberUserGameList(), VQZEPHNET_LIST_MAX);
    user->processUserAvatarList(many.c_str());
    EXPECT_EQ(user->getNumberAvatarList(), VQZEPHNET_LIST_MAX);
    // One entry plus 999 appended ones gives exactly the maximum. Reading the id at the last
    // position shows that the cap does not cost the final entry.
    std::string exact = "1^A^1";
    for (int i = 1; i < VQZEPHNET_LIST_MAX; i++)
        exact += "|1^A^1";
    user->processUserAvatarList(exact.c_str());
    EXPECT_EQ(user->getNumberAvatarList(), VQZEPHNET_LIST_MAX);
    EXPECT_STREQ(user->getUserAvatarId(VQZEPHNET_LIST_MAX - 1), "1");
}

TEST_F(WebUser, RepliesReachTheRecordBeforeTheObserver) {
    // The callback has no access to the fixture, so it gets the address of this local pointer as
    // its context. Receive keeps the same component, which leaves the pointer valid.
    VQZephnetUser* seen = user.get();
    observer.context = &seen;
    // Runs at the moment the observer is told of the success, so the name it reads shows what the
    // record held by then. Its line is expected ahead of the success event, which the observer
    // adds after calling it.
    observer.onSuccess = [](RecordingObserver& o) {
        // The context was set to the address of a pointer, so it has to be cast back to a pointer
        // to a pointer.
        auto* u = *static_cast<VQZephnetUser**>(o.context);
        o.events.push_back(std::string("name ") + (u->getUserName() ? u->getUserName() : "-"));
    };
    Receive("f|81|r|s|un|3|u|ann|");
    EXPECT_EQ(observer.events, (std::vector<std::string>{"name ann", "success 81 [un|3|u|ann|]"}));
}

TEST_F(WebUser, ANameTakenAtRegistrationKeepsTheProposal) {
    // Error 48 of function 11 brings a free name along in u, which is kept although the request
    // failed.
    Receive("f|11|r|e|48|u|bob12|");
    EXPECT_STREQ(user->getSuggestedName(), "bob12");
    // The same error from the renaming function 14 must not overwrite the proposal from the
    // registration.
    Receive("f|14|r|e|48|u|other|");
    EXPECT_STREQ(user->getSuggestedName(), "bob12");
    EXPECT_EQ(observer.events, (std::vector<std::string>{"failure 11 48", "failure 14 48"}));
}

TEST(PictureCacheName, NamesFromRepliesStayInTheFolder) {
    // A name is kept when its characters suit a file name and it cannot lead out of the folder.
    // Slashes, backslashes, a leading dot, a double dot and the empty name are replaced. The
    // stored avatar form is replaced too, because of its space; the first row shows that dash,
    // underscore, dot and "@" are allowed.
    const struct {
        const char* name;
        bool kept;
    } cases[] = {
        {"s42-2010_05.01@x", true}, {"12", true},         {"../x", false},  {"a/b", false},
        {".hidden", false},         {"a..b", false},      {"", false},      {"s9-2010-06-01 08@00@00", false},
        {"a\\b", false},            {"\xC3\xA9", false},
    };
    for (const auto& c : cases) {
        std::string file = PictureCacheFileName(c.name);
        if (c.kept) {
            EXPECT_EQ(file, std::string(c.name) + ".png");
        } else {
            // A replaced name is an h, hexadecimal digits and ".png". Searching from position 1
            // for the first other character must stop at the dot, four characters before the end.
            EXPECT_EQ(file.find_first_not_of("0123456789abcdef", 1), file.size() - 4) << c.name;
            EXPECT_EQ(file[0], 'h');
        }
    }
    // Searching backwards from position 0 can match at the very start alone, so this tests that
    // the path begins with the folder and the h of a replaced name.
    EXPECT_EQ(PictureCachePath("/data", "../x").rfind("/data/h", 0), 0u);
    // Different names must not share a picture, and the same name must lead to the same file
    // again, or a cached picture would not be found.
    EXPECT_NE(PictureCacheFileName("../x"), PictureCacheFileName("../y"));
    EXPECT_EQ(PictureCacheFileName("../x"), PictureCacheFileName("../x"));
}
