/*
 * Integer trigonometry from tables, random numbers and tests on segments and polygons. Sin and Cos
 * take 65536ths of a turn while Atan2i returns 2048ths, so its result needs a factor of 32 before
 * it goes back into them. Rand, GetRand and the draw table share the C library's generator;
 * NextRandom runs on m_randomSeed alone. The geometry rests on the sign of cross products.
 */
#include "CMath.h"

#include "CStream.h"

#include <SDL.h>

#include <cassert>
#include <cmath>
#include <cstdlib>

bool CMath::sbInit = false;
int CMath::sRadomTable[256];
int CMath::sRandomTableSize = 0;
int CMath::sRandomTableSize_Ini = -1;
long long CMath::m_randomSeed = 0;
char* CMath::sRandTable = nullptr;

void CMath::LoadFile(void*, CFileStream* pFS) {
    ::operator delete[](sRandTable, 0);
    sRandTable = pFS->mBuffer;
    // The stream gives up its pointer, leaving sRandTable to hold the buffer until the next load
    // deletes it.
    pFS->mBuffer = nullptr;
    pFS->miLength = 0;
}

namespace {

// pi as the single-precision constant, widened: the tables are built from it.
const double kPi = static_cast<double>(3.14159274f);

struct Tables {
    int sinTab[2048];           // sine of i/2048 turn, 16384 = 1.0
    unsigned char atanTab[513]; // atan(i/512) in 2048ths of a turn

    Tables() {
        for (int i = 0; i < 2048; ++i)
            sinTab[i] = static_cast<int>(std::sin(i * 2 * kPi / 2048) * 16384 + 0.5);
        for (int i = 0; i < 512; ++i)
            atanTab[i] = static_cast<unsigned char>(std::atan(i / 512.0) * 1024 / kPi);
        // An eighth of a turn is 256 units, one more than a byte can hold, so the last entry is
        // set to 255. Atan2i(1, 1) is therefore 255.
        atanTab[512] = 255;
    }
};

// Built on the first call, so the tables are ready even for code that runs during static
// initialisation.
const Tables& tables() {
    static const Tables t;
    return t;
}

short sinIndex(long long index) {
    // The mask wraps any index into one turn, negative ones included: -1 becomes 2047. The shift
    // turns 16384ths into 4096ths.
    return static_cast<short>(tables().sinTab[index & 2047] >> 2);
}

// T[512 * num / den], with 0 <= num <= den and den > 0.
int atanOf(long long num, long long den) {
    return tables().atanTab[512 * num / den];
}

// 48-bit state and the odd multiplier of the classic 48-bit generator: an even
// multiplier or a 32-bit state would make every draw of 16 bits or fewer 0
// and forget the seed after a few dozen draws.
const long long kRandMul = 0x5DEECE66DLL;
const long long kRandMask = (1LL << 48) - 1;

int minOf(int a, int b) { return a < b ? a : b; }
int maxOf(int a, int b) { return a > b ? a : b; }

// Bounding boxes of two segments overlap, borders included.
bool boxesMeet(Point2D a1, Point2D a2, Point2D b1, Point2D b2) {
    return maxOf(a1.x, a2.x) >= minOf(b1.x, b2.x) && maxOf(b1.x, b2.x) >= minOf(a1.x, a2.x) &&
           maxOf(a1.y, a2.y) >= minOf(b1.y, b2.y) && maxOf(b1.y, b2.y) >= minOf(a1.y, a2.y);
}

// Positive when p2 lies counter-clockwise from p1 around p0, with y pointing up, and 0 when the
// three are in line. Products are 64-bit, but the coordinate differences themselves must fit an
// int.
long long cross(Point2D p1, Point2D p2, Point2D p0) {
    return static_cast<long long>(p1.x - p0.x) * (p2.y - p0.y) -
           static_cast<long long>(p2.x - p0.x) * (p1.y - p0.y);
}

int sign(long long v) { return (v > 0) - (v < 0); }

} // namespace

short CMath::Sin(int a) {
    // Widened first, because the product leaves the int range from an angle of 1048576 on. A
    // quarter turn, 16384, gives index 512 and the result 4096.
    return sinIndex(static_cast<long long>(a) * 2048 / 65536);
}

short CMath::Cos(int a) {
    return sinIndex(static_cast<long long>(a) * 2048 / 65536 + 512);
}

int CMath::ACosinus(int aiCosinus) {
    int lo = 0, hi = 1023;
    while (hi - lo > 1) {
        const int mid = (lo + hi) / 2;
        const int c = Cos(mid);
        if (c < aiCosinus)
            hi = mid;
        else if (c > aiCosinus)
            lo = mid;
        else
            return mid;
    }
    return hi;
}

int CMath::ASinus(int aiSinus) {
    int lo = 0, hi = 1023;
    while (hi - lo > 1) {
        const int mid = (lo + hi) / 2;
        const int s = Sin(mid);
        if (s < aiSinus)
            lo = mid;
        else if (s > aiSinus)
            hi = mid;
        else
            return mid;
    }
    return hi;
}

// Each branch divides the smaller magnitude by the larger, which keeps the table index within 0 to
// 512, then adds or subtracts from the nearest axis. For (-1, 2) that is 512 + T[256] = 512 + 151
// = 663. The result can be 2048 rather than 0 just below the +x axis, as for (1000, -1).
int CMath::Atan2i(int xi, int yi) {
    const long long x = xi, y = yi;
    // Catches the zero divisor; the origin itself also answers 512.
    if (x == 0)
        return y < 0 ? 1536 : 512;
    if (x > 0 && y >= 0)
        return x < y ? 512 - atanOf(x, y) : atanOf(y, x);
    if (x > 0)
        return x < -y ? 1536 + atanOf(x, -y) : 2048 - atanOf(-y, x);
    if (y >= 0)
        return -x < y ? 512 + atanOf(-x, y) : 1024 - atanOf(y, -x);
    return -x < -y ? 1536 - atanOf(-x, -y) : 1024 + atanOf(-y, -x);
}

int CMath::Rand(int min, int max) {
    if (!sbInit) {
        // The first call reseeds the C generator, replacing any seed set before it.
        srand(SDL_GetTicks());
        sbInit = true;
    }
    if (min == max)
        return min;
    // 64-bit bounds keep high - low + 1 from overflowing when the range spans most of the int
    // values.
    const long long low = minOf(min, max), high = maxOf(min, max);
    return static_cast<int>(low + rand() % (high - low + 1));
}

int GetRand(int low, int high) {
    if (low == high)
        return low;
    const long long lo = low < high ? low : high;
    const long long hi = low < high ? high : low;
    return static_cast<int>(lo + (rand() & 0x7FFFFFFF) % (hi - lo + 1));
}

void CMath::InitRandomTable(int min, int max) {
    const int size = max - min + 1;
    if (size < 2)
        sRandomTableSize_Ini = size;
    assert(size < 256 && "sRandomTableSize < 256");
    sRandomTableSize = size;
    for (int i = 0; i < size; ++i)
        sRadomTable[i] = min + i;
}

// InitRandomTable must have run, and must run again once all numbers are drawn. The last entry
// fills the gap of the drawn one: from 1, 2, 3, 4, drawing index 1 returns 2 and leaves 1, 4, 3.
int CMath::GetRandFromTable() {
    assert(sRandomTableSize > 0 && "sRandomTableSize > 0");
    const int i = Rand(0, sRandomTableSize - 1);
    const int result = sRadomTable[i];
    sRadomTable[i] = sRadomTable[sRandomTableSize - 1];
    --sRandomTableSize;
    return result;
}

void CMath::SetRandomSeed(long long seed) {
    m_randomSeed = (seed ^ kRandMul) & kRandMask;
}

unsigned int CMath::NextRandom(int bits) {
    // Unsigned so the 48-bit step wraps instead of overflowing.
    const unsigned long long next = static_cast<unsigned long long>(m_randomSeed) * static_cast<unsigned long long>(kRandMul) + 11u;
    m_randomSeed = static_cast<long long>(next & static_cast<unsigned long long>(kRandMask));
    // The state has already advanced, so a request for no bits still uses up one step of the
    // sequence.
    if (bits <= 0)
        return 0;
    if (bits > 32)
        bits = 32;
    // The result comes from the top of the 48-bit state: for 1 bit the shift is 47, giving 0 or 1.
    return static_cast<unsigned int>(static_cast<unsigned long long>(m_randomSeed) >> (48 - bits));
}

int CMath::multiply(Point2D p1, Point2D p2, Point2D p0) {
    return static_cast<int>(cross(p1, p2, p0));
}

bool CMath::online(Point2D a, Point2D b, Point2D p) {
    // A zero cross product only puts p on the infinite line; the bounds confine it to the segment.
    // For (0,0) to (4,4), the point (6,6) passes the first test and fails the second.
    return cross(b, p, a) == 0 && p.x >= minOf(a.x, b.x) && p.x <= maxOf(a.x, b.x) &&
           p.y >= minOf(a.y, b.y) && p.y <= maxOf(a.y, b.y);
}

bool CMath::inter_SS(Point2D a1, Point2D a2, Point2D b1, Point2D b2) {
    // Needed for segments on one line: their cross products are all 0 and would pass below even
    // when the segments lie apart.
    if (!boxesMeet(a1, a2, b1, b2))
        return false;
    // Each product is non-negative when one segment's ends are not strictly on the same side of
    // the other. Multiplying signs instead of the cross products avoids overflow.
    return sign(cross(b1, a2, a1)) * sign(cross(a2, b2, a1)) >= 0 &&
           sign(cross(a1, b2, b1)) * sign(cross(b2, a2, b1)) >= 0;
}

bool CMath::inter_SS1(Point2D a1, Point2D a2, Point2D b1, Point2D b2) {
    if (!boxesMeet(a1, a2, b1, b2))
        return false;
    return sign(cross(b1, a2, a1)) * sign(cross(a2, b2, a1)) > 0 &&
           sign(cross(a1, b2, b1)) * sign(cross(b2, a2, b1)) > 0;
}

// Crossing count along a horizontal test segment from the point to x 256.
// The closing edge wraps to point 0 instead of being written after the last
// point, so a full polygon is tested without touching memory past it.
bool CMath::insidePolygon(int& vcount, const Point2D ver[], Point2D point) {
    // The test segment ends at x 256, so edges lying wholly to the right of that are not counted.
    const Point2D far(256, point.y);
    int count = 0;
    for (int i = 0; i < vcount; ++i) {
        const Point2D a = ver[i];
        const Point2D b = ver[(i + 1) % vcount];
        // A point on the border counts as inside, whatever the crossing count would say.
        if (online(a, b, point))
            return true;
        if (a.y == b.y)
            continue;
        // An edge whose lower y is level with the point is skipped, so a vertex on the test line
        // is not counted twice. For a point at y 5, an edge from y 0 to 5 counts and its neighbour
        // from 5 to 10 does not.
        if (minOf(a.y, b.y) != point.y && inter_SS(point, far, a, b))
            ++count;
    }
    return count % 2 == 1;
}

bool CMath::insidePolygon(Polygon& polygon, Point2D point) {
    return insidePolygon(polygon.mnPointCount, polygon.mpPointList, point);
}
