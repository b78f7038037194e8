/*
 * Turns the catalogue source into records line by line, in source order, painting each picture
 * through the artist and encoding it on the way. The first bad line ends the run with its number
 * in *err. *out then holds the records written so far, so it is a whole catalogue only when the
 * result is true.
 */
#include "ServiceCatalogue.h"

#include <cstdlib>
#include <sstream>
#include <vector>

#include "PngWriter.h"

namespace {

// The social layer's languages, as the service keeps its users' languages.
const char* const kLanguages[] = {"EN", "DE", "FR", "IT", "ES"};
const int kIconSize = 64;

// Splits at runs of white space, so a field of the source cannot hold a space.
std::vector<std::string> Words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

// A field of a service record: no control byte and none of its separators.
bool Plain(const std::string& text) {
    if (text.empty()) return false;
    // Unsigned, so that UTF-8 bytes from 0x80 up pass; as negative chars they would fall below
    // 0x20 and be refused.
    for (unsigned char c : text)
        if (c < 0x20 || c == 0x7F || c == '|' || c == '^') return false;
    return true;
}

bool Ring(const Artist& artist, const std::string& colour, const std::string& mark, std::string* out) {
    PictureSpec spec;
    spec.kind = "ring";
    spec.w = spec.h = kIconSize;
    // Six hex digits made opaque: "FF8000" becomes 0xFFFF8000.
    spec.colour = 0xFF000000u | uint32_t(strtoul(colour.c_str(), nullptr, 16));
    spec.text = mark;
    Image img(kIconSize, kIconSize);
    if (!artist.Paint(spec, &img)) return false;
    *out = Base64(EncodePng(img));
    return true;
}

} // namespace

bool BuildServiceCatalogue(const std::string& source, const Artist& artist,
                           const std::function<std::string(const std::string&, const std::string&)>& text,
                           std::string* out, std::string* err) {
    std::istringstream in(source);
    *out = "zax-catalogue 1\n";
    bool game = false;
    int lineNo = 0;
    for (std::string line; std::getline(in, line);) {
        ++lineNo;
        std::vector<std::string> w = Words(line);
        const std::string where = "service/catalogue.txt line " + std::to_string(lineNo);
        // The empty test must come first, since w[0] exists only on a line with words. An indented
        // '#' also starts a comment.
        if (w.empty() || w[0][0] == '#') continue;
        std::string icon;
        if (w[0] == "game" && w.size() == 4) {
            // The comma sets the reason, then yields false as the value returned.
            if (!Plain(w[1]) || !Ring(artist, w[2], w[3], &icon)) return (*err = where + ": bad game", false);
            *out += "game\t" + w[1] + "\t" + icon + "\n";
            game = true;
        } else if (w[0] == "trophy" && w.size() == 7) {
            // atoi gives 0 for a word that is no number, so such an id is refused here too.
            if (atoi(w[1].c_str()) <= 0 || !Ring(artist, w[5], w[6], &icon))
                return (*err = where + ": bad trophy", false);
            *out += "trophy\t" + w[1] + "\t" + w[2] + "\t" + icon + "\n";
            // The fourth and fifth words are text ids, looked up once per language, so a trophy is
            // followed by five text records.
            for (const char* lang : kLanguages) {
                std::string name = text(w[3], lang), description = text(w[4], lang);
                // Line breaks turn into spaces before the check: Plain would refuse them, and in
                // the output they would split the record.
                for (std::string* t : {&name, &description})
                    for (char& c : *t)
                        if (c == '\n') c = ' ';
                if (!Plain(name) || !Plain(description))
                    return (*err = where + ": a text in " + lang + " is empty or holds a separator", false);
                *out += "text\t" + w[1] + "\t" + lang + "\t" + name + "\t" + description + "\n";
            }
        } else if (w[0] == "avatars" && w.size() == 2) {
            // "avatars 3" writes s0, s1 and s2.
            for (int n = 0; n < atoi(w[1].c_str()); ++n) {
                PictureSpec spec;
                spec.kind = "avatar";
                spec.w = spec.h = kIconSize;
                spec.value = n;
                Image img(kIconSize, kIconSize);
                if (!artist.Paint(spec, &img)) return (*err = where + ": bad avatar", false);
                *out += "avatar\ts" + std::to_string(n) + "\t" + Base64(EncodePng(img)) + "\n";
            }
        } else {
            return (*err = where + ": not a catalogue line", false);
        }
    }
    if (!game) return (*err = "service/catalogue.txt names no game", false);
    return true;
}
