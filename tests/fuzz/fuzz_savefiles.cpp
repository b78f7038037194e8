// The whole load path as the game runs it at start: any settings file, match
// file, commit record and leftover temporary in a save folder load without
// harm into records that stay in range.
//
// Input: a flags byte (1: no settings file, 2: no match file, 4: a commit
// record, 8: the settings bytes also as a leftover temporary), the settings
// file's length (two bytes, little-endian), the commit record (25 bytes, when
// flagged), the settings file, and the match file (the rest).
#include "AppPath.h"
#include "CGameProfile.h"
#include "CredentialStore.h"
#include "FuzzFile.h"

#include <cassert>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

static void IgnoreTrophy(int index) { assert(index >= 0 && index < 10); }

static void Put(const std::string& path, const uint8_t* data, size_t size) {
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(data), std::streamsize(size));
}

static void CheckRecords(const sProfile& p) {
    assert(p.miUserCount >= 0 && p.miUserCount <= 5);
    assert(p.miCurUser >= -1 && p.miCurUser <= 4);
    assert(p.miUserCount == 0 || (p.miCurUser >= 0 && p.miCurUser < p.miUserCount));
    for (const sUserProfile& user : p.msUserData) {
        assert(user.IconColor >= 0 && user.IconColor < 4 && user.IconID >= 0 && user.IconID < 16);
        assert(user.OppQuickIconColor3 >= 0 && user.OppQuickIconColor3 < 4);
        assert(user.meRound >= -1 && user.meRound <= 14);
        assert(strlen(user.Name) <= 32 && strlen(user.onlinePassword) <= 32);
    }
    for (const sMatch& match : p.msMatchSave) {
        assert(match.meGameMode >= 0 && match.meGameMode <= 6);
        assert(strlen(match.mpLog) <= 64);
    }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string folder = [] {
        SilenceStdout();
        char pattern[] = "/tmp/zaxfuzz.XXXXXX";
        std::string made = mkdtemp(pattern) ? std::string(pattern) + "/" : std::string();
        assert(!made.empty());
        snprintf(sav_path, sizeof(sav_path), "%s", made.c_str());
        atexit([] {
            std::error_code ec;
            fs::remove_all(sav_path, ec);
        });
        CredentialStore::GetInstance()->SetFolder("");  // no store: nothing to read
        CGameProfile::mpfnNotifyTrophy = IgnoreTrophy;
        return made;
    }();
    if (size < 3)
        return 0;
    const uint8_t flags = data[0];
    size_t settingLength = data[1] | (size_t(data[2]) << 8);
    data += 3;
    size -= 3;
    fs::remove_all(folder);
    fs::create_directories(folder);
    if ((flags & 4) && size >= 25) {
        Put(folder + "ZAXCommit.sav", data, 25);
        data += 25;
        size -= 25;
    }
    settingLength = std::min(settingLength, size);
    if (!(flags & 1))
        Put(folder + SAVE_SETTING_FILE, data, settingLength);
    if (flags & 8)
        Put(folder + SAVE_SETTING_FILE + ".tmp", data, settingLength);
    if (!(flags & 2))
        Put(folder + SAVE_MATCH_FILE, data + settingLength, size - settingLength);

    CGameProfile profile;
    profile.LoadSettingFile();
    profile.LoadMatchFile();
    CheckRecords(profile.msProfile);
    while (profile.TakeNotice() >= 0) {
    }
    assert(!fs::exists(folder + SAVE_SETTING_FILE + ".tmp"));
    return 0;
}
