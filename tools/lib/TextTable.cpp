/*
 * Reads "<id> <text>" tables and turns them into complete per-language lists. LoadTextTable reads
 * a file and hands it to ParseTextTable, which unescapes each text into a map by id. LanguageTexts
 * later picks the own or English text for each id and lets LocalBreaks swap in the language's
 * break marks, so the tables themselves keep plain '\n'.
 */
#include "TextTable.h"

#include <cstdlib>
#include <sstream>

#include "ByteWriter.h"

namespace {

bool Unescape(const std::string& s, std::string* out) {
    out->clear();
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '\\') {
            *out += s[i];
            continue;
        }
        // A backslash at the very end of the text has nothing to escape and makes the line
        // invalid.
        if (++i == s.size()) return false;
        if (s[i] == 'n') *out += '\n';
        else if (s[i] == '\\') *out += '\\';
        else return false;
    }
    return true;
}

// A text long enough to be laid out as a page rather than a single line.
const size_t kPageTextLength = 40;

std::string LocalBreaks(const std::string& s, const std::string& lang) {
    if (lang != "JP" && lang != "KR") return s;
    std::string out;
    // The length is in bytes, not characters. Kana take three bytes each in UTF-8, so 14 of them
    // already pass the limit of 40.
    bool page = s.size() > kPageTextLength;
    for (char c : s) {
        if (c == '\n') out += (lang == "JP") ? '~' : '|';
        else if (c == ' ' && lang == "JP" && page) out += " |";
        else out += c;
    }
    return out;
}

} // namespace

bool ParseTextTable(const std::string& text, TextTable* out, std::string* err) {
    std::istringstream in(text);
    std::string line;
    int n = 0;
    while (std::getline(in, line)) {
        ++n;
        if (line.empty() || line[0] == '#') continue;
        size_t sp = line.find(' ');
        // Without a space, substr takes the whole line as the id, so a line "12" defines text 12
        // as empty.
        std::string idText = line.substr(0, sp);
        char* end;
        long id = strtol(idText.c_str(), &end, 10);
        std::string value;
        if (idText.empty() || *end || id < 0 || id > 0xFFFE ||
            !Unescape(sp == std::string::npos ? "" : line.substr(sp + 1), &value)) {
            if (err) *err = "line " + std::to_string(n) + ": expected \"<id> <text>\"";
            return false;
        }
        if (out->count(int(id))) {
            if (err) *err = "line " + std::to_string(n) + ": text " + idText + " given twice";
            return false;
        }
        (*out)[int(id)] = value;
    }
    return true;
}

bool LoadTextTable(const std::string& path, TextTable* out, std::string* err) {
    Bytes b;
    if (!ReadWholeFile(path, &b)) {
        if (err) *err = "cannot read " + path;
        return false;
    }
    if (!ParseTextTable(std::string(b.begin(), b.end()), out, err)) {
        // ParseTextTable has already set the line and reason; the path goes in front of them.
        if (err) *err = path + ": " + *err;
        return false;
    }
    return true;
}

std::vector<std::string> LanguageTexts(const TextTable& english, const TextTable& own, const std::string& lang,
                                       int count) {
    std::vector<std::string> out(count);
    for (int i = 0; i < count; ++i) {
        auto it = own.find(i);
        // An own text that is present but empty still counts and hides the English one. An id
        // found in neither table stays an empty string.
        if (it != own.end()) {
            out[i] = LocalBreaks(it->second, lang);
            continue;
        }
        auto en = english.find(i);
        if (en != english.end()) out[i] = LocalBreaks(en->second, lang);
    }
    return out;
}
