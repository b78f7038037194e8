/*
 * Keeps a camera's pose and lens in fixed point and turns them into view matrices, GL state, and
 * screen or world positions. The setters store values and mark the matrices stale; ComputeMatrix
 * rebuilds the view and its inverse rotation at the next use, so methods that read either matrix
 * call it first. Angles are held as 16.16 degrees and converted to 4096 steps per turn for the
 * sine table. Init must run before ApplyTransform, because nothing else sets the viewport size.
 */
#include "CVQLiveGL3DCamera.h"

#include <GLES/gl.h>

#include <cmath>

namespace {

const int kDeg90 = 90 << 16;
const int kDeg180 = 180 << 16;

// Truncated lengths can push a ratio just above 1.0, and std::asin would then return NaN, which
// has no defined conversion to int.
int Clamp1(int v) { return v > kGltOne ? kGltOne : (v < -kGltOne ? -kGltOne : v); }

// Arcsine of a 16.16 value as 16.16 degrees, through the C library.
int ASinDegrees(int v) {
    const double rad = std::asin(Clamp1(v) / 65536.0);
    return static_cast<int>(rad * 180.0 / 3.1415926535798 * 65536.0);
}

}  // namespace

CVQLiveGL3DCamera::CVQLiveGL3DCamera(bool)
    : mPosition(0, 0, 0), mAngles(0, 0, 0), miFov(0x50000), miNear(0), miFar(0), miCenterX(0), miCenterY(0),
      miViewportW(0), miViewportH(0), mbDirty(true), miPlanes() {
    mView.SetIdentity();
    mInvRotation.SetIdentity();
}

// Position and angles are kept, so a second Init resets the lens but not the pose; the dirty flag
// makes the next use rebuild the matrices from that pose.
void CVQLiveGL3DCamera::Init(CVQLive*, bool) {
    miNear = 0x18000;
    miFar = 0x810000;
    mbDirty = true;
    mView.SetIdentity();
    mInvRotation.SetIdentity();
    miCenterX = 0;
    miCenterY = 0;
    miFov = 0x150000;
    miViewportW = 400;
    miViewportH = 320;
}

void CVQLiveGL3DCamera::SetFov(int fov) {
    miFov = fov;
    mbDirty = true;
}

void CVQLiveGL3DCamera::SetNearFarPlane(int nearPlane, int farPlane) {
    miNear = nearPlane;
    miFar = farPlane;
    mbDirty = true;
}

void CVQLiveGL3DCamera::Set(const GLTvec3D& position, const GLTvec3D& angles) {
    mPosition = position;
    mAngles = angles;
    mbDirty = true;
}

// Distance in 16.16 pixels at which 160 pixels, half of 320, span the angle miFov. With Init's 21
// degrees it is about 418. A zero angle gives 0, since GLTDiv returns 0 for a zero divisor.
int CVQLiveGL3DCamera::GetFocalLength() const {
    const int a = GLTDeg2FixedAngle(miFov);
    return GLTDiv(GLTCos(a) * 320 / 2, GLTSin(a));
}

void CVQLiveGL3DCamera::ComputeMatrix() {
    if (!mbDirty)
        return;
    GLTmatrix rz, rx, ry, t;
    rz.SetRotate(-mAngles.z, 0, 0, kGltOne);
    rx.SetRotate(-mAngles.x, kGltOne, 0, 0);
    ry.SetRotate(-mAngles.y, 0, kGltOne, 0);
    t.SetTranslate(-mPosition.x, -mPosition.y, -mPosition.z);
    GLTmatrix id;
    id.SetIdentity();
    // The rightmost factor acts first: move the eye to the origin, then undo yaw, pitch and roll.
    // mInvRotation below uses the opposite order and signs, so it undoes the rotation part; change
    // both together.
    mView = id * rz * rx * ry * t;
    mInvRotation.SetIdentity();
    mInvRotation.RotateY(GLTDeg2FixedAngle(mAngles.y));
    mInvRotation.RotateX(GLTDeg2FixedAngle(mAngles.x));
    mInvRotation.RotateZ(GLTDeg2FixedAngle(mAngles.z));
    mbDirty = false;
}

GLTmatrix CVQLiveGL3DCamera::GetMatrix() {
    ComputeMatrix();
    return mView;
}

GLTmatrix CVQLiveGL3DCamera::GetInvMatrixNoTrans() {
    ComputeMatrix();
    return mInvRotation;
}

void CVQLiveGL3DCamera::ApplyTransform() {
    const int a = GetFoVAtScale();
    // miFov is used as the half angle, so the frustum runs from -h to h. At 400 by 320, w is 1.25
    // times h.
    const int h = GLTMul(miNear, GLTDiv(GLTSin(a), GLTCos(a)));
    const int w = GLTMul(h, GLTDiv(miViewportW, miViewportH));
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glFrustumx(-w, w, -h, h, miNear, miFar);
    ComputeMatrix();
    ComputeFrustrumBTLR(h, h, miNear, miFar);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // Same order as mView in ComputeMatrix; if the two differ, GetScreenPosition no longer matches
    // what GL draws.
    glRotatex(-mAngles.z, 0, 0, kGltOne);
    glRotatex(-mAngles.x, kGltOne, 0, 0);
    glRotatex(-mAngles.y, 0, kGltOne, 0);
    glTranslatex(-mPosition.x, -mPosition.y, -mPosition.z);
}

void CVQLiveGL3DCamera::ComputeFrustrumBTLR(int h, int, int, int) {
    const int r = GLTDiv(miViewportH, miViewportW);
    GLTvec3D n(kGltOne, GLTMul(h, r), 0);
    n.Normalize();
    const int first[2][3] = {{-n.x, 0, n.y}, {n.x, 0, n.y}};
    GLTvec3D m(kGltOne, h, 0);
    m.Normalize();
    const int second[2][3] = {{0, -m.x, m.y}, {0, m.x, m.y}};
    for (int k = 0; k < 3; ++k) {
        miPlanes[0][k] = first[0][k];
        miPlanes[1][k] = first[1][k];
        miPlanes[2][k] = second[0][k];
        miPlanes[3][k] = second[1][k];
    }
}

void CVQLiveGL3DCamera::GetDirectionFromRot(GLTvec3D& out) const {
    GLTmatrix m;
    m.SetIdentity();
    m.RotateX(GLTDeg2FixedAngle(mAngles.x));
    m.RotateY(GLTDeg2FixedAngle(mAngles.y));
    m.Mul(GLTvec3D(0, 0, -kGltOne), out);
}

bool CVQLiveGL3DCamera::ScreenPositionToWorld(const GLTvec3D& screen, GLTvec3D& out) {
    ComputeMatrix();
    // A view-space point one focal length ahead, along -z. Screen y grows downwards, hence the
    // flip. The result is a point on the ray through that pixel, not a hit on the scene; screen.z
    // is ignored.
    const GLTvec3D p(screen.x - miCenterX, miCenterY - screen.y, -GetFocalLength());
    mInvRotation.Mul(p, out);
    out = out + mPosition;
    return true;
}

GLTvec3D CVQLiveGL3DCamera::GetScreenPosition(const GLTvec3D& point) {
    ComputeMatrix();
    GLTvec3D v;
    mView.Mul(point, v);
    // Points less than one unit ahead, or behind the eye, are not projected: they return z = 0
    // with x and y still in view space. Otherwise s is negative, hence the opposite signs: with a
    // focal length of 418, view point (2, 1, -10) lands about 84 right of and 42 above the centre.
    if (v.z < -kGltOne) {
        const int s = GLTDiv(GetFocalLength(), v.z);
        return GLTvec3D(miCenterX - GLTMul(v.x, s), GLTMul(v.y, s) + miCenterY, v.z);
    }
    v.z = 0;
    return v;
}

void CVQLiveGL3DCamera::GetScreenPosition(int count, const GLTvec3D* points, GLTvec3D* out) {
    for (int i = 0; i < count; ++i)
        out[i] = GetScreenPosition(points[i]);
}

int CVQLiveGL3DCamera::GetAlignmentRotation(const GLTvec3D& from, const GLTvec3D& to) const {
    const GLTvec3D d = to - from;
    const int sum = GLTMul(d.x, d.x) + GLTMul(d.z, d.z);
    if (sum == 0)
        return 0;
    const int a = ASin(GLTDiv(d.x, GLTSqrt(sum)));
    // The arcsine covers only half a turn, so the sign of z picks the half. An offset of (1, 0,
    // -1) gives -45 degrees, and (1, 0, 1) gives 225.
    return d.z < 1 ? -a : a + kDeg180;
}

int CVQLiveGL3DCamera::GetRotationYToAllignToCamera(const GLTvec3D& point) const {
    return GetAlignmentRotation(mPosition, point);
}

int CVQLiveGL3DCamera::SetLookAt(const GLTvec3D& eye, const GLTvec3D& target) {
    const GLTvec3D d = target - eye;
    const int l = GLTSqrt(GLTMul(d.x, d.x) + GLTMul(d.z, d.z));
    // A target straight above or below has no yaw; the camera stays unchanged and 0 is returned.
    if (l == 0)
        return 0;
    int yaw = ASinDegrees(GLTDiv(d.x, l));
    const int pitch = ASinDegrees(GLTDiv(d.y, GLTSqrt(GLTMul(d.y, d.y) + GLTMul(d.x, d.x) + GLTMul(d.z, d.z))));
    yaw = d.z < 1 ? -yaw : yaw + kDeg180;
    Set(eye, GLTvec3D(pitch, yaw, kDeg90));
    return 1;
}

// The clamp to 0xFFFF keeps the index within the table's 1024 entries: 0xFFFF >> 6 is 1023, while
// 1.0 itself would give 1024.
int CVQLiveGL3DCamera::ASin(int v) {
    if (v > 0xFFFF)
        v = 0xFFFF;
    if (v < -0xFFFF)
        v = -0xFFFF;
    const int r = kASinTable()[(v < 0 ? -v : v) >> 6];
    return v < 0 ? -r : r;
}

// Here 4096 stands for 1.0, unlike the 16.16 values elsewhere: 8192 times 6144 (2 * 1.5) gives
// 12288.
int CVQLiveGL3DCamera::FX_MUL(int a, int b) {
    return static_cast<int>((a / 4096.0f) * (b / 4096.0f) * 4096.0f);
}
