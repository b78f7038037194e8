// The online rooms and the leaderboard against the service: the room list
// paged four at a time, a room made by the rules screen with a guest kicked,
// a friend invited from a free seat through the friend picker, a guest told
// when its room goes away, and the leaderboard's pages and own line.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <string>

#include "CMatchCanvas.h"
#include "OnlineMenuFixture.h"
#include "Zephnet/ZephnetFriends.h"

using S = CGameState;

namespace {
const int kPickerClose = 409, kPickerRow = 410, kNo = 228, kYes = 229;
}

class OnlineRooms : public OnlineMenuFixture {
protected:
    // Accounts p1..pN without passwords, each with a score of 100 - i.
    void AddPlayers(int n) {
        for (int i = 1; i <= n; i++) {
            std::string name = "p" + std::to_string(i);
            Sql("INSERT INTO accounts (uid, nickname, pwhash) VALUES ('id-" + name + "', '" + name + "', '-')");
            Sql("INSERT INTO scores (uid, score) VALUES ('id-" + name + "', " + std::to_string(100 - i) + ")");
            // A live web session, which the game server's login asks for.
            Sql("INSERT INTO sessions (uid, stamp, seen) VALUES ('id-" + name + "', 1, strftime('%s', 'now'))");
        }
    }
    void LogInAnn() {
        TapOnline();
        ASSERT_TRUE(LogIn("ann", "pw_123", false));
    }
    bool InState(int state) {
        return FramesUntil([this, state] { return menu->meMenuCtrlState == state; });
    }
    bool Painted(const char* text) {
        canvas.Clear();
        game->Paint();
        return canvas.HasText(text);
    }
    // Messages in the user's in-box on the service.
    int InvitationsTo(const std::string& name) {
        sqlite3* db = nullptr;
        sqlite3_stmt* st = nullptr;
        int n = -1;
        if (sqlite3_open(DbPath().c_str(), &db) == SQLITE_OK &&
            sqlite3_prepare_v2(db, "SELECT COUNT(*) FROM messages m JOIN accounts a ON a.uid = m.recipient"
                                   " WHERE a.nickname = ?1", -1, &st, nullptr) == SQLITE_OK) {
            sqlite3_busy_timeout(db, 2000);
            sqlite3_bind_text(st, 1, name.c_str(), -1, SQLITE_TRANSIENT);
            if (sqlite3_step(st) == SQLITE_ROW)
                n = sqlite3_column_int(st, 0);
        }
        sqlite3_finalize(st);
        sqlite3_close(db);
        return n;
    }
    bool ArrowShown(int slot) {
        for (const CMatchCanvas::tOp& op : canvas.Find(CMatchCanvas::eAnim, 4))
            if (op.frame == slot)
                return true;
        return false;
    }
};

TEST_F(OnlineRooms, TheRoomListPagesFourRoomsAtATime) {
    AddPlayers(6);
    std::vector<std::unique_ptr<OtherPlayer>> hosts;
    for (int i = 1; i <= 6; i++) {
        hosts.emplace_back(new OtherPlayer(service->GamePort(), "id-p" + std::to_string(i)));
        ASSERT_TRUE(hosts.back()->Ok() && hosts.back()->CreateRoom()) << i;
    }
    LogInAnn();
    Tap(kJoin);
    ASSERT_TRUE(InState(S::eMainMenu_OnlineRoomList));
    ASSERT_TRUE(FramesUntil([this] { return Online()->GetRoomCount() == 6; }));
    for (int i = 1; i <= 4; i++)
        EXPECT_TRUE(Painted(("p" + std::to_string(i)).c_str())) << i;
    EXPECT_FALSE(Painted("p5"));
    EXPECT_TRUE(ArrowShown(1));
    EXPECT_FALSE(ArrowShown(0));

    Tap(kPrevRooms);
    Settle(40);
    EXPECT_EQ(menu->m_roomPage, 0);
    Tap(kNextRooms);
    ASSERT_TRUE(FramesUntil([this] { return menu->m_roomPage == 1 && Online()->GetRoomCount() == 2; }));
    EXPECT_TRUE(Painted("p5"));
    EXPECT_TRUE(canvas.HasText("p6"));
    EXPECT_FALSE(canvas.HasText("p1"));
    EXPECT_TRUE(ArrowShown(0));
    EXPECT_FALSE(ArrowShown(1));
    Tap(kNextRooms);  // two rooms on this page: no page beyond
    Settle(40);
    EXPECT_EQ(menu->m_roomPage, 1);
    Tap(kPrevRooms);
    ASSERT_TRUE(FramesUntil([this] { return menu->m_roomPage == 0 && Online()->GetRoomCount() == 6; }));

    // A row of the page joins its room, whose rules come along.
    Tap(kRoomRow + 1);
    ASSERT_TRUE(InState(S::eMainMenu_OnlineRoomInfo));
    EXPECT_FALSE(menu->mbCreateSever);
    ASSERT_TRUE(FramesUntil([this] { return std::string(Online()->GetName(1)) == "ann"; }));
    EXPECT_STREQ(Online()->GetName(0), "p2");
}

TEST_F(OnlineRooms, TheCreatorKicksAGuestAndStartNeedsTwoPlayers) {
    LogInAnn();
    Tap(kCreate);
    ASSERT_TRUE(InState(S::eMainMenu_OnlineRoomRule));
    for (bool r : game->onlineRules)
        EXPECT_TRUE(r);
    Tap(kRuleOk);
    ASSERT_TRUE(InState(S::eMainMenu_OnlineRoomInfo));
    EXPECT_TRUE(menu->mbCreateSever);
    ASSERT_TRUE(FramesUntil([this] { return Online()->GetData()->miPendingRequest == 0; }));

    OtherPlayer bob(service->GamePort(), Uid("bob", "bob_pw"));
    ASSERT_TRUE(bob.Ok() && bob.Join("ann"));
    ASSERT_TRUE(FramesUntil([this] { return std::string(Online()->GetName(1)) == "bob"; }));
    EXPECT_TRUE(Painted("bob"));

    Tap(kSeat + 1);
    ASSERT_TRUE(FramesUntil([this] { return Online()->GetmJoinedRoom().GetPlayerCount() == 1; }));
    EXPECT_FALSE(Painted("bob"));
    Tap(kStart);  // alone in the room: nothing is sent
    Frames(20);
    EXPECT_FALSE(Online()->IsGameStartted());
    EXPECT_EQ(menu->meMenuCtrlState, S::eMainMenu_OnlineRoomInfo);
}

// Bob is on Ann's friend list when she logs in. A tap on her room's free
// seat opens the friend picker over the room, whose own buttons then rest;
// its close button shuts it; Bob's row asks whether to invite him, No goes
// back to the list and Yes invites him: the service gets the invitation
// (Bob has no live link, so it goes as a message) and the seat shows him
// as invited.
TEST_F(OnlineRooms, AFreeSeatInvitesAFriendThroughThePicker) {
    Sql("INSERT INTO friends (uid, friend) VALUES ('" + Uid("ann", "pw_123") + "', '" + Uid("bob", "bob_pw") + "')");
    LogInAnn();
    ASSERT_EQ(getFriendCount(), 1);
    Tap(kCreate);
    ASSERT_TRUE(InState(S::eMainMenu_OnlineRoomRule));
    Tap(kRuleOk);
    ASSERT_TRUE(InState(S::eMainMenu_OnlineRoomInfo));
    ASSERT_TRUE(FramesUntil([this] { return Online()->GetData()->miPendingRequest == 0; }));
    CGame::stInviteFriend& picker = game->tInviteFriendData;

    Tap(kSeat + 1);
    ASSERT_TRUE(picker.mbIsAddRequest);
    EXPECT_EQ(picker.miMaxFriendNum, 1u);  // painted over the room
    Tap(kBack);
    Settle(40);
    EXPECT_EQ(menu->meMenuCtrlState, S::eMainMenu_OnlineRoomInfo);
    EXPECT_TRUE(picker.mbIsAddRequest);
    Tap(kPickerClose);
    EXPECT_FALSE(picker.mbIsAddRequest);
    EXPECT_EQ(menu->meMenuCtrlState, S::eMainMenu_OnlineRoomInfo);

    Tap(kSeat + 2);
    ASSERT_TRUE(picker.mbIsAddRequest);
    Tap(kPickerRow + 1);  // no friend on that row
    EXPECT_FALSE(picker.mbPaintConfirm);
    Tap(kPickerRow);
    ASSERT_TRUE(picker.mbPaintConfirm);
    Tap(kPickerClose);  // the confirmation hides the close button
    EXPECT_TRUE(picker.mbPaintConfirm);
    Tap(kNo);
    EXPECT_FALSE(picker.mbPaintConfirm);
    EXPECT_TRUE(picker.mbIsAddRequest);
    EXPECT_EQ(game->getInvitedFriendNum(), 0);
    Tap(kPickerRow);
    Tap(kYes);
    EXPECT_FALSE(picker.mbIsAddRequest);
    ASSERT_EQ(game->getInvitedFriendNum(), 1);
    EXPECT_STREQ(game->getInvitedFriend(0), "bob");
    EXPECT_TRUE(Painted("Invited: bob"));
    EXPECT_TRUE(FramesUntil([this] { return InvitationsTo("bob") == 1; }));
    EXPECT_EQ(menu->meMenuCtrlState, S::eMainMenu_OnlineRoomInfo);
}

// A guest whose room goes away before the start, its maker removing it or
// leaving, is told so on the room screen; a tap takes it to the action menu.
class RoomGoesAway : public OnlineRooms, public testing::WithParamInterface<bool> {};

TEST_P(RoomGoesAway, TheGuestIsToldAndATapLeaves) {
    const bool kicked = GetParam();
    OtherPlayer bob(service->GamePort(), Uid("bob", "bob_pw"));
    ASSERT_TRUE(bob.Ok() && bob.CreateRoom());
    LogInAnn();
    Tap(kJoin);
    ASSERT_TRUE(FramesUntil([this] { return Online()->GetRoomCount() == 1; }));
    Tap(kRoomRow);
    ASSERT_TRUE(InState(S::eMainMenu_OnlineRoomInfo));
    ASSERT_TRUE(FramesUntil([this] { return std::string(Online()->GetName(1)) == "ann"; }));
    Tap(kSeat + 2);  // a guest's tap on a free seat opens no picker
    EXPECT_FALSE(game->tInviteFriendData.mbIsAddRequest);
    EXPECT_FALSE(PaintsText(569));
    ASSERT_TRUE(kicked ? bob.Kick("ann") : bob.Leave());
    ASSERT_TRUE(FramesUntil([this] { return Online()->IsKickOut(); }));
    Frames(2);
    EXPECT_EQ(menu->meMenuCtrlState, S::eMainMenu_OnlineRoomInfo);
    EXPECT_TRUE(PaintsText(569));
    Tap(kAnywhere);
    EXPECT_TRUE(InState(S::eMainMenu_OnlineAction));
    EXPECT_FALSE(PaintsText(569));
}

INSTANTIATE_TEST_SUITE_P(KickedOrMakerLeft, RoomGoesAway, testing::Bool());

TEST_F(OnlineRooms, TheLeaderboardPagesFiveRowsAndShowsTheOwnLine) {
    AddPlayers(7);
    Sql("INSERT INTO scores (uid, score) VALUES ('" + Uid("ann", "pw_123") + "', 50)");
    LogInAnn();
    Tap(kBoard);
    ASSERT_TRUE(InState(S::eMainMenu_OnlineHighScore));
    ASSERT_TRUE(FramesUntil([this] { return Online()->HasRanking(); }));
    Frame();
    EXPECT_EQ(menu->miRankMaxPage, 2);
    EXPECT_TRUE(Painted("p1"));
    EXPECT_TRUE(canvas.HasText("p5"));
    EXPECT_FALSE(canvas.HasText("p6"));
    EXPECT_TRUE(canvas.HasText("99"));
    EXPECT_TRUE(canvas.HasText("Score: 50   Rank: 8"));

    Tap(kNextRanks);
    EXPECT_EQ(menu->miRankPage, 1);
    EXPECT_TRUE(Painted("p6"));
    EXPECT_TRUE(canvas.HasText("p7"));
    EXPECT_TRUE(canvas.HasText("ann"));
    EXPECT_TRUE(canvas.HasText("10"));  // rows beyond the list still show their rank
    EXPECT_FALSE(canvas.HasText("p1"));
    Tap(kNextRanks);
    EXPECT_EQ(menu->miRankPage, 1);
    Tap(kPrevRanks);
    EXPECT_EQ(menu->miRankPage, 0);

    Tap(kBack);
    EXPECT_TRUE(InState(S::eMainMenu_OnlineAction));
}

TEST_F(OnlineRooms, APlayerWithoutRankSeesTheNoRankLine) {
    LogInAnn();
    Tap(kBoard);
    ASSERT_TRUE(InState(S::eMainMenu_OnlineHighScore));
    ASSERT_TRUE(FramesUntil([this] { return Online()->HasRanking(); }));
    if (Online()->GetRankingIndex() >= 1)
        GTEST_SKIP() << "the service ranks players without a score";
    EXPECT_TRUE(PaintsText(209));
}
