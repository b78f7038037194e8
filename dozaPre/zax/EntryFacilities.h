// The program entry's small facilities: a tick clock, the GL set-up of a plain
// 2D window, the GL function loader, Base64, and hooks the phone's host
// expects that do nothing on this platform.
#pragma once

#include <GLES/gl.h>

// Milliseconds since SDL started.
unsigned int GetTimeMS();
// Debug log hook: prints nothing.
void LOGDEBUG(const char* text, ...);
void DestroyScreen();
// Cross-promotion hooks: nothing to open or draw.
void m_KPBNew(int lang);
bool m_KPBDraw();
// The social layer draws itself in its own update: always true.
bool m_VQLiveDraw();

// Viewport and orthographic projection of a width x height window with the
// origin at the lower left; identity model-view.
void ReSizeGLScene(GLsizei width, GLsizei height);
// Clear colour, alpha blending and vertex arrays on, a 400x320 scene; 1.
int InitGL();
// GL function address by name, for loaders that take a callback.
void* proc_loader(void* h, const char* name);

// Standard Base64 with "=" padding into a new heap array in outBuffer (a
// previous array there is released first): null input gives null and -1,
// empty input a one-byte empty string and 0. The encoder's text is
// zero-terminated.
void base64_encode(const char* inBuffer, int iInSize, char*& outBuffer, int& iOutSize);
void base64_decode(const char* inBuffer, int iInSize, char*& outBuffer, int& iOutSize);
