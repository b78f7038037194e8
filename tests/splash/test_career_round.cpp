// A career round read from a save file picks the loading screen's brief out
// of a 15-entry table: only none (-1) and rounds 0 to 14 are kept.
#include <gtest/gtest.h>

#include <vector>

#include "CGameProfile.h"

namespace {

const int kRounds[] = {-1, 0, 14, 15, 99, -2, -2147483647};
// Pairs with kRounds by index: 14 is the last round kept, while 15 and everything below -1 read
// back as -1.
const int kKept[] = {-1, 0, 14, -1, -1, -1, -1};

TEST(CareerRound, SettingsFileRoundsOutsideTheCareerReadAsNone) {
    for (size_t i = 0; i < sizeof(kRounds) / sizeof(kRounds[0]); i++) {
        sProfile written;
        written.msUserData[1].meRound = kRounds[i];
        // A valid round in the next slot must survive each pass, which shows that a bad round
        // resets its own slot and not its neighbour's.
        written.msUserData[2].meRound = 5;
        std::vector<char> image(SAVE_SETTING_FILE_SIZE);
        written.serializeSettingFile(image.data());
        CGameProfile* profile = CGameProfile::getInstance();
        // The image is read into the shared profile, not into the object that wrote it, so the
        // value checked has gone through the file format.
        profile->ReadSettingImage(image.data(), image.size());
        EXPECT_EQ(profile->msProfile.msUserData[1].meRound, kKept[i]) << kRounds[i];
        EXPECT_EQ(profile->msProfile.msUserData[2].meRound, 5);
    }
}

TEST(CareerRound, MatchFileRoundsOutsideTheCareerReadAsNone) {
    for (size_t i = 0; i < sizeof(kRounds) / sizeof(kRounds[0]); i++) {
        // Static, so one profile and one buffer serve all passes; just the round in slot 3 changes
        // between them.
        static sProfile written;
        written.msMatchSave[3].meRound = kRounds[i];
        static std::vector<char> image(SAVE_MATCH_FILE_SIZE);
        written.serializeMatch(image.data(), 0);
        CGameProfile* profile = CGameProfile::getInstance();
        profile->ReadMatchImage(image.data(), image.size());
        EXPECT_EQ(profile->msProfile.msMatchSave[3].meRound, kKept[i]) << kRounds[i];
    }
}

}  // namespace
