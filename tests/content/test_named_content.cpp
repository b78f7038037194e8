// Every sprite frame and text id that the code names as a number, found by
// reading the sources, is made by the content tool: no frame it names is a
// placeholder or an empty social frame, and no text it names is missing.
// Frames and texts the code computes (a base plus a count) are left to the
// whole-program checks, where the program reports any it draws.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "ContentTestData.h"
#include "Manifest.h"
#include "SocialResPack.h"
#include "TextTable.h"

namespace {

namespace fs = std::filesystem;

struct Source {
    std::string path, text;
    std::map<std::string, int> constants;  // "const int kName = N;" of the file
};

std::vector<Source> ReadSources(const std::string& folder) {
    std::vector<Source> out;
    const std::regex constant(R"(const\s+int\s+(k\w+)\s*=\s*(\d+)\s*;)");
    for (const auto& entry : fs::recursive_directory_iterator(SourceFile(folder))) {
        if (entry.path().extension() != ".cpp") continue;
        std::ifstream in(entry.path());
        std::stringstream text;
        text << in.rdbuf();
        Source s{entry.path().string(), text.str(), {}};
        for (std::sregex_iterator m(s.text.begin(), s.text.end(), constant), end; m != end; ++m)
            s.constants[(*m)[1]] = std::stoi((*m)[2]);
        out.push_back(std::move(s));
    }
    return out;
}

// A number or a constant of the file; -1 for anything else.
int Value(const Source& s, const std::string& word) {
    if (!word.empty() && std::isdigit(static_cast<unsigned char>(word[0]))) return std::stoi(word);
    auto it = s.constants.find(word);
    return it != s.constants.end() ? it->second : -1;
}

// (sprite, frame) pairs named by the game's frame-painting calls.
std::set<std::pair<int, int>> NamedGameFrames(const std::vector<Source>& sources) {
    const std::regex call(
        R"(\b(?:CMatchCanvas::Frame|CMatchCanvas::SpecialFrame|PaintSpriteFrame|PaintScaledFrame|PaintMenuTouchedFrame)\(\s*(\w+)\s*,\s*(\w+)\s*[,)])");
    std::set<std::pair<int, int>> out;
    for (const Source& s : sources)
        for (std::sregex_iterator m(s.text.begin(), s.text.end(), call), end; m != end; ++m) {
            const int sprite = Value(s, (*m)[1]), frame = Value(s, (*m)[2]);
            if (sprite >= 0 && frame >= 0) out.insert({sprite, frame});
        }
    return out;
}

// Ids named by calls of the form NAME(id ...).
std::set<int> NamedIds(const std::vector<Source>& sources, const std::string& pattern) {
    const std::regex call(pattern);
    std::set<int> out;
    for (const Source& s : sources)
        for (std::sregex_iterator m(s.text.begin(), s.text.end(), call), end; m != end; ++m) {
            const int id = Value(s, (*m)[1]);
            if (id >= 0) out.insert(id);
        }
    return out;
}

TEST(NamedContent, EveryFrameTheGameNamesIsDrawn) {
    Manifest manifest;
    std::string err;
    ASSERT_TRUE(LoadManifest(SourceFile("tools/content/manifest.txt"), &manifest, &err)) << err;
    const auto named = NamedGameFrames(ReadSources("src"));
    EXPECT_GT(named.size(), 60u);
    for (const auto& [sprite, frame] : named) {
        auto it = manifest.sprites.find(sprite);
        ASSERT_NE(it, manifest.sprites.end()) << "sprite " << sprite << " is not in the manifest";
        if (!it->second.fontKey.empty()) continue;
        EXPECT_LT(frame, it->second.frameCount) << "sprite " << sprite << " has no frame " << frame;
        EXPECT_FALSE(IsPlaceholder(manifest.FrameOf(sprite, frame)))
            << "sprite " << sprite << " frame " << frame << " is a placeholder";
    }
}

TEST(NamedContent, EveryTextTheGameNamesHasItsWords) {
    TextTable english;
    std::string err;
    ASSERT_TRUE(LoadTextTable(SourceFile("tools/content/text/en.txt"), &english, &err)) << err;
    const auto named = NamedIds(ReadSources("src"), R"(\bMenuText\(\s*(\w+)\s*\))");
    EXPECT_GT(named.size(), 40u);
    for (int id : named) {
        auto it = english.find(id);
        EXPECT_TRUE(it != english.end() && !it->second.empty()) << "text " << id << " is missing";
    }
}

TEST(NamedContent, EverySocialTextAndFrameTheLayerNamesIsThere) {
    TextTable english;
    std::string err;
    ASSERT_TRUE(LoadTextTable(SourceFile("tools/content/social/en.txt"), &english, &err)) << err;
    const auto sources = ReadSources("social");
    const auto texts = NamedIds(sources, R"(\b(?:GetString|Text)\(\s*(\w+)\s*[,)])");
    EXPECT_GT(texts.size(), 50u);
    for (int id : texts) {
        auto it = english.find(id);
        EXPECT_TRUE(it != english.end() && !it->second.empty()) << "social text " << id << " is missing";
    }
    std::ifstream in(SourceFile("tools/content/social/menu.txt"));
    std::stringstream menu;
    menu << in.rdbuf();
    std::vector<SocialFrameSpec> frames;
    ASSERT_TRUE(ParseSocialFrames(menu.str(), &frames, &err)) << err;
    std::set<int> drawn;
    for (const SocialFrameSpec& f : frames) drawn.insert(f.frame);
    const auto named = NamedIds(sources, R"(\b(?:PaintFrame\(\s*g|Set(?:Sel)?Pic\(\s*0)\s*,\s*(\w+)\s*[,)])");
    EXPECT_GT(named.size(), 40u);
    for (int frame : named) EXPECT_TRUE(drawn.count(frame)) << "social frame " << frame << " holds no picture";
}

}  // namespace
