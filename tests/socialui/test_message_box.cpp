// The message box: its layouts, its texts, the confirm menu, and the
// dimming that covers what the screen painted before it.
#include "NEW_STYLE_Game/CVQLiveMessageBox.h"
#include "NEW_STYLE_Game/VQLiveMenu.h"
#include "SocialUiKit.h"

#include <gtest/gtest.h>

namespace {

TEST(MessageBox, SetTextAlwaysGoesBackToOneButton) {
    CVQLiveMessageBox box(nullptr, "hello");
    EXPECT_EQ(nullptr, box.GetTitle());
    EXPECT_STREQ("hello", box.GetText());
    EXPECT_FALSE(box.IsTwoButtons());
    EXPECT_EQ(85, box.GetRect().y);
    box.SetButtonType(1);
    EXPECT_TRUE(box.IsTwoButtons());
    EXPECT_EQ(75, box.GetRect().y);
    EXPECT_EQ(165, box.GetRect().height);
    // A null text keeps the old text but still resets the layout, so a caller who wants two
    // buttons must call SetButtonType after SetText.
    box.SetText(nullptr);
    EXPECT_STREQ("hello", box.GetText());
    EXPECT_FALSE(box.IsTwoButtons());
    box.SetButtonType(7);
    box.SetText("other");
    EXPECT_FALSE(box.IsTwoButtons());
    EXPECT_EQ(150, box.GetRect().height);
    box.SetTitle("t");
    box.SetTitle(nullptr);
    EXPECT_STREQ("t", box.GetTitle());
}

// The one-button box spans x 99 to 378 and y 85 to 234: its top 85 plus its height 150 gives 235,
// the first row outside.
TEST(MessageBox, IsOnIsHalfOpen) {
    CVQLiveMessageBox box("t", "x");
    const struct {
        int x, y;
        bool on;
    } cases[] = {{99, 85, true}, {378, 234, true}, {379, 100, false}, {100, 235, false}, {98, 100, false}};
    for (const auto& c : cases)
        EXPECT_EQ(c.on, box.IsOn({c.x, c.y})) << c.x << "," << c.y;
}

TEST(MessageBox, ConfirmMenuReportsNoOnTheLeftAndYesOnTheRight) {
    ClickLog log;
    // The caller owns the returned menu and deletes it at the end.
    VQLiveMenu* menu = CVQLiveMessageBox::GenerateConfirmMenu(&log);
    EXPECT_EQ(CVQLiveMessageBox::kConfirmNo, menu->GetItem(0)->GetId());
    EXPECT_EQ(CVQLiveMessageBox::kConfirmYes, menu->GetItem(1)->GetId());
    // The left button is tapped first, so the log must hold 1793 for no and then 1792 for yes.
    for (int x : {130, 260}) {
        menu->HandleEvent(Touch(vqlive::TOUCH_DOWN, x, 200));
        menu->HandleEvent(Touch(vqlive::TOUCH_UP, x, 200));
        for (int f = 0; f < 7; ++f)
            menu->Update();
    }
    EXPECT_EQ((std::vector<int>{1793, 1792}), log.clicks);
    delete menu;
}

class MessageBoxPaint : public SocialUiTest {};

TEST_F(MessageBoxPaint, DimmingCoversTheBottomBarAndTheBoxLiesOnTop) {
    PlainScreen* screen = Start();
    PaintPass([&] { screen->Paint(); });
    // This point lies left of and below the box, so only the dimming can change it.
    const uint32_t bar = Gl().ReadLogicalPixel(30, 295);

    CVQLiveMessageBox box("Title", "Some text");
    // The box is painted after the screen in the same pass, because the dimming has to cover
    // pixels that are already there.
    PaintPass([&] {
        screen->Paint();
        box.Repaint(app);
    });
    const uint32_t dimmedBar = Gl().ReadLogicalPixel(30, 295);
    // Needed beside the channel checks that follow, which a box without dimming would also pass,
    // since they accept equal values.
    EXPECT_NE(bar, dimmedBar);
    // Half of the dimming frame over the bar: no channel brighter than before.
    for (int shift : {0, 8, 16})
        EXPECT_LE((dimmedBar >> shift) & 0xFF, ((bar >> shift) & 0xFF) + 1) << shift;
    // The one-button background frame inside the box.
    EXPECT_NE(Gl().ReadLogicalPixel(200, 20), Gl().ReadLogicalPixel(110, 220));
}

}  // namespace
