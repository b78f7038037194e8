// The online service's friend tables, avatar cache and countries, and the
// web replies and room replies that fill them, without a service.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "API/DataPacket.h"
#include "CGLImage.h"
#include "CountryCodes.h"
#include "Online/Common/Base64.h"
#include "Zephnet.h"
#include "ZephnetAvatars.h"
#include "ZephnetFriends.h"
#include "support/EglTestContext.h"
#include "support/TestPictures.h"

using vqlive::CGLImage;

namespace {

// Feeds web and room replies to a data block and checks the stores they fill outside it: the
// friend tables, the avatar cache and the queue of avatar requests. Those stores are shared by the
// whole process, so the fixtures empty them around each test. Replies that name players put them
// in the queue, and an avatar reply stores its result and sends the next request. Draining the
// queue shows what still waits, so a name that was asked for but is absent there has already gone
// out. The picture tests also need a GL context, because a decoded avatar becomes a texture.
std::string Str(const std::string& s) { return std::string(1, char(s.size())) + s; }

// The names still queued for their avatars, in order (the queue is emptied).
std::vector<std::string> DrainAvatarQueue() {
    std::vector<std::string> names;
    char name[AVATAR_NAME_SIZE];
    while (takeAvatarRequest(name))
        names.push_back(name);
    return names;
}

bool Cached(const char* name) {
    int id = 0;
    CGLImage* image = nullptr;
    return getAvatarData(name, id, &image);
}

int CachedId(const char* name) {
    // A failed lookup leaves this value alone, so -99 tells a name that is not stored from one
    // stored with id 0.
    int id = -99;
    CGLImage* image = nullptr;
    getAvatarData(name, id, &image);
    return id;
}

// The own flag kept by the set-country reply.
int g_keptFlags = 0;

class FriendTables : public ::testing::Test {
protected:
    void SetUp() override {
        ZephnetClearFriends();
        // With false the cache is emptied completely; true would keep entry 0.
        clearAvatarData(false);
        strcpy(data.msLocalNickName, "ann");
        // The friend tables hold their own copy of the player's name, which has to agree with the
        // data block's.
        ZephnetSetOwnName("ann");
        data.mHooks.keepOwnFlag = [] { g_keptFlags++; };
        g_keptFlags = 0;
    }
    void TearDown() override {
        ZephnetClearFriends();
        clearAvatarData(false);
    }
    void Feed(const std::string& bytes) {
        DataPacket p;
        p.setMessageBody(reinterpret_cast<const uint8_t*>(bytes.data()), int(bytes.size()));
        data.ProcessPacket(&p);
    }

    TZephnetData data{"127.0.0.1", "/ope/GenericZephnet_v1.php", 1};
};

} // namespace

TEST_F(FriendTables, AFriendListReplyListsNamesWithTheirLanguages) {
    addToFriendToAddList("zed");
    // Records are split by | and their fields by ^. Counting from 0, field 1 is the name, 5 the
    // state and 8 the language. In 2^cid^^^^4^^^en these are cid, 4 and en. dan's record ends
    // after the state, and eve's FRA is cut to two letters.
    Feed("f|61|r|s|c|5|l|1^bob^FR^0^0^1^x^0^de^a^t|2^cid^^^^4^^^en|3^ANN^^^^1^^^EN|4^dan^^^^1|5^eve^^^^2^^^FRA|");
    ASSERT_EQ(getFriendCount(), 4); // cid's state 4 keeps it off
    const char* names[] = {"bob", "ANN", "dan", "eve"};
    for (int i = 0; i < 4; i++)
        EXPECT_STREQ(getFriend(i), names[i]);
    EXPECT_STREQ(getFriend(-1), "");
    EXPECT_STREQ(getFriend(4), "");
    struct Lang {
        // A friend whose record lacks a language has an empty one, while a name not in the table
        // gets EN. The lookup ignores case.
        const char* name;
        const char* lang;
    } langs[] = {{"BOB", "de"}, {"dan", ""}, {"eve", "FR"}, {"cid", "EN"}, {"nobody", "EN"}};
    for (const Lang& l : langs)
        EXPECT_STREQ(getFriendLang(l.name), l.lang) << l.name;
    EXPECT_TRUE(isFriend("Bob"));
    EXPECT_FALSE(isFriend("ann")); // the own name, though listed
    EXPECT_FALSE(isFriend("cid"));
    EXPECT_FALSE(isFriendToAdd("zed")); // a new list empties the requests
    // A complete list carries the login on to its next step, the ranking request.
    EXPECT_TRUE(data.mbLoginRequestScore);
    EXPECT_EQ(data.miPendingRequest, ZN_REQ_RANKING);
}

TEST_F(FriendTables, AFriendListCutShortKeepsWhatWasReadAndFails) {
    struct Case {
        // The count in the first row promises three records and two follow: both are kept, yet the
        // result is an error. A missing count or list marker leaves no friends.
        const char* reply;
        int friends;
    } cases[] = {
        {"f|61|r|s|c|3|l|^bob|^cid|", 2},
        {"f|61|r|s|c|3|x|^bob|", 0},
        {"f|61|r|s|l|^bob|", 0},
    };
    for (const Case& c : cases) {
        // The old friend is gone even after a failed reply, because the table is emptied before
        // the records are read.
        addToFriendList("old", "EN");
        data.m_httpResult = ZN_RESULT_DOING;
        data.mbLoginRequestScore = false;
        Feed(c.reply);
        EXPECT_EQ(getFriendCount(), c.friends) << c.reply;
        EXPECT_EQ(data.m_httpResult, ZN_RESULT_ERROR) << c.reply;
        EXPECT_FALSE(data.mbLoginRequestScore) << c.reply;
    }
}

TEST_F(FriendTables, TablesDropNamesPastAHundredAndRequestsOnce) {
    // The table holds 100 names, so f0 to f99 are kept and f100 is dropped. A null language is
    // stored as EN.
    for (int i = 0; i < 101; i++)
        addToFriendList(("f" + std::to_string(i)).c_str(), nullptr);
    EXPECT_EQ(getFriendCount(), 100);
    EXPECT_FALSE(isFriend("f100"));
    EXPECT_STREQ(getFriendLang("f7"), "EN");
    addToFriendList(std::string(40, 'x').c_str(), "EN"); // full: dropped
    // The last round asks for r0 again, and the repeat does not take up a place.
    for (int i = 0; i < 101; i++)
        addToFriendToAddList(("r" + std::to_string(i % 100)).c_str());
    addToFriendToAddList("");
    addToFriendToAddList("ANN");
    addToFriendToAddList("r100");
    EXPECT_EQ(ZephnetFriendToAddCount(), 100);
    EXPECT_TRUE(isFriendToAdd("R99"));
    EXPECT_FALSE(isFriendToAdd("r100"));
    // Clearing the friends empties the requests as well.
    clearFriendList();
    EXPECT_EQ(getFriendCount(), 0);
    EXPECT_EQ(ZephnetFriendToAddCount(), 0);
}

TEST_F(FriendTables, AFriendStateReplyUpdatesTheFriendsLanguage) {
    // A language is cut to two letters, so ITALIANO gives IT, and an empty one becomes EN. A reply
    // that stops short, fails or names someone else leaves bob's language as it was.
    struct Case {
        const char* reply;
        const char* bobLang;
    } cases[] = {
        {"f|64|r|s|n|BOB|t|1|l|DE|", "DE"},
        {"f|64|r|s|n|bob|t|2|l||a|4711|", "EN"},
        {"f|64|r|s|n|bob|t|2|l|ITALIANO|", "IT"},
        {"f|64|r|s|n|bob|l|ES|", "fr"},   // no state: stop
        {"f|64|r|s|n|bob|t|1|x|ES|", "fr"}, // no language
        {"f|64|r|e|n|bob|t|1|l|ES|", "fr"},
        {"f|64|r|t|", "fr"},
        {"f|64|r|s|n|cid|t|1|l|ES|", "fr"}, // not a friend
        {"f|64|r|s|n|ann|t|1|l|ES|", "fr"}, // the own name
    };
    for (const Case& c : cases) {
        // The table is rebuilt for each row, since a reply that succeeds changes it.
        clearFriendList();
        addToFriendList("bob", "fr");
        // The own name is listed on purpose: even then a state reply about it is ignored.
        addToFriendList("ann", "fr");
        Feed(c.reply);
        EXPECT_STREQ(getFriendLang("bob"), c.bobLang) << c.reply;
        EXPECT_STREQ(getFriendLang("ann"), "fr") << c.reply;
    }
    EXPECT_FALSE(isFriend("cid"));
}

TEST_F(FriendTables, TheRingFillsEntryZeroOnceThenCyclesOneToFifty) {
    addAvatarData("own", 1, nullptr);
    // Entry 0 holds own, p1 to p50 fill entries 1 to 50, and p51 wraps round to entry 1 and
    // replaces p1. Entry 0 is not part of the cycle.
    for (int i = 1; i <= 51; i++)
        addAvatarData(("p" + std::to_string(i)).c_str(), i, nullptr);
    EXPECT_FALSE(Cached("p1")); // the 51st went to entry 1
    EXPECT_EQ(CachedId("P51"), 51);
    EXPECT_EQ(CachedId("own"), 1);
    EXPECT_EQ(CachedId("p50"), 50);

    // Keeping entry 0 also restarts the cycle at entry 1, so q51 again replaces the first name
    // added after it.
    clearAvatarData(true);
    EXPECT_TRUE(Cached("own"));
    EXPECT_FALSE(Cached("p51"));
    for (int i = 1; i <= 51; i++)
        addAvatarData(("q" + std::to_string(i)).c_str(), i, nullptr);
    EXPECT_FALSE(Cached("q1"));
    EXPECT_TRUE(Cached("q2"));
    EXPECT_TRUE(Cached("q51"));
    EXPECT_TRUE(Cached("own"));

    // Emptying everything frees entry 0, and the next name added goes there.
    clearAvatarData(false);
    EXPECT_FALSE(Cached("own"));
    addAvatarData("first", 7, nullptr);
    addAvatarData(std::string(40, 'n').c_str(), 8, nullptr);
    EXPECT_EQ(CachedId(std::string(31, 'n').c_str()), 8); // names cut to 31
    EXPECT_EQ(CachedId("first"), 7);
    // Unused entries have empty names, which an empty search must not match.
    EXPECT_FALSE(Cached(""));
}

TEST_F(FriendTables, TheQueueKeepsFiveNamesOnceEachInOrder) {
    addAvatarData("cached", 3, nullptr);
    // A repeats a without regard to case, cached already has its picture, and the empty name is
    // refused. That leaves a to e to fill the five places, and f is dropped.
    const char* asked[] = {"a", "b", "A", "cached", "", "c", "d", "e", "f"};
    for (const char* name : asked)
        addAvatarRequest(name, false);
    EXPECT_EQ(DrainAvatarQueue(), (std::vector<std::string>{"a", "b", "c", "d", "e"}));
    EXPECT_TRUE(Cached("cached"));

    // With true the stored picture is thrown away and the name is queued again, although it was
    // cached.
    addAvatarRequest("CACHED", true);
    EXPECT_FALSE(Cached("cached"));
    addAvatarRequest("x", false);
    addAvatarRequest("y", false);
    clearAvatarRequest();
    addAvatarRequest("z", false);
    EXPECT_EQ(DrainAvatarQueue(), (std::vector<std::string>{"z"}));

    addAvatarRequest("a", false);
    addAvatarRequest("b", false);
    // Clearing the pictures drops the waiting requests too, even when entry 0 is kept.
    clearAvatarData(true);
    EXPECT_EQ(DrainAvatarQueue(), std::vector<std::string>{});
}

TEST_F(FriendTables, AvatarRepliesStoreTheIdAndSendTheNextRequest) {
    EnableAvatar();
    struct Case {
        ZN_RESULT before;
        const char* reply;
        ZN_RESULT after;
        int bobId; // -99: not stored
        bool next;  // the next queued request went out
    } cases[] = {
        {ZN_RESULT_DOING, "f|70|r|s|n|bob|d|A0123|", ZN_RESULT_OK, 64, true},
        {ZN_RESULT_DOING, "f|70|r|s|n|bob|d|B|", ZN_RESULT_OK, 65, true},
        {ZN_RESULT_DOING, "f|70|r|s|n|bob|d|", ZN_RESULT_OK, 0, true},
        {ZN_RESULT_DOING, "f|70|r|s|n|bob|d||", ZN_RESULT_OK, 0, true},
        {ZN_RESULT_DOING, "f|70|r|s|n|bob|", ZN_RESULT_OK, -99, true},
        {ZN_RESULT_DOING, "f|70|r|s|x|bob|d|A|", ZN_RESULT_OK, -99, true},
        {ZN_RESULT_ERROR, "f|70|r|s|n|bob|d|A|", ZN_RESULT_ERROR, -99, false},
        {ZN_RESULT_DOING, "f|70|r|t|", ZN_RESULT_NET_ERROR, -99, true},
        {ZN_RESULT_DOING, "f|70|r|e|5|", ZN_RESULT_ERROR, -99, true},
        {ZN_RESULT_DOING, "f|70|x|s|n|bob|d|A|", ZN_RESULT_DOING, -99, false},
    };
    for (const Case& c : cases) {
        clearAvatarData(false);
        addAvatarRequest("next", false);
        addAvatarRequest("later", false);
        data.m_httpResult = c.before;
        Feed(c.reply);
        EXPECT_EQ(data.m_httpResult, c.after) << c.reply;
        EXPECT_EQ(CachedId("bob"), c.bobId) << c.reply;
        // Sending takes the front name off the queue, so later alone remains. Failed replies send
        // the next request as well. A result already in error, or a reply without its r marker,
        // sends nothing.
        std::vector<std::string> left = c.next ? std::vector<std::string>{"later"}
                                               : std::vector<std::string>{"next", "later"};
        EXPECT_EQ(DrainAvatarQueue(), left) << c.reply;
    }
}

TEST_F(FriendTables, RoomRepliesQueueTheirPlayersAvatars) {
    data.mbIsConnected = data.mbIsLoggedIn = true;
    for (const char* name : {"carl", "ann", "bob", "r1"})
        addAvatarData(name, 1, nullptr);

    // Details: seat 0 and the own name keep their pictures; bob is fetched
    // again (sent at once), dave waits.
    data.mpDetailsRoom = &data.moJoinedRoom;
    // The pending letter is set by hand because a room reply is dropped unless it answers that
    // request.
    data.SetPendingRequest('d');
    Feed("grds\4" + Str("carl") + Str("ann") + Str("bob") + Str("dave") + Str(std::string(24, '\0')));
    EXPECT_TRUE(Cached("carl"));
    EXPECT_TRUE(Cached("ann"));
    // bob is neither cached nor in the queue, which means his request has already been sent.
    EXPECT_FALSE(Cached("bob"));
    EXPECT_EQ(DrainAvatarQueue(), std::vector<std::string>{"dave"});

    // A failed details request queues the seats shown, seat 1 and the own
    // name keeping: carl is fetched again (sent at once), then bob and dave.
    addAvatarData("bob", 1, nullptr);
    data.SetPendingRequest('d');
    Feed("grde\1");
    EXPECT_FALSE(Cached("carl"));
    EXPECT_FALSE(Cached("bob"));
    EXPECT_TRUE(Cached("ann"));
    EXPECT_EQ(DrainAvatarQueue(), (std::vector<std::string>{"bob", "dave"}));

    // A list: every room's creator is fetched again, the first one at once.
    data.SetPendingRequest('l');
    // The start index is given with its length, since a plain literal would end at the first zero.
    // No settings follow the names here, and the creators are queued all the same.
    Feed(std::string("grls\3") + std::string("\0\0\0\0", 4) + Str("r0") + "\1" + Str("r1") + "\2" + Str("r2") + "\3");
    EXPECT_FALSE(Cached("r1"));
    EXPECT_EQ(DrainAvatarQueue(), (std::vector<std::string>{"r1", "r2"}));

    // A join push: the newcomer's picture is fetched again, after the one
    // already waiting.
    addAvatarData("eve", 1, nullptr);
    addAvatarRequest("waiting", false);
    // The push also sends the request that was waiting, which leaves eve alone in the queue.
    Feed("gpj\1" + Str("eve"));
    EXPECT_FALSE(Cached("eve"));
    EXPECT_EQ(DrainAvatarQueue(), std::vector<std::string>{"eve"});
}

TEST_F(FriendTables, TheLoginsRankingAsksOnlyForTheOwnAvatar) {
    addAvatarRequest("stale", false);
    data.m_httpResult = ZN_RESULT_DOING;
    data.mbLoginRequestScore = true;
    // The ranking empties the queue first, so stale is gone. The request for ann goes out at once,
    // so the queue is empty afterwards.
    Feed("f|12|r|s|n|");
    EXPECT_EQ(data.m_httpResult, ZN_RESULT_DOING); // until the avatar reply
    EXPECT_EQ(DrainAvatarQueue(), std::vector<std::string>{});
    // This reply finishes the login: the open result turns to OK and the picture is stored.
    Feed("f|70|r|s|n|ann|d|A|");
    EXPECT_EQ(data.m_httpResult, ZN_RESULT_OK);
    EXPECT_EQ(CachedId("ann"), 64);

    // A later login finds the own avatar cached: it ends without asking.
    data.m_httpResult = ZN_RESULT_DOING;
    data.mbLoginRequestScore = true;
    Feed("f|12|r|s|n|");
    EXPECT_EQ(data.m_httpResult, ZN_RESULT_OK);
}

TEST(CountryCodes, EightyThreeDistinctCodesNumberedFromOne) {
    std::set<std::string> codes;
    for (int i = 1; i <= COUNTRY_COUNT; i++) {
        codes.insert(IndexToCountry(i));
        // Going from number to code and back has to give the same number, which also rules out
        // repeated codes.
        EXPECT_EQ(CountryToIndex(IndexToCountry(i)), i) << i;
        EXPECT_EQ(strlen(IndexToCountry(i)), 2u) << i;
    }
    EXPECT_EQ(codes.size(), 83u);
    struct Case {
        // The match is exact and case counts. Whatever is not found, null included, gives 1, which
        // is also the number of US, so a result of 1 does not prove that the code was known.
        const char* code;
        int index;
    } cases[] = {{"US", 1}, {"DE", 24}, {"GB", 80}, {"VE", 83}, {"XX", 1}, {"de", 1}, {"", 1}, {"DEU", 1}, {nullptr, 1}};
    for (const Case& c : cases)
        EXPECT_EQ(CountryToIndex(c.code), c.index) << (c.code ? c.code : "null");
    // Numbers outside 1 to 83 give an empty string rather than a fallback country.
    EXPECT_STREQ(IndexToCountry(0), "");
    EXPECT_STREQ(IndexToCountry(84), "");
}

TEST_F(FriendTables, ACountriesReplyKeepsTheFirstCodeOfEachName) {
    data.m_httpResult = ZN_RESULT_DOING;
    // The reply is a run of names, each followed by its code. VE gives 83 and the unknown XX falls
    // back to 1. BOB is a repeat of bob and is ignored. dan has no code after it, so he is not
    // stored and looks up as -1.
    Feed("f|53|r|s|bob|VE|cid|XX|BOB|US|dan|");
    EXPECT_EQ(data.m_httpResult, ZN_RESULT_OK);
    EXPECT_EQ(data.GetCountry("Bob"), 83);
    EXPECT_EQ(data.GetCountry("cid"), 1);
    EXPECT_EQ(data.GetCountry("dan"), -1);
    EXPECT_EQ(data.m_countryTableName.size(), 2u);
    struct Case {
        const char* reply;
        ZN_RESULT result;
        // A network failure clears whatever request is pending, here even a room list. An error
        // from the service leaves it pending.
        int pending;
    } failures[] = {{"f|53|r|t|", ZN_RESULT_NET_ERROR, 0}, {"f|53|r|e|3|", ZN_RESULT_ERROR, 'l'}};
    for (const Case& c : failures) {
        data.SetPendingRequest('l');
        Feed(c.reply);
        EXPECT_EQ(data.m_httpResult, c.result) << c.reply;
        EXPECT_EQ(data.miPendingRequest, c.pending) << c.reply;
    }
    // Failed replies leave the countries learned earlier in place.
    EXPECT_EQ(data.m_countryTableName.size(), 2u);
}

TEST_F(FriendTables, OnlyASetCountrySuccessKeepsTheOwnFlag) {
    struct Case {
        const char* reply;
        ZN_RESULT result;
        // The counter runs on across the rows, so this is the total so far. The success has to
        // stay last for the zeros before it to mean anything.
        int kept;
    } cases[] = {{"f|54|r|t|", ZN_RESULT_NET_ERROR, 0}, {"f|54|r|e|1|", ZN_RESULT_ERROR, 0}, {"f|54|r|s|", ZN_RESULT_OK, 1}};
    for (const Case& c : cases) {
        data.SetPendingRequest(ZN_REQ_HTTP_LOGIN);
        data.m_httpResult = ZN_RESULT_DOING;
        Feed(c.reply);
        EXPECT_EQ(data.m_httpResult, c.result) << c.reply;
        EXPECT_EQ(g_keptFlags, c.kept) << c.reply;
    }
    EXPECT_EQ(data.miPendingRequest, 0);
}

TEST(ZephnetFlags, UnknownPlayersHaveNoFlagButTheOwnNameHasTheFirst) {
    Zephnet* z = Zephnet::GetInstance();
    TZephnetData& d = *z->GetData();
    strcpy(d.msLocalNickName, "ann");
    d.AddCountryTable("bob", 24);
    // The first flag stored for a name stays, and names are compared without regard to case, so
    // bob keeps 24.
    d.AddCountryTable("BOB", 5);
    EXPECT_EQ(z->GetFlagID("bob"), 24);
    EXPECT_EQ(z->GetFlagID("cid"), 0);
    // The own name is not in the table yet and gets flag 1, where any other unknown name gets 0.
    // Once stored, its own entry counts.
    EXPECT_EQ(z->GetFlagID("Ann"), 1);
    d.AddCountryTable("ann", 83);
    EXPECT_EQ(z->GetFlagID("ann"), 83);
    Zephnet::release();
}

namespace {

class AvatarPictures : public EglTest {
protected:
    void SetUp() override {
        // The base class comes first, since textures need its GL context.
        EglTest::SetUp();
        clearAvatarData(false);
        EnableAvatar();
        // An avatar reply is stored only while the result is still open; an earlier error would
        // make it ignored.
        data.m_httpResult = ZN_RESULT_DOING;
    }
    void TearDown() override {
        // The cached pictures have to go while the GL context still exists, so this comes before
        // the base class.
        clearAvatarData(false);
        EglTest::TearDown();
    }
    // An avatar reply for bob whose text is '"' and the file in Base64.
    void PictureReply(const std::vector<unsigned char>& file) {
        char* text = nullptr;
        int len = 0;
        // The encoder allocates the text and the caller frees it with delete[]. It may stay null
        // for an empty file, and the reply then carries the quote alone.
        vqlive::base64_encode(reinterpret_cast<const char*>(file.data()), int(file.size()), text, len);
        std::string reply = std::string("f|70|r|s|n|bob|d|\"") + (text ? text : "") + "|";
        delete[] text;
        DataPacket p;
        p.setMessageBody(reinterpret_cast<const uint8_t*>(reply.data()), int(reply.size()));
        data.ProcessPacket(&p);
    }
    // The image stays with the cache, so callers must not delete it.
    CGLImage* Picture(int& id) {
        CGLImage* image = nullptr;
        EXPECT_TRUE(getAvatarData("bob", id, &image));
        return image;
    }

    TZephnetData data{"127.0.0.1", "/ope/GenericZephnet_v1.php", 1};
};

unsigned Red(int, int) { return 0xFFFF0000; }

} // namespace

TEST_F(AvatarPictures, ABase64PngAfterAQuoteBecomesATexture) {
    PictureReply(MakePng(64, 64, true, Red));
    int id = 0;
    CGLImage* image = Picture(id);
    // The quote that marks a picture is also its first character: its code is 34, which gives id
    // 33.
    EXPECT_EQ(id, 33);
    ASSERT_NE(image, nullptr);
    EXPECT_FALSE(image->IsNull());
    EXPECT_EQ(image->GetWidth(), 64);
    EXPECT_EQ(data.m_httpResult, ZN_RESULT_OK);
}

TEST_F(AvatarPictures, PicturesThatCannotBeShownGiveAnEmptyImage) {
    // The first header claims 1,048,576 pixels each way, about 1.1 trillion in all, so it has to
    // be refused before memory is set aside. The others fail in decoding or hold nothing to
    // decode.
    const std::vector<unsigned char> files[] = {
        PngHeaderOnly(1 << 20, 1 << 20), // refused by the size cap before decoding
        PngHeaderOnly(64, 64),           // no image data
        {'n', 'o', 't', ' ', 'a', ' ', 'p', 'i', 'c'},
        {},
    };
    for (const std::vector<unsigned char>& file : files) {
        PictureReply(file);
        int id = 0;
        CGLImage* image = Picture(id);
        EXPECT_EQ(id, 33);
        // A picture that fails is still stored, with its id and an image object that is empty.
        // Code that draws avatars has to ask IsNull as well as check the pointer.
        ASSERT_NE(image, nullptr);
        EXPECT_TRUE(image->IsNull()) << file.size();
    }
}
