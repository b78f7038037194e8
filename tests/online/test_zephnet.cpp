// The online facade's data block without a service: the web login's error
// table, the room list and its paging, the seats, the pushes, the relay's
// guards and the silence rule.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <cstring>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

#include "API/DataPacket.h"
#include "Zephnet.h"
#include "support/NetTestSupport.h"

namespace {

// Drives the online data block without a service: the tests build packets as byte strings, pass
// them to ProcessPacket and read the state they leave. Calls going out are caught by hooks that
// write to the log behind g_log, which the fixture sets before each test and clears after it.
// Replies begin with gr and the request's letter, pushes with gp, relays with gg, and web replies
// are text beginning with f. Strings carry a length byte in front. Some tests use the Zephnet
// singleton instead and release it at the end, because a later test requires that none exists.
std::string Str(const std::string& s) { return std::string(1, char(s.size())) + s; }

// Writes the highest byte first, so 300 becomes 0, 0, 1, 44. The cast to unsigned keeps the shift
// well defined for negative values.
std::string Int32(int v) {
    std::string out;
    for (int shift = 24; shift >= 0; shift -= 8)
        out += char((unsigned(v) >> shift) & 0xFF);
    return out;
}

// A full settings block is 24 bytes with the rule flags in the first one. The rest stays zero.
std::string Settings(uint8_t ruleFlag) {
    std::string raw(24, '\0');
    raw[0] = char(ruleFlag);
    return raw;
}

// Calls the data block made through the hooks.
struct HookLog {
    std::vector<std::string> saves;
    // Each entry is the whole block the hook received: the sender's seat, the length, then the
    // message. "hi" from seat 0 is logged as the bytes 0, 2, h, i.
    std::vector<std::string> toServer, toClient;
    int starts = 0;
    bool rules[5] = {};
};
// The hooks capture nothing and reach the log through this pointer, so it has to be set whenever
// one of them can fire.
HookLog* g_log = nullptr;

ZephnetHooks RecordingHooks() {
    ZephnetHooks h;
    // The password is left out of the log; the prefix records the remember argument.
    h.saveLogin = [](bool remember, const char* user, const char*) {
        g_log->saves.push_back(std::string(remember ? "keep:" : "erase:") + user);
    };
    // The index is used as it comes, so it has to lie in 0 to 4.
    h.setOnlineRule = [](int i, bool on) { g_log->rules[i] = on; };
    h.initOnlineStart = [] { g_log->starts++; };
    h.toOnlineServer = [](const uint8_t* b, int n) { g_log->toServer.push_back(std::string((const char*)b, size_t(n))); };
    h.toOnlineClient = [](const uint8_t* b, int n) { g_log->toClient.push_back(std::string((const char*)b, size_t(n))); };
    return h;
}

class ZephnetData : public ::testing::Test {
protected:
    void SetUp() override {
        g_log = &log;
        data.mHooks = RecordingHooks();
    }
    void TearDown() override { g_log = nullptr; }

    // The length travels with the bytes, so zero bytes inside a packet survive. The packet is
    // handled before the call returns, and the state can be checked at once.
    void Feed(const std::string& bytes) {
        DataPacket p;
        p.setMessageBody(reinterpret_cast<const uint8_t*>(bytes.data()), int(bytes.size()));
        data.ProcessPacket(&p);
    }
    // Sets the login state directly, with no connection behind it. The nickname is copied without
    // a bound and has to fit its field.
    void LogIn(const char* nick = "ann") {
        strcpy(data.msLocalNickName, nick);
        data.mbIsConnected = true;
        data.mbIsLoggedIn = true;
    }
    // A list reply of count rooms named r<index> from start.
    void ListReply(int count, int start) {
        // The reply holds a count byte and the start index, then a name and player count for each
        // room, and after those a second run with the settings. A room's rule flag is its place in
        // the reply, not its index: in ListReply(3, 8) room r10 has flag 2.
        std::string reply = std::string("grls") + char(count) + Int32(start);
        for (int i = 0; i < count; i++)
            reply += Str("r" + std::to_string(start + i)) + char(2);
        for (int i = 0; i < count; i++)
            reply += Str(Settings(uint8_t(i)));
        Feed(reply);
    }
    // A room whose seats hold these names (empty: no one) as the start
    // push gives them.
    void StartWith(const std::vector<std::string>& names) {
        // An empty name is sent as a single zero length byte and still takes up its seat.
        std::string push = std::string("gps") + char(names.size());
        for (const std::string& n : names)
            push += Str(n);
        Feed(push);
    }

    HookLog log;
    // The host and path given here are the ones a configuration reply sets back.
    TZephnetData data{"127.0.0.1", "/ope/GenericZephnet_v1.php", 1};
};

// The remembered login is erased through the save hook itself, called with remember off and an
// empty user, which the log shows as "erase:". Codes that do not blame the name or password leave
// it alone, and an unlisted code such as 5 becomes the general error.
TEST_F(ZephnetData, WebLoginErrorsMapToResultsAndEraseTheRememberedLogin) {
    struct Case {
        const char* code;
        ZN_RESULT result;
        bool erased;
    } cases[] = {
        {"46", ZN_RESULT_ERROR_NO_USERNAME, true},
        {"47", ZN_RESULT_ERROR_NO_PASSWORD, true},
        {"49", ZN_RESULT_ERROR_INVALID_USERNAMEORPASSWORD, true},
        {"60", ZN_RESULT_ERROR_LOGINED, false},
        {"61", ZN_RESULT_ERROR_STATE_UNKNOWN, false},
        {"67", ZN_RESULT_ERROR_USERNAME_NOTEXISTS, true},
        {"5", ZN_RESULT_ERROR, false},
    };
    for (const Case& c : cases) {
        log.saves.clear();
        // A new login for each row makes the request pending again, since the reply before it
        // cleared that.
        data.HttpLogin("ann", "pw");
        Feed(std::string("f|15|r|e|") + c.code + "|");
        EXPECT_EQ(data.m_httpResult, c.result) << c.code;
        EXPECT_EQ(data.miPendingRequest, 0) << c.code;
        EXPECT_EQ(log.saves, c.erased ? std::vector<std::string>{"erase:"} : std::vector<std::string>{}) << c.code;
    }
}

TEST_F(ZephnetData, WebLoginSuccessKeepsTheUidAndOtherMarkersFail) {
    data.HttpLogin("ann", "pw");
    Feed("f|15|r|s|u|abc|");
    EXPECT_STREQ(data.msUid, "abc");
    // The uid alone does not finish the login. The result stays open and the request pending while
    // the replies that follow are awaited.
    EXPECT_EQ(data.m_httpResult, ZN_RESULT_DOING);
    EXPECT_EQ(data.miPendingRequest, ZN_REQ_HTTP_LOGIN);
    // No new login is needed here because the first reply left the request pending. The x stands
    // where u belongs, so the reply counts as failed.
    Feed("f|15|r|s|x|abc|");
    EXPECT_EQ(data.m_httpResult, ZN_RESULT_ERROR);
    data.HttpLogin("ann", "pw");
    Feed("f|11|r|t|");
    EXPECT_EQ(data.m_httpResult, ZN_RESULT_NET_ERROR);
    EXPECT_EQ(data.miPendingRequest, 0);
}

// Each marker, when it stands where it belongs, takes its value and sets one
// setting back; a success leaves the request pending, as the login's does.
TEST_F(ZephnetData, TheConfigurationReplySetsTheDefaultsBackByItsMarkers) {
    // A field that is not the marker looked for uses up one place and has no value. In
    // Other|ZNPHPVerNo|3| the port's marker is therefore still found right after Other.
    struct Case {
        const char* reply;
        ZN_RESULT result;
        bool host, port, path;
        int pending;
    } cases[] = {
        {"f|1|r|s|a|b|c|ZephnetURL|u|ZNPHPVerNo|3|ChatServer|c|", ZN_RESULT_OK, true, true, true, ZN_REQ_CONFIG},
        {"f|1|r|s|a|b|c|Other|ZNPHPVerNo|3|", ZN_RESULT_OK, false, true, false, ZN_REQ_CONFIG},
        {"f|1|r|s|a|b|c|ZephnetURL|u|Other|ChatServer|c|", ZN_RESULT_OK, true, false, true, ZN_REQ_CONFIG},
        {"f|1|r|t|", ZN_RESULT_NET_ERROR, false, false, false, 0},
        {"f|1|r|e|7|", ZN_RESULT_ERROR, false, false, false, 0},
        {"f|1|x|s|", ZN_RESULT_DOING, false, false, false, ZN_REQ_CONFIG},
    };
    for (const Case& c : cases) {
        // Values unlike the defaults make a setting back visible, and show which settings a reply
        // left alone.
        data.m_connection.SetServerAddress("elsewhere");
        data.m_connection.SetServerPort(9);
        data.m_connection.SetPhpAddress("/other");
        data.m_httpResult = ZN_RESULT_DOING;
        data.SetPendingRequest(ZN_REQ_CONFIG);
        Feed(c.reply);
        EXPECT_EQ(data.m_httpResult, c.result) << c.reply;
        EXPECT_EQ(data.miPendingRequest, c.pending) << c.reply;
        EXPECT_STREQ(data.m_connection.GetServerAddress(), c.host ? "127.0.0.1" : "elsewhere") << c.reply;
        EXPECT_EQ(data.m_connection.GetServerPort(), c.port ? 5710 : 9) << c.reply;
        EXPECT_STREQ(data.m_connection.GetPhpAddress(), c.path ? "/ope/GenericZephnet_v1.php" : "/other") << c.reply;
    }
}

// Function 11 is the network failure of every web request and the
// nickname reply; its success is checked against the service.
TEST_F(ZephnetData, TheNicknameReplysFailuresClearThePendingRequest) {
    // Code 5 alone means the nickname is taken. Any other code, or none at all, gives the general
    // error.
    struct Case {
        const char* reply;
        ZN_RESULT result;
    } cases[] = {
        {"f|11|r|t|", ZN_RESULT_NET_ERROR},
        {"f|11|r|e|5|", ZN_RESULT_NICK_TAKEN},
        {"f|11|r|e|6|", ZN_RESULT_ERROR},
        {"f|11|r|e|", ZN_RESULT_ERROR},
    };
    for (const Case& c : cases) {
        data.m_httpResult = ZN_RESULT_DOING;
        // Set in each round because the handler clears it.
        data.SetPendingRequest(ZN_REQ_HTTP_LOGIN);
        Feed(c.reply);
        EXPECT_EQ(data.m_httpResult, c.result) << c.reply;
        EXPECT_EQ(data.miPendingRequest, 0) << c.reply;
    }
}

TEST_F(ZephnetData, SaveKeepsTheLastWebLoginOnlyWithRememberMe) {
    // The hook captures nothing, so the choice it returns has to be static to change between
    // rounds.
    static bool remember = false;
    ZephnetHooks h = RecordingHooks();
    h.rememberMe = [] { return remember; };
    Zephnet::SetHooks(h);
    // The login runs on the fixture's object while Save belongs to the facade, so the last login
    // is shared between them and not kept per object.
    data.HttpLogin("ann", "pw");
    for (bool on : {false, true}) {
        remember = on;
        log.saves.clear();
        // Save reports success even when remember is off and nothing is written.
        EXPECT_TRUE(Zephnet::Save());
        EXPECT_EQ(log.saves, on ? std::vector<std::string>{"keep:ann"} : std::vector<std::string>{}) << on;
    }
    // Hooks left in place would go on writing through g_log after the fixture has cleared it.
    Zephnet::SetHooks(ZephnetHooks());
}

TEST_F(ZephnetData, ARoomFullJoinEndsTheSessionAndSaysSo) {
    LogIn();
    data.JoinRoom("bob");
    // The session counts as joined from the moment of asking, so a refusal has to take that back.
    EXPECT_TRUE(data.mbJoinedSession);
    EXPECT_EQ(data.miPendingRequest, 'j');
    // After grj comes e for an error and then its reason: j means the room is full.
    Feed("grjej");
    EXPECT_TRUE(data.mbIsRoomFull);
    EXPECT_FALSE(data.mbJoinedSession);
    data.Reset();
    EXPECT_TRUE(data.mbIsRoomFull); // until the next create or join
    LogIn();
    data.JoinRoom("bob");
    Feed("grjes"); // no such room
    EXPECT_FALSE(data.mbIsRoomFull);
    EXPECT_FALSE(data.mbJoinedSession);
}

// A reply's letter has to match the pending request. Here j meets a pending l, so nothing changes
// and the list request still waits for its own answer.
TEST_F(ZephnetData, AReplyToAnotherRequestIsDropped) {
    LogIn();
    data.RequestRoomList(0);
    Feed("grjs");
    EXPECT_EQ(data.miPendingRequest, 'l');
    EXPECT_FALSE(data.mbJoinedSession);
}

TEST_F(ZephnetData, ListRepliesFillAbsoluteSlotsAndDropOnesOutsideTheList) {
    LogIn();
    data.RequestRoomList(8);
    ListReply(3, 8);
    EXPECT_STREQ(data.GetRoom(10).GetName(), "r10");
    EXPECT_EQ(data.GetRoom(10).GetPlayerCount(), 2);
    EXPECT_EQ(data.GetRoom(10).GetGameInfo().ruleFlag, 2);
    data.RequestRoomList(98);
    // The list has slots 0 to 99. Of the three rooms from 98 on, the first two are stored and the
    // third is dropped.
    ListReply(3, 98);
    EXPECT_STREQ(data.GetRoom(98).GetName(), "r98");
    EXPECT_STREQ(data.GetRoom(99).GetName(), "r99");
    // The flag shows that the settings stay matched to their names even when a room in the same
    // reply is dropped.
    EXPECT_EQ(data.GetRoom(99).GetGameInfo().ruleFlag, 1);
    // An index outside the list yields an empty room, so callers need no check of their own.
    EXPECT_STREQ(data.GetRoom(100).GetName(), "");
    EXPECT_STREQ(data.GetRoom(-1).GetName(), "");
    EXPECT_EQ(data.GetRoom(100).GetPlayerCount(), 0);
}

TEST(ZephnetPaging, NextPageOnlyAfterAFullReplyAndNeverPastTheList) {
    Zephnet* z = Zephnet::GetInstance();
    TZephnetData& d = *z->GetData();
    d.mbIsConnected = true;
    d.mbIsLoggedIn = true;
    // Builds a reply for the page the facade is on, since the start index has to follow from that
    // page.
    auto reply = [&d](int count) {
        std::string bytes = std::string("grls") + char(count) + Int32(d.m_roomPage * ROOMS_PER_PAGE);
        DataPacket p;
        p.setMessageBody(reinterpret_cast<const uint8_t*>(bytes.data()), int(bytes.size()));
        d.ProcessPacket(&p); // titles missing: the count stays, no room is read
    };
    z->RequestRoomList(RT_FIRST, 0, 0);
    EXPECT_EQ(d.miPendingRequest, 'l');
    // Twelve rooms make a full reply. With eleven there can be nothing further, so the next page
    // is not opened.
    reply(11);
    z->RequestRoomList(RT_NEXT, 150, 0);
    EXPECT_EQ(d.m_roomPage, 0);
    reply(12);
    z->RequestRoomList(RT_NEXT, 150, 0);
    EXPECT_EQ(d.m_roomPage, 1);
    EXPECT_EQ(d.miPendingRequest, 'l'); // asked at once
    z->RequestRoomList(RT_LIST, 150, 30); // a page past the list: the last that fits
    reply(12);
    // A list request was still pending at the first call, so the call is made again after a reply.
    z->RequestRoomList(RT_LIST, 150, 30);
    EXPECT_EQ(d.m_roomPage, 24);
    reply(12);
    // Page 24 is the last one, and asking for the next page there stays on it even after a full
    // reply.
    z->RequestRoomList(RT_NEXT, 150, 24);
    EXPECT_EQ(d.m_roomPage, 24);
    Zephnet::release();
}

TEST(ZephnetPaging, ASteadyListRefreshesOnEveryIntervalCall) {
    Zephnet* z = Zephnet::GetInstance();
    TZephnetData& d = *z->GetData();
    d.mbIsConnected = true;
    int sent = 0;
    for (int i = 0; i < 450; i++) {
        // With an interval of 150, the 450 calls send 450 / 150 = 3 requests.
        z->RequestRoomList(RT_LIST, 150, 0);
        if (d.miPendingRequest == 'l') {
            sent++;
            // Stands in for the reply. A request left pending would hold back the next one.
            d.SetPendingRequest(0);
        }
    }
    EXPECT_EQ(sent, 3);
    Zephnet::release();
}

// A pass takes out the first empty seat and moves everyone behind it down by one, so two gaps need
// two passes. From empty, A, empty, B comes A, empty, B, empty.
TEST(GameRoomSeats, RemoveGapsClosesOneGapAPass) {
    struct Case {
        std::vector<std::string> before, after;
    } cases[] = {
        {{"", "", "A", "B"}, {"", "A", "B", ""}},
        {{"A", "", "B", "C"}, {"A", "B", "C", ""}},
        {{"A", "B", "", ""}, {"A", "B", "", ""}},
        {{"", "A", "", "B"}, {"A", "", "B", ""}},
    };
    for (const Case& c : cases) {
        GameRoom room;
        for (int i = 0; i < 4; i++)
            if (!c.before[i].empty()) {
                room.SetPlayerName(i, c.before[i].c_str());
                // A name alone does not occupy a seat; connecting it does. Empty seats are left
                // untouched.
                room.OnPlayerConnect(i);
            }
        room.RemoveGaps();
        for (int i = 0; i < 4; i++)
            EXPECT_EQ(room.GetPlayerName(i), c.after[i]) << c.before[0] << c.before[1] << c.before[2] << c.before[3];
    }
}

TEST(GameRoomSeats, ASeatCopyLeavesTheTypeButShiftsKeepIt) {
    GameRoom room;
    room.SetPlayerName(0, "ann");
    room.OnPlayerConnect(0);
    room.SetPlayerSkin(0, 3);
    room.SetPlayerName(1, "bob");
    room.OnPlayerConnect(1);
    room.SetPlayerType(1, PLAYER_AI);
    // The copy constructor takes the name, connection and skin but leaves the type at PLAYER_NONE.
    // A seat shift that relied on it alone would turn a computer player into no player.
    PlayerData copy(*room.GetPlayer(0));
    EXPECT_STREQ(copy.msName, "ann");
    EXPECT_TRUE(copy.mbIsConnected);
    EXPECT_EQ(copy.miSkin, 3);
    EXPECT_EQ(copy.mbPlayerType, PLAYER_NONE);
    room.OnPlayerDisconnect(0, false); // bob moves to seat 0 whole
    EXPECT_STREQ(room.GetPlayerName(0), "bob");
    EXPECT_EQ(room.GetPlayerType(0), PLAYER_AI);
}

// Seats run from 0 to 3. Writes outside them do nothing, GetPlayerName gives an empty string
// there, and GetPlayer gives null, which callers have to check.
TEST(GameRoomSeats, SeatsOutsideTheTableAreRefused) {
    GameRoom room;
    room.SetPlayerName(4, "x");
    room.SetPlayerName(-1, "x");
    room.OnPlayerConnect(7);
    // A room name that is too long is refused whole, not cut, so the name stays empty.
    room.SetName("a name longer than twenty-four");
    EXPECT_EQ(room.GetPlayerCount(), 0);
    EXPECT_STREQ(room.GetPlayerName(4), "");
    EXPECT_EQ(room.GetPlayer(-1), nullptr);
    EXPECT_STREQ(room.GetName(), "");
    // Empty seats have empty names, yet searching for an empty name finds none of them.
    EXPECT_EQ(room.FindPlayerId(""), -1);
}

TEST_F(ZephnetData, ALeavePushShiftsSeatsBeforeTheStartAndMakesAComputerSeatDuring) {
    LogIn();
    data.mbJoinedSession = true;
    StartWith({"ann", "bob", "cy", "dee"});
    // The start push has put the game in the started state. Setting it back brings in the rule for
    // a waiting room.
    data.m_gameState = GAME_T_NONE;
    // Names match without regard to case, so BOB removes bob. Seats 2 and 3 then move down to 1
    // and 2, and seat 3 is left with no player.
    Feed(std::string("gpl") + Str("BOB"));
    EXPECT_STREQ(data.moJoinedRoom.GetPlayerName(1), "cy");
    EXPECT_STREQ(data.moJoinedRoom.GetPlayerName(2), "dee");
    EXPECT_EQ(data.moJoinedRoom.GetPlayerType(3), PLAYER_NONE);
    EXPECT_EQ(data.moJoinedRoom.GetPlayerCount(), 3);
    data.m_gameState = GAME_T_STARTTED;
    // Once the game runs, seats must not move, because relays name players by seat. cy keeps seat
    // and name, becomes a computer player and still counts.
    Feed(std::string("gpl") + Str("cy"));
    EXPECT_STREQ(data.moJoinedRoom.GetPlayerName(1), "cy");
    EXPECT_EQ(data.moJoinedRoom.GetPlayerType(1), PLAYER_AI);
    EXPECT_EQ(data.moJoinedRoom.GetPlayerCount(), 3);
}

TEST_F(ZephnetData, APendingKickRemovesTheNamedPlayerAfterSeatsShifted) {
    LogIn();
    data.mbJoinedSession = true;
    StartWith({"ann", "bob", "cy"});
    data.m_gameState = GAME_T_NONE;
    data.mbSessionStarted = false;
    // The request remembers the name behind seat 2, not the number.
    data.KickOutPlayer(2);
    EXPECT_EQ(data.miPendingRequest, 'k');
    Feed(std::string("gpl") + Str("bob")); // cy moves to seat 1 before the reply
    // By now seat 2 is empty and cy sits in seat 1. Removing by seat would hit nobody.
    Feed("grks");
    EXPECT_EQ(data.moJoinedRoom.GetPlayerCount(), 1);
    EXPECT_STREQ(data.moJoinedRoom.GetPlayerName(0), "ann");
    EXPECT_EQ(data.moJoinedRoom.FindPlayerId("cy"), -1);
}

TEST_F(ZephnetData, KickWhileARequestIsPendingSendsNothing) {
    LogIn();
    data.mbJoinedSession = true;
    StartWith({"ann", "bob"});
    data.RequestRoomList(0);
    data.KickOutPlayer(1);
    EXPECT_EQ(data.miPendingRequest, 'l');
    // No name is noted either, so a later reply cannot remove a player who was not asked about.
    EXPECT_STREQ(data.msPendingKickName, "");
}

TEST_F(ZephnetData, TheStartPushSeatsEveryoneOnceAndWithoutTheOwnNameLeaves) {
    LogIn("dee");
    data.mbJoinedSession = true;
    StartWith({"ann", "bob", "cy", "dee"});
    // The own seat is the place of the own name in the push, so dee in fourth place gets 3. The
    // first name is the host.
    EXPECT_EQ(data.m_selfID, 3);
    EXPECT_EQ(data.m_severID, 0);
    EXPECT_EQ(data.m_gameState, GAME_T_STARTTED);
    EXPECT_EQ(log.starts, 1);
    // A repeated push must not start the running game a second time.
    StartWith({"ann", "bob", "cy", "dee"});
    EXPECT_EQ(log.starts, 1);

    data.m_gameState = GAME_T_NONE;
    // A value unlike both the earlier 3 and a failed search's -1 shows that the seat number is
    // really left alone.
    data.m_selfID = 1;
    StartWith({"ann", "bob", "cy"});
    EXPECT_EQ(data.m_selfID, 1); // never -1
    EXPECT_FALSE(data.mbJoinedSession);
    EXPECT_EQ(data.m_gameState, GAME_T_NONE);
    // The client leaves by itself: q is the request now waiting for an answer.
    EXPECT_EQ(data.miPendingRequest, 'q');
    EXPECT_EQ(log.starts, 1);
}

TEST_F(ZephnetData, ShortDetailsSettingsAreZeroFilledAndTerminated) {
    LogIn("bob");
    data.GetRoomDetails(&data.moJoinedRoom);
    // The settings block is one byte long where 24 are expected. The missing bytes read as zero,
    // which gives server port 0.
    Feed(std::string("grds") + char(2) + Str("ann") + Str("bob") + Str(std::string("\x05", 1)));
    EXPECT_EQ(data.moJoinedRoom.GetPlayerCount(), 2);
    EXPECT_EQ(data.moJoinedRoom.GetGameInfo().ruleFlag, 5);
    EXPECT_EQ(data.moJoinedRoom.GetGameInfo().serverPort, 0u);
    // The flags are the bits of the first byte: 5 is binary 00101, so rules 0 and 2 are on and the
    // other three are off.
    bool expected[5] = {true, false, true, false, false};
    for (int i = 0; i < 5; i++)
        EXPECT_EQ(log.rules[i], expected[i]) << i;

    data.GetRoomDetails(&data.moJoinedRoom);
    // These 24 bytes fill the address field to its end without a null. The length of 15 shows that
    // its last byte is overwritten with the terminator.
    Feed(std::string("grds") + char(0) + Str(std::string(2, '\x01') + std::string(22, 'x')));
    EXPECT_EQ(strlen(data.moJoinedRoom.GetGameInfo().serverIP), 15u);
}

TEST_F(ZephnetData, RelaysAreTakenOnlyFromTheSeatsThatMaySendThem) {
    LogIn("bob");
    data.mbJoinedSession = true;
    StartWith({"ann", "bob", "cy"}); // bob is seat 1, ann hosts
    // A relay holds the recipients, the sender's seat, a length and the message. The recipients
    // are bits by seat: 0x02 is seat 1, 0x04 is seat 2, 0x7F reaches everyone, and 0 means the
    // host. The length is passed apart from the message so that a row can state a wrong one.
    auto relay = [](int recipient, int sender, const std::string& msg, int len) {
        return std::string("gg") + char(recipient) + char(sender) + char(len) + msg;
    };
    Feed(relay(0x7F, 0, "hi", 2));
    Feed(relay(0x02, 0, "me", 2));
    Feed(relay(0x04, 0, "cy", 2));   // not for this seat
    Feed(relay(0x7F, 2, "xx", 2));   // not from the host
    Feed(relay(0x7F, 9, "xx", 2));   // no such seat
    Feed(relay(0x7F, 0, "xx", 0));   // empty
    Feed(relay(0x7F, 0, "xx", 40));  // longer than the frame
    Feed(relay(0, 2, "up", 2));      // to the host: not this device
    EXPECT_EQ(log.toClient, (std::vector<std::string>{std::string("\0\2hi", 4), std::string("\0\2me", 4)}));
    EXPECT_TRUE(log.toServer.empty());

    data.m_severID = 1; // bob hosts now
    // The same frame was dropped while ann hosted. What changed is that this device now holds the
    // host's seat.
    Feed(relay(0, 2, "up", 2));
    Feed(relay(0, 1, "me", 2));      // its own seat
    Feed(relay(0, 3, "no", 2));      // an empty seat
    Feed(relay(0x7F, 0, "xx", 2));   // the host takes no down-relay
    EXPECT_EQ(log.toServer, std::vector<std::string>{std::string("\2\2up", 4)});
    EXPECT_EQ(log.toClient.size(), 2u);
}

TEST_F(ZephnetData, TheHostsOwnMessagesStayLocal) {
    // With the own seat equal to the host's, messages in either direction go straight to the hooks
    // and leave the outgoing queue empty.
    data.m_selfID = 0;
    data.m_severID = 0;
    data.SendToServer("ab", 2);
    data.SendToClient(0, "cd", 2);
    // Recipient -1 addresses everyone, and the host still hears it just once.
    data.SendToClient(-1, "ef", 2);
    EXPECT_EQ(log.toServer, std::vector<std::string>{std::string("\0\2ab", 4)});
    EXPECT_EQ(log.toClient, (std::vector<std::string>{std::string("\0\2cd", 4), std::string("\0\2ef", 4)}));
    EXPECT_TRUE(data.m_connection.IsOutgoingQueueEmpty());
}

TEST(ZephnetFacade, TheFrameUpdateNeverMakesTheFacade) {
    // Holds only if each earlier test that made the facade has released it.
    ASSERT_FALSE(Zephnet::HasInstance());
    Zephnet::RequestExitOnlineRoom();
    // The update has to take up the exit request even with no facade to act on. A request left
    // over would show as a kick in the session made below.
    Zephnet::ZephnetUpdate();
    EXPECT_FALSE(Zephnet::HasInstance());
    Zephnet* z = Zephnet::GetInstance();
    z->GetData()->mbJoinedSession = true;
    Zephnet::ZephnetUpdate(); // the request was consumed without a facade
    EXPECT_FALSE(z->IsKickOut());
    Zephnet::release();
}

TEST_F(ZephnetData, ExitRoomExKeepsTheSessionCountedAsStarted) {
    Zephnet* z = Zephnet::GetInstance();
    TZephnetData& d = *z->GetData();
    d.m_gameState = GAME_T_STARTTED;
    // ExitRoomEx leaves the started state standing, and ExitRoom is what ends it.
    Zephnet::ExitRoomEx();
    EXPECT_TRUE(z->IsGameStartted());
    Zephnet::ExitRoom();
    EXPECT_FALSE(z->IsGameStartted());
    Zephnet::release();
}

// A loopback peer that accepts and never says anything.
class SilentPeer {
public:
    // Members are set up in the order they are declared, so port is zeroed before RawListen fills
    // it in. Declared after listener, it would be reset to 0 afterwards.
    SilentPeer() : listener(RawListen(port)) {}
    ~SilentPeer() { close(listener); }
    int port = 0;

private:
    int listener;
};

TEST_F(ZephnetData, SilenceEndsTheLinkOnThe601stQuietUpdate) {
    SilentPeer peer;
    data.m_connection.SetServerPort(peer.port);
    ASSERT_TRUE(data.m_connection.Connect());
    data.m_connection.set_connected(true);
    data.m_loginState = LOGIN_OK;
    // These quiet updates come first so that a missed restart shows: 300 + 600 would be well past
    // the limit.
    for (int i = 0; i < 300; i++)
        data.update();
    DataPacket* web = new DataPacket; // any web reply restarts the count
    web->setMessageBody(reinterpret_cast<const uint8_t*>("f|99|"), 5);
    // The connection takes over the packet, which is why the test does not delete it.
    data.m_connection.addIncomingPacket(web);
    data.update();
    for (int i = 0; i < 600; i++)
        data.update();
    EXPECT_TRUE(data.m_connection.is_connected());
    EXPECT_EQ(data.m_loginState, LOGIN_OK);
    // The 601st quiet update since the web reply drops the link and marks the login as failed.
    data.update();
    EXPECT_FALSE(data.m_connection.is_connected());
    EXPECT_EQ(data.m_loginState, LOGIN_FAILE);
}

} // namespace

// Both edges are covered: two characters fail and three pass, ten pass and eleven fail. Null is
// refused like an empty name.
TEST(ZephnetNames, ANicknameHoldsThreeToTenBytes) {
    const struct {
        const char* name;
        bool valid;
    } cases[] = {{nullptr, false}, {"", false}, {"ab", false}, {"abc", true}, {"abcdefghij", true}, {"abcdefghijk", false}};
    for (const auto& c : cases)
        EXPECT_EQ(IsNicknameValid(c.name), c.valid) << (c.name ? c.name : "null");
}
