// The social layer's application object: loading at the first frame, the
// frame's order, the screen stack with its deferred pops, and the pop-up and
// disconnect notice that wait for their turn.
#include "CGLImage.h"
#include "CVQLiveFont.h"
#include "CVQLiveGraphics.h"
#include "CVQLiveResFile.h"
#include "NEW_STYLE_Game/CVQLive.h"
#include "NEW_STYLE_Game/VQLiveState.h"
#include "NEW_STYLE_Game/VQLiveStateChatInvitation.h"
#include "StringManager.h"
#include "support/EglTestContext.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

// The directory the layer finds its packs under. It is a global, so the fixture puts the old value
// back after each test.
extern char* g_vqliveAdsolutePath;

namespace {

using Log = std::vector<std::string>;

// A screen that writes what happens to it into a shared log.
class Probe : public VQLiveState {
public:
    // The id is what State() reports, which lets a probe pose as the chat or the disconnect
    // notice. The log is held by reference and the destructor writes to it, so it must outlive the
    // probe.
    Probe(VQLiveStateHandler* h, Log& log, const std::string& name, int id = VQLIVE_STATE_MENU)
        : VQLiveState(h, true), mLog(log), mName(name), mId(id) {}
    ~Probe() override { Note("deleted"); }

    bool HandleEvent(vqlive::_event e) override {
        Note("event " + std::to_string(e.phase) + " " + std::to_string(e.x) + "," + std::to_string(e.y));
        // Popping here leaves this object alive until the next frame, so the members read below
        // are still valid.
        if (popOnEvent)
            m_pHandler->PopVQLiveState(false);
        if (pushOnEvent) {
            m_pHandler->PushVQLiveState(new Probe(m_pHandler, mLog, "pushed"));
            Note("pushed");  // still alive: its own name is read here
        }
        return true;
    }
    void SwitchState() override { Note("switch"); }
    void Paint() override { Note("paint"); }
    void UpdateAnimation() override { Note("animate"); }
    int State() override { return mId; }
    // While this is true, a waiting pop-up is held back.
    bool IsProcess() override { return busy; }
    void CancelRequest() override { Note("cancel"); }
    void RegisterOnlineObject() override { Note("observe"); }

    bool busy = false;
    bool popOnEvent = false;
    bool pushOnEvent = false;

private:
    void Note(const std::string& what) { mLog.push_back(mName + " " + what); }
    Log& mLog;
    std::string mName;
    int mId;
};

// An invitation screen whose calls write to the log in place of their real work. Animation and
// touch handling are not overridden, so no lines for those appear in the expected logs.
class PopUp : public VQLiveStateChatInvitation {
public:
    PopUp(VQLiveStateHandler* h, VQLiveState* beneath, Log& log) : VQLiveStateChatInvitation(h, beneath), mLog(log) {}
    ~PopUp() override { mLog.push_back("popup deleted"); }
    void CancelRequest() override { mLog.push_back("popup cancel"); }
    void RegisterOnlineObject() override { mLog.push_back("popup observe"); }
    void Paint() override { mLog.push_back("popup paint"); }

private:
    Log& mLog;
};

// Looks for a whole line, wherever it stands in the log, for tests that care that something
// happened but not when.
bool Has(const Log& log, const std::string& line) {
    for (const std::string& l : log)
        if (l == line)
            return true;
    return false;
}

class SocialApp : public EglTest {
protected:
    void SetUp() override {
        EglTest::SetUp();
        // After a skip no path has been saved. TearDown makes the same check, or it would
        // overwrite the global with null.
        if (IsSkipped())
            return;
        mSavedPath = g_vqliveAdsolutePath;
        g_vqliveAdsolutePath = const_cast<char*>(ZAX_APP_DIR);
    }
    void TearDown() override {
        if (!IsSkipped()) {
            // Runs before the base fixture is torn down. A test that deletes the object itself
            // must set the pointer to null, or it would be deleted twice here.
            delete app;
            app = nullptr;
            g_vqliveAdsolutePath = mSavedPath;
        }
        EglTest::TearDown();
    }
    // An application object past its first frame, with the first screen
    // replaced by a probe named "base".
    Probe* Started(int lang = 0) {
        app = new CVQLive(nullptr, nullptr, nullptr, lang, nullptr, true);
        app->Update();
        // The login screen can be popped only after Update has loaded it. The pop is deferred, so
        // the login screen is deleted at the test's first own Update, which leaves no line since
        // it isn't a probe.
        app->PopVQLiveState(false);
        Probe* base = new Probe(app, log, "base");
        app->PushVQLiveState(base);
        log.clear();
        return base;
    }
    // Once pushed, the screen belongs to the application object. The returned pointer is good only
    // until that object deletes it.
    Probe* Push(const std::string& name, int id = VQLIVE_STATE_MENU) {
        Probe* p = new Probe(app, log, name, id);
        EXPECT_TRUE(app->PushVQLiveState(p));
        return p;
    }

    CVQLive* app = nullptr;
    Log log;

private:
    char* mSavedPath = nullptr;
};

TEST_F(SocialApp, FirstUpdateLoadsFromThePacksAndPaintsTheFirstScreen) {
    app = new CVQLive(nullptr, nullptr, nullptr, 0, nullptr, true);
    EXPECT_EQ(app, g_pVQLiveInstance);
    // Construction loads nothing: graphics and first screen appear during the first Update. Its
    // false result means the layer goes on.
    EXPECT_EQ(nullptr, app->GetGraphics());
    EXPECT_EQ(nullptr, app->GetCurState());
    // Red stands for "not painted", so any pixel that is still red after the frame was missed.
    Gl().Clear(0xFFFF0000);
    EXPECT_FALSE(app->Update());

    ASSERT_NE(nullptr, app->GetCurState());
    EXPECT_EQ(VQLIVE_STATE_LOGIN, app->GetCurState()->State());
    // Fourteen fonts on the one shared picture, two sprites with their own.
    vqlive::CVQLiveImage* fontPicture = app->GetImageByName("font.gtx");
    ASSERT_NE(nullptr, fontPicture);
    for (int i = 0; i < CVQLive::kFonts; ++i)
        EXPECT_EQ(fontPicture, app->GetFont(i)->GetImage()) << "font" << i + 1;
    EXPECT_EQ(-4, app->GetFont(7)->GetCharSpacing());
    EXPECT_EQ(-3, app->GetFont(11)->GetCharSpacing());
    EXPECT_EQ(0, app->GetFont(1)->GetCharSpacing());
    EXPECT_EQ(app->GetASprite(0)->GetImage(), app->GetImageByName("menu.gtx"));
    EXPECT_EQ(app->GetASprite(1)->GetImage(), app->GetImageByName("flag.gtx"));
    EXPECT_NE(nullptr, app->GetASprite(0)->GetImage());
    EXPECT_GT(app->GetASprite(0)->GetFrames(), 0);
    // Slot -1 reads the current language's text.
    EXPECT_STREQ("Go", vqlive::GetString(3, -1));
    EXPECT_EQ(app->GetResourceManager(), vqlive::GetResourceManager());

    // The frame was cleared and the login form painted over all of it.
    const std::vector<uint32_t> screen = Gl().ReadLogicalScreen();
    // The index is y * 400 + x, so these are the points (5, 5) and (395, 300). Not being red shows
    // that the frame covered them; not being black as well shows that (5, 5) was painted after the
    // clear.
    EXPECT_NE(0xFFFF0000u, screen[5 * 400 + 5]);
    EXPECT_NE(0xFFFF0000u, screen[300 * 400 + 395]);
    EXPECT_NE(0xFF000000u, screen[5 * 400 + 5]);
    // Counts the pixels in the rows 120 to 199 that aren't black, ignoring alpha, as a sign that
    // the form has content there.
    int lit = 0;
    for (int y = 120; y < 200; ++y)
        for (int x = 0; x < 400; ++x)
            lit += (screen[y * 400 + x] & 0x00FFFFFFu) != 0;
    EXPECT_GT(lit, 200);

    delete app;
    app = nullptr;
    // Deleting the object must also reset the globals it set. Text lookups then fall back to "?",
    // and no screen is left over.
    EXPECT_EQ(nullptr, g_pVQLiveInstance);
    EXPECT_EQ(nullptr, vqlive::GetResourceManager());
    EXPECT_STREQ("?", vqlive::GetString(3, -1));
    EXPECT_EQ(0, VQLiveState::InstanceCount());
}

// The touch-area aid fills its rectangle opaque blue over the cleared
// (black) screen; its right and bottom edges stay outside.
TEST_F(SocialApp, ClearScreenIsBlackAndButtonsFillBlue) {
    Started();
    Gl().Clear(0xFFFF0000u);
    vqlive::CVQLiveGraphics* g = app->GetGraphics();
    // This draws outside Update, so it opens and closes the 2D pass itself.
    g->BeginDraw2D(320, 400);
    app->ClearScreen();
    vqlive::_TouchRect button;
    // Left, top, width and height: the fill covers x 10 to 39 and y 20 to 59. The checks below
    // take its first and last pixels and the first ones beyond.
    button.Set(10, 20, 30, 40);
    app->DrawButton(button);
    g->EndDraw2D();
    EXPECT_EQ(0xFF000000u, Gl().ReadLogicalPixel(399, 319));
    EXPECT_EQ(0xFF0000FFu, Gl().ReadLogicalPixel(10, 20));
    EXPECT_EQ(0xFF0000FFu, Gl().ReadLogicalPixel(39, 59));
    EXPECT_EQ(0xFF000000u, Gl().ReadLogicalPixel(40, 20));
    EXPECT_EQ(0xFF000000u, Gl().ReadLogicalPixel(10, 60));
}

TEST_F(SocialApp, LoadingInStepsEndsWhereTheFirstFrameWould) {
    app = new CVQLive(nullptr, nullptr, nullptr, 0, nullptr, true);
    // Starts at 1 because the call that returns true ends the loop without being counted. Twenty
    // calls return false and the next one finishes: 1 + 14 + 1 + 2 + 1 + 1 + 1 = 21. The limit of
    // 100 keeps a load that doesn't end from hanging the test.
    int calls = 1;
    while (!app->Loading() && calls < 100)
        ++calls;
    // Screen, 14 fonts, closing the font pack, 2 sprites, texts, first screen, done.
    EXPECT_EQ(21, calls);
    // The step counter is a global, so it has to be back at 0 before another application object
    // can load.
    EXPECT_EQ(0, g_loadingState);
    ASSERT_NE(nullptr, app->GetCurState());
    EXPECT_EQ(VQLIVE_STATE_LOGIN, app->GetCurState()->State());
    EXPECT_NE(nullptr, app->GetImageByName("font.gtx"));
    EXPECT_EQ(app->GetFont(13)->GetImage(), app->GetImageByName("font.gtx"));
    EXPECT_EQ(app->GetASprite(1)->GetImage(), app->GetImageByName("flag.gtx"));
    EXPECT_STREQ("Go", vqlive::GetString(3, -1));
    EXPECT_FALSE(app->Update());
    // A second load would have pushed another login screen; a top of 1 shows that Update found the
    // work already done.
    EXPECT_EQ(1, app->GetStateTop());
}

TEST_F(SocialApp, LanguagesOutsideTheTablesMeanEnglish) {
    // The table number and the text slot are separate mappings. Language 1 uses tables 0 but slot
    // 1, and language 5 uses tables 3 but slot 5. The values 6, -1 and 99 fall back to 0 for both.
    const struct {
        int lang, tables;
        int slot;  // the string slot that -1 reads
    } cases[] = {{0, 0, 0}, {1, 0, 1}, {2, 1, 2}, {3, 2, 3}, {4, 4, 4}, {5, 3, 5}, {6, 0, 0}, {-1, 0, 0}, {99, 0, 0}};
    for (const auto& c : cases) {
        Started(c.lang);
        EXPECT_EQ(c.tables, app->getLang()) << c.lang;
        EXPECT_STREQ(vqlive::GetString(21, c.slot), vqlive::GetString(21, -1)) << c.lang;
        delete app;
        app = nullptr;
    }
    // The check above tells languages apart only if their texts differ.
    Started(2);
    EXPECT_STRNE(vqlive::GetString(21, 0), vqlive::GetString(21, -1));
}

TEST_F(SocialApp, EachFrameAnimatesThenHandlesTheTouchThenPaints) {
    Started();
    // Touches arrive in the turned screen's coordinates: x is the second value and y is 320 minus
    // the first, so (100, 50) becomes (50, 220). With no touch yet, the same sum gives the "0,320"
    // seen in other tests.
    app->handleTouch(100.f, 50.f, true);
    app->Update();
    EXPECT_EQ((Log{"base animate", "base event 1 50,220", "base paint"}), log);
    // A press and its release within one frame leave no touch at all.
    log.clear();
    app->handleTouch(100.f, 50.f, false);
    app->Update();
    app->handleTouch(10.f, 10.f, true);
    app->handleTouch(10.f, 10.f, false);
    app->Update();
    EXPECT_EQ("base event 2 50,220", log[1]);
    // Each frame logs three lines, so index 4 is the second frame's event. Its phase is 0 and its
    // place is still that of the earlier release, not (10, 10).
    EXPECT_EQ("base event 0 50,220", log[4]);
}

TEST_F(SocialApp, NineteenScreensFitAndTheTwentiethIsRefused) {
    // Without an Update there is no login screen on the stack, so all nineteen places are free for
    // the probes.
    app = new CVQLive(nullptr, nullptr, nullptr, 0, nullptr, true);
    for (int i = 1; i <= 19; ++i)
        Push("s" + std::to_string(i));
    EXPECT_EQ(19, app->GetStateTop());
    // Lives on the test's own stack, because a refused push leaves the screen with the caller.
    Probe extra(app, log, "extra");
    testing::internal::CaptureStdout();
    EXPECT_FALSE(app->PushVQLiveState(&extra));
    EXPECT_EQ("Too more game state! Push failed!\n", testing::internal::GetCapturedStdout());
    EXPECT_EQ(19, app->GetStateTop());
    log.clear();
    delete app;  // deletes the nineteen, not the refused one
    app = nullptr;
    // The log was cleared just before, so its nineteen lines are one deletion for each screen.
    EXPECT_EQ(19u, log.size());
    EXPECT_FALSE(Has(log, "extra deleted"));
}

TEST_F(SocialApp, APoppedScreenRunsOnUntilTheNextFrameDeletesIt) {
    const struct {
        bool switchState;
    } cases[] = {{true}, {false}};
    for (const auto& c : cases) {
        Started();
        Probe* chat = Push("chat", VQLIVE_STATE_CHAT);
        log.clear();
        EXPECT_TRUE(app->PopVQLiveState(c.switchState));
        // The screen uncovered by the pop is told to cancel its requests and register again at
        // once, within the pop. The switch call comes only when the argument asks for it.
        Log expected{"base cancel", "base observe"};
        if (c.switchState)
            expected.push_back("base switch");
        EXPECT_EQ(expected, log);
        EXPECT_EQ(chat, app->GetChatState());  // still there, above the top
        log.clear();
        app->Update();
        // The deletion comes before anything else in the frame, so the popped screen gets no
        // further animation, touch or paint.
        EXPECT_EQ((Log{"chat deleted", "base animate", "base event 0 0,320", "base paint"}), log);
        EXPECT_EQ(nullptr, app->GetChatState());
        delete app;
        app = nullptr;
    }
}

TEST_F(SocialApp, AScreenMayPopItselfInsideItsOwnHandler) {
    Probe* base = Started();
    Probe* top = Push("top");
    top->popOnEvent = true;
    log.clear();
    // The handler pops its own screen in the middle of this frame. Deleting it there would leave
    // the handler running on a dead object, so the deletion has to wait for the second Update.
    app->Update();
    EXPECT_EQ(base, app->GetCurState());
    EXPECT_FALSE(Has(log, "top deleted"));
    app->Update();
    EXPECT_TRUE(Has(log, "top deleted"));
}

TEST_F(SocialApp, PoppingTheLastScreenEndsTheLayerUnpainted) {
    Started();
    // Emptying the stack is itself a successful pop. The layer counts as ended only once the next
    // Update has found the stack empty.
    EXPECT_TRUE(app->PopVQLiveState(false));
    EXPECT_FALSE(app->PopVQLiveState(false));  // top 0: nothing to pop
    EXPECT_FALSE(app->IsTerminal());
    Gl().Clear(0xFFFF0000);
    log.clear();
    EXPECT_TRUE(app->Update());
    EXPECT_TRUE(app->IsTerminal());
    EXPECT_EQ((Log{"base deleted"}), log);
    // Still red: the ending frame neither clears nor paints.
    EXPECT_EQ(0xFFFF0000u, Gl().ReadLogicalPixel(200, 160));
}

TEST_F(SocialApp, APushAfterAPopDeletesThePoppedScreenOnceAtTheNextFrame) {
    Started();
    Push("old");
    app->PopVQLiveState(false);
    log.clear();
    // The new screen takes the stack position that the popped one held, so the popped one must be
    // remembered apart from the stack or it would be lost.
    Probe* fresh = Push("new");
    EXPECT_EQ(fresh, app->GetCurState());
    EXPECT_TRUE(log.empty());
    app->Update();
    EXPECT_EQ((Log{"old deleted", "new animate", "new event 0 0,320", "new paint"}), log);
}

TEST_F(SocialApp, AScreenThatPopsAndPushesInItsHandlerOutlivesTheHandler) {
    Started();
    Probe* old = Push("old");
    old->popOnEvent = true;
    old->pushOnEvent = true;
    log.clear();
    app->Update();
    // The new screen is painted in the frame that pushed it, but missed that frame's animation and
    // touch, which had gone to the old one. The line "old pushed" is written by the popped screen
    // after both calls.
    EXPECT_EQ((Log{"old animate", "old event 0 0,320", "base cancel", "base observe", "old pushed", "pushed paint"}),
              log);
    log.clear();
    app->Update();
    EXPECT_EQ("old deleted", log.at(0));
    // The screen was both popped and replaced, two ways to end up due for deletion, yet it must be
    // deleted once.
    EXPECT_EQ(1, std::count(log.begin(), log.end(), "old deleted"));
}

TEST_F(SocialApp, ThePopUpWaitsUntilTheScreenIsIdle) {
    Probe* base = Started();
    base->busy = true;
    PopUp* popup = new PopUp(app, base, log);
    app->m_pInvitation = popup;
    log.clear();
    app->Update();
    EXPECT_EQ(base, app->GetCurState());
    base->busy = false;
    log.clear();
    app->Update();
    EXPECT_EQ(popup, app->GetCurState());
    // No "base" line appears: the pop-up is put on the stack before the frame's animation and
    // touch, so it gets this whole frame.
    EXPECT_EQ((Log{"popup cancel", "popup observe", "popup paint"}), log);
    // Gone from the stack, it lets go of the application object's hold.
    app->PopVQLiveState(false);
    app->Update();
    EXPECT_EQ(nullptr, app->m_pInvitation);
    EXPECT_TRUE(Has(log, "popup deleted"));
}

TEST_F(SocialApp, AWaitingPopUpPaintsOverTheScreenThatIsCurrentAfterAPop) {
    Probe* base = Started();
    Probe* top = Push("top");
    // Keeps the pop-up waiting through the first Update, so that the screen it was built over can
    // be popped first.
    top->busy = true;
    PopUp* popup = new PopUp(app, top, log);
    app->m_pInvitation = popup;
    app->Update();
    app->PopVQLiveState(false);
    app->Update();
    // The pop-up was built with "top" beneath it, which the second Update deletes. It must be
    // pointed at the current screen when it is pushed, or it would hold a dangling pointer.
    EXPECT_EQ(base, popup->GetLastState());
    EXPECT_EQ(popup, app->GetCurState());
}

TEST_F(SocialApp, ANoticeDueWithThePopUpLandsOnTopOfIt) {
    Probe* base = Started();
    PopUp* popup = new PopUp(app, base, log);
    app->m_pInvitation = popup;
    Probe* notice = new Probe(app, log, "notice", VQLIVE_STATE_DISCONNECT);
    app->m_pDisconnect = notice;
    app->Update();
    // Base, pop-up and notice: one Update pushed both, the notice last. The pointer to the notice
    // is cleared because the stack now owns it.
    EXPECT_EQ(3, app->GetStateTop());
    EXPECT_EQ(notice, app->GetCurState());
    EXPECT_EQ(nullptr, app->m_pDisconnect);
    // The pop-up under the notice is not pushed a second time.
    app->Update();
    // The invitation pointer stays set while the pop-up is on the stack, so being set is not
    // enough reason to push it.
    EXPECT_EQ(3, app->GetStateTop());
    EXPECT_EQ(notice, app->GetCurState());
    app->PopVQLiveState(false);
    EXPECT_EQ(popup, app->GetCurState());
    // A second notice waits while one is showing.
    app->Update();
    app->PushVQLiveState(new Probe(app, log, "shown", VQLIVE_STATE_DISCONNECT));
    Probe* waiting = new Probe(app, log, "waiting", VQLIVE_STATE_DISCONNECT);
    app->m_pDisconnect = waiting;
    app->Update();
    EXPECT_EQ(waiting, app->m_pDisconnect);
    log.clear();
    // The waiting notice was not pushed, so deleting the stack's screens alone would leak it.
    delete app;  // the waiting notice goes with the layer
    app = nullptr;
    EXPECT_TRUE(Has(log, "waiting deleted"));
    EXPECT_TRUE(Has(log, "popup deleted"));
}

// Unlike an ordinary pop, this deletes at once, from the top down, and then resumes the chat. A
// screen above the chat that called it from its own handler would be deleted while still running.
// With no chat on the stack it returns false.
TEST_F(SocialApp, PopToStateChatDeletesTheScreensAboveTheChatAtOnce) {
    Started();
    EXPECT_FALSE(app->PopToStateChat());
    Probe* chat = Push("chat", VQLIVE_STATE_CHAT);
    Push("a");
    Push("b");
    log.clear();
    EXPECT_TRUE(app->PopToStateChat());
    EXPECT_EQ((Log{"b deleted", "a deleted", "chat cancel", "chat observe"}), log);
    EXPECT_EQ(chat, app->GetCurState());
}

TEST_F(SocialApp, PictureCacheFindsExactNamesInRegistrationOrder) {
    app = new CVQLive(nullptr, nullptr, nullptr, 0, nullptr, true);
    // Static, so that the pictures still exist when TearDown deletes the application object after
    // this body has returned.
    static vqlive::CGLImage pics[30];
    EXPECT_EQ(nullptr, app->GetImageByName("font.gtx"));
    app->RegisterImage("font.gtx", pics + 1);
    app->RegisterImage("font.gtx", pics + 2);
    app->RegisterImage("x234567890123456789", pics + 3);   // 19 characters: kept
    app->RegisterImage("x2345678901234567890", pics + 4);  // 20: refused
    EXPECT_EQ(pics + 1, app->GetImageByName("font.gtx"));
    EXPECT_EQ(nullptr, app->GetImageByName("Font.gtx"));
    EXPECT_EQ(nullptr, app->GetImageByName("font"));
    EXPECT_EQ(pics + 3, app->GetImageByName("x234567890123456789"));
    EXPECT_EQ(nullptr, app->GetImageByName("x2345678901234567890"));
    // Three names are in already, the repeated one included and the refused one not. Numbers 3 to
    // 19 add seventeen and fill the twenty places, the last with picture 10 + 19 = 29.
    for (int i = 3; i < 20; ++i)
        app->RegisterImage(("n" + std::to_string(i)).c_str(), pics + 10 + i);
    app->RegisterImage("full", pics + 5);  // the 21st
    EXPECT_EQ(pics + 29, app->GetImageByName("n19"));
    EXPECT_EQ(nullptr, app->GetImageByName("full"));
}

}  // namespace
