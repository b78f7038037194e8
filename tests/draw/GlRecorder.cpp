/*
 * Defines glDrawArrays in the test program itself, so calls bind here before the GL library's
 * function, which is then looked up and called. While recording is on, the GL state is read just
 * before the draw is passed on, and the result is appended to one shared list. Start and Stop only
 * switch recording; the list lasts until Clear.
 */
#include "GlRecorder.h"

#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

bool gRecording = false;
std::vector<RecordedDraw> gDraws;

typedef void(GL_APIENTRY* DrawArraysFn)(GLenum, GLint, GLsizei);

DrawArraysFn realDrawArrays() {
    // RTLD_NEXT skips this program's own glDrawArrays; a plain lookup could find it again and
    // recurse without end. The result is kept after the first call.
    static DrawArraysFn fn = reinterpret_cast<DrawArraysFn>(dlsym(RTLD_NEXT, "glDrawArrays"));
    if (fn == nullptr) {
        fprintf(stderr, "GL recorder: no glDrawArrays below the test program\n");
        abort();
    }
    return fn;
}

// Reads component c of vertex i of a float client array, or 0.
float arrayValue(GLenum pointerName, GLenum sizeName, GLenum typeName, GLenum strideName, int i, int c) {
    GLint size = 0, type = 0, stride = 0;
    glGetIntegerv(sizeName, &size);
    glGetIntegerv(typeName, &type);
    glGetIntegerv(strideName, &stride);
    void* p = nullptr;
    glGetPointerv(pointerName, &p);
    // A missing component reads as 0, so two-component vertices get z 0. The array must lie in
    // client memory, not in a buffer object.
    if (p == nullptr || type != GL_FLOAT || c >= size)
        return 0;
    // Stride 0 means tightly packed: three floats a vertex make a step of 12 bytes.
    const int step = stride != 0 ? stride : size * static_cast<int>(sizeof(float));
    return reinterpret_cast<const float*>(static_cast<const char*>(p) + step * i)[c];
}

// Matrix arithmetic leaves whole pixels a hair off; snap them back.
float snap(float v) {
    const float r = std::round(v);
    // 99.9996 becomes 100, while a real half pixel such as 99.5 stays, so tests can compare with
    // exact equality.
    return std::fabs(v - r) < 1e-3f ? r : v;
}

void record(GLenum mode, GLint first, GLsizei count) {
    RecordedDraw d;
    d.mode = mode;
    d.count = count;
    GLfloat mv[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, mv);
    d.textured = glIsEnabled(GL_TEXTURE_COORD_ARRAY) && glIsEnabled(GL_TEXTURE_2D);
    // Only the first four vertices are kept, enough for a quad; with fewer, the other entries stay
    // 0.
    for (int i = 0; i < std::min<int>(count, 4); ++i) {
        const int v = first + i;
        float in[3];
        for (int c = 0; c < 3; ++c)
            in[c] = arrayValue(GL_VERTEX_ARRAY_POINTER, GL_VERTEX_ARRAY_SIZE, GL_VERTEX_ARRAY_TYPE,
                               GL_VERTEX_ARRAY_STRIDE, v, c);
        // The projection maps model-view x and y straight onto window pixels;
        // the logical screen is the window turned a quarter.
        const float wx = mv[0] * in[0] + mv[4] * in[1] + mv[8] * in[2] + mv[12];
        const float wy = mv[1] * in[0] + mv[5] * in[1] + mv[9] * in[2] + mv[13];
        // Window point (220, 300) becomes logical (100, 100).
        d.x[i] = snap(400 - wy);
        d.y[i] = snap(320 - wx);
        if (d.textured) {
            d.s[i] = arrayValue(GL_TEXTURE_COORD_ARRAY_POINTER, GL_TEXTURE_COORD_ARRAY_SIZE,
                                GL_TEXTURE_COORD_ARRAY_TYPE, GL_TEXTURE_COORD_ARRAY_STRIDE, v, 0);
            d.t[i] = arrayValue(GL_TEXTURE_COORD_ARRAY_POINTER, GL_TEXTURE_COORD_ARRAY_SIZE,
                                GL_TEXTURE_COORD_ARRAY_TYPE, GL_TEXTURE_COORD_ARRAY_STRIDE, v, 1);
        }
    }
    // This is the current colour; a colour array is not looked at.
    glGetFloatv(GL_CURRENT_COLOR, d.color);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &d.texture);
    gDraws.push_back(d);
}

} // namespace

extern "C" GL_API void GL_APIENTRY glDrawArrays(GLenum mode, GLint first, GLsizei count) {
    if (gRecording)
        record(mode, first, count);
    realDrawArrays()(mode, first, count);
}

float RecordedDraw::MinX() const {
    // Limited to the recorded vertices, so unused zero entries cannot become the minimum. With
    // count 0 it reads x[0], which is still 0.
    return *std::min_element(x, x + std::min(count, 4));
}

float RecordedDraw::MaxX() const {
    return *std::max_element(x, x + std::min(count, 4));
}

float RecordedDraw::MinY() const {
    return *std::min_element(y, y + std::min(count, 4));
}

float RecordedDraw::MaxY() const {
    return *std::max_element(y, y + std::min(count, 4));
}

void GlRecorder::Start() {
    gRecording = true;
}

void GlRecorder::Stop() {
    gRecording = false;
}

void GlRecorder::Clear() {
    gDraws.clear();
}

const std::vector<RecordedDraw>& GlRecorder::Draws() {
    // The reference is to the live list: later draws and Clear change what the caller sees.
    return gDraws;
}
