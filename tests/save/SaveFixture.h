// A profile whose save folder and credential store live in a temporary
// folder, with the trophy reports recorded.
#pragma once

#include "AppPath.h"
#include "CGameProfile.h"
#include "CredentialStore.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

// Gives each test a fresh profile whose files and secrets go to a temporary folder. The save path
// and the credential store are shared by the whole process, so they are set before the profile is
// made and pointed away again after it is destroyed.
class SaveTest : public ::testing::Test {
protected:
    void SetUp() override {
        strcpy(sav_path, dir.Path().c_str());
        CredentialStore::GetInstance()->SetFolder((dir.Path() + "credentials/").c_str());
        trophies().clear();
        CGameProfile::mpfnNotifyTrophy = [](int index) { trophies().push_back(index); };
        profile = std::make_unique<CGameProfile>();
    }
    void TearDown() override {
        profile.reset();
        sav_path[0] = '\0';
        CredentialStore::GetInstance()->SetFolder("/nonexistent-zax-test/");
    }

    static std::vector<int>& trophies() {
        // A function static, because the trophy hook captures nothing and must still find the
        // list.
        static std::vector<int> list;
        return list;
    }

    // A new profile object that reads what the current one saved.
    std::unique_ptr<CGameProfile> Reloaded() {
        auto fresh = std::make_unique<CGameProfile>();
        fresh->LoadSettingFile();
        fresh->LoadMatchFile();
        return fresh;
    }

    std::string SettingImage() const {
        std::string image(SAVE_SETTING_FILE_SIZE, '\0');
        profile->serializeSettingFile(&image[0]);
        return image;
    }

    std::string ReadFile(const char* name) const { return dir.Read(name); }

    TempDir dir;
    std::unique_ptr<CGameProfile> profile;
};

// Does no bounds check: the whole integer must lie inside the image.
inline int IntAt(const std::string& image, size_t offset) { return readInt(image.data() + offset); }
