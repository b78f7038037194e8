// What the lobby screens paint, read back from the recorded canvas calls.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "CMatchCanvas.h"
#include "LobbyFixture.h"
#include "support/CanvasLog.h"

using S = CGameState;

namespace {
const int kNoRoomText = 198, kComputerText = 56;
const int kLobbySprite = 72, kButtonSprite = 33, kIconSprite = 41;
const int kStartPressedButton = 103, kStartPressedFrame = 16, kReadyPressedFrame = 18;
}  // namespace

class LobbyPaint : public LobbyFixture {
protected:
    void SetUp() override {
        LobbyFixture::SetUp();
        if (IsSkipped())
            return;
        CMatchCanvas::SetRecorder(&canvas, true);
    }
    void TearDown() override {
        CMatchCanvas::SetRecorder(nullptr, true);
        LobbyFixture::TearDown();
    }
    void PaintOnce() {
        canvas.Clear();
        game->Paint();
    }
    int TextCount(const char* text) const {
        int n = 0;
        for (const std::string& t : canvas.texts)
            n += t == text ? 1 : 0;
        return n;
    }
    bool Drew(int sprite, int frame) const {
        return canvas.Has(CMatchCanvas::eFrame, sprite, frame) ||
               canvas.Has(CMatchCanvas::eSpecialFrame, sprite, frame);
    }

    CanvasLog canvas;
};

TEST_F(LobbyPaint, RoomListShowsHeardRoomsAndMarksEmptyRows) {
    BrowseRooms();
    OfferRoom(1);
    PaintOnce();
    std::string heard = Client::GetClientInstance(0)->GetCurrentRoomList(0).RoomName;
    EXPECT_FALSE(heard.empty());
    EXPECT_EQ(TextCount(heard.c_str()), 1);
    EXPECT_EQ(TextCount(S::MenuText(kNoRoomText)), 3);
}

// Six rooms heard fill a page of four and part of a second; the arrows turn
// the pages, and a row chooses the room of its page.
TEST_F(LobbyPaint, RoomListPagesThroughEveryRoomHeard) {
    const int kNextPage = 290, kPrevPage = 291, kArrows = 4;
    CGameStateMainMenu* m = BrowseRooms();
    Client* c = Client::GetClientInstance(0);
    const char* names[] = {"one", "two", "three", "four", "five", "six"};
    for (int i = 0; i < 6; i++)
        c->currentRooms[i] = {0x7F000010 + i, {}, (int)NET_CurrentFrame(), 1};
    for (int i = 0; i < 6; i++)
        snprintf(c->currentRooms[i].RoomName, sizeof(c->currentRooms[i].RoomName), "%s", names[i]);
    PaintOnce();
    for (int i = 0; i < 6; i++)
        EXPECT_EQ(TextCount(names[i]), i < 4 ? 1 : 0) << names[i];
    EXPECT_FALSE(canvas.Has(CMatchCanvas::eAnim, kArrows, 0)) << "no page before the first";
    EXPECT_TRUE(canvas.Has(CMatchCanvas::eAnim, kArrows, 1));
    Tap(kNextPage);
    PaintOnce();
    for (int i = 0; i < 6; i++)
        EXPECT_EQ(TextCount(names[i]), i < 4 ? 0 : 1) << names[i];
    EXPECT_EQ(TextCount(S::MenuText(kNoRoomText)), 2);
    EXPECT_TRUE(canvas.Has(CMatchCanvas::eAnim, kArrows, 0));
    EXPECT_FALSE(canvas.Has(CMatchCanvas::eAnim, kArrows, 1)) << "no page after the last";
    Tap(kRoomRow + 1);
    EXPECT_EQ(m->mpMenuRoomList->miCurrentSelect, 5);
    // Nobody listens at the sixth room's address: the join ends under the
    // notice, which a tap takes away.
    Settle();
    EXPECT_TRUE(m->mbJoinFailed);
    Tap(0);
    Tap(kPrevPage);
    PaintOnce();
    EXPECT_EQ(TextCount("one"), 1);
}

// Until the host names the guest's seat, the room is only its background,
// title, panel and Back.
TEST_F(LobbyPaint, GuestWithoutASeatSeesOnlyTheFrame) {
    CGameStateMainMenu* m = BrowseRooms();
    m->meMenuCtrlState = S::eMainMenu_RoomInfo;
    PaintOnce();
    EXPECT_TRUE(Drew(kLobbySprite, 0));
    EXPECT_FALSE(Drew(kLobbySprite, 1)) << "the host's panel";
    EXPECT_EQ(canvas.Count(CMatchCanvas::eFrame, kButtonSprite), 0);
    EXPECT_EQ(canvas.Count(CMatchCanvas::eSpecialFrame, kIconSprite), 0);
    EXPECT_EQ(TextCount(S::MenuText(23)), 0) << "no house rules";
}

TEST_F(LobbyPaint, HostRoomShowsSeatsRulesAndAStartThatWaits) {
    HostRoom();
    Tap(kSeatType + 2);
    Tap(kRule + 1);
    Client* c = Client::GetClientInstance(0);
    ASSERT_TRUE(FramesUntil([c] { return c->GetPlayerInfo(2).playerType == CPlayer::eNPCPlayer; }));
    ASSERT_TRUE(FramesUntil([c] { return c->GetPlayerInfo(0).playerName[0] != '\0'; }));
    PaintOnce();
    EXPECT_TRUE(Drew(kLobbySprite, 1));
    EXPECT_TRUE(Drew(kButtonSprite, 6)) << "Start waits: no second player";
    EXPECT_EQ(TextCount(c->GetPlayerInfo(0).playerName), 1);
    EXPECT_EQ(TextCount(S::MenuText(kComputerText)), 1);
    // Rule 1 switched off, the others on.
    EXPECT_TRUE(Drew(kLobbySprite, 7));
    EXPECT_TRUE(Drew(kLobbySprite, 3));
    EXPECT_FALSE(Drew(kLobbySprite, 8));
    // Seat 2's type button shows it taken, seats 1 and 3 empty.
    EXPECT_EQ(canvas.Count(CMatchCanvas::eFrame, kLobbySprite, 25), 1);
    EXPECT_EQ(canvas.Count(CMatchCanvas::eFrame, kLobbySprite, 24), 2);
    // Icons of the two taken seats, their back plates first.
    EXPECT_TRUE(Drew(kIconSprite, 16));
    EXPECT_TRUE(Drew(kIconSprite, 18));
    EXPECT_FALSE(Drew(kIconSprite, 17));
}

// A guest's Ready held down shows its own pressed look, not the host's Start.
TEST_F(LobbyPaint, GuestsPressedReadyIsNotStart) {
    BrowseRooms();
    OfferRoom(1);
    Tap(kRoomRow);
    Settle();
    Client* c = Client::GetClientInstance(0);
    ASSERT_TRUE(FramesUntil([c] { return c->GetSlotID() == 1; }));
    game->mbBnIsTouch = true;
    game->gBnTouchX = game->GetBnCenterX(kStartPressedButton);
    game->gBnTouchY = game->GetBnCenterY(kStartPressedButton);
    PaintOnce();
    EXPECT_TRUE(Drew(kButtonSprite, kReadyPressedFrame));
    EXPECT_FALSE(Drew(kButtonSprite, kStartPressedFrame));
}
