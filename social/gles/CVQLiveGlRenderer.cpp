/*
 * Sets the GL state for camera rendering and brackets each frame. Init puts GL in a known start
 * state, BeginRender loads the camera's matrices and turns on texturing and depth testing, and
 * EndRender flushes the commands. The camera is borrowed through a pointer and must outlive its
 * use here.
 */
#include "CVQLiveGlRenderer.h"

#include "CVQLiveGL3DCamera.h"
#include "CVQLiveGraphics.h"

#include <GLES/gl.h>

bool CVQLiveGlRenderer::Init(CVQLive* app, vqlive::CVQLiveMutableImage*) {
    mpApp = app;
    glShadeModel(GL_SMOOTH);
    glDisable(GL_DEPTH_TEST);
    BackFaceCulling(true);
    PerspectiveCorrection(true);
    glViewport(0, 0, 400, 320);
    glDisable(GL_LIGHTING);
    glDisable(GL_BLEND);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    for (int i = 0; i < 100; ++i)
        glPushMatrix();
    for (int i = 0; i < 100; ++i)
        glPopMatrix();
    return true;
}

bool CVQLiveGlRenderer::InvertAspect(CVQLive* app, vqlive::CVQLiveMutableImage* image) {
    Free();
    return Init(app, image);
}

void CVQLiveGlRenderer::BeginRender() {
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // Without a camera the view stays at identity and the projection is left as it was. The cast
    // is needed because ApplyTransform may refresh the camera's cached matrices.
    if (mpCamera)
        const_cast<CVQLiveGL3DCamera*>(mpCamera)->ApplyTransform();
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_DEPTH_TEST);
}

void CVQLiveGlRenderer::EndRender() { glFlush(); }

void CVQLiveGlRenderer::PerspectiveCorrection(bool nicest) {
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, nicest ? GL_NICEST : GL_FASTEST);
}

void CVQLiveGlRenderer::BackFaceCulling(bool on) {
    if (on)
        glEnable(GL_CULL_FACE);
    else
        glDisable(GL_CULL_FACE);
}

vqlive::CVQLiveImage* CVQLiveGlRenderer::GetImage() const {
    return mpGraphics ? mpGraphics->GetImage() : nullptr;
}
