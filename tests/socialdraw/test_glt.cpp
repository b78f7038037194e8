// Fixed-point math of the social layer's 3D kit and the camera's set-up.
#include "CVQLiveGL3DCamera.h"
#include "GLTMath.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Values are 16.16 fixed point, where 65536 is 1. A full turn has 4096 units, so the sine table
// needs only the first quarter, with index 1024 included for exactly 90 degrees. The arcsine table
// holds degrees in the same format.
TEST(GltTables, HoldTheirEndPoints) {
    EXPECT_EQ(GLT_TSIN()[0], 0);
    EXPECT_EQ(GLT_TSIN()[512], 46341);  // sin 45 degrees
    EXPECT_EQ(GLT_TSIN()[1024], 65536);
    EXPECT_EQ(kASinTable()[0], 0);
    EXPECT_EQ(kASinTable()[1023], 90 * 65536);
    EXPECT_EQ(GLT_INVERSE_INT()[0], 0);
    EXPECT_EQ(GLT_INVERSE_INT()[1], 65536);
    // Entry n is 65536 / n rounded down: 65536 / 3 gives 21845 and 65536 / 511 gives 128. Entries
    // 0 and 512 hold 0.
    EXPECT_EQ(GLT_INVERSE_INT()[3], 21845);
    EXPECT_EQ(GLT_INVERSE_INT()[511], 128);
    EXPECT_EQ(GLT_INVERSE_INT()[512], 0);
}

// The second quarter reads the table backwards: 1536 is 512 past the peak and gives entry 512. The
// second half is the negative of the first, so 2560 gives minus entry 512. Angles outside 0 to
// 4095 wrap: 4096 acts as 0 and -1024 as 3072.
TEST(GltSin, FoldsEveryQuarterOntoTheTable) {
    const struct {
        int angle, sin;
    } cases[] = {
        {0, 0}, {1024, 65536}, {2048, 0}, {3072, -65536}, {4095, -GLT_TSIN()[1]}, {4096, 0},
        {1536, GLT_TSIN()[512]}, {2560, -GLT_TSIN()[512]}, {-1024, -65536},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GLTSin(c.angle), c.sin) << c.angle;
    EXPECT_EQ(GLTCos(0), 65536);
    EXPECT_EQ(GLTCos(2048), -65536);
}

TEST(GltArithmetic, DividesTakesRootsAndConvertsAngles) {
    // Operands and results are all 16.16: 1.0 / 2.0 is 0x8000, and the root of 4.0 is 2.0, written
    // 0x20000.
    EXPECT_EQ(GLTDiv(0x10000, 0x20000), 0x8000);
    EXPECT_EQ(GLTDiv(-0x10000, 0x20000), -0x8000);
    EXPECT_EQ(GLTDiv(0x30000, 0x10000), 0x30000);
    EXPECT_EQ(GLTInv(0x40000), 0x4000);
    EXPECT_EQ(GLTSqrt(0x40000), 0x20000);
    EXPECT_EQ(GLTSqrt(0x10000), 0x10000);
    EXPECT_EQ(GLTSqrt(0x90000), 0x30000);
    EXPECT_EQ(GLTSqrt(0), 0);
    // The conversion comes out slightly low. 90 degrees would be 1024 units but gives 1023, and 21
    // degrees would be 238.93 but gives 238. Code that needs an exact quarter turn should pass
    // 1024 units directly.
    EXPECT_EQ(GLTDeg2FixedAngle(0x5A0000), 1023);
    EXPECT_EQ(GLTDeg2FixedAngle(0x150000), 238);
}

TEST(GltVectors, NormalizeLeavesZeroAndUnitVectorsAlone) {
    GLTvec3D zero(0, 0, 0);
    // Normalize returns the length the vector had before. For a zero vector that is 0 and the
    // components stay as they are, so a caller can use the result to detect a missing direction.
    EXPECT_EQ(zero.Normalize(), 0);
    EXPECT_EQ(zero.x, 0);
    GLTvec3D unit(0, kGltOne, 0);
    EXPECT_EQ(unit.Normalize(), kGltOne);
    EXPECT_EQ(unit.y, kGltOne);
    GLTvec3D v(3 * kGltOne, 0, 4 * kGltOne);
    EXPECT_EQ(v.Normalize(), 5 * kGltOne);
    EXPECT_NEAR(v.x, 39322, 2);  // 0.6
    EXPECT_NEAR(v.z, 52429, 2);  // 0.8
}

TEST(GltMatrices, RotateTranslateAndMultiply) {
    GLTmatrix rz;
    rz.SetRotateZ(1024);  // a quarter turn
    GLTvec3D out;
    rz.Mul(GLTvec3D(kGltOne, 0, 0), out);
    // Exact, without a tolerance, because the sine table holds exactly 0 and 65536 at the ends of
    // the quarter.
    EXPECT_EQ(out.x, 0);
    EXPECT_EQ(out.y, kGltOne);
    GLTmatrix t;
    t.SetTranslate(5 * kGltOne, 0, -kGltOne);
    // The right-hand matrix is applied first: (1, 0, 0) turns to (0, 1, 0) and then moves to (5,
    // 1, -1). Swapping the factors would turn the translation as well.
    const GLTmatrix both = t * rz;  // turn first, then move
    both.Mul(GLTvec3D(kGltOne, 0, 0), out);
    EXPECT_EQ(out.x, 5 * kGltOne);
    EXPECT_EQ(out.y, kGltOne);
    EXPECT_EQ(out.z, -kGltOne);
    // 90 degrees about z by the degree form agrees with the turn-unit form
    // but for the one unit that the degree conversion loses.
    GLTmatrix deg;
    deg.SetRotate(90 << 16, 0, 0, kGltOne);
    deg.Mul(GLTvec3D(kGltOne, 0, 0), out);
    EXPECT_NEAR(out.y, kGltOne, 2);
    // One unit of 4096 is an angle of 2 * pi / 4096, which moves x by about 100.5 in 16.16. The
    // tolerance of 110 leaves room for that one lost unit but not for a second.
    EXPECT_NEAR(out.x, 0, 110);
}

TEST(GltQuaternions, IdentityQuaternionGivesTheIdentityRotation) {
    GLTquat q = {0, 0, 0, kGltOne};
    GLTmatrix m;
    m.SetFromQuaternionAndPosition(q, GLTvec3D(1, 2, 3));
    EXPECT_EQ(m.m[0], kGltOne);
    EXPECT_EQ(m.m[5], kGltOne);
    EXPECT_EQ(m.m[10], kGltOne);
    EXPECT_EQ(m.m[1], 0);
    // The position occupies elements 12 to 14, as in OpenGL's column order, and is taken over
    // unscaled.
    EXPECT_EQ(m.m[12], 1);
    EXPECT_EQ(m.m[14], 3);
    GLTquat a = {0, 0, 0, kGltOne}, b = {kGltOne, 0, 0, 0}, r;
    r.SetInterpolFast(a, b, 0);
    EXPECT_EQ(r.w, kGltOne);
    r.SetInterpolFast(a, b, kGltOne);
    EXPECT_EQ(r.x, kGltOne);
    r.SetInterpolFast(a, b, kGltOne / 2);
    // Halfway, a plain average would give 32768 in both components, a quaternion shorter than 1.
    // The expected 46341 is 65536 / sqrt 2, so the result has unit length.
    EXPECT_NEAR(r.x, 46341, 2);
    EXPECT_NEAR(r.w, 46341, 2);
}

TEST(GlCamera, InitSetsTheSocialScreensView) {
    CVQLiveGL3DCamera camera(false);
    // The constructor starts with a field of view of 5 degrees and Init replaces it with 21, both
    // in 16.16 degrees. Likewise near is 1.5 and far is 129.
    EXPECT_EQ(camera.GetFov(), 0x50000);
    camera.Init(nullptr, false);
    EXPECT_EQ(camera.GetFov(), 0x150000);
    EXPECT_EQ(camera.GetNear(), 0x18000);
    EXPECT_EQ(camera.GetFar(), 0x810000);
    EXPECT_EQ(camera.GetViewportWidth(), 400);
    EXPECT_EQ(camera.GetViewportHeight(), 320);
    EXPECT_EQ(camera.GetFoVAtScale(), 238);
    const GLTmatrix view = camera.GetMatrix(), inv = camera.GetInvMatrixNoTrans();
    for (int i = 0; i < 16; ++i) {
        // In a 4 x 4 matrix the indices divisible by 5 (0, 5, 10 and 15) are the diagonal.
        EXPECT_EQ(view.m[i], (i % 5 == 0) ? kGltOne : 0) << i;
        EXPECT_EQ(inv.m[i], (i % 5 == 0) ? kGltOne : 0) << i;
    }
}

TEST(GlCamera, ASinUsesTheTableWithTheSign) {
    EXPECT_EQ(CVQLiveGL3DCamera::ASin(0), 0);
    // 0x20000 is 2.0, beyond the range of a sine, and is held to the last table entry, 90 degrees.
    EXPECT_EQ(CVQLiveGL3DCamera::ASin(0x20000), kASinTable()[1023]);
    // The index is the magnitude shifted right by 6, so -0.5 reads entry 512, and the sign is put
    // back afterwards.
    EXPECT_EQ(CVQLiveGL3DCamera::ASin(-0x8000), -kASinTable()[0x8000 >> 6]);
}

// Pinhole projection of the social screens' camera: a point at depth -z and
// offset x lands f * x / z from the centre; the screen centre looks straight
// ahead; points behind the near distance are not projected.
TEST(GlCamera, ProjectsThroughTheFocalLength) {
    CVQLiveGL3DCamera camera(false);
    camera.Init(nullptr, false);
    const int f = camera.GetFocalLength();
    // 160 / tan(fov), the 21 degrees taken as 238 of 4096 turn units.
    EXPECT_NEAR(f / 65536.0, 160.0 / std::tan(238 * 2 * M_PI / 4096), 0.5);

    const GLTvec3D ahead = camera.GetScreenPosition(GLTvec3D(0, 0, -10 * kGltOne));
    EXPECT_EQ(ahead.x, 0);
    EXPECT_EQ(ahead.y, 0);
    const GLTvec3D right = camera.GetScreenPosition(GLTvec3D(kGltOne, kGltOne, -10 * kGltOne));
    EXPECT_NEAR(right.x, f / 10, 16);
    // World y points up and screen y down, hence the minus sign.
    EXPECT_NEAR(right.y, -f / 10, 16);
    EXPECT_EQ(camera.GetScreenPosition(GLTvec3D(kGltOne, 0, kGltOne / 2)).z, 0);

    GLTvec3D world;
    // The inverse gives a point on the viewing ray at the depth of the focal length, not a unit
    // vector: the screen centre becomes (0, 0, -f).
    ASSERT_TRUE(camera.ScreenPositionToWorld(GLTvec3D(0, 0, 0), world));
    EXPECT_EQ(world.x, 0);
    EXPECT_EQ(world.y, 0);
    EXPECT_EQ(world.z, -f);
}

TEST(GlCamera, AlignmentAndLookAtTurnAboutTheUpAxis) {
    CVQLiveGL3DCamera camera(false);
    const GLTvec3D origin(0, 0, 0);
    const int deg = 65536;
    const struct {
        GLTvec3D to;
        int degrees;
    } cases[] = {
        {GLTvec3D(kGltOne, 0, -kGltOne), -45},
        {GLTvec3D(kGltOne, 0, kGltOne), 225},
        {GLTvec3D(0, 0, -kGltOne), 0},
        {GLTvec3D(0, kGltOne, 0), 0},
    };
    // The angle is counted from the -z axis. It isn't brought into a range of half a turn either
    // way, so the target at (1, 0, 1) gives 225 and not -135. A target straight above has no
    // horizontal direction and gives 0. The tolerance is an eighth of a degree.
    for (const auto& c : cases)
        EXPECT_NEAR(camera.GetAlignmentRotation(origin, c.to), c.degrees * deg, deg / 8) << c.degrees;

    // A target straight above leaves the heading undetermined, and the call reports this by
    // returning 0.
    EXPECT_EQ(camera.SetLookAt(origin, GLTvec3D(0, kGltOne, 0)), 0);
    // The direction from eye to target is (1, 1, -1): the heading comes from x and z alone, and
    // the rise of 1 over a length of sqrt 3 gives the tilt.
    ASSERT_EQ(camera.SetLookAt(GLTvec3D(kGltOne, 0, 0), GLTvec3D(2 * kGltOne, kGltOne, -kGltOne)), 1);
    EXPECT_EQ(camera.GetPosition().x, kGltOne);
    EXPECT_NEAR(camera.GetAngles().y, -45 * deg, deg / 8);
    EXPECT_NEAR(camera.GetAngles().x, 35.26 * deg, deg / 8);  // arcsin(1 / sqrt 3)
    EXPECT_EQ(camera.GetAngles().z, 90 * deg);
}

}  // namespace
