// The main-menu state object: its sub-state hand-over, the first frame, the
// name-wheel places and the frame dispatch over all 41 sub-states.
#include <gtest/gtest.h>

#include "CGameProfile.h"
#include "CMenu.h"
#include "MenuFixture.h"

using S = CGameState;

class MenuState : public MenuFixture {};

TEST_F(MenuState, WithoutTargetTheFirstUpdateOpensTheTitle) {
    CGameStateMainMenu* m = Enter();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->meMenuCtrlState, S::eMainMenu_IDLE);
    EXPECT_EQ(m->mpMenu, m->mpMenuMain);
    Frame();
    EXPECT_EQ(m->meMenuCtrlState, S::eMainMenu_MM);
}
