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
const GLfixed ONE_FIXED = 65536;
// How far in from a quad's edges a pixel centre must lie to count as surely
// painted: the matrices tracked here may round unlike GL's.
const float COVER_SLACK = 1.0f / 64;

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

int Area(const DrawRect& r) { return r.Empty() ? 0 : r.w * r.h; }

bool SameRect(const DrawRect& a, const DrawRect& b) { return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h; }

bool Contains(const DrawRect& outer, const DrawRect& inner) {
    return !outer.Empty() && outer.x <= inner.x && outer.y <= inner.y && outer.x + outer.w >= inner.x + inner.w &&
           outer.y + outer.h >= inner.y + inner.h;
}

// A quad of no opacity blends to what lies under it: drawing it changes no
// pixel (a screen's faded-out overlay stays in the list at alpha 0).
bool Paints(const GLfixed color[4]) { return color[3] > 0; }

// Draws this far apart in the two frames' lists are still paired: a few
// draws that come or go (a sparkle, a card dealt) leave the rest paired.
const size_t PAIR_WINDOW = 8;
// A run of draws this long that came or went alone still leaves the rest
// paired (see FarMeet).
const size_t FAR_WINDOW = 512;
// Rectangles closer than this are drawn as one: a pass over the list costs
// more than the few pixels between them.
const int JOIN_GAP = 8;

DrawRect Grown(const DrawRect& r, int by) { return {r.x - by, r.y - by, r.w + 2 * by, r.h + 2 * by}; }

// Adds a box to the rectangles, joining it with those it touches or nears;
// past MAX_RECTS the two whose union adds the least area become one.
void AddRect(std::vector<DrawRect>* rects, DrawRect box, size_t most) {
    if (box.Empty())
        return;
    for (size_t i = 0; i < rects->size();) {
        if (Overlap(Grown((*rects)[i], JOIN_GAP), box)) {
            box = Union(box, (*rects)[i]);
            rects->erase(rects->begin() + long(i));
            i = 0;
        } else {
            i++;
        }
    }
    rects->push_back(box);
    while (rects->size() > most) {
        size_t bi = 0, bj = 1;
        int best = -1;
        for (size_t i = 0; i < rects->size(); i++)
            for (size_t j = i + 1; j < rects->size(); j++) {
                const DrawRect& a = (*rects)[i];
                const DrawRect& b = (*rects)[j];
                const int added = Area(Union(a, b)) - Area(a) - Area(b);
                if (best < 0 || added < best) {
                    best = added;
                    bi = i;
                    bj = j;
                }
            }
        const DrawRect joined = Union((*rects)[bi], (*rects)[bj]);
        rects->erase(rects->begin() + long(bj));
        rects->erase(rects->begin() + long(bi));
        AddRect(rects, joined, most);
    }
}

template <typename T, size_t N>
bool SameArray(const T (&a)[N], const T (&b)[N]) {
    return memcmp(a, b, sizeof(a)) == 0;
}

// A frame hashes hundreds of ops: eight bytes a step, each step undoable (so
// inputs that differ in one place never meet), with the high bits folded
// back down. A byte a step cost more than the rest of recording an op.
uint64_t Mix(uint64_t h, const void* data, size_t size) {
    const unsigned char* p = static_cast<const unsigned char*>(data);
    for (; size >= 8; p += 8, size -= 8) {
        uint64_t word;
        memcpy(&word, p, sizeof(word));
        h = (h ^ word) * 0x9E3779B97F4A7C15ull;
        h ^= h >> 29;
    }
    for (; size > 0; p++, size--)
        h = (h ^ *p) * 1099511628211ull;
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
// The history of draws made under no matrix operation.
const uint64_t kBaseHistory = 1469598103934665603ull;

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
    mStack[0].history = kBaseHistory;
    AddKind(eFrameClear);
}

void FrameDraw::Clear() { AddKind(eClear); }

bool FrameDraw::Untransformed() const {
    return mRecording && mStack.size() == 1 && mStack[0].history == kBaseHistory;
}

void FrameDraw::Quad(GLuint texture, const GLfixed color[4], const GLfloat vertices[12], const GLfloat* texCoords,
                     bool opaqueTexture) {
    Op op;
    op.kind = eQuad;
    op.texture = texture;
    memcpy(op.color, color, sizeof(op.color));
    memcpy(op.v, vertices, sizeof(op.v));
    op.textured = texCoords != nullptr;
    op.opaque = color[3] >= ONE_FIXED && (!op.textured || opaqueTexture);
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
    const bool draw = IsDraw(op.kind);
    if (draw)
        op.key = KeyOf(op);
    mOps.push_back(op);
    if (draw)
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
        if (op.opaque)
            op.cover = CoverOf(op);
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

// The pixels an opaque quad surely paints, on the viewport: those whose
// centres lie inside it, a little in from its edges. Empty unless the quad
// stays an upright rectangle (not turned, not in perspective).
DrawRect FrameDraw::CoverOf(const Op& op) const {
    const float* m = mStack.back().m;
    float gx[4], gy[4];
    for (int i = 0; i < 4; i++) {
        const float vx = op.v[i * 3], vy = op.v[i * 3 + 1], vz = op.v[i * 3 + 2];
        if (m[3] * vx + m[7] * vy + m[11] * vz + m[15] != 1)
            return DrawRect();
        gx[i] = VIEW_W - (m[1] * vx + m[5] * vy + m[9] * vz + m[13]);
        gy[i] = VIEW_H - (m[0] * vx + m[4] * vy + m[8] * vz + m[12]);
    }
    // The strip's corners pair up along the edges one way or the other.
    const bool upright = (gx[0] == gx[1] && gx[2] == gx[3] && gy[0] == gy[2] && gy[1] == gy[3]) ||
                         (gx[0] == gx[2] && gx[1] == gx[3] && gy[0] == gy[1] && gy[2] == gy[3]);
    if (!upright)
        return DrawRect();
    // Pixel i's centre is i + 0.5.
    const float x0 = std::max(std::min(gx[0], gx[3]) - 0.5f + COVER_SLACK, 0.0f);
    const float x1 = std::min(std::max(gx[0], gx[3]) - 0.5f - COVER_SLACK, (float)(VIEW_W - 1));
    const float y0 = std::max(std::min(gy[0], gy[3]) - 0.5f + COVER_SLACK, 0.0f);
    const float y1 = std::min(std::max(gy[0], gy[3]) - 0.5f - COVER_SLACK, (float)(VIEW_H - 1));
    if (!(x0 <= x1 && y0 <= y1))
        return DrawRect();
    DrawRect cover;
    cover.x = (int)std::ceil(x0);
    cover.y = (int)std::ceil(y0);
    cover.w = (int)std::floor(x1) - cover.x + 1;
    cover.h = (int)std::floor(y1) - cover.y + 1;
    return cover;
}

// The first op a replay inside the clip must draw: the last quad that hides
// the whole clip, or the first op when none does.
size_t FrameDraw::FirstVisible(const DrawRect& clip) const {
    for (size_t i = mOps.size(); i > 0; i--) {
        if (mOps[i - 1].kind == eQuad && Contains(mOps[i - 1].cover, clip))
            return i - 1;
    }
    return 0;
}

bool FrameDraw::IsDraw(EKind kind) { return kind == eQuad || kind == eClear || kind == eFrameClear; }

// The op puts pixels inside the clip (anywhere, without one).
bool FrameDraw::Draws(const Op& op, const DrawRect* clip) {
    if (op.kind == eClear || op.kind == eFrameClear)
        return true;
    return op.kind == eQuad && Paints(op.color) && (!clip || Overlap(op.box, *clip));
}

// Two recorded draws put the same pixels in the same place.
bool FrameDraw::Same(const Op& a, const Op& b) {
    return a.kind == b.kind && a.texture == b.texture && a.textured == b.textured && a.history == b.history &&
           SameArray(a.color, b.color) && SameArray(a.v, b.v) && SameArray(a.tc, b.tc);
}

uint64_t FrameDraw::KeyOf(const Op& op) {
    uint64_t h = Mix(op.history, &op.kind, sizeof(op.kind));
    h = Mix(h, &op.texture, sizeof(op.texture));
    h = Mix(h, &op.textured, sizeof(op.textured));
    h = Mix(h, op.color, sizeof(op.color));
    h = Mix(h, op.v, sizeof(op.v));
    return Mix(h, op.tc, sizeof(op.tc));
}

bool FrameDraw::Paired(size_t now, size_t last) const {
    return mDraws[now].key == mLastDraws[last].key && Same(mDraws[now], mLastDraws[last]);
}

// The nearest place after draws i and j where the lists meet again: a draws
// of this frame and b of the last left unpaired, a + b the fewest.
bool FrameDraw::NearMeet(size_t i, size_t j, size_t* a, size_t* b) const {
    const size_t n = mDraws.size(), m = mLastDraws.size();
    for (size_t d = 1; d <= 2 * PAIR_WINDOW; d++) {
        for (size_t k = d > PAIR_WINDOW ? d - PAIR_WINDOW : 0; k <= std::min(d, PAIR_WINDOW); k++) {
            if (i + k < n && j + d - k < m && Paired(i + k, j + d - k)) {
                *a = k;
                *b = d - k;
                return true;
            }
        }
    }
    return false;
}

// A long run of draws that came or went alone (a line of text shown or
// hidden, a dialog): the lists meet again past it, and only the run is
// unpaired, not every draw after it.
bool FrameDraw::FarMeet(size_t i, size_t j, size_t* a, size_t* b) const {
    const size_t n = mDraws.size(), m = mLastDraws.size();
    for (size_t k = PAIR_WINDOW + 1; k <= FAR_WINDOW && (i + k < n || j + k < m); k++) {
        if (i + k < n && Paired(i + k, j)) {
            *a = k;
            *b = 0;
            return true;
        }
        if (j + k < m && Paired(i, j + k)) {
            *a = 0;
            *b = k;
            return true;
        }
    }
    return false;
}

// Where this frame's draws differ from the last frame's. The two lists are
// paired in order, like draw with like, skipping the few that came or went:
// a pixel outside every unpaired draw is covered by the same draws in the
// same order in both frames, so it keeps its colour.
void FrameDraw::Damage(std::vector<DrawRect>* rects) const {
    rects->clear();
    const size_t n = mDraws.size(), m = mLastDraws.size();
    size_t i = 0, j = 0;
    while (i < n && j < m) {
        if (Paired(i, j)) {
            i++;
            j++;
            continue;
        }
        size_t skipNow = 1, skipLast = 1;
        if (!NearMeet(i, j, &skipNow, &skipLast))
            FarMeet(i, j, &skipNow, &skipLast);
        for (size_t k = 0; k < skipNow; k++)
            AddRect(rects, mDraws[i + k].box, MAX_RECTS);
        for (size_t k = 0; k < skipLast; k++)
            AddRect(rects, mLastDraws[j + k].box, MAX_RECTS);
        i += skipNow;
        j += skipLast;
    }
    for (; i < n; i++)
        AddRect(rects, mDraws[i].box, MAX_RECTS);
    for (; j < m; j++)
        AddRect(rects, mLastDraws[j].box, MAX_RECTS);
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

// A replayed quad sets only the GL state that differs from the quad before
// it: toggling blending, texturing and the arrays around every quad made the
// driver check its whole state again for each one.
void FrameDraw::ReplayQuad(const Op& op, ReplayState* state) {
    if (!state->begun) {
        glTexEnvx(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glEnableClientState(GL_VERTEX_ARRAY);
    }
    // An opaque quad blended would give its own colours: it is drawn
    // without the blend's cost.
    if (!state->begun || state->blending == op.opaque) {
        state->blending = !op.opaque;
        if (state->blending)
            glEnable(GL_BLEND);
        else
            glDisable(GL_BLEND);
    }
    state->begun = true;
    glColor4x(op.color[0], op.color[1], op.color[2], op.color[3]);
    if (op.textured != state->textured) {
        state->textured = op.textured;
        if (op.textured) {
            glEnable(GL_TEXTURE_2D);
            glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        } else {
            glDisable(GL_TEXTURE_2D);
            glDisableClientState(GL_TEXTURE_COORD_ARRAY);
        }
    }
    if (op.textured && (!state->bound || op.texture != state->texture)) {
        glBindTexture(GL_TEXTURE_2D, op.texture);
        state->bound = true;
        state->texture = op.texture;
    }
    glVertexPointer(3, GL_FLOAT, 0, op.v);
    if (op.textured)
        glTexCoordPointer(2, GL_FLOAT, 0, op.tc);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
}

// Leaves the state as a quad run alone leaves it.
void FrameDraw::EndReplayQuads(const ReplayState& state) {
    if (!state.begun)
        return;
    if (state.blending)
        glDisable(GL_BLEND);
    if (state.textured) {
        glDisable(GL_TEXTURE_2D);
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    }
    glDisableClientState(GL_VERTEX_ARRAY);
}

// Pairs each push with its pop: a pair around nothing that a clipped replay
// draws leaves GL's matrix as it was, so the replay skips the operations
// between them. Only a list whose pushes and pops all pair, and that stays
// well inside GL's stack depth, is skipped in: there skipping changes nothing.
void FrameDraw::PairBlocks() {
    mBlockEnd.assign(mOps.size(), 0);
    std::vector<size_t> open;
    bool paired = true, loose = false;
    for (size_t i = 0; i < mOps.size() && paired; i++) {
        const EKind kind = mOps[i].kind;
        loose = loose || (open.empty() && (kind == eTranslate || kind == eMult || kind == eScale || kind == eRotate));
        if (mOps[i].kind == ePush) {
            open.push_back(i);
            paired = open.size() <= MAX_SKIP_DEPTH;
        } else if (mOps[i].kind == ePop) {
            paired = !open.empty();
            if (paired) {
                mBlockEnd[open.back()] = i;
                open.pop_back();
            }
        }
    }
    mBalanced = paired && open.empty() && !loose;
    if (!paired || !open.empty())
        mBlockEnd.assign(mOps.size(), 0);
}

void FrameDraw::Replay(size_t from, const DrawRect* clip) {
    // Inside the clip, what lies under a quad that hides all of it is not
    // drawn; without one, the quads under one that hides the whole viewport
    // (the clears still reach the panel outside it).
    size_t first = std::max(from, FirstVisible(clip ? *clip : kWholeView));
    if (clip) {
        glEnable(GL_SCISSOR_TEST);
        glScissor(clip->x, clip->y, clip->w, clip->h);
        // drawn[i]: how many of the first i ops put pixels inside the clip.
        mDrawn.assign(mOps.size() + 1, 0);
        for (size_t i = 0; i < mOps.size(); i++)
            mDrawn[i + 1] = mDrawn[i] + (i >= first && Draws(mOps[i], clip) ? 1 : 0);
    }
    ReplayState state;
    for (size_t i = from; i < mOps.size(); i++) {
        const Op& op = mOps[i];
        const bool hidden = i < first && (clip || op.kind == eQuad);
        if (IsDraw(op.kind) && (hidden || !Draws(op, clip))) {
            if (op.kind == eFrameClear)
                glColorMask(1, 1, 1, 0);  // the state the clear leaves
            continue;
        }
        if (clip && op.kind == ePush && mBlockEnd.size() == mOps.size() && mBlockEnd[i] != 0 &&
            mDrawn[mBlockEnd[i]] == mDrawn[i]) {
            i = mBlockEnd[i];
            continue;
        }
        if (op.kind == eQuad)
            ReplayQuad(op, &state);
        else
            Run(op);
    }
    EndReplayQuads(state);
    if (clip)
        glDisable(GL_SCISSOR_TEST);
    mSent = mOps.size();
}

// The draws a replay inside the clip makes, in order, and their keys mixed
// with the clip.
uint64_t FrameDraw::DrawsIn(const DrawRect& clip, std::vector<const Op*>* draws) const {
    draws->clear();
    uint64_t sum = Mix(0, &clip, sizeof(clip));
    for (size_t i = FirstVisible(clip); i < mOps.size(); i++) {
        const Op& op = mOps[i];
        if (Draws(op, &clip)) {
            draws->push_back(&op);
            sum = Mix(sum, &op.key, sizeof(op.key));
        }
    }
    return sum;
}

// A taken picture of the clip made by the same draws, else -1.
int FrameDraw::FindPicture(const DrawRect& clip, uint64_t sum, const std::vector<const Op*>& draws) const {
    for (size_t p = 0; p < mPictures.size(); p++) {
        const Picture& pic = mPictures[p];
        if (!pic.taken || pic.sum != sum || pic.draws.size() != draws.size() || !SameRect(pic.rect, clip))
            continue;
        bool same = true;
        for (size_t k = 0; k < draws.size() && same; k++)
            same = Same(pic.draws[k], *draws[k]);
        if (same)
            return (int)p;
    }
    return -1;
}

// Whether the draws were seen lately; they are remembered. Only what comes
// back is kept: a card crossing the table, or a loop longer than the
// pictures that can be kept, would fill them with pictures never shown.
bool FrameDraw::SeenLately(uint64_t sum) {
    for (uint64_t seen : mSeen) {
        if (seen == sum)
            return true;
    }
    mSeen[mSeenNext] = sum;
    mSeenNext = (mSeenNext + 1) % mSeen.size();
    return false;
}

// A free picture with room for the pixels; pictures not shown for a while are
// let go, the oldest first. -1 when there is no room.
int FrameDraw::MakeRoom(int pixels) {
    size_t count = 0;
    for (const Picture& pic : mPictures)
        count += pic.rect.Empty() ? 0 : 1;
    while (mKeptPixels + pixels > MAX_KEPT_PIXELS || count >= MAX_PICTURES) {
        int oldest = -1;
        for (size_t p = 0; p < mPictures.size(); p++) {
            const Picture& pic = mPictures[p];
            if (!pic.rect.Empty() && pic.used + STALE_FRAMES < mFrameNo &&
                (oldest < 0 || pic.used < mPictures[oldest].used))
                oldest = (int)p;
        }
        if (oldest < 0)
            return -1;
        mKeptPixels -= Area(mPictures[oldest].rect);
        mPictures[oldest] = Picture();
        count--;
    }
    mKeptPixels += pixels;
    for (size_t p = 0; p < mPictures.size(); p++) {
        if (mPictures[p].rect.Empty())
            return (int)p;
    }
    mPictures.emplace_back();
    return (int)mPictures.size() - 1;
}

// Changed rectangle i shows a kept picture when its draws made one; else it
// is replayed, and its picture is to be taken when it is small enough.
void FrameDraw::KeepOrReplay(size_t i) {
    const DrawRect clip = mChanged[i];
    const int area = Area(clip);
    if (!mBalanced || area > MAX_PICTURE_PIXELS || !Contains(kWholeView, clip)) {
        Replay(0, &clip);
        return;
    }
    const uint64_t sum = DrawsIn(clip, &mScratch);
    const int found = FindPicture(clip, sum, mScratch);
    if (found >= 0) {
        mPictures[found].used = mFrameNo;
        mShownPicture[i] = found;
        return;
    }
    Replay(0, &clip);
    const int slot = SeenLately(sum) ? MakeRoom(area) : -1;
    if (slot < 0)
        return;
    Picture& pic = mPictures[slot];
    pic.rect = clip;
    pic.sum = sum;
    for (const Op* op : mScratch)
        pic.draws.push_back(*op);
    pic.pixels.resize((size_t)area * 4);
    pic.used = mFrameNo;
    mTakingPicture[i] = slot;
}

void FrameDraw::ForgetPictures() {
    mPictures.clear();
    mKeptPixels = 0;
}

const unsigned char* FrameDraw::KeptPicture(size_t i) const {
    if (i >= mShownPicture.size() || mShownPicture[i] < 0)
        return nullptr;
    return mPictures[mShownPicture[i]].pixels.data();
}

unsigned char* FrameDraw::PictureToTake(size_t i) {
    if (i >= mTakingPicture.size() || mTakingPicture[i] < 0)
        return nullptr;
    return mPictures[mTakingPicture[i]].pixels.data();
}

void FrameDraw::PictureTaken(size_t i) {
    if (i < mTakingPicture.size() && mTakingPicture[i] >= 0)
        mPictures[mTakingPicture[i]].taken = true;
}

void FrameDraw::TexturesChanging() {
    if (!mRecording)
        return;
    mWhole = true;
    // Only a quad from an image must be drawn before its texture changes;
    // the fills and clears keep their place in the list, where a picture
    // that hides them spares drawing them at all.
    for (size_t i = mSent; i < mOps.size(); i++) {
        if (mOps[i].kind == eQuad && mOps[i].textured) {
            Replay(mSent, nullptr);
            return;
        }
    }
}

void FrameDraw::DirectDraw() {
    if (!mRecording)
        return;
    mWholeNext = true;
    mWhole = true;
    Replay(mSent, nullptr);
}

bool FrameDraw::DrawsImage() const {
    if (!mRecording)
        return true;
    for (const Op& op : mDraws) {
        if (op.kind == eQuad && op.textured)
            return true;
    }
    return false;
}

void FrameDraw::DropFrame() {
    mWhole = true;
    mWholeNext = false;
    mOps.clear();
    mDraws.clear();
    mSent = 0;
}

DrawRect FrameDraw::EndFrame() {
    mChanged.assign(1, kWholeView);
    mShownPicture.assign(1, -1);
    mTakingPicture.assign(1, -1);
    mFrameNo++;
    // A picture not taken last frame never will be.
    for (Picture& pic : mPictures) {
        if (!pic.rect.Empty() && !pic.taken) {
            mKeptPixels -= Area(pic.rect);
            pic = Picture();
        }
    }
    if (!mRecording)
        return kWholeView;
    DrawRect changed;
    if (mWhole) {
        // What made the pictures (textures, GL's state) may have changed.
        ForgetPictures();
        Replay(mSent, nullptr);
        changed = kWholeView;
    } else {
        Damage(&mChanged);
        int area = 0;
        for (const DrawRect& rect : mChanged) {
            changed = Union(changed, rect);
            area += Area(rect);
        }
        // Rectangles that cover most of their union are drawn as the union,
        // in one pass.
        if (mChanged.size() > 1 && area * 4 >= Area(changed) * 3)
            mChanged.assign(1, changed);
        PairBlocks();
        mShownPicture.assign(mChanged.size(), -1);
        mTakingPicture.assign(mChanged.size(), -1);
        for (size_t i = 0; i < mChanged.size(); i++)
            KeepOrReplay(i);
    }
    mWhole = mWholeNext;
    mWholeNext = false;
    mLastDraws.swap(mDraws);
    mDraws.clear();
    mOps.clear();
    mSent = 0;
    return changed;
}
