// The online service's catalogue of this game: its name and icon, its
// trophies with their points, icons and texts in the social languages, and
// the built-in avatars' pictures. Read from content/service/catalogue.txt
// and written as service_catalogue.txt, lines of tab-separated fields:
//   zax-catalogue 1
//   game    NAME    ICON
//   trophy  ID      POINTS  ICON
//   text    ID      LANG    NAME    DESCRIPTION
//   avatar  ID      PICTURE
// each picture a PNG in Base64.
#pragma once
#include <functional>
#include <string>

#include "Artist.h"

// Builds the catalogue's text from its source; text(id, lang) gives the
// game's text of an id in a language. False with the reason.
bool BuildServiceCatalogue(const std::string& source, const Artist& artist,
                           const std::function<std::string(const std::string&, const std::string&)>& text,
                           std::string* out, std::string* err);
