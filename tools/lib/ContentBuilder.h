// Builds the game's whole data set from the repository's content sources:
// the resource packs with every sprite and texture, the text packs, the
// glyph maps of the Japanese and Korean fonts, and the sounds.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "Artist.h"
#include "BSpriteWriter.h"
#include "ByteWriter.h"
#include "FontRasterizer.h"
#include "Manifest.h"
#include "SocialFontPack.h"
#include "SocialResPack.h"
#include "SoundSynth.h"
#include "TextTable.h"

// Number of texts in every text pack: ids 0 to kTextCount - 1.
const int kTextCount = 574;

class ContentBuilder {
public:
    // Reads manifest.txt, text/<lang>.txt, social/, terms/ and sounds.txt from contentDir and
    // opens the fonts; false with the reason.
    bool Load(const std::string& contentDir, std::string* err);
    // Writes everything into outDir.
    bool BuildAll(const std::string& outDir, std::string* err);

    bool BuildPacks(const std::string& outDir, std::string* err);
    bool BuildTextPacks(const std::string& outDir, std::string* err);
    bool BuildGlyphMaps(const std::string& outDir, std::string* err);
    bool BuildSounds(const std::string& outDir, std::string* err);
    // The social layer's string pack vql_str.pak.
    bool BuildSocialStrings(const std::string& outDir, std::string* err);
    // The social layer's font pack vql_font.pak.
    bool BuildSocialFonts(const std::string& outDir, std::string* err);
    // The social layer's sprites "menu" and "flag" in vql_res.pak.
    bool BuildSocialResources(const std::string& outDir, std::string* err);
    // service_catalogue.txt: the online service's catalogue of this game.
    bool BuildServiceCatalogue(const std::string& outDir, std::string* err);
    // content_gaps.txt: the placeholder frames, which the program reports
    // when a screen draws one.
    bool BuildGapList(const std::string& outDir, std::string* err);
    // terms/<LANG>.txt: the online service's terms of use in each language
    // that has them (English always), as the social layer shows them.
    bool BuildTerms(const std::string& outDir, std::string* err);
    // The terms of use by language code, as read from terms/<lang>.txt.
    const std::map<std::string, std::string>& Terms() const { return mTerms; }

    // One sprite's layout and texture for a language (code as in the manifest).
    bool BuildSprite(int id, const std::string& lang, Bytes* bsprite, Bytes* bbm, std::string* err);
    // The characters of a language's glyph map, frame 0 first.
    std::vector<char16_t> GlyphMapChars(const std::string& lang) const;
    // The characters of a font sprite's frames, in frame order.
    std::vector<char32_t> FontChars(const SpriteSpec& s) const;
    // Opens the manifest's font of a key; false with the reason.
    bool OpenFont(const std::string& key, FontRasterizer* out, std::string* err) const;

    const Manifest& GetManifest() const { return mManifest; }
    const Artist& GetArtist() const { return mArtist; }
    // A frame's text as its picture of a language is lettered: "@N" is text
    // N of the language, with its break marks read.
    std::string ResolveText(const std::string& text, const std::string& lang) const;
    const std::vector<std::string>& Texts(const std::string& lang) const { return mTexts.at(lang); }
    // The social layer's text of an id in a language (English where the
    // language has none; "" for none at all), its break marks read.
    std::string SocialText(int id, const std::string& lang) const;

private:
    bool ResolveFont(const std::string& key, FontSpec* out, std::string* err) const;
    bool FramePictures(const SpriteSpec& s, const std::string& lang, std::vector<Image>* pics,
                       std::vector<FrameSpec>* specs, std::string* err);
    bool GlyphPictures(const SpriteSpec& s, std::vector<Image>* pics, std::string* err);

    Manifest mManifest;
    std::map<std::string, std::vector<std::string>> mTexts; // by language code
    TextTable mSocialTexts;                                 // social/en.txt
    std::map<std::string, TextTable> mSocialOwnTexts;       // social/<lang>.txt, by language code
    std::vector<SocialFontSpec> mSocialFonts;               // social/fonts.txt
    std::vector<SocialFrameSpec> mSocialFrames;             // social/menu.txt
    std::vector<SoundSpec> mSounds;
    std::map<std::string, std::string> mTerms;              // terms/<lang>.txt, by language code
    std::string mCatalogueSource;                           // service/catalogue.txt
    Artist mArtist;
};
