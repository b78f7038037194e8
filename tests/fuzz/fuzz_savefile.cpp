// Save-file reader: any bytes, as a settings file and as a match file, read
// without harm into records that stay in range and save back stably.
#include "CGameProfile.h"
#include "FuzzFile.h"

#include <cassert>
#include <cstdint>
#include <cstring>
#include <string>

static void IgnoreTrophy(int index) { assert(index >= 0 && index < 10); }

static void CheckTexts(const sProfile& p) {
    for (const sUserProfile& user : p.msUserData) {
        assert(strlen(user.Name) <= 32 && strlen(user.onlineName) <= 32);
        assert(strlen(user.onlinePassword) <= 32);
        for (const sKeptScore& kept : user.msKeptScores)
            assert(kept.account[0] ? kept.points > 0 && kept.postedTotal >= -1 : kept.points == 0);
    }
    for (const sMatch& match : p.msMatchSave)
        assert(strlen(match.mpLog) <= 64 && strlen(match.mcLoadingRandBGBin) <= 16);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static CGameProfile* profile = [] {
        SilenceStdout();  // the messages of values reset
        return new CGameProfile();
    }();
    CGameProfile::mpfnNotifyTrophy = IgnoreTrophy;
    const char* bytes = reinterpret_cast<const char*>(data);

    profile->ReadSettingImage(bytes, size);
    const sProfile& p = profile->msProfile;
    assert(p.miUserCount >= 0 && p.miUserCount <= 5);
    assert(p.miCurUser >= -1 && p.miCurUser <= 4);
    profile->ReadMatchImage(bytes, size);
    CheckTexts(p);

    // What was read saves to an image that reads back to itself.
    std::string first(SAVE_SETTING_FILE_SIZE, '\0'), second(SAVE_SETTING_FILE_SIZE, '\0');
    profile->serializeSettingFile(&first[0]);
    profile->ReadSettingImage(first.data(), first.size());
    profile->serializeSettingFile(&second[0]);
    assert(first == second);

    std::string match(SAVE_MATCH_FILE_SIZE, '\0'), again(SAVE_MATCH_FILE_SIZE, '\0');
    profile->serializeMatch(&match[0], 0);
    profile->ReadMatchImage(match.data(), match.size());
    profile->serializeMatch(&again[0], 0);
    assert(match == again);
    return 0;
}
