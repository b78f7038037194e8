// Recorded frames drawn only where they differ from the last one give the same
// picture, pixel for pixel, as every frame drawn whole at once: quads that
// move, turn, change colour, appear or go, under and over others (opaque ones
// among them, which hide what lies under them), and a texture changed in the
// middle of a frame.
#include "FrameDraw.h"
#include "GlRecorder.h"
#include "Graphics.h"
#include "support/EglTestContext.h"

#include <GLES/gl.h>
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

const GLfixed ONE = 65536;

// One quad of a frame, on the logical 480x320 screen.
struct Sprite {
    int x, y, w, h;
    bool textured;
    GLfixed alpha;
    GLfixed angle;  // about z, in whole degrees x 65536
    bool aboutY;    // turned about the y axis instead
    bool opaque = false;  // drawn from a texture without alpha
    bool alphaOpaque = false;  // drawn as opaque from a texture whose alpha is full
};

using Frame = std::vector<Sprite>;

class FrameDrawTest : public EglTest {
protected:
    void SetUp() override {
        EglTest::SetUp();
        if (IsSkipped())
            return;
        GFX_Initialize();
        glGenTextures(1, &mTexture);
        Upload(0x30);
        // A 4x4 RGB565 texture: no alpha.
        unsigned short texels[16];
        for (int i = 0; i < 16; i++)
            texels[i] = (unsigned short)(0x1234 + i * 0x0f31);
        glGenTextures(1, &mOpaqueTexture);
        glBindTexture(GL_TEXTURE_2D, mOpaqueTexture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 4, 4, 0, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, texels);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        // A 4x4 RGBA4444 texture of full alpha.
        for (int i = 0; i < 16; i++)
            texels[i] = (unsigned short)(0x1230 + i * 0x0f10) | 0xF;
        glGenTextures(1, &mAlphaOpaqueTexture);
        glBindTexture(GL_TEXTURE_2D, mAlphaOpaqueTexture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 4, 4, 0, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4, texels);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    }
    void TearDown() override {
        if (!IsSkipped()) {
            FrameDraw::getInstance()->SetRecording(false);
            glDeleteTextures(1, &mTexture);
            glDeleteTextures(1, &mOpaqueTexture);
            glDeleteTextures(1, &mAlphaOpaqueTexture);
        }
        EglTest::TearDown();
    }

    // A 4x4 texture with a pattern whose shade is `base`.
    void Upload(unsigned char base) {
        unsigned char texels[4 * 4 * 4];
        for (int i = 0; i < 16; i++) {
            texels[i * 4] = (unsigned char)(base + i * 12);
            texels[i * 4 + 1] = (unsigned char)(200 - i * 9);
            texels[i * 4 + 2] = (unsigned char)(i % 3 * 100);
            texels[i * 4 + 3] = (unsigned char)(i % 4 == 0 ? 128 : 255);
        }
        glBindTexture(GL_TEXTURE_2D, mTexture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 4, 4, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    }

    void Draw(const Sprite& s) {
        FrameDraw* draw = FrameDraw::getInstance();
        const GLfloat v[12] = {(GLfloat)s.x, (GLfloat)s.y, 0, (GLfloat)s.x, (GLfloat)(s.y + s.h), 0,
                               (GLfloat)(s.x + s.w), (GLfloat)s.y, 0, (GLfloat)(s.x + s.w), (GLfloat)(s.y + s.h), 0};
        const GLfloat tc[8] = {0, 0, 0, 1, 1, 0, 1, 1};
        const GLfixed color[4] = {ONE, ONE * 3 / 4, ONE / 2, s.alpha};
        const bool turned = s.angle != 0;
        if (turned) {
            const GLfloat cx = s.x + s.w / 2.0f, cy = s.y + s.h / 2.0f;
            draw->PushMatrix();
            draw->Translate(cx, cy);
            draw->Rotate(s.angle, 0, s.aboutY ? ONE : 0, s.aboutY ? 0 : ONE);
            draw->Translate(-cx, -cy);
        }
        const GLuint texture = s.alphaOpaque ? mAlphaOpaqueTexture : s.opaque ? mOpaqueTexture : mTexture;
        draw->Quad(s.textured ? texture : 0, color, v, s.textured ? tc : nullptr, s.opaque || s.alphaOpaque);
        if (turned)
            draw->PopMatrix();
    }

    // Draws the frames one after another, recording or at once, and reads
    // the whole surface back after each.
    std::vector<std::vector<uint32_t>> Play(const std::vector<Frame>& frames, bool recording,
                                            std::vector<DrawRect>* changed = nullptr) {
        FrameDraw* draw = FrameDraw::getInstance();
        draw->SetRecording(recording);
        std::vector<std::vector<uint32_t>> shots;
        for (const Frame& frame : frames) {
            draw->BeginFrame();
            draw->Clear();
            for (const Sprite& s : frame)
                Draw(s);
            DrawRect rect = draw->EndFrame();
            if (changed)
                changed->push_back(rect);
            std::vector<uint32_t> shot(320 * 400);
            glReadPixels(0, 0, 320, 400, GL_RGBA, GL_UNSIGNED_BYTE, shot.data());
            shots.push_back(shot);
        }
        return shots;
    }

    void ExpectSamePictures(const std::vector<Frame>& frames) {
        const auto whole = Play(frames, false);
        const auto recorded = Play(frames, true);
        for (size_t i = 0; i < frames.size(); i++)
            EXPECT_TRUE(whole[i] == recorded[i]) << "frame " << i << " differs";
    }

    // Plays the frames as the frame loop shows them and returns the screen
    // after each: recorded, each changed rectangle lands on the screen from
    // its kept picture when it has one, else from the panel (its picture
    // taken when asked for); at once, the screen is the panel. The texture
    // changes before frame `newTextureAt`. Counts the kept pictures shown.
    std::vector<std::vector<uint32_t>> PlayShown(const std::vector<Frame>& frames, bool recording,
                                                 size_t newTextureAt, int* keptShown) {
        FrameDraw* draw = FrameDraw::getInstance();
        Upload(0x30);
        draw->SetRecording(recording);
        std::vector<uint32_t> screen(320 * 400);
        std::vector<std::vector<uint32_t>> shots;
        for (size_t f = 0; f < frames.size(); f++) {
            draw->BeginFrame();
            if (f == newTextureAt) {
                draw->TexturesChanging();
                Upload(0x90);
            }
            draw->Clear();
            for (const Sprite& s : frames[f])
                Draw(s);
            draw->EndFrame();
            for (size_t i = 0; i < draw->Changed().size(); i++)
                ShowPart(i, &screen, keptShown);
            shots.push_back(screen);
        }
        return shots;
    }
    void ShowPart(size_t i, std::vector<uint32_t>* screen, int* keptShown) {
        FrameDraw* draw = FrameDraw::getInstance();
        const DrawRect r = draw->Changed()[i];
        std::vector<uint32_t> part((size_t)r.w * r.h);
        if (const unsigned char* kept = draw->KeptPicture(i)) {
            memcpy(part.data(), kept, part.size() * 4);
            ++*keptShown;
        } else {
            glReadPixels(r.x, r.y, r.w, r.h, GL_RGBA, GL_UNSIGNED_BYTE, part.data());
            if (unsigned char* take = draw->PictureToTake(i)) {
                memcpy(take, part.data(), part.size() * 4);
                draw->PictureTaken(i);
            }
        }
        for (int row = 0; row < r.h; row++)
            memcpy(&(*screen)[(size_t)(r.y + row) * 320 + r.x], &part[(size_t)row * r.w], (size_t)r.w * 4);
    }

    GLuint mTexture = 0;
    GLuint mOpaqueTexture = 0;
    GLuint mAlphaOpaqueTexture = 0;
};

const Sprite kBack = {0, 0, 480, 320, true, ONE, 0, false};
const Sprite kCard = {100, 80, 60, 90, true, ONE, 0, false};
const Sprite kGlow = {120, 100, 40, 40, false, ONE / 2, 0, false};

Sprite Moved(Sprite s, int dx, int dy) {
    s.x += dx;
    s.y += dy;
    return s;
}

Sprite Turned(Sprite s, int degrees, bool aboutY = false) {
    s.angle = degrees * ONE;
    s.aboutY = aboutY;
    return s;
}

Sprite Faded(Sprite s, GLfixed alpha) {
    s.alpha = alpha;
    return s;
}

Sprite Opaque(Sprite s) {
    s.opaque = true;
    return s;
}

Sprite AlphaOpaque(Sprite s) {
    s.alphaOpaque = true;
    return s;
}

// The back and a row of ten small cards, with EXTRA drawn before the card AT.
Frame Row(size_t at = 99, Sprite extra = kGlow) {
    Frame f = {kBack};
    for (size_t i = 0; i < 10; i++) {
        if (i == at)
            f.push_back(extra);
        f.push_back({int(10 + 46 * i), 250, 40, 60, true, ONE, 0, false});
    }
    return f;
}

// The row under a screen-wide overlay; with `line`, thirty small draws (a
// line of text) in the middle of the list.
Frame Overlaid(bool line) {
    Frame f = Row();
    if (line) {
        for (int k = 0; k < 30; k++)
            f.insert(f.begin() + 4, {200 + (k % 10) * 4, 100 + (k / 10) * 4, 3, 3, false, ONE / 2, 0, false});
    }
    f.push_back({0, 0, 480, 320, true, ONE / 4, 0, false});
    return f;
}

int AreaOf(const std::vector<DrawRect>& rects) {
    int area = 0;
    for (const DrawRect& r : rects)
        area += r.w * r.h;
    return area;
}

struct Case {
    const char* name;
    std::vector<Frame> frames;
};

TEST_F(FrameDrawTest, RecordedFramesShowWhatWholeFramesShow) {
    const std::vector<Case> cases = {
        {"still", {{kBack, kCard}, {kBack, kCard}, {kBack, kCard}}},
        {"a card moves and comes back", {{kBack, kCard}, {kBack, Moved(kCard, 50, 7)}, {kBack, kCard}}},
        {"a glow under a card fades", {{kBack, kGlow, kCard}, {kBack, Faded(kGlow, ONE / 5), kCard}}},
        {"a card goes, then comes back",
         {{kBack, kCard, Moved(kCard, 200, 100)}, {kBack, kCard}, {kBack, kCard, Moved(kCard, 200, 100)}}},
        {"a card slips in under another",
         {{kBack, kCard, kGlow}, {kBack, Moved(kCard, 300, 0), kCard, kGlow}, {kBack, kCard, kGlow}}},
        {"a card turns about z, then about y",
         {{kBack, kCard}, {kBack, Turned(kCard, 30)}, {kBack, Turned(kCard, 75)}, {kBack, Turned(kCard, 60, true)},
          {kBack, kCard}}},
        {"a card leaves the screen", {{kBack, Moved(kCard, 400, 250)}, {kBack, Moved(kCard, 360, 200)}, {kBack}}},
        {"nothing but the clear", {{kBack, kCard}, {}, {kGlow}}},
        {"two cards far apart move",
         {{kBack, kCard, Moved(kCard, 300, 200)}, {kBack, Moved(kCard, 3, 0), Moved(kCard, 300, 203)}}},
        {"a card moves beside a still turned one",
         {{kBack, Turned(Moved(kCard, 250, 100), 30), kCard},
          {kBack, Turned(Moved(kCard, 250, 100), 30), Moved(kCard, 5, 0)}}},
        {"a glow moves under an opaque card on an opaque back",
         {{Opaque(kBack), kGlow, Opaque(kCard)},
          {Opaque(kBack), Moved(kGlow, 3, 2), Opaque(kCard)},
          {Opaque(kBack), Moved(kGlow, 30, 2), Opaque(kCard)}}},
        {"a glow moves beside an opaque card",
         {{Opaque(kBack), Opaque(kCard), Moved(kGlow, 55, -65)},
          {Opaque(kBack), Opaque(kCard), Moved(kGlow, 57, -64)},
          {Opaque(kBack), Opaque(kCard), Moved(kGlow, 43, -52)}}},
        {"an opaque card fades and turns over an opaque back",
         {{Opaque(kBack), kGlow, Opaque(kCard)},
          {Opaque(kBack), kGlow, Faded(Opaque(kCard), ONE / 2)},
          {Opaque(kBack), kGlow, Turned(Opaque(kCard), 20)},
          {Opaque(kBack), kGlow, Opaque(kCard)}}},
        {"a glow moves under cards whose texels have full alpha",
         {{AlphaOpaque(kBack), kGlow, AlphaOpaque(kCard)},
          {AlphaOpaque(kBack), Moved(kGlow, 3, 2), AlphaOpaque(kCard)},
          {AlphaOpaque(kBack), Moved(kGlow, 30, 2), Faded(AlphaOpaque(kCard), ONE / 2)},
          {AlphaOpaque(kBack), Moved(kGlow, 30, 2), Turned(AlphaOpaque(kCard), 20)}}},
        {"a card moves under an overlay faded out",
         {{kBack, kCard, {0, 0, 480, 320, false, 0, 0, false}},
          {kBack, Moved(kCard, 4, 0), {0, 0, 480, 320, false, 0, 0, false}},
          {kBack, Moved(kCard, 4, 0), {0, 0, 480, 320, false, ONE / 3, 0, false}}}},
        {"a line of draws comes and goes under an overlay", {Overlaid(false), Overlaid(true), Overlaid(false)}},
        {"a spark comes and goes among many",
         {Row(), Row(1, Faded(kGlow, ONE / 3)), Row(7, Moved(kGlow, 200, 100)), Row()}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectSamePictures(c.frames);
    }
}

TEST_F(FrameDrawTest, OnlyWhatChangedIsDrawnAgain) {
    std::vector<DrawRect> changed;
    Play({{kBack, kCard}, {kBack, kCard}, {kBack, Moved(kCard, 10, 0)}}, true, &changed);
    ASSERT_EQ(changed.size(), 3u);
    EXPECT_EQ(changed[0].w * changed[0].h, 320 * 400);  // the first frame is drawn whole
    EXPECT_TRUE(changed[1].Empty());
    // The card's old and new places, turned onto the viewport: logical x
    // 100..170 is window y 230..300, logical y 80..170 window x 150..240.
    EXPECT_LE(changed[2].x, 150);
    EXPECT_GE(changed[2].x + changed[2].w, 240);
    EXPECT_LE(changed[2].y, 230);
    EXPECT_GE(changed[2].y + changed[2].h, 300);
    EXPECT_LT(changed[2].w * changed[2].h, 320 * 400 / 8);
}

// Two small changes far apart are two small rectangles, and a draw that comes
// into the middle of the list leaves the draws after it paired with the last
// frame's: only its own place is drawn again.
TEST_F(FrameDrawTest, SmallChangesAreDrawnWhereTheyAre) {
    FrameDraw* draw = FrameDraw::getInstance();
    Play({{kBack, kCard, Moved(kCard, 300, 200)}, {kBack, Moved(kCard, 3, 0), Moved(kCard, 300, 203)}}, true);
    EXPECT_EQ(draw->Changed().size(), 2u);
    EXPECT_LT(AreaOf(draw->Changed()), 320 * 400 / 8);

    const Sprite spark = {200, 100, 10, 10, false, ONE / 2, 0, false};
    Play({Row(), Row(2, spark)}, true);
    ASSERT_EQ(draw->Changed().size(), 1u);
    EXPECT_LE(AreaOf(draw->Changed()), 20 * 20);
    Play({Row(2, spark), Row()}, true);
    EXPECT_LE(AreaOf(draw->Changed()), 20 * 20);

    // A line of many small draws shown, then hidden, in the middle of the
    // list under a screen-wide overlay: only the line is drawn again.
    Play({Overlaid(false), Overlaid(true)}, true);
    EXPECT_LE(AreaOf(draw->Changed()), 50 * 30);
    Play({Overlaid(true), Overlaid(false)}, true);
    EXPECT_LE(AreaOf(draw->Changed()), 50 * 30);
}

TEST_F(FrameDrawTest, ATextureChangedInTheFrameIsDrawnAsAtOnce) {
    FrameDraw* draw = FrameDraw::getInstance();
    std::vector<std::vector<uint32_t>> shots;
    for (bool recording : {false, true}) {
        Upload(0x30);
        draw->SetRecording(recording);
        for (int frame = 0; frame < 2; frame++) {
            draw->BeginFrame();
            Draw(kBack);
            // The card drawn with the old picture, then the picture replaced.
            Draw(kCard);
            draw->TexturesChanging();
            Upload(frame == 0 ? 0x30 : 0x90);
            Draw(Moved(kCard, 150, 0));
            draw->EndFrame();
        }
        std::vector<uint32_t> shot(320 * 400);
        glReadPixels(0, 0, 320, 400, GL_RGBA, GL_UNSIGNED_BYTE, shot.data());
        shots.push_back(shot);
    }
    EXPECT_TRUE(shots[0] == shots[1]);
}

// What a picture over the whole viewport hides is not drawn, also when a
// texture changes before the picture (nothing drawn from a texture waits on
// it): only the picture is, and the screen shows what drawing all of it does.
TEST_F(FrameDrawTest, WhatAPictureOverTheWholeViewHidesIsNotDrawn) {
    const Sprite fill = {0, 0, 480, 320, false, ONE / 2, 0, false};
    Sprite picture = kBack;
    picture.opaque = true;
    FrameDraw* draw = FrameDraw::getInstance();
    std::vector<std::vector<uint32_t>> shots;
    std::vector<size_t> drawn;
    for (bool recording : {false, true}) {
        draw->SetRecording(recording);
        draw->Invalidate();
        GlRecorder::Clear();
        GlRecorder::Start();
        draw->BeginFrame();
        draw->Clear();
        Draw(fill);
        draw->TexturesChanging();
        Draw(picture);
        draw->EndFrame();
        GlRecorder::Stop();
        drawn.push_back(GlRecorder::Draws().size());
        std::vector<uint32_t> shot(320 * 400);
        glReadPixels(0, 0, 320, 400, GL_RGBA, GL_UNSIGNED_BYTE, shot.data());
        shots.push_back(shot);
    }
    EXPECT_EQ(drawn[0], 2u) << "drawn at once";
    EXPECT_EQ(drawn[1], 1u) << "recorded";
    EXPECT_TRUE(shots[0] == shots[1]);
}

}  // namespace

namespace {

// A glow whose alpha (or size) goes round a few values under and over still
// cards, for `cycles` rounds.
std::vector<Frame> Pulse(int cycles, Frame (*frame)(int step)) {
    std::vector<Frame> frames;
    for (int c = 0; c < cycles; c++) {
        for (int step = 0; step < 4; step++)
            frames.push_back(frame(step));
    }
    return frames;
}

Frame PulseFrame(int step) {
    const GLfixed alpha[4] = {ONE / 5, ONE * 2 / 5, ONE * 3 / 5, ONE * 2 / 5};
    return {kBack, Faded(kGlow, alpha[step]), kCard, Moved(kCard, 8, 4)};
}

Frame GrowFrame(int step) {
    const int grow[4] = {0, 2, 4, 2};
    Sprite glow = {kGlow.x - grow[step], kGlow.y - grow[step], kGlow.w + 2 * grow[step], kGlow.h + 2 * grow[step],
                   false, ONE / 2, 0, false};
    return {kBack, kCard, glow};
}

Frame TexturedPulseFrame(int step) {
    Frame f = PulseFrame(step);
    f[1].textured = true;
    return f;
}

struct ShownCase {
    const char* name;
    std::vector<Frame> frames;
    size_t newTextureAt;
};

// What comes back is shown from kept pictures, and the screen is still, pixel
// for pixel, what drawing every frame whole shows: also when a card under the
// pulse moves for a while and comes back, and when the texture the pulse is
// drawn from changes.
TEST_F(FrameDrawTest, KeptPicturesShowWhatWholeFramesShow) {
    std::vector<Frame> moved = Pulse(3, PulseFrame);
    for (Frame f : Pulse(2, PulseFrame)) {
        f[2] = Moved(kCard, 1, 0);
        moved.push_back(f);
    }
    for (const Frame& f : Pulse(3, PulseFrame))
        moved.push_back(f);
    const std::vector<ShownCase> cases = {
        {"a glow pulses between still cards", Pulse(5, PulseFrame), SIZE_MAX},
        {"a glow grows and shrinks", Pulse(5, GrowFrame), SIZE_MAX},
        {"a card under the pulse moves and comes back", moved, SIZE_MAX},
        {"the pulse's texture changes", Pulse(6, TexturedPulseFrame), 13},
    };
    for (const ShownCase& c : cases) {
        SCOPED_TRACE(c.name);
        int kept = 0;
        const auto whole = PlayShown(c.frames, false, c.newTextureAt, &kept);
        const auto shown = PlayShown(c.frames, true, c.newTextureAt, &kept);
        EXPECT_GT(kept, 0);
        for (size_t i = 0; i < c.frames.size(); i++)
            EXPECT_TRUE(whole[i] == shown[i]) << "frame " << i << " differs";
    }
}

// A picture is taken the second time its draws come, and shown from the
// third; a texture change forgets every picture.
TEST_F(FrameDrawTest, APictureIsShownOnceItsDrawsCameBack) {
    FrameDraw* draw = FrameDraw::getInstance();
    std::vector<uint32_t> screen(320 * 400);
    int kept = 0;
    Upload(0x30);
    draw->SetRecording(true);
    std::vector<std::pair<bool, bool>> seen;  // per frame: shown kept, asked to take
    const std::vector<Frame> frames = Pulse(4, TexturedPulseFrame);
    for (size_t f = 0; f < frames.size(); f++) {
        draw->BeginFrame();
        if (f == 12)
            draw->TexturesChanging();
        for (const Sprite& s : frames[f])
            Draw(s);
        draw->EndFrame();
        ASSERT_EQ(draw->Changed().size(), 1u);
        seen.push_back({draw->KeptPicture(0) != nullptr, draw->PictureToTake(0) != nullptr});
        ShowPart(0, &screen, &kept);
    }
    // Frame 0 is drawn whole. Step 3 draws as step 1 does: its picture is
    // taken in frame 3 and shown in frame 5. Each other step is taken the
    // second time it comes. Frame 12, after the texture change, is drawn whole
    // and forgets every picture: the steps come back as already seen.
    const std::vector<std::pair<bool, bool>> want = {
        {false, false}, {false, false}, {false, false}, {false, true},  // round 1
        {false, false}, {true, false},  {false, true},  {true, false},  // round 2
        {false, true},  {true, false},  {true, false},  {true, false},  // round 3
        {false, false}, {false, true},  {false, true},  {true, false},  // round 4
    };
    for (size_t f = 0; f < want.size(); f++) {
        EXPECT_EQ(want[f].first, seen[f].first) << "frame " << f << " shown from a kept picture";
        EXPECT_EQ(want[f].second, seen[f].second) << "frame " << f << " asked to take its picture";
    }
}

}  // namespace

// Only a frame being recorded, under no matrix operation, is drawn as it is.
TEST_F(FrameDrawTest, UntransformedOnlyWhileRecordingUnderNoMatrix) {
    FrameDraw* draw = FrameDraw::getInstance();
    draw->SetRecording(false);
    EXPECT_FALSE(draw->Untransformed());
    draw->SetRecording(true);
    draw->BeginFrame();
    EXPECT_TRUE(draw->Untransformed());
    draw->PushMatrix();
    EXPECT_FALSE(draw->Untransformed());
    draw->Translate(3, 0);
    draw->PopMatrix();
    EXPECT_TRUE(draw->Untransformed());
    draw->Translate(1, 0);
    EXPECT_FALSE(draw->Untransformed());
    draw->DropFrame();
    draw->BeginFrame();
    EXPECT_TRUE(draw->Untransformed());
    draw->DropFrame();
}
