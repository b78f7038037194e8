/*
 * Reads the text manifest of fonts, packs, sprites, frames and animations into a Manifest, and
 * answers questions about it. ParseManifest takes the text line by line: Tokenize splits it into
 * words, Parser::Line picks the handler by the first word, and the handler fills a spec from the
 * key=value words and stores it once they have all parsed. Frame and animation lines need their
 * sprite declared above them. Packs are checked against sprites only after the last line. The
 * first error stops the reading, with earlier lines already stored in the result.
 */
#include "Manifest.h"

#include <cstdlib>
#include <sstream>

#include "ByteWriter.h"

namespace {

// Splits a line into words; "quoted text" (also after key=) is one word.
std::vector<std::string> Tokenize(const std::string& line) {
    // The quotes themselves are dropped, so text="Play now" becomes the single word text=Play now.
    // Inside quotes, spaces and tabs are ordinary characters.
    std::vector<std::string> out;
    std::string cur;
    bool inQuote = false, have = false;
    for (char c : line) {
        if (c == '"') {
            inQuote = !inQuote;
            // Marks a word as begun even if nothing stands between the quotes, so "" yields an
            // empty word instead of vanishing.
            have = true;
        } else if (!inQuote && (c == ' ' || c == '\t')) {
            if (have) out.push_back(cur);
            cur.clear();
            have = false;
        } else {
            cur += c;
            have = true;
        }
    }
    if (have) out.push_back(cur);
    return out;
}

// Takes a decimal number only if it uses up the whole word: "12" passes, "12x" and an empty word
// fail. *v is left alone on failure.
bool ParseInt(const std::string& s, int* v) {
    if (s.empty()) return false;
    char* end;
    long n = strtol(s.c_str(), &end, 10);
    if (*end) return false;
    *v = int(n);
    return true;
}

// Splits at the first sep, so "64x32" with 'x' gives 64 and 32. If only the second half is bad, *a
// has already been written.
bool ParsePair(const std::string& s, char sep, int* a, int* b) {
    size_t p = s.find(sep);
    return p != std::string::npos && ParseInt(s.substr(0, p), a) && ParseInt(s.substr(p + 1), b);
}

bool ValidOrigin(const std::string& s) {
    int x, y;
    return s == "topleft" || OriginCentre(s, &x, &y);
}

// Six digits mean an opaque colour, so FF8000 becomes 0xFFFF8000. Eight digits bring their own
// alpha in the first two, so 80FF8000 stays as it is.
bool ParseColour(std::string s, uint32_t* c) {
    if (!s.empty() && s[0] == '#') s = s.substr(1);
    if (s.size() != 6 && s.size() != 8) return false;
    char* end;
    unsigned long v = strtoul(s.c_str(), &end, 16);
    if (*end) return false;
    *c = uint32_t(v) | (s.size() == 6 ? 0xFF000000u : 0);
    return true;
}

// Holds the manifest being filled and the reason for the last failure. The handlers return false
// through Fail, and ParseManifest puts the line number in front of err.
struct Parser {
    Manifest* m;
    std::string err;

    bool Fail(const std::string& why) {
        err = why;
        return false;
    }

    bool Option(const std::string& word, std::string* key, std::string* val) {
        // Only the first '=' separates, so a value may contain more of them.
        size_t p = word.find('=');
        if (p == std::string::npos) return Fail("expected key=value, got \"" + word + "\"");
        *key = word.substr(0, p);
        *val = word.substr(p + 1);
        return true;
    }

    bool SpriteOption(SpriteSpec& s, const std::string& key, const std::string& val) {
        if (key == "frames") return ParseInt(val, &s.frameCount) && s.frameCount > 0 ? true : Fail("bad frames");
        if (key == "anims") return ParseInt(val, &s.animCount) ? true : Fail("bad anims");
        if (key == "size") return ParsePair(val, 'x', &s.w, &s.h) ? true : Fail("bad size");
        // The comma expressions here store the value first and then give the result of the check;
        // a bad value remains only in a spec that is never stored.
        if (key == "origin") return (s.origin = val, ValidOrigin(val)) ? true : Fail("bad origin");
        if (key == "color") return ParseColour(val, &s.colour) ? true : Fail("bad color");
        if (key == "format") {
            s.format = val;
            return (val == "4444" || val == "5551" || val == "565" || val == "8888" || val == "p8" || val == "alpha")
                       ? true : Fail("bad format");
        }
        if (key == "font") return (s.fontKey = val, true);
        if (key == "latin") return (s.latinFontKey = val, true);
        if (key == "map") return (s.glyphMap = val, true);
        if (key == "lang") return (s.glyphLang = val, true);
        // The one option that adds up when repeated; for the others the last value wins.
        if (key == "also") return (s.alsoIn.push_back(val), true);
        return Fail("unknown sprite option " + key);
    }

    bool FrameOption(FrameSpec& f, const std::string& key, const std::string& val) {
        if (key == "size") return ParsePair(val, 'x', &f.w, &f.h) ? true : Fail("bad size");
        if (key == "origin") return (f.origin = val, ValidOrigin(val)) ? true : Fail("bad origin");
        if (key == "at") return ParsePair(val, ',', &f.atX, &f.atY) ? true : Fail("bad at");
        // hasColour records that the frame was given a colour of its own.
        if (key == "color") return (f.hasColour = ParseColour(val, &f.colour)) ? true : Fail("bad color");
        if (key == "text") {
            // "\n" in a frame's text breaks the line.
            f.text.clear();
            for (size_t i = 0; i < val.size(); ++i) {
                // A backslash before another character, or at the end of the text, stays as it is.
                bool lineBreak = val[i] == '\\' && i + 1 < val.size() && val[i + 1] == 'n';
                f.text += lineBreak ? '\n' : val[i];
                i += lineBreak ? 1 : 0;
            }
            return true;
        }
        if (key == "value") return ParseInt(val, &f.value) ? true : Fail("bad value");
        if (key == "turned") return (f.turned = val == "1", val == "0" || val == "1") ? true : Fail("bad turned");
        return Fail("unknown frame option " + key);
    }

    SpriteSpec* Sprite(const std::string& word) {
        int id;
        // The count check comes first because operator[] would add an empty sprite for an unknown
        // number.
        if (!ParseInt(word, &id) || !m->sprites.count(id)) return nullptr;
        return &m->sprites[id];
    }

    // Declares a sprite, numbered 0 to 255 and only once. It is built in a local and stored at the
    // end, so a bad option leaves no half-filled sprite behind.
    bool Sprite(const std::vector<std::string>& t) {
        SpriteSpec s;
        if (t.size() < 3 || !ParseInt(t[1], &s.id) || s.id < 0 || s.id > 255) return Fail("sprite <id> <pack> ...");
        if (m->sprites.count(s.id)) return Fail("sprite " + t[1] + " given twice");
        s.pack = t[2];
        for (size_t i = 3; i < t.size(); ++i) {
            std::string k, v;
            if (!Option(t[i], &k, &v) || !SpriteOption(s, k, v)) return false;
        }
        m->sprites[s.id] = s;
        return true;
    }

    // Gives one description to a frame or to a range of frames. A later line for the same frame
    // replaces the earlier one whole, so a range can be laid down first and single frames changed
    // after it.
    bool Frame(const std::vector<std::string>& t) {
        SpriteSpec* s = t.size() >= 4 ? Sprite(t[1]) : nullptr;
        if (!s) return Fail("frame <declared sprite> <frame>[-<last>] <kind> ...");
        int a, b;
        // "-1" fails as a pair because nothing stands before the '-'; it then parses as a single
        // number and is refused by the range check below.
        if (!ParsePair(t[2], '-', &a, &b)) {
            if (!ParseInt(t[2], &a)) return Fail("bad frame number");
            b = a;
        }
        if (a < 0 || b < a || b >= 1024) return Fail("bad frame range");
        FrameSpec f;
        f.kind = t[3];
        for (size_t i = 4; i < t.size(); ++i) {
            std::string k, v;
            if (!Option(t[i], &k, &v) || !FrameOption(f, k, v)) return false;
        }
        for (int i = a; i <= b; ++i) {
            FrameSpec g = f;
            bool counted = f.kind == "card" || f.kind == "tile" || f.kind == "flag" || f.kind == "avatar" ||
                           f.kind == "waitdots";
            // These kinds count up through a range: frames 10-12 of kind card with value=5 get the
            // values 5, 6 and 7. Other kinds repeat the same value.
            if (a != b && counted) g.value = f.value + (i - a);
            s->frames[i] = g;
            // The count only grows, so describing frame 12 makes it at least 13, while a larger
            // frames= option stands.
            if (i >= s->frameCount) s->frameCount = i + 1;
        }
        return true;
    }

    // Takes at least one frame:time pair; "5:100" is frame 5 with time 100. A second line for the
    // same animation replaces the first.
    bool Anim(const std::vector<std::string>& t) {
        SpriteSpec* s = t.size() >= 4 ? Sprite(t[1]) : nullptr;
        int a;
        if (!s || !ParseInt(t[2], &a) || a < 0) return Fail("anim <declared sprite> <anim> <frame>:<time> ...");
        AnimSpec an;
        for (size_t i = 3; i < t.size(); ++i) {
            int f, time;
            if (!ParsePair(t[i], ':', &f, &time)) return Fail("bad animation frame " + t[i]);
            an.frames.push_back({f, time});
        }
        s->anims[a] = an;
        return true;
    }

    bool Font(const std::vector<std::string>& t) {
        FontSpec f;
        if (t.size() != 5 || !ParseInt(t[3], &f.face) || !ParseInt(t[4], &f.pixelSize))
            return Fail("font <key> <file> <face> <pixels>");
        f.file = t[2];
        // A key given again takes the later font.
        m->fonts[t[1]] = f;
        return true;
    }

    bool Line(const std::vector<std::string>& t) {
        // t[0] exists because ParseManifest skips lines without words.
        const std::string& c = t[0];
        // Replaces the whole language list, while fontdir and pack lines each add one entry.
        if (c == "lang") return (m->languages.assign(t.begin() + 1, t.end()), true);
        if (c == "fontdir") return t.size() == 2 ? (m->fontDirs.push_back(t[1]), true) : Fail("fontdir <folder>");
        if (c == "pack") return t.size() == 2 ? (m->packs.push_back(t[1]), true) : Fail("pack <name>");
        if (c == "font") return Font(t);
        if (c == "sprite") return Sprite(t);
        if (c == "frame") return Frame(t);
        if (c == "anim") return Anim(t);
        return Fail("unknown command " + c);
    }
};

} // namespace

std::string ExpandPackName(const std::string& pattern, const std::string& lang) {
    // Only the first %L is replaced: "text_%L" with "en" gives "text_en". A name without it comes
    // back unchanged.
    size_t p = pattern.find("%L");
    return p == std::string::npos ? pattern : pattern.substr(0, p) + lang + pattern.substr(p + 2);
}

bool IsPlaceholder(const FrameSpec& f) {
    return f.text.empty() && (f.kind == "label" || f.kind == "button" || f.kind == "fill" || f.kind == "screen");
}

// An unknown sprite or an undescribed frame gives a default FrameSpec. Using find keeps the lookup
// from adding entries.
FrameSpec Manifest::FrameOf(int sprite, int f) const {
    auto s = sprites.find(sprite);
    if (s == sprites.end()) return FrameSpec();
    auto it = s->second.frames.find(f);
    return it != s->second.frames.end() ? it->second : FrameSpec();
}

std::string Manifest::PlaceholderList() const {
    std::string out;
    for (const auto& [id, s] : sprites) {
        // Sprites with a font key are left out of the list.
        if (!s.fontKey.empty()) continue;
        for (int f = 0; f < s.frameCount; ++f)
            if (IsPlaceholder(FrameOf(id, f))) out += "frame " + std::to_string(id) + " " + std::to_string(f) + "\n";
    }
    return out;
}

// Keeps the manifest's order: packs "common" and "text_%L" with languages en and fr give common,
// text_en, text_fr. Without languages a %L pack yields nothing.
std::vector<std::string> Manifest::ExpandedPacks() const {
    std::vector<std::string> out;
    for (const std::string& p : packs) {
        if (p.find("%L") == std::string::npos) {
            out.push_back(p);
            continue;
        }
        for (const std::string& l : languages) out.push_back(ExpandPackName(p, l));
    }
    return out;
}

namespace {

// Every pack of a sprite is declared, and all of them or none are one per
// language (the sprite is drawn once for each language or once for all).
std::string CheckSpritePacks(const Manifest& m, const SpriteSpec& s) {
    // The main pack sets the rule that the others must match.
    bool perLang = s.pack.find("%L") != std::string::npos;
    for (const std::string& pack : s.Packs()) {
        bool known = false;
        for (const std::string& pk : m.packs) known = known || pk == pack;
        // The reasons begin with a space because ParseManifest appends them to "sprite <id>"; an
        // empty string means no fault. Names are compared with %L unexpanded.
        if (!known) return " lies in undeclared pack " + pack;
        if ((pack.find("%L") != std::string::npos) != perLang) return " lies in per-language and shared packs";
    }
    return "";
}

} // namespace

std::vector<std::string> SpriteSpec::Packs() const {
    // The main pack comes first, then the also= packs in the order given.
    std::vector<std::string> out = {pack};
    out.insert(out.end(), alsoIn.begin(), alsoIn.end());
    return out;
}

bool ParseManifest(const std::string& text, Manifest* out, std::string* err) {
    Parser p{out, ""};
    std::istringstream in(text);
    std::string line;
    int n = 0;
    while (std::getline(in, line)) {
        // Blank and comment lines count too, so the number in an error matches the text.
        ++n;
        size_t hash = line.find('#');
        // '#' starts a comment unless it is part of a colour value.
        if (hash != std::string::npos && (hash == 0 || line[hash - 1] == ' ' || line[hash - 1] == '\t'))
            line = line.substr(0, hash);
        std::vector<std::string> t = Tokenize(line);
        if (t.empty()) continue;
        if (!p.Line(t)) {
            if (err) *err = "line " + std::to_string(n) + ": " + p.err;
            return false;
        }
    }
    // Checked after the last line so that a pack may be declared below the sprites that use it.
    for (const auto& kv : out->sprites) {
        std::string why = CheckSpritePacks(*out, kv.second);
        if (!why.empty()) {
            if (err) *err = "sprite " + std::to_string(kv.first) + why;
            return false;
        }
    }
    return true;
}

bool LoadManifest(const std::string& path, Manifest* out, std::string* err) {
    Bytes b;
    if (!ReadWholeFile(path, &b)) {
        if (err) *err = "cannot read " + path;
        return false;
    }
    return ParseManifest(std::string(b.begin(), b.end()), out, err);
}

bool OriginCentre(const std::string& origin, int* x, int* y) {
    *x = *y = 0;
    // "topleft" gives false here with x and y at 0, which is why ValidOrigin accepts it
    // separately; "center" gives true with 0, 0, and "12,20" gives those two numbers.
    return origin == "center" || ParsePair(origin, ',', x, y);
}
