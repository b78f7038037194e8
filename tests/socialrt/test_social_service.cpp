// The friends and message components against the online service program
// on loopback: a friend request answered and listed, and messages sent,
// read and deleted from both boxes.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Online/Web/CDozaSocket.h"
#include "Online/Web/VQZephnetLogin.h"
#include "Online/Web/VQZephnetMessage.h"
#include "Online/Web/VQZephnetUserFriend.h"
#include "support/OnlineService.h"
#include "support/ServicePeer.h"
#include "support/WebFakes.h"

using namespace vqlive;
using webtest::RecordingObserver;

namespace {

// One logged-in player's three components, on the test's clock.
struct Player : ServicePeer {
    explicit Player(const std::string& folder) : ServicePeer(folder, webtest::TestClock) {}
};

// Each test gets a new temporary folder, database and service process, so no request or message
// carries over from one test to another. Ann and bob are both logged in before a test body starts.
class SocialService : public ::testing::Test {
protected:
    void SetUp() override {
        CDozaSocket::Startup();
        // The steps build on each other: the config's URL needs the web port, which is asked for
        // once the service has started, and the config is in the folder the players are built
        // with. A failed assertion here skips the test body, but TearDown still runs.
        service.reset(new OnlineService(dir.Path() + "service.db"));
        ASSERT_TRUE(service->AddAccount("ann", "ann-pw"));
        ASSERT_TRUE(service->AddAccount("bob", "bob-pw"));
        ASSERT_TRUE(service->Start()) << service->Output();
        webtest::WriteConfig(dir,
                             "http://127.0.0.1:" + std::to_string(service->WebPort()) + "/ope/GenericZephnet_v1.php",
                             OnlineService::PRODUCT_ID);
        webtest::g_testNow = 100000;
        ann.reset(new Player(dir.Path()));
        bob.reset(new Player(dir.Path()));
        ASSERT_TRUE(ann->LogIn("ann", "ann-pw"));
        ASSERT_TRUE(bob->LogIn("bob", "bob-pw"));
    }
    void TearDown() override {
        // The players go before the service they talk to, and the sockets are closed down last.
        // Resetting a pointer that SetUp never filled does nothing.
        ann.reset();
        bob.reset();
        service.reset();
        CDozaSocket::Clearup();
    }
    // The friend names on p's list, after asking for it.
    static std::vector<std::string> FriendNames(Player& p) {
        // Only the first ten characters of the result are compared, since the list itself follows
        // them. A failed request gives one made-up name, not an empty list, so a test that expects
        // no friends cannot pass by failure.
        p.friends.sendGetUserFriends(0, 0);
        std::vector<std::string> names;
        if (p.Await(p.friends).compare(0, 10, "success 61") != 0)
            return {"(failed)"};
        for (int i = 0; i < p.friends.GetFriendsCount(); i++)
            names.push_back(p.friends.GetName(i));
        return names;
    }

    // Declared first and so destroyed last: the folder outlives the service, whose database is in
    // it.
    TempDir dir;
    std::unique_ptr<OnlineService> service;
    std::unique_ptr<Player> ann, bob;
};

}  // namespace

TEST_F(SocialService, FriendRequestAcceptedAndListed) {
    ann->friends.sendAddUserFriend("bob", "Be my friend");
    ASSERT_EQ(ann->Await(ann->friends), "success 59 []");

    // The request waits in bob's in-box as a kind-4 message from ann.
    bob->messages.SendGetMessageHeader(63, 0, 0, 0);
    ASSERT_EQ(bob->Await(bob->messages).compare(0, 10, "success 75"), 0);
    // An assertion, not an expectation, because the getters below read entry 0.
    ASSERT_EQ(bob->messages.getMsgListCount(), 1);
    EXPECT_EQ(bob->messages.getMsgType(0), 4);
    EXPECT_STREQ(bob->messages.getMsgSender(0), "ann");

    bob->friends.sendConfirmUserFriend("ann", 1);
    ASSERT_EQ(bob->Await(bob->friends), "success 62 []");
    EXPECT_EQ(FriendNames(*bob), std::vector<std::string>{"ann"});
    // Ann is logged in on the web alone: no live link, so off line.
    EXPECT_EQ(bob->friends.GetState(0), 1);
    EXPECT_STREQ(bob->friends.GetCurrentGame(0), "");
    EXPECT_EQ(FriendNames(*ann), std::vector<std::string>{"bob"});
    ann->friends.sendGetUserFriendsCount();
    // A reply's field ends in a bar, so a count of one arrives as "1|".
    ASSERT_EQ(ann->Await(ann->friends), "success 73 [1|]");
    EXPECT_EQ(ann->friends.GetFriendsCount(), 1);

    // An answered request cannot be answered again.
    bob->friends.sendConfirmUserFriend("ann", 1);
    // A refusal reads as the request's number, then a code: 0 here, 67 for a name without an
    // account, 61 after logging out.
    EXPECT_EQ(bob->Await(bob->friends), "failure 62 0");

    // One delete, sent by ann alone, ends the friendship on both lists.
    ann->friends.sendDelUserFriend("bob");
    ASSERT_EQ(ann->Await(ann->friends), "success 60 []");
    EXPECT_TRUE(FriendNames(*ann).empty());
    EXPECT_TRUE(FriendNames(*bob).empty());

    ann->friends.sendAddUserFriend("nobody", nullptr);
    EXPECT_EQ(ann->Await(ann->friends), "failure 59 67");
}

TEST_F(SocialService, ARefusedRequestTakesTheFriendOffTheList) {
    ann->friends.sendAddUserFriend("bob", nullptr);
    ASSERT_EQ(ann->Await(ann->friends), "success 59 []");
    // The sender's list shows the friend before any answer, so the refusal below has an entry to
    // take away.
    EXPECT_EQ(FriendNames(*ann), std::vector<std::string>{"bob"});
    bob->friends.sendConfirmUserFriend("ann", 0);
    ASSERT_EQ(bob->Await(bob->friends), "success 62 []");
    EXPECT_TRUE(FriendNames(*ann).empty());
    EXPECT_TRUE(FriendNames(*bob).empty());
}

TEST_F(SocialService, RequestsNeedALiveSession) {
    // The request is filed before the logout, since ann can send none afterwards. Bob can still
    // accept it, as only the caller needs a session.
    ann->friends.sendAddUserFriend("bob", nullptr);
    ASSERT_EQ(ann->Await(ann->friends), "success 59 []");
    ann->login.SendLogout();
    ASSERT_EQ(ann->Await(ann->login), "success 17 []");
    // Bob sees ann off line; ann's own requests are refused.
    bob->friends.sendConfirmUserFriend("ann", 1);
    ASSERT_EQ(bob->Await(bob->friends), "success 62 []");
    EXPECT_EQ(FriendNames(*bob), std::vector<std::string>{"ann"});
    EXPECT_EQ(bob->friends.GetState(0), 1);
    ann->friends.sendGetUserFriends(0, 0);
    // The two 61s differ: the first is the request's number, the second the code. The message
    // request below gives the same code after its own number, 74.
    EXPECT_EQ(ann->Await(ann->friends), "failure 61 61");
    ann->messages.SendGetMessageCount(-1, 1);
    EXPECT_EQ(ann->Await(ann->messages), "failure 74 61");
}

TEST_F(SocialService, MessagesSentReadAndDeleted) {
    // "Hi" and "Hello" in Base64, as the screens send them.
    ann->messages.SendOnlineMessage("bob", 2, "SGk=", "SGVsbG8=", 8);
    ASSERT_EQ(ann->Await(ann->messages), "success 77 []");

    bob->messages.SendGetMessageCount(-1, 1);
    ASSERT_EQ(bob->Await(bob->messages).compare(0, 10, "success 74"), 0);
    // The second argument picks the total (0), unread (1) or read (2) count. Reading the message
    // below moves it from unread to read: 1 and 0 become 0 and 1.
    EXPECT_EQ(bob->messages.getMsgCount(2, 0), 1);
    EXPECT_EQ(bob->messages.getMsgCount(2, 1), 1);  // unread

    bob->messages.SendGetMessageHeader(63, 0, 0, 0);
    ASSERT_EQ(bob->Await(bob->messages).compare(0, 10, "success 75"), 0);
    ASSERT_EQ(bob->messages.getMsgListCount(), 1);
    // Kept for the whole test: ann's sent box lists the message under the same id, and bob's list
    // is empty by the end.
    int id = bob->messages.getMsgID(0);
    EXPECT_EQ(bob->messages.getMsgType(0), 2);
    EXPECT_STREQ(bob->messages.getMsgTitle(0), "SGk=");
    EXPECT_STREQ(bob->messages.getMsgSender(0), "ann");
    EXPECT_FALSE(bob->messages.getMsgReadState(0));
    // Only the length, 19 characters, is checked, not the time itself.
    EXPECT_EQ(strlen(bob->messages.getMsgCreatedTime(0)), strlen("2010-01-01 00:00:00"));

    bob->messages.SendReadMessage(id);
    ASSERT_EQ(bob->Await(bob->messages), "success 76 [SGVsbG8=|]");
    // The body getter keeps the closing bar. Base64 has no bar in its alphabet, so the bar cannot
    // be part of the text.
    EXPECT_STREQ(bob->messages.getMsgBody(), "SGVsbG8=|");
    EXPECT_EQ(bob->messages.getCurrentMsgPosition(), 0);
    bob->messages.SendGetMessageCount(-1, 1);
    ASSERT_EQ(bob->Await(bob->messages).compare(0, 10, "success 74"), 0);
    EXPECT_EQ(bob->messages.getMsgCount(2, 1), 0);
    EXPECT_EQ(bob->messages.getMsgCount(2, 2), 1);

    ann->messages.SendGetMySentMessageHeader(2, 0, 0);
    ASSERT_EQ(ann->Await(ann->messages).compare(0, 10, "success 92"), 0);
    ASSERT_EQ(ann->messages.getMsgListCount(), 1);
    EXPECT_EQ(ann->messages.getMsgID(0), id);
    // In the sent box the sender getter gives the other party, the one the message went to. The
    // read state is true only because bob has read it above.
    EXPECT_STREQ(ann->messages.getMsgSender(0), "bob");
    EXPECT_TRUE(ann->messages.getMsgReadState(0));
    ann->messages.SendReadMySentMessage(id);
    ASSERT_EQ(ann->Await(ann->messages), "success 93 [SGVsbG8=|]");

    // Deleting from one box leaves the other.
    bob->messages.SendDeleteMessage(id);
    ASSERT_EQ(bob->Await(bob->messages), "success 78 []");
    bob->messages.SendDeleteMessage(id);
    // The second delete fails because the first took the message out of bob's box; ann's copy does
    // not count.
    EXPECT_EQ(bob->Await(bob->messages), "failure 78 0");
    bob->messages.SendGetMessageHeader(63, 0, 0, 0);
    ASSERT_EQ(bob->Await(bob->messages).compare(0, 10, "success 75"), 0);
    EXPECT_EQ(bob->messages.getMsgListCount(), 0);
    ann->messages.SendGetMySentMessageCount();
    ASSERT_EQ(ann->Await(ann->messages).compare(0, 10, "success 91"), 0);
    EXPECT_EQ(ann->messages.getMsgCount(2, 0), 1);
    ann->messages.SendDeleteMySentMessage(id);
    ASSERT_EQ(ann->Await(ann->messages), "success 94 []");
    // -1 has every bit set, so the filter leaves out no kind and the empty list means an empty
    // box.
    ann->messages.SendGetMySentMessageHeader(-1, 0, 0);
    ASSERT_EQ(ann->Await(ann->messages).compare(0, 10, "success 92"), 0);
    EXPECT_EQ(ann->messages.getMsgListCount(), 0);

    ann->messages.SendOnlineMessage("nobody", 2, "SGk=", "SGk=", 4);
    EXPECT_EQ(ann->Await(ann->messages), "failure 77 67");
}

TEST_F(SocialService, HeaderPagesAndDeleteAll) {
    // The titles are all the same, so only the body tells which message a page returned. Newest
    // first the order is Mw==, Mg==, MQ==; skipping one and taking one gives Mg==.
    const char* bodies[] = {"MQ==", "Mg==", "Mw=="};
    for (const char* body : bodies) {
        ann->messages.SendOnlineMessage("bob", 2, "VA==", body, 4);
        ASSERT_EQ(ann->Await(ann->messages), "success 77 []");
    }
    // Newest first; "a" skips, "c" counts.
    bob->messages.SendGetMessageHeader(63, 0, 1, 1);
    ASSERT_EQ(bob->Await(bob->messages).compare(0, 10, "success 75"), 0);
    ASSERT_EQ(bob->messages.getMsgListCount(), 1);
    bob->messages.SendReadMessage(bob->messages.getMsgID(0));
    EXPECT_EQ(bob->Await(bob->messages), "success 76 [Mg==|]");
    // A filter without kind 2 finds none.
    bob->messages.SendGetMessageHeader(4, 0, 0, 0);
    // The filter is a set of bits: 4 & 2 is 0, so these messages are left out, while 63 & 2 is 2
    // and lets them in.
    ASSERT_EQ(bob->Await(bob->messages).compare(0, 10, "success 75"), 0);
    EXPECT_EQ(bob->messages.getMsgListCount(), 0);
    // An id of -1 empties the whole in-box, the message already read included.
    bob->messages.SendDeleteMessage(-1);
    ASSERT_EQ(bob->Await(bob->messages), "success 78 []");
    bob->messages.SendGetMessageCount(-1, 1);
    ASSERT_EQ(bob->Await(bob->messages).compare(0, 10, "success 74"), 0);
    EXPECT_EQ(bob->messages.getMsgCount(2, 0), 0);
}
