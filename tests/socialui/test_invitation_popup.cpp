// The invitation pop-up without a connection: its stack of fifty, the
// order it shows invitations in, the name a game invitation hands to the
// game, and a game start that goes ahead when the logout fails.
#include "NEW_STYLE_Game/CVQLiveMessageBox.h"
#include "NEW_STYLE_Game/VQLiveMenu.h"
#include "NEW_STYLE_Game/VQLiveStateChatInvitation.h"
#include "NEW_STYLE_Game/VQLiveState/VQLiveStateChat.h"
#include "Online/Chat/VQZephnetChatRoom.h"
#include "SocialUiKit.h"
#include "StringManager.h"
#include "Online/Web/VQZephnetUser.h"
#include "support/WebFakes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace {

// What the game was handed, in order.
std::vector<std::pair<int, std::string>> g_starts;
void RecordStart(int mode, const char* name) { g_starts.emplace_back(mode, name ? name : "(null)"); }

class InvitationPopUp : public SocialUiTest {
protected:
    void SetUp() override {
        SocialUiTest::SetUp();
        g_starts.clear();
        mSavedStart = VQLiveStateChatInvitation::m_pAutoStart;
        VQLiveStateChatInvitation::m_pAutoStart = RecordStart;
    }
    void TearDown() override {
        VQLiveStateChatInvitation::m_pAutoStart = mSavedStart;
        SocialUiTest::TearDown();
    }
    // Invitations raised on the current screen, as the chat client reports them.
    void Invite(const char* room, const char* from, const char* reason = "come") {
        app->GetCurState()->OnChatRoomInvitation(room, from, reason, "", "");
    }
    VQLiveStateChatInvitation* Shown() {
        VQLiveState* cur = app->GetCurState();
        return cur && cur->State() == VQLIVE_STATE_INVITATION ? static_cast<VQLiveStateChatInvitation*>(cur)
                                                              : nullptr;
    }
    std::string Newest(VQLiveStateChatInvitation* p) {
        const auto* v = p->GetInvitation(p->InvitationCount() - 1);
        return v ? v->invitor : "(none)";
    }
    // No service is configured: each avatar fetch ends in a network error,
    // which must not add up to the disconnect notice here.
    void TapButton(int id) {
        TapRect(Shown()->GetButtons()->GetItemById(id)->GetRect());
        // The click lands after the highlight; a popped screen goes a frame later.
        Frames(VQLiveMenu::kClickFrames + 2);
        KeepAlive::Reset();
    }
    struct KeepAlive : VQLiveState {
        static void Reset() { m_iKeepFailedCount = 0; }
        // The shared user service, read anew from the folder's settings.
        static void PointUserServiceAt(const TempDir& folder) {
            delete m_vq_user;
            m_vq_user = new vqlive::VQZephnetUser(folder.Path().c_str());
        }
    };

    VQLiveStateChatInvitation::AutoStartFn mSavedStart = nullptr;
};

TEST_F(InvitationPopUp, HoldsFiftyAndShowsTheNewest) {
    Start();
    for (int i = 1; i <= 50; ++i)
        Invite("room@conf", ("p" + std::to_string(i) + "@host").c_str());
    VQLiveStateChatInvitation* p = app->m_pInvitation;
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->PushInvitation("room@conf", "late", "", "late@host"), 0);
    EXPECT_EQ(p->InvitationCount(), 50);
    EXPECT_EQ(Newest(p), "p50");
    const VQLiveStateChatInvitation::InvitorInfo empty("", "", "", "");
    EXPECT_STREQ(empty.room, "");
    EXPECT_STREQ(empty.invitorJid, "");
}

TEST_F(InvitationPopUp, RefusingShowsTheNextNewestUntilNoneIsLeft) {
    Start();
    Invite("a@conf", "ann@host");
    Invite("b@conf", "bob@host");
    Invite("-gameinv-x@conf", "carl@host");
    Frames(1);
    VQLiveStateChatInvitation* p = Shown();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->InvitationCount(), 3);
    EXPECT_EQ(Newest(p), "carl");
    PaintPass([&] { p->Paint(); });
    TapButton(VQLiveStateChatInvitation::kRefuseButton);
    EXPECT_EQ(Newest(p), "bob");
    EXPECT_EQ(p->InvitationCount(), 2);
    TapButton(VQLiveStateChatInvitation::kRefuseButton);
    TapButton(VQLiveStateChatInvitation::kRefuseButton);
    EXPECT_EQ(Shown(), nullptr);
    EXPECT_EQ(app->GetCurState()->State(), VQLIVE_STATE_MENU);
    EXPECT_EQ(app->m_pInvitation, nullptr);
    EXPECT_TRUE(g_starts.empty());
}

// The inviter's name on the "From:" line is written in the line's letters,
// after the label, and a long one is cut short of the panel's right edge
// (x 350).
TEST_F(InvitationPopUp, TheInvitersNameIsInTheLinesLettersInsideThePanel) {
    Start();
    Invite("a@conf", "bartholomewmaximilianus@host");
    Frames(1);
    VQLiveStateChatInvitation* p = Shown();
    ASSERT_NE(p, nullptr);
    PaintPass([&] { p->Paint(); });
    // The light pixels of the line (y 125 to 153) from x 180 to the panel's
    // rim (x 346): the name.
    const std::vector<uint32_t> screen = Gl().ReadLogicalScreen();
    int left = 400, right = 0, top = 320, bottom = 0;
    for (int y = 125; y < 153; ++y)
        for (int x = 180; x < 346; ++x) {
            const uint32_t c = screen[size_t(y) * 400 + x];
            if (((c >> 16) & 0xFF) < 0xB0 || ((c >> 8) & 0xFF) < 0xB0 || (c & 0xFF) < 0xB0) continue;
            left = std::min(left, x), right = std::max(right, x);
            top = std::min(top, y), bottom = std::max(bottom, y);
        }
    ASSERT_LT(left, right) << "no name drawn";
    EXPECT_LE(right, 338);
    EXPECT_GT(right, 300);  // cut, not left short
    EXPECT_GE(bottom - top + 1, 9) << "the name's letters are " << bottom - top + 1 << " pixels high";
}

TEST(GameInvitation, OnlyTheRoomPrefixMakesOne) {
    EXPECT_TRUE(VQLiveStateChatInvitation::IsGameInvitation("-gameinv-@conference.localhost"));
    EXPECT_TRUE(VQLiveStateChatInvitation::IsGameInvitation("-gameinv-anything"));
    EXPECT_FALSE(VQLiveStateChatInvitation::IsGameInvitation("gameinv@conference.localhost"));
    EXPECT_FALSE(VQLiveStateChatInvitation::IsGameInvitation("-gameinv"));
    EXPECT_FALSE(VQLiveStateChatInvitation::IsGameInvitation(nullptr));
}

// The game joins whom the room service names, never a name the inviter
// wrote into the invitation.
TEST(GameInvitation, TheNameIsTheOneTheServiceVouchesFor) {
    const struct {
        const char* room;
        const char* from;
        const char* name;
    } cases[] = {
        {"-gameinv-@conference.localhost", "ann@localhost/res", "ann"},
        {"-gameinv-@conference.localhost", "Ann@LocalHost", "ann"},
        {"-gameinv-@conference.localhost", "-gameinv-@conference.localhost/ann", "ann"},
        {"-gameinv-@conference.localhost", "other@conference.localhost/mallory", "other"},
        {"-gameinv-@conference.localhost", "averyveryverylongname@localhost", "averyveryverylo"},
        {"-gameinv-@conference.localhost", "", ""},
    };
    for (const auto& c : cases) {
        char name[VQLiveStateChatInvitation::kGameNameBytes];
        VQLiveStateChatInvitation::GameInviterName(c.room, c.from, name);
        EXPECT_STREQ(name, c.name) << c.from;
    }
}

// No service is configured here: the logout is refused and reported as a
// network error in the next frame.
TEST_F(InvitationPopUp, AGameStartsWhenTheLogoutFails) {
    Start();
    app->GetCurState()->OnChatRoomInvitation("-gameinv-@conference.localhost", "-gameinv-@conference.localhost/ann",
                                             "play", "", "Mallory");
    Frames(1);
    ASSERT_NE(Shown(), nullptr);
    // Shown by the name it claims; the game gets the vouched one.
    EXPECT_EQ(Newest(Shown()), "Mallory");
    TapButton(VQLiveStateChatInvitation::kAcceptButton);
    for (int i = 0; i < 5 && !app->IsTerminal(); ++i)
        Frames(1);
    EXPECT_TRUE(app->IsTerminal());
    EXPECT_EQ(g_starts, (std::vector<std::pair<int, std::string>>{{2, "ann"}}));
}

// A chat screen over rooms that reach no server, n of them, current.
VQLiveStateChat* ChatWithRooms(CVQLive* app, int n) {
    auto room = [](int i) {
        const std::string name = "r" + std::to_string(i);
        return new vqlive::VQZephnetChatRoom(nullptr, (name + "@conf").c_str(), name.c_str(), "bob");
    };
    auto* chat = new VQLiveStateChat(app, room(1));
    for (int i = 2; i <= n; ++i)
        chat->AddChatRoom(room(i));
    app->PushVQLiveState(chat);
    return chat;
}

TEST_F(InvitationPopUp, ARoomTheChatScreenHoldsIsNotJoinedTwice) {
    Start();
    VQLiveStateChat* chat = ChatWithRooms(app, 2);
    Frames(1);
    Invite("r1@conf", "ann@host");
    Frames(1);
    ASSERT_NE(Shown(), nullptr);
    TapButton(VQLiveStateChatInvitation::kAcceptButton);
    EXPECT_EQ(app->GetCurState(), chat);
    EXPECT_EQ(chat->RoomCount(), 2);
}

TEST_F(InvitationPopUp, WithEightRoomsTheInvitationIsDeclinedWithANotice) {
    Start();
    VQLiveStateChat* chat = ChatWithRooms(app, 8);
    Frames(1);
    Invite("r9@conf", "ann@host");
    Invite("r10@conf", "bob@host");
    Frames(1);
    VQLiveStateChatInvitation* p = Shown();
    ASSERT_NE(p, nullptr);
    TapButton(VQLiveStateChatInvitation::kAcceptButton);
    EXPECT_TRUE(p->IsNoticeShown());
    EXPECT_STREQ(p->GetMessageBox()->GetText(), vqlive::GetString(206, -1));
    EXPECT_EQ(p->InvitationCount(), 2);
    PaintPass([&] { p->Paint(); });
    // The next press drops it and shows the next one.
    Frame(200, 200, true);
    Frame(200, 200, false);
    EXPECT_FALSE(p->IsNoticeShown());
    EXPECT_EQ(p->InvitationCount(), 1);
    EXPECT_EQ(Newest(p), "ann");
    EXPECT_EQ(chat->RoomCount(), 8);
}

}  // namespace

// A nickname the room service cannot vouch for is shown marked; the avatar
// is still asked for by the nickname itself.
TEST_F(InvitationPopUp, TheAvatarIsAskedForByTheNickWithoutTheMark) {
    webtest::ScriptedFactory factory;
    Start();
    TempDir folder;
    webtest::WriteConfig(folder, "http://127.0.0.1:9/z.php");
    KeepAlive::PointUserServiceAt(folder);
    app->GetCurState()->OnChatRoomInvitation("room@conf", "room@conf/bob", "come", "", "bob (?)");
    Frames(3);
    VQLiveStateChatInvitation* p = Shown();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(Newest(p), "bob (?)");
    webtest::ScriptedSocket* socket = webtest::ScriptedSocket::spLast;
    ASSERT_NE(socket, nullptr) << "no avatar request went out";
    ASSERT_FALSE(socket->mSent.empty());
    const std::string request = webtest::UnpackedRequest(socket->mSent.back());
    EXPECT_NE(request.find("|n|bob|"), std::string::npos) << request;
}

// A room invitation's own words read in the reader's language (string table
// slots: 0 English, 2 German, 3 French, 5 Spanish), whichever language the
// sender wrote them in; anything else stays as it came.
TEST_F(InvitationPopUp, TheInvitationTextReadsInTheReadersLanguage) {
    Start();
    const int kInviteText = 159;
    auto text = [&](int slot) { return std::string(vqlive::GetString(kInviteText, slot)); };
    ASSERT_NE(text(2), text(3));
    struct Case {
        std::string sent;
        int reader;
        std::string shown;
    } cases[] = {{text(2), 3, text(3)}, {text(3), 2, text(2)}, {text(5), 0, text(0)},
                 {text(0), 5, text(5)}, {"come", 3, "come"},    {"", 2, ""}};
    for (const Case& c : cases)
        EXPECT_EQ(VQLiveStateChatInvitation::ReadersReason("room@conf", c.sent.c_str(), c.reader), c.shown)
            << c.sent << " to slot " << c.reader;
}
