// The platform layer keeps what the game told it, and refuses what no device
// could do.
#include "PDL.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

// Calls the platform layer's functions and reads back the record they keep: the last value given
// and a count of calls. That record is shared by the whole program, so it is reset before and
// after each test here. LanguageTest also swaps the locale variables, because the language is
// taken from the process environment. A refused orientation or port returns an error and leaves
// the record as it was.
class PdlTest : public ::testing::Test {
protected:
    void SetUp() override { PDL_ResetRecord(); }
    void TearDown() override { PDL_ResetRecord(); }
};

// Orientation and port are each set twice with different values: the record keeps the later one,
// while the count covers both.
TEST_F(PdlTest, RecordsEachSettingWithItsCallCount) {
    EXPECT_EQ(PDL_NOERROR, PDL_NotifyMusicPlaying(true));
    EXPECT_EQ(PDL_NOERROR, PDL_ScreenTimeoutEnable(false));
    EXPECT_EQ(PDL_NOERROR, PDL_SetOrientation(PDL_ORIENTATION_0));
    EXPECT_EQ(PDL_NOERROR, PDL_SetOrientation(PDL_ORIENTATION_270));
    EXPECT_EQ(PDL_NOERROR, PDL_SetFirewallPortStatus(8111, true));
    EXPECT_EQ(PDL_NOERROR, PDL_SetFirewallPortStatus(8112, false));
    PDL_Quit();

    const PDL_Record& r = PDL_GetRecord();
    EXPECT_TRUE(r.musicPlaying);
    EXPECT_EQ(1, r.musicNoticeCalls);
    EXPECT_FALSE(r.screenTimeoutEnabled);
    EXPECT_EQ(1, r.screenTimeoutCalls);
    EXPECT_EQ(PDL_ORIENTATION_270, r.orientation);
    EXPECT_EQ(2, r.orientationCalls);
    EXPECT_EQ(8112, r.lastFirewallPort);
    EXPECT_FALSE(r.lastFirewallOpen);
    EXPECT_EQ(2, r.firewallCalls);
    EXPECT_EQ(1, r.quitCalls);
}

TEST_F(PdlTest, StartsAsAPhoneThatWasToldNothing) {
    const PDL_Record& r = PDL_GetRecord();
    EXPECT_EQ(PDL_ORIENTATION_270, r.orientation);  // the game's own landscape
    EXPECT_TRUE(r.screenTimeoutEnabled);
    // With no count below zero, a zero sum means that each of them is zero.
    EXPECT_EQ(0, r.orientationCalls + r.screenTimeoutCalls + r.musicNoticeCalls + r.firewallCalls + r.quitCalls);
}

TEST_F(PdlTest, RefusesOrientationsAndPortsOutsideTheirRange) {
    // Orientations are small codes, not degrees: 270 is refused although PDL_ORIENTATION_270 is
    // accepted.
    for (int bad : {-1, 4, 90, 270}) {
        EXPECT_EQ(PDL_EINVALIDINPUT, PDL_SetOrientation(bad)) << bad;
    }
    // The nearest values outside the 16-bit port range, 0 to 65535.
    for (int bad : {-1, 65536}) {
        EXPECT_EQ(PDL_EINVALIDINPUT, PDL_SetFirewallPortStatus(bad, true)) << bad;
    }
    // Port 0 (a port the system chooses) is a real request of the LAN layer.
    EXPECT_EQ(PDL_NOERROR, PDL_SetFirewallPortStatus(0, true));
    const PDL_Record& r = PDL_GetRecord();
    EXPECT_EQ(PDL_ORIENTATION_270, r.orientation);
    EXPECT_EQ(0, r.orientationCalls);
    EXPECT_EQ(1, r.firewallCalls);
    EXPECT_EQ(0, r.lastFirewallPort);
}

// Sets the three locale variables for one test and puts them back afterwards.
class LanguageTest : public PdlTest {
protected:
    // Unset and empty are remembered apart, so that TearDown can remove a variable that was not
    // there. The values are copied because a later setenv may invalidate what getenv returned.
    void SetUp() override {
        PdlTest::SetUp();
        for (int i = 0; i < 3; i++) {
            const char* v = getenv(kNames[i]);
            mHad[i] = v != nullptr;
            mSaved[i] = v ? v : "";
        }
    }
    void TearDown() override {
        for (int i = 0; i < 3; i++) {
            if (mHad[i])
                setenv(kNames[i], mSaved[i].c_str(), 1);
            else
                unsetenv(kNames[i]);
        }
        PdlTest::TearDown();
    }
    // Null unsets a variable. All three are written on each call, so nothing carries over from the
    // case before.
    void SetLocale(const char* lcAll, const char* lcMessages, const char* lang) {
        const char* values[] = {lcAll, lcMessages, lang};
        for (int i = 0; i < 3; i++) {
            if (values[i])
                setenv(kNames[i], values[i], 1);
            else
                unsetenv(kNames[i]);
        }
    }
    // In order of precedence; SetLocale's arguments follow the same order.
    static constexpr const char* kNames[3] = {"LC_ALL", "LC_MESSAGES", "LANG"};
    bool mHad[3] = {};
    std::string mSaved[3];
};

TEST_F(LanguageTest, TakesTheLanguageAndRegionOfTheFirstLocaleSet) {
    struct Case {
        const char *lcAll, *lcMessages, *lang, *expected;
    };
    // The name is cut at the first '.' or '@', so ja_JP.eucJP@x gives ja_JP. C and POSIX give
    // en_US, and POSIX in LC_ALL does so even with de_DE in LANG: the first variable set decides
    // alone.
    const Case cases[] = {
        {nullptr, nullptr, "de_DE.UTF-8", "de_DE"},
        {nullptr, nullptr, "fr_FR@euro", "fr_FR"},
        {nullptr, nullptr, "ja_JP.eucJP@x", "ja_JP"},
        {"it_IT.UTF-8", "es_ES.UTF-8", "de_DE.UTF-8", "it_IT"},
        {"", "es_ES.UTF-8", "de_DE.UTF-8", "es_ES"},  // an empty variable counts as unset
        {nullptr, nullptr, "en", "en"},
        {nullptr, nullptr, nullptr, "en_US"},
        {nullptr, nullptr, "C", "en_US"},
        {"POSIX", nullptr, "de_DE", "en_US"},
    };
    for (const Case& c : cases) {
        SetLocale(c.lcAll, c.lcMessages, c.lang);
        // Filled beforehand, so that a call which wrote nothing could not pass.
        char buffer[255] = "garbage";
        EXPECT_EQ(PDL_NOERROR, PDL_GetLanguage(buffer, sizeof(buffer)));
        EXPECT_STREQ(c.expected, buffer) << (c.lang ? c.lang : "(unset)");
    }
    EXPECT_EQ((int)(sizeof(cases) / sizeof(cases[0])), PDL_GetRecord().languageCalls);
}

TEST_F(LanguageTest, NeverWritesPastTheBuffer) {
    SetLocale(nullptr, nullptr, "de_DE.UTF-8");
    char buffer[6] = {'x', 'x', 'x', 'x', 'x', 'x'};
    // Size 3 has room for two letters and the terminator, so de_DE is cut to de and the call still
    // succeeds.
    EXPECT_EQ(PDL_NOERROR, PDL_GetLanguage(buffer, 3));
    EXPECT_STREQ("de", buffer);
    EXPECT_EQ('x', buffer[3]);
    // Size 1 holds just the terminator. Size 0 below cannot hold even that and is refused.
    EXPECT_EQ(PDL_NOERROR, PDL_GetLanguage(buffer, 1));
    EXPECT_STREQ("", buffer);
    EXPECT_EQ(PDL_EINVALIDINPUT, PDL_GetLanguage(buffer, 0));
    EXPECT_EQ(PDL_EINVALIDINPUT, PDL_GetLanguage(nullptr, 255));
}

}  // namespace
