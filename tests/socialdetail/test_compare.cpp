// The comparison of the user's and a friend's games and trophies, against
// the service: the requests it sends in order, the tables it builds, and
// the pictures it keeps in the data folder and reads from there next time.
#include <gtest/gtest.h>

#include "DetailKit.h"
#include "Online/Common/Base64.h"
#include "support/EglTestContext.h"
#include "support/TestPictures.h"
#include "NEW_STYLE_Game/VQLiveState/VQLiveGameInfo.h"
#include "NEW_STYLE_Game/VQLiveState/VQLiveStateFriendDetail.h"

namespace {

using Detail = VQLiveStateFriendDetail;
const std::string kOwnGame = OnlineService::PRODUCT_ID;

class Compare : public DetailTest {
protected:
    // ann plays this game, 77 and 55; bob plays 77 and this game. Trophies
    // 1-3 of this game have pictures, ann holds 1 and bob 2; game 77 has
    // trophies 10 and 11, held by nobody, and no icon.
    void Seed() {
        AddAccounts({"ann", "bob"});
        MakeFriends("ann", "bob");
        auto s = OpenStores();
        const std::string ann = s->Uid("ann"), bob = s->Uid("bob");
        for (const auto& pid : {kOwnGame, std::string("77"), std::string("55")})
            ASSERT_TRUE(s->profiles.TouchGame(ann, pid));
        ASSERT_TRUE(s->profiles.TouchGame(bob, "77"));
        ASSERT_TRUE(s->profiles.TouchGame(bob, kOwnGame));
        ASSERT_TRUE(s->profiles.SetGameName("77", "Seven"));
        ASSERT_TRUE(s->profiles.SetGameIcon(kOwnGame, PictureText(), "png"));
        const char* names[] = {"Win", "Sweep", "Slam"};
        for (int id = 1; id <= 3; ++id)
            ASSERT_TRUE(s->profiles.AddTrophy(kOwnGame, {id, names[id - 1], "d", 10 * id, ""}, PictureText()));
        ASSERT_TRUE(s->profiles.AddTrophy("77", {10, "Ten", "d", 1, ""}, ""));
        ASSERT_TRUE(s->profiles.AddTrophy("77", {11, "Eleven", "d", 1, ""}, ""));
        ASSERT_TRUE(s->profiles.Award(ann, kOwnGame, 1));
        ASSERT_TRUE(s->profiles.Award(bob, kOwnGame, 2));
    }

    // ann, logged in, on bob's detail page, taps compare.
    bool OpenComparison() {
        if (!StartService() || !StartLoggedIn("ann"))
            return false;
        page = new Detail(app, "bob");
        app->PushVQLiveState(page);
        Frames(1);
        Click(319, 274);  // compare
        return true;
    }

    Detail* page = nullptr;
};

TEST_F(Compare, RequestsTablesAndCachedPictures) {
    Seed();
    ASSERT_TRUE(OpenComparison());
    EXPECT_EQ((std::vector<int>{63, 63, 87, 87, 87, 87, 86, 86, 90, 90}), Requests(10));
    ASSERT_EQ(Detail::FRIENDS_COMPARE, page->GetSubState());
    // In the order of ann's own list; game 55 is hers alone.
    ASSERT_EQ(2, page->CommonCount());
    EXPECT_EQ(atoi(kOwnGame.c_str()), page->CommonGame(0)->m_iProductId);
    EXPECT_EQ(77, page->CommonGame(1)->m_iProductId);
    EXPECT_STREQ("Seven", page->CommonGame(1)->m_szName);
    EXPECT_EQ(3, page->CommonTrophyTotal(0));
    EXPECT_EQ(2, page->CommonOwned(0));
    EXPECT_EQ(2, page->CommonTrophyTotal(1));
    EXPECT_EQ(0, page->CommonOwned(1));
    EXPECT_NE(nullptr, page->CommonGame(0)->m_pIcon);
    EXPECT_EQ(nullptr, page->CommonGame(1)->m_pIcon);  // the service had none
    EXPECT_TRUE(LocalFile("Game-" + kOwnGame + ".png"));
    EXPECT_FALSE(LocalFile("Game-77.png"));

    // Only trophies one of the two holds get a picture.
    Tap(200, 175);
    ASSERT_EQ(Detail::FRIENDS_COMPARE_DETAIL, page->GetSubState());
    EXPECT_EQ((std::vector<int>{84, 84}), Requests(2));
    EXPECT_TRUE(LocalFile("Trophy-1.png"));
    EXPECT_TRUE(LocalFile("Trophy-2.png"));
    EXPECT_FALSE(LocalFile("Trophy-3.png"));
    EXPECT_EQ(2, page->TrophiesList().Count());

    // A game nobody holds a trophy of: an empty list, no picture asked for.
    Click(30, 270);
    ASSERT_EQ(Detail::FRIENDS_COMPARE, page->GetSubState());
    Tap(200, 205);
    ASSERT_EQ(Detail::FRIENDS_COMPARE_DETAIL, page->GetSubState());
    EXPECT_EQ(0, page->TrophiesList().Count());
    EXPECT_TRUE(Requests(0).empty());

    // Again: ann's own list is kept, cached pictures are read from files.
    Click(30, 270);
    Click(30, 270);
    ASSERT_EQ(Detail::FRIENDS_DETAIL, page->GetSubState());
    Click(319, 274);
    EXPECT_EQ((std::vector<int>{63, 87, 87, 87, 87, 86, 86, 90}), Requests(8));
    ASSERT_EQ(Detail::FRIENDS_COMPARE, page->GetSubState());
    EXPECT_NE(nullptr, page->CommonGame(0)->m_pIcon);
    Tap(200, 175);
    EXPECT_TRUE(Requests(0).empty());
    EXPECT_NE(nullptr, page->CommonGame(0)->m_pTrophies[0].m_pIcon);
}

// Downloaded pictures are stored bottom row first; drawn as they lie they
// would stand on their heads. A game picture red above and blue below.
TEST_F(Compare, GamePictureStandsUpright) {
    Seed();
    const std::vector<unsigned char> png =
        MakePng(57, 57, true, [](int, int y) { return y < 28 ? 0xFFFF0000u : 0xFF0000FFu; });
    char* text = nullptr;
    int length = 0;
    vqlive::base64_encode(reinterpret_cast<const char*>(png.data()), int(png.size()), text, length);
    ASSERT_TRUE(OpenStores()->profiles.SetGameIcon(kOwnGame, std::string(text, size_t(length)), "png"));
    delete[] text;
    ASSERT_TRUE(OpenComparison());
    Requests(10);
    Tap(200, 175);
    Requests(2);
    ASSERT_EQ(Detail::FRIENDS_COMPARE_DETAIL, page->GetSubState());
    ASSERT_NE(nullptr, page->CommonGame(0)->m_pIcon);
    // Drawn at (50, 40), 64 pixels high; the lower part lies under the
    // page's own half-clear frames.
    PaintPass([&] { page->Paint(); });
    EXPECT_EQ(0xFFFF0000u, Gl().ReadLogicalPixel(80, 48));
    const uint32_t low = Gl().ReadLogicalPixel(80, 96);
    EXPECT_LT((low >> 16) & 0xFF, 0x40u) << std::hex << low;
    EXPECT_GT(low & 0xFF, 0x80u) << std::hex << low;
}

TEST_F(Compare, NoCommonGameGivesAnEmptyListWithoutTrophyRequests) {
    AddAccounts({"ann", "bob"});
    MakeFriends("ann", "bob");
    {
        auto s = OpenStores();
        ASSERT_TRUE(s->profiles.TouchGame(s->Uid("ann"), "55"));
        ASSERT_TRUE(s->profiles.TouchGame(s->Uid("bob"), "77"));
    }
    ASSERT_TRUE(OpenComparison());
    EXPECT_EQ((std::vector<int>{63, 63}), Requests(2));
    ASSERT_EQ(Detail::FRIENDS_COMPARE, page->GetSubState());
    EXPECT_EQ(0, page->CommonCount());
    Tap(200, 175);  // no row to open
    EXPECT_EQ(Detail::FRIENDS_COMPARE, page->GetSubState());
}

}  // namespace
