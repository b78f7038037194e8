#include <gtest/gtest.h>

#include "CGame.h"

namespace {

// Only Wi-Fi and Bluetooth rooms are on the local network; online play joins
// them as network play, while one-device play and the solo modes are neither.
TEST(GameModeTest, LanAndNetworkModes) {
    struct Case {
        int mode;
        bool lan, network;
    } cases[] = {{CGame::eNone, false, false},
                 {CGame::eQuickPlay, false, false},
                 {CGame::eMatchMode, false, false},
                 {CGame::eMultiPlayerMode, false, false},
                 {CGame::eMultiPlayer_Wifi, true, true},
                 {CGame::eMultiPlayer_Bluetooth, true, true},
                 {CGame::eMultiPlayer_Online, false, true},
                 {CGame::eCustomMode, false, false},
                 {CGame::eCount, false, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(c.lan, CGame::IsLanMode(c.mode)) << c.mode;
        EXPECT_EQ(c.network, CGame::IsNetworkMode(c.mode)) << c.mode;
    }
}

}  // namespace
