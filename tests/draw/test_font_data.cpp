// The generated fonts draw every text the game has: each glyph of the font
// sprites is inked and unlike the others, and every character of every
// language's texts finds its glyph.
#include "DrawTestKit.h"

#include "CResFile.h"
#include "CStream.h"
#include "TextureManager.h"
#include "cString.h"
#include "fontManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Language {
    int id;
    const char* pack;
};
const Language kLanguages[] = {
    {0, "text_menu_en.bin"}, {1, "text_menu_jp.bin"}, {2, "text_menu_de.bin"}, {3, "text_menu_fr.bin"},
    {4, "text_menu_it.bin"}, {5, "text_menu_es.bin"}, {6, "text_menu_kr.bin"},
};

int inked(const std::vector<bool>& pic) {
    int n = 0;
    for (bool b : pic)
        n += b;
    return n;
}

class FontDataTest : public DrawTest {
protected:
    void SetUp() override {
        DrawTest::SetUp();
        if (IsSkipped())
            return;
        GlRecorder::Stop();
        mSavedPath = g_moudlePath;
        snprintf(g_moudlePath, sizeof(g_moudlePath), "%s", ZAX_APP_DIR);
        memset(gAutoLoadTex, 1, sizeof(gAutoLoadTex));
        const char* const packs[] = {"font.bin", "font2.bin"};
        CResFile::LoadPacks_NameInList(packs, 2);
        for (int id = 34; id <= 40; ++id)
            ASprite::LoadGSprite(id, -1, POOL_DYNAMIC);
    }

    void TearDown() override {
        if (!IsSkipped()) {
            for (int id = 34; id <= 40; ++id)
                ASprite::UnloadGSprite(id);
            CResFile::UnloadAllPack();
            snprintf(g_moudlePath, sizeof(g_moudlePath), "%s", mSavedPath.c_str());
        }
        DrawTest::TearDown();
    }

    // Draws every frame of the font in a grid, a screen at a time, and
    // returns, for each frame, its pixels inside its frame rectangle (1
    // where inked).
    std::vector<std::vector<bool>> GlyphPictures(ASprite* font) {
        int cellW = 1, cellH = 1;
        for (int f = 0; f < font->_nFrames; ++f) {
            cellW = std::max(cellW, font->GetFrameWidth(f) + 2);
            cellH = std::max(cellH, font->GetFrameHeight(f) + 2);
        }
        const int columns = 400 / cellW, perScreen = columns * (320 / cellH);
        EXPECT_GT(perScreen, 0) << "a glyph does not fit the screen";
        std::vector<std::vector<bool>> pictures;
        for (int first = 0; perScreen > 0 && first < font->_nFrames; first += perScreen) {
            const int last = std::min(font->_nFrames, first + perScreen);
            ClearScreen();
            for (int f = first; f < last; ++f)
                font->DrawChar_Japan(f, ((f - first) % columns) * cellW + 1, ((f - first) / columns) * cellH + 1);
            const Screen screen = ReadScreen();
            for (int f = first; f < last; ++f) {
                const int x0 = ((f - first) % columns) * cellW + 1 + font->_frames_rc[4 * f];
                const int y0 = ((f - first) / columns) * cellH + 1 + font->_frames_rc[4 * f + 1];
                std::vector<bool> pic;
                for (int y = 0; y < font->GetFrameHeight(f); ++y)
                    for (int x = 0; x < font->GetFrameWidth(f); ++x)
                        pic.push_back(x0 + x >= 0 && x0 + x < 400 && y0 + y >= 0 && y0 + y < 320 &&
                                      (screen.At(x0 + x, y0 + y) & 0xFFFFFF) != 0);
                pictures.push_back(pic);
            }
        }
        return pictures;
    }

    // Frames that drawing the text paints, read from the drawing trace.
    static std::vector<int> FramesDrawn(ASprite* font, const char* text) {
        testing::internal::CaptureStdout();
        ASprite::mbDEBUG = true;
        font->DrawStringPart(text, 0, 100, -1);
        ASprite::mbDEBUG = false;
        std::istringstream trace(testing::internal::GetCapturedStdout());
        std::vector<int> frames;
        std::string line;
        while (std::getline(trace, line)) {
            int frame = 0;
            if (sscanf(line.c_str(), "-piant frame %d", &frame) == 1)
                frames.push_back(frame);
        }
        return frames;
    }

    void ExpectInkedAndDistinct(ASprite* font, const std::set<int>& frames) {
        ASSERT_NE(font, nullptr);
        const std::vector<std::vector<bool>> pics = GlyphPictures(font);
        std::set<std::vector<bool>> distinct;
        for (int f : frames) {
            ASSERT_LT(f, static_cast<int>(pics.size()));
            EXPECT_GT(inked(pics[f]), 0) << "frame " << f << " is blank";
            distinct.insert(pics[f]);
        }
        EXPECT_EQ(distinct.size(), frames.size()) << "two glyphs look alike";
    }

    std::string mSavedPath;
};

TEST_F(FontDataTest, EveryLanguageFindsAGlyphForEachCharacter) {
    for (const Language& lang : kLanguages) {
        SCOPED_TRACE(lang.pack);
        g_LanguageInternalId = lang.id;
        fontManager::getInstance()->reset();
        ASprite* font = fontManager::getInstance()->obtain(fontManager::fontMenu);
        ASSERT_NE(font, nullptr);
        cString texts(lang.pack);
        ASSERT_GT(texts.GetCount(), 400);
        for (int i = 0; i < texts.GetCount(); ++i) {
            const char* text = texts.GetString(i);
            // Spaces and line ends are drawn with frame 0, the space; so is the
            // number marker '#' (replaced before drawing) where a font has no
            // glyph for it. Every other character has a glyph of its own.
            int blanks = 0, markers = 0;
            for (const char* p = text; *p; ++p) {
                blanks += *p == ' ' || *p == '\n';
                markers += *p == '#';
            }
            int zeros = 0;
            for (int f : FramesDrawn(font, text))
                zeros += f == 0;
            EXPECT_GE(zeros, blanks) << "text " << i << ": \"" << text << "\"";
            EXPECT_LE(zeros, blanks + markers) << "text " << i << ": \"" << text << "\"";
        }
    }
    g_LanguageInternalId = 0;
}

// Each glyph the texts draw, and the low line of the name entry, is inked
// inside its frame in every font of the language, and no two of them look
// alike (I, i and l included).
TEST_F(FontDataTest, GlyphsTheTextsDrawAreInkedAndDistinct) {
    std::set<int> latinFrames;
    for (const Language& lang : kLanguages) {
        SCOPED_TRACE(lang.pack);
        g_LanguageInternalId = lang.id;
        fontManager::getInstance()->reset();
        ASprite* menu = fontManager::getInstance()->obtain(fontManager::fontMenu);
        ASSERT_NE(menu, nullptr);
        std::set<int> used;
        cString texts(lang.pack);
        for (int i = 0; i < texts.GetCount(); ++i) {
            for (int f : FramesDrawn(menu, texts.GetString(i)))
                used.insert(f);
        }
        // The marker '#' is replaced by a number before the game draws such
        // a text. '_' is drawn by the name entry for its empty places, and
        // names may hold any letter: I, i and l are checked whatever the texts.
        used.erase(0);
        used.erase(menu->SearchFrame('#'));
        for (char c : {'_', 'I', 'i', 'l'})
            used.insert(menu->SearchFrame(c));
        if (lang.id == 1 || lang.id == 6)
            ExpectInkedAndDistinct(menu, used);
        else
            latinFrames.insert(used.begin(), used.end());
    }
    g_LanguageInternalId = 0;
    // The Latin fonts share one character table.
    for (int id : {34, 35, 36, 39, 40}) {
        SCOPED_TRACE("font sprite " + std::to_string(id));
        ExpectInkedAndDistinct(ASprite::gSprite[id], latinFrames);
    }
}

TEST_F(FontDataTest, AccentsAndTheTrademarkSignDrawTheirOwnGlyphs) {
    ASprite* font = ASprite::gSprite[35];
    ASSERT_NE(font, nullptr);
    const std::vector<int> frames = FramesDrawn(font, "D\xC3\xAD" "a \xC3\x9C\xC3\xB1 \xC2\xA1\xC2\xBF \xE2\x84\xA2");
    // D i-acute a, space, U-umlaut n-tilde, space, inverted ! and ?, space, trademark.
    const std::vector<int> want = {29, 103, 53, 0, 93, 104, 0, 82, 85, 0, 114};
    EXPECT_EQ(frames, want);
}

} // namespace
