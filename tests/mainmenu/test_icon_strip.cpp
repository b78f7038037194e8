// The icon strip of a profile: a drag moves it in steps of one icon, a release
// lets the rest settle back or complete the step, the strip wraps around.
#include <gtest/gtest.h>

#include "CMenu.h"
#include "MenuFixture.h"

class IconStrip : public MenuFixture {
protected:
    void SetUp() override {
        MenuFixture::SetUp();
        if (IsSkipped())
            return;
        m = Enter();
        Frame();
        m->miIconBeginID = 0;
        m->miColorRect = 0;
    }
    // The finger down in the strip and moved by dx; one update.
    void Drag(int dx) {
        game->gBnTouchLastX = 200, game->gBnTouchLastY = 130;
        game->gBnTouchX = 200 + dx, game->gBnTouchY = 130;
        game->gBnTouchDetaX = dx;
        game->miMovedLengthY = dx == 0 ? 0 : dx;
        m->updateIconSelect();
    }
    // The finger lifted at (x, y); `frames` updates.
    void Release(int x, int y, int frames) {
        game->gBnTouchX = x, game->gBnTouchY = y;
        game->miMovedLengthY = 0;
        for (int i = 0; i < frames; i++)
            m->updateIconSelect();
    }
    CGameStateMainMenu* m = nullptr;
};

TEST_F(IconStrip, DragsStepAndReleasesSettle) {
    struct Case {
        int drag;              // pixels, negative to the left
        int releaseX;          // where the finger is lifted
        int firstIcon;         // icon in column 0 once settled
    };
    const Case cases[] = {
        {-100, 100, 1},   // one step, the 13-pixel rest settles back
        {-140, 100, 2},   // one step and a 53-pixel rest that completes a second
        {-40, 100, 0},    // less than half a step settles back
        {100, 300, 15},   // to the right the previous icon, wrapping round
        {-140, 390, 1},   // lifted outside the strip: the rest goes back, no step
    };
    for (const Case& c : cases) {
        m->miIconBeginID = 0;
        m->miIconDeltaX = m->miLastMoveLen = m->miDeltaIconID = 0;
        for (int dx = 0; c.drag < 0 ? dx >= c.drag : dx <= c.drag; dx += c.drag < 0 ? -10 : 10)
            Drag(dx);
        Drag(c.drag);
        Release(c.releaseX, 130, 30);
        EXPECT_EQ(m->miIconDeltaX, 0) << c.drag << " at " << c.releaseX;
        EXPECT_EQ(m->StripIcon(0), c.firstIcon) << c.drag << " at " << c.releaseX;
        EXPECT_EQ(m->mpMenuIcon->miCurrentSelect, c.firstIcon) << c.drag;
    }
}

TEST_F(IconStrip, TheSelectionColumnFollowsTheChosenColour) {
    for (int colour = 0; colour < 4; colour++) {
        m->miColorRect = colour;
        m->miIconBeginID = -colour;
        Release(100, 130, 1);
        EXPECT_EQ(m->mpMenuIcon->miCurrentSelect, 0) << colour;
        EXPECT_EQ(m->StripIcon(6), (6 - colour) % 16) << colour;
    }
}
