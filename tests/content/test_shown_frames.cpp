// Every frame a screen shows is drawn as what it stands for: none may be the
// content tool's placeholder, a box lettered with its own sprite and frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <map>
#include <set>
#include <string>

#include "Artist.h"
#include "ContentBuilder.h"
#include "ContentTestData.h"
#include "Manifest.h"
#include "TextTable.h"

namespace {

// The frames the program paints, sprite by sprite, with the screen that
// shows them.
struct ShownFrames {
    int sprite, first, last;
    const char* where;
};

const ShownFrames kShown[] = {
    {0, 40, 43, "table surface and handover picture, landscape and turned"},
    {4, 0, 6, "help pages: frame, page arrows, the pictures of the controls"},
    {5, 0, 0, "card back"},
    {5, 13, 26, "wild faces, edge-on backs and cards while they turn"},
    {5, 29, 30, "dimmed card's shade, the pile's back"},
    {6, 0, 14, "blue faces"},
    {7, 0, 14, "green faces"},
    {8, 0, 14, "red faces"},
    {9, 0, 14, "yellow faces"},
    {11, 15, 22, "yellow and red cards edge-on"},
    {14, 0, 1, "the call's word, landscape and turned"},
    {14, 7, 10, "the call's glow, flying star, burst and flying word"},
    {14, 18, 21, "the same, turned"},
    {15, 0, 103, "draw banners by count and icon colour, landscape and turned"},
    {17, 0, 11, "turn timer: the seconds, the dial's face and rim"},
    {17, 18, 29, "the same, turned"},
    {18, 0, 5, "challenge growing, landscape and turned"},
    {18, 9, 14, "challenge held and flying, turned growing"},
    {18, 20, 21, "challenge held and flying, turned"},
    {19, 0, 5, "bluff caught, growing"},
    {19, 7, 14, "bluff caught: held, flying, turned growing"},
    {19, 16, 17, "bluff caught: held and flying, turned"},
    {20, 0, 5, "challenge failed, growing"},
    {20, 7, 14, "challenge failed: held, flying, turned growing"},
    {20, 16, 17, "challenge failed: held and flying, turned"},
    {21, 0, 7, "skipped banner by icon colour, landscape and turned"},
    {24, 0, 1, "jump-in banner, landscape and turned"},
    {33, 0, 3, "OK, Back, No, Yes"},
    {33, 4, 8, "seat screen's Start, the LAN room's Start, waiting Start, Ready, ready"},
    {33, 9, 18, "jump-in button, pressed OK, Back, No, Yes, Starts and Ready"},
    {44, 2, 9, "call, challenge, acceptance, catch"},
    {44, 12, 19, "the same, turned"},
    {47, 0, 6, "loading spinner, action cards of the help pages"},
    {48, 0, 10, "loading percentage"},
    {49, 0, 4, "profile rows: plate, current mark, scroll arrows"},
    {56, 1, 4, "multiplayer modes' buttons and their pressed look"},
    {57, 4, 6, "title's About and options buttons, help button"},
    {57, 8, 10, "their pressed looks"},
    {57, 25, 30, "music and effects switches"},
    {57, 36, 37, "orientation button"},
    {60, 0, 2, "volume slider: track, filled track, knob"},
    {62, 0, 0, "message box and dialogs' box"},
    {63, 0, 83, "online: the countries' flags"},
    {63, 85, 86, "leaderboard's page arrows"},
    {63, 99, 116, "online table: friend marks on the opponents' name plates, landscape and turned"},
    {63, 121, 160, "online avatars: the built-in ones, the wait for one"},
    {63, 163, 164, "orientation page: turned and landscape"},
    {70, 0, 0, "multiplayer's notice box"},
    {72, 0, 19, "LAN room: seat and rule plates, host's plates, rule switches, ready marks"},
    {72, 23, 27, "LAN room list's rows; seat type and kick buttons"},
    {71, 8, 8, "login keyboard's bottom strip"},
    {73, 0, 1, "leaderboard: the board, the rows' plates"},
    {73, 2, 3, "online rules page: the rules' plates and switch tracks, the switch knob"},
    {73, 4, 4, "login form: field box"},
    {73, 7, 12, "login form: Register, Login, pressed; remember-me box and tick"},
    {86, 0, 0, "online rules page's backdrop"},
    {96, 0, 10, "titles"},
    {98, 0, 5, "login keyboard: delete, caps, underscore, pressed"},
    {96, 14, 14, "title: colour"},
    {96, 16, 17, "titles: rewards, game mode"},
    {96, 20, 35, "titles"},
    {99, 0, 0, "table 1 preview"},
    {100, 0, 0, "table 2 preview"},
    {101, 0, 0, "table 3 preview"},
    {102, 0, 0, "table 4 preview"},
    {103, 0, 0, "table 5 preview"},
    {104, 0, 0, "table 6 preview"},
    {105, 0, 0, "table 7 preview"},
    {106, 0, 0, "table 8 preview"},
    {107, 0, 7, "table chooser: frame, random mark, arrows, locks, highlight"},
    {108, 0, 7, "table chooser's tiles"},
    {110, 0, 4, "direction ring, landscape and turned"},
    {110, 6, 6, "skipped mark"},
};

class ShownFramesTest : public testing::Test {
protected:
    void SetUp() override {
        std::string err;
        ASSERT_TRUE(LoadManifest(SourceFile("tools/content/manifest.txt"), &manifest, &err)) << err;
    }
    Manifest manifest;
};

TEST_F(ShownFramesTest, NoShownFrameIsAPlaceholder) {
    for (const ShownFrames& s : kShown) {
        ASSERT_TRUE(manifest.sprites.count(s.sprite)) << s.sprite;
        for (int f = s.first; f <= s.last; ++f)
            EXPECT_FALSE(IsPlaceholder(manifest.FrameOf(s.sprite, f)))
                << "sprite " << s.sprite << " frame " << f << " (" << s.where << ") is a placeholder";
    }
}

// Every table's direction ring is drawn alike, so the first stands for all.
TEST_F(ShownFramesTest, EveryTableHasItsDirectionRing) {
    for (int sprite = 112; sprite <= 124; sprite += 2)
        for (int f : {0, 1, 2, 3, 4, 6}) EXPECT_FALSE(IsPlaceholder(manifest.FrameOf(sprite, f))) << sprite << " " << f;
}

// The online screens' controls and plates placed by their frames lie on the
// 400 x 320 screen: the seats' and rules' plates, the room list's rows, the
// switches, the kick mark, the login form's buttons and box, the
// leaderboard's board, plates and page arrows, the friend marks on the
// table, and the Back, OK and Start buttons.
TEST_F(ShownFramesTest, OnlineControlsLieOnTheScreen) {
    const ShownFrames placed[] = {{33, 0, 1, "OK, Back"},           {33, 5, 6, "Start"},
                                  {33, 11, 12, "OK, Back pressed"},   {33, 16, 17, "Start pressed"},
                                  {63, 85, 86, "page arrows"},        {63, 99, 116, "friend marks"},
                                  {72, 0, 11, "plates and switches"}, {72, 23, 23, "room list rows"},
                                  {73, 0, 2, "leaderboard, rules"},   {73, 7, 12, "login form"}};
    for (const ShownFrames& p : placed) {
        for (int f = p.first; f <= p.last; ++f) {
            FrameSpec frame = manifest.FrameOf(p.sprite, f);
            ASSERT_EQ(frame.origin, "topleft") << p.sprite << " " << f << " (" << p.where << ")";
            EXPECT_TRUE(frame.atX >= 0 && frame.atY >= 0 && frame.atX + frame.w <= 400 && frame.atY + frame.h <= 320)
                << "sprite " << p.sprite << " frame " << f << " (" << p.where << ") reaches past the screen";
        }
    }
}

// True when a frame's text holds a word: two letters in a row, the game's
// name aside (symbols, counts and single marks are the same in every language).
bool HoldsWord(std::string text) {
    for (size_t at = text.find("ZAX"); at != std::string::npos; at = text.find("ZAX")) text.erase(at, 3);
    for (size_t i = 0; i + 1 < text.size(); ++i)
        if (std::isalpha((unsigned char)text[i]) && std::isalpha((unsigned char)text[i + 1])) return true;
    return false;
}

// Words German shares with English.
const std::set<int> kSameInGerman = {46, 228, 381};

// A picture with words lies in a pack per language and takes its words from
// the text packs, so that each language's pack letters them in its own words:
// no English word may be painted into every language's picture.
TEST_F(ShownFramesTest, WordPicturesAreLetteredInEachLanguage) {
    std::map<std::string, TextTable> texts;
    for (const std::string& lang : manifest.languages) {
        std::string code = lang, err;
        std::transform(code.begin(), code.end(), code.begin(), [](char c) { return char(std::tolower(c)); });
        ASSERT_TRUE(LoadTextTable(SourceFile("tools/content/text/" + code + ".txt"), &texts[lang], &err)) << err;
    }
    int words = 0;
    for (const auto& [id, sprite] : manifest.sprites) {
        bool perLanguage = sprite.pack.find("%L") != std::string::npos;
        for (const auto& [f, frame] : sprite.frames) {
            bool fromPack = frame.text.size() > 1 && frame.text[0] == '@';
            if (!fromPack) {
                EXPECT_FALSE(perLanguage && HoldsWord(frame.text))
                    << "sprite " << id << " frame " << f << " paints \"" << frame.text << "\" in every language";
                continue;
            }
            EXPECT_TRUE(perLanguage) << "sprite " << id << " frame " << f << " lies in a pack of all languages";
            const int text = std::atoi(frame.text.c_str() + 1);
            EXPECT_LT(text, kTextCount) << "sprite " << id << " frame " << f << ": no pack holds text " << text;
            ++words;
            for (const auto& [lang, table] : texts) {
                EXPECT_TRUE(table.count(text)) << lang << " lacks text " << text << " (sprite " << id << ")";
            }
            if (texts["DE"].count(text) && texts["EN"].count(text) && !kSameInGerman.count(text)) {
                EXPECT_NE(texts["DE"].at(text), texts["EN"].at(text)) << "text " << text;
            }
        }
    }
    EXPECT_GT(words, 60); // the captions, banners, buttons and results
}

// Words lettered into a picture fit it in every language: the artist
// shrinks them to its smallest letters at most, and no further.
TEST(WordPictures, WordsFitTheirPicturesInEveryLanguage) {
    ContentBuilder b;
    std::string err;
    ASSERT_TRUE(b.Load(SourceFile("tools/content"), &err)) << err;
    int checked = 0;
    for (const auto& [id, sprite] : b.GetManifest().sprites) {
        for (const auto& [f, frame] : sprite.frames) {
            if (frame.text.size() < 2 || frame.text[0] != '@') continue;
            int w = frame.w ? frame.w : sprite.w, h = frame.h ? frame.h : sprite.h;
            if (frame.turned) std::swap(w, h); // lettered upright, then turned
            for (const std::string& lang : b.GetManifest().languages) {
                const std::string text = b.ResolveText(frame.text, lang);
                EXPECT_TRUE(b.GetArtist().TextFits(text, w, h))
                    << "sprite " << id << " frame " << f << " in " << lang << ": " << text;
                ++checked;
            }
        }
    }
    EXPECT_GT(checked, 400);
}

// A button's symbol lies inside its picture, with a margin, at the sizes
// the social screens draw it: a tick cut off at a 25-pixel box's edge reads
// as a stroke.
TEST(ButtonMarks, LieInsideTheirPictures) {
    const struct {
        const char* name;
        int w, h;
    } cases[] = {{"yes", 25, 25}, {"yes", 63, 45}, {"no", 18, 18}, {"no", 63, 45}, {"bin", 60, 60},
                 {"bin", 69, 71}, {"reply", 60, 60}, {"back", 62, 32}, {"go", 52, 32}};
    Artist artist;
    for (const auto& c : cases) {
        PictureSpec spec;
        spec.kind = "mark", spec.text = c.name, spec.w = c.w, spec.h = c.h, spec.colour = 0xFFFFFFFF;
        Image img;
        ASSERT_TRUE(artist.Paint(spec, &img)) << c.name;
        int painted = 0, onEdge = 0;
        for (int y = 0; y < img.Height(); ++y)
            for (int x = 0; x < img.Width(); ++x) {
                if (img.At(x, y).a == 0) continue;
                ++painted;
                onEdge += x == 0 || y == 0 || x == img.Width() - 1 || y == img.Height() - 1;
            }
        EXPECT_GT(painted, c.w) << c.name << " " << c.w << "x" << c.h;
        EXPECT_EQ(onEdge, 0) << c.name << " " << c.w << "x" << c.h << " touches the picture's edge";
    }
}

TEST(Placeholder, IsAnUndescribedOrUnletteredFrame) {
    FrameSpec undescribed;
    EXPECT_TRUE(IsPlaceholder(undescribed));
    for (const char* kind : {"label", "button", "fill", "screen"}) {
        FrameSpec f;
        f.kind = kind;
        EXPECT_TRUE(IsPlaceholder(f)) << kind;
        f.text = " ";
        EXPECT_FALSE(IsPlaceholder(f)) << kind;
    }
    for (const char* kind : {"card", "back", "ring", "scene", "tablepic", "blank", "edge"}) {
        FrameSpec f;
        f.kind = kind;
        EXPECT_FALSE(IsPlaceholder(f)) << kind;
    }
}

} // namespace
