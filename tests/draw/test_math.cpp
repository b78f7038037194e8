// Table trigonometry, ranged random numbers and plane geometry.
#include "CMath.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <set>
#include <vector>

namespace {

// Checks the integer maths against known values and the floating-point library. Angles count 65536
// units to a turn and sines are scaled by 4096, while Atan2i answers in 2048ths of a turn, so one
// of its steps is 32 angle units. The table and seeded random tests depend on static state in
// CMath, so each sets up its own table or seed before drawing. The geometry tests go from the
// cross product through points and segments to polygons, which hold at most ten points.
struct AngleCase {
    int angle;
    int sin;
    int cos;
};

// Sin(-32) shows the shift: one table step gives about -12.57, which goes down to -13, not to -12.
// At 4096, a sixteenth of a turn, 1567.5 becomes 1567.
TEST(MathTrig, SinCosVectors) {
    // Table entries are shifted arithmetically, and the table index truncates
    // towards zero, so small negative angles still read entry 0.
    const AngleCase cases[] = {
        {0, 0, 4096},        {16384, 4096, 0},     {32768, 0, -4096},   {-16384, -4096, 0},
        {8192, 2896, 2896},  {4096, 1567, 3784},   {-1, 0, 4096},       {-32, -13, 4096},
        {65536, 0, 4096},    {65536 + 16384, 4096, 0}, {49152, -4096, 0},
    };
    for (const AngleCase& c : cases) {
        EXPECT_EQ(CMath::Sin(c.angle), c.sin) << "Sin(" << c.angle << ")";
        EXPECT_EQ(CMath::Cos(c.angle), c.cos) << "Cos(" << c.angle << ")";
    }
}

TEST(MathTrig, TableStaysOnTheUnitCircle) {
    int lo = 0, hi = 0;
    // A stride of 7 is shorter than the 32 units of a table step, so each entry is read, over more
    // than two turns.
    for (int a = -70000; a <= 70000; a += 7) {
        const double s = CMath::Sin(a), c = CMath::Cos(a);
        lo = std::min<int>(lo, CMath::Sin(a));
        hi = std::max<int>(hi, CMath::Sin(a));
        EXPECT_NEAR(std::sqrt(s * s + c * c), 4096.0, 3.0) << a;
        // One table step is 32 angle units.
        EXPECT_NEAR(s, 4096 * std::sin(a / 32 * 2 * M_PI / 2048), 1.5) << a;
    }
    EXPECT_EQ(hi, 4096);
    EXPECT_EQ(lo, -4096);
}

TEST(MathTrig, SinCosOfExtremeAnglesDoNotOverflow) {
    EXPECT_EQ(CMath::Sin(INT_MAX), CMath::Sin(INT_MAX % 65536));
    // INT_MIN is a whole number of turns, 32768 of them, so its cosine is that of 0.
    EXPECT_EQ(CMath::Cos(INT_MIN), 4096);
}

struct AtanCase {
    int x, y, angle;
};

// The other quadrants mirror the first: (2, 1) gives 151, (-2, 1) gives 1024 - 151 = 873 and (2,
// -1) gives 2048 - 151 = 1897. The diagonal gives 255, not 256, and the zero vector answers like
// (0, 1). INT_MIN + 1 is the lowest int that can still be negated.
TEST(MathTrig, Atan2iVectors) {
    const AtanCase cases[] = {
        {1, 0, 0},      {0, 1, 512},     {-1, 0, 1024},   {0, -1, 1536},   {1, 1, 255},
        {0, 0, 512},    {2, 1, 151},     {1, 2, 361},     {-1, 2, 663},    {-2, 1, 873},
        {-2, -1, 1175}, {-1, -2, 1385},  {1, -2, 1687},   {2, -1, 1897},   {-1, 1, 769},
        {-1, -1, 1279}, {1, -1, 1793},   {1000, 0, 0},    {INT_MAX, 1, 0}, {1, INT_MAX, 512},
        {INT_MIN + 1, INT_MIN + 1, 1279},
    };
    for (const AtanCase& c : cases)
        EXPECT_EQ(CMath::Atan2i(c.x, c.y), c.angle) << "Atan2i(" << c.x << ", " << c.y << ")";
}

TEST(MathTrig, Atan2iInvertsSinCos) {
    for (int step = 0; step < 2048; step += 5) {
        const int a = step * 32;
        const int dir = CMath::Atan2i(CMath::Cos(a), CMath::Sin(a));
        int diff = std::abs(dir - step);
        // Directions wrap: 2047 against step 0 differs by 2047 one way but by 1 the other.
        diff = std::min(diff, 2048 - diff);
        EXPECT_LE(diff, 2) << "step " << step << " gave " << dir;
    }
}

TEST(MathTrig, InverseLookupsFindAnAttainedValue) {
    for (int a : {0, 100, 500, 1023}) {
        const int s = CMath::Sin(a);
        // Compares values, not angles, since many angles share a sine; one table step alone covers
        // 32 of them.
        EXPECT_EQ(CMath::Sin(CMath::ASinus(s)), s) << a;
        const int c = CMath::Cos(a);
        EXPECT_EQ(CMath::Cos(CMath::ACosinus(c)), c) << a;
    }
}

TEST(MathBasics, MinMaxAbsAndWheelDegrees) {
    EXPECT_EQ(CMath::Min(3, -2), -2);
    EXPECT_EQ(CMath::Max(3, -2), 3);
    EXPECT_EQ(CMath::Abs(-7), 7);
    // Scales 256 units to 360 degrees and drops the fraction towards zero: 3 gives 4.2 and so 4,
    // -1 gives -1.4 and so -1.
    EXPECT_EQ(CMath::DegreeffTo360(64), 90);
    EXPECT_EQ(CMath::DegreeffTo360(-1), -1);
    EXPECT_EQ(CMath::DegreeffTo360(-64), -90);
    EXPECT_EQ(CMath::DegreeffTo360(256), 360);
    EXPECT_EQ(CMath::DegreeffTo360(3), 4);
}

TEST(MathRandom, RangedDrawsCoverTheRangeInEitherOrder) {
    EXPECT_EQ(CMath::Rand(5, 5), 5);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        // The larger bound comes first on purpose. Both ends belong to the range, so 3 to 9 makes
        // seven values.
        const int r = CMath::Rand(9, 3);
        ASSERT_GE(r, 3);
        ASSERT_LE(r, 9);
        seen.insert(r);
        const int g = GetRand(-2, -6);
        ASSERT_GE(g, -6);
        ASSERT_LE(g, -2);
    }
    EXPECT_EQ(seen.size(), 7u);
    EXPECT_TRUE(CMath::sbInit);
    // This range holds 2^32 values, one more than a 32-bit unsigned can count.
    const int wide = CMath::Rand(INT_MIN, INT_MAX);
    (void)wide; // must not overflow
}

TEST(MathRandom, TableDrawsEachNumberOnce) {
    CMath::InitRandomTable(1, 4);
    std::multiset<int> drawn;
    for (int i = 0; i < 4; ++i)
        drawn.insert(CMath::GetRandFromTable());
    EXPECT_EQ(drawn, (std::multiset<int>{1, 2, 3, 4}));
    // The four draws emptied the table. The death test needs assertions compiled in and runs in a
    // child process, so the failure does not end this one.
    EXPECT_DEATH(CMath::GetRandFromTable(), "sRandomTableSize > 0");
}

TEST(MathRandom, TableLimits) {
    CMath::InitRandomTable(0, 254);
    EXPECT_EQ(CMath::sRandomTableSize, 255);
    // Both bounds count, so 0 to 255 would be 256 numbers, one too many; 0 to 254 just fits.
    EXPECT_DEATH(CMath::InitRandomTable(0, 255), "sRandomTableSize < 256");
    CMath::InitRandomTable(7, 7);
    EXPECT_EQ(CMath::sRandomTableSize_Ini, 1);
    EXPECT_EQ(CMath::GetRandFromTable(), 7);
}

// Reseeds before drawing, so that a result depends on the arguments and not on earlier draws.
std::vector<unsigned> draws(long long seed, int bits, int n) {
    CMath::SetRandomSeed(seed);
    std::vector<unsigned> v;
    for (int i = 0; i < n; ++i)
        v.push_back(CMath::NextRandom(bits));
    return v;
}

TEST(MathRandom, SeededGeneratorGivesEveryWidth) {
    for (int bits : {1, 8, 16, 24, 31, 32}) {
        const std::vector<unsigned> v = draws(42, bits, 400);
        std::set<unsigned> distinct(v.begin(), v.end());
        EXPECT_GT(distinct.size(), bits == 1 ? 1u : 100u) << bits << " bits";
        // Shifting a 32-bit 1u by 32 is undefined, so the full width has no bound to check.
        if (bits < 32) {
            for (unsigned x : v)
                ASSERT_LT(x, 1u << bits);
        }
    }
}

TEST(MathRandom, SeededGeneratorRepeatsPerSeedAndRemembersIt) {
    EXPECT_EQ(draws(7, 16, 200), draws(7, 16, 200));
    // The seed still shows after many draws.
    const std::vector<unsigned> a = draws(7, 16, 200), b = draws(8, 16, 200);
    // Compares only draws 150 to 199, so a difference confined to the start would not be enough.
    EXPECT_NE(std::vector<unsigned>(a.begin() + 150, a.end()),
              std::vector<unsigned>(b.begin() + 150, b.end()));
}

TEST(MathGeometry, CrossProductSign) {
    EXPECT_GT(CMath::multiply(Point2D(1, 0), Point2D(0, 1), Point2D(0, 0)), 0);
    EXPECT_LT(CMath::multiply(Point2D(0, 1), Point2D(1, 0), Point2D(0, 0)), 0);
    EXPECT_EQ(CMath::multiply(Point2D(2, 2), Point2D(4, 4), Point2D(0, 0)), 0);
    // The last point is the origin of both arms: (2, 0) x (0, 4) = 8.
    EXPECT_EQ(CMath::multiply(Point2D(3, 1), Point2D(1, 5), Point2D(1, 1)), 8);
}

TEST(MathGeometry, PointOnSegment) {
    const Point2D a(0, 0), b(10, 10);
    EXPECT_TRUE(CMath::online(a, b, Point2D(5, 5)));
    EXPECT_TRUE(CMath::online(a, b, a));
    EXPECT_TRUE(CMath::online(a, b, b));
    EXPECT_FALSE(CMath::online(a, b, Point2D(11, 11)));
    EXPECT_FALSE(CMath::online(a, b, Point2D(5, 6)));
}

// meet counts touching and overlap as well, while cross asks for a proper crossing inside both
// segments. The large case needs products of 200000 x 200000, beyond 32 bits.
struct SegCase {
    const char* what;
    Point2D a1, a2, b1, b2;
    bool meet, cross;
};

TEST(MathGeometry, SegmentIntersection) {
    const SegCase cases[] = {
        {"crossing", {0, 0}, {10, 10}, {0, 10}, {10, 0}, true, true},
        {"shared end", {0, 0}, {5, 5}, {5, 5}, {10, 0}, true, false},
        {"T touch", {0, 0}, {10, 0}, {5, 0}, {5, 5}, true, false},
        {"collinear overlap", {0, 0}, {10, 0}, {5, 0}, {15, 0}, true, false},
        {"collinear apart", {0, 0}, {4, 0}, {5, 0}, {9, 0}, false, false},
        {"parallel", {0, 0}, {10, 0}, {0, 1}, {10, 1}, false, false},
        {"boxes meet, lines miss", {0, 0}, {10, 10}, {6, 0}, {10, 3}, false, false},
        {"far apart", {0, 0}, {1, 1}, {50, 50}, {60, 40}, false, false},
        {"large coordinates", {-100000, -100000}, {100000, 100000}, {-100000, 100000}, {100000, -100000},
         true, true},
    };
    for (const SegCase& c : cases) {
        EXPECT_EQ(CMath::inter_SS(c.a1, c.a2, c.b1, c.b2), c.meet) << c.what;
        EXPECT_EQ(CMath::inter_SS1(c.a1, c.a2, c.b1, c.b2), c.cross) << c.what;
    }
}

// Uses EXPECT because ASSERT returns without a value and cannot stand in a function that returns a
// Polygon.
Polygon polygonOf(std::initializer_list<Point2D> pts) {
    Polygon p;
    for (const Point2D& q : pts)
        EXPECT_TRUE(p.AddPoint(q));
    return p;
}

// Edges and corners count as inside. The diamond points at y = 30 lie level with two corners,
// where a ray along x would meet two edges at once.
TEST(MathGeometry, PointInPolygon) {
    Polygon square = polygonOf({{10, 10}, {50, 10}, {50, 50}, {10, 50}});
    Polygon diamond = polygonOf({{30, 0}, {60, 30}, {30, 60}, {0, 30}});
    // An L shape: the notch at the upper right is outside.
    Polygon ell = polygonOf({{0, 0}, {20, 0}, {20, 20}, {40, 20}, {40, 40}, {0, 40}});
    struct {
        Polygon* poly;
        Point2D p;
        bool inside;
    } cases[] = {
        {&square, {30, 30}, true},  {&square, {5, 30}, false},  {&square, {60, 30}, false},
        {&square, {10, 30}, true},  {&square, {50, 50}, true},  {&square, {30, 10}, true},
        {&square, {30, 60}, false}, {&diamond, {30, 30}, true}, {&diamond, {10, 30}, true},
        {&diamond, {5, 5}, false},  {&diamond, {45, 15}, true}, {&diamond, {30, 0}, true},
        {&ell, {10, 30}, true},     {&ell, {30, 10}, false},    {&ell, {30, 30}, true},
        {&ell, {10, 10}, true},     {&ell, {30, 20}, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CMath::insidePolygon(*c.poly, c.p), c.inside) << c.p.x << "," << c.p.y;
}

TEST(MathGeometry, FullPolygonIsTestedInPlace) {
    // Ten points: no room after the last one; the count that follows the
    // points must come through unchanged.
    Polygon star;
    for (int i = 0; i < 10; ++i) {
        const int r = i % 2 ? 20 : 50;
        Point2D q(r, 0);
        q.RotateTransform(i * 65536 / 10);
        q.TranslateTransform(100, 100);
        ASSERT_TRUE(star.AddPoint(q));
    }
    EXPECT_FALSE(star.AddPoint(Point2D(1, 1)));
    const Point2D before = star.mpPointList[9];
    EXPECT_TRUE(CMath::insidePolygon(star, Point2D(100, 100)));
    EXPECT_FALSE(CMath::insidePolygon(star, Point2D(10, 10)));
    EXPECT_EQ(star.mnPointCount, 10);
    EXPECT_EQ(star.mpPointList[9].x, before.x);
    star.Clear();
    EXPECT_EQ(star.mnPointCount, 0);
}

// A positive turn takes +x towards +y. An eighth of a turn gives 100 x 2896 / 4096 = 70.7, so the
// expected 71 needs rounding to nearest rather than cutting off.
TEST(MathGeometry, RotateAndTranslate) {
    struct {
        Point2D p;
        int rot;
        Point2D out;
    } cases[] = {
        {{100, 0}, 16384, {0, 100}},
        {{100, 0}, 8192, {71, 71}},
        {{3, 5}, -16384, {5, -3}},
        {{100, 0}, 32768, {-100, 0}},
        {{0, 0}, 1234, {0, 0}},
    };
    for (const auto& c : cases) {
        Point2D q = c.p;
        q.RotateTransform(c.rot);
        EXPECT_EQ(q.x, c.out.x) << c.rot;
        EXPECT_EQ(q.y, c.out.y) << c.rot;
    }
    Point2D t(1, 2);
    t.TranslateTransform(-3, 4);
    EXPECT_EQ(t.x, -2);
    EXPECT_EQ(t.y, 6);
}

} // namespace
