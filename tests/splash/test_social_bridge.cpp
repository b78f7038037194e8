// The invited list, the pending online action the social layer hands back,
// the add-friend check and the friend picker's input.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SplashFixture.h"
#include "ZephnetFriends.h"

namespace {

// A friend list as a new friend-list reply leaves it.
void NewFriendList(const char* const* names, int count) {
    // Empties the list first, so the names given are the whole list. The last test relies on this
    // helper to close an open picker.
    resetFriendList();
    for (int i = 0; i < count; i++)
        addToFriendList(names[i], "EN");
}

class SocialBridge : public SplashFixture {
protected:
    // A skip raised in the base SetUp leaves only that function, so it is asked for again here
    // before anything touches the game. Friends are cleared before the game starts and once more
    // in TearDown, so no test sees another's names.
    void SetUp() override {
        SplashFixture::SetUp();
        if (IsSkipped())
            return;
        ZephnetClearFriends();
        StartGame();
    }
    void TearDown() override {
        ZephnetClearFriends();
        SplashFixture::TearDown();
    }
    // Returns all three slots, empty ones included, so a comparison shows both the order of the
    // names and the "" left behind at the end.
    std::vector<std::string> Invited() const {
        std::vector<std::string> names;
        for (int i = 0; i < 3; i++)
            names.push_back(game->InviteFriendName[i]);
        return names;
    }
    // The picker's input with a released tap on one button.
    void InviteClick(CGame::stInviteFriend& data, int button) {
        // A tap is the button's flag together with a finished touch and leave to respond.
        // HandleInvite is called directly, with no frame in between, and the flag and the touch
        // are taken back so that the next click presses its own button alone.
        gBnActive[button] = true;
        game->mbTouchOver = true;
        game->mbCanResponse = true;
        game->HandleInvite(data);
        gBnActive[button] = false;
        game->mbTouchOver = false;
    }
};

using Names = std::vector<std::string>;

// Of six names offered three stay: "ALICE" repeats the first in another case, "" is no name, and
// "Dave" finds the list full. Valid indexes are 0 to 2, so -1 and 3 give null.
TEST_F(SocialBridge, InvitedListKeepsThreeNamesEachOnceInAnyCase) {
    game->AddToInviteFriendList("Alice");
    game->AddToInviteFriendList("ALICE");
    game->AddToInviteFriendList("Bob");
    game->AddToInviteFriendList("");
    game->AddToInviteFriendList("Carol");
    game->AddToInviteFriendList("Dave");
    EXPECT_EQ(game->getInvitedFriendNum(), 3);
    EXPECT_EQ(Invited(), (Names{"Alice", "Bob", "Carol"}));
    EXPECT_EQ(game->getInvitedFriend(-1), nullptr);
    EXPECT_EQ(game->getInvitedFriend(3), nullptr);
    EXPECT_STREQ(game->getInvitedFriend(2), "Carol");
    EXPECT_TRUE(game->CanPaintInviteName(2));
    EXPECT_FALSE(game->CanPaintInviteName(3));
}

// Removal ignores case and moves later names down: without "bob", Carol goes from slot 2 to slot 1
// and slot 2 becomes "". An unknown name changes nothing.
TEST_F(SocialBridge, RemovingANameClosesTheGap) {
    struct Case {
        const char* remove;
        Names want;
        int count;
    } cases[] = {
        {"bob", {"Alice", "Carol", ""}, 2},
        {"Carol", {"Alice", "Bob", ""}, 2},
        {"Alice", {"Bob", "Carol", ""}, 2},
        {"Zed", {"Alice", "Bob", "Carol"}, 3},
    };
    for (const Case& c : cases) {
        game->ResetInviteFriendName();
        for (const char* name : {"Alice", "Bob", "Carol"})
            game->AddToInviteFriendList(name);
        game->RemoveInviteFriendName(c.remove);
        EXPECT_EQ(Invited(), c.want) << c.remove;
        EXPECT_EQ(game->getInvitedFriendNum(), c.count) << c.remove;
        // The count is the first index past the end: 2 after a removal, where the slot exists but
        // is empty, and 3 when nothing was removed.
        EXPECT_EQ(game->getInvitedFriend(game->getInvitedFriendNum()), nullptr) << c.remove;
    }
    // The slot that was freed takes the next name.
    game->AddToInviteFriendList("Dave");
    EXPECT_EQ(game->getInvitedFriendNum(), 3);
}

TEST_F(SocialBridge, LeaderboardRequestSetsAction4AndSetsTheSuspendedMatchAside) {
    // Raised before the request, so that there is a match to set aside: the flag must go down
    // while mbHaveSaveBak goes up.
    User(0).mbHaveMatchSave = true;
    enterLeaderBoard();
    EXPECT_EQ(game->mbSuspendMatchSave, 4);
    EXPECT_STREQ(game->mbAutoGameName, "");
    EXPECT_TRUE(game->mbAutoEntryOnline);
    EXPECT_TRUE(game->mbHaveSaveBak);
    EXPECT_FALSE(User(0).mbHaveMatchSave);
}

TEST_F(SocialBridge, ClearingTheActionLeavesEverythingElse) {
    autoStartGame(1, "Friend");
    // Raised between the two calls, so the last check speaks for the call with action 0 alone.
    // That call also drops its own name, "Other", and keeps "Friend".
    User(0).mbHaveMatchSave = true;
    autoStartGame(0, "Other");
    EXPECT_EQ(game->mbSuspendMatchSave, 0);
    EXPECT_STREQ(game->mbAutoGameName, "Friend");
    EXPECT_TRUE(game->mbAutoEntryOnline);
    EXPECT_TRUE(User(0).mbHaveMatchSave);
}

// A name is refused when it is in the friend list or among those waiting to be added, whatever its
// case.
TEST_F(SocialBridge, OnlyStrangersMayBeOfferedAsFriends) {
    const char* friends[] = {"Alice", "Bob"};
    NewFriendList(friends, 2);
    ZephnetSetOwnName("Me");
    addToFriendToAddList("Carol");
    EXPECT_FALSE(game->CanAddFriend("alice"));
    EXPECT_FALSE(game->CanAddFriend("CAROL"));
    EXPECT_TRUE(game->CanAddFriend("Dave"));
}

// A page holds four rows, so nine friends begin at 0, 4 and 8. The chosen friend is the page's
// first index plus the row: button 410 gives 8 + 0, the last friend, while 411 would give 9, past
// the end.
TEST_F(SocialBridge, PickerPagesThroughNineFriendsAndInvitesTheChosenOne) {
    const char* friends[] = {"f0", "f1", "f2", "f3", "f4", "f5", "f6", "f7", "Bartholomew"};
    NewFriendList(friends, 9);
    CGame::stInviteFriend data = {};
    data.mbIsAddRequest = true;
    data.miMaxFriendNum = 9;
    InviteClick(data, 406);  // back on the first page: nothing
    EXPECT_EQ(data.miBeginID, 0u);
    InviteClick(data, 407);
    EXPECT_EQ(data.miBeginID, 4u);
    EXPECT_EQ(data.miPageID, 1u);
    InviteClick(data, 407);
    EXPECT_EQ(data.miBeginID, 8u);
    InviteClick(data, 407);  // the last page has no forward arrow
    EXPECT_EQ(data.miBeginID, 8u);
    EXPECT_EQ(data.miPageID, 2u);
    InviteClick(data, 411);  // row 1 of the last page holds nobody
    EXPECT_FALSE(data.mbPaintConfirm);
    InviteClick(data, 410);
    EXPECT_TRUE(data.mbPaintConfirm);
    EXPECT_EQ(data.miWillInviteID, 8u);
    InviteClick(data, 228);  // No: back to the list
    EXPECT_FALSE(data.mbPaintConfirm);
    EXPECT_TRUE(data.mbIsAddRequest);
    // No dropped the choice, so the row is tapped again before Yes can confirm it.
    InviteClick(data, 410);
    InviteClick(data, 229);  // Yes
    EXPECT_FALSE(data.mbIsAddRequest);
    EXPECT_STREQ(ZephnetLastInvited(), "Bartholomew");
    EXPECT_STREQ(game->getInvitedFriend(0), "Bartholomew");
}

TEST_F(SocialBridge, ANewFriendListClosesThePicker) {
    // Opened away from the first page, so the test sees both the closing and the return to the
    // start.
    game->tInviteFriendData.mbIsAddRequest = true;
    game->tInviteFriendData.miBeginID = 4;
    const char* friends[] = {"Alice"};
    NewFriendList(friends, 1);
    EXPECT_FALSE(game->tInviteFriendData.mbIsAddRequest);
    EXPECT_EQ(game->tInviteFriendData.miBeginID, 0u);
}

}  // namespace
