// The messages screen: writing to someone whose in box then shows it, the
// sent box, reading, deleting, friend requests answered from the in box,
// senders too long to answer, links that open only after a yes, dates by
// language, titles, and the list's scrolling.
#include "CVQLiveMessageBox.h"
#include "NEW_STYLE_Game/VQLiveMenu.h"
#include "Online/Web/VQZephnetMessage.h"
#include "Online/Web/VQZephnetUserFriend.h"
#include "SocialServiceKit.h"
#include "StringManager.h"
#include "VQLiveStateMessage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using MS = VQLiveStateMessage;

const char kBody[] = "Hello http://example.test/x there";
// Base64 of kBody.
const char kBodyBase64[] = "SGVsbG8gaHR0cDovL2V4YW1wbGUudGVzdC94IHRoZXJl";

int RowY(int i) { return 50 + 46 * i + 23; }

std::vector<std::string> g_opened;
bool RecordOpen(const char* url) {
    g_opened.push_back(url);
    return true;
}

class MessageScreen : public SocialServiceTest {
protected:
    void SetUp() override {
        SocialServiceTest::SetUp();
        g_opened.clear();
        mSavedOpener = MS::m_pfnOpenLink;
        MS::m_pfnOpenLink = RecordOpen;
    }
    void TearDown() override {
        MS::m_pfnOpenLink = mSavedOpener;
        SocialServiceTest::TearDown();
    }
    // The layer as name with the messages screen on top (in box, or the
    // writing view when to is given).
    MS* OpenAs(const char* name, char* to = nullptr) {
        delete app;
        app = nullptr;
        StartAs(name);
        MS* screen = new MS(app, to);
        EXPECT_TRUE(app->PushVQLiveState(screen));
        Frames(1);
        return screen;
    }
    // A button of a menu: tapped, then the frames its click waits for.
    void Press(VQLiveMenu* menu, int id) {
        ASSERT_NE(nullptr, menu->GetItemById(id)) << id;
        TapRect(menu->GetItemById(id)->GetRect());
        Frames(6);
    }
    void PressAndWait(VQLiveMenu* menu, int id) {
        Press(menu, id);
        EXPECT_TRUE(PumpWhileBusy());
    }
    // Taps a row until it is opened (the first tap may only select it).
    void OpenRow(MS* screen, int row) {
        if (screen->GetSelMsg() != row)
            Tap(200, RowY(row));
        Tap(200, RowY(row));
        EXPECT_TRUE(PumpWhileBusy());
    }
    int RowOf(const char* sender) {
        for (int i = 0; i < VQLiveState::m_vq_message->getMsgListCount(); ++i) {
            if (std::string(VQLiveState::m_vq_message->getMsgSender(i)) == sender)
                return i;
        }
        return -1;
    }
    // from sends kBody to to, as the screen would.
    void Send(const char* from, const char* to) {
        std::unique_ptr<ServicePeer> peer = Peer(from);
        peer->messages.SendOnlineMessage(to, 2, "SGk=", kBodyBase64, int(sizeof kBodyBase64 - 1));
        ASSERT_EQ("success 77 []", peer->Await(peer->messages));
    }

private:
    bool (*mSavedOpener)(const char*) = nullptr;
};

TEST_F(MessageScreen, WrittenMessageArrivesInTheOtherInBox) {
    MS* screen = OpenAs("ann");
    EXPECT_EQ(MS::MESSAGE_BOX, screen->GetSubState());
    Press(screen->GetBoxMenu(), MS::kWriteId);
    ASSERT_EQ(MS::MESSAGE_WRITE, screen->GetSubState());
    Tap(200, 77);  // the recipient line
    EnterText("bob");
    Tap(200, 180);  // the body box
    EnterText(kBody);
    ASSERT_EQ(screen, app->GetCurState());
    EXPECT_STREQ("bob", screen->GetTo());
    Press(screen->GetMenu(), VQLiveState::kGoId);
    EXPECT_TRUE(PumpWhileBusy());
    EXPECT_EQ(1u, Served(77, 1));
    // The title is the body's first 31 characters; the notice follows the
    // refreshed in box.
    EXPECT_STREQ("Hello http://example.test/x the", screen->GetTitle());
    EXPECT_EQ(MS::MESSAGE_ERROR, screen->GetSubState());
    EXPECT_STREQ(vqlive::GetString(178, -1), screen->GetMessageBox()->GetText());
    Tap(200, 160);
    EXPECT_EQ(MS::MESSAGE_BOX, screen->GetSubState());

    // The sent box lists it for bob; reading it shows the body, no reply.
    Press(screen->GetBoxMenu(), MS::kSentBoxId);
    EXPECT_TRUE(PumpWhileBusy());
    ASSERT_EQ(MS::MESSAGE_SENDBOX, screen->GetSubState());
    ASSERT_EQ(1, VQLiveState::m_vq_message->getMsgListCount());
    EXPECT_STREQ("Hello http://example.test/x the", VQLiveState::m_vq_message->getMsgTitle(0));
    EXPECT_STREQ("bob", VQLiveState::m_vq_message->getMsgSender(0));
    OpenRow(screen, 0);
    ASSERT_EQ(MS::MESSAGE_READ, screen->GetSubState());
    EXPECT_STREQ(kBody, VQLiveState::m_vq_message->getMsgBody());
    EXPECT_FALSE(screen->GetReadMenu()->GetItemById(MS::kReplyId)->IsVisible());
    Press(screen->GetMenu(), VQLiveState::kBackId);
    EXPECT_TRUE(PumpWhileBusy());
    EXPECT_EQ(MS::MESSAGE_SENDBOX, screen->GetSubState());

    // Bob's in box: title and body as written, unread until opened.
    screen = OpenAs("bob");
    PressAndWait(screen->GetBoxMenu(), MS::kRefreshId);
    ASSERT_EQ(1, VQLiveState::m_vq_message->getMsgListCount());
    EXPECT_STREQ("Hello http://example.test/x the", VQLiveState::m_vq_message->getMsgTitle(0));
    EXPECT_STREQ("ann", VQLiveState::m_vq_message->getMsgSender(0));
    EXPECT_EQ(1, MS::GetNewMsgCount());
    OpenRow(screen, 0);
    ASSERT_EQ(MS::MESSAGE_READ, screen->GetSubState());
    EXPECT_STREQ(kBody, VQLiveState::m_vq_message->getMsgBody());
    EXPECT_STREQ("http://example.test/x", screen->GetLinkText());
    EXPECT_TRUE(screen->GetReadMenu()->GetItemById(MS::kReplyId)->IsVisible());
    EXPECT_TRUE(screen->GetReadMenu()->GetItemById(MS::kAddSenderId)->IsVisible());

    // Reply fills the recipient; Back goes to the refreshed in box, where
    // the message is deleted after a yes.
    Press(screen->GetReadMenu(), MS::kReplyId);
    EXPECT_EQ(MS::MESSAGE_WRITE, screen->GetSubState());
    EXPECT_STREQ("ann", screen->GetTo());
    Press(screen->GetMenu(), VQLiveState::kBackId);
    EXPECT_TRUE(PumpWhileBusy());
    ASSERT_EQ(MS::MESSAGE_BOX, screen->GetSubState());
    EXPECT_EQ(0, MS::GetNewMsgCount());
    Press(screen->GetBoxMenu(), MS::kDeleteId);
    ASSERT_EQ(MS::MESSAGE_ERROR, screen->GetSubState());
    PressAndWait(screen->GetConfirmMenu(), CVQLiveMessageBox::kConfirmYes);
    EXPECT_EQ(1u, Served(78, 1));
    EXPECT_EQ(MS::MESSAGE_BOX, screen->GetSubState());
    EXPECT_EQ(0, VQLiveState::m_vq_message->getMsgListCount());
    EXPECT_EQ(-1, screen->GetSelMsg());
}

// The recipient picked from the friends list, which is fetched first.
TEST_F(MessageScreen, RecipientPickedAmongTheFriends) {
    MakeFriends("ann", "bob", 1);
    MS* screen = OpenAs("ann");
    Press(screen->GetBoxMenu(), MS::kWriteId);
    const size_t listed = Served(61);
    // The button's lower part lies on the recipient line, which opens the
    // text entry; its upper part picks.
    Tap(368, 45);
    Frames(6);
    ASSERT_TRUE(PumpUntil([this, screen] { return app->GetCurState() != screen; }));
    EXPECT_EQ(listed + 1, Served(61, listed + 1));
    EXPECT_EQ(VQLIVE_STATE_FRIENDS, app->GetCurState()->State());
    Tap(200, 58 + 25);
    Frames(1);
    EXPECT_EQ(screen, app->GetCurState());
    EXPECT_EQ(MS::MESSAGE_WRITE, screen->GetSubState());
    EXPECT_STREQ("bob", screen->GetTo());
}

// Opened for a recipient: the screen closes after the notice.
TEST_F(MessageScreen, WritingToAFriendClosesAfterSending) {
    char to[16] = "carl";
    MS* screen = OpenAs("ann", to);
    EXPECT_EQ(MS::MESSAGE_WRITE, screen->GetSubState());
    Tap(200, 180);
    EnterText("Hi");
    Press(screen->GetMenu(), VQLiveState::kGoId);
    EXPECT_TRUE(PumpWhileBusy());
    EXPECT_EQ(MS::MESSAGE_ERROR, screen->GetSubState());
    EXPECT_EQ(0u, Served(75));
    Tap(200, 160);
    Frames(1);
    EXPECT_NE(screen, app->GetCurState());
}

TEST_F(MessageScreen, WritingChecksRecipientAndBody) {
    MS* screen = OpenAs("ann");
    const struct {
        const char *to, *body;
        const char* text;
    } cases[] = {
        {"", "Hi", vqlive::GetString(179, -1)},
        {"b-ob", "Hi", screen->GetErrorString(67)},
        {"bob", "", vqlive::GetString(188, -1)},
        {"nobody", "Hi", screen->GetErrorString(67)},  // the service knows no such user
    };
    for (const auto& c : cases) {
        Press(screen->GetBoxMenu(), MS::kWriteId);
        if (*c.to) {
            Tap(200, 77);
            EnterText(c.to);
        }
        if (*c.body) {
            Tap(200, 180);
            EnterText(c.body);
        }
        Press(screen->GetMenu(), VQLiveState::kGoId);
        EXPECT_TRUE(PumpWhileBusy());
        EXPECT_EQ(MS::MESSAGE_ERROR, screen->GetSubState()) << c.to;
        EXPECT_STREQ(c.text, screen->GetMessageBox()->GetText()) << c.to;
        Tap(200, 160);
        EXPECT_EQ(MS::MESSAGE_WRITE, screen->GetSubState()) << c.to;
        Press(screen->GetMenu(), VQLiveState::kBackId);
        EXPECT_TRUE(PumpWhileBusy());
    }
    EXPECT_EQ(1u, Served(77));
}

// Friend requests wait in the in box; yes or no answers them with 62.
TEST_F(MessageScreen, FriendRequestIsAnsweredFromTheInBox) {
    MakeFriends("carl", "bob", -1);
    MakeFriends("dave", "bob", -1);
    MS* screen = OpenAs("bob");
    PressAndWait(screen->GetBoxMenu(), MS::kRefreshId);
    const struct {
        const char* asker;
        int answer;
    } cases[] = {{"carl", CVQLiveMessageBox::kConfirmYes}, {"dave", CVQLiveMessageBox::kConfirmNo}};
    for (const auto& c : cases) {
        const int row = RowOf(c.asker);
        ASSERT_GE(row, 0) << c.asker;
        EXPECT_EQ(4, VQLiveState::m_vq_message->getMsgType(row));
        const size_t answered = Served(62);
        OpenRow(screen, row);
        ASSERT_EQ(MS::MESSAGE_ERROR, screen->GetSubState()) << c.asker;
        EXPECT_STREQ("hello", screen->GetMessageBox()->GetText());
        PressAndWait(screen->GetConfirmMenu(), c.answer);
        EXPECT_EQ(answered + 1, Served(62, answered + 1)) << c.asker;
        EXPECT_EQ(MS::MESSAGE_BOX, screen->GetSubState());
    }
    VQLiveState::m_vq_userFriend->sendGetUserFriends(0, 0);
    ASSERT_TRUE(PumpUntil([] { return VQLiveState::m_vq_userFriend->GetFriendsCount() > 0; }));
    Frames(5);
    ASSERT_EQ(1, VQLiveState::m_vq_userFriend->GetFriendsCount());
    EXPECT_STREQ("carl", VQLiveState::m_vq_userFriend->GetName(0));
}

// A friend request the asker's game wrote in the asker's language (here
// German) reads in the reader's (English); other words stay as they came.
TEST_F(MessageScreen, AFriendRequestReadsInTheReadersLanguage) {
    MS* screen = OpenAs("bob");
    const int kAddFriendText = 151;
    const std::string german = vqlive::GetString(kAddFriendText, 2), english = vqlive::GetString(kAddFriendText, 0);
    ASSERT_NE(german, english);
    const struct {
        const char* asker;
        std::string sent, shown;
    } cases[] = {{"carl", german, english}, {"dave", "hello", "hello"}};
    for (const auto& c : cases) {
        std::unique_ptr<ServicePeer> asker = Peer(c.asker);
        asker->friends.sendAddUserFriend("bob", c.sent.c_str());
        ASSERT_EQ("success 59 []", asker->Await(asker->friends));
    }
    PressAndWait(screen->GetBoxMenu(), MS::kRefreshId);
    for (const auto& c : cases) {
        const int row = RowOf(c.asker);
        ASSERT_GE(row, 0) << c.asker;
        OpenRow(screen, row);
        ASSERT_EQ(MS::MESSAGE_ERROR, screen->GetSubState()) << c.asker;
        EXPECT_EQ(c.shown, screen->GetMessageBox()->GetText()) << c.asker;
        PressAndWait(screen->GetConfirmMenu(), CVQLiveMessageBox::kConfirmNo);
    }
}

// A sender too long for the recipient field gets no reply button.
TEST_F(MessageScreen, LongSenderCannotBeAnswered) {
    Send(kLongName, "ann");
    MS* screen = OpenAs("ann");
    PressAndWait(screen->GetBoxMenu(), MS::kRefreshId);
    OpenRow(screen, 0);
    ASSERT_EQ(MS::MESSAGE_READ, screen->GetSubState());
    EXPECT_FALSE(screen->GetReadMenu()->GetItemById(MS::kReplyId)->IsVisible());
    EXPECT_TRUE(screen->GetReadMenu()->GetItemById(MS::kAddSenderId)->IsVisible());
    Tap(363, 280);  // where reply would be
    Frames(6);
    EXPECT_EQ(MS::MESSAGE_READ, screen->GetSubState());
    EXPECT_STREQ("", screen->GetTo());
}

// A link in a body is a question first: no opens it, yes hands it over.
TEST_F(MessageScreen, LinkOpensOnlyAfterYes) {
    Send("ann", "bob");
    MS* screen = OpenAs("bob");
    PressAndWait(screen->GetBoxMenu(), MS::kRefreshId);
    OpenRow(screen, 0);
    ASSERT_EQ(MS::MESSAGE_READ, screen->GetSubState());
    int lx = -1, ly = -1;
    for (int y = 116; y < 279 && lx < 0; ++y) {
        for (int x = 86; x < 310 && lx < 0; ++x) {
            if (screen->IsTouchInLinkArea(x, y)) {
                lx = x + 2;
                ly = y + 2;
            }
        }
    }
    ASSERT_GE(lx, 0);
    EXPECT_FALSE(screen->IsTouchInLinkArea(88, 270));
    Tap(lx, ly);
    ASSERT_EQ(MS::MESSAGE_ERROR, screen->GetSubState());
    EXPECT_TRUE(g_opened.empty());
    Press(screen->GetConfirmMenu(), CVQLiveMessageBox::kConfirmNo);
    EXPECT_EQ(MS::MESSAGE_READ, screen->GetSubState());
    EXPECT_TRUE(g_opened.empty());
    Tap(lx, ly);
    Press(screen->GetConfirmMenu(), CVQLiveMessageBox::kConfirmYes);
    EXPECT_EQ(MS::MESSAGE_READ, screen->GetSubState());
    EXPECT_EQ(std::vector<std::string>{"http://example.test/x"}, g_opened);
    // A tap beside the link asks nothing.
    Tap(88, 270);
    EXPECT_EQ(MS::MESSAGE_READ, screen->GetSubState());
}

TEST(MessageDates, FollowTheLanguage) {
    const struct {
        const char* time;
        int language;
        const char* shown;
    } cases[] = {
        {"2010-03-05 07:08:09", 0, "03/05/2010 07:08:09"}, {"2010-03-05 07:08:09", 1, "03/05/2010 07:08:09"},
        {"2010-03-05 07:08:09", 2, "05.03.2010 07:08:09"}, {"2010-03-05 07:08:09", 3, "05/03/2010 07:08:09"},
        {"2010-03-05 07:08:09", 4, "05/03/2010 07:08:09"}, {"2010-03-05 07:08:09", 5, "05/03/2010 07:08:09"},
        // No table entry: English, not nothing.
        {"2010-03-05 07:08:09", 6, "03/05/2010 07:08:09"}, {"2010-03-05 07:08:09", -7, "03/05/2010 07:08:09"},
        {"2011-12-25 10:11:12", 0, "12/25/2011 10:11:12"}, {"2010-03", 2, "00.03.2010 00:00:00"},
    };
    for (const auto& c : cases) {
        char out[MS::kDateBytes] = "";
        MS::FormatDate(c.time, out, sizeof out, c.language);
        EXPECT_STREQ(c.shown, out) << c.time << " " << c.language;
    }
    for (const char* time : {"", static_cast<const char*>(nullptr)}) {
        char out[MS::kDateBytes] = "kept";
        MS::FormatDate(time, out, sizeof out, 0);
        EXPECT_STREQ("kept", out);
    }
    char tiny[4] = "abc";
    MS::FormatDate("2010-03-05 07:08:09", tiny, 0, 0);
    EXPECT_STREQ("abc", tiny);
    MS::FormatDate("2010-03-05 07:08:09", tiny, sizeof tiny, 0);
    EXPECT_STREQ("03/", tiny);
}

TEST(MessageLinks, FirstHttpLinkOfABody) {
    const struct {
        const char* text;
        int start, end;
    } cases[] = {
        {"see http://a.b/c now", 4, 16}, {"HTTP://X.Y", 0, 10},          {"ends http://", -1, -1},
        {"http://", -1, -1},             {"xhttp://ab\tz", 1, 10},       {"http://a\nhttp://b", 0, 8},
        {"ftp://a.b", -1, -1},           {"http:// x http://y", 10, 18}, {"http://\n", -1, -1},           {"no link", -1, -1},            {"http://a", 0, 8},
    };
    for (const auto& c : cases) {
        int start = 7, end = 7;
        MS::checkHttpLink(c.text, start, end);
        EXPECT_EQ(c.start, start) << c.text;
        EXPECT_EQ(c.end, end) << c.text;
    }
    int start = 0, end = 0;
    MS::checkHttpLink(nullptr, start, end);
    EXPECT_EQ(-1, start);
}

TEST(MessageTitles, CutFromTheBody) {
    const std::string thirty(30, 'a');
    const struct {
        std::string body, title;
    } cases[] = {{thirty, thirty},
                 {thirty + "b", thirty + "b"},
                 {thirty + "bcd", thirty + "b"},
                 {"abcde\nmore", "abcde"},
                 {"abc\r\ndef", "abc"},
                 {"", ""}};
    for (const auto& c : cases) {
        char title[MS::kTitleBytes];
        MS::MakeTitle(c.body.c_str(), title);
        EXPECT_EQ(c.title, title) << c.body;
    }
}

// Lists held by the component, no service needed.
class MessageList : public SocialUiTest {
protected:
    MS* Open(int count, int lang = 0) {
        Start(lang);
        std::string payload = "c|" + std::to_string(count) + "|l|";
        for (int i = 0; i < count; ++i)
            payload += std::to_string(i + 1) + "^2^SGk=^ann^1^2010-03-05 07:08:09^0|";
        VQLiveState::m_vq_message->processMsgHeaderList(payload.c_str());
        MS* screen = new MS(app, nullptr);
        EXPECT_TRUE(app->PushVQLiveState(screen));
        Frames(1);
        return screen;
    }
    // A drag from y in steps, released where it ends.
    void Drag(int y, int step, int steps) {
        Frame(200, y, true);
        for (int i = 0; i < steps; ++i) {
            y += step;
            Frame(200, y, true);
        }
        Frame(200, y, false);
    }
};

TEST_F(MessageList, ScrollStaysWithinTheList) {
    const struct {
        int count, max;
    } cases[] = {{3, 0}, {4, 0}, {5, 46}, {9, 230}};
    for (const auto& c : cases) {
        MS* screen = Open(c.count);
        Drag(230, -40, 4);
        Frames(40);
        EXPECT_EQ(c.max, screen->GetScroll()) << c.count;
        Drag(60, 40, 4);
        Frames(40);
        EXPECT_EQ(0, screen->GetScroll()) << c.count;
        delete app;
        app = nullptr;
    }
}

TEST_F(MessageList, FirstTapSelectsAndDatesFollowTheLanguage) {
    MS* screen = Open(3, 2);
    EXPECT_EQ(0, screen->GetSelMsg());
    Tap(200, RowY(2));
    EXPECT_EQ(2, screen->GetSelMsg());
    EXPECT_EQ(MS::MESSAGE_BOX, screen->GetSubState());
    Tap(200, RowY(1));
    EXPECT_EQ(1, screen->GetSelMsg());
    Tap(200, RowY(5));  // below the last message
    EXPECT_EQ(1, screen->GetSelMsg());
    char out[MS::kDateBytes] = "";
    screen->GetDateTimeStrByLang("2010-03-05 07:08:09", out, sizeof out, -1);
    EXPECT_STREQ("05.03.2010 07:08:09", out);
}

// A flick slows by 5 px a frame, then creeps 1 px a frame to a row boundary.
TEST_F(MessageList, FlickGlidesToARowBoundary) {
    MS* screen = Open(12);
    Drag(230, -12, 3);
    std::vector<int> steps;
    int last = screen->GetScroll();
    for (int i = 0; i < 80 && screen->GetVelocity() != 0; ++i) {
        Frames(1);
        steps.push_back(screen->GetScroll() - last);
        last = screen->GetScroll();
    }
    ASSERT_GE(steps.size(), 3u);
    EXPECT_EQ(12, steps[0]);
    EXPECT_EQ(7, steps[1]);
    EXPECT_EQ(2, steps[2]);
    for (size_t i = 3; i < steps.size(); ++i)
        EXPECT_EQ(1, steps[i]) << i;
    EXPECT_EQ(0, last % 46);
}

}  // namespace
