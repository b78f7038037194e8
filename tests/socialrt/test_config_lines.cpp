// The "oconf.bar" line rules shared by the web components and the chat.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "Online/Common/ConfigLines.h"
#include "support/TempDir.h"

using vqlive::ReadConfigLines;

namespace {

typedef std::vector<std::pair<std::string, std::string>> Lines;

// The line callback: ctx is the Lines given to the reader, and the pair copies both texts, so k
// and v need not outlive the call.
void Collect(void* ctx, const char* k, const char* v) { static_cast<Lines*>(ctx)->emplace_back(k, v); }

Lines Read(const std::string& text) {
    Lines lines;
    ReadConfigLines(text.data(), static_cast<int>(text.size()), Collect, &lines);
    return lines;
}

}  // namespace

// Spaces go only before the key and after the colon: "  Lonely  " keeps its last two, and "a: b  "
// gives "b  ". A single CR goes with its LF, so "a: 1\r\r\n" leaves "1\r". A blank line ends the
// reading, and b: 2 behind it is not reported.
TEST(ConfigLines, SplitsTrimsAndStops) {
    const struct {
        const char* name;
        std::string text;
        Lines want;
    } cases[] = {
        {"colon in value", "ChatRoomDomian:   x:y\n", {{"ChatRoomDomian", "x:y"}}},
        {"no colon", "  Lonely  \n", {{"Lonely  ", ""}}},
        {"empty value", "ChatServer:\n", {{"ChatServer", ""}}},
        {"trailing spaces stay", "a: b  \n", {{"a", "b  "}}},
        {"tabs are not spaces", "\ta:\tb\n", {{"\ta", "\tb"}}},
        {"CRLF as LF", "a: 1\r\nb: 2\r\n", {{"a", "1"}, {"b", "2"}}},
        {"one CR only", "a: 1\r\r\n", {{"a", "1\r"}}},
        {"blank line ends", "a: 1\n\nb: 2\n", {{"a", "1"}}},
        {"CR-only line ends", "a: 1\r\nb: 2\n", {{"a", "1"}, {"b", "2"}}},
        {"no final LF", "a: 1", {{"a", "1"}}},
        {"NUL ends the text", std::string("a: 1\nb", 6) + std::string(1, '\0') + ": 2\n", {{"a", "1"}, {"b", ""}}},
        {"empty file", "", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.want, Read(c.text)) << c.name;
}

// A key of 40 and a value of 300 characters come back as their first 31 and 255; the cut part of
// the key does not run into the value.
TEST(ConfigLines, CutsLongKeysAndValues) {
    std::string key(40, 'k');
    std::string value(300, 'v');
    Lines got = Read(key + ": " + value + "\n");
    ASSERT_EQ(1u, got.size());
    EXPECT_EQ(std::string(31, 'k'), got[0].first);
    EXPECT_EQ(std::string(255, 'v'), got[0].second);
}

// A folder without the file and a null folder both return false without one callback, which is why
// the same list is still empty before the file is written.
TEST(ConfigLines, ReadsTheFolderFileOrNothing) {
    TempDir dir;
    Lines lines;
    EXPECT_FALSE(vqlive::ReadConfigFile(dir.Path().c_str(), Collect, &lines));
    EXPECT_FALSE(vqlive::ReadConfigFile(nullptr, Collect, &lines));
    EXPECT_TRUE(lines.empty());
    dir.Write("oconf.bar", "ChatServer: a\r\nChatDomian: b\n");
    EXPECT_TRUE(vqlive::ReadConfigFile(dir.Path().c_str(), Collect, &lines));
    EXPECT_EQ((Lines{{"ChatServer", "a"}, {"ChatDomian", "b"}}), lines);
}
