// The current user's records as the application object finds them in the
// active profile, and the null it gives while there is none.
#include <gtest/gtest.h>

#include "CGame.h"
#include "CGameProfile.h"

TEST(CurrentRecord, FollowsTheSelectedSlotAndIsNullWithoutOne) {
    CGameProfile* saved = CGameProfile::mpActiveProfile;
    CGameProfile::mpActiveProfile = nullptr;
    EXPECT_EQ(CGame::CurrentUser(), nullptr);
    EXPECT_EQ(CGame::CurrentMatch(), nullptr);

    static CGameProfile profile;
    CGameProfile::mpActiveProfile = &profile;
    sProfile& p = profile.msProfile;
    for (int cur : {-1, PROFILE_USER_SLOTS, 1000}) {
        p.miCurUser = cur;
        EXPECT_EQ(CGame::CurrentUser(), nullptr) << cur;
        EXPECT_EQ(CGame::CurrentMatch(), nullptr) << cur;
    }
    for (int cur = 0; cur < PROFILE_USER_SLOTS; cur++) {
        p.miCurUser = cur;
        EXPECT_EQ(CGame::CurrentUser(), &p.msUserData[cur]);
        EXPECT_EQ(CGame::CurrentMatch(), &p.msMatchSave[cur]);
    }
    CGameProfile::mpActiveProfile = saved;
}
