// The login road's readers and the faults it mends: trophy lists, the
// advert's XML, the service languages, the terms stamp files, the terms page
// layout, trophies past the file's flags and a missing game name.
#include "LoginRoadKit.h"

#include "CVQLiveFont.h"
#include "CVQLiveMessageBox.h"
#include "NEW_STYLE_Game/VQLiveState/VQLiveStateMenu.h"
#include "NEW_STYLE_Game/VQLiveState/VQLiveStateTrophy.h"
#include "NEW_STYLE_Game/VQLiveState/VQLiveTrophyRecords.h"
#include "NEW_STYLE_Game/VQLiveUserFiles.h"
#include "Online/Web/VQZephnetUser.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using Login = VQLiveStateLogin;

TEST(TrophyList, RecordsFieldsAndEmptyEntries) {
    // Records are split by '|' and fields by '^', in the order id, name, description, points,
    // extra. Missing fields read as empty, and a bar at the end opens one more record:
    // "1^a^b^2^c|" gives two, the last with id 0 and no name.
    const struct {
        const char* text;
        int count;
        int last;  // the last record's id
        const char* lastName;
    } cases[] = {{"5^Win^Win one game^10^x", 1, 5, "Win"},
                 {"7", 1, 7, ""},
                 {"1^a^b^2^c|", 2, 0, ""},
                 {"1^a||3^c^d^4^e^more", 3, 3, "c"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Starts at a value no list can have, so the parser must set it itself.
        int count = -1;
        // The caller owns the returned array, which the array form of unique_ptr frees with
        // delete[]. The cast lets a literal be passed, which holds only as long as the parser does
        // not write into the text.
        std::unique_ptr<TrophyInfo[]> list(VQLiveStateTrophy::processTrophyList(const_cast<char*>(c.text), int(strlen(c.text)), count));
        // An ASSERT, because a wrong count would make the index below run outside the list.
        ASSERT_EQ(c.count, count);
        EXPECT_EQ(c.last, list[count - 1].m_iTrophyId);
        EXPECT_STREQ(c.lastName, list[count - 1].m_pName);
    }
    int count = -1;
    std::unique_ptr<TrophyInfo[]> one(VQLiveStateTrophy::processTrophyList(const_cast<char*>("5^Win^Win one game^10^x"), 23, count));
    EXPECT_STREQ("Win one game", one[0].m_pDescription);
    EXPECT_EQ(10, one[0].m_iPoints);
    EXPECT_STREQ("x", one[0].m_pExtra);
    // An empty text gives no array at all and sets the count to 0. That is why the next check
    // passes 1 as the length of the earlier list instead of count.
    EXPECT_EQ(nullptr, VQLiveStateTrophy::processTrophyList(const_cast<char*>(""), 0, count));
    EXPECT_EQ(0, count);
    EXPECT_TRUE(VQLiveStateTrophy::HasTheTrophy(one.get(), 1, 5));
    EXPECT_FALSE(VQLiveStateTrophy::HasTheTrophy(nullptr, 0, 5));
}

TEST(AdvertXml, ContentCopiesAreBoundedAndStopAtTheText) {
    const char item[] = "<item><title>A</title></item>";
    // The size includes the closing zero, so 5 leaves room for "long". An element that is never
    // closed yields the rest of the text, and a tag cut off before its '>' yields nothing.
    const struct {
        const char* text;
        const char* name;
        int size;
        const char* content;
    } cases[] = {{item, "title", 64, "A"},
                 {item, "item", 64, "<title>A</title>"},
                 {item, "link", 64, ""},
                 {"<item attr=\"1\">long content</item>", "item", 5, "long"},
                 {"<title>not closed", "title", 64, "not closed"},
                 {"<title", "title", 64, ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " " + c.name);
        char dst[64];
        // Filled with a letter so that a missing closing zero, or a buffer left untouched for an
        // absent tag, shows up in the comparison.
        memset(dst, 'z', sizeof dst);
        getXMLContent(dst, c.size, c.text, c.name);
        EXPECT_STREQ(c.content, dst);
    }
}

TEST(ServiceLanguage, OutsideTheTableReadsEnglish) {
    const struct {
        int index;
        const char* code;
    } cases[] = {{0, "EN"}, {2, "DE"}, {5, "ES"}, {6, "EN"}, {-1, "EN"}};
    for (const auto& c : cases)
        EXPECT_STREQ(c.code, LangForServer(c.index)) << c.index;
    // The way back has the same fallback: an unknown code gives index 0, English.
    EXPECT_EQ(3, getLangIndexFromServer("FR"));
    EXPECT_EQ(0, getLangIndexFromServer("XX"));
}

class LoginFaults : public LoginRoadTest {};

TEST_F(LoginFaults, StampFilesOnlyForNamesThatPassTheCheck) {
    Open();
    // Filled beforehand to show that a failed read empties the buffer and leaves no old stamp in
    // it.
    char stamp[Login::kStampBytes] = "junk";
    EXPECT_FALSE(ReadTermsStamp("ann", stamp, sizeof stamp));
    EXPECT_STREQ("", stamp);
    ASSERT_TRUE(WriteTermsStamp("ann", "s1"));
    EXPECT_EQ("s1", dir.Read("gcTime_ann"));
    ASSERT_TRUE(ReadTermsStamp("ann", stamp, sizeof stamp));
    EXPECT_STREQ("s1", stamp);
    // The name becomes part of a file name, so separators, spaces and an empty name are refused
    // both for writing and for reading.
    for (const char* bad : {"../ann", "a/b", "", "a b"}) {
        EXPECT_FALSE(WriteTermsStamp(bad, "s2")) << bad;
        EXPECT_FALSE(ReadTermsStamp(bad, stamp, sizeof stamp)) << bad;
    }
    EXPECT_EQ("", dir.Read("gcTime_../ann"));
}

// The terms come from a reply the test hands over while the register
// button's request is awaited.
TEST_F(LoginFaults, TermsPageLaysOutAtItsWidthAndShortTextsDoNotScroll) {
    Open();
    // Words of seven letters with a space at every eighth place, which gives the page layout
    // places to break the lines.
    std::string longText(3000, 'w');
    for (size_t i = 7; i < longText.size(); i += 8)
        longText[i] = ' ';
    const struct {
        std::string text;
        bool fits;
    } cases[] = {{"", true}, {"Short terms.", true}, {longText, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.size());
        Login()->OnMenuItemClicked(Login::kRegisterButton);
        // Field "l" carries the terms and field "s" their stamp, so the stamp read back below must
        // be "st".
        std::string reply = "l|" + c.text + "|s|st|";
        Login()->OnRequestSuccess(98, &reply[0], int(reply.size()));
        ASSERT_EQ(Login::ONLINE_PROTOCOL, Login()->GetSubState());
        EXPECT_EQ(c.fits, Login()->TermsFit());
        EXPECT_STREQ("st", Login()->GetTermsStamp());
        CVQLiveFont* font = app->GetFont(6);
        // The expected height is worked out apart from the screen: the lines the font counts at
        // the terms width, times its line height.
        EXPECT_EQ(font->InitPage(c.text.c_str(), Login::kTermsWidth) * font->GetLineHeight(),
                  Login()->GetContentHeight());
        // Drag the text up by far more than it holds.
        Frame(200, 200, true);
        for (int y = 190; y >= 70; y -= 10)
            Frame(200, y, true);
        Frame(200, 70, false);
        // Time for any movement left after the release to come to rest before the position is
        // checked.
        Frames(40);
        if (c.fits) {
            EXPECT_EQ(0, Login()->GetThumbSize());
            EXPECT_EQ(0, Login()->GetScrollY());
        } else {
            EXPECT_GT(Login()->GetThumbSize(), 0);
            EXPECT_GT(Login()->GetScrollY(), 0);
            // The furthest scroll leaves the last line at the bottom of the window, so content
            // height less window height is the limit.
            EXPECT_LE(Login()->GetScrollY(), Login()->GetContentHeight() - Login::kTermsHeight);
        }
        // Back returns to the login form, from which the next case presses register again.
        Login()->OnMenuItemClicked(VQLiveState::kBackId);
        ASSERT_EQ(Login::ONLINE_LOGIN, Login()->GetSubState());
    }
}

TEST_F(LoginFaults, TrophiesPastTheFileFlagsCountAsNotEarned) {
    Open();
    const int account = 42;
    ASSERT_TRUE(CVQLive::BindTrophyAccount(account));
    // Sets the first and the last flag the file has, the two edges of the valid range.
    CVQLive::NotifyTrophy(0);
    CVQLive::NotifyTrophy(VQLIVE_TROPHY_COUNT - 1);
    // The same number as the account the trophy file was just bound to.
    VQLiveState::m_vq_user->setUserNumber("42");
    const int count = VQLIVE_TROPHY_COUNT + 20;
    TrophyInfo* list = new TrophyInfo[count];
    for (int i = 0; i < count; ++i) {
        list[i].m_iTrophyId = 100 + i;
        // Entries past the flags carry 1000 points, so a single one taken as earned could not go
        // unnoticed beside the expected 2.
        list[i].m_iPoints = i < VQLIVE_TROPHY_COUNT ? 1 : 1000;
    }
    EXPECT_EQ(2, Login::UploadTrophyData(list, count));
    // The upload takes the list over and clears the caller's pointer, so nothing is deleted here.
    EXPECT_EQ(nullptr, list);
}

// With no game in the list the question names an empty game.
TEST_F(LoginFaults, BindQuestionWithoutAGameNameIsEmpty) {
    Open();
    auto* menu = new VQLiveStateMenu(app);
    ASSERT_TRUE(app->PushVQLiveState(menu));
    // Leaves no game to take a name from when the question is put together.
    VQLiveState::m_vq_user->clearUserGameList();
    VQLiveState::m_vq_user->setUserNumber("7");
    menu->OnRequestSuccess(63, const_cast<char*>(""), 0);
    ASSERT_EQ(VQLiveStateMenu::MAIN_BIND_CONFIRM, menu->GetSubState());
    const std::string text = menu->GetMessageBox()->GetText();
    EXPECT_EQ(std::string::npos, text.find("null")) << text;
    // The two spaces are meant: the empty name stands between them.
    EXPECT_NE(std::string::npos, text.find("trophies of  belong")) << text;
}

}  // namespace
