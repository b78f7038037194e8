// Trophy lists and picture payloads as the comparison and the trophy screen
// read them.
#include <gtest/gtest.h>

#include "NEW_STYLE_Game/VQLiveState/VQLiveGameInfo.h"

#include <string>

namespace {

// "AQID" is the bytes 1, 2, 3.
TEST(GamePictures, TheGameIconIsFieldOneWhateverTheOtherFields) {
    // The picture is taken by position, as the text after the first '|', whatever the key before
    // it: 'dd' serves as well as 'd', and its eight characters give 6 bytes. Four characters make
    // one group of 3 bytes, so the lone 'A' is refused.
    const struct {
        const char* payload;
        int length;  // 0: no picture
    } cases[] = {
        {"d|AQID|t|png|n|5", 3},
        // A type longer than the old length rule allowed for.
        {"d|AQID|t|a-very-long-picture-type|n|5", 3},
        {"d|AQID", 3},
        {"dd|AQIDAQID|t|p", 6},
        {"d||t|png|n|5", 0},
        {"d", 0},
        {"", 0},
        {"|", 0},
        {"d|A|t|png", 0},  // not one whole group
    };
    for (const auto& c : cases) {
        char* bytes = nullptr;
        // Starts at -1 so that a refused payload has to write the 0 itself.
        int length = -1;
        const bool got = gamepictures::GameIconBytes(c.payload, bytes, length);
        EXPECT_EQ(c.length > 0, got) << c.payload;
        EXPECT_EQ(c.length, length) << c.payload;
        if (got) {
            EXPECT_EQ(std::string("\1\2\3"), std::string(bytes, 3)) << c.payload;
        }
        EXPECT_EQ(got, bytes != nullptr) << c.payload;
        // The caller owns the bytes; after a refusal the pointer is null and this does nothing.
        delete[] bytes;
    }
    char* bytes = nullptr;
    int length = 0;
    EXPECT_FALSE(gamepictures::GameIconBytes(nullptr, bytes, length));
    EXPECT_TRUE(gamepictures::TrophyIconBytes("AQID", bytes, length));
    EXPECT_EQ(3, length);
    delete[] bytes;
    // The pointer still holds the address just freed, so the check below shows that a refusal
    // writes null.
    EXPECT_FALSE(gamepictures::TrophyIconBytes("", bytes, length));
    EXPECT_EQ(nullptr, bytes);
}

TEST(GamePictures, TrophyListsKeepFiveFieldsAndEmptyRecords) {
    int count = -1;
    EXPECT_EQ(nullptr, ParseTrophyList(nullptr, 0, count));
    EXPECT_EQ(0, count);
    // Four records: '5^...', '7' and two empty ones, between the last two bars and after the final
    // one. The sixth field of the first record, 'extra', is dropped.
    const std::string text = "5^Win^Win one game^10^x^extra|7||";
    TrophyInfo* list = ParseTrophyList(text.c_str(), int(text.size()), count);
    ASSERT_EQ(4, count);
    EXPECT_EQ(5, list[0].m_iTrophyId);
    EXPECT_STREQ("Win", list[0].m_pName);
    EXPECT_STREQ("Win one game", list[0].m_pDescription);
    EXPECT_EQ(10, list[0].m_iPoints);
    EXPECT_STREQ("x", list[0].m_pExtra);
    EXPECT_EQ(7, list[1].m_iTrophyId);
    EXPECT_STREQ("", list[1].m_pName);
    EXPECT_EQ(0, list[3].m_iTrophyId);
    EXPECT_STREQ("", list[3].m_pExtra);
    EXPECT_TRUE(ListHasTrophy(list, count, 7));
    // Trophy 7 is in record 1, which a count of 1 leaves out of the search.
    EXPECT_FALSE(ListHasTrophy(list, 1, 7));
    EXPECT_FALSE(ListHasTrophy(nullptr, 0, 7));
    delete[] list;
}

}  // namespace
