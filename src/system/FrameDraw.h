// The game's drawing calls, either sent to GL at once or, while the frame loop
// records, kept as the frame's list and sent at the frame's end. A recorded
// frame is compared with the last one drawn: only the part of the screen where
// the two differ is drawn again (the rest of the panel still holds the last
// frame's picture), and a frame like the last one is not drawn at all. Drawing
// the whole screen again each frame on a software rasteriser cost several
// milliseconds a frame while the player only looked at it.
#pragma once

#include <GLES/gl.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

// A rectangle in GL window coordinates of the game's viewport (origin at the
// lower left). Empty when w or h is 0.
struct DrawRect {
    int x = 0, y = 0, w = 0, h = 0;
    bool Empty() const { return w <= 0 || h <= 0; }
};

class FrameDraw {
public:
    static FrameDraw* getInstance();

    // Recording is the frame loop's choice; off, every call draws at once.
    void SetRecording(bool on);
    bool Recording() const { return mRecording; }

    // Starts a frame: the panel cleared whole to opaque black.
    void BeginFrame();
    // A clear of the colour buffer to opaque black, as the screens do.
    void Clear();
    // A quad as a 4-vertex strip: `texture` 0 fills with the colour, else the
    // texture is modulated by it; `texCoords` is null for a fill.
    // `opaqueTexture`: the texture has no alpha, so with an opaque colour the
    // quad hides what lies under it.
    void Quad(GLuint texture, const GLfixed color[4], const GLfloat vertices[12], const GLfloat* texCoords,
              bool opaqueTexture = false);
    void PushMatrix();
    void PopMatrix();
    void Translate(GLfloat x, GLfloat y);
    void MultMatrix(const GLfixed m[16]);
    void Scale(GLfixed x, GLfixed y, GLfixed z);
    void Rotate(GLfixed angle, GLfixed x, GLfixed y, GLfixed z);

    // A texture is about to be made, changed or deleted: what was recorded
    // so far is drawn now (it may use the old texture) and the frame is drawn
    // whole.
    void TexturesChanging();
    // The next frame is drawn whole (the panel holds something else).
    void Invalidate() { mWhole = true; }
    // GL drawing outside the list follows: what was recorded is drawn first,
    // and this frame and the next are drawn whole, so the outside drawing
    // keeps its place in the frame and is gone when it is not repeated.
    void DirectDraw();

    // The frame is being recorded and no matrix operation is in force: a quad
    // at whole pixels recorded now shows each texel on one pixel.
    bool Untransformed() const;

    // Ends a recorded frame: draws what differs from the last frame drawn and
    // returns that part of the viewport, empty when nothing changed. With
    // recording off it returns the whole viewport.
    DrawRect EndFrame();
    // The last ended frame's changed part as a few rectangles apart, their
    // union EndFrame's: two small things moving far from each other are two
    // small rectangles, not the screen between them.
    const std::vector<DrawRect>& Changed() const { return mChanged; }
    // The frame being recorded draws a picture: a quad from an image, not
    // only clears and fills (a frame drawn at once always counts).
    bool DrawsImage() const;
    // Ends a recorded frame that is not to be shown without drawing it; the
    // next frame is drawn whole.
    void DropFrame();
    // At most this many rectangles: each costs a pass over the frame's list.
    static const size_t MAX_RECTS = 4;

    // Pictures of small changed rectangles are kept: one whose draws are again
    // those of a kept picture (a pulsing glow comes back to the same few) is
    // not drawn, and the panel keeps an older picture there until it is drawn
    // again. Whoever shows changed rectangle i takes KeptPicture(i) when it is
    // not null (RGBA rows bottom-up, as glReadPixels gives them); else, when
    // PictureToTake(i) is not null, fills it from the panel and calls
    // PictureTaken(i). A picture not taken is never shown.
    const unsigned char* KeptPicture(size_t i) const;
    unsigned char* PictureToTake(size_t i);
    void PictureTaken(size_t i);
    // Pictures are kept for rectangles of at most this many pixels, at most
    // this many pixels and pictures in all; one not shown for this many
    // frames may give way to a new one.
    static const int MAX_PICTURE_PIXELS = 96 * 96;
    static const int MAX_KEPT_PIXELS = 128 * 1024;
    static const size_t MAX_PICTURES = 64;
    static const uint64_t STALE_FRAMES = 300;

private:
    enum EKind : uint8_t { eClear, eFrameClear, eQuad, ePush, ePop, eTranslate, eMult, eScale, eRotate };
    struct Op {
        EKind kind = eClear;
        bool textured = false;
        bool opaque = false;  // a quad whose every pixel is written opaque
        GLuint texture = 0;
        GLfixed color[4] = {};
        GLfloat v[12] = {};
        GLfloat tc[8] = {};
        GLfixed m[16] = {};  // a matrix operation's arguments
        GLfloat t[2] = {};
        // A draw's place and the matrix operations in force when it was
        // recorded: two draws with equal fields put the same pixels there.
        uint64_t history = 0;
        DrawRect box;
        DrawRect cover;  // the pixels an opaque upright quad surely paints
        uint64_t key = 0;  // a draw's fields hashed: unequal keys, unlike draws
    };
    struct Matrix {
        float m[16];
        uint64_t history;
    };

    void Add(Op& op);
    void AddKind(EKind kind);
    static void Run(const Op& op);
    void Track(Op& op);
    static bool Same(const Op& a, const Op& b);
    DrawRect BoxOf(const Op& op) const;
    DrawRect CoverOf(const Op& op) const;
    size_t FirstVisible(const DrawRect& clip) const;
    static bool IsDraw(EKind kind);
    static bool Draws(const Op& op, const DrawRect* clip);
    static uint64_t KeyOf(const Op& op);
    bool Paired(size_t now, size_t last) const;
    bool NearMeet(size_t i, size_t j, size_t* a, size_t* b) const;
    bool FarMeet(size_t i, size_t j, size_t* a, size_t* b) const;
    void Damage(std::vector<DrawRect>* rects) const;
    // The GL state that replayed quads share (see ReplayQuad).
    struct ReplayState {
        bool begun = false;
        bool blending = false;
        bool textured = false;
        bool bound = false;
        GLuint texture = 0;
    };
    static void ReplayQuad(const Op& op, ReplayState* state);
    static void EndReplayQuads(const ReplayState& state);
    void PairBlocks();
    void Replay(size_t from, const DrawRect* clip);
    struct Picture {
        DrawRect rect;
        uint64_t sum = 0;         // the rectangle and its draws' keys mixed
        std::vector<Op> draws;    // what a replay inside the rectangle draws
        std::vector<unsigned char> pixels;
        uint64_t used = 0;        // the frame that last showed or took it
        bool taken = false;
    };
    uint64_t DrawsIn(const DrawRect& clip, std::vector<const Op*>* draws) const;
    int FindPicture(const DrawRect& clip, uint64_t sum, const std::vector<const Op*>& draws) const;
    bool SeenLately(uint64_t sum);
    int MakeRoom(int pixels);
    void KeepOrReplay(size_t i);
    void ForgetPictures();
    // Pushes deeper than this are never skipped (GL's stack holds 32).
    static const size_t MAX_SKIP_DEPTH = 16;

    bool mRecording = false;
    bool mWhole = true;
    bool mWholeNext = false;
    std::vector<Op> mOps;
    size_t mSent = 0;  // ops of this frame already sent to GL
    // This frame's and the last drawn frame's draws, in order.
    std::vector<Op> mDraws, mLastDraws;
    std::vector<DrawRect> mChanged;
    std::vector<Matrix> mStack;
    // Per op: the pop that pairs with a push, else 0 (see PairBlocks).
    std::vector<size_t> mBlockEnd;
    std::vector<uint32_t> mDrawn;
    // Pushes and pops pair and no matrix operation is left in force: a
    // rectangle not replayed leaves GL's matrices as a replay would.
    bool mBalanced = false;
    std::vector<Picture> mPictures;
    int mKeptPixels = 0;
    uint64_t mFrameNo = 0;
    // Per changed rectangle: the picture shown or being taken, else -1.
    std::vector<int> mShownPicture, mTakingPicture;
    std::vector<const Op*> mScratch;
    // The draws of the last rectangles replayed, as their sums.
    std::array<uint64_t, 128> mSeen = {};
    size_t mSeenNext = 0;
};
