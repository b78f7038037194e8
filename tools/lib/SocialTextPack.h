// The social layer's string pack (vql_str.pak): a string table per social
// language (EN, DE, FR, IT, SP), each of texts 0 to 244, from the social
// text sources and, for texts given as "@<id>", the game's own translations.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "ByteWriter.h"
#include "TextTable.h"

const int kSocialTextCount = 245;

// The texts of one language: `game` is the game's text list of that language.
// False (the reason in *err) for an id out of range or a missing game text.
bool SocialTexts(const TextTable& social, const std::vector<std::string>& game, std::vector<std::string>* out,
                 std::string* err);

// The pack, zlib-compressed. `english` holds every social text; `own` the
// texts of other languages, which take English for the rest; `own` and
// gameTexts by the manifest's language codes.
bool BuildSocialStringPack(const TextTable& english, const std::map<std::string, TextTable>& own,
                           const std::map<std::string, std::vector<std::string>>& gameTexts, Bytes* pak,
                           std::string* err);
