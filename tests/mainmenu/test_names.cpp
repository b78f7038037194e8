// The two forms of a profile name: the one names are compared in and the one
// a name is stored in.
#include <gtest/gtest.h>

#include <string>

#include "MenuFixture.h"

class NameForms : public MenuFixture {};

TEST_F(NameForms, ComparisonFormTrimsAndJoinsSpaces) {
    CGameStateMainMenu menu(game, CGameState::GameStateMainMenu);
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"OWNER_____", "OWNER"},
        {"  Ann  ", "Ann"},
        {"A   B  C", "A B C"},
        {"A B_____", "A B"},
        {"AB  _ C", "AB"},          // the first free mark ends the name
        {"abcdefghij_", "abcdefghij_"},  // a mark past the tenth character is text
        {"", ""},
        {"   ", ""},
    };
    for (const auto& c : cases) {
        char name[32];
        snprintf(name, sizeof(name), "%s", c.in);
        menu.DeleteSpaceBlank(name);
        EXPECT_STREQ(name, c.out) << '"' << c.in << '"';
    }
}

TEST_F(NameForms, StoredFormKeepsShortNamesAsTyped) {
    CGameStateMainMenu menu(game, CGameState::GameStateMainMenu);
    const struct {
        const char* in;
        int entered;
        const char* out;
    } cases[] = {
        {"", 0, ""},
        {"A  B", 4, "A  B"},      // four entered characters are kept as they are
        {"Al  ", 4, "Al  "},
        {"AB   ", 5, "AB "},      // trailing spaces become one
        {"A   B C", 7, "A B C"},  // runs become one space
        {"   AB", 5, " AB"},      // leading spaces become one
        {"Jo  Ann   ", 10, "Jo Ann "},
        {"Bob", 3, "Bob"},
    };
    for (const auto& c : cases) {
        char name[32];
        snprintf(name, sizeof(name), "%s", c.in);
        menu.miEnterPos = c.entered;
        menu.ModifyUserName(name);
        EXPECT_STREQ(name, c.out) << '"' << c.in << "\" with " << c.entered;
    }
}
