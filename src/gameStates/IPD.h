// A small loader of the splash picture's texture. Not created by the game.
#pragma once

#include "GLState.h"
#include "Graphics.h"

#include <GLES/gl.h>

class IPD {
public:
    enum _TextureLoadState { _NOT_LOADED = 0, _LOADING = 1, _LOADED = 2 };

    static const char* const TEXTURE_NAME;

    IPD() {}
    ~IPD() { Release(); }
    IPD(const IPD&) = delete;
    IPD& operator=(const IPD&) = delete;

    bool IsResReady() const { return mTextureLoadState == _LOADED; }
    void Update() {}
    void Paint() {}
    // Frees the load buffer.
    void Release();

    tKSLRect mWindow = {};
    tKSLRect mScreen = {};
    tKSLStateVector mStateVector = KSL_INVALID_STATE_VECTOR;
    _TextureLoadState mTextureLoadState = _NOT_LOADED;
    unsigned char* mTextureLoadBuffer = nullptr;
    GLfixed mSpeed = 0;
    bool mbTouchingWheel = false;
    GLfixed mWheelAngle = 0;
};
