// The game's catalogue that the service serves: the game's name and icon, its
// trophies (points, icon, name and description in each social language) and
// the built-in avatars' pictures. The content tool makes it from the
// repository's sources into service_catalogue.txt beside the program (see
// the tool's ServiceCatalogue.h for the lines); the service takes it at its
// start whenever it differs from the one it holds.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "AccountStore.h"

struct Catalogue {
    struct Trophy {
        int id = 0;
        int points = 0;
        std::string icon;
    };
    struct Text {
        std::string name, description;
    };
    std::string gameName;
    std::string gameIcon;
    std::vector<Trophy> trophies;
    // By trophy id and language code.
    std::map<std::pair<int, std::string>, Text> texts;
    // Built-in avatar id ("s" and digits) and picture.
    std::vector<std::pair<std::string, std::string>> avatars;
};

// The longest catalogue file taken.
const size_t CATALOGUE_FILE_MAX = 16 << 20;

// False for anything but a whole catalogue: its first line, one game,
// trophies with positive ids, texts of known trophies, built-in avatar ids,
// pictures in Base64 and fields without the replies' separators.
bool ParseCatalogue(const std::string& text, Catalogue& out);

// Takes the catalogue file at path for the product unless the database holds
// it already; false with the reason in error.
bool LoadCatalogue(AccountStore& accounts, const std::string& productId, const std::string& path,
                   std::string& error);
