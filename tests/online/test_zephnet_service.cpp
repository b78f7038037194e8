// The online facade against the project's own service: the web login chain,
// the game-server login, a room made, joined and started, the leaderboard
// and the score posted after a match, driven by frame updates as the menus
// drive them.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <sqlite3.h>
#include <string>
#include <vector>
#include <unistd.h>

#include "API/DataPacket.h"
#include "API/HttpThread.h"
#include "AccountStore.h"
#include "support/QuickAccountStore.h"
#include "CGLImage.h"
#include "Online/Common/Base64.h"
#include "PDL.h"
#include "Zephnet.h"
#include "ZephnetAvatars.h"
#include "ZephnetFriends.h"
#include "ZephnetInvitations.h"
#include "Online/Chat/VQZephnetChat.h"
#include "support/ChatServer.h"
#include "support/EglTestContext.h"
#include "support/OnlineService.h"
#include "support/ServiceLink.h"
#include "support/TempDir.h"
#include "support/TestPictures.h"

namespace {

std::string Str(const std::string& text) { return char(text.size()) + text; }

std::string Int(int v) { return std::string{char(v >> 24), char(v >> 16), char(v >> 8), char(v)}; }


class ZephnetOnService : public ::testing::Test {
protected:
    void SetUp() override {
        service.reset(new OnlineService(DbPath()));
        ASSERT_TRUE(service->AddAccount("ann", "s3cret-pw"));
        ASSERT_TRUE(service->Start()) << service->Output();
        PointWebAtLoopback(service->WebPort());
        Zephnet::SetServiceAddress("127.0.0.1", service->GamePort());
        zephnet = Zephnet::GetInstance();
        zephnet->GetData()->m_connection.SetProductId(OnlineService::PRODUCT_ID);
    }
    void TearDown() override {
        Zephnet::release();
        HttpThread::SetJob(nullptr);
        HttpThread::SetSettings(HttpSettings());
    }

    std::string DbPath() const { return dir.Path() + "service.db"; }
    // The user id of an account.
    std::string Uid(const std::string& name, const std::string& password) {
        QuickAccountStore store;
        std::string uid;
        EXPECT_TRUE(store.Open(DbPath()));
        EXPECT_EQ(store.Login(name, password, uid), AccountStore::eLoginOk) << name;
        // With a live web session, as the game's own login gives.
        int stamp = 0;
        EXPECT_TRUE(store.StartSession(uid, stamp)) << name;
        return uid;
    }
    // Runs SQL on the service's database (kept by the service meanwhile).
    void Sql(const std::string& sql) {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(DbPath().c_str(), &db), SQLITE_OK);
        sqlite3_busy_timeout(db, 2000);
        EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sql;
        sqlite3_close(db);
    }
    void PostSeedScore(const std::string& uid, int score) {
        Sql("INSERT OR REPLACE INTO scores (uid, score) VALUES ('" + uid + "', " + std::to_string(score) + ")");
    }
    void LogIn() {
        ASSERT_EQ(zephnet->HttpLogin("ann", "s3cret-pw"), ZN_RESULT_DOING);
        ASSERT_TRUE(ZephnetUpdateUntil([&] { return zephnet->GetHttpLoginResult() != ZN_RESULT_DOING; }));
        ASSERT_EQ(zephnet->GetHttpLoginResult(), ZN_RESULT_OK);
        ASSERT_EQ(zephnet->login("ann", ""), ZN_RESULT_DOING);
        ASSERT_TRUE(ZephnetUpdateUntil([&] { return zephnet->GetLoginResult() != ZN_RESULT_DOING; }));
        ASSERT_EQ(zephnet->GetLoginResult(), ZN_RESULT_OK);
    }

    TempDir dir;
    std::unique_ptr<OnlineService> service;
    Zephnet* zephnet = nullptr;
};

} // namespace

TEST_F(ZephnetOnService, WebLoginRunsItsChainInOrderThenTheGameServerLogin) {
    EXPECT_EQ(zephnet->HttpLogin("ann", "s3cret-pw"), ZN_RESULT_DOING);
    ASSERT_TRUE(ZephnetUpdateUntil([&] { return zephnet->GetHttpLoginResult() != ZN_RESULT_DOING; }));
    EXPECT_EQ(zephnet->GetHttpLoginResult(), ZN_RESULT_OK);
    EXPECT_STRNE(zephnet->GetData()->msUid, "");
    EXPECT_EQ(PDL_GetRecord().lastFirewallPort, service->WebPort()); // the web requests' port

    EXPECT_EQ(zephnet->login("ann", "s3cret-pw"), ZN_RESULT_DOING);
    ASSERT_TRUE(ZephnetUpdateUntil([&] { return zephnet->GetLoginResult() != ZN_RESULT_DOING; }));
    EXPECT_EQ(zephnet->GetLoginResult(), ZN_RESULT_OK);
    EXPECT_FALSE(zephnet->IsDisconnection());
    EXPECT_TRUE(Zephnet::canExit());
    EXPECT_EQ(PDL_GetRecord().lastFirewallPort, service->GamePort()); // opened before the connect
    EXPECT_TRUE(PDL_GetRecord().lastFirewallOpen);

    service->Stop();
    const std::string& out = service->Output();
    size_t login = out.find("web function 15\n"), friends = out.find("web function 61\n"),
           ranking = out.find("web function 12\n"), avatar = out.find("web function 70\n");
    ASSERT_NE(avatar, std::string::npos) << out;
    EXPECT_LT(login, friends);
    EXPECT_LT(friends, ranking);
    EXPECT_LT(ranking, avatar);
}

TEST_F(ZephnetOnService, AWrongPasswordEndsTheWebLoginWithItsCode) {
    zephnet->HttpLogin("ann", "wrong");
    ASSERT_TRUE(ZephnetUpdateUntil([&] { return zephnet->GetHttpLoginResult() != ZN_RESULT_DOING; }));
    EXPECT_EQ(zephnet->GetHttpLoginResult(), ZN_RESULT_ERROR_INVALID_USERNAMEORPASSWORD);
}

TEST_F(ZephnetOnService, AGameServerLoginToAStoppedServiceFails) {
    service->Stop();
    zephnet->login("ann", "");
    ASSERT_TRUE(ZephnetUpdateUntil([&] { return zephnet->GetLoginResult() != ZN_RESULT_DOING; }));
    EXPECT_EQ(zephnet->GetLoginResult(), ZN_RESULT_ERROR);
    EXPECT_FALSE(Zephnet::ServiceLost());  // no link was ever up
}

// The service ending under a logged-in player is noticed within the next
// few updates and said once, with the frame and the clock; it stays noticed.
TEST_F(ZephnetOnService, TheServiceEndingIsNoticedAtOnceAndSaidOnce) {
    LogIn();
    ASSERT_FALSE(Zephnet::ServiceLost());
    service->Stop();
    testing::internal::CaptureStdout();
    int updates = 0;
    for (; updates < 100 && !Zephnet::ServiceLost(); updates++)
        Zephnet::ZephnetUpdate();
    for (int i = 0; i < 10; i++)
        Zephnet::ZephnetUpdate();
    const std::string out = testing::internal::GetCapturedStdout();
    // A read of what was still on its way, then the end of the stream.
    EXPECT_LE(updates, 3);
    EXPECT_TRUE(Zephnet::ServiceLost());
    EXPECT_TRUE(zephnet->IsDisconnection());
    EXPECT_EQ(Occurrences(out, "online: service lost, frame "), 1u) << out;
}

TEST_F(ZephnetOnService, ARoomIsMadeJoinedAndStartedAndTheMatchPostsItsScoreOnce) {
    ASSERT_TRUE(service->AddAccount("bob", "bob-pw"));
    std::string annUid = Uid("ann", "s3cret-pw"), bobUid = Uid("bob", "bob-pw");
    PostSeedScore(annUid, 120);
    LogIn();
    EXPECT_EQ(zephnet->GetScore(), 120);

    GameInfo info;
    info.ruleFlag = 0x15;
    info.CPUNumber = 2;
    strcpy(info.serverIP, "127.0.0.1");
    info.serverPort = 0x0A0B0C0D; // the record's last byte is not zero
    zephnet->CreateGame(&info);
    ASSERT_TRUE(ZephnetUpdateUntil([&] { return zephnet->GetData()->miPendingRequest == 0; }));
    ASSERT_FALSE(zephnet->IsKickOut());

    RawLink bob(service->GamePort());
    ASSERT_TRUE(bob.Send("sw" + Int(4321)) && bob.Send("sr" + Int(4321)));
    ASSERT_EQ(bob.Next(), "ss");
    ASSERT_TRUE(bob.Send("gri" + Str(bobUid) + Int(0)));
    ASSERT_EQ(bob.Next(), "gris");
    // The room as the service holds it: every byte of the settings arrived.
    ASSERT_TRUE(bob.Send("grd" + Str("ann")));
    EXPECT_EQ(bob.Next(), "grds" + std::string(1, '\1') + Str("ann") +
                              Str(std::string(reinterpret_cast<const char*>(&info), sizeof info)));
    ASSERT_TRUE(bob.Send("grj" + Str("ann")));
    ASSERT_EQ(bob.Next(), "grjs");
    ASSERT_TRUE(ZephnetUpdateUntil([&] { return std::string(zephnet->GetName(1)) == "bob"; }));

    zephnet->SendStartGame();
    ASSERT_TRUE(ZephnetUpdateUntil([&] { return zephnet->IsGameStartted(); }));
    EXPECT_EQ(zephnet->GetSelfID(), 0);
    EXPECT_STREQ(zephnet->GetName(0), "ann");
    EXPECT_STREQ(zephnet->GetName(1), "bob");
    EXPECT_EQ(bob.Next(), "gps" + std::string(1, '\2') + Str("ann") + Str("bob"));

    Zephnet::EndAddScore(30);
    Zephnet::EndAddScore(30);
    zephnet->RequestRank(); // answered after the post: one worker, in order
    ASSERT_TRUE(ZephnetUpdateUntil([&] { return zephnet->HasRanking(); }));
    EXPECT_EQ(zephnet->GetScore(), 150);
    EXPECT_EQ(zephnet->GetRankingIndex(), 1);

    service->Stop();
    EXPECT_EQ(Occurrences(service->Output(), "web function 0\n"), 1u) << service->Output();
    QuickAccountStore store;
    AccountStore::ScoreRow own;
    ASSERT_TRUE(store.Open(DbPath()));
    ASSERT_TRUE(store.OwnScore(annUid, own));
    EXPECT_EQ(own.score, 150);
}

TEST_F(ZephnetOnService, TheLeaderboardReadsFiftyRowsTheOwnRowAndAsksTheirCountries) {
    for (int i = 0; i < 55; i++) {
        std::string name = "p" + std::to_string(i + 10);
        Sql("INSERT INTO accounts (uid, nickname, pwhash) VALUES ('id-" + name + "', '" + name + "', '-')");
        PostSeedScore("id-" + name, 1000 - i);
    }
    PostSeedScore(Uid("ann", "s3cret-pw"), 7);
    LogIn();

    zephnet->RequestRank();
    EXPECT_EQ(zephnet->GetHttpResult(), ZN_RESULT_DOING);
    ASSERT_TRUE(ZephnetUpdateUntil([&] { return zephnet->HasRanking(); }));
    EXPECT_EQ(zephnet->GetHttpResult(), ZN_RESULT_OK);
    EXPECT_EQ(zephnet->GetLeaderBoardCount(), 50);
    EXPECT_STREQ(zephnet->GetLeaderBoardName(0), "p10");
    EXPECT_EQ(zephnet->GetLeaderBoardScore(0), 1000);
    EXPECT_EQ(zephnet->GetLeaderBoardRank(49), 50);
    EXPECT_STREQ(zephnet->GetLeaderBoardName(49), "p59");
    EXPECT_EQ(zephnet->GetLeaderBoardRank(50), -1);
    EXPECT_EQ(zephnet->GetRankingIndex(), 56);
    EXPECT_EQ(zephnet->GetScore(), 7);

    // Batches at rows 0, 10, 20, 30 and 40 and one for rows 41 to 49; the
    // login's own ranking asked for none.
    EXPECT_TRUE(service->WaitForOutput("web function 53\n", 6)) << service->Output();
    service->Stop();
    EXPECT_EQ(Occurrences(service->Output(), "web function 53\n"), 6u) << service->Output();
}

namespace {

unsigned Blue(int, int) { return 0xFF0000FF; }

// The picture as the avatar text the service keeps: '"' and the PNG in Base64.
std::string PictureAvatarText() {
    std::vector<unsigned char> png = MakePng(64, 64, true, Blue);
    char* text = nullptr;
    int len = 0;
    vqlive::base64_encode(reinterpret_cast<const char*>(png.data()), int(png.size()), text, len);
    std::string avatar = std::string("\"") + text;
    delete[] text;
    return avatar;
}

} // namespace

TEST_F(ZephnetOnService, ACountryAndAnAvatarSetOnTheServiceComeBackThroughTheClient) {
    EglTestContext gl;
    if (!gl.Ok())
        GTEST_SKIP() << gl.Error();
    const std::string product = OnlineService::PRODUCT_ID;
    std::string reply = ServiceWebReply(service->WebPort(), "f|15|i|" + product + "|u|ann|p|s3cret-pw|n|0|");
    ASSERT_EQ(reply.compare(0, 11, "f|15|r|s|u|"), 0) << reply;
    std::string uid = reply.substr(11, reply.size() - 12);
    ASSERT_EQ(ServiceWebReply(service->WebPort(), "f|71|i|" + product + "|u|" + uid + "|d|" + PictureAvatarText() + "|"),
              "f|71|r|s|");

    // The login fetches the own avatar.
    zephnet->HttpLogin("ann", "s3cret-pw");
    ASSERT_TRUE(ZephnetUpdateUntil([&] { return zephnet->GetHttpLoginResult() != ZN_RESULT_DOING; }));
    ASSERT_EQ(zephnet->GetHttpLoginResult(), ZN_RESULT_OK);
    int id = 0;
    vqlive::CGLImage* image = nullptr;
    ASSERT_TRUE(getAvatarData("ann", id, &image));
    EXPECT_EQ(id, 33);
    ASSERT_NE(image, nullptr);
    EXPECT_FALSE(image->IsNull());
    EXPECT_EQ(image->GetWidth(), 64);

    EXPECT_EQ(zephnet->GetFlagID("ann"), 1); // no country known yet: the own name's default
    zephnet->SendSetCountry("ann", "s3cret-pw", 24);
    ASSERT_TRUE(ZephnetUpdateUntil([&] { return zephnet->GetHttpResult() != ZN_RESULT_DOING; }));
    EXPECT_EQ(zephnet->GetHttpResult(), ZN_RESULT_OK);
    TZephnetData& data = *zephnet->GetData();
    ASSERT_TRUE(data.m_connection.sendGetPlayersCountry(data.msUid, "ann", 1));
    EXPECT_TRUE(ZephnetUpdateUntil([&] { return zephnet->GetFlagID("ann") == 24; }));
    EXPECT_EQ(zephnet->GetHttpResult(), ZN_RESULT_OK);
}

// The nickname reply's success sends the own flag as the player's country.
TEST_F(ZephnetOnService, ANicknameReplySendsTheOwnCountry) {
    zephnet->HttpLogin("ann", "s3cret-pw");
    ASSERT_TRUE(ZephnetUpdateUntil([&] { return zephnet->GetHttpLoginResult() != ZN_RESULT_DOING; }));
    ASSERT_EQ(zephnet->GetHttpLoginResult(), ZN_RESULT_OK);
    TZephnetData& data = *zephnet->GetData();
    data.mHooks.ownFlag = [] { return 31; };
    zephnet->SetHttpResult(ZN_RESULT_NONE);
    const std::string reply = "f|11|r|s|";
    DataPacket packet;
    packet.setMessageBody(reinterpret_cast<const uint8_t*>(reply.data()), int(reply.size()));
    data.ProcessPacket(&packet);
    ASSERT_TRUE(ZephnetUpdateUntil([&] { return zephnet->GetHttpResult() != ZN_RESULT_NONE; }));
    EXPECT_EQ(zephnet->GetHttpResult(), ZN_RESULT_OK); // the set-country reply
    ASSERT_TRUE(data.m_connection.sendGetPlayersCountry(data.msUid, "ann", 1));
    EXPECT_TRUE(ZephnetUpdateUntil([&] { return zephnet->GetFlagID("ann") == 31; }));
}

// A friend who is not logged in is invited through the web: the service's
// friend-state reply makes the client send the invitation (77).
TEST_F(ZephnetOnService, AFriendNotOnlineHereIsInvitedThroughTheWeb) {
    ASSERT_TRUE(service->AddAccount("bob", "b0b-pw"));
    zephnet->HttpLogin("ann", "s3cret-pw");
    ASSERT_TRUE(ZephnetUpdateUntil([&] { return zephnet->GetHttpLoginResult() != ZN_RESULT_DOING; }));
    ASSERT_EQ(zephnet->GetHttpLoginResult(), ZN_RESULT_OK);
    size_t before = Occurrences(service->Output(), "zaxservice: web function 77\n");
    inviteFriend("bob");
    // Frames go on (bounded, about 10 s) until the invitation reaches the
    // service.
    bool invited = false;
    for (int i = 0; i < 100 && !invited; i++) {
        Zephnet::ZephnetUpdate();
        invited = service->WaitForOutput("zaxservice: web function 77\n", before + 1, 1);
    }
    EXPECT_TRUE(invited) << service->Output();
    EXPECT_EQ(Occurrences(service->Output(), "zaxservice: web function 64\n"), 1u);
    EXPECT_FALSE(ChatTaskBusy(0));
}

namespace {

ChatServer* g_chatServer = nullptr;

// Points a chat connection at the loopback chat server.
void LocalChat(vqlive::VQZephnetChat* chat) {
    chat->SetServer("127.0.0.1");
    chat->SetServerPort(g_chatServer->Port());
    chat->SetDomain(g_chatServer->Domain());
    chat->SetConferenceDomain(g_chatServer->RoomDomain());
    chat->SetRequireTls(false);
}

// The friend's side: connected, and the room invitations received.
struct FriendChat : chatObserver {
    FriendChat() : chatObserver(-1) {}
    void OnChatConnected() override { connected = true; }
    void OnChatRoomInvitation(const char* room, const char*, const char* reason, const char*,
                              const char* inviterName) override {
        rooms.push_back(room);
        reasons.push_back(reason);
        inviters.push_back(inviterName);
    }
    bool connected = false;
    std::vector<std::string> rooms, reasons, inviters;
};

} // namespace

// A friend on line in this game gets the invitation over chat, from a chat
// task that logs in with the player's web login; the friend's own chat
// client sees the player's name.
TEST_F(ZephnetOnService, AFriendOnlineHereIsInvitedOverChat) {
    ChatServer chatServer;
    ASSERT_TRUE(chatServer.AddUser("ann", "s3cret-pw") && chatServer.AddUser("bob", "b0b-pw") && chatServer.Start());
    g_chatServer = &chatServer;
    SetChatTaskSetup(LocalChat);
    ASSERT_TRUE(service->AddAccount("bob", "b0b-pw"));
    const std::string product = OnlineService::PRODUCT_ID;
    std::string reply = ServiceWebReply(service->WebPort(), "f|15|i|" + product + "|u|bob|p|b0b-pw|n|0|");
    ASSERT_EQ(reply.compare(0, 11, "f|15|r|s|u|"), 0) << reply;
    // Bob is on line here while his game's link to the service lives.
    const std::string bobUid = reply.substr(11, reply.find('|', 11) - 11);
    RawLink bobLink(service->GamePort());
    ASSERT_TRUE(bobLink.Send("sw" + Int(4321)) && bobLink.Send("sr" + Int(4321)));
    ASSERT_EQ(bobLink.Next(), "ss");
    ASSERT_TRUE(bobLink.Send("gri" + Str(bobUid) + Int(0)));
    ASSERT_EQ(bobLink.Next(), "gris");
    FriendChat bob;
    vqlive::VQZephnetChat bobChat;
    LocalChat(&bobChat);
    bobChat.RegisterChatObserver(&bob);
    bobChat.RegisterChatRoomObserver(&bob);
    ASSERT_TRUE(bobChat.Login("bob", "b0b-pw"));

    zephnet->HttpLogin("ann", "s3cret-pw");
    ASSERT_TRUE(ZephnetUpdateUntil([&] {
        bobChat.Update();
        return zephnet->GetHttpLoginResult() != ZN_RESULT_DOING && bob.connected;
    }));
    ASSERT_EQ(zephnet->GetHttpLoginResult(), ZN_RESULT_OK);
    inviteFriend("bob");
    EXPECT_TRUE(ZephnetUpdateUntil([&] {
        bobChat.Update();
        return !bob.inviters.empty();
    })) << chatServer.Log();
    ASSERT_EQ(bob.inviters.size(), 1u);
    // The room names the inviter by the account it logged in as.
    EXPECT_EQ(bob.inviters[0], "ann");
    EXPECT_EQ(bob.rooms[0].rfind("-gameinv-@", 0), 0u) << bob.rooms[0];
    EXPECT_EQ(bob.reasons[0], getInviteFriendString("bob"));
    EXPECT_TRUE(ZephnetUpdateUntil([] { return !ChatTaskBusy(0); }));
    EXPECT_EQ(Occurrences(service->Output(), "zaxservice: web function 77\n"), 0u);
    SetChatTaskSetup(nullptr);
    g_chatServer = nullptr;
}
