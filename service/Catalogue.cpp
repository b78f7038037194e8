/*
 * Reads a tab-separated catalogue text into a game name and icon, trophies, trophy texts and stock
 * avatars, and puts it into the database. ParseCatalogue accepts or refuses the text as a whole,
 * so LoadCatalogue touches no table until each line has passed. A digest of the file kept under a
 * key of the product lets a later load of the same bytes return early. Otherwise the old rows are
 * deleted and the new ones added between opening one transaction and committing it.
 */
#include "Catalogue.h"

#include <fstream>
#include <iterator>
#include <sodium.h>
#include <sstream>

#include "ProfileStore.h"
#include "SqlStatement.h"
#include "WebRequest.h"

namespace {

const char HEADER[] = "zax-catalogue 1";
const size_t FIELD_TEXT_MAX = 127;
const size_t PICTURE_MAX = 256 * 1024;

// Empty fields are kept: "a", two tabs and "b" give three fields, the middle one empty. An empty
// line gives one empty field, so a caller may read the first field unchecked.
std::vector<std::string> Fields(const std::string& line) {
    std::vector<std::string> fields;
    size_t pos = 0;
    for (;;) {
        size_t tab = line.find('\t', pos);
        fields.push_back(line.substr(pos, tab == std::string::npos ? std::string::npos : tab - pos));
        if (tab == std::string::npos)
            return fields;
        pos = tab + 1;
    }
}

// A field of a reply record: no control byte, no separator, not too long.
bool Plain(const std::string& text) {
    if (text.empty() || text.size() > FIELD_TEXT_MAX)
        return false;
    // The bytes are read as unsigned because, where char is signed, the bytes of UTF-8 text above
    // 0x7F would be negative and fail the control-byte test.
    for (unsigned char c : text)
        if (c < 0x20 || c == 0x7F || c == '|' || c == '^')
            return false;
    return true;
}

// Checks the Base64 alphabet and a length in fours, not where the padding stands. The limit counts
// encoded characters: 262144 of them hold at most 196608 bytes of picture.
bool Picture(const std::string& text) {
    if (text.empty() || text.size() > PICTURE_MAX || text.size() % 4)
        return false;
    for (char c : text)
        if (!isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '/' && c != '=')
            return false;
    return true;
}

bool Language(const std::string& text) {
    if (text.empty() || text.size() > 8)
        return false;
    for (char c : text)
        if (c < 'A' || c > 'Z')
            return false;
    return true;
}

bool Number(const std::string& text, int& value) { return ParseInt(text, value) && value > 0; }

// The hash in hex, two digits a byte; the extra byte of the buffer takes the closing zero that
// sodium_bin2hex writes.
std::string Digest(const std::string& text) {
    unsigned char hash[crypto_generichash_BYTES];
    char hex[2 * sizeof hash + 1];
    crypto_generichash(hash, sizeof hash, reinterpret_cast<const unsigned char*>(text.data()), text.size(), nullptr,
                       0);
    sodium_bin2hex(hex, sizeof hex, hash, sizeof hash);
    return hex;
}

// Runs a statement whose only parameter is the product id. A DELETE that matches no row also ends
// in SQLITE_DONE, so a first load passes.
bool Exec(sqlite3* db, const char* sql, const std::string& pid) {
    Statement s(db, sql);
    return s.Ok() && s.Bind(1, pid) && s.Step() == SQLITE_DONE;
}

}  // namespace

// When this returns false, out may hold the lines read before the refusal, so it is only to be
// used after true.
bool ParseCatalogue(const std::string& text, Catalogue& out) {
    out = Catalogue();
    std::istringstream in(text);
    std::string line;
    if (!std::getline(in, line) || line != HEADER)
        return false;
    bool game = false;
    while (std::getline(in, line)) {
        std::vector<std::string> f = Fields(line);
        int id = 0, points = 0;
        if (f[0] == "game" && f.size() == 3 && !game && Plain(f[1]) && Picture(f[2])) {
            out.gameName = f[1];
            out.gameIcon = f[2];
            game = true;
        } else if (f[0] == "trophy" && f.size() == 4 && Number(f[1], id) && ParseInt(f[2], points) && points >= 0 &&
                   Picture(f[3])) {
            out.trophies.push_back({id, points, f[3]});
        } else if (f[0] == "text" && f.size() == 5 && Number(f[1], id) && Language(f[2]) && Plain(f[3]) &&
                   Plain(f[4])) {
            // A repeated id and language overwrites the earlier text, while repeated trophy lines
            // are all kept in the list.
            out.texts[{id, f[2]}] = {f[3], f[4]};
        } else if (f[0] == "avatar" && f.size() == 3 && f[1].size() >= 2 && f[1].size() <= 8 && f[1][0] == 's' &&
                   f[1].find_first_not_of("0123456789", 1) == std::string::npos && Picture(f[2])) {
            out.avatars.push_back({f[1], f[2]});
        } else {
            // Blank lines and unknown kinds end here too. So does a second game line.
            return false;
        }
    }
    // Every text names a trophy of the file, and every trophy has its English texts.
    for (const auto& t : out.texts) {
        bool known = false;
        for (const auto& trophy : out.trophies)
            known = known || trophy.id == t.first.first;
        if (!known)
            return false;
    }
    for (const auto& trophy : out.trophies)
        if (!out.texts.count({trophy.id, "EN"}))
            return false;
    return game;
}

bool LoadCatalogue(AccountStore& accounts, const std::string& productId, const std::string& path,
                   std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in.is_open())
        return (error = "cannot read the catalogue " + path, false);
    std::string text;
    // One byte more than the limit is asked for, so a file that is too long shows by its size
    // without being read whole.
    text.resize(CATALOGUE_FILE_MAX + 1);
    in.read(&text[0], std::streamsize(text.size()));
    text.resize(size_t(in.gcount()));
    Catalogue catalogue;
    if (text.size() > CATALOGUE_FILE_MAX || !ParseCatalogue(text, catalogue))
        return (error = "the catalogue " + path + " is not one", false);
    ProfileStore profiles(accounts);
    const std::string key = "catalogue." + productId, digest = Digest(text);
    std::string held;
    if (!profiles.GetText(key, held))
        return (error = "cannot read the database", false);
    if (held == digest)
        return true;
    sqlite3* db = accounts.Handle();
    Transaction take(db);
    // The stock avatars are cleared for all products; the always true condition only gives Exec
    // its parameter to bind.
    bool ok = take.Ok() && Exec(db, "DELETE FROM trophies WHERE pid = ?1", productId) &&
              Exec(db, "DELETE FROM trophy_texts WHERE pid = ?1", productId) &&
              Exec(db, "DELETE FROM stock_avatars WHERE ?1 = ?1", productId) &&
              profiles.SetGameName(productId, catalogue.gameName) &&
              profiles.SetGameIcon(productId, catalogue.gameIcon, "png");
    for (size_t i = 0; ok && i < catalogue.trophies.size(); i++) {
        const Catalogue::Trophy& t = catalogue.trophies[i];
        // The parser has made sure that the EN entry exists, so this lookup adds no empty one.
        const Catalogue::Text& english = catalogue.texts[{t.id, "EN"}];
        ok = profiles.AddTrophy(productId, {t.id, english.name, english.description, t.points, ""}, t.icon);
    }
    for (auto it = catalogue.texts.begin(); ok && it != catalogue.texts.end(); ++it)
        ok = profiles.AddTrophyText(productId, it->first.first, it->first.second, it->second.name,
                                    it->second.description);
    for (size_t i = 0; ok && i < catalogue.avatars.size(); i++)
        ok = profiles.AddStockAvatar(catalogue.avatars[i].first, catalogue.avatars[i].second);
    // The digest goes in last, before the commit, and only when every row was taken; a failed load
    // therefore never reaches the commit.
    if (!ok || !profiles.SetText(key, digest) || !take.Commit())
        return (error = "cannot keep the catalogue in the database", false);
    return true;
}
