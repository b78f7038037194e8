// Fixed-point 3D math of the social layer: 16.16 vectors, matrices and
// quaternions, sine and arcsine tables, division and square root.
#pragma once

#include <cstdint>


const int kGltOne = 0x10000;

// 16.16 product formed in 64 bits.
inline int GLTMul(int a, int b) { return static_cast<int>((static_cast<int64_t>(a) * b) >> 16); }

// a / b in 16.16; 0 when b is 0.
int GLTDiv(int a, int b);
int GLTInv(int a);
// Angles in turn units: 4096 a full turn, only the low 12 bits count.
int GLTSin(int a);
int GLTCos(int a);
// 16.16 degrees to turn units.
int GLTDeg2FixedAngle(int degrees);
// 16.16 square root of a 16.16 value read as unsigned.
int GLTSqrt(int a);

// 1025 entries: 65536 sin(i * 90 / 1024 degrees), rounded.
const int* GLT_TSIN();
// 1024 entries: 65536 / i for 1..511, else 0.
const int* GLT_INVERSE_INT();
// 1024 entries: 65536 arcsin(i / 1023) in degrees, rounded.
const int* kASinTable();

struct GLTvec2D {
    int x, y;
};

struct GLTvertexUV {
    int u, v;
};

struct GLTvec3D {
    int x, y, z;
    GLTvec3D() {}
    GLTvec3D(int ax, int ay, int az) : x(ax), y(ay), z(az) {}
    GLTvec3D operator+(const GLTvec3D& o) const { return GLTvec3D(x + o.x, y + o.y, z + o.z); }
    GLTvec3D operator-(const GLTvec3D& o) const { return GLTvec3D(x - o.x, y - o.y, z - o.z); }
    int Length2() const;
    int Length() const;
    // Scales to unit length unless the length is 0 or 1.0; returns the length.
    int Normalize();
};

struct GLTquat16 {
    int16_t x, y, z, w;
};

struct GLTmatrix;

struct GLTquat {
    int x, y, z, w;
    void Quat2Mat(GLTmatrix& m) const;
    void SetInterpolFast(const GLTquat& q1, const GLTquat& q2, int t);
    void SetInterpolFast(const GLTquat16& q1, const GLTquat16& q2, int t);
    int Length() const;
    void Normalize();
};

typedef GLTquat GLTvec4D;

// Column-major: entry 4 * column + row.
struct GLTmatrix {
    int m[16];
    GLTmatrix() {}
    void SetIdentity();
    GLTmatrix operator*(const GLTmatrix& b) const;
    void Mul(const GLTvec3D& v, GLTvec3D& out) const;
    void SetTranslate(int x, int y, int z);
    void SetRotateX(int a);
    void SetRotateY(int a);
    void SetRotateZ(int a);
    void RotateX(int a);
    void RotateY(int a);
    void RotateZ(int a);
    void SetRotate(int ax, int ay, int az);
    // Angle in 16.16 degrees about the axis (x, y, z).
    void SetRotate(int angle, int x, int y, int z);
    void SetFrustrum(int l, int r, int b, int t, int n, int f);
    void SetOrtho(int l, int r, int b, int t, int n, int f);
    void SetFromQuaternionAndPosition(const GLTquat& q, const GLTvec3D& p);
};

