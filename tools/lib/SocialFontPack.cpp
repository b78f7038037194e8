/*
 * Draws every listed font into glyph cells, packs the cells of all fonts into one shared texture
 * and writes one sprite per font that points into it. LoadSocialFontList resolves the file paths
 * that BuildSocialFontPack opens. The build goes through the fonts twice, because places in the
 * texture are known only once all cells exist. A glyph's number is also its module's number, so a
 * glyph without a picture still needs a module.
 */
#include "SocialFontPack.h"

#include <fstream>
#include <sstream>

#include "Atlas.h"
#include "FontRasterizer.h"
#include "GtxWriter.h"
#include "SocialSpriteWriter.h"
#include "VQLiveCharMap.h"
#include "VqlPackWriter.h"

namespace {

bool Exists(const std::string& path) { return std::ifstream(path).good(); }

// One glyph cell: as wide as the glyph's advance and as high as a line,
// the glyph standing on the font's baseline; white with coverage as alpha.
Image GlyphCell(const FontRasterizer& font, char32_t code) {
    GlyphBitmap g;
    // Code 0 means no glyph. That and a failed render both give an empty image, which the build
    // recognises by its width of 0.
    if (!code || !font.Render(code, &g))
        return Image();
    Image cell(g.advance, font.LineHeight());
    for (int y = 0; y < g.height; ++y) {
        for (int x = 0; x < g.width; ++x) {
            // The target row counts down from the ascender: with an ascender of 15 and a glyph top
            // of 11 the glyph starts in row 4, which puts all glyphs on one baseline.
            const uint8_t a = g.coverage[size_t(y) * g.width + x];
            if (a)
                cell.Set(g.left + x, font.Ascender() - g.top + y, Rgba{255, 255, 255, a});
        }
    }
    return cell;
}

}  // namespace

bool LoadSocialFontList(const std::string& path, const std::vector<std::string>& fontDirs,
                        std::vector<SocialFontSpec>* out, std::string* err) {
    std::ifstream in(path);
    if (!in)
        return (*err = "cannot read " + path, false);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream words(line);
        SocialFontSpec spec;
        std::string file;
        // Numbers must run 1, 2, 3 in file order. Each is checked against the fonts already in
        // *out, so *out must be empty at the start.
        if (!(words >> spec.number >> file >> spec.pixelSize) || spec.number != int(out->size()) + 1)
            return (*err = path + ": bad line: " + line, false);
        // The search does not stop at the first match: when several folders hold the file, the
        // last one wins.
        for (const std::string& dir : fontDirs) {
            if (Exists(dir + "/" + file))
                spec.file = dir + "/" + file;
        }
        if (spec.file.empty())
            return (*err = "font file " + file + " not found (install fonts-dejavu-core)", false);
        out->push_back(spec);
    }
    if (out->size() != 14)
        return (*err = path + " must list fonts 1 to 14", false);
    return true;
}

char32_t SocialGlyphCode(int glyph) {
    // The printable ASCII characters in order: glyph 33 is code 65, 'A'.
    if (glyph >= 0 && glyph < 95)
        return char32_t(glyph + 32);
    if (glyph == vqlive::kGlyphUnknown)
        return U'?';
    if (glyph == vqlive::kGlyphEuro)
        return U'\u20AC';
    if (glyph == vqlive::kGlyphTrademark)
        return U'\u2122';
    if (glyph == vqlive::kGlyphBullet)
        return U'\u2022';
    // The table leads from code to glyph and is searched backwards here; the first entry with this
    // glyph decides.
    for (const vqlive::CodeGlyph& p : vqlive::kLatinGlyphs) {
        if (p.glyph == glyph)
            return char32_t(p.code);
    }
    return 0;
}

bool BuildSocialFontPack(const std::vector<SocialFontSpec>& fonts, Bytes* pak, std::string* err) {
    // Every font's cells go into one atlas; cells[f][g] is its picture index.
    std::vector<Image> pictures;
    // -1 stays where a glyph has no picture.
    std::vector<std::vector<int>> cells(fonts.size(), std::vector<int>(vqlive::kGlyphCount, -1));
    std::vector<int> lineHeights;
    for (size_t f = 0; f < fonts.size(); ++f) {
        FontRasterizer font;
        if (!font.Open(fonts[f].file, 0, fonts[f].pixelSize, err))
            return false;
        // Kept for the second pass, which has no open font but needs the height for frames and for
        // glyphs without a picture.
        lineHeights.push_back(font.LineHeight());
        for (int g = 0; g < vqlive::kGlyphCount; ++g) {
            Image cell = GlyphCell(font, SocialGlyphCode(g));
            if (cell.Width() == 0)
                continue;
            // Taken before the push, so it is the index the cell is about to get.
            cells[f][g] = int(pictures.size());
            pictures.push_back(cell);
        }
    }
    std::vector<AtlasPlace> places;
    Image texture;
    // places follows the order of pictures, so one index from cells serves both.
    if (!PackAtlas(pictures, true, &places, &texture))
        return (*err = "the social fonts do not fit one texture", false);
    VqlPackWriter pack;
    for (size_t f = 0; f < fonts.size(); ++f) {
        SocialSpriteLayout layout;
        SocialSpriteLayout::Frame frame = {};
        int widest = 0;
        for (int g = 0; g < vqlive::kGlyphCount; ++g) {
            const int i = cells[f][g];
            // A glyph the font does not draw takes no room.
            SocialSpriteLayout::Module m = {0, 0, 0, lineHeights[f]};
            if (i >= 0)
                m = {places[i].x, places[i].y, pictures[i].Width(), pictures[i].Height()};
            layout.modules.push_back(m);
            frame.fmodules.push_back({g, 0, 0, 0});
            widest = m.w > widest ? m.w : widest;
        }
        // All cells lie at the frame's origin, one over the other, so the frame is as wide as the
        // widest, not as their sum: widths 5, 9 and 7 give 9.
        frame.rect[2] = widest;
        frame.rect[3] = lineHeights[f];
        layout.frames.push_back(frame);
        if (!pack.Add("font" + std::to_string(fonts[f].number) + ".bsprite", WriteSocialSprite(layout), err))
            return false;
    }
    // Added once, after the sprites, since all fonts share it.
    if (!pack.Add("font.gtx", WriteGtx(texture, GTX_KIND_RGBA4444), err))
        return false;
    *pak = pack.Build(VqlPackWriter::ZLIB);
    return true;
}
