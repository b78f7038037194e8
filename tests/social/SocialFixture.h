// A data folder of the social layer for one test, with the resource manager
// registered, and small helpers to make pictures.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CVQLiveResFile.h"
#include "support/TempDir.h"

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

// A w x h PNG (RGBA, or RGB when alpha is false) whose pixel (x, y) is
// colour(x, y) as 0xAARRGGBB.
std::vector<unsigned char> MakePng(int w, int h, bool alpha, unsigned (*colour)(int x, int y));
// The same picture as a 24-bit BMP, blue first as BMP stores it.
std::vector<unsigned char> MakeBmp(int w, int h, unsigned (*colour)(int x, int y));
// A PNG signature and header declaring w x h, with no image data.
std::vector<unsigned char> PngHeaderOnly(int w, int h);
