/*
 * Forwards the clock, GL loader and Base64 calls to SDL and vqlive, and stubs out the host hooks;
 * InitGL sets the blend and array state, then has ReSizeGLScene set viewport and matrices.
 */
#include "EntryFacilities.h"

#include "Online/Common/Base64.h"

#include <SDL/SDL.h>

unsigned int GetTimeMS() { return SDL_GetTicks(); }

void LOGDEBUG(const char*, ...) {}

void DestroyScreen() {}

void m_KPBNew(int) {}

bool m_KPBDraw() { return true; }

bool m_VQLiveDraw() { return true; }

void ReSizeGLScene(GLsizei width, GLsizei height) {
    glViewport(0, 0, width, height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // One unit is one pixel; near -100 and far 1000 keep z from 100 down to -1000 visible.
    glOrthof(0, GLfloat(width), 0, GLfloat(height), -100, 1000);
    // Model-view stays current on return, so later transforms leave the projection alone.
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

int InitGL() {
    glClearColor(0, 0, 0, 0.5f);
    glClear(GL_COLOR_BUFFER_BIT);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    ReSizeGLScene(400, 320);
    return 1;
}

void* proc_loader(void*, const char* name) { return SDL_GL_GetProcAddress(name); }

void base64_encode(const char* inBuffer, int iInSize, char*& outBuffer, int& iOutSize) {
    // Without the vqlive:: prefix this would call itself endlessly.
    vqlive::base64_encode(inBuffer, iInSize, outBuffer, iOutSize);
}

void base64_decode(const char* inBuffer, int iInSize, char*& outBuffer, int& iOutSize) {
    vqlive::base64_decode(inBuffer, iInSize, outBuffer, iOutSize);
}
