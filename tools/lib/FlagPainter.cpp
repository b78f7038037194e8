/*
 * Reads flag designs from text and paints them into pictures of any size. ParseFlags gathers each
 * country's shapes in line order, and PaintFlagDesign paints them in that order, so later shapes
 * cover earlier ones. Coordinates stay in hundredths until PaintShape turns them into pixels
 * through Frame. Apart from the union flag, which is composed separately and copied in, shapes end
 * in Cover, which smooths edges by sampling. PaintShape indexes numbers and colours without checks
 * and relies on the counts ParseShape enforced.
 */
#include "FlagPainter.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <sstream>

namespace {

const int kSamples = 4; // a pixel's coverage from 4 x 4 points

struct Form {
    int numbers;  // numbers before the colours (-1: pairs of places after one colour)
    int colours;
    int optional; // numbers that may follow the colours
};

// PaintShape reads its numbers by position, so a changed count here needs a matching change there.
// The band kinds h and v are missing because ParseBands takes a list of any length.
const std::map<std::string, Form> kForms = {
    {"rect", {4, 1, 0}},    {"poly", {-1, 1, 0}},   {"disc", {3, 1, 0}},
    {"star", {3, 1, 2}},    {"line", {5, 1, 0}},    {"cross", {3, 1, 0}},
    {"dots", {7, 1, 0}},    {"checker", {6, 2, 0}}, {"union", {4, 0, 0}},
};

bool ParseColour(const std::string& word, Rgba* out) {
    // The digits are checked first because stoul would also accept a sign or a 0x prefix, and
    // throws on words without digits. "C8102E" gives 200, 16, 46.
    if (word.size() != 6 || word.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) return false;
    const unsigned long v = std::stoul(word, nullptr, 16);
    *out = Rgba{uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v), 255};
    return true;
}

bool ParseNumber(const std::string& word, double* out) {
    char* end = nullptr;
    *out = std::strtod(word.c_str(), &end);
    // The whole word must be used up. strtod also reads "inf" and "nan", hence the finite test,
    // and the limit of 1000 keeps later conversions to int in range.
    return !word.empty() && end && *end == '\0' && std::isfinite(*out) && std::fabs(*out) <= 1000;
}

bool ParseBands(const std::vector<std::string>& words, FlagShape* s) {
    for (const std::string& w : words) {
        const size_t colon = w.find(':');
        Rgba c;
        double weight = 1;
        if (!ParseColour(w.substr(0, colon), &c)) return false;
        // "FFFFFF:2" is a band of weight 2; without a colon the weight is 1. Weights must be
        // positive so that the total Bands divides by can't be zero.
        if (colon != std::string::npos && (!ParseNumber(w.substr(colon + 1), &weight) || weight <= 0)) return false;
        s->colours.push_back(c);
        s->weights.push_back(weight);
    }
    return !s->colours.empty();
}

bool ParseShape(const std::string& kind, const std::vector<std::string>& words, FlagShape* s) {
    s->kind = kind;
    if (kind == "h" || kind == "v") return ParseBands(words, s);
    auto form = kForms.find(kind);
    if (form == kForms.end()) return false;
    const Form f = form->second;
    if (f.numbers < 0) { // poly: a colour, then at least three places
        // One colour and three x, y pairs make 7 words, and whole pairs keep the count odd.
        if (words.size() < 7 || words.size() % 2 == 0) return false;
        Rgba c;
        if (!ParseColour(words[0], &c)) return false;
        s->colours.push_back(c);
        for (size_t i = 1; i < words.size(); ++i) {
            double v;
            if (!ParseNumber(words[i], &v)) return false;
            s->numbers.push_back(v);
        }
        return true;
    }
    const size_t least = size_t(f.numbers + f.colours);
    if (words.size() < least || words.size() > least + size_t(f.optional)) return false;
    for (size_t i = 0; i < words.size(); ++i) {
        // Colours sit between the required and the optional numbers. For a star, words 0 to 2 are
        // numbers, word 3 is the colour, and words 4 and 5 become numbers[3] and numbers[4].
        const bool colour = i >= size_t(f.numbers) && i < least;
        Rgba c;
        double v;
        if (colour ? !ParseColour(words[i], &c) : !ParseNumber(words[i], &v)) return false;
        if (colour) s->colours.push_back(c);
        else s->numbers.push_back(v);
    }
    return true;
}

// The flag's measures: places in hundredths of width and height, sizes in
// hundredths of height, all to pixels.
struct Frame {
    double w, h;
    double X(double v) const { return v * w / 100; }
    double Y(double v) const { return v * h / 100; }
    // Sizes use the height on both axes, so discs stay round on a wide flag. At 36 x 24, S(25) is
    // 6 pixels, while X(25) is 9.
    double S(double v) const { return v * h / 100; }
};

using Inside = std::function<bool(double, double)>;

// Blends c over the pixels of the box by how much of each `inside` covers.
void Cover(Image* img, double x0, double y0, double x1, double y1, Rgba c, const Inside& inside) {
    // The box is widened to whole pixels so that partly covered edges are sampled, then clipped,
    // so shapes may reach beyond the picture.
    const int ix0 = std::max(0, int(std::floor(x0))), iy0 = std::max(0, int(std::floor(y0)));
    const int ix1 = std::min(img->Width(), int(std::ceil(x1))), iy1 = std::min(img->Height(), int(std::ceil(y1)));
    for (int y = iy0; y < iy1; ++y)
        for (int x = ix0; x < ix1; ++x) {
            int hits = 0;
            for (int sy = 0; sy < kSamples; ++sy)
                for (int sx = 0; sx < kSamples; ++sx)
                    hits += inside(x + (sx + 0.5) / kSamples, y + (sy + 0.5) / kSamples);
            // Opacity follows the share of the 16 points hit: 8 hits give 127, all 16 give 255.
            if (hits) img->Blend(x, y, c, hits * 255 / (kSamples * kSamples));
        }
}

void Rect(Image* img, double x, double y, double w, double h, Rgba c) {
    // The right and bottom edges are excluded, so rectangles that share an edge never both claim a
    // sample point on it.
    Cover(img, x, y, x + w, y + h, c, [=](double px, double py) { return px >= x && px < x + w && py >= y && py < y + h; });
}

// Even-odd rule over the polygon's corners (pixels).
void Poly(Image* img, const std::vector<double>& p, Rgba c) {
    double x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
    for (size_t i = 0; i + 1 < p.size(); i += 2) {
        x0 = std::min(x0, p[i]), x1 = std::max(x1, p[i]);
        y0 = std::min(y0, p[i + 1]), y1 = std::max(y1, p[i + 1]);
    }
    Cover(img, x0, y0, x1, y1, c, [&p](double px, double py) {
        bool in = false;
        const size_t n = p.size() / 2;
        // j trails i by one corner and starts at the last, which closes the outline.
        for (size_t i = 0, j = n - 1; i < n; j = i++) {
            const double xi = p[2 * i], yi = p[2 * i + 1], xj = p[2 * j], yj = p[2 * j + 1];
            // A crossing counts only when the edge's ends lie on different sides of py. That also
            // skips horizontal edges, so the division never has a zero divisor.
            if ((yi > py) != (yj > py) && px < (xj - xi) * (py - yi) / (yj - yi) + xi) in = !in;
        }
        return in;
    });
}

void Disc(Image* img, double cx, double cy, double r, Rgba c) {
    Cover(img, cx - r, cy - r, cx + r, cy + r, c,
          [=](double px, double py) { return (px - cx) * (px - cx) + (py - cy) * (py - cy) <= r * r; });
}

// A star of `points` points, the first one up.
void Star(Image* img, double cx, double cy, double r, Rgba c, int points, double inner) {
    std::vector<double> p;
    for (int i = 0; i < 2 * points; ++i) {
        // Corners alternate between the outer and the inner radius. The angle starts at -90
        // degrees, which is up because y grows downwards; five points give steps of 36 degrees.
        const double a = -M_PI / 2 + i * M_PI / points, rr = i % 2 ? r * inner : r;
        p.push_back(cx + rr * std::cos(a));
        p.push_back(cy + rr * std::sin(a));
    }
    Poly(img, p, c);
}

// A thick segment with round ends.
void Line(Image* img, double ax, double ay, double bx, double by, double width, Rgba c) {
    // The lower bound on len2 avoids dividing by zero when both ends coincide; the line then
    // becomes a disc.
    const double r = width / 2, dx = bx - ax, dy = by - ay, len2 = std::max(1e-9, dx * dx + dy * dy);
    Cover(img, std::min(ax, bx) - r, std::min(ay, by) - r, std::max(ax, bx) + r, std::max(ay, by) + r, c,
          [=](double px, double py) {
              // Projects the point onto the segment and clamps it to the ends, so beyond them the
              // distance to the end point counts, which rounds the ends.
              const double t = std::clamp(((px - ax) * dx + (py - ay) * dy) / len2, 0.0, 1.0);
              const double qx = ax + t * dx - px, qy = ay + t * dy - py;
              return qx * qx + qy * qy <= r * r;
          });
}

// The union flag in a w x h picture of its own, so its diagonals end at its
// edges.
Image Union(int w, int h) {
    // A size rounded down to 0 still gets a picture of one pixel.
    Image u(std::max(1, w), std::max(1, h));
    const Rgba blue{1, 33, 105, 255}, white{255, 255, 255, 255}, red{200, 16, 46, 255};
    u.Fill(0, 0, u.Width(), u.Height(), blue);
    // White goes down first and the narrower red on top: at height 30 the diagonals are 6 and 2
    // pixels wide. They must precede the upright cross, which covers them in the middle.
    for (int pass = 0; pass < 2; ++pass) {
        const double width = u.Height() * (pass ? 2.0 : 6.0) / 30;
        const Rgba c = pass ? red : white;
        Line(&u, 0, 0, u.Width(), u.Height(), width, c);
        Line(&u, 0, u.Height(), u.Width(), 0, width, c);
    }
    for (int pass = 0; pass < 2; ++pass) {
        const double t = u.Height() * (pass ? 6.0 : 10.0) / 30;
        const Rgba c = pass ? red : white;
        Rect(&u, 0, (u.Height() - t) / 2, u.Width(), t, c);
        Rect(&u, (u.Width() - t) / 2, 0, t, u.Height(), c);
    }
    return u;
}

void Bands(Image* img, const FlagShape& s, bool across) {
    double total = 0, at = 0;
    for (double w : s.weights) total += w;
    const double length = across ? img->Height() : img->Width();
    for (size_t i = 0; i < s.colours.size(); ++i) {
        // Positions come from the running sum of weights: 1, 2, 1 over 40 pixels gives 0 to 10, 10
        // to 30 and 30 to 40, so each band starts where the last ended.
        const double from = at * length / total, to = (at + s.weights[i]) * length / total;
        if (across) Rect(img, 0, from, img->Width(), to - from, s.colours[i]);
        else Rect(img, from, 0, to - from, img->Height(), s.colours[i]);
        at += s.weights[i];
    }
}

void PaintShape(const FlagShape& s, const Frame& f, Image* img) {
    const std::vector<double>& n = s.numbers;
    if (s.kind == "h" || s.kind == "v") {
        Bands(img, s, s.kind == "h");
    } else if (s.kind == "rect") {
        Rect(img, f.X(n[0]), f.Y(n[1]), f.X(n[2]), f.Y(n[3]), s.colours[0]);
    } else if (s.kind == "poly") {
        std::vector<double> p;
        for (size_t i = 0; i + 1 < n.size(); i += 2) p.push_back(f.X(n[i])), p.push_back(f.Y(n[i + 1]));
        Poly(img, p, s.colours[0]);
    } else if (s.kind == "disc") {
        Disc(img, f.X(n[0]), f.Y(n[1]), f.S(n[2]), s.colours[0]);
    } else if (s.kind == "star") {
        // Without the optional numbers a star has 5 points and an inner radius of 0.382 of the
        // outer one.
        const int points = n.size() > 3 ? std::clamp(int(n[3]), 3, 24) : 5;
        Star(img, f.X(n[0]), f.Y(n[1]), f.S(n[2]), s.colours[0], points, n.size() > 4 ? n[4] : 0.382);
    } else if (s.kind == "line") {
        Line(img, f.X(n[0]), f.Y(n[1]), f.X(n[2]), f.Y(n[3]), f.S(n[4]), s.colours[0]);
    } else if (s.kind == "cross") {
        // Both bars run the full length of the flag and cross at the given place, equally thick
        // because both use the height.
        const double t = f.S(n[2]);
        Rect(img, 0, f.Y(n[1]) - t / 2, f.w, t, s.colours[0]);
        Rect(img, f.X(n[0]) - t / 2, 0, t, f.h, s.colours[0]);
    } else if (s.kind == "dots") {
        // The first four numbers span an area split into cells, with a disc in the middle of each:
        // 3 columns over a width of 60 from 0 put centres at 10, 30 and 50.
        const int cols = std::clamp(int(n[4]), 1, 20), rows = std::clamp(int(n[5]), 1, 20);
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < cols; ++c)
                Disc(img, f.X(n[0] + n[2] * (c + 0.5) / cols), f.Y(n[1] + n[3] * (r + 0.5) / rows), f.S(n[6]),
                     s.colours[0]);
    } else if (s.kind == "checker") {
        // The top left cell takes the first colour, and neighbours alternate.
        const int cols = std::clamp(int(n[4]), 1, 20), rows = std::clamp(int(n[5]), 1, 20);
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < cols; ++c)
                Rect(img, f.X(n[0] + n[2] * c / cols), f.Y(n[1] + n[3] * r / rows), f.X(n[2] / cols),
                     f.Y(n[3] / rows), s.colours[(r + c) % 2]);
    } else if (s.kind == "union") {
        // Place and size are rounded to whole pixels because the flag is painted as a picture of
        // its own and copied in.
        const int x = int(std::lround(f.X(n[0]))), y = int(std::lround(f.Y(n[1])));
        img->Blit(Union(int(std::lround(f.X(n[2]))), int(std::lround(f.Y(n[3])))), x, y);
    }
}

} // namespace

bool ParseFlags(const std::string& text, FlagDesigns* out, std::string* err) {
    std::istringstream lines(text);
    std::string line;
    for (int number = 1; std::getline(lines, line); ++number) {
        std::istringstream in(line);
        std::vector<std::string> words;
        for (std::string w; in >> w;) words.push_back(w);
        // Blank lines and lines whose first word starts with # are skipped but still counted, so
        // error messages name the real line.
        if (words.empty() || words[0][0] == '#') continue;
        const std::string where = "line " + std::to_string(number) + ": ";
        double country = 0;
        // The country must be a whole number from 1 to 1000, the top coming from ParseNumber;
        // "2.5" is refused.
        if (words.size() < 3 || !ParseNumber(words[0], &country) || country < 1 || country != int(country))
            return (*err = where + "expected <country> <code> <shape>", false);
        // Further lines for the same country add shapes to its design. When a later line fails,
        // the designs read so far stay in out.
        FlagDesign& d = (*out)[int(country)];
        if (!d.code.empty() && d.code != words[1]) return (*err = where + "country has two codes", false);
        d.code = words[1];
        FlagShape s;
        if (!ParseShape(words[2], std::vector<std::string>(words.begin() + 3, words.end()), &s))
            return (*err = where + "bad " + words[2], false);
        d.shapes.push_back(s);
    }
    return true;
}

void PaintFlagDesign(const FlagDesign& design, Image* img) {
    // The picture's size sets the scale, and pixels that no shape covers keep what they held
    // before.
    const Frame f{double(img->Width()), double(img->Height())};
    for (const FlagShape& s : design.shapes) PaintShape(s, f, img);
}
