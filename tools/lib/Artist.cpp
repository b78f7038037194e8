#include "Artist.h"
#include "FlagPainter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "PuzzleArt.h"
#include "Utf8.h"

namespace {

const int kSizes[4] = {10, 14, 26, 56};

Rgba Shade(Rgba c, int delta) {
    auto ch = [&](int v) { return uint8_t(std::max(0, std::min(255, v + delta))); };
    return Rgba{ch(c.r), ch(c.g), ch(c.b), c.a};
}

bool InRoundRect(int x, int y, int w, int h, int r) {
    int cx = x < r ? r : (x >= w - r ? w - r - 1 : x);
    int cy = y < r ? r : (y >= h - r ? h - r - 1 : y);
    int dx = x - cx, dy = y - cy;
    return dx * dx + dy * dy <= r * r;
}

// A rounded rectangle over the whole picture with a vertical gradient and a
// lighter one-pixel border.
void RoundBox(Image& img, Rgba c, int radius, bool gradient) {
    int w = img.Width(), h = img.Height();
    int r = std::min(radius, std::min(w, h) / 2);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (!InRoundRect(x, y, w, h, r)) continue;
            bool edge = !InRoundRect(x - 1, y, w, h, r) || !InRoundRect(x + 1, y, w, h, r) ||
                        !InRoundRect(x, y - 1, w, h, r) || !InRoundRect(x, y + 1, w, h, r) || x == 0 ||
                        y == 0 || x == w - 1 || y == h - 1;
            int g = gradient ? 30 - 60 * y / std::max(1, h - 1) : 0;
            img.Set(x, y, edge ? Shade(c, 90) : Shade(c, g));
        }
}

void Ellipse(Image& img, int cx, int cy, int rx, int ry, Rgba c) {
    for (int y = cy - ry; y <= cy + ry; ++y)
        for (int x = cx - rx; x <= cx + rx; ++x) {
            double dx = double(x - cx) / rx, dy = double(y - cy) / ry;
            if (dx * dx + dy * dy <= 1.0) img.Blend(x, y, c);
        }
}

// The two bars of the pause button around (x, y).
void PauseSign(Image& img, int x, int y) {
    img.Fill(x - 6, y - 8, 4, 16, Rgba{255, 255, 255, 255});
    img.Fill(x + 2, y - 8, 4, 16, Rgba{255, 255, 255, 255});
}

// The pause button as the table carries it, centred on (x, y).
void PauseButton(Image& img, int x, int y) {
    Ellipse(img, x, y, 16, 16, Rgba{20, 40, 60, 200});
    Ellipse(img, x, y, 13, 13, Rgba{70, 120, 170, 220});
    PauseSign(img, x, y);
}

// A touch: light rings around the point a finger taps.
void Tap(Image& img, int x, int y) {
    for (int r = 14; r >= 6; r -= 4) Ellipse(img, x, y, r, r, Rgba{255, 255, 255, 70});
    Ellipse(img, x, y, 4, 4, Rgba{255, 255, 255, 230});
}

// A thick arrow from (x0, y0) to (x1, y1) with its head at the end.
// A stroke four pixels wide from (x0, y0), `len` long toward (x1, y1).
void Stroke(Image& img, int x0, int y0, int x1, int y1, double len, Rgba c) {
    double dx = x1 - x0, dy = y1 - y0, whole = std::max(1.0, std::sqrt(dx * dx + dy * dy));
    for (double t = 0; t <= len; t += 0.5)
        Ellipse(img, int(x0 + dx / whole * t), int(y0 + dy / whole * t), 2, 2, c);
}

void Stroke(Image& img, int x0, int y0, int x1, int y1, Rgba c) {
    Stroke(img, x0, y0, x1, y1, std::sqrt(double(x1 - x0) * (x1 - x0) + double(y1 - y0) * (y1 - y0)), c);
}

void Arrow(Image& img, int x0, int y0, int x1, int y1, Rgba c) {
    double dx = x1 - x0, dy = y1 - y0, len = std::max(1.0, std::sqrt(dx * dx + dy * dy));
    double ux = dx / len, uy = dy / len;
    Stroke(img, x0, y0, x1, y1, len - 8, c);
    for (int k = 0; k <= 10; ++k) { // the head: rows across the shaft, narrowing to the point
        double bx = x1 - ux * (10 - k), by = y1 - uy * (10 - k);
        for (double w = -(10 - k) * 0.8; w <= (10 - k) * 0.8; w += 0.5)
            img.Blend(int(bx - uy * w), int(by + ux * w), c);
    }
}

// A dial's rim, clear inside: a ring three pixels wide with ten ticks.
void PaintRim(Image& img, Rgba c) {
    double cx = (img.Width() - 1) / 2.0, cy = (img.Height() - 1) / 2.0, r = std::min(cx, cy);
    const double kTurn = 6.283185307;
    for (int y = 0; y < img.Height(); ++y)
        for (int x = 0; x < img.Width(); ++x) {
            double dx = x - cx, dy = y - cy, d = std::sqrt(dx * dx + dy * dy);
            double a = std::atan2(dy, dx) / kTurn * 10;
            bool tick = d >= r - 7 && d < r && std::fabs(a - std::round(a)) < 0.08;
            if ((d >= r - 3 && d < r) || tick) img.Set(x, y, d >= r - 1 ? Shade(c, -60) : c);
        }
}

// An outlined box from (x, y), w by h, two pixels thick.
void Outline(Image& img, int x, int y, int w, int h, Rgba c) {
    img.Fill(x, y, w, 2, c);
    img.Fill(x, y + h - 2, w, 2, c);
    img.Fill(x, y, 2, h, c);
    img.Fill(x + w - 2, y, 2, h, c);
}

// A person's bust, head and shoulders, centred on x with the head's top at y.
void Bust(Image& img, int x, int y, int size, Rgba c) {
    Ellipse(img, x, y + size / 2, size / 2, size / 2, c);
    Ellipse(img, x, y + size * 2, size, size * 3 / 4, c);
}

// The symbol an entry of the social menu shows, in the middle of its tile:
// cup, bust, door, letter, bubble or pair; and the words-free marks of the
// social buttons that carry no title in any language: back, go, reply, yes
// (a tick), no (a cross) and bin (delete); and the padlock of what is locked. False for any other name.
bool PaintEmblemSymbol(Image& img, const std::string& name) {
    const Rgba white{255, 255, 255, 255}, gold{255, 208, 64, 255};
    const int cx = img.Width() / 2, cy = img.Height() / 2;
    if (name == "cup") {
        Ellipse(img, cx, cy - 10, 16, 14, gold);
        img.Fill(cx - 16, cy - 24, 33, 14, gold);
        img.Fill(cx - 3, cy + 2, 7, 12, gold);
        img.Fill(cx - 12, cy + 14, 25, 6, gold);
    } else if (name == "bust") {
        Bust(img, cx, cy - 24, 18, white);
    } else if (name == "door") {
        Outline(img, cx - 22, cy - 24, 26, 46, white);
        Arrow(img, cx - 8, cy, cx + 26, cy, white);
    } else if (name == "letter") {
        Outline(img, cx - 24, cy - 16, 49, 32, white);
        for (int i = 0; i < 24; ++i) {
            img.Fill(cx - 23 + i, cy - 15 + i * 2 / 3, 2, 2, white);
            img.Fill(cx + 22 - i, cy - 15 + i * 2 / 3, 2, 2, white);
        }
    } else if (name == "bubble") {
        Ellipse(img, cx, cy - 4, 24, 17, white);
        for (int i = 0; i < 10; ++i) img.Fill(cx - 14 + i, cy + 10 + i, 10 - i, 1, white);
    } else if (name == "pair") {
        Bust(img, cx - 11, cy - 22, 15, Rgba{200, 220, 255, 255});
        Bust(img, cx + 11, cy - 18, 15, white);
    } else if (name == "back" || name == "go") {
        const int reach = name == "go" ? 16 : -16;
        Arrow(img, cx - reach, cy, cx + reach, cy, white);
    } else if (name == "reply") { // a letter, and an arrow curving up from it and back to the left
        Outline(img, cx - 8, cy + 1, 30, 19, white);
        for (int i = 0; i < 14; ++i) {
            img.Fill(cx - 7 + i, cy + 2 + i * 2 / 3, 2, 2, white);
            img.Fill(cx + 20 - i, cy + 2 + i * 2 / 3, 2, 2, white);
        }
        const int r = 11, ox = cx + 3, oy = cy - 4; // the bend: a quarter ring from the letter up to the left
        for (int a = 0; a <= 90; a += 3) {
            const double t = a * 3.14159265 / 180;
            Ellipse(img, ox + int(r * std::cos(t)), oy - int(r * std::sin(t)), 2, 2, white);
        }
        Arrow(img, ox, oy - r, cx - 22, oy - r, white);
    } else if (name == "lock") { // a padlock, its shackle over its body, as tall as the picture allows
        const int h = std::min(img.Height(), img.Width()) * 7 / 10, w = h * 4 / 5, r = w / 3;
        const int top = cy - h / 2, bodyTop = top + h * 2 / 5, dot = std::max(1, h / 14);
        for (int a = 0; a <= 180; a += 4) {
            const double t = a * 3.14159265 / 180;
            Ellipse(img, cx + int(r * std::cos(t)), bodyTop - int(r * std::sin(t)), dot, dot, white);
        }
        img.Fill(cx - w / 2, bodyTop, w, top + h - bodyTop, white);
        Ellipse(img, cx, bodyTop + (top + h - bodyTop) / 2, std::max(1, h / 12), std::max(1, h / 12),
                Rgba{32, 32, 32, 255});
    } else if (name == "yes") { // a tick, shrunk to fit a small box
        const double k = std::min(1.0, std::min(img.Width(), img.Height()) / 36.0);
        const auto at = [&](int v) { return int(std::lround(v * k)); };
        Stroke(img, cx - at(13), cy, cx - at(4), cy + at(10), white);
        Stroke(img, cx - at(4), cy + at(10), cx + at(14), cy - at(12), white);
    } else if (name == "bin") { // a waste bin: handle, lid, and a ribbed body narrowing to its foot
        const int top = cy - 20, body = top + 11, foot = body + 30;
        Outline(img, cx - 6, top, 12, 6, white);
        img.Fill(cx - 17, top + 5, 34, 4, white);
        Stroke(img, cx - 13, body, cx - 10, foot, white);
        Stroke(img, cx + 13, body, cx + 10, foot, white);
        Stroke(img, cx - 10, foot, cx + 10, foot, white);
        for (int dx : {-6, 0, 5}) img.Fill(cx + dx, body + 5, 2, 20, white);
    } else if (name == "refresh") { // a ring turning clockwise, its arrow's head at the top
        const int r = std::min(cx, cy) - 5;
        for (int a = 40; a <= 330; a += 4) {
            const double t = a * 3.14159265 / 180;
            Ellipse(img, cx + int(r * std::sin(t)), cy - int(r * std::cos(t)), 2, 2, white);
        }
        Arrow(img, cx - 8, cy - r, cx + 4, cy - r, white);
    } else if (name == "colours") { // four dots of paint: the text colour choice
        const Rgba dots[] = {{230, 70, 60, 255}, {250, 210, 60, 255}, {70, 180, 90, 255}, {70, 120, 230, 255}};
        for (int k = 0; k < 4; ++k) Ellipse(img, cx + (k % 2 ? 6 : -6), cy + (k / 2 ? 6 : -6), 5, 5, dots[k]);
    } else if (name == "no") { // a cross, shrunk to fit a small mark
        const int r = int(11 * std::min(1.0, std::min(img.Width(), img.Height()) / 36.0));
        Stroke(img, cx - r, cy - r, cx + r, cy + r, white);
        Stroke(img, cx - r, cy + r, cx + r, cy - r, white);
    } else {
        return false;
    }
    return true;
}

// A colour of the hue wheel (0 to 359 degrees) at the given lightness: the
// avatars' tiles, apart by their number.
Rgba Hue(int degrees, int light) {
    auto ramp = [&](int offset) {
        int d = ((degrees + offset) % 360 + 360) % 360;
        int v = d < 60 ? d * 255 / 60 : d < 180 ? 255 : d < 240 ? (240 - d) * 255 / 60 : 0;
        return uint8_t(v * light / 255);
    };
    return Rgba{ramp(120), ramp(0), ramp(240), 255};
}

// Built-in avatar n: a bust on a round tile, the tiles' colours going round
// the hue wheel; the second sixteen are darker, with a lighter bust.
void PaintAvatar(Image& img, int n) {
    const int w = img.Width(), h = img.Height();
    const bool dark = n >= 16;
    const Rgba tile = Hue((n % 16) * 360 / 16, dark ? 150 : 230);
    const int r = std::min(w, h) / 4;
    RoundBox(img, tile, r, true);
    const Rgba bust = dark ? Rgba{250, 240, 220, 255} : Rgba{40, 40, 60, 235};
    Ellipse(img, w / 2, h * 9 / 10, w / 3, h * 3 / 10, bust);
    Ellipse(img, w / 2, h * 2 / 5, w / 6 + 1, h / 6 + 1, bust);
    // The shoulders end at the tile's rim.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (!InRoundRect(x, y, w, h, r))
                img.Set(x, y, Rgba{0, 0, 0, 0});
            else if (y == h - 1 || !InRoundRect(x, y + 1, w, h, r))
                img.Set(x, y, Shade(tile, 90));
        }
}

// The wait for an avatar: eight dots round the middle, dot `lit` bright.
void PaintWaitDots(Image& img, int lit) {
    const double cx = img.Width() / 2.0, cy = img.Height() / 2.0, r = std::min(cx, cy) * 0.65;
    for (int k = 0; k < 8; ++k) {
        const double a = k * 0.785398163;
        const bool on = k == ((lit % 8) + 8) % 8;
        Ellipse(img, int(cx + r * std::sin(a)), int(cy - r * std::cos(a)), on ? 3 : 2, on ? 3 : 2,
                on ? Rgba{255, 255, 255, 255} : Rgba{200, 210, 230, 120});
    }
}

} // namespace

uint32_t CardColour(int colour) {
    static const uint32_t kColours[5] = {0xFF202020, 0xFF1E5AC8, 0xFF2E9E3E, 0xFFD8322A, 0xFFF0C020};
    return kColours[(colour >= 1 && colour <= 4) ? colour : 0];
}

bool Artist::Open(const std::string& latinBold, const std::string& cjk, std::string* err) {
    for (int i = 0; i < 4; ++i) {
        mLatin[i].reset(new FontRasterizer);
        mCjk[i].reset(new FontRasterizer);
        if (!mLatin[i]->Open(latinBold, 0, kSizes[i], err) || !mCjk[i]->Open(cjk, 0, kSizes[i], err)) return false;
    }
    return true;
}

const FontRasterizer& Artist::FontFor(const std::string& text, int size) const {
    std::vector<char32_t> cps;
    Utf8Decode(text, &cps);
    for (char32_t c : cps)
        if (c != '\n' && !mLatin[size]->HasGlyph(c)) return *mCjk[size];
    return *mLatin[size];
}

int Artist::LabelWidth(const std::string& text) const { return FontFor(text, 0).Measure(text) + 8; }

bool Artist::TextFits(const std::string& text, int w, int h) const {
    const FontRasterizer& f = FontFor(text, 0);
    int lines = 1 + int(std::count(text.begin(), text.end(), '\n'));
    if (f.LineHeight() * lines > h * 5 / 4 + 2) return false;
    size_t start = 0;
    for (int i = 0; i < lines; ++i) {
        size_t end = text.find('\n', start);
        if (f.Measure(text.substr(start, end == std::string::npos ? std::string::npos : end - start)) > w - 4)
            return false;
        start = end + 1;
    }
    return true;
}

// Letters a text centred in the picture, in the largest of the three sizes
// that fits, one line per '\n'.
void Artist::Letter(Image& img, const std::string& text, int size, Rgba colour, bool shadow) const {
    int lines = 1 + int(std::count(text.begin(), text.end(), '\n'));
    int s = size;
    while (s > 0 && (FontFor(text, s).Measure(text) > img.Width() - 4 ||
                     FontFor(text, s).LineHeight() * lines > img.Height() * 5 / 4 + 2))
        --s;
    const FontRasterizer& f = FontFor(text, s);
    int y = (img.Height() - f.LineHeight() * lines) / 2;
    size_t start = 0;
    for (int i = 0; i < lines; ++i) {
        size_t end = text.find('\n', start);
        std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        int x = (img.Width() - f.Measure(line)) / 2;
        if (shadow) f.Draw(img, x + 1, y + 1, line, Rgba{0, 0, 0, 200});
        f.Draw(img, x, y, line, colour);
        y += f.LineHeight();
        start = end + 1;
    }
}

void Artist::PaintBack(Image& img) const {
    RoundBox(img, ArgbToRgba(0xFF202020), img.Width() / 8, false);
    int w = img.Width(), h = img.Height();
    Ellipse(img, w / 2, h / 2, w * 2 / 5, h * 3 / 10, ArgbToRgba(0xFFD8322A));
    if (w >= 24) Letter(img, "ZAX", w >= 48 ? 1 : 0, ArgbToRgba(0xFFF0C020), true);
}

// A country's flag as its design in the flags source paints it, in a dark
// rim; a country without one (0, unknown) is a grey flag with "?".
void Artist::PaintFlag(Image& img, int index) const {
    const int w = img.Width(), h = img.Height();
    auto design = mFlags.find(index);
    if (design != mFlags.end()) {
        PaintFlagDesign(design->second, &img);
    } else {
        img.Fill(0, 0, w, h, Rgba{120, 120, 130, 255});
        Letter(img, "?", 1, Rgba{255, 255, 255, 255}, true);
    }
    const Rgba rim{30, 30, 40, 255};
    img.Fill(0, 0, w, 1, rim);
    img.Fill(0, h - 1, w, 1, rim);
    img.Fill(0, 0, 1, h, rim);
    img.Fill(w - 1, 0, 1, h, rim);
}

void Artist::PaintCard(Image& img, const PictureSpec& s) const {
    int w = img.Width(), h = img.Height();
    RoundBox(img, ArgbToRgba(0xFFF8F8F8), w / 8, false);
    Rgba c = ArgbToRgba(s.colour);
    img.Fill(3, 3, w - 6, h - 6, c);
    if (s.value >= 13) { // wild cards: the four colours in quarters
        for (int q = 0; q < 4; ++q)
            img.Fill(3 + (q % 2) * (w - 6) / 2, 3 + (q / 2) * (h - 6) / 2, (w - 6) / 2, (h - 6) / 2,
                     ArgbToRgba(CardColour(q + 1)));
    }
    Ellipse(img, w / 2, h / 2, w * 2 / 5, h * 3 / 10, Rgba{255, 255, 255, 235});
    static const char* const kFace[15] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9",
                                          "\u21C4", "\u2298", "+2", "W", "+4"};
    int v = std::max(0, std::min(14, s.value));
    Image inner(w * 4 / 5, h * 3 / 5);
    Letter(inner, kFace[v], 2, v >= 13 ? Rgba{30, 30, 30, 255} : c, false);
    img.Blit(inner, (w - inner.Width()) / 2, (h - inner.Height()) / 2);
    Image corner(w / 3, h / 5);
    Letter(corner, kFace[v], 0, Rgba{255, 255, 255, 255}, true);
    img.Blit(corner, 3, 3);
}

// Keys of an on-screen keyboard: the text lists "x,y,w,h,label" entries
// separated by ';', in the picture's coordinates.
void Artist::PaintKeys(Image& img, const PictureSpec& s) const {
    size_t start = 0;
    while (start < s.text.size()) {
        size_t end = s.text.find(';', start);
        std::string key = s.text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        start = end == std::string::npos ? s.text.size() : end + 1;
        int x, y, w, h;
        char label[16] = "";
        if (sscanf(key.c_str(), "%d,%d,%d,%d,%15[^;]", &x, &y, &w, &h, label) < 4 || w <= 0 || h <= 0) continue;
        Image cap(w, h);
        RoundBox(cap, ArgbToRgba(s.colour), 5, true);
        Letter(cap, label, 1, Rgba{255, 255, 255, 255}, true);
        img.Blit(cap, x, y);
    }
}

bool Artist::Paint(const PictureSpec& s, Image* out) const {
    int w = std::max(1, s.w), h = std::max(1, s.h);
    if (!s.turned) {
        *out = Image(w, h);
        return PaintKind(s, *out);
    }
    PictureSpec upright = s;
    std::swap(upright.w, upright.h);
    Image img(h, w);
    if (!PaintKind(upright, img)) return false;
    *out = img.TurnedLeft();
    return true;
}

bool Artist::PaintKind(const PictureSpec& s, Image& img) const {
    Rgba c = ArgbToRgba(s.colour);
    if (s.kind == "blank") return true;
    if (s.kind == "label" || s.kind == "button") {
        RoundBox(img, c, s.kind == "button" ? 8 : 4, true);
        Letter(img, s.text, s.kind == "button" ? 1 : 0, Rgba{255, 255, 255, 255}, true);
    } else if (s.kind == "fill") {
        for (int y = 0; y < img.Height(); ++y) img.Fill(0, y, img.Width(), 1, Shade(c, 40 - 80 * y / img.Height()));
        Image tag(std::min(img.Width(), LabelWidth(s.text) + 8), std::min(img.Height(), 16));
        Letter(tag, s.text, 0, Rgba{255, 255, 255, 160}, false);
        img.Blit(tag, 2, 2);
    } else if (s.kind == "screen") { // a full picture with a large centred caption
        for (int y = 0; y < img.Height(); ++y) img.Fill(0, y, img.Width(), 1, Shade(c, 40 - 80 * y / img.Height()));
        for (int k = 0; k < 6; ++k)
            Ellipse(img, (k * 97 + 40) % img.Width(), (k * 61 + 30) % img.Height(), 40 + 9 * k, 40 + 9 * k,
                    Rgba{255, 255, 255, 18});
        Letter(img, s.text, 2, Rgba{255, 255, 255, 230}, true);
    } else if (s.kind == "border") { // a frame around the picture's edge, clear inside
        for (int t = 0; t < 3; ++t) {
            img.Fill(t, t, img.Width() - 2 * t, 1, Shade(c, 60 - 30 * t));
            img.Fill(t, img.Height() - 1 - t, img.Width() - 2 * t, 1, Shade(c, 60 - 30 * t));
            img.Fill(t, t, 1, img.Height() - 2 * t, Shade(c, 60 - 30 * t));
            img.Fill(img.Width() - 1 - t, t, 1, img.Height() - 2 * t, Shade(c, 60 - 30 * t));
        }
    } else if (s.kind == "keys") {
        PaintKeys(img, s);
    } else if (s.kind == "panel") {
        RoundBox(img, Rgba{c.r, c.g, c.b, 210}, 10, false);
        if (!s.text.empty()) Letter(img, s.text, 0, Rgba{255, 255, 255, 120}, false);
    } else if (s.kind == "caption" || s.kind == "digit") {
        Letter(img, s.text, s.kind == "digit" ? 1 : 3, c, true);
    } else if (s.kind == "card") {
        PaintCard(img, s);
    } else if (s.kind == "back") {
        PaintBack(img);
    } else if (s.kind == "edge" || s.kind == "shade") {
        RoundBox(img, s.kind == "shade" ? Rgba{0, 0, 0, 110} : c, 2, false);
    } else if (s.kind == "table") { // the table's ring, and the pause button in the top-left corner
        int r = std::min(img.Width(), img.Height()) / 2 - 55;
        Ellipse(img, img.Width() / 2, img.Height() / 2, r - 1, r - 1, c);
        Ellipse(img, img.Width() / 2, img.Height() / 2, r - 4, r - 4, Shade(c, 60));
        PauseButton(img, 18, 18);
    } else if (s.kind == "puzzleboard") {
        PaintPuzzleBoard(img, s.colour);
    } else if (s.kind == "tile") { // piece s.value of the puzzle picture of the symbol s.text
        Image symbol(64, 64);
        Letter(symbol, s.text, 3, Rgba{255, 255, 255, 255}, true);
        PaintPuzzleTile(img, symbol, s.colour, s.value);
    } else if (s.kind == "tablepic") {
        PaintTablePicture(img, s.colour, s.value == 1);
    } else if (s.kind == "scene") {
        PaintScene(img, s.value);
    } else if (s.kind == "rim") {
        PaintRim(img, c);
    } else if (s.kind == "iconbutton") { // a button with its symbol in a disc at the left end; the screen letters it
        RoundBox(img, c, 8, true);
        int r = img.Height() / 2 - 6;
        Ellipse(img, 6 + r, img.Height() / 2, r, r, Shade(c, -50));
        Image symbol(2 * r, 2 * r);
        Letter(symbol, s.text, 2, Rgba{255, 255, 255, 255}, true);
        img.Blit(symbol, 6, img.Height() / 2 - r);
    } else if (s.kind == "flat") { // one colour, edge to edge: pieces that stack without a seam
        img.Fill(0, 0, img.Width(), img.Height(), c);
    } else if (s.kind == "mark") { // the symbol named by the text alone, to lie on a button
        return PaintEmblemSymbol(img, s.text);
    } else if (s.kind == "emblem") { // a tile with the symbol named by the text
        RoundBox(img, c, 10, true);
        return PaintEmblemSymbol(img, s.text);
    } else if (s.kind == "flag") { // country s.value's flag
        PaintFlag(img, s.value);
    } else if (s.kind == "avatar") {
        PaintAvatar(img, s.value);
    } else if (s.kind == "waitdots") {
        PaintWaitDots(img, s.value);
    } else if (s.kind == "wheel") {
        PaintWheel(img, s.value);
    } else if (s.kind == "ring") {
        int r = std::min(img.Width(), img.Height()) / 2;
        Ellipse(img, img.Width() / 2, img.Height() / 2, r - 1, r - 1, c);
        Ellipse(img, img.Width() / 2, img.Height() / 2, r - 4, r - 4, Shade(c, 60));
        if (!s.text.empty()) Letter(img, s.text, 2, Rgba{255, 255, 255, 255}, true);
    } else {
        return false;
    }
    return true;
}

// The colour wheel: a ring in four quarters, each the colour of the button
// that lies on it (value 0: red above, blue right, green below, yellow left;
// value 1, the screen turned: blue above, green right, yellow below, red
// left), around a dark middle.
void Artist::PaintWheel(Image& img, int value) const {
    static const uint32_t kQuarters[2][4] = {{0xFFD8322A, 0xFF1E5AC8, 0xFF2E9E3E, 0xFFF0C020},
                                             {0xFF1E5AC8, 0xFF2E9E3E, 0xFFF0C020, 0xFFD8322A}};
    const uint32_t* quarter = kQuarters[value == 1 ? 1 : 0];
    const int cx = img.Width() / 2, cy = img.Height() / 2, r = std::min(cx, cy) - 1, inner = r * 11 / 20;
    for (int y = 0; y < img.Height(); ++y)
        for (int x = 0; x < img.Width(); ++x) {
            const int dx = x - cx, dy = y - cy, d2 = dx * dx + dy * dy;
            if (d2 > r * r)
                continue;
            if (d2 < inner * inner) {
                img.Set(x, y, ArgbToRgba(d2 > (inner - 3) * (inner - 3) ? 0xFF101010 : 0xFF303030));
                continue;
            }
            // Above, right, below, left: the quarter whose axis is nearest.
            const int q = std::abs(dy) >= std::abs(dx) ? (dy < 0 ? 0 : 2) : (dx > 0 ? 1 : 3);
            const bool rim = d2 > (r - 3) * (r - 3);
            img.Set(x, y, rim ? Shade(ArgbToRgba(quarter[q]), -60) : ArgbToRgba(quarter[q]));
        }
}

Image Artist::Card(int w, int h, int value, uint32_t colour) const {
    PictureSpec p;
    p.kind = "card", p.w = w, p.h = h, p.value = value, p.colour = colour;
    Image img(w, h);
    PaintCard(img, p);
    return img;
}

Image Artist::Back(int w, int h) const {
    Image img(w, h);
    PaintBack(img);
    return img;
}

Image Artist::Button(int w, int h, uint32_t colour, const std::string& text) const {
    Image img(w, h);
    RoundBox(img, ArgbToRgba(colour), 8, true);
    Letter(img, text, 1, Rgba{255, 255, 255, 255}, true);
    return img;
}

// A table as a match shows it, painted at screen size (landscape or upright,
// as the picture is) and shrunk to the picture: its cloth, the ring, the
// direction ring and the pause button; unless bare, the draw and the discard
// pile, the three opponents' discs and the hand.
void Artist::PaintTablePicture(Image& img, uint32_t colour, bool bare) const {
    bool upright = img.Height() > img.Width();
    int W = upright ? 320 : 400, H = upright ? 400 : 320, cx = W / 2, cy = H / 2;
    Image table(W, H);
    PictureSpec p;
    p.w = W, p.h = H, p.colour = colour, p.text = " ";
    p.kind = "screen";
    PaintKind(p, table);
    p.kind = "table", p.colour = 0x30FFFFFF;
    PaintKind(p, table);
    Ellipse(table, cx, cy, 109, 109, Rgba{255, 255, 255, 40});
    Ellipse(table, cx, cy, 105, 105, Rgba{255, 255, 255, 24});
    if (bare) {
        img.Blit(table.Shrunk(img.Width(), img.Height()), 0, 0);
        return;
    }
    table.Blit(Back(56, 84), cx - 64, cy - 42);
    table.Blit(Card(56, 84, 7, CardColour(3)), cx + 8, cy - 42);
    const int seats[3][3] = {{40, cy, 1}, {cx, 36, 3}, {W - 40, cy, 4}};
    for (const auto& seat : seats) {
        Ellipse(table, seat[0], seat[1], 21, 21, ArgbToRgba(CardColour(seat[2])));
        Ellipse(table, seat[0], seat[1], 17, 17, Shade(ArgbToRgba(CardColour(seat[2])), 50));
    }
    for (int k = 0; k < 5; ++k) table.Blit(Card(40, 60, 2 + k, CardColour(1 + k % 4)), cx - 90 + 36 * k, H - 58);
    img.Blit(table.Shrunk(img.Width(), img.Height()), 0, 0);
}

// A phone seen from the front, its screen showing a table; upright or lying.
void Artist::PaintPhone(Image& img, bool upright) const {
    int w = img.Width(), h = img.Height();
    int pw = upright ? h * 11 / 20 : w * 3 / 4, ph = upright ? h * 9 / 10 : h * 3 / 5;
    Image phone(pw, ph);
    RoundBox(phone, Rgba{40, 44, 52, 255}, 10, false);
    int sw = upright ? pw - 12 : pw - 30, sh = upright ? ph - 30 : ph - 12;
    Image screen(sw, sh);
    PaintTablePicture(screen, 0xFF1E5A32, false);
    phone.Blit(screen, (pw - sw) / 2, (ph - sh) / 2);
    int bx = upright ? pw / 2 : pw - 8, by = upright ? ph - 8 : ph / 2;
    Ellipse(phone, bx, by, 4, 4, Rgba{90, 96, 110, 255});
    img.Blit(phone, (w - pw) / 2, (h - ph) / 2);
}

// The pictures of the controls: what the finger does, on the game's own
// cards and buttons.
void Artist::PaintScene(Image& img, int scene) const {
    int w = img.Width(), h = img.Height();
    int cw = h * 4 / 7, ch = h * 6 / 7; // a card as high as most of the picture
    const Rgba white{255, 255, 255, 230};
    switch (scene) {
    case kScenePlay: // the hand, its middle card lifted towards the pile
        for (int k : {0, 2, 1}) // the lifted card over its neighbours
            img.Blit(Card(cw, ch, 3 + k * 2, CardColour(k + 1)), 4 + k * cw * 2 / 3, k == 1 ? 0 : h - ch);
        Tap(img, 4 + cw * 2 / 3 + cw / 2, h / 2);
        Arrow(img, 4 + cw * 2 + 10, h / 2, w - cw - 14, h / 2, white);
        img.Blit(Card(cw, ch, 5, CardColour(3)), w - cw - 6, (h - ch) / 2);
        break;
    case kSceneDraw: // a tap on the draw pile, a card coming to the hand
        for (int k = 2; k >= 0; --k) img.Blit(Back(cw, ch), 8 + 3 * k, (h - ch) / 2 - 2 * k + 2);
        Tap(img, 8 + cw / 2, h / 2);
        Arrow(img, 8 + cw + 14, h / 2, w - 2 * cw + 4, h / 2, white);
        img.Blit(Back(cw, ch), w - 2 * cw + 12, (h - ch) / 2);
        img.Blit(Card(cw, ch, 8, CardColour(2)), w - cw - 4, (h - ch) / 2);
        break;
    case kSceneCall: // two cards left, and a tap on the call button
        img.Blit(Card(cw, ch, 4, CardColour(1)), 6, (h - ch) / 2);
        img.Blit(Card(cw, ch, 9, CardColour(4)), 6 + cw * 2 / 3, (h - ch) / 2 + 3);
        img.Blit(Button(w / 2, h * 3 / 5, 0xFFC08020, "ZAX!"), w / 2 - 6, h / 5);
        Tap(img, w * 3 / 4 - 6, h / 2 + 4);
        break;
    case kScenePause: { // a tap on the pause button opens the game menu
        PauseButton(img, 30, h / 2);
        Tap(img, 30, h / 2);
        Arrow(img, 56, h / 2, 96, h / 2, white);
        Image menu(w - 104, h - 6);
        RoundBox(menu, Rgba{16, 32, 56, 220}, 8, false);
        for (int r = 0; r < 3; ++r) {
            Image row(menu.Width() - 16, (menu.Height() - 16) / 3 - 2);
            RoundBox(row, ArgbToRgba(0xFF2E6DA4), 5, true);
            menu.Blit(row, 8, 8 + r * (row.Height() + 3));
        }
        img.Blit(menu, 102, 3);
        break;
    }
    case kScenePhoneTurned:
    case kScenePhoneLandscape:
        PaintPhone(img, scene == kScenePhoneTurned);
        break;
    default:
        break;
    }
}
