// The chat client against a real XMPP server on loopback: login, buddies,
// rooms, invitations, one-to-one sessions, the keep-alive and tear-down.
#include <gtest/gtest.h>

#include <gloox/client.h>
#include <gloox/presence.h>

#include <memory>
#include <string>

#include "support/ChatServer.h"
#include "ChatTestSupport.h"
#include "Online/Chat/VQZephnetChatRoom.h"
#include "Online/Chat/VQZephnetChatSession.h"

using vqlive::VQZephnetChat;
using vqlive::VQZephnetChatRoom;

namespace {

// The password of every account the suite creates. The trace test also searches the output for
// this word, so a trace line that contains it for another reason would fail there.
const char kPassword[] = "secret";

// A clock moved by hand. Only a chat given TestClock through SetClock reads it, and it keeps its
// value between tests, so a test that uses it has to set its own starting time.
uint32_t gNow = 0;
uint32_t TestClock() { return gNow; }

// The chat goes first: its client still reports to the other two.
struct Member {
    RecordingObserver observer;
    SentCounter sent;
    // This has to stay the last field: members are destroyed in reverse order of declaration, so
    // the chat is gone before the observer and the log handler it points to.
    std::unique_ptr<VQZephnetChat> chat;
};

}  // namespace

// One server and one set of accounts serve all tests of the suite, so rosters and rooms may
// outlive the test that made them. The tests therefore use room names of their own, and the two
// buddy tests use separate pairs of users (carol and dave, erin and frank). Each test logs its
// members in itself and drives them with PumpUntil, naming every chat that has to make progress.
class ChatServerTest : public ::testing::Test {
protected:
    // Runs once, before the first test. The outcome is kept in smUp instead of being asserted
    // here; after the first account that cannot be added, the remaining ones and the start are
    // skipped.
    static void SetUpTestSuite() {
        smServer = new ChatServer();
        smUp = true;
        for (const char* user : {"alice", "bob", "carol", "dave", "erin", "frank", "player_one"})
            smUp = smUp && smServer->AddUser(user, kPassword);
        smUp = smUp && smServer->Start();
    }
    static void TearDownTestSuite() {
        delete smServer;
        smServer = nullptr;
    }
    // A fatal failure in SetUp keeps the test body from running, so with no server each test fails
    // here, with the server's log, and not on a later timeout.
    void SetUp() override { ASSERT_TRUE(smUp) << "prosody did not start:\n" << smServer->Log(); }

    // A chat client set up for the loopback server, TLS not required there.
    std::unique_ptr<Member> Make() {
        // The member lives on the heap because the chat is given the addresses of its observer;
        // they stay valid when the pointer is handed to the caller. Nothing is connected yet, so a
        // test can still change the domain, the TLS rule or the clock before it calls Login.
        auto m = std::make_unique<Member>();
        m->chat = std::make_unique<VQZephnetChat>();
        m->chat->SetServer("127.0.0.1");
        m->chat->SetServerPort(smServer->Port());
        m->chat->SetDomain(smServer->Domain());
        m->chat->SetConferenceDomain(smServer->RoomDomain());
        m->chat->SetRequireTls(false);
        m->chat->RegisterChatObserver(&m->observer);
        m->chat->RegisterChatRoomObserver(&m->observer);
        return m;
    }

    // Logs in and waits for the connection (or its failure).
    std::unique_ptr<Member> LoggedIn(const char* user, const char* password = kPassword) {
        // For names that Login accepts: a refused login leaves no client, and the log handler
        // below is registered on the client. A wrong password is fine, since Login still returns
        // true and the failure arrives later as a disconnect.
        auto m = Make();
        EXPECT_TRUE(m->chat->Login(user, password));
        m->chat->GetClient()->logInstance().registerLogHandler(gloox::LogLevelDebug, gloox::LogAreaXmlOutgoing,
                                                               &m->sent);
        // The lambda takes a plain pointer, so the ownership stays in m until it is returned.
        Member* p = m.get();
        // Either event ends the wait, so a rejected login does not run into the timeout. The
        // caller has to check which of the two it got.
        EXPECT_TRUE(PumpUntil({p->chat.get()}, [p] {
            return p->observer.Count("connected") + p->observer.Count("disconnect") > 0;
        }));
        return m;
    }

    // A room made and joined: the member's own presence in it has come back.
    static std::unique_ptr<VQZephnetChatRoom> JoinedRoom(Member& m, const char* name, const char* nick) {
        // The caller owns the room and should declare it after the member, so that it is destroyed
        // while its chat still exists. A null room fails the expectation without being pumped and
        // is returned as null.
        std::unique_ptr<VQZephnetChatRoom> room(m.chat->CreateChatRoom(name, nick));
        // Counting from here keeps presences of rooms joined earlier from ending the wait: with 2
        // recorded, it takes a third.
        int before = m.observer.Count("roomPresence");
        EXPECT_TRUE(room && PumpUntil({m.chat.get()}, [&] { return m.observer.Count("roomPresence") > before; }))
            << name;
        return room;
    }

    static ChatServer* smServer;
    static bool smUp;
};

ChatServer* ChatServerTest::smServer = nullptr;
bool ChatServerTest::smUp = false;

TEST_F(ChatServerTest, LogsInWithTheLowerCasedNameAndAResourceOfItsOwn) {
    auto a = LoggedIn("Player_One");
    auto b = LoggedIn("Player_One");
    ASSERT_EQ(1, a->observer.Count("connected"));
    ASSERT_EQ(1, b->observer.Count("connected"));
    EXPECT_EQ("player_one@localhost", a->chat->GetClient()->jid().bare());
    // Searching backwards from position 0 can match only at the very start, so a result of 0 means
    // that the resource begins with this prefix; the rest of it may vary.
    EXPECT_EQ(0u, a->chat->GetClient()->jid().resource().rfind("VQZephnetChat", 0));
    // Two streams of one account need different resources. With the same full JID, a server would
    // have to refuse one of them or end the older one.
    EXPECT_NE(a->chat->GetClient()->jid().resource(), b->chat->GetClient()->jid().resource());
    // The second login did not end the first one's stream: it still joins a room.
    EXPECT_TRUE(JoinedRoom(*a, "StillHere", "player_one"));
    EXPECT_EQ(0, a->observer.Count("disconnect"));
}

TEST_F(ChatServerTest, WrongPasswordReportsTheAuthenticationFailure) {
    // The helper expects Login to return true even here: the password is judged by the server, and
    // its answer comes only while the chat is pumped.
    auto m = LoggedIn("alice", "wrong");
    EXPECT_EQ(0, m->observer.Count("connected"));
    EXPECT_EQ(gloox::ConnAuthenticationFailed, m->observer.Last("disconnect").number);
    EXPECT_FALSE(m->chat->IsConnected());
}

TEST_F(ChatServerTest, RequiredTlsRefusesAServerWithoutIt) {
    // LoggedIn cannot be used, because TLS has to be made a requirement between the set-up and the
    // login.
    auto m = Make();
    m->chat->SetRequireTls(true);
    ASSERT_TRUE(m->chat->Login("alice", kPassword));
    Member* p = m.get();
    // Login only starts the attempt; that the server offers no TLS is found out during the
    // stream's negotiation, which needs pumping.
    ASSERT_TRUE(PumpUntil({p->chat.get()}, [p] { return p->observer.Count("disconnect") > 0; }));
    EXPECT_EQ(gloox::ConnTlsNotAvailable, m->observer.Last("disconnect").number);
    EXPECT_EQ(0, m->observer.Count("connected"));
}

TEST_F(ChatServerTest, LoginIsRefusedWithoutDomainOrWithABadName) {
    // Two rows lack a usable domain, and two have a name whose @ or slash would move the borders
    // between the parts of the JID.
    const struct {
        const char* domain;
        const char* user;
    } cases[] = {{nullptr, "alice"}, {"", "alice"}, {"localhost", "alice@evil"}, {"localhost", "a/b"}};
    for (const auto& c : cases) {
        auto m = Make();
        m->chat->SetDomain(c.domain);
        EXPECT_FALSE(m->chat->Login(c.user, kPassword)) << c.user;
        // The refusal is reported twice over: by the return value and by exactly one disconnect,
        // which is there without any pumping.
        EXPECT_EQ(1, m->observer.Count("disconnect")) << c.user;
        EXPECT_EQ(nullptr, m->chat->GetClient());
        EXPECT_FALSE(m->chat->IsConnected());
        // Update has to cope with a chat that has no client, since a game loop may go on calling
        // it after a refused login.
        m->chat->Update();
    }
}

TEST_F(ChatServerTest, BuddyRequestReachesTheObserverAndIsAnswered) {
    auto carol = LoggedIn("carol");
    auto dave = LoggedIn("dave");
    // The second request for the same JID replaces the first: one entry is left, and its group is
    // Friends, not Old.
    dave->chat->AddBuddy("carol@localhost", "C", "Old", "add me");
    dave->chat->AddBuddy("carol@localhost", "Carol", "Friends", "add me");
    ASSERT_EQ(1u, dave->chat->BuddyRequests().size());
    EXPECT_EQ("Friends", dave->chat->BuddyRequests()[0].group);
    ASSERT_TRUE(PumpUntil({carol->chat.get(), dave->chat.get()},
                          [&] { return carol->observer.Count("buddyRequest") > 0; }));
    EXPECT_EQ("dave@localhost", carol->observer.Last("buddyRequest").args[0]);
    EXPECT_EQ("add me", carol->observer.Last("buddyRequest").args[1]);
    // Accepting has to lead to a buddy on both sides. Both chats are pumped below, because the
    // subscription stanzas go back and forth between them.
    carol->chat->AcceptBuddyRequest("dave@localhost", "Dave", "Friends");
    // Dave's own request is answered by itself: his observer hears of no request.
    ASSERT_TRUE(PumpUntil({carol->chat.get(), dave->chat.get()}, [&] {
        return dave->observer.Count("addBuddy") > 0 && carol->observer.Count("addBuddy") > 0;
    }));
    EXPECT_EQ(0, dave->observer.Count("buddyRequest"));
    // Once the request is accepted, it is no longer kept as pending.
    EXPECT_TRUE(dave->chat->BuddyRequests().empty());
    EXPECT_EQ("carol@localhost", dave->observer.Last("addBuddy").args[0]);
    // Carol's presence now reaches Dave, once for her one group.
    ASSERT_TRUE(PumpUntil({carol->chat.get(), dave->chat.get()},
                          [&] { return dave->observer.Count("rosterPresence") > 0; }));
    // The name and the group are those Dave gave in his second request, not anything Carol chose
    // for herself; 1 is the number for available.
    ChatEvent p = dave->observer.Last("rosterPresence");
    EXPECT_EQ((std::vector<std::string>{"carol@localhost", "Carol", "Friends"}), p.args);
    EXPECT_EQ(1, p.number);
}

TEST_F(ChatServerTest, AddGroupKeepsTheConnectionUsable) {
    vqlive::VQZephnetChat offline;
    // AddGroup returns 1 without a connection, with one, and for a null group alike, so its result
    // does not tell whether anything was sent.
    EXPECT_EQ(1, offline.AddGroup("unused", "Friends"));
    auto erin = LoggedIn("erin");
    auto frank = LoggedIn("frank");
    EXPECT_EQ(1, frank->chat->AddGroup("unused", "Friends"));
    EXPECT_EQ(1, frank->chat->AddGroup("unused", nullptr));
    // A stanza the server could not accept might end the stream. A buddy request that still gets
    // through after both calls shows that it did not.
    frank->chat->AddBuddy("erin@localhost", "Erin", "Friends", "after group");
    ASSERT_TRUE(PumpUntil({erin->chat.get(), frank->chat.get()},
                          [&] { return erin->observer.Count("buddyRequest") > 0; }));
    EXPECT_TRUE(frank->chat->IsConnected());
    EXPECT_EQ(0, frank->observer.Count("disconnect"));
}

TEST_F(ChatServerTest, RoomMessagesAndPresenceCodesArrive) {
    auto alice = LoggedIn("alice");
    auto bob = LoggedIn("bob");
    std::unique_ptr<VQZephnetChatRoom> ra(alice->chat->CreateChatRoom("Lobby", "alice"));
    ASSERT_TRUE(ra);
    EXPECT_STREQ("lobby", ra->GetName());
    EXPECT_STREQ("lobby@conference.localhost", ra->GetJid());
    ASSERT_TRUE(PumpUntil({alice->chat.get()}, [&] { return alice->observer.Count("roomPresence") > 0; }));
    // No invitation was sent; accepting one is simply joining the room with that JID. The capitals
    // check that the JID is folded here as well, so that both members end up in the same room.
    std::unique_ptr<VQZephnetChatRoom> rb(bob->chat->AcceptRoomInvitation("Lobby@Conference.localhost", "bob"));
    ASSERT_TRUE(rb);
    EXPECT_STREQ("lobby@conference.localhost", rb->GetJid());
    // Searches all recorded events and not just the last one, because other presences may arrive
    // after the one wanted. The arguments are the room and the nickname, the number is the
    // presence code.
    auto sawPresence = [&](int code) {
        for (const ChatEvent& e : alice->observer.events)
            if (e.kind == "roomPresence" && e.args[1] == "bob" && e.number == code)
                return e.args[0] == "lobby@conference.localhost";
        return false;
    };
    ASSERT_TRUE(PumpUntil({alice->chat.get(), bob->chat.get()}, [&] { return sawPresence(1); }));
    rb->SendChatMessage("hello");
    // The last event has no arguments until a first message has come, so that is checked before
    // the sender is read. Messages from others in the room do not end the wait.
    ASSERT_TRUE(PumpUntil({alice->chat.get(), bob->chat.get()}, [&] {
        ChatEvent e = alice->observer.Last("roomMessage");
        return !e.args.empty() && e.args[1] == "bob";
    }));
    EXPECT_EQ("hello", alice->observer.Last("roomMessage").args[2]);
    // Extended away reports as away; leaving reports 5.
    gloox::Presence xa(gloox::Presence::XA, gloox::JID("lobby@conference.localhost/bob"));
    // Sent through the client directly, addressed to bob's place in the room. Alice's side has to
    // turn extended away into 3, the code for away.
    bob->chat->GetClient()->send(xa);
    EXPECT_TRUE(PumpUntil({alice->chat.get(), bob->chat.get()}, [&] { return sawPresence(3); }));
    rb->Leave();
    EXPECT_TRUE(PumpUntil({alice->chat.get(), bob->chat.get()}, [&] { return sawPresence(5); }));
}

TEST_F(ChatServerTest, InvitationCarriesTheInviterNameOnlyWhenItIsTheInviter) {
    auto alice = LoggedIn("alice");
    auto bob = LoggedIn("bob");
    auto room = JoinedRoom(*alice, "InviteRoom", "alice");
    ASSERT_TRUE(room);
    // The name sent along is shown only if it matches the real inviter apart from case. "Alice"
    // fits alice and is kept as written; "Mallory" and the empty name do not, so the inviter's own
    // "alice" is shown.
    const struct {
        const char* name;
        const char* shown;
    } cases[] = {{"Alice", "Alice"}, {"Mallory", "alice"}, {"", "alice"}};
    for (const auto& c : cases) {
        // Bob's observer collects the invitations of all three rows, so each row waits for one
        // more than it found.
        int before = bob->observer.Count("invitation");
        room->Invite("bob", "join us", c.name);
        ASSERT_TRUE(PumpUntil({alice->chat.get(), bob->chat.get()},
                              [&] { return bob->observer.Count("invitation") > before; }))
            << c.name;
        ChatEvent e = bob->observer.Last("invitation");
        EXPECT_EQ("inviteroom@conference.localhost", e.args[0]);
        EXPECT_NE("", e.args[1]);
        EXPECT_EQ("join us", e.args[2]);
        EXPECT_EQ(c.shown, e.args[4]) << c.name;
    }
    // No invitation became a one-to-one session.
    EXPECT_EQ(0, bob->observer.Count("session"));
    // The second argument hands back what the invitation event carried. The room is written with
    // capitals, yet alice's observer has to see it in lower case.
    bob->chat->RejectRoomInvitation("InviteRoom@conference.localhost", bob->observer.Last("invitation").args[1].c_str(),
                                    "bob");
    ASSERT_TRUE(PumpUntil({alice->chat.get(), bob->chat.get()}, [&] { return alice->observer.Count("decline") > 0; }));
    EXPECT_EQ("inviteroom@conference.localhost", alice->observer.Last("decline").args[0]);
    EXPECT_EQ("", alice->observer.Last("decline").args[2]);
}

TEST_F(ChatServerTest, TwoInvitationConnectionsOfOneUserBothArrive) {
    auto bob = LoggedIn("bob");
    auto first = LoggedIn("carol");
    auto second = LoggedIn("carol");
    auto r1 = JoinedRoom(*first, "-gameinv-carol1", "carol");
    auto r2 = JoinedRoom(*second, "-gameinv-carol2", "carol");
    ASSERT_TRUE(r1 && r2);
    r1->Invite("bob", "play", "carol");
    r2->Invite("bob", "play", "carol");
    // All three chats are pumped together: the invitations leave on two separate streams and reach
    // bob through two different rooms.
    ASSERT_TRUE(PumpUntil({bob->chat.get(), first->chat.get(), second->chat.get()},
                          [&] { return bob->observer.Count("invitation") == 2; }));
    // Neither of carol's connections may have pushed the other out on the way.
    EXPECT_EQ(0, first->observer.Count("disconnect"));
    EXPECT_EQ(0, second->observer.Count("disconnect"));
}

// Messages with this text that reached the observer (typing notices and
// events arrive as messages without text, too).
int Texts(const RecordingObserver& o, const std::string& text) {
    // Each comparison adds 0 or 1, so callers can check that a text came exactly once. The kind is
    // tested first, so the text is read from message events only.
    int n = 0;
    for (const ChatEvent& e : o.events)
        n += e.kind == "message" && e.args[1] == text;
    return n;
}

TEST_F(ChatServerTest, OneToOneMessageOpensOneSessionAndAdoptionDoesNotNotifyAgain) {
    auto alice = LoggedIn("alice");
    auto bob = LoggedIn("bob");
    alice->chat->SendChatMessage("bob", "hi");
    alice->chat->SendChatMessage("bob", "again");
    // Messages from one sender to one recipient keep their order, so when "again" is there, "hi"
    // must be too, and the counts below are final.
    ASSERT_TRUE(PumpUntil({alice->chat.get(), bob->chat.get()}, [&] { return Texts(bob->observer, "again") == 1; }));
    EXPECT_EQ(1, Texts(bob->observer, "hi"));
    EXPECT_EQ(1, bob->observer.Count("session"));
    EXPECT_EQ("alice@localhost", bob->observer.Last("session").args[0]);
    EXPECT_EQ("alice@localhost", bob->observer.Last("message").args[0]);
    // Both sends went through the same session: the second found the one the first had opened.
    EXPECT_EQ(1, alice->chat->GetSessionHandler()->SessionCount());
    // Alice again from another connection: bob's client opens a new session,
    // which replaces the old one without a second notice.
    auto alice2 = LoggedIn("alice");
    alice2->chat->SendChatMessage("bob", "from elsewhere");
    // The first alice is still logged in but is not pumped; only the new connection and bob take
    // part in this exchange.
    ASSERT_TRUE(PumpUntil({alice2->chat.get(), bob->chat.get()},
                          [&] { return Texts(bob->observer, "from elsewhere") == 1; }));
    EXPECT_EQ(1, bob->observer.Count("session"));
    // The count stays at one because the new session took the place of the old one in bob's
    // handler, not a place beside it.
    EXPECT_EQ(1, bob->chat->GetSessionHandler()->SessionCount());
}

TEST_F(ChatServerTest, KeepAliveGoesOnlyAfterTheIntervalIsExceeded) {
    // The time is set before the clock is installed and before the login, so everything sent while
    // logging in counts as sent at 5000.
    gNow = 5000;
    auto m = Make();
    m->chat->SetClock(TestClock);
    ASSERT_TRUE(m->chat->Login("dave", kPassword));
    // Incoming stanzas are logged too, unlike in LoggedIn, because the test has to see the answer
    // to the ping.
    m->chat->GetClient()->logInstance().registerLogHandler(
        gloox::LogLevelDebug, gloox::LogAreaXmlOutgoing | gloox::LogAreaXmlIncoming, &m->sent);
    Member* p = m.get();
    ASSERT_TRUE(PumpUntil({p->chat.get()}, [p] { return p->observer.Count("connected") > 0; }));
    // Exactly 180000 after the login traffic: the interval is reached but not exceeded, so nothing
    // may go out yet. One tick more, at 185001, is the first moment for a keep-alive.
    gNow = 5000 + 180000;
    // Read before Update, which sends the ping, so that the answer is sure to be counted as new.
    int heard = m->sent.received;
    m->chat->Update();
    EXPECT_EQ(0, m->sent.keepAlives);
    // The idle link was just asked for a ping: let its answer arrive in real
    // time before the clock jumps again, or a busy server's late answer
    // would read as a lost link.
    ASSERT_TRUE(PumpUntil({p->chat.get()}, [&] { return m->sent.received > heard; }));
    EXPECT_EQ(0, m->sent.keepAlives);
    gNow = 5000 + 180001;
    m->chat->Update();
    EXPECT_EQ(1, m->sent.keepAlives);
    // The first keep-alive restarted the interval at 185001. With the clock standing still, no
    // time has passed and a second one is not due.
    m->chat->Update();
    EXPECT_EQ(1, m->sent.keepAlives);
    // A message sent restarts the interval.
    m->chat->SendChatMessage("bob", "x");
    // The message went out at 185001, and the clock moves to 365002. That is 180001 later and just
    // past the interval, so the second keep-alive is due.
    gNow += 180001;
    m->chat->Update();
    EXPECT_EQ(2, m->sent.keepAlives);
    // Once disconnected, Update neither polls nor keeps alive.
    ASSERT_NE(nullptr, m->chat->GetClient());
    // Ends the stream on the client itself, without the chat's Logout.
    m->chat->GetClient()->disconnect();
    // Ten intervals go by, so a keep-alive would be long overdue if the chat still counted the
    // link as open.
    gNow += 10 * 180001;
    m->chat->Update();
    EXPECT_EQ(2, m->sent.keepAlives);
}

TEST_F(ChatServerTest, LeaveAfterLogoutSendsNothingAndIsSafe) {
    auto alice = LoggedIn("alice");
    auto room = JoinedRoom(*alice, "LeaveRoom", "alice");
    ASSERT_TRUE(room);
    // Marks where the log stood before the logout; only what is sent after it is looked at below.
    size_t sentBefore = alice->sent.sent.size();
    alice->chat->Logout();
    EXPECT_EQ(nullptr, alice->chat->GetClient());
    // The room outlives the client here. Its calls have to notice that, as does its destructor,
    // which the reset runs before the log is read.
    room->Leave();
    room->Invite("bob", "late", "Alice");
    room->SendChatMessage("late");
    EXPECT_FALSE(room->IsJoined());
    room.reset();
    // Only the stream's closing went out on the way.
    for (size_t i = sentBefore; i < alice->sent.sent.size(); ++i)
        EXPECT_EQ(std::string::npos, alice->sent.sent[i].find("<presence")) << alice->sent.sent[i];
    // The same holds for the chat: Update after a logout finds no client and has to return without
    // using one.
    alice->chat->Update();
}

TEST_F(ChatServerTest, LeaveAfterADroppedConnectionSendsNothing) {
    auto alice = LoggedIn("alice");
    auto room = JoinedRoom(*alice, "DropRoom", "alice");
    ASSERT_TRUE(room);
    // The connection ends below the chat, without a Logout, so the room has to go by the state of
    // the link.
    alice->chat->GetClient()->disconnect();
    ASSERT_FALSE(alice->chat->IsConnected());
    // Taken after the disconnect, so the closing of the stream is already counted and the number
    // must not change at all.
    size_t sentBefore = alice->sent.sent.size();
    room->Leave();
    room.reset();
    EXPECT_EQ(sentBefore, alice->sent.sent.size());
    alice->chat->Logout();
}

TEST_F(ChatServerTest, RoomListReportsTheRoomsFound) {
    auto alice = LoggedIn("alice");
    auto room = JoinedRoom(*alice, "FoundRoom", "alice");
    ASSERT_TRUE(room);
    // Other tests may have left rooms on the shared server, so the list can hold more than this
    // one. The test looks for its own room among all the reports and does not count them.
    alice->chat->ListChatRoom();
    ASSERT_TRUE(PumpUntil({alice->chat.get()}, [&] {
        for (const ChatEvent& e : alice->observer.events)
            if (e.kind == "roomFound" && e.args[0] == "foundroom@conference.localhost")
                return true;
        return false;
    }));
}

// An observer that logs its chat out from inside a callback.
class LoggingOutObserver : public RecordingObserver {
public:
    VQZephnetChat* chat = nullptr;
    // Spelled like the kinds the recorder uses, so one string selects the callback that logs out
    // and the event that is counted afterwards.
    const char* on = "";
    void OnChatConnected() override {
        // The event is recorded before the logout, so it is counted whatever the logout does.
        RecordingObserver::OnChatConnected();
        if (std::string(on) == "connected")
            chat->Logout();
    }
    void OnChatDisconnect(int error) override {
        RecordingObserver::OnChatDisconnect(error);
        if (std::string(on) == "disconnect")
            chat->Logout();
    }
};

TEST_F(ChatServerTest, LogoutFromACallbackWaitsForTheReceiveStep) {
    const struct {
        const char* on;
        const char* password;
    } cases[] = {{"connected", kPassword}, {"disconnect", "wrong"}};
    // The callback runs inside the client's own receive call. Deleting the client there would
    // return into a destroyed object, so the test pumps until the client is gone and does not
    // expect that at once.
    for (const auto& c : cases) {
        auto m = Make();
        // Declared after m, so it is destroyed before the chat. For that reason m's own observer
        // is registered again before the end of the round.
        LoggingOutObserver observer;
        observer.chat = m->chat.get();
        observer.on = c.on;
        m->chat->RegisterChatObserver(&observer);
        ASSERT_TRUE(m->chat->Login("alice", c.password));
        ASSERT_TRUE(PumpUntil({m->chat.get()}, [&] { return m->chat->GetClient() == nullptr; })) << c.on;
        // Exactly one: logging out from the disconnect callback must not report another disconnect
        // and so call itself again.
        EXPECT_EQ(1, observer.Count(c.on));
        EXPECT_FALSE(m->chat->IsConnected());
        // Logged out for good: it can log in again.
        m->chat->RegisterChatObserver(&m->observer);
        EXPECT_TRUE(m->chat->Login("alice", kPassword));
        EXPECT_TRUE(PumpUntil({m->chat.get()}, [&] { return m->observer.Count("connected") > 0; }));
    }
}

// Message bodies, invitation reasons and passwords never reach the trace:
// only kinds, lengths and the (public) chat names.
TEST_F(ChatServerTest, TracesCarryNoMessageBodyReasonOrPassword) {
    ::testing::internal::CaptureStdout();
    auto alice = LoggedIn("alice");
    auto bob = LoggedIn("bob");
    alice->chat->SendChatMessage("bob", "private body 4711");
    // The result is kept and asserted only after the capture has ended; returning early from here
    // would leave the standard output redirected for the tests that follow.
    const bool direct = PumpUntil({alice->chat.get(), bob->chat.get()},
                                  [&] { return Texts(bob->observer, "private body 4711") == 1; });
    auto ra = JoinedRoom(*alice, "TraceRoom", "alice");
    std::unique_ptr<VQZephnetChatRoom> rb(bob->chat->AcceptRoomInvitation("traceroom@conference.localhost", "bob"));
    // Bob has to be in the room before he speaks, or his message would not be passed on. The order
    // of the checks also keeps a null room from being used.
    bool inRoom = ra && rb && PumpUntil({alice->chat.get(), bob->chat.get()}, [&] { return rb->IsJoined(); });
    if (inRoom) {
        rb->SendChatMessage("room body 0815");
        ra->Invite("carol", "reason 2323", "alice");
        // Alice seeing a room message shows that the body went all the way through, so the traces
        // of sending and of receiving are both in the capture.
        inRoom = PumpUntil({alice->chat.get(), bob->chat.get()},
                           [&] { return alice->observer.Count("roomMessage") > 0; });
    }
    // Pushes out what the C library still holds in its buffer, so that the text searched below is
    // complete.
    fflush(stdout);
    const std::string out = ::testing::internal::GetCapturedStdout();
    ASSERT_TRUE(direct);
    ASSERT_TRUE(inRoom);
    for (const char* secret : {"private body 4711", "room body 0815", "reason 2323", kPassword})
        EXPECT_EQ(std::string::npos, out.find(secret)) << secret << " in:\n" << out;
}

// A user's own message that carries a room <invite> is no invitation,
// whoever it names: only a room of the room service sends them.
TEST_F(ChatServerTest, AnInvitationForgedByAUserIsNotShown) {
    auto erin = LoggedIn("erin");
    auto frank = LoggedIn("frank");
    // Built by hand, because the chat's own calls invite through a room. A tag made with a parent
    // becomes that parent's child, so only the outermost one is held here, and sending it hands it
    // over to the library.
    gloox::Tag* forged = new gloox::Tag("message");
    forged->addAttribute("to", "frank@localhost");
    gloox::Tag* x = new gloox::Tag(forged, "x");
    x->setXmlns("http://jabber.org/protocol/muc#user");
    // The invite names alice although erin sends it, and it goes straight to frank without passing
    // through a room.
    new gloox::Tag(new gloox::Tag(x, "invite", "from", "alice@localhost"), "reason", "come");
    erin->chat->GetClient()->send(forged);
    // A message sent after it has arrived: so has the forgery.
    erin->chat->SendChatMessage("frank", "after the forgery");
    ASSERT_TRUE(PumpUntil({erin->chat.get(), frank->chat.get()},
                          [&] { return Texts(frank->observer, "after the forgery") == 1; }));
    // Checking for zero means something only at this point, after the later message has arrived;
    // earlier, the forgery might just have been on its way.
    EXPECT_EQ(0, frank->observer.Count("invitation"));
}
