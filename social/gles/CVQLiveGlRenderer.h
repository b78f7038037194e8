// OpenGL ES state set-up of the social layer for a camera.
#pragma once

class CVQLive;
class CVQLiveGL3DCamera;

namespace vqlive {
class CVQLiveGraphics;
class CVQLiveImage;
class CVQLiveMutableImage;
}  // namespace vqlive

class CVQLiveGlRenderer {
public:
    CVQLiveGlRenderer() {}
    ~CVQLiveGlRenderer() { Free(); }

    void SetCamera(const CVQLiveGL3DCamera* camera) { mpCamera = camera; }
    const CVQLiveGL3DCamera* GetCamera() const { return mpCamera; }
    // Leaves GL in the social layer's start state; returns true.
    bool Init(CVQLive* app, vqlive::CVQLiveMutableImage* image);
    bool InvertAspect(CVQLive* app, vqlive::CVQLiveMutableImage* image);
    void Free() {}

    void BeginRender();
    void EndRender();
    void SwapBuffers() {}
    void PerspectiveCorrection(bool nicest);
    void BackFaceCulling(bool on);
    vqlive::CVQLiveImage* GetImage() const;

private:
    vqlive::CVQLiveGraphics* mpGraphics = nullptr;
    CVQLive* mpApp = nullptr;
    const CVQLiveGL3DCamera* mpCamera = nullptr;
};
