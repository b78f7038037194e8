// The resource pack the build makes for the social layer: the "menu" and
// "flag" sprites load with every frame the screens draw, at the sizes the
// screens rely on, with no module 256 pixels high or more.
#include "CVQLiveASprite.h"
#include "SocialDrawKit.h"

#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <sstream>
#include <string>

namespace {

class SocialResPack : public SocialPackTest {
protected:
    const char* PackName() const override { return "vql_res.pak"; }
    void Load() override {
        menu.reset(new CVQLiveASprite("menu", nullptr, 1, false));
        flag.reset(new CVQLiveASprite("flag", nullptr, 1, false));
    }
    void Unload() override {
        menu.reset();
        flag.reset();
    }
    // The frames the source lists, from tools/content/social/menu.txt.
    static std::vector<int> ListedFrames() {
        std::ifstream in(std::string(ZAX_SOURCE_DIR) + "tools/content/social/menu.txt");
        std::vector<int> frames;
        std::string line;
        while (std::getline(in, line)) {
            if (line.empty() || line[0] == '#')
                continue;
            int first = 0, last = 0;
            const size_t dash = line.find('-');
            first = std::stoi(line);
            last = dash != std::string::npos && dash < line.find(' ') ? std::stoi(line.substr(dash + 1)) : first;
            for (int f = first; f <= last; ++f)
                frames.push_back(f);
        }
        return frames;
    }

    std::unique_ptr<CVQLiveASprite> menu, flag;
};

TEST_F(SocialResPack, MenuHasEveryListedFrameInModulesUnder256High) {
    ASSERT_NE(menu->GetImage(), nullptr);
    EXPECT_FALSE(static_cast<vqlive::CGLImage*>(menu->GetImage())->IsNull());
    const std::vector<int> listed = ListedFrames();
    ASSERT_GT(listed.size(), 100u);
    for (int f : listed) {
        ASSERT_LT(f, menu->GetFrames());
        EXPECT_GT(menu->GetFModules(f), 0) << "frame " << f;
    }
    // The background is cut into bands under 256 high: the heights read
    // back (low eight bits) add up to the whole 320.
    int covered = 0;
    for (int i = 0; i < menu->GetFModules(0); ++i) {
        EXPECT_LT(menu->GetFrameModuleHeight(0, i), 256);
        covered += menu->GetFrameModuleHeight(0, i);
    }
    EXPECT_EQ(covered, 320);
}

TEST_F(SocialResPack, FramesKeepTheSizesAndPlacesTheScreensUse) {
    const struct {
        int frame, x, y, w, h;
    } cases[] = {
        {303, 0, 0, 36, 36},     // a letter key, drawn at its key's corner
        {276, 38, 187, 158, 37},  // the game-set buttons' rectangles
        {278, 204, 187, 158, 37},
        {136, 236, 182, 63, 45},  // the confirm buttons
        {138, 101, 182, 63, 45},
        {227, 0, 0, 64, 64},      // the default avatar
        {36, 99, 75, 280, 170},   // the vote's panel: its touch area, its buttons inside
    };
    RecordingGraphics g;
    g.SetClip(0, 0, 400, 320);
    for (const auto& c : cases) {
        g.regions.clear();
        menu->PaintFrame(&g, c.frame, 0, 0, 0);
        // The first piece is the item's picture; a mark on it lies inside it.
        ASSERT_GE(g.regions.size(), 1u) << c.frame;
        EXPECT_EQ(g.regions[0].x, c.x) << c.frame;
        EXPECT_EQ(g.regions[0].y, c.y) << c.frame;
        EXPECT_EQ(g.regions[0].w, c.w) << c.frame;
        EXPECT_EQ(g.regions[0].h, c.h) << c.frame;
        for (size_t i = 1; i < g.regions.size(); ++i) {
            const auto& r = g.regions[i];
            EXPECT_TRUE(r.x >= c.x && r.y >= c.y && r.x + r.w <= c.x + c.w && r.y + r.h <= c.y + c.h)
                << c.frame << " piece " << i;
        }
    }
}

// A box's buttons lie inside the box, clear of its edge: the invitation
// pop-up's and the confirmation's.
TEST_F(SocialResPack, BoxButtonsLieInsideTheirBox) {
    const struct {
        int box, buttons[2];
    } cases[] = {{105, {107, 109}}, {135, {136, 138}}};
    RecordingGraphics g;
    g.SetClip(0, 0, 400, 320);
    for (const auto& c : cases) {
        g.regions.clear();
        menu->PaintFrame(&g, c.box, 0, 0, 0);
        ASSERT_GE(g.regions.size(), 1u) << c.box;
        const RecordedRegion box = g.regions[0];
        for (int button : c.buttons) {
            g.regions.clear();
            menu->PaintFrame(&g, button, 0, 0, 0);
            ASSERT_GE(g.regions.size(), 1u) << button;
            const RecordedRegion& b = g.regions[0];
            EXPECT_TRUE(b.x > box.x && b.y > box.y && b.x + b.w < box.x + box.w && b.y + b.h < box.y + box.h)
                << "button " << button << " at " << b.x << "," << b.y << " " << b.w << "x" << b.h << " leaves box "
                << c.box << " at " << box.x << "," << box.y << " " << box.w << "x" << box.h;
        }
    }
}

// The main menu's background carries the six entries' icons, each where its
// entry's touch rectangle lies, over the panel.
TEST_F(SocialResPack, MenuBackgroundCarriesAnIconAtEachEntry) {
    RecordingGraphics g;
    g.SetClip(0, 0, 400, 320);
    menu->PaintFrame(&g, 117, 0, 0, 0);
    ASSERT_EQ(g.regions.size(), 7u);
    EXPECT_EQ(g.regions[0].w, 400);
    EXPECT_EQ(g.regions[0].h, 250);
    const int entries[6][2] = {{256, 10}, {182, 10}, {330, 10}, {330, 96}, {182, 96}, {256, 96}};
    for (const auto& e : entries) {
        const RecordedRegion* icon = nullptr;
        for (size_t i = 1; i < g.regions.size(); ++i) {
            if (g.regions[i].x == e[0] && g.regions[i].y == e[1])
                icon = &g.regions[i];
        }
        ASSERT_NE(icon, nullptr) << "no icon at " << e[0] << "," << e[1];
        EXPECT_EQ(icon->w, 69);
        EXPECT_EQ(icon->h, 71);
    }
}

// A letter on a picture is a word in some language: a symbol (a tick, a
// delete button) is a drawn mark, and words come from the text packs.
TEST(SocialMenuSource, NoPictureIsLetteredWithALoneLetter) {
    std::ifstream in(std::string(ZAX_SOURCE_DIR) + "tools/content/social/menu.txt");
    std::string line;
    int pictures = 0;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream fields(line);
        std::string frame, kind, x, y, w, h, colour, text;
        fields >> frame >> kind >> x >> y >> w >> h >> colour >> text;
        ++pictures;
        if (kind == "mark" || kind == "emblem")
            continue;
        EXPECT_FALSE(text.size() == 1 && std::isalpha(static_cast<unsigned char>(text[0])))
            << "frame " << frame << " is lettered \"" << text << "\"";
    }
    EXPECT_GT(pictures, 100);
}

TEST_F(SocialResPack, EveryCountryHasAFlagOf78By53) {
    ASSERT_EQ(flag->GetFrames(), 84);
    for (int f = 0; f < 84; ++f) {
        ASSERT_EQ(flag->GetFModules(f), 1);
        EXPECT_EQ(flag->GetFrameModuleWidth(f, 0), 78);
        EXPECT_EQ(flag->GetFrameModuleHeight(f, 0), 53);
    }
}

}  // namespace
