// Integer routines of the social layer's software rasteriser: a sine over a
// 4096-step circle in 1/4096 units, rotation about a centre, floor division
// and division through reciprocals; with a 48-bit seeded generator.
#pragma once

#include <cstdint>

namespace vqlive {

class CFMath {
public:
    struct Point2D {
        int x;
        int y;
    };
    enum { SIN_ENTRIES = 1025, RECIPROCALS = 4097 };

    CFMath();
    virtual ~CFMath() {}

    static int Sin(int angle);
    static int Cos(int angle) { return Sin(angle + 1024); }
    static void Rotate(Point2D& out, const Point2D& point, const Point2D& centre, int angle);
    // Quotient rounded toward minus infinity, remainder 0 to b - 1; b > 0.
    static void FloorDivMod(int a, int b, int& quotient, int& remainder);
    // a / b rounded toward zero, for b from 1 to 4096.
    int FastDiv(int a, int b) const;
    void SetRandomSeed(unsigned long long seed);
    // The top `bits` (1 to 32) bits of the next state.
    int NextRandom(int bits);
    uint64_t GetRandomState() const { return m_uRandom; }

    static const uint16_t m_sinTable[SIN_ENTRIES];

private:
    uint32_t m_reciprocal[RECIPROCALS];
    uint64_t m_uRandom = 0;
};

// Random numbers over the C library's generator.
class Math {
public:
    // 0 to n, for n >= 0.
    static int Random(int n);
    // A value between the two bounds inclusive, given in either order.
    static int Random(int a, int b);
};

}  // namespace vqlive
