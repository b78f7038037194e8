// The chat room screen without a connection: rooms that send nothing, and
// the room events and replies handed to the screen as the chat client and
// the services would hand them.
#include "NEW_STYLE_Game/CVQLiveMessageBox.h"
#include "NEW_STYLE_Game/VQLiveState/VQLiveStateChat.h"
#include "Online/Chat/VQZephnetChatRoom.h"
#include "Online/Common/ZNApi.h"
#include "Online/Web/VQZephnetMessage.h"
#include "Online/Web/VQZephnetUser.h"
#include "Online/Web/VQZephnetUserFriend.h"
#include "Online/Web/VQZephnetWebComponent.h"
#include "CVQLiveFont.h"
#include "SocialUiKit.h"
#include "StringManager.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

using vqlive::VQZephnetChatRoom;

namespace {

// The x the tests press to hit the author of a line. The matching y comes from GetPosTalker or
// from the line height.
const int kAuthorX = 398;

std::string Jid(const std::string& name) { return name + "@conference.localhost"; }

// A room of this user that reaches no server.
VQZephnetChatRoom* Room(const std::string& name) {
    // The null first argument leaves the room without a client. The tests hand the pointer to the
    // chat screen and do not delete it themselves.
    return new VQZephnetChatRoom(nullptr, Jid(name).c_str(), name.c_str(), "bob");
}

// Expected texts are looked up by id, so the tests do not repeat their wording. Some, such as 202,
// 172, 160 and 162, are printf formats and must be filled in before comparing.
std::string Text(int id) { return vqlive::GetString(id, -1); }

// Fixture that plays both the user, through touches and menu clicks, and the services, by calling
// the screen's event handlers directly. The helpers use chat, so a test calls Open first or, as
// the friends list timing test does, sets chat itself.
class ChatScreen : public SocialUiTest {
protected:
    // bob's screen over the rooms, the last one current and joined; the
    // friends list holds ann only.
    VQLiveStateChat* Open(const std::vector<std::string>& rooms) {
        Start();
        // The own name is set before the screen exists. The tests rely on it to tell bob's lines
        // and presence from those of others.
        VQLiveState::m_vq_user->processUserInformation("un|1|u|bob");
        // The first room goes to the constructor, so rooms must not be empty. The others go
        // through AddChatRoom, which makes each new room the current one.
        chat = new VQLiveStateChat(app, Room(rooms[0]));
        for (size_t i = 1; i < rooms.size(); ++i)
            chat->AddChatRoom(Room(rooms[i]));
        app->PushVQLiveState(chat);
        VQLiveState::m_vq_userFriend->processFriendsList("x|1|y|1^ann^DE^0^0^2^g^0^DE^^|");
        // processFriendsList only fills the component. The screen learns of the list through this
        // reply, after which friend marks follow the list.
        chat->OnRequestSuccess(vqlive::eGetUserFriends, nullptr, 0);
        chat->OnChatRoomConfigResult(Jid(rooms.back()).c_str(), true);
        return chat;
    }
    // Needs a current room with at least one line, which the welcome line provides.
    const VQLiveStateChat::MsgRecord& LastLine() const { return chat->GetCurRoomInfo()->msgList.back(); }
    int LineHeight() { return app->GetFont(9)->GetLineHeight(); }
    // Writes to whichever room is current. The body is in wire form, so a colour prefix is still
    // in it.
    void Say(const char* sender, const char* body) {
        chat->OnChatRoomMessage(chat->GetCurRoom()->GetJid(), sender, body);
    }
    // Press and release are separate because the screen acts on different halves of a touch: an
    // author is chosen on the press, a tab on the release, and an error box closes on a release
    // alone.
    void Press(int x, int y) { chat->HandleEvent(Touch(vqlive::TOUCH_DOWN, x, y)); }
    void Release(int x, int y) { chat->HandleEvent(Touch(vqlive::TOUCH_UP, x, y)); }

    VQLiveStateChat* chat = nullptr;
};

// The prefix is a number between two backslashes. Only 0 to 7 are kept as colours; other numbers,
// even one too large for a 32-bit int, give 0 but are still cut off. Without a closing backslash
// the whole body is text. Only the first prefix is taken, so "\5\a\b" gives colour 5 and the text
// "a\b".
TEST(ChatLines, ColourPrefixIsSplitOffAndOnlyEightColoursCount) {
    const struct {
        const char* body;
        int color;
        const char* text;
    } cases[] = {
        {"\\3\\hello", 3, "hello"},  {"hello", 0, "hello"},        {"\\7\\", 7, ""},
        {"\\8\\x", 0, "x"},          {"\\-1\\x", 0, "x"},          {"\\99999999\\x", 0, "x"},
        {"\\12345678901\\x", 0, "x"}, {"\\no end", 0, "\\no end"}, {"\\\\x", 0, "x"},
        {"\\5\\a\\b", 5, "a\\b"},
    };
    for (const auto& c : cases) {
        // Starting from -1 shows that SplitColor sets the colour even when the body has no prefix.
        int color = -1;
        EXPECT_STREQ(VQLiveStateChat::SplitColor(c.body, color), c.text) << c.body;
        EXPECT_EQ(color, c.color) << c.body;
    }
}

TEST(ChatLines, WireFormCarriesTheColourAndIsCutToItsBuffer) {
    char wire[VQLiveStateChat::kInputBytes];
    VQLiveStateChat::MakeWireLine(wire, 5, "hi");
    EXPECT_STREQ(wire, "\\5\\hi");
    // The text entry's limit leaves room for the prefix.
    const std::string full(VQLiveStateChat::kInputLimit, 'x');
    VQLiveStateChat::MakeWireLine(wire, 7, full.c_str());
    EXPECT_EQ(std::string(wire), "\\7\\" + full);
    const std::string longer(400, 'y');
    VQLiveStateChat::MakeWireLine(wire, 1, longer.c_str());
    // Of the buffer, three bytes go to the prefix "\1\" and one to the terminator, which leaves
    // kInputBytes - 4 for the text.
    EXPECT_EQ(std::string(wire), "\\1\\" + std::string(VQLiveStateChat::kInputBytes - 4, 'y'));
}

TEST(ChatRecords, CopiesAreDeepAndEmptyTextsStay) {
    VQLiveStateChat::ChatRoomInfo info;
    EXPECT_TRUE(info.isOneToOne);
    EXPECT_EQ(info.joinTime, -1);
    info.msgList.emplace_back("ann", "", 2, false);
    VQLiveStateChat::ChatRoomInfo copy(info);
    // The text is already empty; writing to it works only if an empty text has storage of its own
    // instead of a null pointer.
    info.msgList.front().text[0] = '\0';
    // The original's sender is freed and replaced, so a copy that shared the pointer could not
    // still read "ann" below.
    delete[] info.msgList.front().sender;
    info.msgList.front().sender = vqlive::ZN_API_STRNEW("changed");
    ASSERT_EQ(copy.msgList.size(), 1u);
    EXPECT_STREQ(copy.msgList.front().sender, "ann");
    EXPECT_STREQ(copy.msgList.front().text, "");
    EXPECT_EQ(copy.msgList.front().color, 2);
}

TEST_F(ChatScreen, ReceivedLinesKeepTheirColourAndAuthorMarks) {
    Open({"1-bob"});
    Say("ann", "\\3\\hello");
    EXPECT_STREQ(LastLine().text, "hello");
    EXPECT_EQ(LastLine().color, 3);
    EXPECT_TRUE(LastLine().isFriend);
    Say("carl", "\\9\\odd");
    EXPECT_EQ(LastLine().color, 0);
    EXPECT_FALSE(LastLine().isFriend);
    // The own name is matched without regard to case, and own lines carry the friend mark although
    // bob is not in the friends list.
    Say("BOB", "mine");
    EXPECT_TRUE(LastLine().isFriend);
    const size_t lines = chat->GetCurRoomInfo()->msgList.size();
    // A message without a sender adds no line at all.
    Say("", "nobody's");
    EXPECT_EQ(chat->GetCurRoomInfo()->msgList.size(), lines);
    // Painting any colour stays inside the table.
    PaintPass([&] { chat->Paint(); });
}

TEST_F(ChatScreen, EightRoomsAreTheLimit) {
    Open({"1-bob", "2-bob", "3-bob", "4-bob", "5-bob", "6-bob", "7-bob", "8-bob"});
    ASSERT_EQ(chat->RoomCount(), 8);
    // With eight rooms open the button leads to an error box instead of a new room, and the count
    // stays the same.
    chat->OnMenuItemClicked(VQLiveStateChat::kNewRoomButton);
    EXPECT_EQ(chat->GetSubState(), VQLiveStateChat::CHAT_ERROR);
    EXPECT_EQ(chat->GetMessageBox()->GetText(), Text(206));
    EXPECT_EQ(chat->RoomCount(), 8);
    Release(200, 200);
    EXPECT_EQ(chat->GetSubState(), VQLiveStateChat::CHAT_CHAT);
}

// A participant who takes the system's name still writes ordinary lines:
// it is the record's flag that makes a system line.
TEST_F(ChatScreen, AParticipantNamedLikeTheSystemCannotPassASystemLine) {
    Open({"1-bob"});
    for (const char* nick : {"bob", "ann", "Torvanda"})
        chat->OnChatRoomPresence(Jid("1-bob").c_str(), nick, 1);
    Say("Torvanda", "I speak for the room");
    const auto& lines = chat->GetCurRoomInfo()->msgList;
    int systemLines = 0;
    for (const auto& line : lines)
        systemLines += line.isSystem ? 1 : 0;
    EXPECT_EQ(systemLines, 4);  // the welcome and three joins
    EXPECT_FALSE(LastLine().isSystem);
    EXPECT_FALSE(LastLine().isFriend);
    // Only the impostor's line names an author; pressing it offers him.
    std::vector<std::string> authors;
    // Keeps the lowest hit on the screen, as y grows downward. The check for an empty list below
    // makes sure that it is no longer -1 when it is pressed.
    int at = -1;
    for (int y = 64; y <= 241; ++y) {
        if (const char* who = chat->GetPosTalker(y)) {
            authors.push_back(who);
            at = y;
        }
    }
    ASSERT_FALSE(authors.empty());
    for (const auto& who : authors)
        EXPECT_EQ(who, "Torvanda");
    Press(kAuthorX, at);
    EXPECT_EQ(chat->GetSubState(), VQLiveStateChat::CHAT_ADD_FRIEND_CONFIRM);
    EXPECT_STREQ(chat->GetAddFriendName(), "Torvanda");
    PaintPass([&] { chat->Paint(); });
}

// A name may have at most 15 characters: "fifteen_chars_x" just fits and "sixteen_chars_xx" is one
// too long. Friends, the user himself and names with a space or a percent sign are not offered
// either.
TEST_F(ChatScreen, AddFriendIsOfferedOnlyForNamesThatFitAndPassTheCheck) {
    Open({"1-bob"});
    const struct {
        const char* sender;
        bool offered;
    } cases[] = {{"carl", true},           {"ann", false},           {"bob", false},
                 {"fifteen_chars_x", true}, {"sixteen_chars_xx", false}, {"bo b", false},
                 {"x%sy", false}};
    // Room 1-bob is already open, so numbering starts at 2. The seven cases end at 8-bob, which is
    // exactly the limit of eight rooms.
    int n = 2;
    for (const auto& c : cases) {
        // Each in a room of its own: the welcome line, then the author's.
        chat->AddChatRoom(Room(std::to_string(n) + "-bob"));
        // The number goes up only here, so that both lines of this step name the same room.
        chat->OnChatRoomConfigResult(Jid(std::to_string(n++) + "-bob").c_str(), true);
        Say(c.sender, "hi");
        // One line height below the welcome line, which puts the press on the author's line.
        Press(kAuthorX, 80 + LineHeight());
        EXPECT_EQ(chat->GetSubState() == VQLiveStateChat::CHAT_ADD_FRIEND_CONFIRM, c.offered) << c.sender;
        if (c.offered) {
            EXPECT_STREQ(chat->GetAddFriendName(), c.sender);
            char question[VQLiveStateChat::kQuestionBytes];
            snprintf(question, sizeof question, Text(202).c_str(), c.sender);
            EXPECT_STREQ(chat->GetMessageBox()->GetText(), question);
            // The question has to be answered before the next case, which expects to start from
            // the plain chat.
            chat->OnMenuItemClicked(CVQLiveMessageBox::kConfirmNo);
        }
        EXPECT_EQ(chat->GetSubState(), VQLiveStateChat::CHAT_CHAT) << c.sender;
    }
}

TEST_F(ChatScreen, LeavingARoomMakesTheNextCurrentAndTheLastClosesTheScreen) {
    Open({"1-bob", "2-bob", "3-bob"});
    // The room after the one left becomes current, and after the last in the row it is the first
    // again: leaving 2-bob gives 3-bob, leaving 3-bob gives 1-bob.
    const struct {
        const char* current;
        const char* next;
    } steps[] = {{"2-bob", "3-bob"}, {"3-bob", "1-bob"}};
    // AddChatRoom left 3-bob current: choose 2-bob by its tab.
    float left = 0, width = 0;
    chat->TabSpan(1, left, width);
    Press(static_cast<int>(left + width / 2), 30);
    Release(static_cast<int>(left + width / 2), 30);
    for (const auto& s : steps) {
        ASSERT_STREQ(chat->GetCurRoom()->GetName(), s.current);
        chat->OnMenuItemClicked(VQLiveStateChat::kQuitRoomButton);
        EXPECT_EQ(chat->GetSubState(), VQLiveStateChat::CHAT_QUIT_ROOM_CONFIRM);
        EXPECT_EQ(chat->GetMessageBox()->GetText(), Text(199));
        chat->OnMenuItemClicked(CVQLiveMessageBox::kConfirmYes);
        EXPECT_STREQ(chat->GetCurRoom()->GetName(), s.next);
        EXPECT_EQ(chat->GetSubState(), VQLiveStateChat::CHAT_CHAT);
        EXPECT_EQ(chat->IsInRoom(Jid(s.current).c_str()), 0);
    }
    chat->OnMenuItemClicked(VQLiveStateChat::kQuitRoomButton);
    chat->OnMenuItemClicked(CVQLiveMessageBox::kConfirmYes);
    // The pointer is only compared here, not followed, because the screen has been closed.
    EXPECT_NE(app->GetCurState(), chat);
}

TEST_F(ChatScreen, TabsShareTheStripAndTheCurrentOneIsWider) {
    Open({"1-bob", "2-bob", "3-bob"});
    // The tabs run without gaps from 130 to 400: 72 + 72 + 126 = 270. The last one is current and
    // takes the wider share.
    const float expected[3][2] = {{130, 72}, {202, 72}, {274, 126}};
    for (int i = 0; i < 3; ++i) {
        float left = 0, width = 0;
        chat->TabSpan(i, left, width);
        EXPECT_FLOAT_EQ(left, expected[i][0]) << i;
        EXPECT_FLOAT_EQ(width, expected[i][1]) << i;
    }
    // A release on the strip without a press there chooses nothing.
    Release(150, 30);
    EXPECT_STREQ(chat->GetCurRoom()->GetName(), "3-bob");
    Press(150, 30);
    Release(150, 30);
    EXPECT_STREQ(chat->GetCurRoom()->GetName(), "1-bob");
}

TEST_F(ChatScreen, ColourPickerChoosesByCellAndClosesFromOutside) {
    Open({"1-bob"});
    // Cells lie 56 apart from 95, 132, four to a row. A touch at 161, 198 is in column 1 of row 1,
    // so 1 * 4 + 1 = 5. The expected colour carries over from case to case, since a touch that
    // hits no cell leaves it as it was.
    const struct {
        int downX, downY, upX, upY;
        int color;
        bool open;
    } cases[] = {
        {95 + 56 + 10, 132 + 56 + 10, 95 + 56 + 10, 132 + 56 + 10, 5, false},  // cell 5
        {20, 20, 200, 200, 5, false},                                          // outside: closed, unchanged
        {101, 140, 101, 140, 0, false},                                        // cell 0
        {95 + 40, 140, 95 + 40, 140, 0, true},                                 // between cells
        {95 + 4 * 56 + 5, 140, 95 + 4 * 56 + 5, 140, 0, true},                 // past the fourth column
    };
    for (const auto& c : cases) {
        chat->OnMenuItemClicked(VQLiveStateChat::kColorButton);
        ASSERT_EQ(chat->GetSubState(), VQLiveStateChat::CHAT_SETCOLOR);
        Press(c.downX, c.downY);
        Release(c.upX, c.upY);
        EXPECT_EQ(chat->GetColor(), c.color) << c.downX << "," << c.downY;
        EXPECT_EQ(chat->GetSubState() == VQLiveStateChat::CHAT_SETCOLOR, c.open) << c.downX << "," << c.downY;
        // Closes a picker that stayed open, by a press and release outside it, so that the next
        // case opens it afresh.
        if (c.open)
            Release(20, 20), Press(20, 20), Release(20, 20);
    }
    // Outside, back inside, released there: the picker stays.
    chat->OnMenuItemClicked(VQLiveStateChat::kColorButton);
    Press(20, 20);
    // The held event is what keeps the picker open. The second case above also presses outside and
    // releases elsewhere, but sends no held event in between, and there the picker closes.
    chat->HandleEvent(Touch(vqlive::TOUCH_HELD, 200, 100));
    Release(200, 100);
    EXPECT_EQ(chat->GetSubState(), VQLiveStateChat::CHAT_SETCOLOR);
    PaintPass([&] { chat->Paint(); });
}

TEST_F(ChatScreen, ListScrollsByThumbAndFlickStopsAtItsEnds) {
    Open({"1-bob"});
    for (int i = 0; i < 20; ++i)
        Say("ann", "a line");
    const int max = chat->GetMaxScrollY();
    // Also guards the division by max below.
    ASSERT_GT(max, 0);
    EXPECT_EQ(chat->GetScrollY(), max);
    // The thumb sits at the end; dragged to y 80 it shows the first line.
    const int thumbY = 64 + max * 181 / max + 15;
    Press(330, thumbY);
    chat->HandleEvent(Touch(vqlive::TOUCH_HELD, 330, 80));
    EXPECT_EQ(chat->GetScrollY(), 0);
    // 80 and 261 are 181 apart, the full travel of the thumb, so they stand for the two ends of
    // the list.
    chat->HandleEvent(Touch(vqlive::TOUCH_HELD, 330, 261));
    EXPECT_EQ(chat->GetScrollY(), max);
    Release(330, 261);
    // A drag up the list and a release: the list goes on by 12, 7, 2.
    Press(200, 150);
    chat->HandleEvent(Touch(vqlive::TOUCH_HELD, 200, 150));
    chat->HandleEvent(Touch(vqlive::TOUCH_HELD, 200, 170));
    chat->HandleEvent(Touch(vqlive::TOUCH_HELD, 200, 182));
    const int released = chat->GetScrollY();
    // The finger went down by 20 and then 12, and the list moved back by the sum of 32.
    EXPECT_EQ(released, max - 32);
    Frames(1);  // the speed of the last step is measured while dragging
    Release(200, 182);
    std::vector<int> steps;
    for (int i = 0; i < 4; ++i) {
        const int before = chat->GetScrollY();
        Frames(1);
        steps.push_back(chat->GetScrollY() - before);
    }
    // The last drag step of 12 sets the speed, which drops by 5 a frame: 7, then 2, then nothing.
    // The steps are negative because the list keeps moving towards its start.
    EXPECT_EQ(steps, (std::vector<int>{-7, -2, 0, 0}));
}

TEST_F(ChatScreen, PresenceAndDisconnectWriteSystemLinesInEveryRoom) {
    Open({"1-bob", "2-bob"});
    // Events are sorted by room address, not by the current room: 2-bob is current, yet these
    // lines go to 1-bob. Code 1 writes the join text and code 5 the leave text.
    chat->OnChatRoomPresence(Jid("1-bob").c_str(), "ann", 1);
    chat->OnChatRoomPresence(Jid("1-bob").c_str(), "ann", 5);
    chat->OnChatRoomPresence(Jid("9-bob").c_str(), "ann", 1);  // not a room of this screen
    char joined[64], left[64];
    snprintf(joined, sizeof joined, Text(172).c_str(), "ann");
    snprintf(left, sizeof left, Text(160).c_str(), "ann");
    chat->OnChatDisconnect(7);
    char broken[64];
    snprintf(broken, sizeof broken, Text(162).c_str(), 7);
    const auto& first = chat->GetRoomInfo(Jid("1-bob").c_str())->msgList;
    std::vector<std::string> texts;
    for (const auto& line : first)
        texts.push_back(line.text);
    // The welcome line comes first although only 2-bob was confirmed as joined, so it does not
    // wait for that confirmation.
    EXPECT_EQ(texts, (std::vector<std::string>{Text(204), joined, left, broken}));
    EXPECT_STREQ(chat->GetRoomInfo(Jid("2-bob").c_str())->msgList.back().text, broken);
    EXPECT_EQ(chat->GetRoomInfo(Jid("9-bob").c_str()), nullptr);
}

TEST_F(ChatScreen, ThePresenceOfTheCurrentRoomClosesAQuestion) {
    Open({"1-bob"});
    chat->OnMenuItemClicked(VQLiveStateChat::kExitButton);
    EXPECT_EQ(chat->GetSubState(), VQLiveStateChat::CHAT_EXIT_CONFIRM);
    EXPECT_EQ(chat->GetMessageBox()->GetText(), Text(200));
    // No button is pressed: the event alone drops the open question, without leaving the screen.
    chat->OnChatRoomPresence(Jid("1-bob").c_str(), "ann", 1);
    EXPECT_EQ(chat->GetSubState(), VQLiveStateChat::CHAT_CHAT);
}

TEST_F(ChatScreen, TheOneToOneViewOffersThePeerBesideTheAvatar) {
    Open({"1-bob"});
    chat->OnChatRoomPresence(Jid("1-bob").c_str(), "bob", 1);
    chat->OnChatRoomPresence(Jid("1-bob").c_str(), "carl", 1);
    ASSERT_TRUE(chat->GetCurRoomInfo()->isOneToOne);
    EXPECT_FALSE(chat->GetCurRoomInfo()->isPeerFriend);
    // carl has written nothing yet. He is named as the peer because of his presence, while bob's
    // own presence is passed over.
    EXPECT_STREQ(chat->GetPosTalker(100), "carl");
    EXPECT_EQ(chat->GetPosTalker(130), nullptr);
    Press(396, 100);
    EXPECT_EQ(chat->GetSubState(), VQLiveStateChat::CHAT_ADD_FRIEND_CONFIRM);
    // A third author ends the one-to-one view.
    chat->OnMenuItemClicked(CVQLiveMessageBox::kConfirmNo);
    Say("dave", "hello");
    EXPECT_FALSE(chat->GetCurRoomInfo()->isOneToOne);
}

TEST_F(ChatScreen, LinesBeforeTheFriendsListCountAsFriendsUntilItArrives) {
    // Open is not used here because it delivers the friends list at once.
    Start();
    VQLiveState::m_vq_user->processUserInformation("un|1|u|bob");
    chat = new VQLiveStateChat(app, Room("1-bob"));
    app->PushVQLiveState(chat);
    Say("ann", "early");
    Say("carl", "early too");
    // A reference, so the marks read further down are those the screen has updated in place.
    const auto& lines = chat->GetCurRoomInfo()->msgList;
    EXPECT_TRUE(lines.back().isFriend);
    VQLiveState::m_vq_userFriend->processFriendsList("x|1|y|1^ann^DE^0^0^2^g^0^DE^^|");
    chat->OnRequestSuccess(vqlive::eGetUserFriends, nullptr, 0);
    std::vector<bool> marks;
    for (const auto& line : lines)
        marks.push_back(line.isFriend);
    // The welcome line's author is no friend either: the list alone decides.
    EXPECT_EQ(marks, (std::vector<bool>{false, true, false}));
}

// The friends picker as the friends screen will be: it writes a name into
// the chat screen's buffer at once.
const char* g_pickedName = "";
// Stands in for the friends screen through the m_pMakeFriendPicker hook. g_pickedName must be set
// before the friends list reply arrives, because that reply opens the picker.
VQLiveState* FakePicker(VQLiveStateHandler* handler, char* target) {
    snprintf(target, VQLiveStateChat::kNameBytes, "%s", g_pickedName);
    return new PlainScreen(handler, VQLIVE_STATE_FRIENDS);
}

TEST_F(ChatScreen, AFriendOffLineIsInvitedByMessageAndOneInTheRoomNotAtAll) {
    Open({"1-bob"});
    chat->OnChatRoomPresence(Jid("1-bob").c_str(), "Ann", 1);
    VQLiveStateChat::m_pMakeFriendPicker = FakePicker;
    // ann is in the room as "Ann", so the match ignores case and nothing is sent. dave has state 0
    // in the list and gets a message; picking "Dave" after him sends none.
    const struct {
        const char* name;
        bool message;
    } cases[] = {{"ann", false}, {"dave", true}, {"Dave", false}};
    for (const auto& c : cases) {
        // No reply ever ends a message request here, so the one from the case before must be
        // cancelled or IsBusy would still report it.
        VQLiveState::m_vq_message->Cancel();
        g_pickedName = c.name;
        chat->OnMenuItemClicked(VQLiveStateChat::kInviteButton);
        EXPECT_EQ(chat->GetSubState(), VQLiveStateChat::CHAT_PROCESS);
        VQLiveState::m_vq_userFriend->processFriendsList(
            "x|2|y|1^ann^DE^0^0^2^g^0^DE^^|2^dave^FR^0^0^0^g^0^FR^^|");
        chat->OnRequestSuccess(vqlive::eGetUserFriends, nullptr, 0);
        ASSERT_EQ(app->GetCurState()->State(), VQLIVE_STATE_FRIENDS) << c.name;
        EXPECT_EQ(chat->GetSubState(), VQLiveStateChat::CHAT_CHAT);
        // The invitation is looked for after the picker has closed and the chat screen is back on
        // top.
        app->PopVQLiveState(true);
        EXPECT_EQ(VQLiveState::m_vq_message->IsBusy() &&
                      VQLiveState::m_vq_message->GetFunctionId() == vqlive::eOnlineMessage,
                  c.message)
            << c.name;
        Frames(1);
    }
    // The hook is static and outlives the fixture; left set, it would open this picker in later
    // tests too.
    VQLiveStateChat::m_pMakeFriendPicker = nullptr;
}

}  // namespace
