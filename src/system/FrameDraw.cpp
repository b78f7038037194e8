#include "FrameDraw.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// The game's viewport in GL window coordinates.
const int VIEW_W = 320;
const int VIEW_H = 400;
// Pixels a draw's box grows by on each side, for rounding.
const int BOX_MARGIN = 2;
const float FIXED = 65536.0f;

const DrawRect kWholeView = {0, 0, VIEW_W, VIEW_H};

DrawRect Union(const DrawRect& a, const DrawRect& b) {
    if (a.Empty())
        return b;
    if (b.Empty())
        return a;
    DrawRect u;
    u.x = std::min(a.x, b.x);
    u.y = std::min(a.y, b.y);
    u.w = std::max(a.x + a.w, b.x + b.w) - u.x;
    u.h = std::max(a.y + a.h, b.y + b.h) - u.y;
    return u;
}

bool Overlap(const DrawRect& a, const DrawRect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

template <typename T, size_t N>
bool SameArray(const T (&a)[N], const T (&b)[N]) {
    return memcmp(a, b, sizeof(a)) == 0;
}

uint64_t Mix(uint64_t h, const void* data, size_t size) {
    const unsigned char* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; i++)
        h = (h ^ p[i]) * 1099511628211ull;
    return h;
}

// c = a * b, column-major 4x4 as GL keeps them.
void Multiply(const float a[16], const float b[16], float c[16]) {
    float r[16];
    for (int col = 0; col < 4; col++)
        for (int row = 0; row < 4; row++) {
            float s = 0;
            for (int k = 0; k < 4; k++)
                s += a[k * 4 + row] * b[col * 4 + k];
            r[col * 4 + row] = s;
        }
    memcpy(c, r, sizeof(r));
}

void Rotation(float degrees, float x, float y, float z, float m[16]) {
    float len = std::sqrt(x * x + y * y + z * z);
    memset(m, 0, 16 * sizeof(float));
    m[15] = 1;
    if (len == 0) {
        m[0] = m[5] = m[10] = 1;
        return;
    }
    x /= len;
    y /= len;
    z /= len;
    float r = degrees * 3.14159265358979f / 180.0f, c = std::cos(r), s = std::sin(r), t = 1 - c;
    m[0] = x * x * t + c;
    m[1] = y * x * t + z * s;
    m[2] = x * z * t - y * s;
    m[4] = x * y * t - z * s;
    m[5] = y * y * t + c;
    m[6] = y * z * t + x * s;
    m[8] = x * z * t + y * s;
    m[9] = y * z * t - x * s;
    m[10] = z * z * t + c;
}

const float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

}  // namespace

FrameDraw* FrameDraw::getInstance() {
    static FrameDraw instance;
    return &instance;
}

void FrameDraw::SetRecording(bool on) {
    if (on != mRecording)
        mWhole = true;
    mRecording = on;
}

void FrameDraw::BeginFrame() {
    mOps.clear();
    mDraws.clear();
    mSent = 0;
    mStack.assign(1, Matrix{});
    memcpy(mStack[0].m, kIdentity, sizeof(kIdentity));
    mStack[0].history = 1469598103934665603ull;
    AddKind(eFrameClear);
}

void FrameDraw::Clear() { AddKind(eClear); }

void FrameDraw::Quad(GLuint texture, const GLfixed color[4], const GLfloat vertices[12], const GLfloat* texCoords) {
    Op op;
    op.kind = eQuad;
    op.texture = texture;
    memcpy(op.color, color, sizeof(op.color));
    memcpy(op.v, vertices, sizeof(op.v));
    op.textured = texCoords != nullptr;
    if (texCoords)
        memcpy(op.tc, texCoords, sizeof(op.tc));
    Add(op);
}

void FrameDraw::PushMatrix() { AddKind(ePush); }

void FrameDraw::PopMatrix() { AddKind(ePop); }

void FrameDraw::Translate(GLfloat x, GLfloat y) {
    Op op;
    op.kind = eTranslate;
    op.t[0] = x;
    op.t[1] = y;
    Add(op);
}

void FrameDraw::MultMatrix(const GLfixed m[16]) {
    Op op;
    op.kind = eMult;
    memcpy(op.m, m, sizeof(op.m));
    Add(op);
}

void FrameDraw::Scale(GLfixed x, GLfixed y, GLfixed z) {
    Op op;
    op.kind = eScale;
    op.m[0] = x;
    op.m[1] = y;
    op.m[2] = z;
    Add(op);
}

void FrameDraw::Rotate(GLfixed angle, GLfixed x, GLfixed y, GLfixed z) {
    Op op;
    op.kind = eRotate;
    op.m[0] = angle;
    op.m[1] = x;
    op.m[2] = y;
    op.m[3] = z;
    Add(op);
}

void FrameDraw::AddKind(EKind kind) {
    Op op;
    op.kind = kind;
    Add(op);
}

void FrameDraw::Add(Op& op) {
    if (!mRecording) {
        Run(op);
        return;
    }
    Track(op);
    mOps.push_back(op);
    if (op.kind == eQuad || op.kind == eClear || op.kind == eFrameClear)
        mDraws.push_back(op);
}

// Follows the matrix operations on the processor: the draws' boxes, and the
// history of operations each draw is made under.
void FrameDraw::Track(Op& op) {
    Matrix& top = mStack.back();
    float m[16];
    switch (op.kind) {
    case eClear:
    case eFrameClear:
        op.box = kWholeView;
        return;
    case eQuad:
        op.history = top.history;
        op.box = BoxOf(op);
        return;
    case ePush:
        mStack.push_back(top);
        return;
    case ePop:
        // GL refuses to pop its last matrix; so does this.
        if (mStack.size() > 1)
            mStack.pop_back();
        return;
    case eTranslate:
        memcpy(m, kIdentity, sizeof(m));
        m[12] = op.t[0];
        m[13] = op.t[1];
        break;
    case eMult:
        for (int i = 0; i < 16; i++)
            m[i] = op.m[i] / FIXED;
        break;
    case eScale:
        memcpy(m, kIdentity, sizeof(m));
        m[0] = op.m[0] / FIXED;
        m[5] = op.m[1] / FIXED;
        m[10] = op.m[2] / FIXED;
        break;
    case eRotate:
        Rotation(op.m[0] / FIXED, op.m[1] / FIXED, op.m[2] / FIXED, op.m[3] / FIXED, m);
        break;
    }
    Multiply(top.m, m, top.m);
    top.history = Mix(Mix(top.history, &op.kind, sizeof(op.kind)), op.m, sizeof(op.m));
    top.history = Mix(top.history, op.t, sizeof(op.t));
}

// The part of the viewport a quad can touch: its corners through the tracked
// matrix, then the fixed turn of the game's 480x320 screen onto the 320x400
// viewport (screen x, y lands at window 320 - y, 400 - x).
DrawRect FrameDraw::BoxOf(const Op& op) const {
    const float* m = mStack.back().m;
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (int i = 0; i < 4; i++) {
        const float vx = op.v[i * 3], vy = op.v[i * 3 + 1], vz = op.v[i * 3 + 2];
        const float w = m[3] * vx + m[7] * vy + m[11] * vz + m[15];
        float sx = m[0] * vx + m[4] * vy + m[8] * vz + m[12];
        float sy = m[1] * vx + m[5] * vy + m[9] * vz + m[13];
        if (w != 1 && w != 0) {
            sx /= w;
            sy /= w;
        }
        const float gx = VIEW_W - sy, gy = VIEW_H - sx;
        x0 = std::min(x0, gx);
        x1 = std::max(x1, gx);
        y0 = std::min(y0, gy);
        y1 = std::max(y1, gy);
    }
    if (!(x0 <= x1 && y0 <= y1))
        return kWholeView;  // not a number somewhere: take it all
    DrawRect box;
    box.x = std::max(0, (int)std::floor(std::max(x0, -1e6f)) - BOX_MARGIN);
    box.y = std::max(0, (int)std::floor(std::max(y0, -1e6f)) - BOX_MARGIN);
    const int right = std::min(VIEW_W, (int)std::ceil(std::min(x1, 1e6f)) + BOX_MARGIN);
    const int top = std::min(VIEW_H, (int)std::ceil(std::min(y1, 1e6f)) + BOX_MARGIN);
    box.w = std::max(0, right - box.x);
    box.h = std::max(0, top - box.y);
    return box;
}

// Two recorded draws put the same pixels in the same place.
bool FrameDraw::Same(const Op& a, const Op& b) {
    return a.kind == b.kind && a.texture == b.texture && a.textured == b.textured && a.history == b.history &&
           SameArray(a.color, b.color) && SameArray(a.v, b.v) && SameArray(a.tc, b.tc);
}

// Where this frame's draws differ from the last frame's, taken in order: a
// pixel outside every differing pair is covered by the same draws in the same
// order in both frames, so it keeps its colour.
DrawRect FrameDraw::Damage() const {
    DrawRect damage;
    const size_t n = std::max(mDraws.size(), mLastDraws.size());
    for (size_t i = 0; i < n; i++) {
        const Op* now = i < mDraws.size() ? &mDraws[i] : nullptr;
        const Op* last = i < mLastDraws.size() ? &mLastDraws[i] : nullptr;
        if (now && last && Same(*now, *last))
            continue;
        if (now)
            damage = Union(damage, now->box);
        if (last)
            damage = Union(damage, last->box);
    }
    return damage;
}

void FrameDraw::Run(const Op& op) {
    switch (op.kind) {
    case eFrameClear:
        // The frame is drawn with alpha writes off.
        glColorMask(1, 1, 1, 1);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glColorMask(1, 1, 1, 0);
        break;
    case eClear:
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        break;
    case eQuad:
        glColor4x(op.color[0], op.color[1], op.color[2], op.color[3]);
        if (op.textured) {
            glTexEnvx(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
            glBindTexture(GL_TEXTURE_2D, op.texture);
            glEnable(GL_TEXTURE_2D);
        }
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glEnableClientState(GL_VERTEX_ARRAY);
        glVertexPointer(3, GL_FLOAT, 0, op.v);
        if (op.textured) {
            glEnableClientState(GL_TEXTURE_COORD_ARRAY);
            glTexCoordPointer(2, GL_FLOAT, 0, op.tc);
        }
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        glDisable(GL_BLEND);
        if (op.textured) {
            glDisable(GL_TEXTURE_2D);
            glDisableClientState(GL_TEXTURE_COORD_ARRAY);
        }
        glDisableClientState(GL_VERTEX_ARRAY);
        break;
    case ePush:
        glPushMatrix();
        break;
    case ePop:
        glPopMatrix();
        break;
    case eTranslate:
        glTranslatef(op.t[0], op.t[1], 0);
        break;
    case eMult:
        glMultMatrixx(op.m);
        break;
    case eScale:
        glScalex(op.m[0], op.m[1], op.m[2]);
        break;
    case eRotate:
        glRotatex(op.m[0], op.m[1], op.m[2], op.m[3]);
        break;
    }
}

void FrameDraw::Replay(size_t from, const DrawRect* clip) {
    if (clip) {
        glEnable(GL_SCISSOR_TEST);
        glScissor(clip->x, clip->y, clip->w, clip->h);
    }
    for (size_t i = from; i < mOps.size(); i++) {
        const Op& op = mOps[i];
        if (clip && op.kind == eQuad && !Overlap(op.box, *clip))
            continue;
        Run(op);
    }
    if (clip)
        glDisable(GL_SCISSOR_TEST);
    mSent = mOps.size();
}

void FrameDraw::TexturesChanging() {
    if (!mRecording)
        return;
    mWhole = true;
    Replay(mSent, nullptr);
}

void FrameDraw::DirectDraw() {
    if (!mRecording)
        return;
    mWholeNext = true;
    TexturesChanging();
}

DrawRect FrameDraw::EndFrame() {
    if (!mRecording)
        return kWholeView;
    DrawRect changed;
    if (mWhole) {
        Replay(mSent, nullptr);
        changed = kWholeView;
    } else {
        changed = Damage();
        if (!changed.Empty())
            Replay(0, &changed);
    }
    mWhole = mWholeNext;
    mWholeNext = false;
    mLastDraws.swap(mDraws);
    mDraws.clear();
    mOps.clear();
    mSent = 0;
    return changed;
}
