// Integer math: table trigonometry, ranged random numbers and plane geometry
// on integer points.
#pragma once

#include "Point2D.h"
#include "Polygon.h"

class CFileStream;

class CMath {
public:
    // Angle in 65536ths of a full turn; result in 4096ths (4096 = 1.0).
    static short Sin(int a);
    static short Cos(int a);
    // Inverse lookups by bisection over Cos and Sin arguments 0 to 1023.
    static int ACosinus(int aiCosinus);
    static int ASinus(int aiSinus);
    // Direction of (x, y), counter-clockwise from +x, in 2048ths of a turn.
    static int Atan2i(int x, int y);

    static int Min(int a, int b) { return a < b ? a : b; }
    static int Max(int a, int b) { return a > b ? a : b; }
    static int Abs(int a) { return a < 0 ? -a : a; }
    // A 256-step wheel angle in degrees, truncated towards zero.
    static int DegreeffTo360(int angle) { return angle * 360 / 256; }

    // A random int from the closed range between the bounds, in either order.
    static int Rand(int min, int max);
    // Draws without repetition: every number of [min, max] once.
    static void InitRandomTable(int min, int max);
    static int GetRandFromTable();

    // Seeded generator, independent of the C library's.
    static void SetRandomSeed(long long seed);
    static unsigned int NextRandom(int bits);

    // Cross product (p1 - p0) x (p2 - p0).
    static int multiply(Point2D p1, Point2D p2, Point2D p0);
    static bool online(Point2D a, Point2D b, Point2D p);
    // Closed segments meet; touching counts.
    static bool inter_SS(Point2D a1, Point2D a2, Point2D b1, Point2D b2);
    // Segments cross properly; touching does not count.
    static bool inter_SS1(Point2D a1, Point2D a2, Point2D b1, Point2D b2);
    static bool insidePolygon(int& vcount, const Point2D ver[], Point2D point);
    static bool insidePolygon(Polygon& polygon, Point2D point);

    // Loader callback: keeps the whole file (taken over from the stream) in
    // sRandTable, releasing the one kept before.
    static void LoadFile(void* object, CFileStream* pFS);

    static bool sbInit;
    static int sRadomTable[256];
    static int sRandomTableSize;
    static int sRandomTableSize_Ini;
    static long long m_randomSeed;
    static char* sRandTable;
};

// Like CMath::Rand over the C generator, without seeding it.
int GetRand(int low, int high);
