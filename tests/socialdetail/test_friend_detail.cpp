// The friend detail page over a plain screen, against the service: votes,
// deletion, the friend looked up again by name after each refreshed list,
// and the play invitation handed to the game.
#include <gtest/gtest.h>

#include "DetailKit.h"
#include "NEW_STYLE_Game/VQLiveState/VQLiveStateFriendDetail.h"
#include "NEW_STYLE_Game/VQLiveState/VQLiveStateMessage.h"
#include "Online/Web/VQZephnetUserFriend.h"

namespace {

using Detail = VQLiveStateFriendDetail;

class FriendDetail : public DetailTest {
protected:
    // ann with the given friends, logged in, and the page of name on top.
    Detail* Open(const std::vector<std::string>& friends, const std::string& name) {
        std::vector<std::string> names = {"ann"};
        names.insert(names.end(), friends.begin(), friends.end());
        AddAccounts(names);
        for (const auto& f : friends)
            MakeFriends("ann", f);
        if (!StartService() || !StartLoggedIn("ann"))
            return nullptr;
        page = new Detail(app, name.c_str());
        app->PushVQLiveState(page);
        Frames(1);
        return page;
    }
    bool Reaches(Detail::SubState s) {
        return PumpUntil([&] { return app->GetCurState() == page && page->GetSubState() == s; });
    }
    bool PageGone() { return PumpUntil([&] { return app->GetCurState() != page; }); }

    Detail* page = nullptr;
};

TEST_F(FriendDetail, GoodAndBadVotesReachTheServiceAndAVoteDraggedOffSendsNothing) {
    ASSERT_NE(nullptr, Open({"bob"}, "bob"));
    const struct {
        int x, y;
        int rating;  // 0: dragged off, nothing sent
    } cases[] = {{181, 165, 5}, {297, 165, 0}, {297, 165, 1}};
    for (const auto& c : cases) {
        Frame(150, 50, true);  // on the stars
        Frame(150, 50, false);
        ASSERT_TRUE(Reaches(Detail::FRIENDS_EVALUATE));
        EXPECT_EQ(std::vector<int>{67}, NewRequests());
        Frame(c.x, c.y, true);
        if (c.rating == 0) {
            Frame(c.x, c.y, true);
            Frame(120, 100, true);  // off the button, still in the panel
            Frame(120, 100, true);
            Frame(120, 100, false);
            Frames(3);
            EXPECT_EQ(Detail::FRIENDS_EVALUATE, page->GetSubState());
            EXPECT_TRUE(NewRequests().empty());
            Tap(10, 10);  // outside the panel
            ASSERT_EQ(Detail::FRIENDS_DETAIL, page->GetSubState());
            continue;
        }
        Frame(c.x, c.y, false);
        ASSERT_TRUE(Reaches(Detail::FRIENDS_ERROR));  // the thanks box
        Tap(200, 160);
        ASSERT_TRUE(Reaches(Detail::FRIENDS_DETAIL));
        EXPECT_EQ((std::vector<int>{68, 61}), NewRequests());
        auto s = OpenStores();
        double average = 0;
        int bad = 0, good = 0;
        ASSERT_TRUE(s->profiles.Reputation(s->Uid("bob"), average, bad, good));
        EXPECT_EQ(c.rating == 5 ? 1 : 0, good);
        EXPECT_EQ(c.rating == 1 ? 1 : 0, bad);
    }
}

TEST_F(FriendDetail, MessageOpensTheWritingViewToTheFriend) {
    ASSERT_NE(nullptr, Open({"bob"}, "bob"));
    Tap(140, 270);
    ASSERT_TRUE(PageGone());
    ASSERT_EQ(VQLIVE_STATE_MESSAGES, app->GetCurState()->State());
    auto* messages = static_cast<VQLiveStateMessage*>(app->GetCurState());
    EXPECT_EQ(VQLiveStateMessage::MESSAGE_WRITE, messages->GetSubState());
    EXPECT_STREQ("bob", messages->GetTo());
}

TEST_F(FriendDetail, DeletingAFriendLeavesThePageAndTheFriendship) {
    ASSERT_NE(nullptr, Open({"bob", "carl"}, "bob"));
    Click(364, 55);  // delete
    ASSERT_EQ(Detail::FRIENDS_DELETE, page->GetSubState());
    Click(132, 204);  // no
    ASSERT_EQ(Detail::FRIENDS_DETAIL, page->GetSubState());
    Click(364, 55);
    Click(267, 204);  // yes
    ASSERT_TRUE(PageGone());
    EXPECT_EQ((std::vector<int>{60, 61}), NewRequests());
    ASSERT_EQ(1, VQLiveState::m_vq_userFriend->GetFriendsCount());
    EXPECT_STREQ("carl", VQLiveState::m_vq_userFriend->GetName(0));
    auto s = OpenStores();
    std::vector<SocialStore::Friend> friends;
    ASSERT_TRUE(s->social.Friends(s->Uid("ann"), 0, 0, friends));
    ASSERT_EQ(1u, friends.size());
    EXPECT_EQ("carl", friends[0].name);
}

TEST_F(FriendDetail, BackDuringTheDeleteQuestionClosesThePage) {
    ASSERT_NE(nullptr, Open({"bob"}, "bob"));
    Click(364, 55);
    Click(30, 270);
    ASSERT_TRUE(PageGone());
    EXPECT_TRUE(NewRequests().empty());
}

// The page kept its list index across a refreshed list: after the list
// shrank it read another friend, or past the table.
TEST_F(FriendDetail, TheFriendIsFoundByNameAfterTheListChanges) {
    ASSERT_NE(nullptr, Open({"bob", "carl"}, "carl"));
    ASSERT_EQ(1, page->DetailFriend());
    {
        auto s = OpenStores();
        ASSERT_TRUE(s->social.RemoveFriend(s->Uid("ann"), s->Uid("bob")));
    }
    Click(233, 207);  // chat invitation: carl is not on line, so a message
    ASSERT_TRUE(Reaches(Detail::FRIENDS_DETAIL));
    EXPECT_EQ((std::vector<int>{61, 77}), NewRequests());
    EXPECT_EQ(0, page->DetailFriend());
    EXPECT_STREQ("carl", page->FriendName());
    {
        auto s = OpenStores();
        std::vector<SocialStore::Message> got;
        ASSERT_TRUE(s->social.List(s->Uid("carl"), false, 0xFF, got));
        ASSERT_EQ(1u, got.size());
        std::vector<SocialStore::Message> bobs;
        ASSERT_TRUE(s->social.List(s->Uid("bob"), false, 0xFF, bobs));
        EXPECT_TRUE(bobs.empty());
        ASSERT_TRUE(s->social.RemoveFriend(s->Uid("ann"), s->Uid("carl")));
    }
    // Gone altogether: a notice, then back on the list.
    Click(233, 207);
    ASSERT_TRUE(Reaches(Detail::FRIENDS_ERROR));
    EXPECT_EQ((std::vector<int>{61}), NewRequests());
    EXPECT_EQ(-1, page->DetailFriend());
    Tap(200, 160);
    ASSERT_TRUE(PageGone());
    EXPECT_TRUE(NewRequests().empty());
}

struct Started {
    int mode = 0;
    std::string name;
    int calls = 0;
};
Started g_started;
void RecordStart(int mode, const char* name) {
    g_started.mode = mode;
    g_started.name = name;
    ++g_started.calls;
}

// The chosen rules go to the game with the friend's name, and the layer
// ends; the logout goes first.
TEST_F(FriendDetail, APlayInvitationLogsOutAndHandsTheFriendToTheGame) {
    const struct {
        int x;
        int mode;
    } cases[] = {{117, 1}, {283, 3}};
    AddAccounts({"ann", "bob"});
    MakeFriends("ann", "bob");
    ASSERT_TRUE(StartService());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        delete app;
        app = nullptr;
        ASSERT_TRUE(StartLoggedIn("ann"));
        app->SetInviteToPlay(true);
        page = new Detail(app, "BOB");
        app->PushVQLiveState(page);
        Frames(1);
        g_started = Started();
        const Detail::GameStarter saved = Detail::s_pStartGame;
        Detail::s_pStartGame = RecordStart;
        Click(147, 207);  // play
        ASSERT_EQ(Detail::FRIENDS_GAME_SET, page->GetSubState());
        Click(c.x, 205);
        EXPECT_TRUE(PumpUntil([&] { return app->IsTerminal(); }));
        Detail::s_pStartGame = saved;
        EXPECT_EQ((std::vector<int>{61, 17}), NewRequests());
        EXPECT_EQ(1, g_started.calls);
        EXPECT_EQ(c.mode, g_started.mode);
        EXPECT_EQ("bob", g_started.name);
    }
}

}  // namespace
