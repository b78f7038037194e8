// A recording layer over glDrawArrays for the drawing tests: every draw call
// of the test program is passed on to GL and, while recording, noted with
// its vertices in logical screen pixels, texture coordinates, colour and
// texture.
#pragma once

#include <GLES/gl.h>

#include <vector>

struct RecordedDraw {
    GLenum mode = 0;
    int count = 0;
    // Vertices on the logical 400x320 screen (through the model-view matrix).
    float x[4] = {0, 0, 0, 0};
    float y[4] = {0, 0, 0, 0};
    bool textured = false;
    float s[4] = {0, 0, 0, 0};
    float t[4] = {0, 0, 0, 0};
    float color[4] = {0, 0, 0, 0}; // r, g, b, a
    GLint texture = 0;

    float MinX() const;
    float MaxX() const;
    float MinY() const;
    float MaxY() const;
    float Width() const { return MaxX() - MinX(); }
    float Height() const { return MaxY() - MinY(); }
};

class GlRecorder {
public:
    static void Start();
    static void Stop();
    static void Clear();
    static const std::vector<RecordedDraw>& Draws();
};
