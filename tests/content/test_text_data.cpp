// Checks of the generated text packs and glyph maps, and of the text sources.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "ContentBuilder.h"
#include "ContentTestData.h"
#include "FontCharTables.h"
#include "TextTable.h"
#include "Utf8.h"

namespace {

struct Lang {
    const char* code;
    const char* pack;
    const char* glyphMap; // null for the Latin-script languages
};
const Lang kLangs[] = {{"EN", "text_menu_en.bin", nullptr}, {"JP", "text_menu_jp.bin", "JFont.txt"},
                       {"DE", "text_menu_de.bin", nullptr}, {"FR", "text_menu_fr.bin", nullptr},
                       {"IT", "text_menu_it.bin", nullptr}, {"ES", "text_menu_es.bin", nullptr},
                       {"KR", "text_menu_kr.bin", "KrFont.txt"}};

// The largest text id the game asks for.
const int kLargestTextId = 540;

std::vector<std::string> Texts(const Lang& l) {
    Bytes b;
    EXPECT_TRUE(ReadWholeFile(AppFile(l.pack), &b)) << l.pack;
    return ReadTextPack(b);
}

TEST(TextData, EveryLanguageCoversTheLargestTextId) {
    for (const Lang& l : kLangs) {
        std::vector<std::string> t = Texts(l);
        ASSERT_GT(int(t.size()), kLargestTextId) << l.pack;
        for (int id :
             {0, 1, 2, 5, 6, 7, 31, 33, 40, 41, 56, 57, 336, 437, 484, 512, 515, 516, 519, 531, 532, 538, 539, 540})
            EXPECT_FALSE(t[id].empty()) << l.pack << " text " << id;
    }
}

TEST(TextData, TextsTheCodeReadsHoldTheirMarkers) {
    for (const Lang& l : kLangs) {
        std::vector<std::string> t = Texts(l);
        ASSERT_GT(int(t.size()), kLargestTextId);
        auto count = [&](int id, char c) { return std::count(t[id].begin(), t[id].end(), c); };
        EXPECT_GE(count(339, '#'), 1) << l.pack;
        EXPECT_GE(count(484, '#'), 1) << l.pack;
        EXPECT_EQ(count(208, '_'), 2) << l.pack;
        EXPECT_EQ(count(515, '_'), 1) << l.pack;
        EXPECT_GE(count(415, '#'), 1) << l.pack; // the erase question names the profile
        for (int id = 125; id <= 139; ++id) EXPECT_GE(count(id, '{'), 1) << l.pack << " brief " << id;
    }
}

// Texts say what their screens do: each id the screens show with what it must
// say (and must not), in English; every language keeps apart the entries that
// share a screen, and has its own words for the answer buttons.
TEST(TextData, TextsSayWhatTheirScreensDo) {
    struct Case {
        int id;
        const char* says;
        const char* never;
    };
    const Case english[] = {
        {16, "Music", nullptr},          {62, "Effects", nullptr},
        {485, "Language", "Orientation"}, {50, "Profiles", "Orientation"},
        {429, "main menu", "new match"}, {415, "#", "this profile"},
        {441, "250 points", nullptr},    {442, "500 points", nullptr},
        {443, "750 points", nullptr},    {103, "Face value", nullptr},
        {278, "20 points", nullptr},     {104, "50 points", nullptr},
        {105, "Action cards count 20 points, wild cards 50", nullptr},
        // The title's yes/no dialog: Yes ends the program.
        {412, "Quit", "match"},          {42, "Yes", nullptr},
        {43, "No", nullptr},             {45, "Back", nullptr},
        {46, "OK", nullptr},
        // The wild draw four's answers, drawn on the table's buttons.
        {538, "Challenge", nullptr},     {539, "Accept", "Take"},
        // The title's Friends entry leads to a screen that says what they need.
        {14, "Friends", nullptr},        {540, "online account", nullptr},
    };
    std::vector<std::string> en = Texts(kLangs[0]);
    ASSERT_GT(int(en.size()), kLargestTextId);
    for (const Case& c : english) {
        EXPECT_NE(en[c.id].find(c.says), std::string::npos) << "text " << c.id << ": " << en[c.id];
        if (c.never) {
            EXPECT_EQ(en[c.id].find(c.never), std::string::npos) << "text " << c.id << ": " << en[c.id];
        }
    }
    // The options' four entries, the title's rows, the language buttons' names,
    // the dialog's answers, the wild draw four's answers, the colour names.
    const std::vector<std::vector<int>> screens = {{16, 62, 485, 50},   {5, 6, 7, 14}, {487, 488, 489, 490, 491, 492},
                                                   {42, 43},            {538, 539},    {342, 343, 344, 345}};
    // Words drawn on the answer buttons, which every language has of its own.
    const int buttonWords[] = {42, 43, 45, 46, 538, 539, 342, 343, 344, 345};
    for (const Lang& l : kLangs) {
        std::vector<std::string> t = Texts(l);
        ASSERT_GT(int(t.size()), kLargestTextId);
        for (const std::vector<int>& ids : screens) {
            std::set<std::string> seen;
            for (int id : ids) EXPECT_TRUE(seen.insert(t[id]).second) << l.pack << " text " << id << " repeats";
        }
        TextTable own;
        std::string err, source = "tools/content/text/" + std::string(l.pack).substr(10, 2) + ".txt";
        ASSERT_TRUE(LoadTextTable(SourceFile(source), &own, &err)) << err;
        for (int id : buttonWords) EXPECT_TRUE(own.count(id)) << l.pack << " has no own text " << id;
        // The online screens' notices (the service gone, the room gone) and
        // their tap prompt.
        for (int id : {0, 201, 569}) EXPECT_TRUE(own.count(id)) << l.pack << " has no own notice " << id;
    }
}

// Each language says everything in its own words: a text of eight or more
// characters may equal the English one only where the allow-list says why.
TEST(TextData, EveryLanguageHasItsOwnTexts) {
    // The invitations in every language lie at ids of their own (the game
    // picks the one of the friend's language), so each file holds them all.
    std::set<int> everywhere;
    for (int id = 520; id <= 529; ++id) everywhere.insert(id);
    const std::map<std::string, std::set<int>> sameAsEnglish = {
        {"de", {56}}, // "Computer"
        // "points" and these nouns are French words too.
        {"fr", {104, 161, 278, 279, 406, 407, 408, 409, 410, 481, 530, 546}},
        {"es", {}},
        {"it", {56, 191}}, // "Computer", "Password"
        {"jp", {}},
        {"kr", {}},
    };
    TextTable en;
    std::string err;
    ASSERT_TRUE(LoadTextTable(SourceFile("tools/content/text/en.txt"), &en, &err)) << err;
    for (const auto& [code, allowed] : sameAsEnglish) {
        TextTable own;
        ASSERT_TRUE(LoadTextTable(SourceFile("tools/content/text/" + code + ".txt"), &own, &err)) << err;
        int english = 0;
        for (const auto& [id, text] : en) {
            std::vector<char32_t> cps;
            ASSERT_TRUE(Utf8Decode(text, &cps)) << "text " << id;
            if (cps.size() < 8 || everywhere.count(id) || allowed.count(id)) continue;
            const auto it = own.find(id);
            if (it == own.end() || it->second == text) {
                ++english;
                ADD_FAILURE() << code << " text " << id << " is English: " << text;
            }
        }
        EXPECT_EQ(english, 0) << code;
        // An allowed text really is the same, so the list stays short.
        for (int id : allowed) EXPECT_EQ(own.count(id) ? own.at(id) : "", en.at(id)) << code << " text " << id;
    }
}

// The format conversions, line breaks and a closing space (a count follows
// the text) of a social text, in order.
std::vector<std::string> SocialMarkers(const std::string& text) {
    std::vector<std::string> out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 1 < text.size()) out.push_back(text.substr(i++, 2));
        else if (text[i] == '|') out.push_back("|");
    }
    if (!text.empty() && text.back() == ' ') out.push_back("closing space");
    return out;
}

// The social layer's languages say everything in their own words too: each
// has every text English gives (but the game's, "@<id>", translated with the
// game), with the same markers; a text of eight or more characters may
// equal the English one only where the allow-list says why.
TEST(TextData, EverySocialLanguageHasItsOwnTexts) {
    const std::map<std::string, std::set<int>> sameAsEnglish = {
        // Countries whose name is written alike; "Standard" is German too.
        {"de", {73, 77, 79, 92, 98, 101, 104, 107, 111, 115, 116, 128, 134, 194}},
        // Countries written alike; "Messages", "Invitation " and "Standard"
        // are French words too.
        {"fr", {23, 25, 57, 77, 79, 80, 92, 94, 97, 107, 111, 113, 115, 134, 166, 194}},
        // Countries written alike.
        {"es", {53, 54, 59, 64, 73, 77, 79, 80, 83, 92, 96, 97, 104, 107, 111, 115, 116, 134}},
        // Countries written alike; "Password" is the Italian word too, and
        // "Standard".
        {"it", {5, 12, 45, 53, 54, 57, 59, 64, 73, 77, 79, 80, 83, 92, 96, 97, 101, 104, 107, 111, 121, 124, 134, 194}},
    };
    TextTable en;
    std::string err;
    ASSERT_TRUE(LoadTextTable(SourceFile("tools/content/social/en.txt"), &en, &err)) << err;
    for (const auto& [code, allowed] : sameAsEnglish) {
        TextTable own;
        ASSERT_TRUE(LoadTextTable(SourceFile("tools/content/social/" + code + ".txt"), &own, &err)) << err;
        for (const auto& [id, text] : en) {
            if (text.size() > 1 && text[0] == '@') continue;
            const auto it = own.find(id);
            if (it == own.end()) {
                ADD_FAILURE() << code << " social text " << id << " is missing";
                continue;
            }
            EXPECT_EQ(SocialMarkers(it->second), SocialMarkers(text)) << code << " social text " << id;
            std::vector<char32_t> cps;
            ASSERT_TRUE(Utf8Decode(text, &cps)) << "social text " << id;
            if (cps.size() >= 8 && !allowed.count(id)) {
                EXPECT_NE(it->second, text) << code << " social text " << id << " is English";
            }
        }
        for (const auto& kv : own)
            EXPECT_TRUE(en.count(kv.first)) << code << " social text " << kv.first << " has no English";
        // An allowed text really is the same, so the list stays short.
        for (int id : allowed) EXPECT_EQ(own.count(id) ? own.at(id) : "", en.at(id)) << code << " social text " << id;
    }
}

TEST(TextData, ComputerPlayersHaveDifferentNames) {
    for (const Lang& l : kLangs) {
        std::vector<std::string> t = Texts(l);
        ASSERT_GT(int(t.size()), kLargestTextId);
        std::set<std::string> names(t.begin() + 306, t.begin() + 336);
        EXPECT_EQ(names.size(), 30u) << l.pack;
        EXPECT_FALSE(names.count("")) << l.pack;
    }
}

// The first profile's preset name is a word of the language (Japanese and
// Korean keep the loanword), made only of what the name keys type: one to
// ten capitals.
TEST(TextData, PresetProfileNameIsTypeableInEveryLanguage) {
    const int kPresetName = 573;
    std::set<std::string> names;
    for (const Lang& l : kLangs) {
        std::vector<std::string> t = Texts(l);
        ASSERT_GT(int(t.size()), kPresetName) << l.pack;
        const std::string& name = t[kPresetName];
        EXPECT_TRUE(!name.empty() && name.size() <= 10 &&
                    std::all_of(name.begin(), name.end(), [](char c) { return c >= 'A' && c <= 'Z'; }))
            << l.pack << ": " << name;
        names.insert(name);
    }
    EXPECT_EQ(names.size(), 5u);  // Japanese and Korean keep the English word
    EXPECT_EQ(Texts(kLangs[2])[kPresetName], "BESITZER");
}

TEST(TextData, LatinTextsUseOnlyCharactersTheFontsDraw) {
    std::set<char32_t> drawable;
    for (char c : FONT_CharTable) drawable.insert((unsigned char)c);
    // Drawn through the frames of A4 and FE; '#' is replaced before drawing,
    // line breaks are not drawn.
    drawable.insert({0xBA, 0x2122, '#', '\n', '|'});
    for (const Lang& l : kLangs) {
        if (l.glyphMap) continue;
        std::vector<std::string> t = Texts(l);
        for (size_t id = 0; id < t.size(); ++id) {
            std::vector<char32_t> cps;
            ASSERT_TRUE(Utf8Decode(t[id], &cps)) << l.pack << " text " << id;
            for (char32_t c : cps) EXPECT_TRUE(drawable.count(c)) << l.pack << " text " << id << " U+" << std::hex << c;
        }
    }
}

TEST(TextData, GlyphMapsHoldEveryCharacterOfTheirLanguage) {
    for (const Lang& l : kLangs) {
        if (!l.glyphMap) continue;
        Bytes map;
        ASSERT_TRUE(ReadWholeFile(AppFile(l.glyphMap), &map)) << l.glyphMap;
        ASSERT_GE(map.size(), 4u);
        EXPECT_EQ(map[0], 0xFF);
        EXPECT_EQ(map[1], 0xFE);
        EXPECT_EQ(LeU16(map, 2), unsigned(' ')) << "frame 0 is the space";
        std::set<char32_t> frames;
        for (size_t at = 2; at + 1 < map.size(); at += 2) frames.insert(LeU16(map, at));
        for (const std::string& s : Texts(l)) {
            std::vector<char32_t> cps;
            ASSERT_TRUE(Utf8Decode(s, &cps));
            for (char32_t c : cps) {
                if (c == '|' || c == '~' || c == '\n') continue;
                EXPECT_TRUE(frames.count(c)) << l.glyphMap << " U+" << std::hex << c;
            }
        }
    }
}

TEST(TextData, JapaneseAndKoreanTextsUseTheirOwnBreakMarks) {
    std::vector<std::string> en = Texts(kLangs[0]), jp = Texts(kLangs[1]), kr = Texts(kLangs[6]);
    ASSERT_GT(int(jp.size()), 90);
    ASSERT_NE(en[90].find('\n'), std::string::npos); // a text with forced breaks
    EXPECT_EQ(jp[90].find('\n'), std::string::npos);
    EXPECT_NE(jp[90].find('~'), std::string::npos);
    EXPECT_NE(jp[90].find(" |"), std::string::npos); // a page may break after a space
    EXPECT_NE(kr[90].find('|'), std::string::npos);
    EXPECT_EQ(jp[5].find('|'), std::string::npos); // a single line gets no marks
}

TEST(TextTableSource, RejectsMalformedLines) {
    struct Case {
        const char* text;
        bool ok;
    } cases[] = {
        {"1 one\n2 two\n", true},
        {"# comment\n\n7 a\\nb\n", true},
        {"x text\n", false},       // no id
        {"1 one\n1 again\n", false}, // an id twice
        {"3 bad \\q escape\n", false},
        {"-1 negative\n", false},
    };
    for (const Case& c : cases) {
        TextTable t;
        std::string err;
        EXPECT_EQ(ParseTextTable(c.text, &t, &err), c.ok) << c.text;
    }
    TextTable t;
    std::string err;
    ASSERT_TRUE(ParseTextTable("7 a\\nb\\\\c\n", &t, &err));
    EXPECT_EQ(t[7], "a\nb\\c");
}

TEST(TextTableSource, OtherLanguagesFallBackToEnglish) {
    TextTable en = {{0, "Tap"}, {1, "Loading"}}, de = {{1, "L\xC3\xA4" "dt"}};
    std::vector<std::string> t = LanguageTexts(en, de, "DE", 3);
    EXPECT_EQ(t, (std::vector<std::string>{"Tap", "L\xC3\xA4" "dt", ""}));
}

} // namespace
