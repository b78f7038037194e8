// The touch menu: selection under the finger, the deferred click, slots,
// and which picture an item shows.
#include "NEW_STYLE_Game/VQLiveMenu.h"
#include "SocialUiKit.h"

#include <gtest/gtest.h>

namespace {

// A frame as the screens run it: the menu's Update, then the touch.
struct MenuFrames {
    MenuFrames() : menu(0, 0) {}
    // The frame (0 = the press frame) in which the click reached the
    // observer, or -1; the finger goes up at frame release, at (x, y).
    int ClickFrame(int release, int x = 20, int y = 20, int frames = 20) {
        // The press frame's Update runs before the finger is down, so the first Update that finds
        // an item selected is the one of frame 1.
        for (int f = 0; f < frames; ++f) {
            // Taken ahead of both calls, so a click counts whichever of them sends it: Update
            // after a short tap, HandleEvent on a late release.
            const size_t before = log.clicks.size();
            menu.Update();
            if (f == 0)
                menu.HandleEvent(Touch(vqlive::TOUCH_DOWN, 20, 20));
            else if (f < release)
                menu.HandleEvent(Touch(vqlive::TOUCH_HELD, 20, 20));
            else if (f == release)
                menu.HandleEvent(Touch(vqlive::TOUCH_UP, x, y));
            else
                menu.HandleEvent(Touch(vqlive::TOUCH_NONE, x, y));
            if (log.clicks.size() != before)
                return f;
        }
        return -1;
    }
    // Declared ahead of menu so that it is destroyed after it, since the items the tests add
    // report to this log.
    ClickLog log;
    VQLiveMenu menu;
};

// A release up to frame 6 waits for the Update of frame 7. From frame 7 on, the click comes from
// HandleEvent on the release itself: with release 9, the Updates of frames 7 and 8 find the finger
// still down and send nothing.
TEST(TouchMenu, ClickComesInTheReleaseFrameButNotBeforeTheSeventh) {
    const struct {
        int release, click;
    } cases[] = {{1, 7}, {5, 7}, {6, 7}, {7, 7}, {9, 9}, {15, 15}};
    for (const auto& c : cases) {
        MenuFrames m;
        m.menu.AddMenuItem(&m.log, 42, "a", Rect(0, 0, 40, 40));
        EXPECT_EQ(c.click, m.ClickFrame(c.release)) << "release " << c.release;
        // ClickFrame returns at the first click, so this proves one click with the right id up to
        // then, not that later frames stay silent.
        EXPECT_EQ(std::vector<int>{42}, m.log.clicks);
        EXPECT_FALSE(m.menu.GetItem(0)->IsSelected());
        EXPECT_EQ(-1, m.menu.GetSelectedIndex());
    }
}

// The item must be deselected before its observer runs: observers delete
// menus and push screens from the click.
class SelectionAtClick : public ClickLog {
public:
    void OnMenuItemClicked(int id) override {
        ClickLog::OnMenuItemClicked(id);
        // Read during the callback, because once Update has returned the item is deselected
        // whichever order the menu used.
        selected = menu->GetItemById(id)->IsSelected();
        index = menu->GetSelectedIndex();
    }
    VQLiveMenu* menu = nullptr;
    // Both fields start at the values a wrong order would leave, so the test also fails if the
    // callback never runs.
    bool selected = true;
    int index = 0;
};

TEST(TouchMenu, QuickTapStaysHighlightedUntilTheClick) {
    MenuFrames m;
    SelectionAtClick observer;
    // Must be set before the click, since the callback reads the menu through this pointer.
    observer.menu = &m.menu;
    m.menu.AddMenuItem(&observer, 3, nullptr, Rect(0, 0, 40, 40));
    m.menu.Update();
    EXPECT_TRUE(m.menu.HandleEvent(Touch(vqlive::TOUCH_DOWN, 20, 20)));
    EXPECT_TRUE(m.menu.GetItem(0)->IsSelected());
    m.menu.Update();
    EXPECT_TRUE(m.menu.HandleEvent(Touch(vqlive::TOUCH_UP, 20, 20)));
    // The Update between press and release was the first of the count, so these five are the
    // second to the sixth. The seventh, after the loop, sends the click and returns true.
    for (int f = 2; f < 7; ++f) {
        EXPECT_FALSE(m.menu.Update()) << f;
        EXPECT_TRUE(m.menu.GetItem(0)->IsSelected()) << f;
    }
    EXPECT_TRUE(m.menu.Update());
    EXPECT_EQ(std::vector<int>{3}, observer.clicks);
    EXPECT_FALSE(observer.selected);
    EXPECT_EQ(-1, observer.index);
}

TEST(TouchMenu, ReleaseOffTheItemKeepsTheSelectionForUpdateToClick) {
    MenuFrames m;
    m.menu.AddMenuItem(&m.log, 5, nullptr, Rect(0, 0, 40, 40));
    m.menu.Update();
    m.menu.HandleEvent(Touch(vqlive::TOUCH_DOWN, 20, 20));
    m.menu.Update();
    // A release elsewhere counts as not handled, yet slot 0 stays selected and is clicked by the
    // usual seventh Update. A held touch that leaves the item clears the selection instead.
    EXPECT_FALSE(m.menu.HandleEvent(Touch(vqlive::TOUCH_UP, 100, 100)));
    EXPECT_EQ(0, m.menu.GetSelectedIndex());
    for (int f = 2; f < 7; ++f)
        m.menu.Update();
    EXPECT_TRUE(m.log.clicks.empty());
    EXPECT_TRUE(m.menu.Update());
    EXPECT_EQ(std::vector<int>{5}, m.log.clicks);
}

TEST(TouchMenu, SlidingMovesTheHighlightAndOffEveryItemClicksNothing) {
    MenuFrames m;
    m.menu.AddMenuItem(&m.log, 1, nullptr, Rect(0, 0, 40, 40));
    m.menu.AddMenuItem(&m.log, 2, nullptr, Rect(50, 0, 40, 40));
    EXPECT_TRUE(m.menu.HandleEvent(Touch(vqlive::TOUCH_DOWN, 20, 20)));
    // x 60 lies in the second item's 50 to 89, so a held touch moves the selection without a new
    // press.
    EXPECT_TRUE(m.menu.HandleEvent(Touch(vqlive::TOUCH_HELD, 60, 20)));
    EXPECT_FALSE(m.menu.GetItem(0)->IsSelected());
    EXPECT_TRUE(m.menu.GetItem(1)->IsSelected());
    EXPECT_FALSE(m.menu.HandleEvent(Touch(vqlive::TOUCH_HELD, 200, 200)));
    EXPECT_EQ(-1, m.menu.GetSelectedIndex());
    // The selection is already -1, so Update has nothing to click, even in twenty calls where a
    // tap needs seven.
    EXPECT_FALSE(m.menu.HandleEvent(Touch(vqlive::TOUCH_UP, 200, 200)));
    for (int f = 0; f < 20; ++f)
        m.menu.Update();
    EXPECT_TRUE(m.log.clicks.empty());
}

TEST(TouchMenu, AbandonedPressLeavesTheCounterAdvancedForTheNext) {
    MenuFrames m;
    m.menu.AddMenuItem(&m.log, 1, nullptr, Rect(0, 0, 40, 40));
    m.menu.HandleEvent(Touch(vqlive::TOUCH_DOWN, 20, 20));
    for (int f = 0; f < 4; ++f)
        m.menu.Update();  // counter 3
    // Sliding off clears the selection but not the counter, which stays at 3 while nothing is
    // selected.
    m.menu.HandleEvent(Touch(vqlive::TOUCH_HELD, 200, 200));
    m.menu.HandleEvent(Touch(vqlive::TOUCH_UP, 200, 200));
    // The next tap clicks after three more frames, not seven.
    EXPECT_EQ(3, m.ClickFrame(1));
}

TEST(TouchMenu, TenthItemIsRefused) {
    ClickLog log;
    VQLiveMenu menu(0, 0);
    EXPECT_TRUE(menu.IsEmpty());
    for (int i = 0; i < 10; ++i)
        menu.AddMenuItem(&log, i, nullptr, Rect(i * 40, 0, 40, 40));
    EXPECT_EQ(9, menu.GetItemCount());
    EXPECT_NE(nullptr, menu.GetItem(8));
    EXPECT_EQ(nullptr, menu.GetItem(9));
    EXPECT_EQ(nullptr, menu.GetItemById(9));
    EXPECT_EQ(nullptr, menu.GetItem(-1));
    EXPECT_EQ(nullptr, menu.GetItem(10));
    // x 370 lies in 360 to 399, the refused item's place; the last accepted item ends at 359.
    EXPECT_FALSE(menu.HandleEvent(Touch(vqlive::TOUCH_DOWN, 370, 20)));
    menu.RemoveAll();
    EXPECT_TRUE(menu.IsEmpty());
    EXPECT_EQ(nullptr, menu.GetItem(0));
}

TEST(TouchMenu, OriginMovesItemsAndOverlapsGoToTheLaterSlot) {
    ClickLog log;
    VQLiveMenu menu(100, 50);
    menu.AddMenuItem(&log, 7, nullptr, Rect(0, 0, 40, 40));
    // With the origin added, the items cover x 100 to 139 and 120 to 159, so a touch at 130 hits
    // both and takes slot 1. The lookup by id goes the other way: of two items with id 7 it
    // returns the earlier.
    menu.AddMenuItem(&log, 7, nullptr, Rect(20, 0, 40, 40));
    EXPECT_EQ(100, menu.GetItem(0)->GetRect().x);
    EXPECT_EQ(50, menu.GetItem(0)->GetRect().y);
    EXPECT_EQ(menu.GetItem(0), menu.GetItemById(7));
    EXPECT_TRUE(menu.HandleEvent(Touch(vqlive::TOUCH_DOWN, 130, 60)));
    EXPECT_EQ(1, menu.GetSelectedIndex());
    // This point is inside the first rect as passed in, but touches are compared with the moved
    // rect.
    EXPECT_FALSE(menu.HandleEvent(Touch(vqlive::TOUCH_DOWN, 10, 10)));
}

TEST(TouchMenu, HiddenAndDisabledItemsAreNeverSelected) {
    ClickLog log;
    VQLiveMenu menu(0, 0);
    menu.AddMenuItem(&log, 1, nullptr, Rect(0, 0, 40, 40));
    VQLiveMenuItem* item = menu.GetItem(0);
    item->SetEnable(false);
    EXPECT_FALSE(menu.HandleEvent(Touch(vqlive::TOUCH_DOWN, 20, 20)));
    item->SetEnable(true);
    item->SetVisible(false);
    // Hiding an item disables it too, although SetEnable(true) came just before.
    EXPECT_FALSE(item->IsEnable());
    item->SetEnable(true);  // no effect on a hidden item
    EXPECT_FALSE(item->IsEnable());
    EXPECT_FALSE(menu.HandleEvent(Touch(vqlive::TOUCH_DOWN, 20, 20)));
    // Showing the item makes it selectable again with no further SetEnable call.
    menu.SetAllVisible(true);
    EXPECT_TRUE(menu.HandleEvent(Touch(vqlive::TOUCH_DOWN, 20, 20)));
}

TEST(TouchMenu, ItemDefaultsAndSetters) {
    ClickLog log;
    VQLiveMenuItem item(&log, 4, Rect(10, 20, 60, 30), "x");
    EXPECT_STREQ("x", item.GetTitle());
    // A null title is ignored and the old one stays.
    item.SetTitle(nullptr);
    EXPECT_STREQ("x", item.GetTitle());
    item.SetTitle("yz");
    EXPECT_STREQ("yz", item.GetTitle());
    EXPECT_TRUE(item.IsVisible());
    EXPECT_TRUE(item.IsEnable());
    EXPECT_FALSE(VQLiveMenuItem::ButtonPic().CanShow());
    // Called directly, the item reports at once; the wait for the seventh frame belongs to the
    // menu.
    item.OnClicked();
    EXPECT_EQ(std::vector<int>{4}, log.clicks);
}

// Pictures: frames 11 and 12 of the menu sprite are the Back button,
// normal and pressed, in different colours.
class MenuPaint : public SocialUiTest {
protected:
    uint32_t PaintedAt(VQLiveMenu& menu, int x, int y) {
        PaintPass([&] { menu.Repaint(app); });
        return Gl().ReadLogicalPixel(x, y);
    }
};

TEST_F(MenuPaint, SelectedItemShowsThePressedPictureElseTheNormalOne) {
    Start();
    ClickLog log;
    VQLiveMenu menu(0, 0);
    menu.AddMenuItem(&log, 0, nullptr, Rect(12, 251, 58, 50));
    const uint32_t none = PaintedAt(menu, 30, 290);
    EXPECT_EQ(0xFF000000u, none);  // no picture set: nothing drawn
    menu.GetItem(0)->SetPic(0, 11, 0, 0);
    const uint32_t normal = PaintedAt(menu, 30, 290);
    EXPECT_NE(none, normal);
    menu.HandleEvent(Touch(vqlive::TOUCH_DOWN, 30, 290));
    // A selected item without a pressed picture falls back to the normal one instead of vanishing.
    EXPECT_EQ(normal, PaintedAt(menu, 30, 290));  // no pressed picture yet
    menu.GetItem(0)->SetSelPic(0, 12, 0, 0);
    const uint32_t pressed = PaintedAt(menu, 30, 290);
    EXPECT_NE(normal, pressed);
    EXPECT_NE(none, pressed);
    menu.GetItem(0)->SetSelected(false);
    EXPECT_EQ(normal, PaintedAt(menu, 30, 290));
    menu.GetItem(0)->SetVisible(false);
    // Earlier passes painted a button at this pixel, so the check also relies on a pass not
    // keeping the previous picture.
    EXPECT_EQ(none, PaintedAt(menu, 30, 290));
}

}  // namespace
