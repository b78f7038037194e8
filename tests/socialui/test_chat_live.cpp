// The chat room screen and the invitation pop-up against the online service
// program and a private XMPP server, both on loopback: rooms joined for
// real, invitations sent by another client, and the web requests the
// screens send.
#include "NEW_STYLE_Game/CVQLiveMessageBox.h"
#include "NEW_STYLE_Game/VQLiveMenu.h"
#include "NEW_STYLE_Game/VQLiveState/VQLiveStateChat.h"
#include "NEW_STYLE_Game/VQLiveStateChatInvitation.h"
#include "CVQLiveFont.h"
#include "Online/Chat/VQZephnetChat.h"
#include "Online/Chat/VQZephnetChatRoom.h"
#include "Online/Web/CDozaSocket.h"
#include "Online/Web/VQZephnetLogin.h"
#include "Online/Web/VQZephnetMessage.h"
#include "Online/Web/VQZephnetUser.h"
#include "Online/Web/VQZephnetUserFriend.h"
#include "SocialUiKit.h"
#include "StringManager.h"
#include "support/ChatServer.h"
#include "support/OnlineService.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

extern char* g_vqliveAdsolutePath;

using vqlive::VQZephnetChat;
using vqlive::VQZephnetChatRoom;

namespace {

const char kPassword[] = "secret";
const char kRoomDomain[] = "@conference.localhost";

// Filled by RecordStart in place of a real game start; SetUp empties it so that one test's entries
// do not reach the next.
std::vector<std::pair<int, std::string>> g_starts;
void RecordStart(int mode, const char* name) { g_starts.emplace_back(mode, name ? name : "(null)"); }

// The screen base's hidden parts that these tests set up.
struct Services : VQLiveState {
    // Remade for the data folder now set, so that they read its settings.
    static void Remake() {
        // These calls are within reach only from a class derived from VQLiveState, which is why
        // this struct exists.
        DeleteSharedServices();
        CreateSharedServices();
    }
};

// Notes the end of the chat login: the client counts as connected from
// the start of it.
// Also keeps the room lines that reach it.
struct ConnectProbe : webtest::RecordingObserver {
    void OnChatConnected() override { connected = true; }
    // A line is kept as nick:body with the body untouched, so a colour prefix that was sent along
    // stays visible.
    void OnChatRoomMessage(const char*, const char* nick, const char* body) override {
        lines.push_back(std::string(nick) + ":" + body);
    }
    bool connected = false;
    std::vector<std::string> lines;
};

// A chat screen that writes down the requests that succeed for it.
class LoggingChat : public VQLiveStateChat {
public:
    using VQLiveStateChat::VQLiveStateChat;
    // The number is noted before the base handles the reply, so the list keeps the order of
    // arrival whatever the base does next.
    void OnRequestSuccess(int fun, char* data, int len) override {
        successes.push_back(fun);
        VQLiveStateChat::OnRequestSuccess(fun, data, len);
    }
    std::vector<int> successes;
};

// One chat server serves the whole suite, while the service, its database and the settings folder
// are new for each test. bob is the user of the application object; alice is a second chat client
// inside the same process, driven by Pump().
class LiveChat : public SocialUiTest {
protected:
    static void SetUpTestSuite() {
        smServer = new ChatServer();
        // The chain stops at the first step that fails. SetUp checks the outcome, so each test
        // then fails with the server's log.
        smUp = smServer->AddUser("bob", kPassword) && smServer->AddUser("alice", kPassword) && smServer->Start();
    }
    static void TearDownTestSuite() {
        delete smServer;
        smServer = nullptr;
    }

    void SetUp() override {
        SocialUiTest::SetUp();
        if (IsSkipped())
            return;
        ASSERT_TRUE(smUp) << "prosody did not start:\n" << smServer->Log();
        g_starts.clear();
        // The hook is static and outlives the test, so the old value is kept for TearDown.
        mSavedStart = VQLiveStateChatInvitation::m_pAutoStart;
        VQLiveStateChatInvitation::m_pAutoStart = RecordStart;
        vqlive::CDozaSocket::Startup();
        service.reset(new OnlineService(dir.Path() + "service.db"));
        for (const char* name : {"ann", "bob", "alice"})
            ASSERT_TRUE(service->AddAccount(name, kPassword));
        ASSERT_TRUE(service->Start()) << service->Output();
        dir.Write("oconf.bar", "TGI:" + std::string(OnlineService::PRODUCT_ID) + "\nZephnetURL:http://127.0.0.1:" +
                                   std::to_string(service->WebPort()) + "/ope/GenericZephnet_v1.php\nZNPHPVerNo:3\n");
        // Start() still runs over the application's folder set by the base, where the packs are.
        // Only afterwards does the path move to the test's folder, which holds just the settings
        // and the database, and the shared services are made again to pick up the service's
        // address.
        Start();
        mFolder = dir.Path();
        // The global points into mFolder itself, so the string must stay unchanged until the
        // base's TearDown restores the old path.
        g_vqliveAdsolutePath = &mFolder[0];
        Services::Remake();
        // The plain screen was pushed while the earlier services existed; it has to register with
        // the new ones to hear from them.
        app->GetCurState()->RegisterOnlineObject();
    }
    void TearDown() override {
        if (!IsSkipped()) {
            // The application object goes first, while the service and the sockets still exist.
            // Then alice logs out, and her rooms are released before the client that created them.
            // The base restores the path and finds app already null.
            delete app;
            app = nullptr;
            if (alice)
                alice->Logout();
            aliceRooms.clear();
            alice.reset();
            service.reset();
            vqlive::CDozaSocket::Clearup();
            VQLiveStateChatInvitation::m_pAutoStart = mSavedStart;
        }
        SocialUiTest::TearDown();
    }

    // Frames (and alice's client) until done holds; false after ten seconds.
    bool Pump(const std::function<bool()>& done) {
        // 2000 rounds of 5 ms give the ten seconds; the time the frames take comes on top.
        for (int i = 0; i < 2000; ++i) {
            if (done())
                return true;
            Frames(1);
            // Nothing else updates alice's client, so without this her logins and joins would make
            // no progress during a wait.
            if (alice)
                alice->Update();
            usleep(5000);
        }
        return done();
    }
    // The web login of name, as the post-login chain leaves the services.
    void WebLogin(const char* name) {
        VQLiveState::m_vq_login->SendLogin(name, kPassword, 0, 1, false, nullptr, "EN", "");
        // No longer busy can also mean refused; the uid test below tells the two apart.
        ASSERT_TRUE(Pump([] { return !VQLiveState::m_vq_login->IsBusy(); }));
        const char* uid = VQLiveState::m_vq_login->GetUID();
        ASSERT_TRUE(uid && *uid) << name;
        VQLiveState::m_vq_user->SetUID(uid);
        VQLiveState::m_vq_userFriend->SetUID(uid);
        VQLiveState::m_vq_message->SetUID(uid);
        // The name is fed straight into the user record, without a request for the details to the
        // service.
        VQLiveState::m_vq_user->processUserInformation(("un|1|u|" + std::string(name)).c_str());
    }
    // Applied before Login, both for the shared client and for alice's own. TLS is not required of
    // the local server.
    static void PointAtServer(VQZephnetChat* chat) {
        chat->SetServer("127.0.0.1");
        chat->SetServerPort(smServer->Port());
        chat->SetDomain(smServer->Domain());
        chat->SetConferenceDomain(smServer->RoomDomain());
        chat->SetRequireTls(false);
    }
    void ChatLogin(const char* name) {
        ConnectProbe probe;
        PointAtServer(VQLiveState::m_vq_chat);
        // The probe takes the observer's place for the login because it lives on this stack only;
        // it has to be replaced before the method returns.
        VQLiveState::m_vq_chat->RegisterChatObserver(&probe);
        ASSERT_TRUE(VQLiveState::m_vq_chat->Login(name, kPassword));
        const bool up = Pump([&] { return probe.connected; });
        // The screen is registered again before the ASSERT, which returns on failure and would
        // otherwise leave the client with a probe that is gone.
        app->GetCurState()->RegisterOnlineObject();
        ASSERT_TRUE(up) << smServer->Log();
    }
    // alice, logged in on first use, in one more room of her own, joined.
    void AliceInRoom(const char* room) {
        if (!alice) {
            alice.reset(new VQZephnetChat());
            PointAtServer(alice.get());
            // aliceEvents is a member, so it can stay registered for as long as alice exists; room
            // lines sent to her collect there.
            alice->RegisterChatObserver(&aliceEvents);
            alice->RegisterChatRoomObserver(&aliceEvents);
            ASSERT_TRUE(alice->Login("alice", kPassword));
            ASSERT_TRUE(Pump([&] { return aliceEvents.connected; }));
        }
        // Rooms are stored in the order of the calls, so a test finds the first one at index 0.
        aliceRooms.emplace_back(alice->CreateChatRoom(room, "alice"));
        ASSERT_TRUE(aliceRooms.back());
        // The caller may invite or write right after this, which needs a finished join.
        ASSERT_TRUE(Pump([&] { return aliceRooms.back()->IsJoined(); }));
    }
    int CurrentState() { return app->GetCurState() ? app->GetCurState()->State() : -1; }
    VQLiveStateChat* ChatOnTop() {
        // The state number is checked before the cast; null means that another screen, such as a
        // pop-up, lies on top.
        return CurrentState() == VQLIVE_STATE_CHAT ? static_cast<VQLiveStateChat*>(app->GetCurState()) : nullptr;
    }
    void TapPopUpButton(int id) {
        auto* popUp = static_cast<VQLiveStateChatInvitation*>(app->GetCurState());
        TapRect(popUp->GetButtons()->GetItemById(id)->GetRect());
        // The click is reported some frames after the release, so the tap alone would not have
        // acted yet.
        Frames(VQLiveMenu::kClickFrames + 2);
    }
    static std::string Jid(const std::string& name) { return name + kRoomDomain; }

    static ChatServer* smServer;
    static bool smUp;
    TempDir dir;
    std::string mFolder;
    std::unique_ptr<OnlineService> service;
    std::unique_ptr<VQZephnetChat> alice;
    std::vector<std::unique_ptr<VQZephnetChatRoom>> aliceRooms;
    ConnectProbe aliceEvents;
    VQLiveStateChatInvitation::AutoStartFn mSavedStart = nullptr;
};

ChatServer* LiveChat::smServer = nullptr;
bool LiveChat::smUp = false;

// Three invitations: accepting the newest opens the chat screen with a new
// pop-up over it holding the other two; those join the same screen.
TEST_F(LiveChat, AcceptedRoomInvitationsJoinTheRoomsInOneChatScreen) {
    WebLogin("bob");
    ChatLogin("bob");
    // The order matters: the invitations go out as Lobby, Second, Third, which makes Third the
    // newest.
    for (const char* room : {"Lobby", "Second", "Third"})
        AliceInRoom(room);
    for (auto& room : aliceRooms)
        room->Invite("bob", "come in", "alice");
    // Looked up anew on each use, because accepting an invitation replaces the pop-up and a kept
    // pointer would refer to the old one.
    auto popUp = [&] {
        return CurrentState() == VQLIVE_STATE_INVITATION ? static_cast<VQLiveStateChatInvitation*>(app->GetCurState())
                                                         : nullptr;
    };
    ASSERT_TRUE(Pump([&] { return popUp() && popUp()->InvitationCount() == 3; }));
    TapPopUpButton(VQLiveStateChatInvitation::kAcceptButton);
    ASSERT_TRUE(Pump([&] { return popUp() && popUp()->InvitationCount() == 2; }));
    // With Lobby and Second left, index 1 is the newer of the two. The room's address is in lower
    // case although it was created as "Second".
    EXPECT_STREQ(popUp()->GetInvitation(1)->room, Jid("second").c_str());
    // The chat screen lies under the new pop-up here, so it is fetched through GetChatState() and
    // not as the current screen.
    auto* chat = dynamic_cast<VQLiveStateChat*>(app->GetChatState());
    ASSERT_NE(chat, nullptr);
    EXPECT_STREQ(chat->GetCurRoom()->GetJid(), Jid("third").c_str());
    TapPopUpButton(VQLiveStateChatInvitation::kAcceptButton);
    ASSERT_TRUE(Pump([&] { return popUp() && popUp()->InvitationCount() == 1; }));
    TapPopUpButton(VQLiveStateChatInvitation::kAcceptButton);
    ASSERT_TRUE(Pump([&] { return ChatOnTop() && ChatOnTop()->GetSubState() == VQLiveStateChat::CHAT_CHAT; }));
    // The same object as after the first acceptance: the later rooms were added to it, and no
    // second chat screen was opened.
    EXPECT_EQ(ChatOnTop(), chat);
    EXPECT_EQ(chat->RoomCount(), 3);
    EXPECT_EQ(app->m_pInvitation, nullptr);
    // Accepted last, so it is the current room, which the lines below depend on.
    EXPECT_STREQ(chat->GetCurRoom()->GetJid(), Jid("lobby").c_str());
    // A line from alice arrives with its colour split off.
    aliceRooms[0]->SendChatMessage("\\3\\hello bob");
    ASSERT_TRUE(Pump([&] { return std::string(chat->GetCurRoomInfo()->msgList.back().text) == "hello bob"; }));
    EXPECT_STREQ(chat->GetCurRoomInfo()->msgList.back().sender, "alice");
    EXPECT_EQ(chat->GetCurRoomInfo()->msgList.back().color, 3);
    EXPECT_FALSE(chat->GetCurRoomInfo()->msgList.back().isSystem);
    // bob picks colour 5 and types "ab": the room gets the coloured line,
    // and bob's own screen shows it once it comes back.
    chat->OnMenuItemClicked(VQLiveStateChat::kColorButton);
    // The touch goes straight to the chat screen, without a frame in between; this spot of the
    // palette stands for colour 5.
    chat->HandleEvent(Touch(vqlive::TOUCH_DOWN, 161, 198));
    chat->HandleEvent(Touch(vqlive::TOUCH_UP, 161, 198));
    ASSERT_EQ(chat->GetColor(), 5);
    chat->OnMenuItemClicked(VQLiveStateChat::kTypeButton);
    ASSERT_EQ(CurrentState(), VQLIVE_STATE_EDIT);
    // The entry screen gets one frame of its own before the first key is tapped.
    Frames(1);
    // The first two taps enter a and b, and the third accepts the text.
    Tap(40, 220);
    Tap(240, 260);
    Tap(360, 110);
    ASSERT_TRUE(Pump([&] {
        // alice's probe sees the raw line, colour prefix included; bob's screen below holds the
        // same line split into text and colour.
        return !aliceEvents.lines.empty() && aliceEvents.lines.back() == "bob:\\5\\ab";
    }));
    ASSERT_TRUE(Pump([&] { return std::string(chat->GetCurRoomInfo()->msgList.back().text) == "ab"; }));
    EXPECT_EQ(chat->GetCurRoomInfo()->msgList.back().color, 5);
    EXPECT_EQ(ChatOnTop(), chat);
}

// Rooms 1-bob and 3-bob held: the next is 2-bob; seven rooms open an
// eighth, eight refuse; a room left frees its number again.
TEST_F(LiveChat, NewRoomsTakeTheFirstFreeNumberUpToEight) {
    WebLogin("bob");
    ChatLogin("bob");
    auto* chat = new VQLiveStateChat(app, VQLiveState::m_vq_chat->CreateChatRoom("1-bob", "bob"));
    app->PushVQLiveState(chat);
    // The capital B is deliberate: number 3 has to count as taken all the same, which the loop
    // below shows by going on with 4.
    chat->AddChatRoom(VQLiveState::m_vq_chat->CreateChatRoom("3-Bob", "bob"));
    ASSERT_TRUE(Pump([&] { return chat->GetSubState() == VQLiveStateChat::CHAT_CHAT; }));
    chat->OnMenuItemClicked(VQLiveStateChat::kNewRoomButton);
    EXPECT_STREQ(chat->GetCurRoom()->GetJid(), Jid("2-bob").c_str());
    ASSERT_TRUE(Pump([&] { return chat->GetSubState() == VQLiveStateChat::CHAT_CHAT; }));
    EXPECT_EQ(chat->GetCurRoom()->GetParticipantCount(), 1);
    // Three rooms are held, 1, 2 and 3, so four more make seven. The loop does not wait for the
    // joins; a room's number is taken as soon as it is added.
    for (const char* name : {"4-bob", "5-bob", "6-bob", "7-bob"}) {
        chat->OnMenuItemClicked(VQLiveStateChat::kNewRoomButton);
        EXPECT_STREQ(chat->GetCurRoom()->GetJid(), Jid(name).c_str());
    }
    ASSERT_EQ(chat->RoomCount(), 7);
    chat->OnMenuItemClicked(VQLiveStateChat::kNewRoomButton);
    EXPECT_EQ(chat->RoomCount(), 8);
    EXPECT_STREQ(chat->GetCurRoom()->GetJid(), Jid("8-bob").c_str());
    ASSERT_TRUE(Pump([&] { return chat->GetSubState() == VQLiveStateChat::CHAT_CHAT; }));
    // A ninth room is refused: the screen shows an error box with string 206 and the count stays
    // at 8.
    chat->OnMenuItemClicked(VQLiveStateChat::kNewRoomButton);
    EXPECT_EQ(chat->GetSubState(), VQLiveStateChat::CHAT_ERROR);
    EXPECT_STREQ(chat->GetMessageBox()->GetText(), vqlive::GetString(206, -1));
    EXPECT_EQ(chat->RoomCount(), 8);
    // 8-bob is last: leaving it makes 1-bob current; leave that too.
    chat->OnMenuItemClicked(CVQLiveMessageBox::kConfirmNo);
    for (int i = 0; i < 2; ++i) {
        // Leaving asks for confirmation, so each room needs two clicks. The first round leaves
        // 8-bob and the second 1-bob, after which 2-bob is current.
        chat->OnMenuItemClicked(VQLiveStateChat::kQuitRoomButton);
        chat->OnMenuItemClicked(CVQLiveMessageBox::kConfirmYes);
    }
    EXPECT_STREQ(chat->GetCurRoom()->GetJid(), Jid("2-bob").c_str());
    // Rooms 2 to 7 are held, so both 1 and 8 are free; the lowest number wins.
    chat->OnMenuItemClicked(VQLiveStateChat::kNewRoomButton);
    EXPECT_STREQ(chat->GetCurRoom()->GetJid(), Jid("1-bob").c_str());
}

TEST_F(LiveChat, YesToTheAddFriendQuestionSends59Then61) {
    WebLogin("bob");
    // There is no chat login in this test: the room is built without a client, and the server's
    // events are played by calling the screen's handlers.
    auto* chat = new LoggingChat(app, new VQZephnetChatRoom(nullptr, Jid("1-bob").c_str(), "1-bob", "bob"));
    app->PushVQLiveState(chat);
    // Stands in for the chat server's answer to the room's configuration.
    chat->OnChatRoomConfigResult(Jid("1-bob").c_str(), true);
    // The friend list has to be in before the line arrives; otherwise isFriend would be false for
    // want of a list and not because ann is no friend.
    ASSERT_TRUE(Pump([&] { return chat->IsFriendListReady(); }));
    chat->OnChatRoomMessage(Jid("1-bob").c_str(), "ann", "hi");
    EXPECT_FALSE(chat->GetCurRoomInfo()->msgList.back().isFriend);
    // Near the right edge of the 400-wide screen, one line height of font 9 below y = 80; this
    // touch on ann's line brings up the question.
    chat->HandleEvent(Touch(vqlive::TOUCH_DOWN, 398, 80 + app->GetFont(9)->GetLineHeight()));
    ASSERT_EQ(chat->GetSubState(), VQLiveStateChat::CHAT_ADD_FRIEND_CONFIRM);
    // Requests made while the screen loaded are already in the list, so only the entries after
    // this mark are compared.
    const size_t before = chat->successes.size();
    chat->OnMenuItemClicked(CVQLiveMessageBox::kConfirmYes);
    EXPECT_EQ(chat->GetSubState(), VQLiveStateChat::CHAT_PROCESS);
    // The screen stays in CHAT_PROCESS until the second reply: by the time it returns to chatting,
    // 59 and 61 are both noted.
    ASSERT_TRUE(Pump([&] { return chat->GetSubState() == VQLiveStateChat::CHAT_CHAT; }));
    EXPECT_EQ(std::vector<int>(chat->successes.begin() + long(before), chat->successes.end()),
              (std::vector<int>{59, 61}));
    // The request reached the service: ann's in-box holds it.
    EXPECT_TRUE(service->WaitForOutput("web function 59", 1));
}

TEST_F(LiveChat, AnAcceptedGameInvitationLogsOutAndHandsTheInviterToTheGame) {
    WebLogin("bob");
    // The invitation is handed to the screen directly, without a chat server. The inviter's
    // address ends in /ann while the last argument says Mallory, so the test can tell which of the
    // two names is used.
    app->GetCurState()->OnChatRoomInvitation("-gameinv-@conference.localhost", "-gameinv-@conference.localhost/ann",
                                             "play", "", "Mallory");
    ASSERT_TRUE(Pump([&] { return CurrentState() == VQLIVE_STATE_INVITATION; }));
    TapPopUpButton(VQLiveStateChatInvitation::kAcceptButton);
    // Accepting ends the application object's run, and the start hook has been called by then.
    ASSERT_TRUE(Pump([&] { return app->IsTerminal(); }));
    // Exactly one start, in mode 2, with the name taken from the end of the address and not from
    // the last argument.
    EXPECT_EQ(g_starts, (std::vector<std::pair<int, std::string>>{{2, "ann"}}));
    EXPECT_TRUE(service->WaitForOutput("web function 17", 1));
}

}  // namespace
