// The screen base: the bottom bar, the observer slots, keep-alive counting,
// the error texts, input checks, countries and local files.
#include "CGLImage.h"
#include "NEW_STYLE_Game/CVQLiveMessageBox.h"
#include "NEW_STYLE_Game/VQLiveMenu.h"
#include "NEW_STYLE_Game/VQLiveStateChatInvitation.h"
#include "Online/Web/VQZephnetLogin.h"
#include "SocialUiKit.h"
#include "StringManager.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

// LocalFiles points this global at the buffer of its own std::string, so the memory is borrowed:
// the string must outlive the calls that read files, and must not be changed after the pointer is
// taken.
extern char* g_vqliveAdsolutePath;

namespace {

// Gives null when the notice has no message box, so that EXPECT_STREQ reports a mismatch instead
// of the test crashing.
const char* NoticeText(VQLiveState* notice) {
    return notice->GetMessageBox() ? notice->GetMessageBox()->GetText() : nullptr;
}

// Records the failures the base's slots report, then lets the base count.
class FailureProbe : public PlainScreen {
public:
    using PlainScreen::PlainScreen;
    // Stores the pair before handing it on, so failures that the base leaves uncounted, such as
    // error 55, are listed too.
    void OnRequestFailure(int requestId, int errorCode) override {
        failures.emplace_back(requestId, errorCode);
        VQLiveState::OnRequestFailure(requestId, errorCode);
    }
    // A test sets this before the chat is lost; the base asks for it through IsLoginConflict to
    // choose the notice's text.
    bool conflict = false;
    std::vector<std::pair<int, int>> failures;

protected:
    bool IsLoginConflict() override { return conflict; }
};

class ScreenBase : public SocialUiTest {
protected:
    // The reset comes after the push because the count and the conflict flag are static: they
    // outlive a single screen and would otherwise carry over from an earlier test. Tests that push
    // their screens by hand must make the same reset themselves.
    FailureProbe* Probe(int id = VQLIVE_STATE_MENU) {
        Start();
        FailureProbe* p = new FailureProbe(app, id);
        EXPECT_TRUE(app->PushVQLiveState(p));
        VQLiveStateTestAccess::ResetKeepAlive();
        return p;
    }
    // The notice waiting for the next frame, if any.
    VQLiveState* Notice() { return app->m_pDisconnect; }
    // Lets the waiting notice be pushed.
    void NextFrame() { Frames(1); }
    // Deriving from VQLiveState lets a static function write the base's static members even where
    // they are protected. No object of this type is made.
    struct VQLiveStateTestAccess : VQLiveState {
        static void ResetKeepAlive() {
            m_iKeepFailedCount = 0;
            m_bLoginFromOtherPlace = false;
        }
    };
};

TEST_F(ScreenBase, NetworkErrorAndTimeoutArriveAsFailures) {
    FailureProbe* p = Probe();
    // A network error carries no request of its own and is reported as request 0 with code -2,
    // while a time-out keeps its request id and gets code 41. Of the three failures here, {0, -2}
    // and {16, 41} add to the count and {74, 41} does not, which gives 2.
    p->OnNetworkError();
    p->OnRequestTimeout(16);
    p->OnRequestTimeout(74);
    EXPECT_EQ((std::vector<std::pair<int, int>>{{0, -2}, {16, 41}, {74, 41}}), p->failures);
    // Both keep-alive-like failures counted, the other request's time-out not.
    EXPECT_EQ(2, VQLiveState::KeepFailedCount());
}

TEST_F(ScreenBase, TwoKeepAliveFailuresThenASuccessAskForNothing) {
    FailureProbe* p = Probe();
    p->OnRequestFailure(16, 41);
    // Code -2 counts whatever the request, here 3, whereas 41 counts for request 16. The same
    // request 3 with code 55 leaves the count at 2.
    p->OnRequestFailure(3, -2);
    p->OnRequestFailure(3, 55);  // the subclass's business
    EXPECT_EQ(2, VQLiveState::KeepFailedCount());
    // Success of another request is no proof that the keep-alive works: request 5 leaves the count
    // at 2, and request 16 brings it to 0.
    p->OnRequestSuccess(5, nullptr, 0);
    EXPECT_EQ(2, VQLiveState::KeepFailedCount());
    p->OnRequestSuccess(16, nullptr, 0);
    EXPECT_EQ(0, VQLiveState::KeepFailedCount());
    // Two more failures after the reset stay below the limit of three. Without the reset they
    // would be the third and fourth, and a notice would be waiting.
    p->OnRequestFailure(16, 41);
    p->OnRequestFailure(16, 41);
    NextFrame();
    EXPECT_EQ(nullptr, Notice());
    EXPECT_EQ(p, app->GetCurState());
}

TEST_F(ScreenBase, ThirdFailureRaisesTheNoticeNextFrameOnceUntilASuccess) {
    FailureProbe* p = Probe();
    for (int i = 0; i < 5; ++i)
        p->OnRequestFailure(16, 41);
    // Five failures are reported but the count stops at 3, so the later two neither count nor make
    // another notice.
    EXPECT_EQ(3, VQLiveState::KeepFailedCount());
    // The pointer is kept to show that the very object waiting in m_pDisconnect becomes the
    // current screen. Until the next frame the probe stays current; once pushed, the waiting slot
    // is null again.
    VQLiveState* notice = Notice();
    ASSERT_NE(nullptr, notice);
    EXPECT_EQ(p, app->GetCurState());
    NextFrame();
    EXPECT_EQ(notice, app->GetCurState());
    EXPECT_EQ(VQLIVE_STATE_DISCONNECT, notice->State());
    EXPECT_EQ(nullptr, Notice());
    // A success counts again from nothing; no second notice meanwhile.
    p->OnRequestSuccess(16, nullptr, 0);
    // After the success this failure makes the count 1, not 4, so nothing is raised although the
    // first notice is still on the screen.
    p->OnNetworkError();
    EXPECT_EQ(nullptr, Notice());
}

// The notice over an open text entry: the entry goes first, and the
// notice's release goes back to the login screen, logged out.
TEST_F(ScreenBase, ThirdFailurePopsTheTextEntryAndReleaseReturnsToLogin) {
    Start();
    // The login screen lies at the bottom of the stack because releasing the notice goes back to
    // it, past the menu screen in between.
    PlainScreen* login = new PlainScreen(app, VQLIVE_STATE_LOGIN);
    ASSERT_TRUE(app->PushVQLiveState(login));
    FailureProbe* p = new FailureProbe(app, VQLIVE_STATE_MENU);
    ASSERT_TRUE(app->PushVQLiveState(p));
    VQLiveStateTestAccess::ResetKeepAlive();
    ASSERT_TRUE(app->PushVQLiveState(new PlainScreen(app, VQLIVE_STATE_EDIT)));
    NextFrame();
    // Set by hand so that the final check proves a logout and does not merely find the state the
    // test began with.
    VQLiveState::m_vq_login->SetLoggedIn(true);
    // The failures go to the menu screen although the text entry covers it. The count belongs to
    // the class, so it does not matter which screen receives them.
    for (int i = 0; i < 3; ++i)
        p->OnRequestFailure(16, 41);
    ASSERT_NE(nullptr, Notice());
    // One frame does both steps: the text entry leaves and the notice becomes current.
    NextFrame();
    EXPECT_EQ(VQLIVE_STATE_DISCONNECT, app->GetCurState()->State());
    Frame(200, 160, true);  // a press does nothing
    EXPECT_EQ(VQLIVE_STATE_DISCONNECT, app->GetCurState()->State());
    // The release at the same point starts the return, and the frame after it completes the change
    // of screens. The menu screen is no longer current from here on, so the test stops using its
    // pointer.
    Frame(200, 160, false);
    NextFrame();
    EXPECT_EQ(login, app->GetCurState());
    EXPECT_FALSE(VQLiveState::m_vq_login->IsLoggedIn());
}

// With the login screen's id the base skips the count altogether: four failures, one more than the
// limit, leave it at 0. A lost chat raises no notice there either.
TEST_F(ScreenBase, LoginScreenCountsNothing) {
    FailureProbe* p = Probe(VQLIVE_STATE_LOGIN);
    for (int i = 0; i < 4; ++i)
        p->OnRequestFailure(16, 41);
    EXPECT_EQ(0, VQLiveState::KeepFailedCount());
    p->OnChatDisconnect(0);
    EXPECT_EQ(nullptr, Notice());
}

// A lost chat brings the notice at once; a conflict reads "logged in
// elsewhere", which the first notice uses up.
TEST_F(ScreenBase, ChatDisconnectBringsTheNoticeAtOnceAndNamesAConflict) {
    const struct {
        bool conflict;
        int text;
    } cases[] = {{false, 174}, {true, 242}};
    for (const auto& c : cases) {
        FailureProbe* p = Probe();
        p->conflict = c.conflict;
        // The disconnect is passed on as one failure of request 16 with code 0. The notice waits
        // after this single call, without the three failures that a dead keep-alive needs.
        p->OnChatDisconnect(1);
        EXPECT_EQ((std::vector<std::pair<int, int>>{{16, 0}}), p->failures);
        ASSERT_NE(nullptr, Notice());
        NextFrame();
        // The flag is already down once the notice is shown, yet the text still names the
        // conflict, so the text was chosen before the flag was cleared.
        EXPECT_FALSE(VQLiveState::m_bLoginFromOtherPlace);
        EXPECT_EQ(VQLIVE_STATE_DISCONNECT, app->GetCurState()->State());
        EXPECT_STREQ(vqlive::GetString(c.text, -1), NoticeText(app->GetCurState())) << c.conflict;
        // Each case needs a fresh application, because the stack now ends in a notice. The pointer
        // is cleared so that it does not dangle when the next Probe starts over.
        delete app;
        app = nullptr;
    }
}

TEST_F(ScreenBase, FirstScreenMakesTheServicesAndTheLastFreesThem) {
    // The services are static, so a leftover from an earlier test would show up here, before the
    // first screen exists.
    EXPECT_EQ(nullptr, VQLiveState::m_vq_login);
    Start();
    ASSERT_NE(nullptr, VQLiveState::m_vq_login);
    auto* login = VQLiveState::m_vq_login;
    PlainScreen* top = new PlainScreen(app);
    app->PushVQLiveState(top);
    // A second screen shares the login object of the first instead of replacing it.
    EXPECT_EQ(login, VQLiveState::m_vq_login);
    EXPECT_NE(nullptr, VQLiveState::m_vq_chat);
    delete app;
    app = nullptr;
    // Deleting the application removes its screens, and with the last of them the five service
    // pointers go back to null. Code that keeps a copy, like the local pointer here, must not use
    // it after this.
    EXPECT_EQ(nullptr, VQLiveState::m_vq_login);
    EXPECT_EQ(nullptr, VQLiveState::m_vq_message);
    EXPECT_EQ(nullptr, VQLiveState::m_vq_user);
    EXPECT_EQ(nullptr, VQLiveState::m_vq_userFriend);
    EXPECT_EQ(nullptr, VQLiveState::m_vq_chat);
}

TEST_F(ScreenBase, ErrorCodesReadTheirTexts) {
    // Codes without a text of their own share string 136. The last six rows probe that fallback:
    // negative codes, 0, 27 and 42, and 1006, which is just past the last listed code, 1005.
    const struct {
        int code, id;
    } cases[] = {{41, 137},  {46, 138},   {47, 139},   {48, 141},   {49, 142},   {54, 184},   {55, 18},
                 {60, 144},  {62, 145},   {63, 146},   {65, 147},   {67, 176},   {69, 185},   {70, 207},
                 {93, 217},  {97, 17},    {1000, 149}, {1001, 154}, {1002, 155}, {1003, 190}, {1004, 140},
                 {1005, 244}, {71, 143},  {-2, 136},  {27, 136},   {0, 136},    {42, 136},   {1006, 136}, {-100, 136}};
    FailureProbe* p = Probe();
    for (const auto& c : cases) {
        EXPECT_EQ(c.id, VQLiveState::ErrorStringId(c.code)) << c.code;
        EXPECT_STREQ(vqlive::GetString(c.id, -1), p->GetErrorString(c.code)) << c.code;
    }
}

TEST_F(ScreenBase, BackOnTheBottomBarPopsWithSwitchState) {
    PlainScreen* below = Start();
    PlainScreen* top = new PlainScreen(app);
    app->PushVQLiveState(top);
    VQLiveMenuItem* back = top->GetMenu()->GetItemById(VQLiveState::kBackId);
    ASSERT_NE(nullptr, back);
    EXPECT_STREQ(vqlive::GetString(0, -1), back->GetTitle());
    EXPECT_STREQ(vqlive::GetString(3, -1), top->GetMenu()->GetItemById(VQLiveState::kGoId)->GetTitle());
    TapRect(back->GetRect());
    // The tap starts a delayed click: five frames later the screen is still current, and the sixth
    // pops it. The screen below is then told of the switch exactly once.
    Frames(5);
    EXPECT_EQ(top, app->GetCurState());
    Frames(1);
    EXPECT_EQ(below, app->GetCurState());
    EXPECT_EQ(1, below->switches);
}

TEST_F(ScreenBase, HiddenGoTakesNoTouch) {
    PlainScreen* screen = Start();
    VQLiveMenuItem* go = screen->GetMenu()->GetItemById(VQLiveState::kGoId);
    const vqlive::_TouchRect r = go->GetRect();
    EXPECT_EQ(336, r.x);
    EXPECT_EQ(251, r.y);
    EXPECT_EQ(52, r.width);
    EXPECT_EQ(50, r.height);
    screen->EnableGo(false);
    // The point lies 5 units inside the rectangle, at (341, 256). Repeating the same touch after
    // EnableGo(true) shows that the first one was refused because the item was hidden, not because
    // it missed.
    EXPECT_FALSE(screen->HandleEvent(Touch(vqlive::TOUCH_DOWN, r.x + 5, r.y + 5)));
    screen->EnableGo(true);
    EXPECT_TRUE(screen->HandleEvent(Touch(vqlive::TOUCH_DOWN, r.x + 5, r.y + 5)));
}

// CheckInput takes ASCII letters, digits and the underscore; the two bytes of a UTF-8 "é" are
// refused. CheckEmail also lets '-', '@' and '.' through, but no space. Empty text passes both, so
// a caller that needs an entry must test for emptiness separately.
TEST(ScreenBaseStatics, InputAndMailChecks) {
    EXPECT_TRUE(VQLiveState::CheckInput("a_B9"));
    EXPECT_TRUE(VQLiveState::CheckInput(""));
    for (const char* bad : {"a b", "a-b", "\xc3\xa9", "a@b", "a.b"})
        EXPECT_FALSE(VQLiveState::CheckInput(bad)) << bad;
    EXPECT_TRUE(VQLiveState::CheckEmail("a-b@c.d"));
    EXPECT_TRUE(VQLiveState::CheckEmail(""));
    EXPECT_FALSE(VQLiveState::CheckEmail("a b@c.d"));
}

TEST(ScreenBaseStatics, CountriesByIndexAndCode) {
    // Indexes run from 1 to 83, and 0 and 84 give an empty string. In the other direction an
    // unknown, lower-case or null code falls back to 1, the index of "US", so a result of 1 does
    // not prove that the code was found.
    const struct {
        int index;
        const char* code;
    } cases[] = {{1, "US"}, {24, "DE"}, {19, "FR"}, {80, "GB"}, {83, "VE"}};
    for (const auto& c : cases) {
        EXPECT_STREQ(c.code, VQLiveState::IndexToCountry(c.index));
        EXPECT_EQ(c.index, VQLiveState::CountryToIndex(c.code));
    }
    EXPECT_STREQ("", VQLiveState::IndexToCountry(0));
    EXPECT_STREQ("", VQLiveState::IndexToCountry(84));
    EXPECT_EQ(1, VQLiveState::CountryToIndex("XX"));
    EXPECT_EQ(1, VQLiveState::CountryToIndex("ve"));
    EXPECT_EQ(1, VQLiveState::CountryToIndex(nullptr));
    // The round trip also guards against duplicates: if two entries held the same code, a search
    // could return just one index for both, and the other would fail here.
    for (int i = 1; i <= VQLiveState::kCountries; ++i)
        EXPECT_EQ(i, VQLiveState::CountryToIndex(VQLiveState::IndexToCountry(i))) << i;
}

class LocalFiles : public SocialUiTest {
protected:
    void SetUp() override {
        SocialUiTest::SetUp();
        // A skip inside the base's SetUp returns from that function alone, so this one has to stop
        // by itself.
        if (IsSkipped())
            return;
        // A folder of its own inside the temporary one, so that a name
        // leading out of it is seen in the temporary folder.
        mPath = dir.Path() + "data/";
        std::filesystem::create_directory(mPath);
        g_vqliveAdsolutePath = const_cast<char*>(mPath.c_str());
    }
    TempDir dir;
    std::string mPath;
};

TEST_F(LocalFiles, SavedBytesLoadBack) {
    // The zero byte in the middle shows that the length decides how much is stored: treated as a C
    // string, the data would end after one byte.
    const char bytes[] = {'a', '\0', 'b'};
    EXPECT_TRUE(VQLiveState::SaveFileToLocal("f.bin", bytes, 3));
    char* data = nullptr;
    int length = 0;
    // A successful load allocates the buffer with new[] and hands it to the caller, who must
    // release it with delete[].
    ASSERT_TRUE(VQLiveState::LoadFileFromLocal("f.bin", data, length));
    ASSERT_EQ(3, length);
    EXPECT_EQ(0, memcmp(bytes, data, 3));
    delete[] data;
    EXPECT_FALSE(VQLiveState::LoadFileFromLocal("missing", data, length));
    // A null buffer and a length of 0 are refused as well, so an empty file cannot be saved this
    // way.
    EXPECT_FALSE(VQLiveState::SaveFileToLocal("g.bin", nullptr, 3));
    EXPECT_FALSE(VQLiveState::SaveFileToLocal("g.bin", bytes, 0));
    EXPECT_FALSE(VQLiveState::SaveFileToLocal("no/such/folder", bytes, 3));
    const std::string longName(5000, 'n');
    EXPECT_FALSE(VQLiveState::SaveFileToLocal(longName.c_str(), bytes, 3));
    EXPECT_FALSE(VQLiveState::LoadFileFromLocal(longName.c_str(), data, length));
}

// An avatar id from a friend list or a user reply becomes a file name: one
// that is not a plain name in the data folder is refused and nothing is
// written anywhere.
TEST_F(LocalFiles, NamesThatLeaveTheFolderAreRefused) {
    // The 65 letters are too long even without an extension. The picture name of 60 letters
    // accepted below becomes 64 with ".png". A dot is refused at the start of a name but allowed
    // inside it, as in "s1234.ab-c_d".
    const std::string names[] = {"../x", "../../x", "a/b", "..", ".", ".hidden", "a\\b", "a\nb",
                                 std::string(65, 'n'), "/tmp/abs"};
    for (const std::string& name : names) {
        EXPECT_FALSE(VQLiveState::SavePicToLocal(name.c_str(), "x", 1)) << name;
        EXPECT_FALSE(VQLiveState::SaveFileToLocal(name.c_str(), "x", 1)) << name;
        EXPECT_EQ(nullptr, VQLiveState::LoadPicFromLocal(name.c_str())) << name;
    }
    // This has to come before the two accepted saves, which put files into the folder. The check
    // after it looks in the parent, where "../x" would have landed as "x.png".
    EXPECT_TRUE(std::filesystem::is_empty(mPath));
    EXPECT_FALSE(std::filesystem::exists(dir.Path() + "x.png"));
    EXPECT_TRUE(VQLiveState::SavePicToLocal(std::string(60, 'n').c_str(), "x", 1));
    EXPECT_TRUE(VQLiveState::SavePicToLocal("s1234.ab-c_d", "x", 1));
}

TEST_F(LocalFiles, PicturesAreNamePlusPng) {
    // An empty name yields an image object without a picture, while a missing file yields a null
    // pointer. Callers have to tell the two apart, and they own the object they receive.
    vqlive::CGLImage* empty = VQLiveState::LoadPicFromLocal("");
    ASSERT_NE(nullptr, empty);
    EXPECT_TRUE(empty->IsNull());
    delete empty;
    EXPECT_EQ(nullptr, VQLiveState::LoadPicFromLocal("nothing"));
    EXPECT_FALSE(VQLiveState::SavePicToLocal(nullptr, "x", 1));
    EXPECT_TRUE(VQLiveState::SavePicToLocal("pic", "x", 1));
    char* data = nullptr;
    int length = 0;
    // Loading "pic.png" through the plain file call shows that the suffix is added on saving. The
    // single byte "x" is no real picture, so the bytes are stored without being decoded.
    ASSERT_TRUE(VQLiveState::LoadFileFromLocal("pic.png", data, length));
    delete[] data;
    EXPECT_EQ(1, length);
}

}  // namespace

namespace {

using InvitationProbe = PlainScreen;

// "room|inviter|reason|from" of each invitation the pop-up holds.
std::vector<std::string> HeldInvitations(CVQLive* app) {
    // Walks the indexes until GetInvitation returns null. Without a pop-up the list stays empty,
    // so a test can call this before an invitation has arrived.
    std::vector<std::string> out;
    for (int i = 0; app->m_pInvitation && app->m_pInvitation->GetInvitation(i); ++i) {
        const auto* v = app->m_pInvitation->GetInvitation(i);
        out.push_back(std::string(v->room) + "|" + v->invitor + "|" + v->reason + "|" + v->invitorJid);
    }
    return out;
}

TEST_F(ScreenBase, InvitationNamesTheInviterAndIsDroppedOnTheLoginScreen) {
    const std::string longName(200, 'n');
    // A display name that is not empty wins. Otherwise the inviter is the part of the address
    // before '@', so "bob@host/res" gives "bob". The 200 letters are cut to 127, while the address
    // itself is kept whole.
    const struct {
        const char* display;
        const char* from;
        std::string inviter;
    } cases[] = {{"Ann", "ann@host/res", "Ann"},
                 {"", "bob@host/res", "bob"},
                 {nullptr, "carl@host", "carl"},
                 {longName.c_str(), "x@host", std::string(127, 'n')}};
    Start();
    InvitationProbe* p = new InvitationProbe(app);
    app->PushVQLiveState(p);
    for (const auto& c : cases)
        p->OnChatRoomInvitation("room@conf", c.from, "why", "secret", c.display);
    std::vector<std::string> held = HeldInvitations(app);
    ASSERT_EQ(4u, held.size());
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ("room@conf|" + cases[i].inviter + "|why|" + cases[i].from, held[i]);

    InvitationProbe* login = new InvitationProbe(app, VQLIVE_STATE_LOGIN);
    // With the login screen on top, an invitation is dropped whether it reaches that screen or the
    // covered one, so the pop-up still holds the four from before.
    app->PushVQLiveState(login);
    p->OnChatRoomInvitation("room@conf", "ann@host", "why", "", "Ann");
    login->OnChatRoomInvitation("room@conf", "ann@host", "why", "", "Ann");
    EXPECT_EQ(4u, HeldInvitations(app).size());
}

// A chat room screen that keeps the room events passed on to it.
class ChatProbe : public PlainScreen {
public:
    explicit ChatProbe(VQLiveStateHandler* h) : PlainScreen(h, VQLIVE_STATE_CHAT) {}
    // The base is not called, so the event ends here and is recorded once.
    void OnChatRoomMessage(const char* room, const char* nick, const char* message) override {
        events.push_back(std::string(room) + " " + nick + " " + message);
    }
    void OnChatRoomPresence(const char* room, const char* nick, int presence) override {
        events.push_back(std::string(room) + " " + nick + " " + std::to_string(presence));
    }
    std::vector<std::string> events;
};

TEST_F(ScreenBase, RoomEventsGoToTheChatScreenWhereverItIs) {
    PlainScreen* first = Start();
    first->OnChatRoomMessage("r", "n", "lost");  // no chat screen: nothing
    ChatProbe* chat = new ChatProbe(app);
    app->PushVQLiveState(chat);
    PlainScreen* top = new PlainScreen(app);
    app->PushVQLiveState(top);
    // The events are given to the top screen, yet they arrive in the chat screen lying beneath it,
    // in the order they were sent.
    top->OnChatRoomMessage("r", "n", "hi");
    top->OnChatRoomPresence("r", "m", 2);
    EXPECT_EQ((std::vector<std::string>{"r n hi", "r m 2"}), chat->events);
}

TEST_F(ScreenBase, AvatarPlaceholderIsScaledOnlyWithASize) {
    PlainScreen* screen = Start();
    vqlive::CGLImage empty;
    // The placeholder starts at x = 100. Unscaled, it covers 150 but not 170; with a size of 128
    // it ends at 228, so 220 is lit and 240 stays black. A height without a width counts as no
    // size.
    const struct {
        int width, height;
        int litX, darkX;
    } cases[] = {{0, 0, 150, 170}, {0, 128, 150, 170}, {128, 128, 220, 240}};
    for (const auto& c : cases) {
        PaintPass([&] { screen->PaintAvatar(&empty, 100, 100, c.width, c.height); });
        EXPECT_NE(0xFF000000u, Gl().ReadLogicalPixel(c.litX, 110)) << c.width;
        EXPECT_EQ(0xFF000000u, Gl().ReadLogicalPixel(c.darkX, 110)) << c.width;
    }
}

}  // namespace

namespace {

// Brightness summed over a rectangle of the logical screen.
long Light(const EglTestContext& gl, int x0, int y0, int w, int h) {
    // Adds the three colour bytes and leaves out the top one, alpha, which would add the same
    // amount to opaque black as to a bright pixel.
    long sum = 0;
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x) {
            const uint32_t p = gl.ReadLogicalPixel(x, y);
            sum += (p & 0xFF) + ((p >> 8) & 0xFF) + ((p >> 16) & 0xFF);
        }
    return sum;
}

TEST_F(ScreenBase, SpinnerDrawsThreeStepsAndAdvancesOneAFrame) {
    PlainScreen* screen = Start();
    // The twelve steps' places, as the menu sprite draws them.
    const int steps[12][2] = {{194, 114}, {214, 119}, {228, 134}, {234, 154}, {228, 174}, {214, 188},
                              {194, 194}, {174, 188}, {159, 174}, {154, 154}, {159, 134}, {173, 119}};
    for (int frame = 0; frame < 3; ++frame) {
        // Read before painting, since the lit steps follow from this count. Taking it anew on each
        // pass frees the test from the value the static counter happens to start with.
        const int count = VQLiveState::FrameCount();
        PaintPass([&] { screen->PaintLoading(); });
        long light[12];
        for (int i = 0; i < 12; ++i)
            light[i] = Light(Gl(), steps[i][0], steps[i][1], 12, 12);
        // With a count of 14 the first lit step is 2: steps 2, 3 and 4 grow brighter in that
        // order, and 5 and 8 are equally dim. The remainders wrap the trio past step 11 to step 0.
        const int first = count % 12;
        EXPECT_GT(light[(first + 1) % 12], light[first]) << count;
        EXPECT_GT(light[(first + 2) % 12], light[(first + 1) % 12]) << count;
        EXPECT_GT(light[first], light[(first + 3) % 12]) << count;
        EXPECT_EQ(light[(first + 3) % 12], light[(first + 6) % 12]) << count;
        screen->UpdateAnimation();
    }
}

}  // namespace
