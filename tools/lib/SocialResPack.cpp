/*
 * Builds the menu and flag sprites, each with its own texture, and puts both in one pack.
 * ParseSocialFrames turns the menu text into one entry per frame number; BuildSocialResPack paints
 * the entries, AddFrame cuts each picture into bands, and Finish places the bands in a texture and
 * writes the layout. A SpriteBuild carries the work between these steps. Its pieces name pictures
 * by index, so pictures may only be appended, never removed or reordered.
 */
#include "SocialResPack.h"

#include <sstream>

#include "Atlas.h"
#include "GtxWriter.h"
#include "SocialSpriteWriter.h"
#include "VqlPackWriter.h"

namespace {

const int kBandMax = 255;
const int kFlagW = 78, kFlagH = 53;
const int kCountries = 83;        // flags 1 to 83

// A sprite of frames, each one or more pictures at their places, cut into
// bands.
struct SpriteBuild {
    struct Piece {
        int picture, x, y;
    };
    std::vector<Image> pictures;
    std::vector<std::vector<Piece>> frames;
};

// Adds the picture to the frame at (x, y), over what the frame holds.
void AddFrame(SpriteBuild& b, int frame, const Image& img, int x, int y) {
    // Grows to take in this number. Numbers passed over become empty frames, so a frame's index
    // stays its number.
    if (int(b.frames.size()) <= frame)
        b.frames.resize(size_t(frame) + 1);
    // Both divisions round up, which keeps the bands nearly equal: a height of 511 gives 3 bands
    // of at most 171 rows, the last with 169.
    const int bands = (img.Height() + kBandMax - 1) / kBandMax;
    // A picture of height 0 has no bands; the test avoids dividing by zero, and the loop below
    // does not run.
    const int bandH = bands ? (img.Height() + bands - 1) / bands : 0;
    for (int top = 0; top < img.Height(); top += bandH) {
        const int h = std::min(bandH, img.Height() - top);
        Image band(img.Width(), h);
        for (int yy = 0; yy < h; ++yy) {
            for (int xx = 0; xx < img.Width(); ++xx)
                band.Set(xx, yy, img.At(xx, top + yy));
        }
        // The piece takes the index its band gets in the push that follows, so these two lines
        // must keep their order. Adding top makes the bands join without a gap.
        b.frames[frame].push_back({int(b.pictures.size()), x, y + top});
        b.pictures.push_back(band);
    }
}

bool Finish(const SpriteBuild& b, const std::string& name, VqlPackWriter& pack, std::string* err) {
    std::vector<AtlasPlace> at;
    Image texture;
    if (!PackAtlas(b.pictures, true, &at, &texture))
        return (*err = "the " + name + " sprite does not fit one texture", false);
    SocialSpriteLayout layout;
    layout.version = 1;  // two-byte frame rectangles: frames may be 400 wide
    // Module i is picture i, which lets a piece's picture index serve as its module number below.
    for (size_t i = 0; i < b.pictures.size(); ++i)
        layout.modules.push_back({at[i].x, at[i].y, b.pictures[i].Width(), b.pictures[i].Height()});
    for (const auto& pieces : b.frames) {
        // The frame's rectangle bounds all its pieces.
        SocialSpriteLayout::Frame frame = {};
        int left = 0, top = 0, right = 0, bottom = 0;
        for (const auto& p : pieces) {
            frame.fmodules.push_back({p.picture, p.x, p.y, 0});
            // The first piece sets the bounds instead of widening the zeros, so a frame away from
            // the origin is not stretched to it. Pieces at x 10, 20 wide, and x 50, 30 wide, give
            // left 10, right 80 and width 70. An empty frame keeps a zero rectangle.
            const bool first = frame.fmodules.size() == 1;
            left = first ? p.x : std::min(left, p.x);
            top = first ? p.y : std::min(top, p.y);
            right = std::max(first ? p.x : right, p.x + b.pictures[p.picture].Width());
            bottom = std::max(first ? p.y : bottom, p.y + b.pictures[p.picture].Height());
        }
        frame.rect[0] = left;
        frame.rect[1] = top;
        frame.rect[2] = right - left;
        frame.rect[3] = bottom - top;
        layout.frames.push_back(frame);
    }
    return pack.Add(name + ".bsprite", WriteSocialSprite(layout), err) &&
           pack.Add(name + ".gtx", WriteGtx(texture, GTX_KIND_RGBA4444), err);
}

// A flag as the artist paints the game's flags; frame 0 is the unknown flag.
Image Flag(const Artist& artist, int index) {
    PictureSpec flag;
    flag.kind = "flag";
    flag.w = kFlagW, flag.h = kFlagH;
    flag.value = index;
    Image img;
    artist.Paint(flag, &img);
    return img;
}

}  // namespace


bool ParseSocialFrames(const std::string& text, std::vector<SocialFrameSpec>* out, std::string* err) {
    std::istringstream lines(text);
    std::string line;
    // Skipped lines count too, so the number in a message is the line's place in the text.
    for (int n = 1; std::getline(lines, line); ++n) {
        if (line.empty() || line[0] == '#')
            continue;
        // A line holds the frame range, kind, x, y, width, height, colour and text: "4-6 panel 0
        // 20 400 240 3A5A8C Hello" gives frames 4, 5 and 6 the same picture.
        std::istringstream words(line);
        std::string range, colour;
        SocialFrameSpec spec;
        if (!(words >> range >> spec.picture.kind >> spec.x >> spec.y >> spec.picture.w >> spec.picture.h >> colour) ||
            colour.size() != 6 || spec.picture.w < 1 || spec.picture.h < 1)
            return (*err = "line " + std::to_string(n) + ": bad frame line", false);
        // The rest of the line is the text, inner spaces included; only the blanks before it are
        // dropped.
        std::getline(words >> std::ws, spec.picture.text);
        spec.picture.colour = 0xFF000000u | uint32_t(std::stoul(colour, nullptr, 16));
        const size_t dash = range.find('-');
        // Without a dash substr takes the whole word and last equals first, so "7" means frame 7
        // alone.
        const int first = std::stoi(range.substr(0, dash));
        const int last = dash == std::string::npos ? first : std::stoi(range.substr(dash + 1));
        if (first < 0 || last < first || last > 511)
            return (*err = "line " + std::to_string(n) + ": bad frame number", false);
        for (int f = first; f <= last; ++f) {
            spec.frame = f;
            out->push_back(spec);
        }
    }
    return true;
}

bool BuildSocialResPack(const Artist& artist, const std::vector<SocialFrameSpec>& menu,
                        Bytes* pak, std::string* err) {
    SpriteBuild menuSprite;
    // Several entries may name one frame. Their pictures gather in it in list order, later ones
    // over earlier ones.
    for (const SocialFrameSpec& f : menu) {
        Image img;
        if (!artist.Paint(f.picture, &img))
            return (*err = "menu frame " + std::to_string(f.frame) + ": unknown kind " + f.picture.kind, false);
        AddFrame(menuSprite, f.frame, img, f.x, f.y);
    }
    SpriteBuild flags;
    // Runs to 83 inclusive, 84 frames with the unknown flag, so a flag's number is its frame
    // number.
    for (int k = 0; k <= kCountries; ++k) {
        AddFrame(flags, k, Flag(artist, k), 0, 0);
    }
    VqlPackWriter pack;
    // The first failure stops the chain, and *pak is written only when both sprites are in the
    // pack.
    if (!Finish(menuSprite, "menu", pack, err) || !Finish(flags, "flag", pack, err))
        return false;
    *pak = pack.Build(VqlPackWriter::ZLIB);
    return true;
}
