// The generated data read by the game's own loaders: every pack opens, every
// sprite and texture in it parses, and the text packs load both as texts and
// as (empty) resource packs.
#include <gtest/gtest.h>

#include <cstring>

#include "ASprite.h"
#include "CResFile.h"
#include "ContentTestData.h"
#include "Manifest.h"
#include "ResourceNames.h"
#include "TextureManager.h"
#include "cString.h"

namespace {

// The game's loaders look for their files under the global g_moudlePath, so each test points it at
// the generated data and puts the old path back. TearDown runs even after a fatal failure in
// SetUp, so the path is restored then too.
class GameReaders : public testing::Test {
protected:
    void SetUp() override {
        saved = g_moudlePath;
        strcpy(g_moudlePath, ZAX_APP_DIR);
        std::string err;
        ASSERT_TRUE(LoadManifest(SourceFile("tools/content/manifest.txt"), &manifest, &err)) << err;
    }
    void TearDown() override {
        CResFile::UnloadAllPack();
        strcpy(g_moudlePath, saved.c_str());
    }
    std::string saved;
    Manifest manifest;
};

// Carries the bytes from the loader's callback back to ReadFromPack. They are copied, so they stay
// usable after the pack is closed.
Bytes gLoaded;
void KeepBytes(void*, CFileStream* fs) {
    gLoaded.assign(reinterpret_cast<const uint8_t*>(fs->getData()),
                   reinterpret_cast<const uint8_t*>(fs->getData()) + fs->getLength());
}

// Opens one pack alone and reads a resource out of it.
Bytes ReadFromPack(const std::string& pack, const char* name) {
    // Keeps the loader's console output out of the test log; the captured text is dropped.
    testing::internal::CaptureStdout();
    int slot = CResFile::LoadPack(pack.c_str(), true);
    // Without this, a missing pack or record would return the bytes of the resource read before
    // it.
    gLoaded.clear();
    if (slot >= 0 && CResFile::Slot(slot).FindRecord(name)) CResFile::ReadResource(name, KeepBytes, nullptr, nullptr, -1);
    CResFile::UnloadAllPack();
    testing::internal::GetCapturedStdout();
    return gLoaded;
}

TEST_F(GameReaders, EverySpriteAndTextureParsesFromItsPack) {
    for (const auto& kv : manifest.sprites) {
        const BSpriteEntry& e = kBSpriteFile[kv.first];
        // The casts keep an image byte above 127 from becoming a negative number where char is
        // signed.
        int tex = ImagePairToTexture((unsigned char)e.images[0], (unsigned char)e.images[1]);
        for (const char* lang : {"EN", "JP", "KR"}) {
            std::string pack = ExpandPackName(kv.second.pack, lang);
            Bytes layout = ReadFromPack(pack, e.file);
            ASprite sprite(nullptr, POOL_DYNAMIC);
            const char* why = "";
            // Not fatal, so one broken sprite does not hide the others.
            EXPECT_TRUE(sprite.Load(reinterpret_cast<const char*>(layout.data()), int(layout.size()), 0, &why))
                << pack << " sprite " << kv.first << ": " << why;
            Bytes image = ReadFromPack(pack, kImageList[tex]);
            BbmImage img;
            EXPECT_TRUE(TextureManager::ParseImage(image.data(), unsigned(image.size()), &img, &why))
                << pack << " " << kImageList[tex] << ": " << why;
        }
    }
}

TEST_F(GameReaders, TextPacksLoadAsTextsAndOpenAsEmptyPacks) {
    for (const char* name : {"text_menu_en.bin", "text_menu_jp.bin", "text_menu_kr.bin", "text_menu_es.bin"}) {
        testing::internal::CaptureStdout();
        int slot = CResFile::LoadPack(name, true);
        // The capture ends before the ASSERT: a fatal failure returns from the test at once and
        // would leave stdout captured for the tests after it.
        testing::internal::GetCapturedStdout();
        ASSERT_GE(slot, 0) << name;
        EXPECT_EQ(CResFile::Slot(slot).GetRecordNumber(), 0) << name;
        cString texts(name);
        // At least 533 texts, which also makes 484, read next, a valid index.
        EXPECT_GT(texts.GetCount(), 532) << name;
        EXPECT_NE(strchr(texts.GetString(484), '#'), nullptr) << name;
        testing::internal::CaptureStdout();
        CResFile::UnloadAllPack();
        testing::internal::GetCapturedStdout();
    }
}

TEST_F(GameReaders, FindsNamesWrittenWithABackslashBySlashToo) {
    testing::internal::CaptureStdout();
    int slot = CResFile::LoadPack("Loading.bin", true);
    testing::internal::GetCapturedStdout();
    ASSERT_GE(slot, 0);
    EXPECT_NE(CResFile::Slot(slot).FindRecord("/loading.bsprite"), nullptr);
    EXPECT_NE(CResFile::Slot(slot).FindRecord("\\loading.bsprite"), nullptr);
    // Only the slashes are interchangeable; upper and lower case still differ.
    EXPECT_EQ(CResFile::Slot(slot).FindRecord("/Loading.bsprite"), nullptr);
}

} // namespace
