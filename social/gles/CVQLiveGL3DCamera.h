// Fixed-point camera of the social layer: position, orientation, field of
// view, near and far planes, viewport and the view matrices.
#pragma once

#include "GLTMath.h"

class CVQLive;

// Lengths are 16.16 fixed point. The matrix getters are not const because they may first rebuild
// the cached matrices.
class CVQLiveGL3DCamera {
public:
    explicit CVQLiveGL3DCamera(bool unused = false);
    virtual ~CVQLiveGL3DCamera() {}
    virtual void Update(int) {}

    void Init(CVQLive* app, bool unused);
    void InvertAspect(CVQLive* app, bool unused) { Init(app, unused); }

    void SetFov(int fov);
    void SetNearFarPlane(int nearPlane, int farPlane);
    void Set(const GLTvec3D& position, const GLTvec3D& angles);
    bool TestVisibility(const GLTvec3D&) const { return false; }

    int GetFov() const { return miFov; }
    int GetNear() const { return miNear; }
    int GetFar() const { return miFar; }
    int GetViewportWidth() const { return miViewportW; }
    int GetViewportHeight() const { return miViewportH; }
    const GLTvec3D& GetPosition() const { return mPosition; }
    const GLTvec3D& GetAngles() const { return mAngles; }

    // The fov in turn units.
    int GetFoVAtScale() const { return miFov / 5760; }
    int GetFocalLength() const;
    void ComputeMatrix();
    GLTmatrix GetMatrix();
    GLTmatrix GetInvMatrixNoTrans();
    // Loads the projection and view into GL.
    void ApplyTransform();
    void ComputeFrustrumBTLR(int h, int, int, int);
    void GetDirectionFromRot(GLTvec3D& out) const;
    bool ScreenPositionToWorld(const GLTvec3D& screen, GLTvec3D& out);
    GLTvec3D GetScreenPosition(const GLTvec3D& point);
    void GetScreenPosition(int count, const GLTvec3D* points, GLTvec3D* out);
    int GetAlignmentRotation(const GLTvec3D& from, const GLTvec3D& to) const;
    int GetRotationYToAllignToCamera(const GLTvec3D& point) const;
    int SetLookAt(const GLTvec3D& eye, const GLTvec3D& target);

    // 16.16 degrees of the arcsine of a 16.16 value.
    static int ASin(int v);
    static int FX_MUL(int a, int b);

private:
    GLTvec3D mPosition;
    // 16.16 degrees: x is pitch, y is yaw, z is roll.
    GLTvec3D mAngles;
    // 16.16 degrees from the view axis to the top edge, so the full vertical opening is twice
    // this.
    int miFov;
    int miNear;
    int miFar;
    // Added to projected points, in 16.16 pixels. Init sets both to 0, so screen positions count
    // from the middle of the view.
    int miCenterX;
    int miCenterY;
    // Whole pixels, unlike the centre; ApplyTransform uses just their ratio.
    int miViewportW;
    int miViewportH;
    // Any new code that writes mPosition or mAngles must set this, or ComputeMatrix returns early
    // and the old matrices stay in use.
    bool mbDirty;
    GLTmatrix mView;
    // Takes view-space directions to world space. It holds no translation, so
    // ScreenPositionToWorld adds mPosition itself.
    GLTmatrix mInvRotation;
    int miPlanes[4][3];
};
