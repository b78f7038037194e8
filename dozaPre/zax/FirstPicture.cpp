#include "FirstPicture.h"

#include "CGameStateSplash.h"
#include "CResFile.h"
#include "CStream.h"
#include "DisplayEmu.h"
#include "ResourceNames.h"
#include "TextureManager.h"

#include <unistd.h>

#include <algorithm>

namespace {

const uint32_t kBlack = 0xFF000000u;
// The landscape screen lies turned in the portrait viewport.
static_assert(FirstPicture::SCREEN_W == VIEWPORT_H && FirstPicture::SCREEN_H == PANEL_W, "screen and viewport");

// A little-endian reader that stays inside its bytes.
struct Bytes {
    const std::vector<char>& data;
    size_t at = 0;
    bool Has(size_t n) const { return at <= data.size() && data.size() - at >= n; }
    int U8() { return (unsigned char)data[at++]; }
    int U16() {
        int lo = U8();
        return lo | U8() << 8;
    }
    int S16() { return (short)U16(); }
};

// 5 or 6 bits widened to 8 the way GL widens them, by repeating the top bits.
int Widen(int value, int bits) { return value << (8 - bits) | value >> (2 * bits - 8); }

uint32_t From565(const unsigned char* p) {
    int v = p[0] | p[1] << 8;
    return kBlack | (uint32_t)Widen(v >> 11, 5) << 16 | (uint32_t)Widen((v >> 5) & 63, 6) << 8 |
           (uint32_t)Widen(v & 31, 5);
}

}  // namespace

// The frame's modules in the sprite file's layout (see ASprite.h); false for
// a file that runs short or points outside its tables, and for modules drawn
// mirrored or turned, which the logo has none of.
bool FirstPicture::FrameModules(const std::vector<char>& sprite, int frame, std::vector<Placed>* out) {
    Bytes b{sprite};
    if (!b.Has(8))
        return false;
    b.at = 6;
    const int modules = b.U16();
    if (!b.Has((size_t)modules * 9 + 2))
        return false;
    std::vector<Placed> rects((size_t)modules);
    for (Placed& m : rects) {
        b.U8();
        m.sx = b.S16();
        m.sy = b.S16();
        m.w = b.S16();
        m.h = b.S16();
    }
    const int fmodules = b.U16();
    const size_t fmStart = b.at;
    if (!b.Has((size_t)fmodules * 6 + 2))
        return false;
    b.at += (size_t)fmodules * 6;
    const int frames = b.U16();
    if (frame >= frames || !b.Has((size_t)frames * 4))
        return false;
    b.at += (size_t)frame * 4;
    const int count = b.U8();
    b.U8();
    const int first = b.S16();
    if (first < 0 || first + count > fmodules)
        return false;
    for (int i = 0; i < count; i++) {
        b.at = fmStart + (size_t)(first + i) * 6;
        const int low = b.U8(), x = b.S16(), y = b.S16(), last = b.U8();
        const int module = low | (last & 0xC0) << 2;
        if (module >= modules || (last & 7) != 0)
            return false;
        Placed p = rects[(size_t)module];
        p.x = x;
        p.y = y;
        out->push_back(p);
    }
    return true;
}

std::vector<uint32_t> FirstPicture::Compose(const std::vector<char>& sprite, const std::vector<char>& image) {
    std::vector<Placed> placed;
    BbmImage img;
    const char* why = nullptr;
    if (!FrameModules(sprite, 0, &placed) ||
        !TextureManager::ParseImage((const unsigned char*)image.data(), (unsigned)image.size(), &img, &why) ||
        img.format != RGB565)
        return {};
    // The splash clears its screen to black before it draws the logo.
    std::vector<uint32_t> screen((size_t)SCREEN_W * SCREEN_H, kBlack);
    for (const Placed& p : placed) {
        // Only the part inside both the image and the screen.
        const int row0 = std::max({0, -p.sy, -p.y}), row1 = std::min({p.h, img.height - p.sy, SCREEN_H - p.y});
        const int col0 = std::max({0, -p.sx, -p.x}), col1 = std::min({p.w, img.width - p.sx, SCREEN_W - p.x});
        for (int row = row0; row < row1; row++) {
            const unsigned char* in = img.pixels + ((size_t)(p.sy + row) * img.width + (p.sx + col0)) * 2;
            uint32_t* out = &screen[(size_t)(p.y + row) * SCREEN_W + (p.x + col0)];
            for (int i = 0; i < col1 - col0; i++)
                out[i] = From565(in + (size_t)i * 2);
        }
    }
    return screen;
}

// One record of the pack, whole.
bool FirstPicture::ReadRecord(const CResFile& pack, const char* name, std::vector<char>* out) {
    const CResFile::Record* rec = pack.FindRecord(name);
    if (!rec)
        return false;
    const unsigned int size = pack.GetRecordSize(rec);
    if (size > CResFile::kMaxUnpackedSize)
        return false;
    out->resize(size);
    return pack.ReadRecord(rec, out->data(), size) == (int)size;
}

bool FirstPicture::MakeLogo() {
    const BSpriteEntry& entry = kBSpriteFile[CGameStateSplash::kLogoSprite];
    const char* pairs = entry.images;
    if (!pairs[0] || !pairs[1])
        return false;
    const int texture = ImagePairToTexture((unsigned char)pairs[0], (unsigned char)pairs[1]);
    if (texture < 0 || texture >= kImageCount)
        return false;
    // The pack is opened on its own: the game's pack table is not set up yet.
    // A missing pack leaves the start without this picture, not ended.
    char path[512];
    if (!CFileStream::ResourcePath(CGameStateSplash::kLogoPack, path, sizeof(path)) || access(path, R_OK) != 0)
        return false;
    CResFile pack;
    pack.Initialize(CGameStateSplash::kLogoPack);
    if (!ReadRecord(pack, entry.file, &mSprite) || !ReadRecord(pack, kImageList[texture], &mImage))
        return false;
    mScreen = Compose(mSprite, mImage);
    mPanel = OnPanel(mScreen);
    return !mPanel.empty();
}

void FirstPicture::Release() {
    std::vector<char>().swap(mSprite);
    std::vector<char>().swap(mImage);
    std::vector<uint32_t>().swap(mScreen);
    std::vector<unsigned char>().swap(mPanel);
}

std::vector<unsigned char> FirstPicture::OnPanel(const std::vector<uint32_t>& screen) {
    if (screen.size() != (size_t)SCREEN_W * SCREEN_H)
        return {};
    std::vector<unsigned char> panel((size_t)PANEL_W * PANEL_H * 4, 0);
    for (size_t i = 3; i < panel.size(); i += 4)
        panel[i] = 0xFF;
    // Screen pixel (x, y) lies at panel pixel (319 - y, 399 - x), rows counted
    // up from the panel's foot, where the viewport is.
    for (int y = 0; y < SCREEN_H; y++) {
        for (int x = 0; x < SCREEN_W; x++) {
            const uint32_t c = screen[(size_t)y * SCREEN_W + x];
            unsigned char* p = &panel[((size_t)(VIEWPORT_H - 1 - x) * PANEL_W + (PANEL_W - 1 - y)) * 4];
            p[0] = (unsigned char)(c >> 16);
            p[1] = (unsigned char)(c >> 8);
            p[2] = (unsigned char)c;
        }
    }
    return panel;
}
