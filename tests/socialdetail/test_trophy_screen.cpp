// The trophy screen against the service: the loading chain, the cover flow
// under dragging fingers, the grid's scrolling and selection, and a screen
// with no game at all.
#include <gtest/gtest.h>

#include "DetailKit.h"
#include "NEW_STYLE_Game/VQLiveState/VQLiveGameInfo.h"
#include "NEW_STYLE_Game/VQLiveState/VQLiveStateTrophy.h"
#include "Online/Web/VQZephnetUser.h"
#include "support/WebFakes.h"

namespace {

const std::string kOwnGame = OnlineService::PRODUCT_ID;

class TrophyScreen : public DetailTest {
protected:
    // ann plays this game (nine trophies with pictures, she holds 1 and 2),
    // then 77 and 55 (no icons, no trophies).
    void Seed() {
        AddAccounts({"ann"});
        auto s = OpenStores();
        const std::string ann = s->Uid("ann");
        for (const auto& pid : {kOwnGame, std::string("77"), std::string("55")})
            ASSERT_TRUE(s->profiles.TouchGame(ann, pid));
        ASSERT_TRUE(s->profiles.SetGameIcon(kOwnGame, PictureText(), "png"));
        for (int id = 1; id <= 9; ++id)
            ASSERT_TRUE(s->profiles.AddTrophy(kOwnGame, {id, "T" + std::to_string(id), "d", id, ""}, PictureText()));
        ASSERT_TRUE(s->profiles.Award(ann, kOwnGame, 1));
        ASSERT_TRUE(s->profiles.Award(ann, kOwnGame, 2));
    }
    // Logged in, the game list fetched as the main menu does, the screen on
    // top.
    void Open(bool fetchGames = true) {
        ASSERT_TRUE(StartService());
        ASSERT_TRUE(StartLoggedIn("ann"));
        if (fetchGames) {
            webtest::RecordingObserver rec;
            VQLiveState::m_vq_user->RegisterObserver(&rec);
            VQLiveState::m_vq_user->sendGetUserGameList(nullptr, 0, 0);
            ASSERT_TRUE(PumpUntil([&] { return !rec.events.empty(); }));
            NewRequests();
        }
        screen = new VQLiveStateTrophy(app);
        app->PushVQLiveState(screen);
    }
    // Press, two held frames at the end point (the touchpad reports a held
    // finger where it was one frame earlier), release.
    void Drag(int x0, int y0, int x1, int y1) {
        Frame(x0, y0, true);
        Frame(x1, y1, true);
        Frame(x1, y1, true);
        Frame(x1, y1, false);
    }

    VQLiveStateTrophy* screen = nullptr;
};

TEST_F(TrophyScreen, ChainLoadsPicturesListsAndEarnedTrophyPictures) {
    Seed();
    Open();
    ASSERT_EQ(3, screen->GameCount());
    EXPECT_EQ((std::vector<int>{90, 90, 90, 87, 87, 87, 86, 86, 86, 84, 84}), Requests(11));
    EXPECT_NE(nullptr, screen->UserGame(0)->m_pIcon);
    EXPECT_EQ(nullptr, screen->UserGame(1)->m_pIcon);
    EXPECT_EQ(2, screen->UserGame(0)->m_iTrophyCount);
    EXPECT_EQ(9, screen->GameTrophies(0)->m_iTrophyCount);
    EXPECT_EQ(3, screen->GetPageLines(0));
    EXPECT_NE(nullptr, screen->UserGame(0)->m_pTrophies[1].m_pIcon);
    EXPECT_TRUE(LocalFile("Game-" + kOwnGame + ".png"));
    EXPECT_TRUE(LocalFile("Trophy-2.png"));
    EXPECT_FALSE(LocalFile("Trophy-3.png"));
    EXPECT_EQ(0, screen->SelTrophy(0));

    // Taps select a cell; one outside the grid clears the selection.
    const struct {
        int x, y, sel;
    } taps[] = {{114, 140, 1}, {40, 220, 4}, {30, 140, -1}, {300, 279, 11}, {320, 140, -1}};
    for (const auto& t : taps) {
        Tap(t.x, t.y);
        EXPECT_EQ(t.sel, screen->SelTrophy(0)) << t.x << "," << t.y;
    }
    // Three rows scroll by at most one.
    Drag(100, 220, 100, 170);
    EXPECT_EQ(-50, screen->ListScroll(0));
    Drag(100, 220, 100, 150);
    EXPECT_EQ(-74, screen->ListScroll(0));
    Drag(100, 150, 100, 240);
    EXPECT_EQ(0, screen->ListScroll(0));
    // Reopened, every picture comes from the files.
    app->PopVQLiveState(true);
    Frames(1);
    NewRequests();
    screen = new VQLiveStateTrophy(app);
    app->PushVQLiveState(screen);
    EXPECT_EQ((std::vector<int>{90, 90, 87, 87, 87, 86, 86, 86}), Requests(8));
    Frames(10);
    EXPECT_TRUE(NewRequests().empty());
    EXPECT_NE(nullptr, screen->UserGame(0)->m_pTrophies[0].m_pIcon);
}

TEST_F(TrophyScreen, ADragOfMoreThanHalfACoverMovesTheFlowOnePlace) {
    Seed();
    Open();
    // Three games: positions -1 (game 1), 0 (game 0) and 1 (game 2).
    const struct {
        int dx, pos, game;
    } drags[] = {{61, 120, 2},   {-59, 120, 2}, {-61, 0, 0},     {60, 120, 2},
                 {-180, -120, 1}, {-100, -120, 1}, {59, -120, 1}, {199, 120, 2}};
    for (const auto& d : drags) {
        Drag(200, 100, 200 + d.dx, 100);
        EXPECT_EQ(d.pos, screen->CoverPos()) << d.dx;
        EXPECT_EQ(d.game, screen->CurGame()) << d.dx;
    }
}

TEST_F(TrophyScreen, CoverPositionsAndSnapping) {
    const struct {
        int position, games, game;
    } positions[] = {{0, 1, 0}, {-1, 2, 1}, {1, 2, -1}, {-2, 5, 3}, {-1, 5, 1}, {1, 5, 2}, {2, 5, 4}, {3, 5, -1}};
    for (const auto& p : positions)
        EXPECT_EQ(p.game, VQLiveStateTrophy::GameAtPosition(p.position, p.games)) << p.position;
    const struct {
        int pixels, games, pos;
    } snaps[] = {{59, 1, 0}, {61, 1, 0}, {60, 3, 120}, {-60, 3, -120}, {-59, 3, 0}, {500, 5, 240}, {-500, 5, -240}};
    for (const auto& s : snaps)
        EXPECT_EQ(s.pos, VQLiveStateTrophy::SnapCoverPos(s.pixels, s.games)) << s.pixels;
}

// A cover's left edge lies between pixels; each place on it is the edge
// plus its distance, truncated once (truncating the edge first moves the
// right-hand places a pixel where the sum turns positive).
TEST_F(TrophyScreen, CoverPlacesTruncateTheWholeSum) {
    const struct {
        int c, k, x;
    } places[] = {{0, 0, -163}, {0, 298, 135}, {-150, 8, -93}, {-150, 308, 206}, {-60, 301, 162}, {180, 8, -228}};
    for (const auto& p : places)
        EXPECT_EQ(p.x, VQLiveStateTrophy::CoverX(p.c, p.k)) << p.c << " " << p.k;
}

// The tables are empty without a game: taps and drags used to index them.
TEST_F(TrophyScreen, WithNoGameOnlyBackAnswers) {
    AddAccounts({"ann"});
    Open(false);
    ASSERT_EQ(0, screen->GameCount());
    Tap(114, 140);
    Drag(200, 100, 300, 100);
    Drag(100, 220, 100, 150);
    Frames(5);
    EXPECT_EQ(screen, app->GetCurState());
    EXPECT_EQ(0, screen->CoverPos());
    EXPECT_EQ(-1, screen->SelTrophy(0));
    EXPECT_TRUE(NewRequests().empty());
    Tap(30, 270);
    Frames(6);
    EXPECT_NE(screen, app->GetCurState());
}

}  // namespace
