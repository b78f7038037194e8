// Painting of the shell against the generated data in a headless GL context:
// the menu's veils, its strip highlight, and the loading screen.
#include <gtest/gtest.h>

#include "ASprite.h"
#include "CMatchCanvas.h"
#include "CMenu.h"
#include "CResFile.h"
#include "CTouchScreen.h"
#include "ShellFixture.h"
#include "Zephnet/Zephnet.h"
#include "support/CanvasLog.h"
#include "support/TouchSupport.h"

namespace {
int Red(uint32_t argb) { return (argb >> 16) & 0xFF; }
}  // namespace

class Paint : public ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        if (IsSkipped())
            return;
        CTouchScreen::GetInstance()->ClearTouchData();
    }
    void TearDown() override {
        delete menu;
        ShellFixture::TearDown();
    }
    CMenu* MakeMenu(bool dark) {
        static const char* items[4] = {"One", "Two", "Three", "Four"};
        menu = new (POOL_DYNAMIC) CMenu(CGame::moKeypad, fontManager::fontMenu, nullptr, POOL_DYNAMIC);
        menu->Initialize(4, items, false);
        menu->SetAllowDark(dark);
        return menu;
    }
    static void LoadMenuSprites() {
        CResFile::LoadPack("Menu.bin", true);
        for (int s = 53; s <= 57; s++)
            ASprite::LoadGSprite(s, -1, POOL_DYNAMIC);
    }
    static void UnloadMenuSprites() {
        for (int s = 53; s <= 57; s++)
            ASprite::UnloadGSprite(s);
    }
    CMenu* menu = nullptr;
};

TEST_F(Paint, MenuWithoutItsSpritesPaintsOnlyTheDarkVeil) {
    UnloadMenuSprites();
    MakeMenu(true);
    gl->Clear(0xFFFFFFFF);
    menu->Paint();
    EXPECT_NEAR(Red(gl->ReadLogicalPixel(200, 160)), 127, 2);
    MakeMenu(false);
    gl->Clear(0xFFFFFFFF);
    menu->Paint();
    EXPECT_EQ(Red(gl->ReadLogicalPixel(200, 160)), 255);
}

TEST_F(Paint, ShineVeilOnlyForFadingMenusWhileTheShineRuns) {
    MakeMenu(false);
    menu->TriggerShine(4);
    menu->Update();
    gl->Clear(0xFF000000);
    menu->paintFade();
    EXPECT_EQ(Red(gl->ReadLogicalPixel(10, 10)), 0);
    menu->SetFadeAnim(true);
    menu->paintFade();
    EXPECT_NEAR(Red(gl->ReadLogicalPixel(10, 10)), (int)menu->mfAlpha * 255 / 256, 3);
    for (int i = 0; i < 8; i++)
        menu->Update();
    gl->Clear(0xFF000000);
    menu->paintFade();  // activated: no veil
    EXPECT_EQ(Red(gl->ReadLogicalPixel(10, 10)), 0);
}

TEST_F(Paint, StripHighlightFadesInUnderTheFingerAndOutAfterIt) {
    LoadMenuSprites();
    MakeMenu(false);
    menu->SetItemPos(4, 200, 83, 183, 140, 166, 197, 149, 254);
    // Finger down on staircase row 1 (slot 1, y 140).
    SendTouch(eTestTouchBegin, 200, 130);
    CTouchScreen::GetInstance()->Update();
    game->paintDebugTouch();
    std::vector<int> fadeIn;
    for (int i = 0; i < 4; i++) {
        menu->Paint();
        fadeIn.push_back((int)menu->mfFadeInAlpha);
    }
    EXPECT_EQ(fadeIn, (std::vector<int>{85, 170, 255, 340}));
    EXPECT_EQ(menu->miLightItemBak, 1);
    SendTouch(eTestTouchEnd, 200, 130);
    CTouchScreen::GetInstance()->Update();
    std::vector<int> fadeOut;
    for (int i = 0; i < 4; i++) {
        menu->Paint();
        fadeOut.push_back((int)menu->mfFadeOutAlpha);
    }
    EXPECT_EQ(fadeOut, (std::vector<int>{170, 85, 0, -85}));
    EXPECT_EQ(menu->mfFadeInAlpha, 0);
}

TEST_F(Paint, PaintedBackgroundPutsTheStripColumnBackAtTheFirstItem) {
    LoadMenuSprites();
    MakeMenu(false);
    menu->SetItemPos(2, 200, 83, 183, 140);
    menu->ResetSelectTo(3);
    menu->Update();
    menu->Update();
    EXPECT_EQ(menu->miItemShowBegin, 2);
    menu->Paint();
    EXPECT_EQ(menu->miItemShowBegin, 0);
}

TEST_F(Paint, LoadingScreenShowsTheLoadingPictureUntilItCloses) {
    Frame();  // the first screen
    game->SetGameState(CGameState::GameStateMainMenu);
    game->ExecuteChangeGameState();
    game->SetGameState(CGameState::GameStateScoreBoard);
    game->ExecuteChangeGameState();
    ASSERT_TRUE(game->mbDrawLoading);
    Frames(32);  // past the change delay, after which the picture is loaded
    ASSERT_NE(ASprite::gSprite[game->msRandBG.miLoadingRandBGSprite], nullptr);
    gl->Clear(0xFF00FF00);
    game->Paint();
    uint32_t centre = gl->ReadLogicalPixel(200, 160) & 0x00FFFFFF;
    EXPECT_NE(centre, 0x00FF00u);
    EXPECT_NE(centre, 0x602020u);  // not the results screen yet
}

// An online session whose service has gone says so over the loading screen,
// which then closes by itself once loaded, onto the loaded screen's own
// notice, instead of waiting for a tap; with the service up it waits.
TEST_F(Paint, LoadingScreenOfALostOnlineSessionTellsItAndClosesOnceLoaded) {
    CanvasLog canvas;
    CMatchCanvas::SetRecorder(&canvas, true);
    // The notice's message box and its words' page (the text pack of a test
    // does not outlive the state change, so the page is told by its place).
    auto noticeShown = [&canvas] {
        bool page = false;
        for (const CMatchCanvas::tOp& op : canvas.Find(CMatchCanvas::ePage))
            page = page || (op.x == 200 && op.y == 140 && op.w == 300);
        return page && !canvas.Find(CMatchCanvas::eFrame, 62, 0).empty();
    };
    for (bool lost : {false, true}) {
        SCOPED_TRACE(lost ? "service lost" : "service up");
        Frame();
        game->meGameMode = CGame::eMultiPlayer_Online;
        Zephnet::GetInstance()->GetData()->mbServiceLost = lost;
        game->SetGameState(CGameState::GameStateMainMenu);
        game->ExecuteChangeGameState();
        game->SetGameState(CGameState::GameStateScoreBoard);
        game->ExecuteChangeGameState();
        ASSERT_TRUE(game->mbDrawLoading);
        bool told = false;
        for (int i = 0; i < 300 && game->mbDrawLoading; i++) {
            canvas.Clear();
            Frame();
            told = told || (game->mbDrawLoading && noticeShown());
        }
        EXPECT_EQ(told, lost);
        EXPECT_TRUE(game->mbLoadingOver);
        EXPECT_EQ(game->mbDrawLoading, !lost);
        Zephnet::release();
    }
    CMatchCanvas::SetRecorder(nullptr, true);
}

TEST_F(Paint, DebugGridDrawsALineEveryStepOnlyWhenOn) {
    // Full bytes become 255/256 in GL colour, so green reads back a little under 255.
    auto isGrid = [](uint32_t argb) { return (argb & 0xFF00FF) == 0 && ((argb >> 8) & 0xFF) > 0xF0; };
    gl->Clear(0xFF000000);
    game->DebugPos(false, 40);
    EXPECT_EQ(gl->ReadLogicalPixel(40, 100) & 0xFFFFFF, 0u);
    game->DebugPos(true, 40);
    EXPECT_TRUE(isGrid(gl->ReadLogicalPixel(40, 100)));
    EXPECT_TRUE(isGrid(gl->ReadLogicalPixel(100, 80)));
    EXPECT_EQ(gl->ReadLogicalPixel(60, 100) & 0xFFFFFF, 0u);
    // Lines at multiples of 100 are three pixels wide, the others one.
    gl->Clear(0xFF000000);
    game->DebugPos(true, 50);
    EXPECT_TRUE(isGrid(gl->ReadLogicalPixel(102, 30)));
    EXPECT_EQ(gl->ReadLogicalPixel(51, 30) & 0xFFFFFF, 0u);
}

TEST_F(Paint, DebugOutlineOfTheCornerButtonOnlyWhenAsked) {
    auto red = [](uint32_t argb) { return Red(argb) > 0xF0 && (argb & 0xFFFF) == 0; };
    gl->Clear(0xFF000000);
    game->paintDebugTouch();
    EXPECT_FALSE(red(gl->ReadLogicalPixel(357, 26)));
    game->mbDebugAllPos = true;
    game->paintDebugTouch();
    game->mbDebugAllPos = false;
    EXPECT_TRUE(red(gl->ReadLogicalPixel(357, 26)));  // left edge of button 3
    EXPECT_FALSE(red(gl->ReadLogicalPixel(377, 26)));  // an outline, not a fill
}

TEST_F(Paint, BackgroundCardsSlideUpFromTheirStart) {
    LoadMenuSprites();
    MakeMenu(false);
    auto green = [this](int x, int y) { return (gl->ReadLogicalPixel(x, y) & 0xFFFFFF) == 0x00FF00u; };
    gl->Clear(0xFF00FF00);
    menu->paintMoveCard(0);  // the stack stands at (119, 100)
    EXPECT_FALSE(green(120, 130));
    gl->Clear(0xFF00FF00);
    menu->paintMoveCard(4);  // 25 pixels higher
    EXPECT_FALSE(green(120, 80));
    EXPECT_TRUE(green(120, 130));
}

TEST_F(Paint, DialogTextIsWhiteWhateverTheFontWasSetTo) {
    CResFile::LoadPack("font.bin", true);
    ASprite::LoadGSprite(36, -1, POOL_DYNAMIC);
    ASprite* font = fontManager::getInstance()->obtain(fontManager::fontMenu);
    ASSERT_NE(font, nullptr);
    font->setColor((int)0xFFFF0000);
    gl->Clear(0xFF000000);
    char msg[] = "MMMMMMMM";
    game->paintConfirmDia(font, msg, true);
    uint32_t stroke = gl->ReadLogicalPixel(150, 115);  // the first letter's left stroke
    EXPECT_GT(Red(stroke), 0xF0);
    EXPECT_GT((int)((stroke >> 8) & 0xFF), 0xF0);
    EXPECT_GT((int)(stroke & 0xFF), 0xF0);
}

TEST_F(Paint, FriendDialogsDimTheScreen) {
    // Black at alpha 0x66 over white leaves 0x99 in every channel.
    auto dimmed = [](uint32_t argb) { return Red(argb) >= 0x97 && Red(argb) <= 0x9B; };
    gl->Clear(0xFFFFFFFF);
    game->PaintAddFriend("Somebody", "Add _?");
    EXPECT_TRUE(dimmed(gl->ReadLogicalPixel(5, 5)));
    gl->Clear(0xFFFFFFFF);
    CGame::stInviteFriend picker = {};
    picker.mbIsAddRequest = true;
    game->PaintInvite(picker, "Invite _?");
    EXPECT_TRUE(dimmed(gl->ReadLogicalPixel(5, 5)));
}
