/*
 * Provides the fixed-point arithmetic, vectors, quaternions and matrices used for 3D work. Values
 * are 16.16 integers and table angles are 4096 steps per turn. Sine and arcsine come from tables
 * built on first use, and rotations, lengths and projections are built on those and on GLTDiv.
 * Matrices are stored by column with the translation in m[12] to m[14], and in a product the
 * right-hand matrix acts on a vector first.
 */
#include "GLTMath.h"

#include <cmath>


namespace {

struct Tables {
    // A quarter wave, both ends included: 1024 steps from 0 to 1.0.
    int sin[1025];
    int inverse[1024];
    int asin[1024];
    Tables() {
        const double kPi = 3.14159265358979323846;
        for (int i = 0; i <= 1024; ++i)
            sin[i] = static_cast<int>(std::lround(65536.0 * std::sin(i * kPi / 2048.0)));
        for (int i = 0; i < 1024; ++i) {
            // 16.16 reciprocals of the integers 1 to 511; the other entries are 0.
            inverse[i] = (i >= 1 && i <= 511) ? static_cast<int>(std::lround(65536.0 / i)) : 0;
            // 16.16 degrees for i / 1023, so the last entry is exactly 90 degrees.
            asin[i] = static_cast<int>(std::lround(65536.0 * std::asin(i / 1023.0) * 180.0 / kPi));
        }
    }
};

const Tables& TheTables() {
    // Built on the first call, so the tables are ready even for code that runs during static
    // initialisation.
    static const Tables t;
    return t;
}

// Reciprocal of (hi - lo) in 16.16, 0 when the bounds are equal.
int Recip(int hi, int lo) { return hi == lo ? 0 : GLTDiv(kGltOne, hi - lo); }

}  // namespace

const int* GLT_TSIN() { return TheTables().sin; }
const int* GLT_INVERSE_INT() { return TheTables().inverse; }
const int* kASinTable() { return TheTables().asin; }

// The inputs need only share a scale: whole numbers 400 and 320 give 81920, or 1.25. The quotient
// must stay below 32768 to fit. Division by zero yields 0, and negative results round down.
int GLTDiv(int a, int b) {
    if (b == 0)
        return 0;
    const int64_t q = (static_cast<int64_t>(a) * (int64_t(1) << 32)) / b;
    return static_cast<int>(q >> 16);
}

int GLTInv(int a) { return GLTDiv(kGltOne, a); }

int GLTSin(int a) {
    const int* t = GLT_TSIN();
    // The mask wraps negative angles and full turns. Symmetry then covers the other three
    // quarters: -1024 becomes 3072 and reads -t[1024], which is -1.0.
    const int b = a & 0xFFF;
    if (b <= 1024)
        return t[b];
    if (b <= 2048)
        return t[2048 - b];
    if (b <= 3072)
        return -t[b - 2048];
    return -t[4096 - b];
}

int GLTCos(int a) { return GLTSin(a + 1024); }

// Multiplies by 4096 / 360 in fixed point and rounds down, so 90 degrees gives 1023 and -90 gives
// -1024.
int GLTDeg2FixedAngle(int degrees) { return static_cast<int>((static_cast<int64_t>(degrees) * 745654) >> 32); }

// Finds the root bit by bit, doubling the remainder each round. For 4.0 (0x40000), remainder and
// bit meet at 1 << 24, the root becomes 1 << 25, and the final shift gives 0x20000, or 2.0.
int GLTSqrt(int value) {
    uint32_t a = static_cast<uint32_t>(value);
    uint32_t root = 0;
    uint32_t bit = 1u << 30;
    while (bit > 255) {
        const uint32_t t = root + bit;
        if (a >= t) {
            a -= t;
            root = t + bit;
        }
        a <<= 1;
        bit >>= 1;
    }
    return static_cast<int>(root >> 8);
}

// The sum must stay below 32768 to fit 16.16, which limits vectors to a length of about 181.
int GLTvec3D::Length2() const { return GLTMul(x, x) + GLTMul(y, y) + GLTMul(z, z); }

int GLTvec3D::Length() const {
    const int sum = Length2();
    return sum == 0 ? 0 : GLTSqrt(sum);
}

// Returns the length before scaling. A zero vector is left as zero, so a result of 0 means there
// is no direction.
int GLTvec3D::Normalize() {
    const int len = Length();
    if (len != 0 && len != kGltOne) {
        const int inv = GLTDiv(kGltOne, len);
        x = GLTMul(x, inv);
        y = GLTMul(y, inv);
        z = GLTMul(z, inv);
    }
    return len;
}

// Expects a unit quaternion. m[12] to m[15] are not written; the caller has to supply them.
void GLTquat::Quat2Mat(GLTmatrix& out) const {
    int* m = out.m;
    const int xx = GLTMul(x, x), yy = GLTMul(y, y), zz = GLTMul(z, z);
    const int xy = GLTMul(x, y), xz = GLTMul(x, z), yz = GLTMul(y, z);
    const int wx = GLTMul(w, x), wy = GLTMul(w, y), wz = GLTMul(w, z);
    m[0] = kGltOne - 2 * (yy + zz);
    m[1] = 2 * (xy + wz);
    m[2] = 2 * (xz - wy);
    m[4] = 2 * (xy - wz);
    m[5] = kGltOne - 2 * (xx + zz);
    m[6] = 2 * (yz + wx);
    m[8] = 2 * (xz + wy);
    m[9] = 2 * (yz - wx);
    m[10] = kGltOne - 2 * (xx + yy);
    m[3] = m[7] = m[11] = 0;
}

void GLTquat::SetInterpolFast(const GLTquat& q1, const GLTquat& q2, int t) {
    if (t == 0) {
        *this = q1;
        return;
    }
    if (t == kGltOne) {
        *this = q2;
        return;
    }
    const int64_t dot = int64_t(q1.x) * q2.x + int64_t(q1.y) * q2.y + int64_t(q1.z) * q2.z + int64_t(q1.w) * q2.w;
    // q and -q are the same rotation, so a negative dot product flips q2's weight to blend along
    // the shorter way. The blend is linear, and Normalize restores unit length.
    const int t2 = dot < 0 ? -t : t;
    const int t1 = kGltOne - t;
    x = GLTMul(t1, q1.x) + GLTMul(t2, q2.x);
    y = GLTMul(t1, q1.y) + GLTMul(t2, q2.y);
    z = GLTMul(t1, q1.z) + GLTMul(t2, q2.z);
    w = GLTMul(t1, q1.w) + GLTMul(t2, q2.w);
    Normalize();
}

void GLTquat::SetInterpolFast(const GLTquat16& q1, const GLTquat16& q2, int t) {
    const int dot = q1.x * q2.x + q1.y * q2.y + q1.z * q2.z + q1.w * q2.w;
    // 64 bits are needed, as a 16.16 weight times a 16-bit component can reach 1 << 31. These
    // components use 32768 as 1.0, so shifting by 15 gives 16.16.
    const int64_t t2 = dot < 0 ? -t : t;
    const int64_t t1 = kGltOne - t;
    x = static_cast<int>((t1 * q1.x + t2 * q2.x) >> 15);
    y = static_cast<int>((t1 * q1.y + t2 * q2.y) >> 15);
    z = static_cast<int>((t1 * q1.z + t2 * q2.z) >> 15);
    w = static_cast<int>((t1 * q1.w + t2 * q2.w) >> 15);
    Normalize();
}

int GLTquat::Length() const {
    const int sum = GLTMul(x, x) + GLTMul(y, y) + GLTMul(z, z) + GLTMul(w, w);
    return sum == 0 ? 0 : GLTSqrt(sum);
}

void GLTquat::Normalize() {
    const int len = Length();
    if (len == 0 || len == kGltOne)
        return;
    const int inv = GLTInv(len);
    x = GLTMul(x, inv);
    y = GLTMul(y, inv);
    z = GLTMul(z, inv);
    w = GLTMul(w, inv);
}

void GLTmatrix::SetIdentity() {
    for (int i = 0; i < 16; ++i)
        m[i] = (i % 5 == 0) ? kGltOne : 0;
}

GLTmatrix GLTmatrix::operator*(const GLTmatrix& b) const {
    GLTmatrix r;
    for (int col = 0; col < 4; ++col) {
        for (int row = 0; row < 4; ++row) {
            // Summing in 64 bits and shifting once rounds each element once rather than four
            // times.
            int64_t sum = 0;
            for (int k = 0; k < 4; ++k)
                sum += static_cast<int64_t>(m[4 * k + row]) * b.m[4 * col + k];
            r.m[4 * col + row] = static_cast<int>(sum >> 16);
        }
    }
    return r;
}

void GLTmatrix::Mul(const GLTvec3D& v, GLTvec3D& out) const {
    // The copy lets out be the same vector as v; otherwise the new x would feed into y and z.
    const GLTvec3D in = v;
    out.x = GLTMul(m[0], in.x) + GLTMul(m[4], in.y) + GLTMul(m[8], in.z) + m[12];
    out.y = GLTMul(m[1], in.x) + GLTMul(m[5], in.y) + GLTMul(m[9], in.z) + m[13];
    out.z = GLTMul(m[2], in.x) + GLTMul(m[6], in.y) + GLTMul(m[10], in.z) + m[14];
}

void GLTmatrix::SetTranslate(int x, int y, int z) {
    SetIdentity();
    m[12] = x;
    m[13] = y;
    m[14] = z;
}

void GLTmatrix::SetRotateX(int a) {
    const int s = GLTSin(a), c = GLTCos(a);
    SetIdentity();
    m[5] = c;
    m[6] = s;
    m[9] = -s;
    m[10] = c;
}

void GLTmatrix::SetRotateY(int a) {
    const int s = GLTSin(a), c = GLTCos(a);
    SetIdentity();
    m[0] = c;
    m[2] = -s;
    m[8] = s;
    m[10] = c;
}

void GLTmatrix::SetRotateZ(int a) {
    const int s = GLTSin(a), c = GLTCos(a);
    SetIdentity();
    m[0] = c;
    m[1] = s;
    m[4] = -s;
    m[5] = c;
}

void GLTmatrix::RotateX(int a) {
    GLTmatrix r;
    r.SetRotateX(a);
    *this = *this * r;
}

void GLTmatrix::RotateY(int a) {
    GLTmatrix r;
    r.SetRotateY(a);
    *this = *this * r;
}

void GLTmatrix::RotateZ(int a) {
    GLTmatrix r;
    r.SetRotateZ(a);
    *this = *this * r;
}

// Takes table steps of 4096 per turn, while the four-argument overload takes 16.16 degrees. The z
// rotation acts first.
void GLTmatrix::SetRotate(int ax, int ay, int az) {
    GLTmatrix rx, ry, rz;
    rx.SetRotateX(ax);
    ry.SetRotateY(ay);
    rz.SetRotateZ(az);
    *this = rx * ry * rz;
}

void GLTmatrix::SetRotate(int angle, int x, int y, int z) {
    GLTvec3D axis(x, y, z);
    // The formula below holds for a unit axis. A zero axis stays zero and would leave just the
    // cosine on the diagonal, so pass a real direction.
    axis.Normalize();
    const int a = GLTDeg2FixedAngle(angle);
    const int s = GLTSin(a), c = GLTCos(a), ic = kGltOne - c;
    SetIdentity();
    m[0] = GLTMul(GLTMul(axis.x, axis.x), ic) + c;
    m[1] = GLTMul(GLTMul(axis.y, axis.x), ic) + GLTMul(axis.z, s);
    m[2] = GLTMul(GLTMul(axis.x, axis.z), ic) - GLTMul(axis.y, s);
    m[4] = GLTMul(GLTMul(axis.x, axis.y), ic) - GLTMul(axis.z, s);
    m[5] = GLTMul(GLTMul(axis.y, axis.y), ic) + c;
    m[6] = GLTMul(GLTMul(axis.y, axis.z), ic) + GLTMul(axis.x, s);
    m[8] = GLTMul(GLTMul(axis.x, axis.z), ic) + GLTMul(axis.y, s);
    m[9] = GLTMul(GLTMul(axis.y, axis.z), ic) - GLTMul(axis.x, s);
    m[10] = GLTMul(GLTMul(axis.z, axis.z), ic) + c;
}

void GLTmatrix::SetFrustrum(int l, int r, int b, int t, int n, int f) {
    // Equal bounds give a reciprocal of 0, so the matching entries become 0 instead of dividing by
    // zero.
    const int rw = Recip(r, l), rh = Recip(t, b), rd = Recip(f, n);
    for (int i = 0; i < 16; ++i)
        m[i] = 0;
    m[0] = GLTMul(2 * n, rw);
    m[5] = GLTMul(2 * n, rh);
    m[8] = GLTMul(r + l, rw);
    m[9] = GLTMul(t + b, rh);
    m[10] = -GLTMul(f + n, rd);
    // Copies -z into w, so the later division by w shrinks distant points.
    m[11] = -kGltOne;
    m[14] = -GLTMul(GLTMul(2 * f, n), rd);
}

void GLTmatrix::SetOrtho(int l, int r, int b, int t, int n, int f) {
    const int rw = Recip(r, l), rh = Recip(t, b), rd = Recip(f, n);
    SetIdentity();
    // Maps l to r, and b to t, onto -1 to 1; the offsets in m[12] to m[14] centre the box.
    m[0] = 2 * rw;
    m[5] = 2 * rh;
    m[10] = -2 * rd;
    m[12] = -GLTMul(r + l, rw);
    m[13] = -GLTMul(t + b, rh);
    m[14] = -GLTMul(f + n, rd);
}

void GLTmatrix::SetFromQuaternionAndPosition(const GLTquat& q, const GLTvec3D& p) {
    q.Quat2Mat(*this);
    m[12] = p.x;
    m[13] = p.y;
    m[14] = p.z;
}

