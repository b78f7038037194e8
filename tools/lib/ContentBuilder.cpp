/*
 * Turns a content directory into the game's data files. Load must succeed first: it fills the
 * manifest, the text tables, the social, sound and terms data and the artist, and the Build
 * methods read these members. For a sprite, BuildSprite paints pictures or rasterises glyphs,
 * packs them into one texture and lays out frames and animations; BuildPacks then sorts the
 * results into pack files by language. ResolveText is the shared path from a text reference to its
 * lettering, and GlyphMapChars gives font frames and glyph maps the same character order.
 */
#include "ContentBuilder.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <sys/stat.h>
#include <set>

#include "Atlas.h"
#include "BbmWriter.h"
#include "FontCharTables.h"
#include "FontRasterizer.h"
#include "GlyphCells.h"
#include "GlyphMapWriter.h"
#include "PackWriter.h"
#include "ResourceNames.h"
#include "ServiceCatalogue.h"
#include "SocialFontPack.h"
#include "SocialResPack.h"
#include "SocialTextPack.h"
#include "SoundWriter.h"
#include "TextPackWriter.h"
#include "TextTable.h"
#include "Utf8.h"
#include "VQLiveCharMap.h"


namespace {

// Drops one leading backslash and everything from the last dot, so "\menu.x" gives "menu"; a name
// without a dot stays whole. FramePictures letters placeholder frames with it.
std::string SpriteStem(int id) {
    std::string f = kBSpriteFile[id].file;
    if (!f.empty() && f[0] == '\\') f = f.substr(1);
    size_t dot = f.rfind('.');
    return dot == std::string::npos ? f : f.substr(0, dot);
}

int SpriteTexture(int id) {
    const BSpriteEntry& e = kBSpriteFile[id];
    // The casts keep bytes from 0x80 up positive where char is signed.
    return ImagePairToTexture((unsigned char)e.images[0], (unsigned char)e.images[1]);
}

// Changes only A to Z, whatever the locale; language codes such as "KR" become the "kr" of file
// names this way.
std::string Lower(std::string s) {
    for (char& c : s) c = char(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return s;
}

// The character a Latin font frame shows for its byte code: the game draws
// the masculine ordinal with the frame of code A4 and the trademark sign with
// the frame of code FE.
char32_t LatinGlyph(unsigned char code) {
    // Other codes pass through unchanged, which works because the first 256 Unicode code points
    // equal Latin-1.
    if (code == 0xA4) return 0xBA;
    if (code == 0xFE) return 0x2122;
    return code;
}

// An empty or unknown name falls through to RGBA4444, so a misspelt format in the manifest raises
// no error here.
BbmFormat FormatOf(const std::string& f) {
    if (f == "5551") return BBM_RGBA5551;
    if (f == "565") return BBM_RGB565;
    if (f == "8888") return BBM_RGBA8888;
    if (f == "p8") return BBM_PALETTE8_RGBA8;
    if (f == "alpha") return BBM_ALPHA;
    return BBM_RGBA4444;
}

// Rounds a channel to the nearest of 2^bits levels and spreads it over 0 to 255 again. With 4
// bits, 200 becomes level (3000 + 127) / 255 = 12, then 12 * 255 / 15 = 204. 0 and 255 stay exact,
// and 8 bits change nothing.
uint8_t KeepBits(uint8_t v, int bits) {
    int levels = (1 << bits) - 1;
    return uint8_t((v * levels + 127) / 255 * 255 / levels);
}

// Lowers the colour precision of a picture until it has at most 256 colours,
// so that it can be written as a paletted texture.
void ReduceToPalette(Image& img) {
    // The first pass, at 8 bits, is lossless, so a picture that already fits keeps its colours. At
    // 2 bits four channels allow at most 4^4 = 256 combinations, so the loop returns by then at
    // the latest.
    for (int bits = 8; bits >= 1; --bits) {
        std::set<uint32_t> colours;
        // The count is tested once per row, which ends a hopeless pass early.
        for (int y = 0; y < img.Height() && colours.size() <= 256; ++y)
            for (int x = 0; x < img.Width(); ++x) {
                Rgba p = img.At(x, y);
                // Each colour gets its own 32-bit key. The cast on red matters: shifting an int of
                // 128 or more by 24 would overflow.
                colours.insert(uint32_t(KeepBits(p.r, bits)) << 24 | KeepBits(p.g, bits) << 16 |
                               KeepBits(p.b, bits) << 8 | KeepBits(p.a, bits));
            }
        if (colours.size() > 256) continue;
        for (int y = 0; y < img.Height(); ++y)
            for (int x = 0; x < img.Width(); ++x) {
                Rgba p = img.At(x, y);
                img.Set(x, y, Rgba{KeepBits(p.r, bits), KeepBits(p.g, bits), KeepBits(p.b, bits), KeepBits(p.a, bits)});
            }
        return;
    }
}

// One module and one frame per picture; a frame's origin is its picture's
// centre, a point at a fixed distance from the centre, or its top-left corner
// (moved by its placement); glyphs at top left.
SpriteLayout LayoutFrames(const std::vector<Image>& pics, const std::vector<AtlasPlace>& places,
                          const std::vector<FrameSpec>* specs) {
    SpriteLayout layout;
    for (size_t i = 0; i < pics.size(); ++i) {
        int w = pics[i].Width(), h = pics[i].Height();
        int cx = 0, cy = 0;
        // Font sprites pass no specs, so their glyphs keep the offset 0, 0.
        bool centred = specs && OriginCentre((*specs)[i].origin, &cx, &cy);
        // A centred frame is offset by half its size: 50 pixels wide around cx 0 starts at -25.
        // Otherwise the frame's own placement applies.
        int ox = centred ? cx - w / 2 : (specs ? (*specs)[i].atX : 0);
        int oy = centred ? cy - h / 2 : (specs ? (*specs)[i].atY : 0);
        layout.modules.push_back(SpriteModule{places[i].x, places[i].y, w, h});
        layout.fmodules.push_back(SpriteFModule{int(i), ox, oy, 0});
        layout.frames.push_back(SpriteFrame{int(i), 1, ox, oy, w, h, {0, 0, 0, 0}});
    }
    return layout;
}

// Animation a shows frame a unless the manifest describes it; false when an
// animation names a frame the sprite lacks.
bool AddAnimations(const SpriteSpec& s, SpriteLayout* layout) {
    int nFrames = int(layout->frames.size());
    // A negative count means the manifest gave none, and there is then one animation per frame.
    int nAnims = s.animCount >= 0 ? s.animCount : nFrames;
    for (int a = 0; a < nAnims; ++a) {
        auto an = s.anims.find(a);
        // Without a description the frame number wraps: with 4 frames, animation 6 shows frame 2
        // for a single step.
        std::vector<std::pair<int, int>> steps =
            an != s.anims.end() ? an->second.frames : std::vector<std::pair<int, int>>{{a % nFrames, 1}};
        // The start index is the current end of aframes, so this must run before the steps are
        // appended.
        layout->anims.push_back(SpriteAnim{int(layout->aframes.size()), int(steps.size())});
        for (const auto& st : steps) {
            // Frame numbers must exist in this sprite and the second value must lie in 0 to 255.
            // On failure the layout is left partly filled.
            if (st.first < 0 || st.first >= nFrames || st.second < 0 || st.second > 255) return false;
            layout->aframes.push_back(SpriteAFrame{st.first, st.second, 0, 0, 0});
        }
    }
    return true;
}

// Tests by opening for reading, so a file that exists but can't be read counts as absent.
bool FileExists(const std::string& p) {
    FILE* f = fopen(p.c_str(), "rb");
    if (f) fclose(f);
    return f != nullptr;
}

} // namespace

// The service's limit on the terms of use, in bytes.
const size_t kTermsMax = 64 * 1024;

// True when the social layer's fonts draw every character of the text.
bool SocialFontsDraw(const std::string& text) {
    // Built once, on the first call. The newline is added by hand because it is a line break and
    // needs no glyph; the unknown glyph and glyphs with code 0 are left out.
    static const std::set<char32_t> drawn = [] {
        std::set<char32_t> codes{U'\n'};
        for (int g = 0; g < vqlive::kGlyphCount; ++g)
            if (g != vqlive::kGlyphUnknown && SocialGlyphCode(g)) codes.insert(SocialGlyphCode(g));
        return codes;
    }();
    std::vector<char32_t> chars;
    // Text that isn't valid UTF-8 counts as not drawable.
    if (!Utf8Decode(text, &chars)) return false;
    return std::all_of(chars.begin(), chars.end(), [](char32_t c) { return drawn.count(c) != 0; });
}

// The terms of use of each language that has a file; English must have one.
bool LoadTerms(const std::string& dir, const std::vector<std::string>& languages,
               std::map<std::string, std::string>* out, std::string* err) {
    for (const std::string& lang : languages) {
        const std::string path = dir + Lower(lang) + ".txt";
        Bytes bytes;
        // A missing translation is skipped, but a missing English file goes on to the read below
        // and fails there with a message.
        if (!FileExists(path) && lang != "EN") continue;
        if (!ReadWholeFile(path, &bytes)) return (*err = "cannot read " + path, false);
        std::string text(bytes.begin(), bytes.end());
        // Carriage returns go before the size and font checks, so files with Windows line ends
        // pass and the limit counts only the bytes that are kept.
        text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
        if (text.empty() || text.size() > kTermsMax)
            return (*err = path + ": the terms must hold 1 to 65536 bytes", false);
        if (!SocialFontsDraw(text)) return (*err = path + ": a character the social fonts do not draw", false);
        (*out)[lang] = text;
    }
    return true;
}

bool ContentBuilder::Load(const std::string& dir, std::string* err) {
    // The manifest comes first because its languages and font directories steer the reads that
    // follow. A failure returns at once and leaves the members loaded so far filled.
    if (!LoadManifest(dir + "/manifest.txt", &mManifest, err)) return false;
    TextTable english;
    if (!LoadTextTable(dir + "/text/en.txt", &english, err)) return false;
    for (const std::string& lang : mManifest.languages) {
        TextTable own;
        std::string path = dir + "/text/" + Lower(lang) + ".txt";
        // A language without a file is no error: its own table stays empty and is combined with
        // the English one below. EN skips the read, since its file is already loaded.
        if (lang != "EN" && FileExists(path) && !LoadTextTable(path, &own, err)) return false;
        mTexts[lang] = LanguageTexts(english, own, lang, kTextCount);
    }
    // ResolveText and SocialText fall back on English, and ResolveText looks it up with at(),
    // which would throw without this entry.
    if (!mTexts.count("EN")) return (*err = "the manifest lists no language EN", false);
    if (!LoadTextTable(dir + "/social/en.txt", &mSocialTexts, err)) return false;
    for (const std::string& lang : mManifest.languages) {
        std::string path = dir + "/social/" + Lower(lang) + ".txt";
        // The map entry is made only when the file exists; SocialText copes with a language that
        // has none.
        if (lang != "EN" && FileExists(path) && !LoadTextTable(path, &mSocialOwnTexts[lang], err)) return false;
    }
    if (!LoadSocialFontList(dir + "/social/fonts.txt", mManifest.fontDirs, &mSocialFonts, err)) return false;
    Bytes catalogue;
    if (!ReadWholeFile(dir + "/service/catalogue.txt", &catalogue))
        return (*err = "cannot read service/catalogue.txt", false);
    mCatalogueSource.assign(catalogue.begin(), catalogue.end());
    Bytes menu;
    if (!ReadWholeFile(dir + "/social/menu.txt", &menu)) return (*err = "cannot read social/menu.txt", false);
    // The parser's message is prefixed with the file name, since it gets only the text and not its
    // path.
    if (!ParseSocialFrames(std::string(menu.begin(), menu.end()), &mSocialFrames, err))
        return (*err = "social/menu.txt: " + *err, false);
    if (!LoadTerms(dir + "/terms/", mManifest.languages, &mTerms, err)) return false;
    Bytes sounds;
    if (!ReadWholeFile(dir + "/sounds.txt", &sounds)) return (*err = "cannot read sounds.txt", false);
    if (!ParseSounds(std::string(sounds.begin(), sounds.end()), &mSounds, err)) return false;
    Bytes flagText;
    FlagDesigns flags;
    if (!ReadWholeFile(dir + "/flags.txt", &flagText)) return (*err = "cannot read flags.txt", false);
    if (!ParseFlags(std::string(flagText.begin(), flagText.end()), &flags, err))
        return (*err = "flags.txt: " + *err, false);
    mArtist.SetFlags(flags);
    FontSpec label, cjk;
    // Both fonts must resolve to full paths before the artist can open them.
    return ResolveFont("label", &label, err) && ResolveFont("cjk", &cjk, err) &&
           mArtist.Open(label.file, cjk.file, err);
}

bool ContentBuilder::ResolveFont(const std::string& key, FontSpec* out, std::string* err) const {
    auto it = mManifest.fonts.find(key);
    if (it == mManifest.fonts.end()) return (*err = "the manifest has no font " + key, false);
    *out = it->second;
    // Directories are tried in manifest order and the first hit wins. When none has the file, out
    // still holds the spec with its bare file name, so callers must check the result.
    for (const std::string& d : mManifest.fontDirs)
        if (FileExists(d + "/" + out->file)) {
            out->file = d + "/" + out->file;
            return true;
        }
    *err = "font file " + out->file + " not found (install fonts-dejavu-core and fonts-wqy-zenhei)";
    return false;
}

std::string ContentBuilder::ResolveText(const std::string& text, const std::string& lang) const {
    // Plain text returns untouched, break marks included; a lone "@" is plain text too.
    if (text.size() < 2 || text[0] != '@') return text;
    int id = atoi(text.c_str() + 1);
    const std::vector<std::string>& t = mTexts.at(mTexts.count(lang) ? lang : "EN");
    // An id out of range yields the reference itself, so "@9999" appears as lettering instead of
    // stopping the build.
    std::string s = (id >= 0 && id < int(t.size())) ? t[id] : text;
    // The Korean layout breaks lines at '|'; elsewhere '|' only allows a break.
    if (lang == "KR")
        std::replace(s.begin(), s.end(), '|', '\n');
    else
        s.erase(std::remove(s.begin(), s.end(), '|'), s.end());
    // A tilde is a forced line break in every language. "A|B~C" gives the lines A, B and C in
    // Korean, but AB and C elsewhere.
    std::replace(s.begin(), s.end(), '~', '\n');
    return s;
}

bool ContentBuilder::FramePictures(const SpriteSpec& s, const std::string& lang, std::vector<Image>* pics,
                                   std::vector<FrameSpec>* specs, std::string* err) {
    for (int f = 0; f < s.frameCount; ++f) {
        // Values set on the frame win over the sprite's defaults; a width or height of 0 means not
        // set.
        FrameSpec fs = mManifest.FrameOf(s.id, f);
        PictureSpec p;
        p.kind = fs.kind;
        p.w = fs.w ? fs.w : s.w;
        p.h = fs.h ? fs.h : s.h;
        p.colour = fs.hasColour ? fs.colour : s.colour;
        p.value = fs.value;
        p.turned = fs.turned;
        p.text = IsPlaceholder(fs) ? SpriteStem(s.id) + " " + std::to_string(f) : ResolveText(fs.text, lang);
        // A label grows to hold its text: at width 40 with text 65 wide it becomes 65. It never
        // shrinks below the given width, and other kinds keep theirs.
        if (p.kind == "label") p.w = std::max(p.w, mArtist.LabelWidth(p.text));
        Image img;
        if (!mArtist.Paint(p, &img))
            return (*err = "sprite " + std::to_string(s.id) + " frame " + std::to_string(f) + ": unknown kind " +
                           p.kind, false);
        fs.w = img.Width();
        fs.h = img.Height();
        // LayoutFrames sees only the frame specs, so the sprite's default origin has to be filled
        // in here.
        if (fs.origin.empty()) fs.origin = s.origin;
        pics->push_back(img);
        specs->push_back(fs);
    }
    return true;
}

bool ContentBuilder::OpenFont(const std::string& key, FontRasterizer* out, std::string* err) const {
    FontSpec spec;
    return ResolveFont(key, &spec, err) && out->Open(spec.file, spec.face, spec.pixelSize, err);
}

std::vector<char32_t> ContentBuilder::FontChars(const SpriteSpec& s) const {
    std::vector<char32_t> chars;
    // A sprite without a glyph map follows the fixed Latin table, one frame per byte code. One
    // with a map takes the very list that BuildGlyphMaps writes, so frame numbers and map entries
    // agree.
    if (s.glyphMap.empty()) {
        for (char c : FONT_CharTable) chars.push_back(LatinGlyph((unsigned char)c));
    } else {
        for (char16_t c : GlyphMapChars(s.glyphLang)) chars.push_back(c);
    }
    return chars;
}

bool ContentBuilder::GlyphPictures(const SpriteSpec& s, std::vector<Image>* pics, std::string* err) {
    FontRasterizer face, latin;
    // The second face is optional; without its key the renderer gets a null pointer.
    bool hasLatin = !s.latinFontKey.empty();
    if (!OpenFont(s.fontKey, &face, err) || (hasLatin && !OpenFont(s.latinFontKey, &latin, err))) return false;
    *pics = RenderGlyphCells(face, hasLatin ? &latin : nullptr, FontChars(s));
    return true;
}

std::vector<char16_t> ContentBuilder::GlyphMapChars(const std::string& lang) const {
    // The set removes duplicates and sorts by code, so the same texts give the same frame order on
    // each build. Adding a character to a text can shift the frames after it, so the map and the
    // font sprite must be rebuilt together.
    std::set<char16_t> set;
    for (char16_t c = 0x21; c < 0x7F; ++c) set.insert(c); // names and numbers the game builds
    auto it = mTexts.find(lang);
    if (it != mTexts.end()) {
        for (const std::string& t : it->second) {
            std::vector<char32_t> cps;
            // Text that can't be decoded adds nothing and is not reported. An unknown language
            // still yields the space and the 94 ASCII characters.
            if (!Utf8Decode(t, &cps)) continue;
            for (char32_t c : cps)
                if (c > 0x20 && c <= 0xFFFF) set.insert(char16_t(c));
        }
    }
    std::vector<char16_t> out = {u' '}; // frame 0, also drawn for characters the map lacks
    out.insert(out.end(), set.begin(), set.end());
    return out;
}

bool ContentBuilder::BuildSprite(int id, const std::string& lang, Bytes* bsprite, Bytes* bbm, std::string* err) {
    auto it = mManifest.sprites.find(id);
    // The upper bound protects the lookups in kBSpriteFile, which is indexed by sprite id.
    if (it == mManifest.sprites.end() || id >= kBSpriteCount)
        return (*err = "no sprite " + std::to_string(id) + " in the manifest", false);
    const SpriteSpec& s = it->second;
    std::vector<Image> pics;
    std::vector<FrameSpec> specs;
    bool font = !s.fontKey.empty();
    // Glyph sprites leave specs empty, which is why the layout call below gets a null pointer for
    // them.
    if (!(font ? GlyphPictures(s, &pics, err) : FramePictures(s, lang, &pics, &specs, err))) return false;
    BbmFormat fmt = FormatOf(s.format);
    std::vector<AtlasPlace> places;
    Image texture;
    // The packer is told when the texture will be paletted, because WriteBbm refuses that format
    // unless both sides are powers of two.
    if (!PackAtlas(pics, fmt == BBM_PALETTE8_RGBA8, &places, &texture))
        return (*err = "sprite " + std::to_string(id) + ": frames do not fit one texture", false);
    SpriteLayout layout = LayoutFrames(pics, places, font ? nullptr : &specs);
    if (!AddAnimations(s, &layout))
        return (*err = "sprite " + std::to_string(id) + ": an animation shows a frame it does not have", false);
    *bsprite = WriteBSprite(layout);
    // Colours are reduced after packing because one palette serves the whole texture, and before
    // writing because more than 256 colours would give an empty result.
    if (fmt == BBM_PALETTE8_RGBA8) ReduceToPalette(texture);
    *bbm = WriteBbm(texture, fmt);
    if (bbm->empty()) return (*err = "sprite " + std::to_string(id) + ": texture too large", false);
    return true;
}

bool ContentBuilder::BuildPacks(const std::string& outDir, std::string* err) {
    std::map<std::string, PackWriter> packs;
    // Naming a pack creates it, so each expanded pack is written even if no sprite lands in it.
    for (const std::string& name : mManifest.ExpandedPacks()) packs[name];
    for (const auto& kv : mManifest.sprites) {
        const SpriteSpec& s = kv.second;
        // Only sprites whose pack name holds %L are built once per language; the rest are built
        // once, with English lettering.
        bool perLang = s.pack.find("%L") != std::string::npos;
        std::vector<std::string> langs = perLang ? mManifest.languages : std::vector<std::string>{"EN"};
        for (const std::string& lang : langs) {
            Bytes bsprite, bbm;
            if (!BuildSprite(s.id, lang, &bsprite, &bbm, err)) return false;
            for (const std::string& name : s.Packs()) {
                PackWriter& pack = packs[ExpandPackName(name, lang)];
                // Layout and texture go into the same pack under the names in the game's own
                // tables, which link the sprite to its texture.
                if (!pack.Add(kBSpriteFile[s.id].file, bsprite, err) ||
                    !pack.Add(kImageList[SpriteTexture(s.id)], bbm, err))
                    return false;
            }
        }
    }
    // Writing starts only after all sprites are built, so a sprite that fails leaves no pack
    // written.
    for (const auto& kv : packs)
        if (!WriteWholeFile(outDir + "/" + kv.first, kv.second.Build()))
            return (*err = "cannot write " + outDir + "/" + kv.first, false);
    return true;
}

bool ContentBuilder::BuildTextPacks(const std::string& outDir, std::string* err) {
    for (const std::string& lang : mManifest.languages) {
        std::string path = outDir + "/text_menu_" + Lower(lang) + ".bin";
        Bytes b = WriteTextPack(mTexts[lang]);
        // An empty pack means that the writer refused the texts, and it is reported like a failed
        // write.
        if (b.empty() || !WriteWholeFile(path, b)) return (*err = "cannot write " + path, false);
    }
    return true;
}

bool ContentBuilder::BuildGlyphMaps(const std::string& outDir, std::string* err) {
    for (const auto& kv : mManifest.sprites) {
        const SpriteSpec& s = kv.second;
        if (s.glyphMap.empty()) continue;
        std::string path = outDir + "/" + s.glyphMap;
        // Uses the same glyphLang as FontChars; a different language here would make the game draw
        // wrong frames.
        if (!WriteWholeFile(path, WriteGlyphMap(GlyphMapChars(s.glyphLang))))
            return (*err = "cannot write " + path, false);
    }
    return true;
}

bool ContentBuilder::BuildSounds(const std::string& outDir, std::string* err) {
    for (const SoundSpec& s : mSounds) {
        std::vector<int16_t> pcm = Synthesize(s);
        // Only names longer than the extension itself count as Ogg. For those the WAV is an
        // intermediate: "a.ogg" is synthesised to "a.ogg.tmp.wav" and then encoded.
        bool ogg = s.file.size() > 4 && s.file.compare(s.file.size() - 4, 4, ".ogg") == 0;
        std::string wav = outDir + "/" + (ogg ? s.file + ".tmp.wav" : s.file);
        if (pcm.empty() || !WriteWholeFile(wav, WriteWav(pcm, kSoundRate)))
            return (*err = "cannot write " + wav, false);
        if (!ogg) continue;
        bool ok = EncodeOgg(wav, outDir + "/" + s.file, err);
        // Removed before the result is tested, so a failed encoding leaves no temporary file
        // behind.
        remove(wav.c_str());
        if (!ok) return false;
    }
    return true;
}

bool ContentBuilder::BuildAll(const std::string& outDir, std::string* err) {
    // Stops at the first step that fails and keeps the files already written. outDir must exist,
    // since only its terms folder is created.
    return BuildPacks(outDir, err) && BuildTextPacks(outDir, err) && BuildGlyphMaps(outDir, err) &&
           BuildSounds(outDir, err) && BuildSocialStrings(outDir, err) && BuildSocialFonts(outDir, err) &&
           BuildSocialResources(outDir, err) && BuildServiceCatalogue(outDir, err) && BuildGapList(outDir, err) &&
           BuildTerms(outDir, err);
}

bool ContentBuilder::BuildTerms(const std::string& outDir, std::string* err) {
    const std::string folder = outDir + "/terms";
    // An existing folder is fine, so a build can be repeated into the same place.
    if (mkdir(folder.c_str(), 0755) != 0 && errno != EEXIST) return (*err = "cannot make " + folder, false);
    for (const auto& [lang, text] : mTerms) {
        // The name keeps the manifest's spelling of the code, while the source file's name is in
        // lower case.
        const std::string path = folder + "/" + lang + ".txt";
        if (!WriteWholeFile(path, Bytes(text.begin(), text.end()))) return (*err = "cannot write " + path, false);
    }
    return true;
}

bool ContentBuilder::BuildServiceCatalogue(const std::string& outDir, std::string* err) {
    std::string text;
    auto resolve = [this](const std::string& t, const std::string& lang) { return ResolveText(t, lang); };
    // The leading colons pick the free function; without them the member of the same name would
    // hide it.
    if (!::BuildServiceCatalogue(mCatalogueSource, mArtist, resolve, &text, err)) return false;
    const std::string path = outDir + "/service_catalogue.txt";
    if (!WriteWholeFile(path, Bytes(text.begin(), text.end()))) return (*err = "cannot write " + path, false);
    return true;
}

bool ContentBuilder::BuildGapList(const std::string& outDir, std::string* err) {
    const std::string list = mManifest.PlaceholderList(), path = outDir + "/content_gaps.txt";
    // With no placeholders the file is still written, empty.
    if (!WriteWholeFile(path, Bytes(list.begin(), list.end()))) return (*err = "cannot write " + path, false);
    return true;
}

std::string ContentBuilder::SocialText(int id, const std::string& lang) const {
    auto own = mSocialOwnTexts.find(lang);
    // The choice is made per id: a language table that lacks this one text falls back to English
    // for it alone.
    const TextTable* table = own != mSocialOwnTexts.end() && own->second.count(id) ? &own->second : &mSocialTexts;
    auto it = table->find(id);
    if (it == table->end()) return "";
    std::string text = it->second;
    // In social text a bar is a line break in every language, unlike in ResolveText.
    std::replace(text.begin(), text.end(), '|', '\n');
    // A social text may itself refer to a game text: "@12" yields game text 12 in this language,
    // with the game's own break rules.
    return text.size() > 1 && text[0] == '@' ? ResolveText(text, lang) : text;
}

bool ContentBuilder::BuildSocialResources(const std::string& outDir, std::string* err) {
    Bytes pak;
    std::string path = outDir + "/vql_res.pak";
    // A frame lettered "@<id>/<LANG>" is shown to one language: the game's text
    // of that id in that language.
    std::vector<SocialFrameSpec> frames = mSocialFrames;
    for (SocialFrameSpec& f : frames) {
        const std::string& t = f.picture.text;
        const size_t slash = t.find('/');
        if (t.size() < 2 || t[0] != '@' || slash == std::string::npos) continue;
        const std::string lang = t.substr(slash + 1);
        // Checked here because ResolveText would quietly use English for an unknown language.
        if (!mTexts.count(lang)) return (*err = "social menu frame " + std::to_string(f.frame) + ": no language " + lang, false);
        // "@57/KR" becomes game text 57 in Korean, and "@s57/KR" social text 57. The digits start
        // at position 2 for the second form because of the s.
        f.picture.text = t[1] == 's' ? SocialText(atoi(t.c_str() + 2), lang) : ResolveText(t.substr(0, slash), lang);
    }
    if (!BuildSocialResPack(mArtist, frames, &pak, err)) return false;
    if (!WriteWholeFile(path, pak)) return (*err = "cannot write " + path, false);
    return true;
}

bool ContentBuilder::BuildSocialFonts(const std::string& outDir, std::string* err) {
    Bytes pak;
    std::string path = outDir + "/vql_font.pak";
    if (!BuildSocialFontPack(mSocialFonts, &pak, err)) return false;
    if (!WriteWholeFile(path, pak)) return (*err = "cannot write " + path, false);
    return true;
}

bool ContentBuilder::BuildSocialStrings(const std::string& outDir, std::string* err) {
    Bytes pak;
    std::string path = outDir + "/vql_str.pak";
    // Gets the game's texts as well as both social tables, so Load must have filled all three.
    if (!BuildSocialStringPack(mSocialTexts, mSocialOwnTexts, mTexts, &pak, err)) return false;
    if (!WriteWholeFile(path, pak)) return (*err = "cannot write " + path, false);
    return true;
}
