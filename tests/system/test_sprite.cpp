// Sprite files and the sprite table.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <string>

#include "ASprite.h"
#include "CResFile.h"
#include "FontCharTables.h"
#include "TextureManager.h"
#include "support/EglTestContext.h"
#include "support/TempDir.h"
#include "test_resfile_fixtures.h"

using namespace resfix;

namespace {

// A sprite parsed from bytes, without the table or textures.
struct Parsed {
    ASprite* sprite;
    bool ok;
    // Load puts its reason for refusing a file here.
    const char* why = nullptr;
    // Tests often pass a temporary string and look at the sprite after it is gone, so they rely on
    // Load keeping no pointers into the file bytes. A refused file still leaves a sprite to
    // inspect.
    explicit Parsed(const std::string& file, int offset = 0) {
        sprite = new (POOL_DYNAMIC) ASprite(nullptr, POOL_DYNAMIC);
        ok = sprite->Load(file.data(), int(file.size()), offset, &why);
    }
    // Parsed owns its sprite and must not be copied, or two destructors would delete the same
    // object.
    ~Parsed() { delete sprite; }
    ASprite* operator->() { return sprite; }
};

class SpriteTest : public ::testing::Test {
protected:
    void SetUp() override {
        // These tests have no GL context, so automatic texture loading is turned off before a
        // sprite is loaded.
        memset(gAutoLoadTex, 0, sizeof(gAutoLoadTex));
        TextureManager::getInstance()->Init();
        ASprite::mbNeedRefresh = false;
    }
    void TearDown() override {
        ASprite::ReleaseAllAsprite();
        // Cleared after the release, because unloading loaded sprites can raise it and it is
        // shared by all tests.
        ASprite::mbNeedRefresh = false;
        CResFile::UnloadAllPack();
    }
    // The .bsprite of sprite id on disk, as the table names it.
    void WriteSprite(int id, const std::string& file) { dir.Write(kBSpriteFile[id].file + 1, file); }
    TempAppFolder app;
    const TempDir& dir = app.dir;
};

// A sprite built from a file name starts from an empty layout.
TEST(SpriteParse, EverySectionIsRead) {
    std::string file = BSprite(SmallSprite()) + "trailing bytes are ignored";
    Parsed p(file);
    ASSERT_TRUE(p.ok) << p.why;
    EXPECT_EQ(p->_nModules, 2);
    EXPECT_EQ(p->_modules_x[1], 16);
    // 300 does not fit in a byte and the height of -2 is negative, so the sizes must be read as
    // signed 16-bit values.
    EXPECT_EQ(p->_modules_w[1], 300);
    EXPECT_EQ(p->_modules_h[1], -2);
    EXPECT_EQ(p->_nFModules, 3);
    // Frame-modules are kept as 6 packed bytes, so this is the second one, {1, -3, 4, 1}: module
    // 01, x FD FF, y 04 00 with the low byte first, then flags 01.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(p->_fmodules) + 6, 6), std::string("\x01\xFD\xFF\x04\x00\x01", 6));
    EXPECT_EQ(p->_nFrames, 2);
    EXPECT_EQ(p->_frames_nfm[0], 2);
    EXPECT_EQ(p->_frames_fm_start[1], 2);
    ASSERT_NE(p->_frames_rc, nullptr);
    // Rectangles lie flat, four numbers a frame: index 4 is the x of frame 1 and index 7 its
    // height.
    EXPECT_EQ(p->_frames_rc[4], -1);
    EXPECT_EQ(p->_frames_rc[7], 8);
    EXPECT_EQ(p->_frames_coll, nullptr);
    EXPECT_EQ(p->_nAFrames, 3);
    // Animation frames are 5 bytes each in the order frame, time, x, y, flags, so 2 * 5 + 1 is the
    // time of the third.
    EXPECT_EQ(p->_aframes[2 * 5 + 1], -1);  // time 255, kept as the stored byte
    EXPECT_EQ(p->_aframes[2 * 5 + 2], -128);
    EXPECT_EQ(p->_nAnims, 2);
    EXPECT_EQ(p->_anims_naf[0], 2);
    EXPECT_EQ(p->_anims_af_start[1], 2);
}

TEST(SpriteParse, FlagsChooseRectanglesAndCollisionBoxes) {
    // Bit 0x1000 leaves the rectangles out and bit 0x2000 adds collision boxes, independently of
    // each other. 0xFFFFCFFF has just those two bits clear and must act like 0, so the remaining
    // bits change nothing here.
    struct Case { unsigned flags; bool rects, coll; } cases[] = {
        {0, true, false}, {0x1000, false, false}, {0x2000, true, true}, {0x3000, false, true}, {0xFFFFCFFF, true, false}, {0xFFFFFFFF, false, true},
    };
    for (const Case& c : cases) {
        SpriteSpec sp = SmallSprite();
        sp.flags = c.flags;
        if (!c.rects)
            sp.rects.clear();
        if (c.coll)
            sp.coll = {{-3, -4, 5, 6}, {0, 1, 2, 127}};
        Parsed p(BSprite(sp));
        ASSERT_TRUE(p.ok) << std::hex << c.flags << " " << p.why;
        EXPECT_EQ(p->_frames_rc != nullptr, c.rects) << std::hex << c.flags;
        EXPECT_EQ(p->_frames_coll != nullptr, c.coll) << std::hex << c.flags;
        if (c.coll) {
            EXPECT_EQ(p->_frames_coll[0], -3);
            EXPECT_EQ(p->_frames_coll[7], 127);
        }
        // The sections after the frames are found at the right place.
        EXPECT_EQ(p->_nAFrames, 3) << std::hex << c.flags;
        EXPECT_EQ(p->_anims_af_start[1], 2) << std::hex << c.flags;
    }
}

TEST(SpriteParse, NoFramesMeansNoFrameBlocks) {
    SpriteSpec sp;
    // The flags ask for collision boxes, but with no frames there is nothing to store and both
    // pointers stay null.
    sp.flags = 0x2000;
    sp.modules = {{0, 0, 1, 1}};
    sp.fmodules = {{0, 0, 0, 0}};
    // An animation of zero frames starting at 0 is valid even though the animation-frame table is
    // empty.
    sp.anims = {{0, 0}};
    Parsed p(BSprite(sp));
    ASSERT_TRUE(p.ok) << p.why;
    EXPECT_EQ(p->_nFrames, 0);
    EXPECT_EQ(p->_frames_rc, nullptr);
    EXPECT_EQ(p->_frames_coll, nullptr);
    EXPECT_EQ(p->_nAnims, 1);
    EXPECT_EQ(p->_aframes, nullptr);

    Parsed empty(BSprite(SpriteSpec()));
    ASSERT_TRUE(empty.ok);
    EXPECT_EQ(empty->_nModules, 0);
    EXPECT_EQ(empty->_modules_x, nullptr);
    EXPECT_EQ(empty->_fmodules, nullptr);
}

// The record number's low byte is stored by itself and its high part sits in the flags. Module 299
// is 256 + 43, so a reader that dropped the high bits would see 43 and check the wrong module.
TEST(SpriteParse, RecordNumbersUseTheHighFlagBits) {
    SpriteSpec sp;
    for (int i = 0; i < 300; i++)
        sp.modules.push_back({i, 0, 1, 1});
    sp.fmodules = {{299, 0, 0, 1}};
    // The frames all share frame-module 0; ranges may overlap as long as they stay inside the
    // table.
    for (int i = 0; i < 260; i++)
        sp.frames.push_back({1, 0});
    sp.rects.assign(260, {0, 0, 1, 1});
    sp.aframes = {{259, 1, 0, 0, 0}};
    Parsed p(BSprite(sp));
    ASSERT_TRUE(p.ok) << p.why;
    // With 300 modules the last valid number is 299, so 300 is the first to be refused.
    sp.fmodules = {{300, 0, 0, 1}};
    EXPECT_FALSE(Parsed(BSprite(sp)).ok);
    // The frame-module is put back in order, leaving animation frame 260 of 260 frames as the sole
    // reason for the refusal.
    sp.fmodules = {{299, 0, 0, 1}};
    sp.aframes = {{260, 1, 0, 0, 0}};
    EXPECT_FALSE(Parsed(BSprite(sp)).ok);
}

TEST(SpriteParse, AnOffsetSkipsLeadingBytes) {
    // The size passed to Load covers the whole string, including the 4 bytes skipped.
    Parsed p("junk" + BSprite(SmallSprite()), 4);
    ASSERT_TRUE(p.ok) << p.why;
    EXPECT_EQ(p->_nAnims, 2);
}

// Every part of a valid file is needed: each shorter prefix is refused.
TEST(SpriteParse, EveryTruncationIsRefused) {
    // The three flag values give files with rectangles, with collision boxes, and with both, so
    // the cuts fall in each kind of frame block.
    for (unsigned flags : {0u, 0x3000u, 0x2000u}) {
        SpriteSpec sp = SmallSprite();
        sp.flags = flags;
        if (flags & 0x1000)
            sp.rects.clear();
        if (flags & 0x2000)
            sp.coll = {{1, 2, 3, 4}, {5, 6, 7, 8}};
        std::string file = BSprite(sp);
        ASSERT_TRUE(Parsed(file).ok);
        for (size_t len = 0; len < file.size(); len++) {
            Parsed p(file.substr(0, len));
            EXPECT_FALSE(p.ok) << "length " << len;
            // A refusal part way through must also undo the sections already read: counts go back
            // to 0 and pointers to null, so nobody can draw half a sprite.
            EXPECT_EQ(p->_nModules + p->_nFModules + p->_nFrames + p->_nAFrames + p->_nAnims, 0) << len;
            EXPECT_EQ(p->_modules_x, nullptr) << len;
            EXPECT_EQ(p->_aframes, nullptr) << len;
        }
    }
}

TEST(SpriteParse, LyingCountsAndIndexesAreRefused) {
    // Ranges are written as count, then first. {2, 2} asks for entries 2 and 3 of a table of
    // three, so it runs one past the end. Module 256 would look like the valid module 0 if the
    // high bits in the flags were ignored.
    struct Case { const char* what; void (*change)(SpriteSpec&); } cases[] = {
        {"frame-modules past the table", [](SpriteSpec& s) { s.frames[1] = {2, 2}; }},
        {"negative first frame-module", [](SpriteSpec& s) { s.frames[0] = {1, -1}; }},
        {"frame-module of a missing module", [](SpriteSpec& s) { s.fmodules[2][0] = 2; }},
        {"frame-module of module 256", [](SpriteSpec& s) { s.fmodules[2][0] = 256; }},
        {"animation frames past the table", [](SpriteSpec& s) { s.anims[1] = {2, 2}; }},
        {"negative first animation frame", [](SpriteSpec& s) { s.anims[0] = {1, -5}; }},
        {"animation frame of a missing frame", [](SpriteSpec& s) { s.aframes[0][0] = 2; }},
        {"animation frame without frames", [](SpriteSpec& s) { s.frames.clear(); s.rects.clear(); s.fmodules.clear(); }},
    };
    for (const Case& c : cases) {
        SpriteSpec sp = SmallSprite();
        c.change(sp);
        Parsed p(BSprite(sp));
        EXPECT_FALSE(p.ok) << c.what;
        EXPECT_NE(p.why, nullptr) << c.what;
        EXPECT_EQ(p->_nFrames + p->_nAnims + p->_nModules, 0) << c.what;
        EXPECT_EQ(p->_frames_fm_start, nullptr) << c.what;
    }
    // A count larger than the file.
    std::string file = BSprite(SmallSprite());
    // Both bytes of a count become 0xFF, which promises far more records than the file holds.
    file[6] = '\xFF';
    file[7] = '\xFF';
    EXPECT_FALSE(Parsed(file).ok);
    Parsed none(std::string(), 0);
    EXPECT_FALSE(none.ok);
    // Null data is refused even with a positive size, and the reason pointer may be left out.
    EXPECT_FALSE(none->Load(nullptr, 100, 0));
    EXPECT_FALSE(Parsed(BSprite(SmallSprite()), -1).ok);
}

TEST_F(SpriteTest, TableLoadsEachIdOnceFromItsFile) {
    WriteSprite(14, BSprite(SmallSprite()));
    ASprite::LoadGSprite(14, -1, POOL_DYNAMIC);
    ASprite* zax = ASprite::gSprite[14];
    ASSERT_NE(zax, nullptr);
    EXPECT_EQ(zax->_nAnims, 2);
    EXPECT_EQ(zax->_img_num, 1);
    // The table entry for sprite 14 has a single image, texture 12; palette 1 below has no image
    // and gives -1.
    EXPECT_EQ(zax->GetCurrentTexIndex(), 12);
    EXPECT_EQ(zax->FontSpriteID, 14);
    // Each slot's current animation starts out equal to its own index; the refresh test expects
    // the same of slot 3.
    EXPECT_EQ(zax->_current_animation[39], 39);
    EXPECT_TRUE(zax->_is_looping[0]);
    EXPECT_EQ(zax->m_scaleX, 65536);
    // The different image argument is ignored, because the loaded sprite is kept as it is.
    ASprite::LoadGSprite(14, 0, POOL_DYNAMIC);  // loaded already: unchanged
    EXPECT_EQ(ASprite::gSprite[14], zax);
    zax->SetCurrentPalette(1);
    EXPECT_EQ(zax->GetCurrentTexIndex(), -1);

    // These ids must be ignored without touching the table.
    for (int id : {-1, 127, 255, 256})
        ASprite::LoadGSprite(id, -1, POOL_DYNAMIC);
    for (int id = 0; id < ASprite::kSpriteCount; id++)
        EXPECT_EQ(ASprite::gSprite[id] != nullptr, id == 14) << id;
}

// The image list ends at the first value outside 0 to 24; positions past the
// entry's one image are skipped, and a list that gives nothing takes them all.
TEST_F(SpriteTest, ImageListPicksTheEntrysImages) {
    WriteSprite(14, BSprite(SmallSprite()));
    // The list starts with the second argument and goes on after the pool. 0, 0, 0, -1 takes
    // position 0 three times, so repeats count. 0, 25, 0 stops at 25 after one image. 3, 0, -1
    // skips 3 and takes 0. 3, -1 yields nothing and falls back to the entry's one image.
    const struct {
        ASprite* sprite;
        int images;
    } cases[] = {
        {new (POOL_DYNAMIC) ASprite(14, -1, POOL_DYNAMIC), 1},
        {new (POOL_DYNAMIC) ASprite(14, 0, POOL_DYNAMIC), 1},
        {new (POOL_DYNAMIC) ASprite(14, 0, POOL_DYNAMIC, 0, 0, -1), 3},
        {new (POOL_DYNAMIC) ASprite(14, 0, POOL_DYNAMIC, 25, 0), 1},
        {new (POOL_DYNAMIC) ASprite(14, 3, POOL_DYNAMIC, 0, -1), 1},
        {new (POOL_DYNAMIC) ASprite(14, 3, POOL_DYNAMIC, -1), 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.sprite->_img_num, c.images);
        for (int i = 0; i < c.sprite->_img_num; i++)
            EXPECT_EQ(c.sprite->_img[i], 12u);
        EXPECT_EQ(c.sprite->_nModules, 2);
        // These sprites were not made through LoadGSprite, so the test deletes them itself.
        delete c.sprite;
    }
}

TEST_F(SpriteTest, UnloadingRaisesTheRefreshFlagOnlyForLoadedSprites) {
    WriteSprite(0, BSprite(SmallSprite()));
    // Unloading an empty entry or an id outside the table does nothing and leaves the flag down.
    ASprite::UnloadGSprite(0);
    ASprite::UnloadGSprite(300);
    EXPECT_FALSE(ASprite::mbNeedRefresh);
    ASprite::LoadGSprite(0, -1, POOL_DYNAMIC);
    ASprite::UnloadGSprite(0);
    EXPECT_TRUE(ASprite::mbNeedRefresh);
    EXPECT_EQ(ASprite::gSprite[0], nullptr);
}

TEST_F(SpriteTest, SpritesComeFromPacksFirst) {
    // The file on disk is an empty sprite, so finding 2 modules shows that the pack's copy was
    // used.
    WriteSprite(2, BSprite(SpriteSpec()));
    SpriteSpec sp = SmallSprite();
    // The record name needs its leading backslash, since it takes part in the hash. WriteSprite
    // drops it for the file on disk.
    dir.Write("sprites.bin", Pack({{"\\bg_lose.bsprite", BSprite(sp)}}));
    ASSERT_EQ(CResFile::LoadPack("sprites.bin", true), 0);
    ASprite::LoadGSprite(2, -1, POOL_DYNAMIC);
    EXPECT_EQ(ASprite::gSprite[2]->_nModules, 2);
}

TEST_F(SpriteTest, RefusedFileLeavesAnEmptySprite) {
    std::string file = BSprite(SmallSprite());
    // The last byte belongs to the animations, the final section, which is why the message names
    // them.
    WriteSprite(3, file.substr(0, file.size() - 1));
    testing::internal::CaptureStdout();
    ASprite::LoadGSprite(3, -1, POOL_DYNAMIC);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("\nSprite \\bg_win.bsprite refused: animations run past the end"), std::string::npos);
    // The entry is filled even after a refusal, with a sprite whose counts are 0, so the table
    // pointer can still be used.
    ASSERT_NE(ASprite::gSprite[3], nullptr);
    EXPECT_EQ(ASprite::gSprite[3]->_nFrames, 0);
    EXPECT_EQ(ASprite::gSprite[3]->_nAnims, 0);
}

TEST_F(SpriteTest, RefreshRebuildsInPlace) {
    WriteSprite(14, BSprite(SmallSprite()));
    WriteSprite(5, BSprite(SmallSprite()));
    ASprite::LoadGSprite(14, 0, POOL_DYNAMIC);
    ASprite::LoadGSprite(5, -1, POOL_DYNAMIC);
    ASprite* zax = ASprite::gSprite[14];
    // State is moved away from its defaults here, so that the checks after the refresh can tell a
    // reset from values left alone.
    zax->_current_animation[3] = 0;
    zax->_current_frame[3] = 1;
    zax->_is_looping[3] = false;
    zax->m_scaleX = 3;
    zax->SetCurrentPalette(7);
    ASprite::UnloadGSprite(5);
    ASSERT_TRUE(ASprite::mbNeedRefresh);
    SpriteSpec changed = SmallSprite();
    // A third animation makes it visible that the refresh reads the file again.
    changed.anims.push_back({0, 0});
    WriteSprite(14, BSprite(changed));

    testing::internal::CaptureStdout();
    ASprite::RefreshGSprite();
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out.find("\n---------------------refresh g sprite---------"), 0u);
    EXPECT_FALSE(ASprite::mbNeedRefresh);
    EXPECT_FALSE(ASprite::mbIsRefreshSprite);
    EXPECT_EQ(ASprite::gSprite[14], zax);  // the same object, rebuilt
    // Sprite 5 was unloaded before the refresh and must not come back, although its file is still
    // there.
    EXPECT_EQ(ASprite::gSprite[5], nullptr);
    EXPECT_EQ(zax->_nAnims, 3);
    EXPECT_EQ(zax->_current_animation[3], 3);
    EXPECT_EQ(zax->_current_frame[3], 0);
    EXPECT_TRUE(zax->_is_looping[3]);
    EXPECT_EQ(zax->m_scaleX, 65536);
    EXPECT_EQ(zax->GetCurrentPalette(), 0);
    EXPECT_EQ(zax->_img_num, 1);
    EXPECT_EQ(zax->GetCurrentTexIndex(), 12);

    testing::internal::CaptureStdout();
    ASprite::ReleaseAllAsprite();
    ASprite::RefreshGSprite();  // nothing loaded: still announced
    EXPECT_NE(testing::internal::GetCapturedStdout().find("refresh g sprite"), std::string::npos);
}

TEST_F(SpriteTest, FontSpritesGetTheirGlyphSources) {
    for (int id = 34; id <= 40; id++)
        WriteSprite(id, BSprite(SmallSprite()));
    // The literal is split because "\xFE" followed directly by A would be read as one longer
    // escape. The length of 6 is given since the text contains a zero byte.
    std::string map("\xFF\xFE" "A\0" "\x42\x30", 6);
    dir.Write("JFont.txt", map);
    dir.Write("KrFont.txt", std::string("\xFF\xFE", 2));
    for (int id = 34; id <= 40; id++)
        ASprite::LoadGSprite(id, -1, POOL_DYNAMIC);
    // These sprites use the built-in character table and no map file. Sprites 37 and 38 do the
    // reverse: they keep the bytes of their text file, including its first two, and have no table.
    for (int id : {34, 35, 36, 39, 40}) {
        EXPECT_EQ(ASprite::gSprite[id]->nFontCharNum, kFontCharCount) << id;
        EXPECT_EQ(ASprite::gSprite[id]->pFontCHarTable, FONT_CharTable) << id;
        EXPECT_EQ(ASprite::gSprite[id]->MapFile, nullptr) << id;
    }
    ASprite* jp = ASprite::gSprite[37];
    EXPECT_EQ(jp->nFontCharNum, -1);
    EXPECT_EQ(jp->pFontCHarTable, nullptr);
    ASSERT_EQ(jp->BufferLength, 6);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(jp->MapFile), 6), map);
    EXPECT_EQ(ASprite::gSprite[38]->BufferLength, 2);
    EXPECT_EQ(FONT_CharTable[0], ' ');
    EXPECT_EQ(FONT_CharTable[82], '\xA1');
    EXPECT_EQ(FONT_CharTable[114], '\xFE');
    EXPECT_EQ(FONT_CharTable[117], '*');
}

using SpriteDeathTest = SpriteTest;

TEST_F(SpriteDeathTest, AMissingGlyphMapIsAMissingResource) {
    // The sprite file exists but JFont.txt does not, so the program gets past the sprite and ends
    // at the glyph map.
    WriteSprite(37, BSprite(SmallSprite()));
    // The line goes to standard output; the check reads standard error.
    EXPECT_EXIT((dup2(2, 1), ASprite::LoadGSprite(37, -1, POOL_DYNAMIC)), ::testing::ExitedWithCode(1),
                "is missing: rebuild the game");
    EXPECT_EXIT((dup2(2, 1), ASprite::LoadGSprite(1, -1, POOL_DYNAMIC)), ::testing::ExitedWithCode(1),
                "is missing: rebuild the game");  // no .bsprite
}

// With a GL context the table's sprites load their textures when first
// drawn, and a refresh uploads them again.
class SpriteGlTest : public ResourceGlTest {
protected:
    void SetUp() override {
        ResourceGlTest::SetUp();
        // Turns automatic texture loading on. ResourceGlTest clears the array again in its
        // TearDown.
        memset(gAutoLoadTex, 1, sizeof(gAutoLoadTex));
    }
};

TEST_F(SpriteGlTest, TexturesFollowTheSprite) {
    dir.Write("ZAX.bsprite", BSprite(SmallSprite()));
    // The 100 x 40 image ends up in a 128 x 64 texture, each side raised to the next power of two.
    dir.Write("ZAX.bbm", Bbm(RGBA4444, 100, 40, Texels16(100, 40, 0xF00F)));
    testing::internal::CaptureStdout();
    ASprite::LoadGSprite(14, -1, POOL_DYNAMIC);
    TextureManager* mgr = TextureManager::getInstance();
    // This pointer is kept across the refresh and the unload, so the entry has to stay in place
    // while its fields change.
    const TexInfo* tex = mgr->GetTex(12);
    // The image is read when the sprite first draws from it.
    EXPECT_EQ(tex->name, kNoTexture);
    EXPECT_TRUE(tex->wanted);
    mgr->Use(12);
    ASSERT_NE(tex->name, kNoTexture);
    EXPECT_EQ(tex->width, 128);
    // A refresh drops it and wants it again.
    ASprite::RefreshGSprite();
    EXPECT_TRUE(tex->wanted);
    mgr->Use(12);
    EXPECT_NE(tex->name, kNoTexture);
    EXPECT_TRUE(glIsTexture(tex->name));
    EXPECT_EQ(tex->height, 64);
    // Unloading the sprite also gives up its texture, so the name returns to kNoTexture.
    ASprite::UnloadGSprite(14);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(tex->name, kNoTexture);
}

}  // namespace
