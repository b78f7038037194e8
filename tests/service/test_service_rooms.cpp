// The service program's rooms, relay and leaderboard over loopback, driven by
// raw game links: the frames the game sends, the frames it
// expects back. Every wait is on a frame or a reply, bounded.
#include <gtest/gtest.h>

#include <ctime>
#include <memory>
#include <set>
#include <sqlite3.h>
#include <string>
#include <vector>

#include "AccountStore.h"
#include "support/QuickAccountStore.h"
#include "support/NetTestSupport.h"
#include "support/OnlineService.h"
#include "support/ServiceLink.h"
#include "support/TempDir.h"

namespace {

std::string Str(const std::string& text) { return char(text.size()) + text; }

std::string Int(int v) { return std::string{char(v >> 24), char(v >> 16), char(v >> 8), char(v)}; }

const std::string NONE(1, '\0');

std::string Settings(unsigned char ruleFlag) {
    std::string settings(24, '\0');
    settings[0] = char(ruleFlag);
    return settings;
}

// The links of one room's members, its creator first.
struct Room {
    std::vector<std::unique_ptr<RawLink>> links;
    RawLink& operator[](size_t i) { return *links[i]; }
};

class ServiceRoomsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(store.Open(DbPath()));  // makes the tables
        ASSERT_EQ(sqlite3_open(DbPath().c_str(), &mpDb), SQLITE_OK);
        sqlite3_busy_timeout(mpDb, 2000);
        service.reset(new OnlineService(DbPath()));
        ASSERT_TRUE(service->Start()) << service->Output();
    }
    std::string DbPath() const { return dir.Path() + "service.db"; }

    // The user id of an account made for name on first use. Written straight
    // into the database without a password: hashing one per player would
    // make the many-player cases slow, and no case here logs in on the web.
    std::string Uid(const std::string& name) {
        std::string uid = "id-" + name;
        if (mUids.insert(uid).second) {
            std::string sql =
                "INSERT INTO accounts (uid, nickname, pwhash) VALUES ('" + uid + "', '" + name + "', '-');"
                // A web session, which friends and messages ask for.
                "INSERT INTO sessions (uid, stamp, seen) VALUES ('" + uid + "', 1, strftime('%s', 'now'))";
            EXPECT_EQ(sqlite3_exec(mpDb, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << name;
        }
        return uid;
    }

    // A link through the handshake and logged in as name.
    std::unique_ptr<RawLink> Login(const std::string& name) {
        auto link = std::make_unique<RawLink>(service->GamePort());
        EXPECT_TRUE(link->Send("sw" + Int(4321)) && link->Send("sr" + Int(4321)));
        EXPECT_EQ(link->Next(), "ss");
        EXPECT_TRUE(link->Send("gri" + Str(Uid(name)) + Int(0)));
        EXPECT_EQ(link->Next(), "gris") << name;
        return link;
    }

    // The reply line of a web request text of name's account.
    std::string Web(const std::string& function, const std::string& name, const std::string& rest) {
        std::string text = "f|" + function + "|i|" + OnlineService::PRODUCT_ID + "|u|" + Uid(name) + "|" + rest;
        return ServiceWebReply(service->WebPort(), text);
    }

    void TearDown() override { sqlite3_close(mpDb); }
    // A room made by the first name and joined by the others in order, every
    // join push already read.
    Room MakeRoom(const std::vector<std::string>& names) {
        Room room;
        room.links.push_back(Login(names[0]));
        EXPECT_TRUE(room[0].Send("grc" + Str(names[0]) + Str(Settings(0x15))));
        EXPECT_EQ(room[0].Next(), "grcs");
        for (size_t i = 1; i < names.size(); ++i) {
            room.links.push_back(Login(names[i]));
            EXPECT_TRUE(room[i].Send("grj" + Str(names[0])));
            EXPECT_EQ(room[i].Next(), "grjs");
            for (size_t j = 0; j < i; ++j)
                EXPECT_EQ(room[j].Next(), "gpj" + NONE + Str(names[i]));
        }
        return room;
    }
    // Starts the room (its creator at 0) and reads the start push everywhere.
    void StartRoom(Room& room, const std::vector<std::string>& names) {
        std::string push = "gps" + std::string(1, char(names.size()));
        for (const auto& name : names)
            push += Str(name);
        EXPECT_TRUE(room[0].Send("grs"));
        EXPECT_EQ(room[0].Next(), "grss");
        for (size_t i = 0; i < names.size(); ++i)
            EXPECT_EQ(room[i].Next(), push) << names[i];
    }

    TempDir dir;
    QuickAccountStore store;
    sqlite3* mpDb = nullptr;
    std::unique_ptr<OnlineService> service;
    std::set<std::string> mUids;
};

}  // namespace


TEST_F(ServiceRoomsTest, CreateJoinAndDetailsShowTheRoom) {
    Room room = MakeRoom({"ann", "bob"});
    EXPECT_TRUE(room[1].Send("grd" + Str("ann")));
    EXPECT_EQ(room[1].Next(), "grds" + std::string(1, '\2') + Str("ann") + Str("bob") + Str(Settings(0x15)));
    EXPECT_TRUE(room[1].Send("grd" + Str("nobody")));
    EXPECT_EQ(room[1].Next(), "grdes");
    // Joining the room one is in changes nothing.
    EXPECT_TRUE(room[1].Send("grj" + Str("ann")));
    EXPECT_EQ(room[1].Next(), "grjs");
    EXPECT_TRUE(room[0].NothingWaiting());
}

TEST_F(ServiceRoomsTest, JoinRefusesUnknownFullAndStartedRooms) {
    Room full = MakeRoom({"ann", "bob", "carl", "dave"});
    Room started = MakeRoom({"erin", "fay"});
    StartRoom(started, {"erin", "fay"});
    auto gus = Login("gus");
    struct Case {
        const char* room;
        std::string reply;
    } cases[] = {{"nobody", "grjes"}, {"ann", "grjej"}, {"erin", "grjec"}};
    for (const Case& c : cases) {
        EXPECT_TRUE(gus->Send("grj" + Str(c.room)));
        EXPECT_EQ(gus->Next(), c.reply) << c.room;
    }
    for (size_t i = 0; i < 4; ++i)
        EXPECT_TRUE(full[i].NothingWaiting());
    // A request before the login is refused without a room.
    RawLink anonymous(service->GamePort());
    EXPECT_TRUE(anonymous.Send("sw" + Int(1234)) && anonymous.Send("sr" + Int(1234)));
    EXPECT_EQ(anonymous.Next(), "ss");
    EXPECT_TRUE(anonymous.Send("grc" + Str("x") + Str(Settings(0))));
    EXPECT_EQ(anonymous.Next(), "grceu");
}

TEST_F(ServiceRoomsTest, RoomsAreFoundByTheCreatorsNameInAnyCase) {
    Room room = MakeRoom({"Ann"});
    auto bob = Login("bob");
    EXPECT_TRUE(bob->Send("grj" + Str("ann")));
    EXPECT_EQ(bob->Next(), "grjs");
    EXPECT_EQ(room[0].Next(), "gpj" + NONE + Str("bob"));
    EXPECT_TRUE(bob->Send("grd" + Str("ANN")));
    EXPECT_EQ(bob->Next(), "grds" + std::string(1, '\2') + Str("Ann") + Str("bob") + Str(Settings(0x15)));
}

// Joining one's own room by its name in another case, as a member or as
// its creator, keeps the room and the service as they were.
TEST_F(ServiceRoomsTest, JoiningOnesOwnRoomInAnotherCaseChangesNothing) {
    Room room = MakeRoom({"eve", "bob"});
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_TRUE(room[i].Send("grj" + Str("EVE")));
        EXPECT_EQ(room[i].Next(), "grjs") << i;
    }
    EXPECT_TRUE(room[1].Send("grd" + Str("eve")));
    EXPECT_EQ(room[1].Next(), "grds" + std::string(1, '\2') + Str("eve") + Str("bob") + Str(Settings(0x15)));
    EXPECT_TRUE(room[0].NothingWaiting());
}

TEST_F(ServiceRoomsTest, OnlyTheCreatorKicksAndStarts) {
    Room room = MakeRoom({"ann", "bob", "carl"});
    EXPECT_TRUE(room[1].Send("grk" + Str("carl")));
    EXPECT_EQ(room[1].Next(), "grkeu");
    EXPECT_TRUE(room[1].Send("grs"));
    EXPECT_EQ(room[1].Next(), "grseu");
    EXPECT_TRUE(room[0].Send("grk" + Str("ann")));
    EXPECT_EQ(room[0].Next(), "grkeu");

    EXPECT_TRUE(room[0].Send("grk" + Str("bob")));
    EXPECT_EQ(room[0].Next(), "grks");
    EXPECT_EQ(room[1].Next(), "gpk" + NONE);
    EXPECT_EQ(room[2].Next(), "gpl" + Str("bob"));
    EXPECT_TRUE(room[0].NothingWaiting());
    // The kicked player is out: carl moved up to seat 1.
    EXPECT_TRUE(room[0].Send("grs"));
    EXPECT_EQ(room[0].Next(), "grss");
    std::string push = "gps" + std::string(1, '\2') + Str("ann") + Str("carl");
    EXPECT_EQ(room[0].Next(), push);
    EXPECT_EQ(room[2].Next(), push);
    EXPECT_TRUE(room[1].NothingWaiting());
    EXPECT_TRUE(room[0].Send("grs"));
    EXPECT_EQ(room[0].Next(), "grsec");
}

TEST_F(ServiceRoomsTest, ListPagesTwelveRoomsFromTheStartIndex) {
    struct Case {
        int rooms;
        int start;
        int listed;  // 0: the "no rooms" error
    } cases[] = {{11, 0, 11}, {12, 0, 12}, {12, 12, 0}, {13, 0, 12}, {13, 12, 1}, {13, 4, 9}};  // rooms grow
    std::vector<std::unique_ptr<RawLink>> creators;
    auto viewer = Login("viewer");
    for (const Case& c : cases) {
        while (int(creators.size()) < c.rooms) {
            std::string name = "r" + std::to_string(creators.size() + 10);
            creators.push_back(Login(name));
            EXPECT_TRUE(creators.back()->Send("grc" + Str(name) + Str(Settings(0x03))));
            EXPECT_EQ(creators.back()->Next(), "grcs");
        }
        EXPECT_TRUE(viewer->Send("grl" + std::string(1, char(12)) + Int(c.start)));
        if (c.listed == 0) {
            EXPECT_EQ(viewer->Next(), "grlel") << c.rooms << " " << c.start;
            continue;
        }
        // Titles and player counts, then each room's settings without their
        // trailing zero bytes.
        std::string heads, tails;
        for (int i = c.start; i < c.start + c.listed; ++i) {
            heads += Str("r" + std::to_string(i + 10)) + '\1';
            tails += Str("\x03");
        }
        EXPECT_EQ(viewer->Next(), "grls" + std::string(1, char(c.listed)) + Int(c.start) + heads + tails)
            << c.rooms << " " << c.start;
    }
}

TEST_F(ServiceRoomsTest, AListReplyFitsOneFrame) {
    std::vector<std::unique_ptr<RawLink>> creators;
    for (int i = 0; i < 12; ++i) {
        std::string name = std::string(22, 'a' + char(i)) + std::to_string(i + 10);
        creators.push_back(Login(name));
        EXPECT_TRUE(creators.back()->Send("grc" + Str(name) + Str(std::string(24, '\x7F'))));
        EXPECT_EQ(creators.back()->Next(), "grcs");
    }
    auto viewer = Login("viewer");
    EXPECT_TRUE(viewer->Send("grl" + std::string(1, char(12)) + Int(0)));
    std::string reply = viewer->Next();
    ASSERT_GE(reply.size(), 9u);
    int listed = reply[4];
    // Each room takes 1 + 24 + 1 title and count bytes and 1 + 24 settings bytes.
    EXPECT_EQ(listed, (255 - 9) / 51);
    EXPECT_EQ(reply.size(), 9u + size_t(listed) * 51);
}

TEST_F(ServiceRoomsTest, TheStartPushNamesEveryMemberCreatorFirst) {
    Room room = MakeRoom({"ann", "bob", "carl"});
    StartRoom(room, {"ann", "bob", "carl"});
    // A started room is no longer listed.
    auto viewer = Login("viewer");
    EXPECT_TRUE(viewer->Send("grl" + std::string(1, char(12)) + Int(0)));
    EXPECT_EQ(viewer->Next(), "grlel");
}

TEST_F(ServiceRoomsTest, RelaysGoToTheHostOrTheMaskedSeatsAsTheSendersSeat) {
    std::vector<std::string> names = {"ann", "bob", "carl", "dave"};
    Room room = MakeRoom(names);
    StartRoom(room, names);
    struct Case {
        int from;
        unsigned char recipient;
        unsigned char claimed;  // the sender byte written by the member
        std::vector<int> to;
    } cases[] = {
        {1, 0x00, 1, {0}},       {3, 0x00, 3, {0}},       {0, 0x04, 0, {2}},    {0, 0x0A, 0, {1, 3}},
        {0, 0x7F, 0, {1, 2, 3}}, {2, 0x7F, 2, {0, 1, 3}}, {1, 0x00, 0, {0}},    {1, 0x7F, 0, {0, 2, 3}},
        {3, 0x02, 0, {1}},       {0, 0x00, 0, {}},        {1, 0x02, 1, {}},
    };
    for (const Case& c : cases) {
        std::string message = "\x05\x06\x07";
        std::string body = "gg" + std::string(1, char(c.recipient)) + char(c.claimed) + '\3' + message;
        EXPECT_TRUE(room[size_t(c.from)].Send(body));
        std::string relayed = body;
        relayed[3] = char(c.from);
        for (int seat : c.to)
            EXPECT_EQ(room[size_t(seat)].Next(), relayed) << c.from << " to " << int(c.recipient);
        for (size_t seat = 0; seat < 4; ++seat)
            EXPECT_TRUE(room[seat].NothingWaiting()) << c.from << " to " << int(c.recipient) << " seat " << seat;
    }
}

TEST_F(ServiceRoomsTest, RelaysWithBadLengthsAreDroppedAndTrailingBytesCut) {
    Room room = MakeRoom({"ann", "bob"});
    // Before the start nothing is relayed.
    EXPECT_TRUE(room[1].Send("gg" + NONE + '\1' + '\1' + 'x'));
    EXPECT_TRUE(room[0].NothingWaiting());
    StartRoom(room, {"ann", "bob"});
    for (const std::string& bad : {"gg" + NONE + '\1' + NONE, "gg" + NONE + '\1' + '\4' + "abc", "gg" + NONE + '\1'}) {
        EXPECT_TRUE(room[1].Send(bad));
        EXPECT_TRUE(room[0].NothingWaiting()) << bad.size();
    }
    EXPECT_TRUE(room[1].Send("gg" + NONE + '\1' + '\2' + "abcd"));
    EXPECT_EQ(room[0].Next(), "gg" + NONE + '\1' + '\2' + "ab");
}

TEST_F(ServiceRoomsTest, AClosedLinkLeavesItsRoom) {
    Room room = MakeRoom({"ann", "bob", "carl"});
    room[1].Close();
    EXPECT_EQ(room[0].Next(), "gpl" + Str("bob"));
    EXPECT_EQ(room[2].Next(), "gpl" + Str("bob"));
    // bob's seat is gone: carl starts at seat 1.
    EXPECT_TRUE(room[0].Send("grs"));
    EXPECT_EQ(room[0].Next(), "grss");
    std::string push = "gps" + std::string(1, '\2') + Str("ann") + Str("carl");
    EXPECT_EQ(room[0].Next(), push);
    EXPECT_EQ(room[2].Next(), push);
}

TEST_F(ServiceRoomsTest, TheHostLeavingAMatchMakesTheNextSeatTheHost) {
    std::vector<std::string> names = {"ann", "bob", "carl"};
    Room room = MakeRoom(names);
    StartRoom(room, names);
    room[0].Close();
    EXPECT_EQ(room[1].Next(), "gpl" + Str("ann"));
    EXPECT_EQ(room[2].Next(), "gpl" + Str("ann"));
    // Seats stay as the start gave them; relays for the host reach seat 1.
    EXPECT_TRUE(room[2].Send("gg" + NONE + '\2' + '\1' + 'm'));
    EXPECT_EQ(room[1].Next(), "gg" + NONE + '\2' + '\1' + 'm');
    EXPECT_TRUE(room[1].Send("grf"));
    EXPECT_EQ(room[1].Next(), "grfs");
    EXPECT_EQ(room[2].Next(), "gpf" + Str("bob"));
    EXPECT_TRUE(room[2].Send("grq"));
    EXPECT_EQ(room[2].Next(), "grqs");
    EXPECT_TRUE(room[2].Send("grq"));
    EXPECT_EQ(room[2].Next(), "grqeu");
}

TEST_F(ServiceRoomsTest, TheCreatorLeavingBeforeTheStartDeletesTheRoom) {
    for (bool closeLink : {false, true}) {
        Room room = MakeRoom({"ann", "bob"});
        if (closeLink) {
            room[0].Close();
        } else {
            EXPECT_TRUE(room[0].Send("grq"));
            EXPECT_EQ(room[0].Next(), "grqs");
        }
        // The others are told as if kicked: their session ends.
        EXPECT_EQ(room[1].Next(), "gpk" + NONE) << closeLink;
        EXPECT_TRUE(room[1].Send("grl" + std::string(1, char(12)) + Int(0)));
        EXPECT_EQ(room[1].Next(), "grlel") << closeLink;
        EXPECT_TRUE(room[1].Send("grj" + Str("ann")));
        EXPECT_EQ(room[1].Next(), "grjes") << closeLink;
        if (!closeLink) {
            EXPECT_TRUE(room[0].NothingWaiting());
        }
    }
}

TEST_F(ServiceRoomsTest, ScoresAndTheLeaderboardSurviveARestart) {
    struct Post {
        const char* name;
        const char* score;
        const char* reply;
    } posts[] = {{"ann", "120", "f|0|r|s|"}, {"bob", "300", "f|0|r|s|"}, {"carl", "-5", "f|0|r|s|"},
                 {"dave", "120", "f|0|r|s|"}, {"carl", "12x", "f|0|r|e|0|"}, {"dave", "", "f|0|r|e|0|"},
                 {"carl", "100000000", "f|0|r|e|0|"}, {"carl", "2147483647", "f|0|r|e|0|"}};
    for (const Post& p : posts)
        EXPECT_EQ(Web("0", p.name, std::string("l|0|t|1|s|") + p.score + "|"), p.reply) << p.name << p.score;
    Uid("erin");  // no score posted
    const std::string all = "1|bob|300|2|ann|120|2|dave|120|4|carl|0|";
    for (int run = 0; run < 2; ++run) {
        EXPECT_EQ(Web("12", "ann", "p|50|t|1|l|0|"), "f|12|r|s|y|2|ann|120|" + all) << run;
        EXPECT_EQ(Web("12", "erin", "p|50|t|1|l|0|"), "f|12|r|s|n|" + all) << run;
        EXPECT_EQ(Web("12", "carl", "p|2|t|1|l|0|"), "f|12|r|s|y|4|carl|0|1|bob|300|2|ann|120|") << run;
        service->Stop();
        ASSERT_TRUE(service->Start()) << service->Output();
    }
}

TEST_F(ServiceRoomsTest, FriendListsSurviveARestart) {
    Uid("bob");
    Uid("carl");
    struct Add {
        const char* name;
        const char* reply;
    } adds[] = {{"bob", "f|59|r|s|"}, {"ann", "f|59|r|e|0|"}, {"nobody", "f|59|r|e|67|"},
                {"bob", "f|59|r|s|"}, {"carl", "f|59|r|s|"}};
    for (const Add& a : adds)
        EXPECT_EQ(Web("59", "ann", std::string("n|") + a.name + "|m|ZAX Friend!|"), a.reply) << a.name;
    // bob plays (a game link logged in); carl has a web session alone.
    auto bobLink = Login("bob");
    for (int run = 0; run < 2; ++run) {
        // Number, name, country, reputation, score, state (2 on line, with
        // the game played; 1 off line), trophy, language, avatar.
        const std::string online = std::string("^^0.0,0,0^0^2^") + OnlineService::PRODUCT_ID + "^0^EN^^|";
        const std::string offline = "^^0.0,0,0^0^1^^0^EN^^|";
        // After the restart no one is on line: the restart closed bob's link.
        EXPECT_EQ(Web("61", "ann", "a|0|"), "f|61|r|s|c|2|l|1^bob" + (run == 0 ? online : offline) + "2^carl" + offline)
            << run;
        EXPECT_EQ(Web("61", "bob", "a|0|"), "f|61|r|s|c|0|l|") << run;
        service->Stop();
        ASSERT_TRUE(service->Start()) << service->Output();
    }
    EXPECT_EQ(Web("53", "ann", "nf|0|u1|ann|u2|bob|"), "f|53|r|s|");
}

// The service prints a line a web request. Its output is read here only at
// the start and the end, as by a starter that stopped reading for a while:
// the pipe fills after about two thousand lines, every request is still
// answered, and the lines wait for the reader (ServiceLog drops them only
// past its own bound).
TEST_F(ServiceRoomsTest, AnOutputNobodyReadsNeverStopsTheService) {
    const int requests = 4000;
    for (int i = 0; i < requests; ++i)
        ASSERT_EQ(Web("12", "ann", "p|50|t|1|l|0|").substr(0, 8), "f|12|r|s") << "request " << i;
    EXPECT_TRUE(service->WaitForOutput("web function 12", requests, 300));
}

TEST_F(ServiceRoomsTest, TheLeaderboardHoldsFiftyRows) {
    for (int i = 0; i < 52; ++i) {
        std::string uid = Uid("p" + std::to_string(i + 10));
        ASSERT_TRUE(store.PostScore(uid, 1000 - i));
    }
    std::string reply = Web("12", "p61", "p|50|t|1|l|0|");
    EXPECT_EQ(reply.compare(0, 24, "f|12|r|s|y|52|p61|949|1|"), 0) << reply;
    EXPECT_NE(reply.find("|50|p59|951|"), std::string::npos);
    EXPECT_EQ(reply.find("|51|p60|950|"), std::string::npos);
}

// A friend is on line while he has a live link to the service (here a game
// link); a web session alone, which outlives its player, is none.
TEST_F(ServiceRoomsTest, AFriendsStateSaysWhetherTheFriendIsLoggedInHere) {
    Uid("bob");
    const std::string product = OnlineService::PRODUCT_ID;
    EXPECT_EQ(Web("64", "ann", "n|bob|"), "f|64|r|s|n|bob|t|1");
    auto link = Login("bob");
    // Product id, game name and trophies held: the game reads the first.
    EXPECT_EQ(Web("64", "ann", "n|bob|"), "f|64|r|s|n|bob|t|2|a|" + product + "^ZAX^0");
    EXPECT_EQ(Web("64", "ann", "n|nobody|"), "f|64|r|e|67|");
    EXPECT_EQ(ServiceWebReply(service->WebPort(), "f|64|i|" + product + "|u|id-none|n|bob|"), "f|64|r|e|67|");
    link.reset();
    std::string reply;
    for (int i = 0; i < 100 && (reply = Web("64", "ann", "n|bob|")) != "f|64|r|s|n|bob|t|1"; i++) {
        timespec t{0, 50 * 1000 * 1000};
        nanosleep(&t, nullptr);
    }
    EXPECT_EQ(reply, "f|64|r|s|n|bob|t|1") << "a closed link is off line";
}
