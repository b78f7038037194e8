// The friends screen: rows that open the detail or pick a name, the name
// checks before a friend is asked, the list refreshed after a change, the
// stars, and the list's drag and glide.
#include "AccountStore.h"
#include "support/QuickAccountStore.h"
#include "CGLImage.h"
#include "CVQLiveMessageBox.h"
#include "Online/Common/Base64.h"
#include "ProfileStore.h"
#include "support/TestPictures.h"
#include "NEW_STYLE_Game/VQLiveMenu.h"
#include "NEW_STYLE_Game/VQLiveStateEdit.h"
#include "Online/Web/VQZephnetUser.h"
#include "SocialServiceKit.h"
#include "StringManager.h"
#include "VQLiveStateFriends.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using FS = VQLiveStateFriends;

int RowY(int i) { return 58 + 50 * i + 25; }

// A friend record as the service writes it.
std::string Record(int n, const std::string& name, int state, const std::string& avatar) {
    return std::to_string(n) + "^" + name + "^US^0,0,0^0^" + std::to_string(state) + "^4711^0^EN^" + avatar + "^";
}

// The friends component holds names[i] with state states[i] and avatar id
// avatars[i] (none when not given).
void HoldFriends(const std::vector<std::string>& names, const std::vector<int>& states,
                 const std::vector<std::string>& avatars = {}) {
    std::string payload = "c|" + std::to_string(names.size()) + "|l|";
    for (size_t i = 0; i < names.size(); ++i)
        payload += Record(int(i) + 1, names[i], states[i], i < avatars.size() ? avatars[i] : "") + "|";
    VQLiveState::m_vq_userFriend->processFriendsList(payload.c_str());
}

int IndexOf(const char* name) {
    for (int i = 0; i < VQLiveState::m_vq_userFriend->GetFriendsCount(); ++i) {
        if (std::string(VQLiveState::m_vq_userFriend->GetName(i)) == name)
            return i;
    }
    return -1;
}

class FriendsScreen : public SocialServiceTest {
protected:
    // ann, friends with bob and carl, with the list loaded as an opener does.
    FS* OpenAsAnn(char* target) {
        MakeFriends("ann", "bob", 1);
        MakeFriends("ann", "carl", 1);
        StartAs("ann");
        VQLiveState::m_vq_userFriend->sendGetUserFriends(0, 0);
        EXPECT_TRUE(PumpUntil([] { return VQLiveState::m_vq_userFriend->GetFriendsCount() == 2; }));
        FS* screen = new FS(app, target);
        EXPECT_TRUE(app->PushVQLiveState(screen));
        Frames(1);
        return screen;
    }
    void OpenAddEntry() {
        Tap(367, 30);
        Frames(6);
    }
};

TEST_F(FriendsScreen, RowOpensTheDetailOnThePage) {
    FS* screen = OpenAsAnn(nullptr);
    const int bob = IndexOf("bob");
    ASSERT_GE(bob, 0);
    Tap(200, RowY(bob));
    Frames(1);
    VQLiveState* detail = app->GetCurState();
    EXPECT_NE(screen, detail);
    EXPECT_EQ(VQLIVE_STATE_FRIENDS, detail->State());
    EXPECT_EQ(bob, screen->GetDetailFriend());
    TapRect(detail->GetMenu()->GetItemById(VQLiveState::kBackId)->GetRect());
    Frames(6);
    EXPECT_EQ(screen, app->GetCurState());
}

TEST_F(FriendsScreen, PickerWritesTheNameAndCloses) {
    char target[FS::kNameBytes] = "old";
    FS* screen = OpenAsAnn(target);
    EXPECT_TRUE(screen->IsPicker());
    // The add button is not there in the picker.
    OpenAddEntry();
    EXPECT_EQ(screen, app->GetCurState());
    Tap(200, RowY(IndexOf("carl")));
    Frames(1);
    EXPECT_STREQ("carl", target);
    EXPECT_NE(screen, app->GetCurState());
}

TEST_F(FriendsScreen, NameIsCheckedBeforeTheFriendIsAsked) {
    FS* screen = OpenAsAnn(nullptr);
    const struct {
        const char* name;
        const char* text;  // the box's text, null when the friend is asked
    } cases[] = {
        {"ANN", vqlive::GetString(175, -1)},
        {"da ve", screen->GetErrorString(67)},
        {"BoB", screen->GetErrorString(1005)},
        {"dave", nullptr},
    };
    for (const auto& c : cases) {
        const size_t asked = Served(59);
        OpenAddEntry();
        EnterText(c.name);
        ASSERT_EQ(screen, app->GetCurState()) << c.name;
        if (c.text) {
            EXPECT_EQ(FS::FRIENDS_ERROR, screen->GetSubState()) << c.name;
            EXPECT_STREQ(c.text, screen->GetMessageBox()->GetText()) << c.name;
            Tap(200, 160);
            EXPECT_EQ(FS::FRIENDS_LIST, screen->GetSubState());
            EXPECT_EQ(asked, Served(59)) << c.name;
            continue;
        }
        EXPECT_EQ(FS::FRIENDS_PROCESS, screen->GetSubState());
        const size_t listed = Served(61);
        ASSERT_TRUE(PumpWhileBusy());
        EXPECT_EQ(FS::FRIENDS_LIST, screen->GetSubState());
        EXPECT_EQ(asked + 1, Served(59, asked + 1));
        EXPECT_EQ(listed + 1, Served(61, listed + 1));
        EXPECT_EQ(3, screen->GetFriendCount());
        EXPECT_GE(IndexOf("dave"), 0);
    }
    // A cancelled entry asks nothing.
    const size_t asked = Served(59);
    OpenAddEntry();
    auto* edit = static_cast<VQLiveStateEdit*>(app->GetCurState());
    ASSERT_EQ(VQLIVE_STATE_EDIT, edit->State());
    TapRect(edit->GetButtons()->GetItemById(VQLiveState::kBackId)->GetRect());
    Frames(8);
    EXPECT_EQ(screen, app->GetCurState());
    EXPECT_EQ(FS::FRIENDS_LIST, screen->GetSubState());
    EXPECT_EQ(asked, Served(59));
}

// A friend deleted and another voted for: the refreshed list drops the
// one and shows the other's stars.
TEST_F(FriendsScreen, RefreshShowsDeletesAndVotes) {
    FS* screen = OpenAsAnn(nullptr);
    // The detail page deletes; the list hears of it through the refresh.
    webtest::RecordingObserver deleted;
    VQLiveState::m_vq_userFriend->RegisterObserver(&deleted);
    VQLiveState::m_vq_userFriend->sendDelUserFriend("bob");
    ASSERT_TRUE(PumpUntil([&deleted] { return !deleted.events.empty(); }));
    EXPECT_EQ("success 60 []", deleted.events[0]);
    screen->RegisterOnlineObject();
    std::unique_ptr<ServicePeer> dave = Peer("dave");
    const std::string vote = "f|68|i|" + std::string(OnlineService::PRODUCT_ID) + "|u|" + dave->login.GetUID() +
                             "|n|carl|r|5|";
    ASSERT_EQ("f|68|r|s|", ServiceWebReply(service->WebPort(), vote));
    const size_t listed = Served(61);
    screen->RefreshFriends(FS::FRIENDS_LIST);
    EXPECT_TRUE(screen->IsProcess());
    ASSERT_TRUE(PumpWhileBusy());
    EXPECT_EQ(listed + 1, Served(61, listed + 1));
    EXPECT_EQ(FS::FRIENDS_LIST, screen->GetSubState());
    ASSERT_EQ(1, screen->GetFriendCount());
    EXPECT_STREQ("carl", VQLiveState::m_vq_userFriend->GetName(0));
    EXPECT_EQ(5, FS::FilledStars(VQLiveState::m_vq_userFriend->GetReputation(0)));
}

unsigned Blue(int, int) { return 0xFF2040C0u; }

// Avatars come from the picture cache first, then one download at a time;
// one the service does not have becomes the default avatar.
TEST_F(FriendsScreen, AvatarsFromTheCacheThenTheService) {
    const std::vector<unsigned char> png = MakePng(64, 64, true, Blue);
    char* text = nullptr;
    int length = 0;
    vqlive::base64_encode(reinterpret_cast<const char*>(png.data()), int(png.size()), text, length);
    QuickAccountStore store;
    ASSERT_TRUE(store.Open(folder.Path() + "service.db"));
    ProfileStore profiles(store);
    ProfileStore::CustomAvatar made;
    ASSERT_TRUE(profiles.AddCustomAvatar("seed", text, made));
    delete[] text;
    folder.Write("layer/cached.png", png);

    StartAs("ann");
    HoldFriends({"bob", "carl", "dave", "eve"}, {2, 2, 2, 2}, {"cached", made.id, "999", ""});
    FS* screen = new FS(app, nullptr);
    ASSERT_TRUE(app->PushVQLiveState(screen));
    ASSERT_TRUE(PumpUntil([screen] {
        for (int i = 0; i < 4; ++i) {
            if (!screen->GetAvatar(i))
                return false;
        }
        return true;
    }));
    EXPECT_FALSE(screen->GetAvatar(0)->IsNull());
    EXPECT_FALSE(screen->GetAvatar(1)->IsNull());
    EXPECT_TRUE(screen->GetAvatar(2)->IsNull());
    EXPECT_TRUE(screen->GetAvatar(3)->IsNull());
    EXPECT_EQ(2u, Served(101, 2));
    EXPECT_EQ(std::string(png.begin(), png.end()), folder.Read("layer/" + made.id + ".png"));
}

TEST(FriendStars, ReputationFillsStarsUpward) {
    const struct {
        double reputation;
        int stars;
    } cases[] = {{0.0, 0}, {0.1, 1}, {2.5, 3}, {3.0, 3}, {5.0, 5}, {9.0, 5}, {-1.0, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(c.stars, FS::FilledStars(c.reputation)) << c.reputation;
}

// Lists held by the component, no service needed.
class FriendsList : public SocialUiTest {
protected:
    // The component holds names with their states.
    FS* Open(const std::vector<std::string>& names, const std::vector<int>& states, char* target) {
        Start();
        HoldFriends(names, states);
        FS* screen = new FS(app, target);
        EXPECT_TRUE(app->PushVQLiveState(screen));
        Frames(1);
        return screen;
    }
};

TEST_F(FriendsList, WaitingFriendIsNeitherOpenedNorPicked) {
    for (bool picker : {false, true}) {
        char target[FS::kNameBytes] = "";
        FS* screen = Open({"bob", "eve"}, {2, 4}, picker ? target : nullptr);
        Tap(200, RowY(1));
        Tap(200, RowY(3));  // no friend there
        Frames(1);
        EXPECT_EQ(screen, app->GetCurState()) << picker;
        EXPECT_STREQ("", target);
        EXPECT_EQ(-1, screen->GetDetailFriend());
        delete app;
        app = nullptr;
    }
}

// A name longer than the caller's 15 characters is not cut to fit.
TEST_F(FriendsList, PickerSkipsANameThatDoesNotFit) {
    char target[FS::kNameBytes] = "";
    FS* screen = Open({"a_sender_name_of_20c", "bob"}, {2, 2}, target);
    Tap(200, RowY(0));
    Frames(1);
    EXPECT_EQ(screen, app->GetCurState());
    EXPECT_STREQ("", target);
    Tap(200, RowY(1));
    Frames(1);
    EXPECT_STREQ("bob", target);
}

TEST_F(FriendsList, EmptyListTakesTapsQuietly) {
    FS* screen = Open({}, {}, nullptr);
    EXPECT_EQ(0, screen->GetFriendCount());
    EXPECT_EQ(nullptr, screen->GetAvatar(0));
    Tap(200, RowY(0));
    Frames(1);
    EXPECT_EQ(screen, app->GetCurState());
    EXPECT_EQ(0, screen->GetOffset(FS::FRIEND_SCROLL_LIST));
}

// Drags with steps of at most 2 px still tap the row; one step of 3 px
// makes the release no tap.
TEST_F(FriendsList, SmallDragStillTaps) {
    const struct {
        int step;
        bool picked;
    } cases[] = {{1, true}, {2, true}, {3, false}};
    for (const auto& c : cases) {
        char target[FS::kNameBytes] = "";
        Open({"bob", "carl", "dave", "eve", "fay", "gus"}, std::vector<int>(6, 2), target);
        int y = RowY(1);
        Frame(200, y, true);
        for (int i = 0; i < 3; ++i) {
            y -= c.step;
            Frame(200, y, true);
        }
        Frame(200, y, true);
        Frame(200, y, false);
        Frames(1);
        EXPECT_EQ(c.picked, std::string(target) != "") << c.step;
        delete app;
        app = nullptr;
    }
}

// A flick glides, slowing by 4 px a frame, then creeps 1 px a frame to the
// next row boundary and stops.
TEST_F(FriendsList, FlickGlidesToARowBoundary) {
    std::vector<std::string> names;
    for (int i = 0; i < 12; ++i)
        names.push_back("friend" + std::to_string(i));
    FS* screen = Open(names, std::vector<int>(12, 2), nullptr);
    for (int y = 250; y >= 130; y -= 30)
        Frame(200, y, true);
    Frame(200, 130, false);
    std::vector<int> steps;
    int last = screen->GetOffset(FS::FRIEND_SCROLL_LIST);
    for (int i = 0; i < 80 && screen->GetVelocity(FS::FRIEND_SCROLL_LIST) != 0; ++i) {
        Frames(1);
        steps.push_back(screen->GetOffset(FS::FRIEND_SCROLL_LIST) - last);
        last = screen->GetOffset(FS::FRIEND_SCROLL_LIST);
    }
    ASSERT_FALSE(steps.empty());
    EXPECT_EQ(30, steps[0]);
    size_t i = 1;
    for (; i < steps.size() && steps[i - 1] > 4; ++i)
        EXPECT_EQ(steps[i - 1] - 4, steps[i]) << i;
    for (; i < steps.size(); ++i)
        EXPECT_EQ(1, steps[i]) << i;
    EXPECT_EQ(0, last % 50);
    EXPECT_EQ(0, screen->GetVelocity(FS::FRIEND_SCROLL_LIST));
    EXPECT_LE(last, 400);
    EXPECT_EQ(last * 200 / 400, screen->GetThumbPos(FS::FRIEND_SCROLL_LIST));
}

}  // namespace
