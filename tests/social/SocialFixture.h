// A data folder of the social layer for one test, with the resource manager
// registered.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CVQLiveResFile.h"
#include "support/TempDir.h"
#include "support/TestPictures.h"

extern char* g_vqliveAdsolutePath;

class SocialFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        mSavedPath = g_vqliveAdsolutePath;
        g_vqliveAdsolutePath = const_cast<char*>(dir.Path().c_str());
        vqlive::SetResourceManager(&manager);
    }
    void TearDown() override {
        vqlive::SetResourceManager(nullptr);
        g_vqliveAdsolutePath = mSavedPath;
    }

    TempDir dir;
    vqlive::CVQLiveResourceManager manager;

private:
    char* mSavedPath = nullptr;
};
