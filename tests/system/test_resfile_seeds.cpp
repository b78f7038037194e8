// Seed corpus of the resource fuzz targets, made from the reader fixtures.
// The committed files must match; to write them anew:
//   ZAX_WRITE_CORPUS=1 build/bin/test_system --gtest_filter='ResourceFuzzSeeds.*'
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "test_resfile_fixtures.h"

using namespace resfix;

namespace {

// Builds sample inputs in memory and compares them with the corpus files on disk, one folder for
// each fuzz target. Seeds() makes the bytes from the shared fixtures, so a change to a writer or a
// fixture shows up as a mismatch. With the environment variable set, the test first writes the
// files and then runs the same comparison on them.
struct Seed {
    std::string target, name, bytes;
};

std::vector<Seed> Seeds() {
    std::string words;
    for (int i = 0; i < 40; i++)
        words += "card ";
    SpriteSpec boxes = SmallSprite();
    // These flags drop the frame rectangles and add collision boxes, so rects is cleared and coll
    // gets one box for each of the two frames.
    boxes.flags = 0x3000;
    boxes.rects.clear();
    boxes.coll = {{-3, -4, 5, 6}, {0, 1, 2, 3}};
    std::string palette(1024, '\x40');
    return {
        {"fuzz_pack", "two_records", Pack({{"a/b", "first record"}, {"ab", words}})},
        {"fuzz_pack", "empty", Pack({})},
        {"fuzz_pack", "nested", Pack({{"inner.bin", Pack({{"x", "inside"}})}, {"\\desk.bsprite", BSprite(SmallSprite())}})},
        {"fuzz_sprite", "small", BSprite(SmallSprite())},
        {"fuzz_sprite", "collision_boxes", BSprite(boxes)},
        {"fuzz_sprite", "empty", BSprite(SpriteSpec())},
        {"fuzz_texture", "rgba4444", Bbm(2, 3, 2, Texels16(3, 2, 0xF00F))},
        {"fuzz_texture", "rgba5551", Bbm(4, 2, 2, Texels16(2, 2, 0x07C1))},
        {"fuzz_texture", "rgb565", Bbm(8, 65, 1, Texels16(65, 1, 0x001F))},
        {"fuzz_texture", "rgba8888", Bbm(16, 1, 2, "\x10\x20\x30\xFF\x01\x02\x03\x04")},
        {"fuzz_texture", "alpha", Bbm(32, 4, 1, std::string("\x00\x40\x80\xFF", 4))},
        {"fuzz_texture", "paletted", Bbm(17, 2, 2, palette + std::string("\x00\x01\x02\x03", 4))},
        {"fuzz_textpack", "menu", TextPack({"Play", "", "D\xC3\xAD" "a", "Hello #|line"})},
        {"fuzz_textpack", "one_empty", TextPack({""})},
    };
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(ResourceFuzzSeeds, MatchTheirSources) {
    // Being set is enough; even a value of "0" turns writing on.
    bool write = std::getenv("ZAX_WRITE_CORPUS") != nullptr;
    for (const Seed& s : Seeds()) {
        std::string dir = std::string(ZAX_SOURCE_DIR) + "tests/fuzz/corpus/" + s.target + "/";
        if (write) {
            std::filesystem::create_directories(dir);
            // The temporary stream closes at the end of this statement, so the bytes are on file
            // before ReadFile opens it.
            std::ofstream(dir + s.name, std::ios::binary) << s.bytes;
        }
        EXPECT_EQ(ReadFile(dir + s.name), s.bytes) << s.target << "/" << s.name;
    }
}

}  // namespace
