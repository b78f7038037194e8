// The web API's answers to the social layer's user service over a real
// account store: the session check, the reply forms the client's parsers
// read, what is refused, and what the service keeps.
#include <gtest/gtest.h>

#include "AccountStore.h"
#include "support/QuickAccountStore.h"
#include "ProfileStore.h"
#include "WebApi.h"
#include "support/TempDir.h"

namespace {

class UserApiTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(store.Open(dir.Path() + "accounts.db"));
        for (const char* name : {"ann", "bob"})
            ASSERT_TRUE(store.CreateAccount(name, "secret"));
        ASSERT_EQ(store.Login("ann", "secret", uid), AccountStore::eLoginOk);
    }
    std::string Ask(const std::string& text) {
        RequestText request;
        EXPECT_TRUE(ParseRequestText(text, request)) << text;
        return api.Answer(request);
    }
    // A request of ann's: "81|n|bob|" asks "f|81|i|4711|u|<ann's id>|n|bob|".
    std::string Own(const std::string& rest) {
        size_t bar = rest.find('|');
        return Ask("f|" + rest.substr(0, bar) + "|i|4711|u|" + uid + rest.substr(bar));
    }
    void StartSession() {
        int stamp = 0;
        ASSERT_TRUE(store.StartSession(uid, stamp));
    }

    TempDir dir;
    QuickAccountStore store;
    WebApi api{store, "4711"};
    std::string uid;
};

}  // namespace

TEST_F(UserApiTest, EveryRequestAboutAUserNeedsALiveSession) {
    const char* requests[] = {"63|d|0|l|0|", "67|", "81|", "82|sex|1|", "86|", "99|", "103|", "53|nf|0|",
                              "57|", "58|n|bob|", "65|k|x|", "66|k|x|d|y|", "72|k|x|", "80|d|3|", "89|a|1|", "83|"};
    for (const char* r : requests) {
        std::string reply = Own(r);
        EXPECT_EQ(reply, "f|" + std::string(r).substr(0, std::string(r).find('|')) + "|r|e|61|") << r;
    }
    EXPECT_EQ(Ask("f|81|i|4711|u|nobody|"), "f|81|r|e|67|");
    StartSession();
    EXPECT_EQ(Own("81|").compare(0, 13, "f|81|r|s|un|1"), 0);
    EXPECT_EQ(Own("82|sex|1|"), "f|82|r|s|");
}

TEST_F(UserApiTest, RepliesTakeTheFormsTheClientReads) {
    StartSession();
    ProfileStore profiles(store);
    ASSERT_TRUE(profiles.AddTrophy("4711", {3, "A^b|c", "d", 5, ""}, ""));
    const struct {
        const char* request;
        const char* reply;
    } cases[] = {
        {"63|d|0|l|0|", "f|63|r|s|4711^ZAX^0"},
        {"63|d|0|l|0|n|bob|", "f|63|r|s|n|bob|"},
        {"64|n|bob|", "f|64|r|s|n|bob|t|1"},
        {"64|", "f|64|r|s|t|2|a|4711^ZAX^0"},
        {"67|n|bob|", "f|67|r|s|n|bob|0.0,0,0"},
        {"68|n|bob|r|5|", "f|68|r|s|"},
        {"68|n|bob|r|3|", "f|68|r|e|0|"},
        {"68|n|ann|r|5|", "f|68|r|e|0|"},  // not oneself
        {"67|n|bob|", "f|67|r|s|n|bob|5.0,0,1"},
        {"70|", "f|70|r|s|a||t|"},
        {"70|n|bob|", "f|70|r|s|n|bob|d||t||"},
        {"71|d|s3|", "f|71|r|s|"},
        {"70|", "f|70|r|s|a|s3|t|2010-01-01 00:00:00"},
        {"71|d|77|", "f|71|r|e|0|"},  // not an avatar of ann's
        {"71|d|\"not base64!|", "f|71|r|e|0|"},
        {"85|t|3,x|", "f|85|r|e|0|"},
        {"85|t|3,9|", "f|85|r|s|"},  // an id the game lacks is skipped
        {"87|", "f|87|r|s|3^A b c^d^5^"},
        {"86|", "f|86|r|s|3^A b c^d^5^"},
        {"87|n|bob|", "f|87|r|s|"},
        {"90|", "f|90|r|e|0|"},
        {"88|", "f|88|r|s|"},
        {"83|", "f|83|r|s|"},
        {"99|", "f|99|r|s|"},
        {"103|", "f|103|r|s|"},
        {"101|d|s3|", "f|101|r|e|0|"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Own(c.request), c.reply) << c.request;
}

// A changed password ends the session that began elsewhere, which the old
// password may have let in; the changer's own keeps going.
TEST_F(UserApiTest, APasswordChangeEndsTheSessionStartedElsewhere) {
    const uint32_t here = 0x0A000001, elsewhere = 0x0A000002;
    auto login = [this](uint32_t from) {
        RequestText request;
        EXPECT_TRUE(ParseRequestText("f|15|i|4711|u|ann|p|secret|n|0|", request));
        return api.Begin(request, from).Settle().compare(0, 10, "f|15|r|s|u") == 0;
    };
    auto change = [this](uint32_t from) {
        RequestText request;
        EXPECT_TRUE(ParseRequestText("f|50|i|4711|u|ann|p|secret|np|secret|vp|secret|", request));
        return api.Begin(request, from).Settle();
    };
    const struct {
        uint32_t loggedInFrom;
        bool lives;
    } cases[] = {{here, true}, {elsewhere, false}};
    for (const auto& c : cases) {
        ASSERT_TRUE(login(c.loggedInFrom));
        ASSERT_EQ(Own("81|").compare(0, 9, "f|81|r|s|"), 0);
        EXPECT_EQ(change(here), "f|50|r|s|");
        EXPECT_EQ(Own("81|").compare(0, 9, "f|81|r|s|") == 0, c.lives) << c.loggedInFrom;
        EXPECT_EQ(Own("81|") == "f|81|r|e|61|", !c.lives) << c.loggedInFrom;
    }
}

// An account keeps at most its quota of its own pictures; deleting one makes
// room for the next.
TEST_F(UserApiTest, OwnPicturesStopAtTheirQuota) {
    StartSession();
    store.SetQuotas({2, 500});
    const std::string upload = "71|d|\"iVBORw0KGgo=|";
    ASSERT_EQ(Own(upload), "f|71|r|s|");
    ASSERT_EQ(Own(upload), "f|71|r|s|");
    EXPECT_EQ(Own(upload), "f|71|r|e|0|");
    std::string list = Own("103|");
    ASSERT_EQ(list.compare(0, 10, "f|103|r|s|"), 0) << list;
    std::string first = list.substr(10, list.find('^') - 10);
    EXPECT_EQ(Own("102|d|0" + first + "|"), "f|102|r|e|0|") << "ids match as written";
    EXPECT_EQ(Own("102|d|" + first + "|"), "f|102|r|s|");
    EXPECT_EQ(Own(upload), "f|71|r|s|");
}

// One award request names at most 256 trophy ids: a list without end would
// hold the service for the whole of it.
TEST_F(UserApiTest, AnAwardNamesABoundedListOfIds) {
    StartSession();
    ProfileStore profiles(store);
    ASSERT_TRUE(profiles.AddTrophy("4711", {3, "Three", "d", 5, ""}, ""));
    auto ids = [](int count) {
        std::string list = "3";
        for (int i = 1; i < count; i++)
            list += "," + std::to_string(i);
        return list;
    };
    EXPECT_EQ(Own("85|t|" + ids(257) + "|"), "f|85|r|e|0|");
    EXPECT_EQ(Own("87|"), "f|87|r|s|") << "nothing of a refused list is held";
    EXPECT_EQ(Own("85|t|" + ids(256) + "|"), "f|85|r|s|");
    EXPECT_EQ(Own("87|"), "f|87|r|s|3^Three^d^5^");
}

TEST_F(UserApiTest, AccountsChangeOnlyWithTheirPassword) {
    const struct {
        const char* text;
        const char* reply;
    } cases[] = {
        {"f|11|i|4711|u|ann|p|pw|e|a@b|c|DE|ef|1|o|1|l|EN|", "f|11|r|e|48|u|ann1|"},
        {"f|11|i|4711|u|a b|p|pw|e|a@b|c|DE|ef|1|o|1|l|EN|", "f|11|r|e|46|"},
        {"f|11|i|4711|u|cid|p|pw|e||c|DE|ef|1|o|1|l|EN|", "f|11|r|e|0|"},
        {"f|11|i|4711|u|cid|p|pw|e|c@d|c|DE|ef|1|o|1|l|EN|", "f|11|r|s|"},
        {"f|14|i|4711|u|ann|p|wrong|nu|ann2|o|1|", "f|14|r|e|49|"},
        {"f|14|i|4711|u|ann|p|secret|nu|bob|o|1|", "f|14|r|e|48|"},
        {"f|14|i|4711|u|ann|p|secret|nu|ann2|o|1|", "f|14|r|s|"},
        {"f|50|i|4711|u|ann2|p|secret|np|new1|vp|new2|", "f|50|r|e|47|"},
        {"f|50|i|4711|u|ann2|p|secret|np|new1|vp|new1|", "f|50|r|s|"},
        {"f|52|i|4711|u|zed|", "f|52|r|e|71|"},  // no mail command: no mail for any name
        {"f|98|i|4711|u|00000|l|DE|", "f|98|r|s|l||s||"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Ask(c.text), c.reply) << c.text;
    std::string again;
    EXPECT_EQ(store.Login("ann2", "new1", again), AccountStore::eLoginOk);
    EXPECT_EQ(again, uid);
}

// Texts kept under keys (65, 66, 72), the trophy number (80, read by 79),
// advert pictures (89), the used games (57) and the user number (58).
TEST_F(UserApiTest, KeptTextsNumbersAndPictures) {
    StartSession();
    ProfileStore profiles(store);
    ASSERT_TRUE(profiles.SetText(AdvertPictureKey(4), "QUJD"));
    const struct {
        const char* request;
        const char* reply;
    } cases[] = {
        {"65|k|deck|", "f|65|r|s|"},
        {"66|k|deck|d|red backs|", "f|66|r|s|"},
        {"65|k|deck|", "f|65|r|s|red backs"},
        {"65|k|deck|n|bob|", "f|65|r|s|n|bob|"},  // bob keeps his own
        {"66|k|deck|d|blue|", "f|66|r|s|"},
        {"65|k|deck|", "f|65|r|s|blue"},
        {"66|k|deck|d|a^b|", "f|66|r|e|0|"},
        {"66|k||d|x|", "f|66|r|e|0|"},
        {"66|k|deck|", "f|66|r|e|0|"},  // no text at all
        {"65|k||", "f|65|r|e|0|"},
        {"72|k|deck|", "f|72|r|s|"},
        {"72|k|deck|", "f|72|r|e|0|"},
        {"65|k|deck|", "f|65|r|s|"},
        {"79|", "f|79|r|s|0"},
        {"80|d|7|", "f|80|r|s|"},
        {"79|", "f|79|r|s|7"},
        {"79|n|bob|", "f|79|r|s|n|bob|0"},
        {"80|d|-1|", "f|80|r|e|0|"},
        {"80|d|x|", "f|80|r|e|0|"},
        {"89|a|4|", "f|89|r|s|QUJD"},
        {"89|a|5|", "f|89|r|e|0|"},
        {"89|a|x|", "f|89|r|e|0|"},
        {"57|", "f|57|r|s|4711^ZAX^0"},
        {"58|n|bob|", "f|58|r|s|n|bob|un|2|"},
        {"58|n|zed|", "f|58|r|e|67|"},
        {"58|", "f|58|r|e|67|"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Own(c.request), c.reply) << c.request;
}

// The social layer's country requests beside the game's: 54 with "f" and the
// password sets the profile's country (and the game's flag for a code the
// game knows); 53 without names answers "<name>|<country>|".
TEST_F(UserApiTest, SocialCountryRequestsBesideTheGames) {
    StartSession();
    const struct {
        std::string text;
        std::string reply;
    } cases[] = {
        {"f|53|i|4711|u|" + uid + "|nf|0|", "f|53|r|s|ann||"},
        {"f|54|i|4711|u|ann|p|secret|nc|DE|", "f|54|r|s|"},
        {"f|53|i|4711|u|" + uid + "|nf|1|", "f|53|r|s|ann|DE|"},
        {"f|53|i|4711|u|" + uid + "|nf|0|u1|ann|", "f|53|r|s|ann|DE|"},  // the game's flag follows
        {"f|53|i|4711|u|" + uid + "|n|bob|nf|1|", "f|53|r|s|bob||"},
        {"f|53|i|4711|u|" + uid + "|n|zed|nf|1|", "f|53|r|e|67|"},
        {"f|54|i|4711|u|ann|p|wrong|nc|FR|", "f|54|r|e|49|"},
        {"f|54|i|4711|u|ann|p|secret|nc|a^b|", "f|54|r|e|0|"},
        {"f|54|i|4711|u|ann|p|secret|nc||", "f|54|r|e|0|"},
        // A code the game lacks stays on the profile only.
        {"f|54|i|4711|u|ann|p|secret|nc|Atlantis|", "f|54|r|s|"},
        {"f|53|i|4711|u|" + uid + "|nf|0|", "f|53|r|s|ann|Atlantis|"},
        {"f|53|i|4711|u|" + uid + "|nf|0|u1|ann|", "f|53|r|s|ann|DE|"},
        {"g|54|i|4711|u|" + uid + "|nc|19|", "f|54|r|s|"},
        {"f|53|i|4711|u|" + uid + "|nf|0|u1|ann|", "f|53|r|s|ann|FR|"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Ask(c.text), c.reply) << c.text;
}

// Own avatars have numbers for ids, as the game's avatar numbers are: a
// chosen own avatar stays chosen.
TEST_F(UserApiTest, ChoosingAnOwnAvatarKeepsIt) {
    StartSession();
    ASSERT_EQ(Own("71|d|\"iVBORw0KGgo=|"), "f|71|r|s|");
    std::string made = Own("70|");
    ASSERT_EQ(made.compare(0, 13, "f|70|r|s|a|1|"), 0) << made;
    ASSERT_EQ(Own("71|d|s3|"), "f|71|r|s|");
    ASSERT_EQ(Own("71|d|1|"), "f|71|r|s|");
    EXPECT_EQ(Own("70|"), made);
    // A one-character number that is no own avatar's is the game's.
    ASSERT_EQ(Own("71|d|7|"), "f|71|r|s|");
    EXPECT_EQ(Own("70|"), "f|70|r|s|a||t|");
}

// The game asks for a player's avatar by name (70 with "d"), for the seats
// of a room or a leaderboard's rows: it gets the picture the player chose
// on the profile, own or built-in, else the game's own number; a picture
// larger than the game reads whole, or a deleted one, goes as none.
TEST_F(UserApiTest, TheGameSeesTheChosenAvatar) {
    StartSession();
    ProfileStore profiles(store);
    ASSERT_TRUE(profiles.AddStockAvatar("s3", "c3RvY2s="));
    // A photo as the layer uploads one: larger than a game number's text.
    const std::string photo(6000, 'A'), huge(24 * 1024 + 4, 'B');
    const struct {
        std::string request, text;
    } steps[] = {
        {"71|d|\"" + photo + "|", "\"" + photo},  // uploaded: own avatar 1
        {"71|d|s3|", "\"c3RvY2s="},
        {"71|d|7|", "7"},
        {"71|d|1|", "\"" + photo},
        {"102|d|1|", ""},                          // the chosen one deleted
        {"71|d|7|", "7"},
        {"71|d|\"" + huge + "|", ""},            // own avatar 2
    };
    std::string bobUid;
    int stamp = 0;
    ASSERT_EQ(store.Login("bob", "secret", bobUid), AccountStore::eLoginOk);
    ASSERT_TRUE(store.StartSession(bobUid, stamp));
    for (const auto& step : steps) {
        std::string cut = step.request.substr(0, 12);
        ASSERT_EQ(Own(step.request), "f|" + step.request.substr(0, step.request.find('|')) + "|r|s|") << cut;
        std::string expected = "f|70|r|s|n|ann|d|" + (step.text.empty() ? "" : step.text + "|");
        EXPECT_EQ(Ask("f|70|i|4711|u|" + uid + "|n|ann|d|1|"), expected) << "after " << cut;
        // Another player asks the same.
        EXPECT_EQ(Ask("f|70|i|4711|u|" + bobUid + "|n|ann|d|1|"), expected) << "after " << cut;
    }
}

// An account keeps texts under at most its quota of keys; a kept key still
// takes new texts, and a removed one makes room.
TEST_F(UserApiTest, StoredTextsStopAtTheirQuotaOfKeys) {
    StartSession();
    store.SetQuotas({16, 500, 500, 2});
    EXPECT_EQ(Own("66|k|a|d|1|"), "f|66|r|s|");
    EXPECT_EQ(Own("66|k|b|d|1|"), "f|66|r|s|");
    EXPECT_EQ(Own("66|k|c|d|1|"), "f|66|r|e|0|");
    EXPECT_EQ(Own("66|k|b|d|2|"), "f|66|r|s|");
    EXPECT_EQ(Own("72|k|a|"), "f|72|r|s|");
    EXPECT_EQ(Own("66|k|c|d|1|"), "f|66|r|s|");
}
