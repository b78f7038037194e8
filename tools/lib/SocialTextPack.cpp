/*
 * Builds the social string pack by merging, for each social language, the English table with that
 * language's own texts, resolving references into the game's texts, and storing the result as an
 * offset table and a text block. BuildSocialStringPack does the merge and packing; SocialTexts
 * turns a merged table into a full list of kSocialTextCount entries. The first failure ends the
 * build with *pak untouched.
 */
#include "SocialTextPack.h"

#include <cstdlib>

#include "StringTableWriter.h"
#include "VqlPackWriter.h"

bool SocialTexts(const TextTable& social, const std::vector<std::string>& game, std::vector<std::string>* out,
                 std::string* err) {
    // Ids missing from the table stay as empty strings, so positions in the list still equal text
    // ids.
    out->assign(kSocialTextCount, std::string());
    for (const auto& kv : social) {
        if (kv.first >= kSocialTextCount)
            return (*err = "social text " + std::to_string(kv.first) + " beyond 244", false);
        std::string text = kv.second;
        // A lone "@" is kept as ordinary text; "@12" is replaced by game[12].
        if (text.size() > 1 && text[0] == '@') {
            size_t id = strtoul(text.c_str() + 1, nullptr, 10);
            if (id >= game.size())
                return (*err = "social text " + std::to_string(kv.first) + " names no game text", false);
            text = game[id];
        }
        // Runs after the lookup, so line breaks in texts taken from the game are converted too.
        for (char& c : text)
            if (c == '\n')
                c = '|';  // the string tables' line break
        (*out)[kv.first] = text;
    }
    return true;
}

bool BuildSocialStringPack(const TextTable& english, const std::map<std::string, TextTable>& own,
                           const std::map<std::string, std::vector<std::string>>& gameTexts, Bytes* pak,
                           std::string* err) {
    // Social table code and the game language whose texts it holds.
    static const char* const kLanguages[][2] = {{"EN", "EN"}, {"DE", "DE"}, {"FR", "FR"}, {"IT", "IT"}, {"SP", "ES"}};
    VqlPackWriter pack;
    for (const auto& lang : kLanguages) {
        // Lookups use the second code and entry names the first: Spanish reads "ES" but is stored
        // as "SP.off" and "SP.bin".
        auto game = gameTexts.find(lang[1]);
        if (game == gameTexts.end())
            game = gameTexts.find("EN");
        if (game == gameTexts.end())
            return (*err = "no English game texts", false);
        TextTable social = english;
        const auto ownTexts = own.find(lang[1]);
        if (ownTexts != own.end()) {
            for (const auto& kv : ownTexts->second)
                social[kv.first] = kv.second;
        }
        std::vector<std::string> texts;
        Bytes off, bin;
        if (!SocialTexts(social, game->second, &texts, err) || !WriteStringTable(texts, &off, &bin, err) ||
            !pack.Add(std::string(lang[0]) + ".off", off, err) || !pack.Add(std::string(lang[0]) + ".bin", bin, err))
            return false;
    }
    *pak = pack.Build(VqlPackWriter::ZLIB);
    return true;
}
