// A press that closes a notice is the notice's: the screen beneath it gets
// nothing of that press, and the next press again.
#include "SocialUiKit.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Records the phases of the events it is handed.
class Beneath : public PlainScreen {
public:
    explicit Beneath(VQLiveStateHandler* h) : PlainScreen(h) {}
    bool HandleEvent(vqlive::_event e) override {
        if (e.phase != vqlive::TOUCH_NONE)
            phases.push_back(e.phase);
        return true;
    }
    std::vector<int> phases;
};

// A notice that closes on the finger's touch, as the sent-password notice
// and the invitation pop-up's notice do.
class Notice : public PlainScreen {
public:
    explicit Notice(VQLiveStateHandler* h) : PlainScreen(h, VQLIVE_STATE_INVITATION) {}
    bool HandleEvent(vqlive::_event e) override {
        if (e.phase == vqlive::TOUCH_DOWN) {
            m_pHandler->SwallowPress();
            m_pHandler->PopVQLiveState(true);
        }
        return true;
    }
};

class NoticePress : public SocialUiTest {};

TEST_F(NoticePress, ThePressThatClosesANoticeReachesNothingBeneath) {
    Start();
    auto* beneath = new Beneath(app);
    app->PushVQLiveState(beneath);
    app->PushVQLiveState(new Notice(app));
    Frames(2);
    Frame(200, 150, true);   // closes the notice
    Frame(200, 150, true);   // held
    Frame(200, 150, false);  // released over the screen beneath
    Frames(2);
    ASSERT_EQ(app->GetCurState(), beneath);
    EXPECT_TRUE(beneath->phases.empty());
    Tap(200, 150);
    Frames(1);
    EXPECT_EQ(beneath->phases, (std::vector<int>{vqlive::TOUCH_DOWN, vqlive::TOUCH_UP}));
}

}  // namespace
