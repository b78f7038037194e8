// The game's catalogue: made by the content tool beside the service, taken at
// its start, and served to the screens that ask for trophies, the game icon
// and the built-in avatars.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "Catalogue.h"
#include "support/OnlineService.h"
#include "support/QuickAccountStore.h"
#include "support/TempDir.h"

namespace {

const std::string kPng = "iVBORw0KGgo";  // a PNG's first bytes in Base64

std::string Fields(std::initializer_list<std::string> fields) {
    std::string line;
    for (const std::string& f : fields)
        line += (line.empty() ? "" : "\t") + f;
    return line + "\n";
}

const std::string kHead = "zax-catalogue 1\n";
const std::string kGame = Fields({"game", "zax", "iVBORw=="});
const std::string kTrophy = Fields({"trophy", "1", "10", "iVBORw=="});
const std::string kText = Fields({"text", "1", "EN", "Win", "Win one hand"});

}  // namespace

TEST(CatalogueFile, TakesOnlyAWholeCatalogue) {
    const struct {
        std::string text;
        bool ok;
    } cases[] = {
        {kHead + kGame + kTrophy + kText + Fields({"avatar", "s0", "iVBORw=="}), true},
        {kHead + kGame, true},
        {kGame + kTrophy + kText, false},                                         // no first line
        {kHead + kTrophy + kText, false},                                         // no game
        {kHead + kGame + kGame, false},                                           // two games
        {kHead + kGame + kTrophy, false},                                         // no English text
        {kHead + kGame + kText, false},                                           // a text of no trophy
        {kHead + kGame + kTrophy + Fields({"text", "1", "EN", "W|n", "x"}), false},  // a reply's separator
        {kHead + kGame + kTrophy + Fields({"text", "1", "EN", "W^n", "x"}), false},
        {kHead + kGame + kTrophy + Fields({"text", "1", "en", "Win", "x"}), false},
        {kHead + kGame + Fields({"trophy", "0", "10", "iVBORw=="}), false},
        {kHead + kGame + Fields({"trophy", "1", "-1", "iVBORw=="}), false},
        {kHead + kGame + Fields({"trophy", "1", "10", "not base64!"}), false},
        {kHead + kGame + Fields({"avatar", "7", "iVBORw=="}), false},             // not a built-in id
        {kHead + kGame + Fields({"avatar", "s../x", "iVBORw=="}), false},
        {kHead + kGame + "\n", false},
    };
    for (const auto& c : cases) {
        Catalogue catalogue;
        EXPECT_EQ(ParseCatalogue(c.text, catalogue), c.ok) << c.text;
    }
}

// A fresh service started from the build's application folder answers the
// trophy list (in the asker's language), the trophy and game icons, and the
// built-in avatars; an uploaded avatar comes before them.
TEST(CatalogueService, AFreshServiceServesTheCatalogue) {
    TempDir dir;
    OnlineService service(dir.Path() + "service.db");
    service.AddFlags({"--catalogue", ""});  // empty: the file beside the program
    ASSERT_TRUE(service.Start()) << service.Output();
    const std::string i = OnlineService::PRODUCT_ID;
    auto web = [&service](const std::string& text) { return ServiceWebReply(service.WebPort(), text); };
    auto logIn = [&](const std::string& name, const std::string& language) {
        EXPECT_EQ(web("f|11|i|" + i + "|u|" + name + "|p|pw|e|a@b.c|c|DE|ef|1|o|1|l|" + language + "|"), "f|11|r|s|");
        const std::string reply = web("f|15|i|" + i + "|u|" + name + "|p|pw|n|0|t|0|");
        const size_t at = reply.find("|u|");
        return at == std::string::npos ? std::string() : reply.substr(at + 3, reply.find('|', at + 3) - at - 3);
    };
    const std::string ann = logIn("ann", "EN"), bea = logIn("bea", "DE");
    ASSERT_FALSE(ann.empty());
    ASSERT_FALSE(bea.empty());

    // Ten trophies, in the order the game reports them, with their points.
    const std::string english = web("f|86|i|" + i + "|u|" + ann + "|");
    EXPECT_EQ(english.find("f|86|r|s|1^Win your first hand^Win your first hand^10^|2^Win ten hands^"), 0u)
        << english;
    EXPECT_NE(english.find("|10^Reach 5,000 points^Reach 5,000 points^50^"), std::string::npos) << english;
    EXPECT_EQ(std::count(english.begin(), english.end(), '|'), 4 + 9);
    const std::string german = web("f|86|i|" + i + "|u|" + bea + "|");
    EXPECT_EQ(german.find("f|86|r|s|1^Gewinne deine erste Runde^"), 0u) << german;

    // Awarded trophies are held, and count in the game list.
    EXPECT_EQ(web("f|85|i|" + i + "|u|" + ann + "|t|1,5|"), "f|85|r|s|");
    EXPECT_EQ(web("f|87|i|" + i + "|u|" + ann + "|").substr(0, 31), "f|87|r|s|1^Win your first hand^");
    EXPECT_EQ(web("f|63|i|" + i + "|u|" + ann + "|d|0|l|0|"), "f|63|r|s|" + i + "^ZAX^2");

    EXPECT_EQ(web("f|84|i|" + i + "|u|" + ann + "|t|10|").substr(0, 9 + kPng.size()), "f|84|r|s|" + kPng);
    const std::string icon = web("f|90|i|" + i + "|u|" + ann + "|");
    EXPECT_EQ(icon.substr(0, 11 + kPng.size()), "f|90|r|s|d|" + kPng) << icon.substr(0, 40);
    EXPECT_EQ(icon.substr(icon.size() - 13), "|t|png|n|" + i);

    // The built-in avatars s0 to s31, after the user's own.
    EXPECT_EQ(web("f|71|i|" + i + "|u|" + ann + "|d|\"" + std::string("iVBORw==") + "|"), "f|71|r|s|");
    const std::string avatars = web("f|103|i|" + i + "|u|" + ann + "|");
    EXPECT_EQ(avatars.find("f|103|r|s|1^"), 0u) << avatars;
    EXPECT_NE(avatars.find("|s0^2010-01-01 00:00:00^0|s1^"), std::string::npos) << avatars;
    EXPECT_NE(avatars.find("|s31^2010-01-01 00:00:00^0"), std::string::npos) << avatars;
    EXPECT_EQ(web("f|101|i|" + i + "|u|" + ann + "|d|s5|").substr(0, 11 + kPng.size()), "f|101|r|s|\"" + kPng);
    EXPECT_EQ(web("f|101|i|" + i + "|u|" + ann + "|d|s99|"), "f|101|r|e|0|");

    // A restart takes the same catalogue again without a change.
    service.Stop();
    ASSERT_TRUE(service.Start()) << service.Output();
    EXPECT_EQ(web("f|15|i|" + i + "|u|ann|p|pw|n|0|t|0|").substr(0, 9), "f|15|r|s|");
}

// A catalogue named on the command line that cannot be taken stops the
// start, as a terms file that cannot be taken does.
TEST(CatalogueService, ABadCatalogueStopsTheStart) {
    TempDir dir;
    const std::string bad = dir.Path() + "bad.txt";
    FILE* f = fopen(bad.c_str(), "w");
    ASSERT_NE(f, nullptr);
    fputs("zax-catalogue 1\ntrophy\t1\n", f);
    fclose(f);
    OnlineService service(dir.Path() + "service.db");
    service.AddFlags({"--catalogue", bad});
    EXPECT_FALSE(service.Start());
}
