// The real display path on a real X window (an Xvfb server of the test's own):
// what the game draws on its logical screen shows up where the player expects
// it, presses in the window reach the touch tracker as taps on what is drawn
// under them, and closing the window asks the program to quit.
// gtest before the X11 headers, whose macros clash with its names.
#include <gtest/gtest.h>

#include "CGame.h"
#include "CTouchScreen.h"
#include "DisplayEmu.h"
#include "FirstPicture.h"
#include "FrameLoop.h"
#include "Graphics.h"
#include "PDL.h"

#include <GLES/gl.h>
#include <SDL/SDL.h>
#include <SDL/SDL_syswm.h>
#include <X11/Xutil.h>

#include <csignal>
#include <functional>
#include <cstdio>
#include <cstdlib>
#include <poll.h>
#include <string>
#include <cstring>
#include <vector>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// An Xvfb server on a display number it picks itself. It must not reset when
// its last client goes: SDL opens and closes a connection before its own.
class XServer {
public:
    enum EStart { eUp, eFailed, eNotInstalled };

    EStart Start() {
        int fds[2];
        if (pipe(fds) != 0)
            return eFailed;
        mPid = fork();
        if (mPid == 0) {
            close(fds[0]);
            freopen("/dev/null", "w", stderr);
            std::string fd = std::to_string(fds[1]);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-nolisten", "tcp", "-noreset",
                   (char*)nullptr);
            _exit(127);
        }
        close(fds[1]);
        // The server writes the number and then a newline, and dies if the
        // pipe is gone before the newline: read up to it.
        std::string number;
        char c = 0;
        ssize_t got = 0;
        pollfd p = {fds[0], POLLIN, 0};
        while (mPid > 0 && number.size() < 8 && poll(&p, 1, 10000) == 1 && (got = read(fds[0], &c, 1)) == 1 &&
               c != '\n')
            number += c;
        close(fds[0]);
        if (c != '\n') {
            // The pipe closed without a number: the server has ended, or never started.
            int status = 0;
            bool ended = mPid > 0 && got == 0 && waitpid(mPid, &status, 0) == mPid;
            if (ended)
                mPid = -1;
            return ended && WIFEXITED(status) && WEXITSTATUS(status) == 127 ? eNotInstalled : eFailed;
        }
        std::string name = ":" + number;
        setenv("DISPLAY", name.c_str(), 1);
        // The number comes a moment before the server takes connections; a
        // connection held for the server's life also keeps it from resetting.
        for (int i = 0; i < 250 && !mHold; i++) {
            mHold = XOpenDisplay(name.c_str());
            if (!mHold)
                usleep(20000);
        }
        return mHold ? eUp : eFailed;
    }
    ~XServer() {
        if (mHold)
            XCloseDisplay(mHold);
        if (mPid > 0) {
            kill(mPid, SIGTERM);
            waitpid(mPid, nullptr, 0);
        }
    }

private:
    pid_t mPid = -1;
    Display* mHold = nullptr;
};

XServer* gServer = nullptr;
XServer::EStart gServerState = XServer::eFailed;
void NoDelay(unsigned int) {}

class DisplayWindowTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (!gServer) {
            gServer = new XServer();
            gServerState = gServer->Start();
        }
    }
    static void TearDownTestSuite() {
        delete gServer;
        gServer = nullptr;
    }

    void SetUp() override {
        if (gServerState == XServer::eNotInstalled)
            GTEST_SKIP() << "no Xvfb to open a window on";
        ASSERT_EQ(XServer::eUp, gServerState) << "Xvfb did not start";
        setenv("SDL_VIDEODRIVER", "x11", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        ASSERT_EQ(0, SDL_Init(SDL_INIT_VIDEO | SDL_INIT_NOPARACHUTE)) << SDL_GetError() << " on " << getenv("DISPLAY");
        PDL_ResetRecord();
        mSavedDelay = gpfnFrameDelay;
        gpfnFrameDelay = NoDelay;
        mX = XOpenDisplay(nullptr);
        ASSERT_NE(nullptr, mX);
    }
    void TearDown() override {
        if (gServerState != XServer::eUp)
            return;
        DisplayEmu::GetInstance()->Close();
        if (mX)
            XCloseDisplay(mX);
        SDL_Quit();
        gpfnFrameDelay = mSavedDelay;
        unsetenv("ZAX_WINDOW_SCALE");
    }

    void Open(int scale, const std::vector<unsigned char>& first = {}) {
        setenv("ZAX_WINDOW_SCALE", std::to_string(scale).c_str(), 1);
        ASSERT_TRUE(DisplayEmu::GetInstance()->Open("Device Emulator", first)) << SDL_GetError();
        if (!gp_GameApp) {
            ASSERT_TRUE(InitGame());
        }
        GFX_Initialize();  // on the new context
        pTouchScreen = CTouchScreen::GetInstance();
    }
    // One picture of the game: a black screen with the logical rectangle (0, 0, 10, 20).
    static void DrawAndPresent() {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        Graphics::getInstance()->SetColor(0xFFFF8000);
        Graphics::getInstance()->FillRect(0, 0, 10, 20);
        ASSERT_TRUE(DisplayEmu::GetInstance()->Present());
    }
    static SDL_SysWMinfo WindowInfo() {
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        SDL_GetWMInfo(&info);
        return info;
    }
    void WindowSize(int* w, int* h) {
        XWindowAttributes attrs;
        XGetWindowAttributes(mX, WindowInfo().info.x11.window, &attrs);
        *w = attrs.width;
        *h = attrs.height;
    }
    // Window pixels for which `why(x, y, rgb)` gives a reason they are wrong
    // (an empty one when right); the first few are described.
    template <typename Why>
    int CountWrongPixels(Why why, std::string* described) {
        int w = 0, h = 0;
        WindowSize(&w, &h);
        XImage* image = XGetImage(mX, WindowInfo().info.x11.window, 0, 0, w, h, AllPlanes, ZPixmap);
        if (!image)
            return w * h;
        int wrong = 0;
        for (int y = 0; y < h; y++) {
            for (int x = 0; x < w; x++) {
                unsigned long rgb = XGetPixel(image, x, y) & 0xFFFFFF;
                std::string reason = why(x, y, rgb);
                if (!reason.empty() && ++wrong <= 5) {
                    char line[64];
                    snprintf(line, sizeof line, "\n  window pixel %d,%d is %06lx, ", x, y, rgb);
                    *described += line + reason;
                }
            }
        }
        XDestroyImage(image);
        return wrong;
    }
    // Window pixels that do not show the picture of DrawAndPresent with the
    // rectangle on exactly [x0, x1) x [y0, y1).
    int CountWrongPixels(int x0, int y0, int x1, int y1, std::string* described) {
        return CountWrongPixels(
            [=](int x, int y, unsigned long p) -> std::string {
                int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
                bool inside = x >= x0 && x < x1 && y >= y0 && y < y1;
                bool orange = r >= 240 && g >= 112 && g <= 144 && b <= 16;
                bool black = r + g + b <= 8;
                if (inside && !orange)
                    return "inside the rectangle";
                if (!inside && !black)
                    return "outside the rectangle";
                return "";
            },
            described);
    }
    // Presents the picture until the window shows it (a freshly mapped or
    // resized window may miss the first frames), for at most about two seconds.
    void ExpectRectangleAt(int x0, int y0, int x1, int y1) {
        std::string described;
        int wrong = 0;
        for (int attempt = 0; attempt < 100; attempt++) {
            DrawAndPresent();
            XSync(mX, False);
            described.clear();
            wrong = CountWrongPixels(x0, y0, x1, y1, &described);
            if (wrong == 0)
                break;
            usleep(20000);
        }
        EXPECT_EQ(0, wrong) << described;
    }
    // The window has the given size and shows the picture with the rectangle
    // on window pixels [x0, x1) x [y0, y1).
    void ExpectShown(int width, int height, int x0, int y0, int x1, int y1) {
        ExpectRectangleAt(x0, y0, x1, y1);
        int w = 0, h = 0;
        WindowSize(&w, &h);
        EXPECT_EQ(width, w);
        EXPECT_EQ(height, h);
    }
    void SendButton(int type, int x, int y) {
        // SDL takes a button's position from the pointer, so the pointer goes there first.
        XWarpPointer(mX, 0, WindowInfo().info.x11.window, 0, 0, 0, 0, x, y);
        XEvent e = {};
        e.xbutton.type = type;
        e.xbutton.display = mX;
        e.xbutton.window = WindowInfo().info.x11.window;
        e.xbutton.root = DefaultRootWindow(mX);
        e.xbutton.x = x;
        e.xbutton.y = y;
        e.xbutton.button = Button1;
        e.xbutton.same_screen = True;
        e.xbutton.state = type == ButtonRelease ? Button1Mask : 0;
        XSendEvent(mX, e.xbutton.window, True, type == ButtonPress ? ButtonPressMask : ButtonReleaseMask, &e);
        XFlush(mX);
    }
    // Pumps the window's events until `done` holds, for at most about two seconds.
    template <typename Pred>
    static bool PumpUntil(Pred done) {
        for (int i = 0; i < 200 && !done(); i++) {
            frame_done();
            usleep(10000);
        }
        return done();
    }

    Display* mX = nullptr;
    void (*mSavedDelay)(unsigned int) = nullptr;
};

// Logical (x, y) is at GL (320 - y, 400 - x) of the panel, so the rectangle
// (0, 0, 10, 20) fills panel columns 300 to 319 and rows 390 to 399.
TEST_F(DisplayWindowTest, LandscapeShowsTheLogicalScreenUprightRightOfTheStripAboveTheViewport) {
    Open(1);
    ExpectShown(480, 320, 80, 0, 90, 20);  // logical (x, y) at window (80 + x, y)
}

// The panel may be started ahead, while SDL opens the window (as the program
// does), started and closed unopened, or opened twice: each opening shows as
// any does.
TEST_F(DisplayWindowTest, APanelStartedAheadOpensAsAnyOther) {
    DisplayEmu* display = DisplayEmu::GetInstance();
    display->StartPanel();
    display->Close();
    EXPECT_FALSE(display->IsOpen());
    display->StartPanel();
    Open(1);
    ExpectShown(480, 320, 80, 0, 90, 20);
    // Opened again without closing, it keeps its panel.
    Open(1);
    ExpectShown(480, 320, 80, 0, 90, 20);
}

// The first picture given to Open shows before the game presents anything;
// the game's first frame then replaces all of it.
TEST_F(DisplayWindowTest, TheFirstPictureShowsUntilTheGamePresentsItsOwn) {
    std::vector<uint32_t> screen((size_t)FirstPicture::SCREEN_W * FirstPicture::SCREEN_H, 0xFF000000u);
    for (int y = 100; y < 120; y++)
        for (int x = 200; x < 210; x++)
            screen[(size_t)y * FirstPicture::SCREEN_W + x] = 0xFFFF8000u;
    Open(1, FirstPicture::OnPanel(screen));
    std::string described;
    int wrong = -1;
    for (int attempt = 0; attempt < 100 && wrong != 0; attempt++) {
        if (attempt > 0)
            usleep(20000);
        XSync(mX, False);
        described.clear();
        wrong = CountWrongPixels(280, 100, 290, 120, &described);
    }
    EXPECT_EQ(0, wrong) << described;
    EXPECT_TRUE(DisplayEmu::GetInstance()->NeedsWholePanel());
    ExpectShown(480, 320, 80, 0, 90, 20);
}

// The passes of a start that draw no picture are not shown; the first that
// does is shown whole, with what it kept of the passes before. Here a picture
// is shown, the start begins again, a pass draws only a fill (not shown) and
// the next adds the picture: the window shows the fill too, though the last
// pass changed only the picture.
TEST_F(DisplayWindowTest, PassesBeforeTheFirstPictureAreNotShown) {
    Open(1);
    ExpectShown(480, 320, 80, 0, 90, 20);  // the window is up
    FrameDraw* draw = FrameDraw::getInstance();
    draw->SetRecording(true);
    const GLfixed orange[4] = {65536, 32768, 0, 65536};
    const GLfloat fill[12] = {0, 0, 0, 0, 20, 0, 10, 0, 0, 10, 20, 0};  // twice the picture's size
    const GLfloat picture[12] = {100, 100, 0, 100, 110, 0, 110, 100, 0, 110, 110, 0};
    const GLfloat tc[8] = {0, 0, 0, 1, 1, 0, 1, 1};
    auto pass = [&](bool withFill, bool withPicture) {
        draw->BeginFrame();
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        if (withFill)
            draw->Quad(0, orange, fill, nullptr);
        if (withPicture)
            draw->Quad(1, orange, picture, tc);
        frame_done();
        XSync(mX, False);
    };
    // The window pixels of the two quads (the picture's untextured).
    auto orangePixels = [&]() {
        std::string unused;
        return CountWrongPixels([](int, int, unsigned long p) -> std::string {
            return ((p >> 16) & 0xFF) >= 240 && ((p >> 8) & 0xFF) >= 112 && (p & 0xFF) <= 16 ? "orange" : "";
        }, &unused);
    };
    // The panel's pixels of the same colour (each pass clears it first).
    auto orangeDrawn = [&]() {
        std::vector<unsigned char> panel((size_t)PANEL_W * PANEL_H * 4);
        glReadPixels(0, 0, PANEL_W, PANEL_H, GL_RGBA, GL_UNSIGNED_BYTE, panel.data());
        int n = 0;
        for (size_t i = 0; i < panel.size(); i += 4)
            n += panel[i] >= 240 && panel[i + 1] >= 112 && panel[i + 2] <= 16;
        return n;
    };
    RestartPassPacing();
    draw->Invalidate();  // the window's rectangle goes
    pass(false, true);
    const int quad = orangePixels();
    ASSERT_GT(quad, 0) << "the picture was not shown";
    RestartPassPacing();
    pass(true, false);
    EXPECT_EQ(quad, orangePixels()) << "a pass without a picture was shown";
    EXPECT_EQ(0, orangeDrawn()) << "a pass without a picture was drawn";
    pass(true, true);
    EXPECT_EQ(3 * quad, orangePixels()) << "the first picture was not shown whole";
    draw->SetRecording(false);
}

TEST_F(DisplayWindowTest, TheWindowEnlargesThePanelByTheWholeFactor) {
    Open(2);
    ExpectShown(960, 640, 160, 0, 180, 40);
}

TEST_F(DisplayWindowTest, PortraitShowsThePanelAsItIsAndTurnsBack) {
    Open(1);
    PDL_SetOrientation(PDL_ORIENTATION_0);
    ExpectShown(320, 480, 300, 80, 320, 90);
    PDL_SetOrientation(PDL_ORIENTATION_270);
    ExpectShown(480, 320, 80, 0, 90, 20);
}

// Window scale and orientation of a pixel-for-pixel comparison.
struct Shown {
    int scale;
    int orientation;
};

class DisplayWindowPixelTest : public DisplayWindowTest, public ::testing::WithParamInterface<Shown> {
protected:
    // A picture with a colour of its own in every 7x9 cell of the whole panel,
    // and the panel's pixels as read back (RGBA, rows bottom-up).
    static std::vector<unsigned char> DrawCells() {
        glEnable(GL_SCISSOR_TEST);
        for (int y = 0, i = 0; y < PANEL_H; y += 9) {
            for (int x = 0; x < PANEL_W; x += 7, i++) {
                glScissor(x, y, 7, 9);
                glClearColor((i * 37 % 256) / 255.0f, (i * 91 % 256) / 255.0f, (i * 53 % 256) / 255.0f, 1);
                glClear(GL_COLOR_BUFFER_BIT);
            }
        }
        glDisable(GL_SCISSOR_TEST);
        std::vector<unsigned char> panel((size_t)PANEL_W * PANEL_H * 4);
        glReadPixels(0, 0, PANEL_W, PANEL_H, GL_RGBA, GL_UNSIGNED_BYTE, panel.data());
        return panel;
    }
    // Window pixels that are not the panel pixel under their centre.
    int CountPixelsUnlikePanel(const std::vector<unsigned char>& panel, const Shown& shown, std::string* described) {
        return CountWrongPixels(
            [&](int x, int y, unsigned long rgb) -> std::string {
                PanelPoint p = DisplayEmu::PanelFromWindow(x / shown.scale + 0.5f, y / shown.scale + 0.5f,
                                                           shown.orientation);
                const unsigned char* want = &panel[((size_t)p.y * PANEL_W + (size_t)p.x) * 4];
                unsigned long expected = (unsigned long)want[0] << 16 | want[1] << 8 | want[2];
                if (rgb == expected)
                    return "";
                char line[48];
                snprintf(line, sizeof line, "not the panel's %06lx", expected);
                return line;
            },
            described);
    }
    // Shows the panel with SHOW until the window shows PANEL pixel for pixel.
    // A freshly mapped or resized window may miss the first frames; its
    // exposure is then shown again from the window's picture.
    void ExpectWindowShowsPanel(const std::vector<unsigned char>& panel, const Shown& shown,
                                const std::function<bool()>& show) {
        std::string described;
        int wrong = 0;
        for (int attempt = 0; attempt < 100; attempt++) {
            ASSERT_TRUE(show());
            XSync(mX, False);
            SDL_PumpEvents();
            described.clear();
            wrong = CountPixelsUnlikePanel(panel, shown, &described);
            if (wrong == 0)
                break;
            usleep(20000);
        }
        EXPECT_EQ(0, wrong) << described;
    }
};

// Every window pixel shows exactly the panel pixel under it, enlarged and
// turned as the window is shown: nothing is filtered, blended or shifted on
// the way.
TEST_P(DisplayWindowPixelTest, TheWindowShowsThePanelPixelForPixel) {
    const Shown shown = GetParam();
    Open(shown.scale);
    PDL_SetOrientation(shown.orientation);
    std::vector<unsigned char> panel = DrawCells();
    ExpectWindowShowsPanel(panel, shown, [] { return DisplayEmu::GetInstance()->Present(); });
}

// Changes shown as parts of the panel, one taller than one band read back and
// one off the panel's edges, sent to the window together, land where they
// are; the rest of the window keeps the picture it showed.
TEST_P(DisplayWindowPixelTest, APartShownLandsWhereItIsAndKeepsTheRest) {
    const Shown shown = GetParam();
    Open(shown.scale);
    PDL_SetOrientation(shown.orientation);
    DrawCells();
    ASSERT_TRUE(DisplayEmu::GetInstance()->Present());
    glEnable(GL_SCISSOR_TEST);
    glScissor(13, 20, 150, 70);
    glClearColor(0.2f, 0.9f, 0.4f, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
    std::vector<unsigned char> panel((size_t)PANEL_W * PANEL_H * 4);
    glReadPixels(0, 0, PANEL_W, PANEL_H, GL_RGBA, GL_UNSIGNED_BYTE, panel.data());
    ExpectWindowShowsPanel(panel, shown, [] {
        return DisplayEmu::GetInstance()->PresentParts({{13, 20, 150, 70}, {-5, PANEL_H - 3, 20, 10}});
    });
}

// A part with a kept picture shows that picture, not the panel under it; a
// part asked for its picture gets it as the panel holds it, unless the part
// reaches off the panel and is cut (the buffer fits only the part asked for).
TEST_P(DisplayWindowPixelTest, APartShowsItsKeptPictureAndTakesItsPicture) {
    const Shown shown = GetParam();
    Open(shown.scale);
    PDL_SetOrientation(shown.orientation);
    std::vector<unsigned char> panel = DrawCells();
    ASSERT_TRUE(DisplayEmu::GetInstance()->Present());
    const DrawRect keptAt = {13, 20, 150, 70}, takenAt = {200, 300, 40, 50}, cut = {-5, PANEL_H - 3, 20, 10};
    std::vector<unsigned char> kept((size_t)keptAt.w * keptAt.h * 4);
    for (size_t i = 0; i < kept.size(); i++)
        kept[i] = (unsigned char)(i * 7 % 251);
    std::vector<unsigned char> expected = panel;
    for (int row = 0; row < keptAt.h; row++)
        memcpy(&expected[((size_t)(keptAt.y + row) * PANEL_W + keptAt.x) * 4], &kept[(size_t)row * keptAt.w * 4],
               (size_t)keptAt.w * 4);
    std::vector<unsigned char> taken((size_t)takenAt.w * takenAt.h * 4), cutTaken((size_t)cut.w * cut.h * 4);
    std::vector<PanelPart> parts(3);
    ExpectWindowShowsPanel(expected, shown, [&] {
        parts.assign(3, PanelPart());
        parts[0].rect = keptAt;
        parts[0].kept = kept.data();
        parts[1].rect = takenAt;
        parts[1].take = taken.data();
        parts[2].rect = cut;
        parts[2].take = cutTaken.data();
        return DisplayEmu::GetInstance()->PresentParts(&parts);
    });
    EXPECT_FALSE(parts[0].taken);
    EXPECT_TRUE(parts[1].taken);
    EXPECT_FALSE(parts[2].taken);
    for (int row = 0; row < takenAt.h; row++)
        EXPECT_EQ(0, memcmp(&taken[(size_t)row * takenAt.w * 4],
                            &panel[((size_t)(takenAt.y + row) * PANEL_W + takenAt.x) * 4], (size_t)takenAt.w * 4))
            << "row " << row;
}

INSTANTIATE_TEST_SUITE_P(ScalesAndOrientations, DisplayWindowPixelTest,
                         ::testing::Values(Shown{1, PDL_ORIENTATION_270}, Shown{2, PDL_ORIENTATION_270},
                                           Shown{1, PDL_ORIENTATION_0}, Shown{2, PDL_ORIENTATION_90}));

TEST_F(DisplayWindowTest, APressAndReleaseOnTheRectangleIsATapOnIt) {
    Open(2);
    DrawAndPresent();
    isPause = false;
    // Window (171, 21) shows logical pixel (5, 10) at scale 2.
    SendButton(ButtonPress, 171, 21);
    ASSERT_TRUE(PumpUntil([] { return pTouchScreen->IsScreenTouch(); }));
    SendButton(ButtonRelease, 171, 21);
    ASSERT_TRUE(PumpUntil([] { return gp_GameApp->mbTouchOver; }));
    pTouchScreen->Update();  // the frame in which the release shows
    EXPECT_TRUE(gp_GameApp->mbTouchOver);
    EXPECT_TRUE(pTouchScreen->IsClick());
    // Button space of the release, as the tracker computes it.
    EXPECT_EQ(5, gp_GameApp->mitouchY);
    EXPECT_EQ(11, 320 - gp_GameApp->mitouchX);
    pTouchScreen->Update();
}

TEST_F(DisplayWindowTest, ClosingTheWindowQuits) {
    Open(1);
    quit = 0;
    XEvent e = {};
    e.xclient.type = ClientMessage;
    e.xclient.window = WindowInfo().info.x11.wmwindow;
    e.xclient.message_type = XInternAtom(mX, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = (long)XInternAtom(mX, "WM_DELETE_WINDOW", False);
    XSendEvent(mX, e.xclient.window, False, NoEventMask, &e);
    XFlush(mX);
    gp_GameApp->meCtrGameState = CGameState::GameStateSplash;  // nothing to save
    EXPECT_TRUE(PumpUntil([] { return quit != 0; }));
    quit = 0;
}

}  // namespace
