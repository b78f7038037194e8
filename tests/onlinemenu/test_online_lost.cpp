// The online screens after the login when the service goes away (its
// program ends under them): each tells the player within three seconds'
// frames and stands still under the notice; a tap leads to the multiplayer
// choice without the facade, as the table's notice does.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "OnlineMenuFixture.h"

using S = CGameState;

namespace {
// Frames of three seconds at the game's 30 a second.
const int kThreeSeconds = 90;
const int kServiceLost = 201, kRoomClosed = 569;
}  // namespace

class OnlineLost : public OnlineMenuFixture, public testing::WithParamInterface<int> {
public:
    // From the action menu to each screen, ready.
    void ToActionMenu() {}
    void ToRoomList() {
        Tap(kJoin);
        ASSERT_TRUE(InState(S::eMainMenu_OnlineRoomList));
    }
    void ToRules() {
        Tap(kCreate);
        ASSERT_TRUE(InState(S::eMainMenu_OnlineRoomRule));
    }
    void ToOwnRoom() {
        ToRules();
        Tap(kRuleOk);
        ASSERT_TRUE(InState(S::eMainMenu_OnlineRoomInfo));
        ASSERT_TRUE(FramesUntil([this] { return Online()->GetData()->miPendingRequest == 0; }));
    }
    void ToOthersRoom() {
        Tap(kJoin);
        ASSERT_TRUE(FramesUntil([this] { return Online()->GetRoomCount() == 1; }));
        Tap(kRoomRow);
        ASSERT_TRUE(InState(S::eMainMenu_OnlineRoomInfo));
        ASSERT_TRUE(FramesUntil([this] { return std::string(Online()->GetName(1)) == "ann"; }));
    }
    void ToLeaderboard() {
        Tap(kBoard);
        ASSERT_TRUE(InState(S::eMainMenu_OnlineHighScore));
        ASSERT_TRUE(FramesUntil([this] { return Online()->HasRanking(); }));
    }

protected:
    bool InState(int state) {
        return FramesUntil([this, state] { return menu->meMenuCtrlState == state; });
    }

    std::unique_ptr<OtherPlayer> bob;
};

namespace {
struct LostCase {
    const char* screen;
    int state;
    void (OnlineLost::*reach)();
    bool othersRoom;
};
const LostCase kCases[] = {
    {"action menu", S::eMainMenu_OnlineAction, &OnlineLost::ToActionMenu, false},
    {"room list", S::eMainMenu_OnlineRoomList, &OnlineLost::ToRoomList, true},
    {"rules page", S::eMainMenu_OnlineRoomRule, &OnlineLost::ToRules, false},
    {"own room", S::eMainMenu_OnlineRoomInfo, &OnlineLost::ToOwnRoom, false},
    {"another's room", S::eMainMenu_OnlineRoomInfo, &OnlineLost::ToOthersRoom, true},
    {"leaderboard", S::eMainMenu_OnlineHighScore, &OnlineLost::ToLeaderboard, false},
};
}  // namespace

TEST_P(OnlineLost, TheScreenTellsWithinThreeSecondsAndATapLeadsToTheMultiplayerChoice) {
    const LostCase& c = kCases[GetParam()];
    if (c.othersRoom) {
        bob.reset(new OtherPlayer(service->GamePort(), Uid("bob", "bob_pw")));
        ASSERT_TRUE(bob->Ok() && bob->CreateRoom());
    }
    TapOnline();
    ASSERT_TRUE(LogIn("ann", "pw_123", false));
    (this->*c.reach)();
    if (HasFatalFailure())
        return;
    EXPECT_FALSE(PaintsText(kServiceLost));

    service->Stop();
    int frames = 0;
    for (; frames < kThreeSeconds && !PaintsText(kServiceLost); frames++) {
        Frame();
        Nap();
    }
    EXPECT_LT(frames, kThreeSeconds);
    EXPECT_FALSE(PaintsText(kRoomClosed));  // the room's own notice gives way to the service's
    Frames(10);
    EXPECT_EQ(menu->meMenuCtrlState, c.state);
    EXPECT_TRUE(PaintsText(kServiceLost));

    Tap(kAnywhere);
    EXPECT_EQ(menu->meMenuCtrlState, S::eMainMenu_MUltiplayMode);
    EXPECT_FALSE(Zephnet::HasInstance());
    Frames(10);
    EXPECT_FALSE(PaintsText(kServiceLost));
}

INSTANTIATE_TEST_SUITE_P(EveryScreen, OnlineLost, testing::Range(0, int(std::size(kCases))),
                         [](const testing::TestParamInfo<int>& info) {
                             std::string name = kCases[info.param].screen;
                             for (char& ch : name)
                                 if (ch == ' ' || ch == '\'')
                                     ch = '_';
                             return name;
                         });
