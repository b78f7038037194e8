// The icon and picture unlock flags reached by number are the user record's
// own named flags, one flag for each number.
#include <gtest/gtest.h>

#include "CGameProfile.h"

namespace {
// Adds up the set flags over both number ranges, so a write that lands on a second flag shows as a
// total that is too high.
int CountSet(const sUserProfile& u) {
    int n = 0;
    for (int i = 0; i < USER_ICONS; i++)
        n += u.IconUnlocked(i);
    for (int i = 0; i < USER_PICTURES; i++)
        n += u.PictureUnlocked(i);
    return n;
}

// Writes through the accessors' results, which changes the record's own flags.
void ClearAll(sUserProfile& u) {
    for (int i = 0; i < USER_ICONS; i++)
        u.IconUnlocked(i) = false;
    for (int i = 0; i < USER_PICTURES; i++)
        u.PictureUnlocked(i) = false;
}
}  // namespace

TEST(UnlockFlags, NumbersReachTheNamedFlags) {
    sUserProfile u;
    ClearAll(u);
    u.mbUnLockIcon0 = u.mbUnLockIcon7 = u.mbUnLockIcon15 = true;
    u.mbUnLockPic0 = u.mbUnLockPic7 = true;
    EXPECT_TRUE(u.IconUnlocked(0) && u.IconUnlocked(7) && u.IconUnlocked(15));
    EXPECT_TRUE(u.PictureUnlocked(0) && u.PictureUnlocked(7));
    // Three icons and two pictures make 5.
    EXPECT_EQ(CountSet(u), 5);
    // The other direction: set by number, read by name.
    u.IconUnlocked(13) = true;
    u.PictureUnlocked(3) = true;
    EXPECT_TRUE(u.mbUnLockIcon13);
    EXPECT_TRUE(u.mbUnLockPic3);
}

TEST(UnlockFlags, EachNumberHasAFlagOfItsOwn) {
    sUserProfile u;
    for (int i = 0; i < USER_ICONS; i++) {
        // Cleared every round, so the total is 1 only if no other number reaches flag i. If icons
        // 3 and 4 shared one, i = 3 would count 2.
        ClearAll(u);
        u.IconUnlocked(i) = true;
        EXPECT_EQ(CountSet(u), 1) << "icon " << i;
    }
    for (int i = 0; i < USER_PICTURES; i++) {
        ClearAll(u);
        u.PictureUnlocked(i) = true;
        EXPECT_EQ(CountSet(u), 1) << "picture " << i;
    }
}
