// Match state: the short shows after a hand, drawn from sprites frame by
// frame: the win show (the title sliding in from both sides, a growing,
// turning ring behind it, a flash and a turning, throbbing crest) and the
// lose show (a plate dropping in and tilting, a second plate sliding along
// it and out). Each frame is a function of its number alone.
#include <cmath>

#include "ASprite.h"
#include "CGameStateMatch.h"
#include "CMatchCanvas.h"
#include "MatchPaintKit.h"

namespace {
const int SHOW_END = 150;
const int BN_SCREEN = 0;
const int WIN_BACKGROUND = 3;
const int LOSE_BACKGROUND = 2;
const int WIN_LAYERS = 125;
const int LOSE_LAYERS = 126;
const int RING = 55;

void Title(int x1, int x2) {
    CMatchCanvas::Frame(WIN_LAYERS, 1, x1, 160);
    CMatchCanvas::Frame(WIN_LAYERS, 1, x2, 160);
}

void Ring(float scale, int angle, int alpha) {
    if (alpha >= 0)
        CMatchCanvas::Tint(alpha);
    CMatchCanvas::SpecialFrame(RING, 0, 200, 160, scale, angle);
}

// A frame of the lose show's plates, turned to 360 - a about its drawing
// point, placed r along the tilt.
void Plate(int frame, float r, float a, int angle) {
    const float rad = a * MP_PI / 180;
    const int x = static_cast<int>(r * cosf(rad));
    const int y = static_cast<int>(55 + r * sinf(rad));
    CMatchCanvas::SpecialFrame(LOSE_LAYERS, frame, x, y, 1.0f, angle);
}
}  // namespace

bool CGameStateMatch::paintVideo(int videoStyle, int frameCtrl) {
    bool over = false;
    switch (videoStyle) {
    case 0: over = paintVideoWin(frameCtrl); break;
    case 1: over = paintVideoLose(frameCtrl, false); break;
    case 2: over = paintVideoLose(frameCtrl, true); break;
    default: break;
    }
    // A tap skips the show.
    return (mpGame && mpGame->IsBnClick(BN_SCREEN)) || over;
}

bool CGameStateMatch::paintVideoWin(int n) {
    if (n >= SHOW_END)
        return true;
    CMatchCanvas::Frame(WIN_BACKGROUND, 0, 0, 0);
    if (n >= 1 && n <= 15) {
        const float t = n / 15.0f;
        const int alpha = static_cast<int>((0.7f * t + 0.3f) * 255);
        CMatchCanvas::Tint(alpha);
        CMatchCanvas::Frame(WIN_LAYERS, 1, static_cast<int>(260 * t - 30), 160);
        CMatchCanvas::Tint(alpha);
        CMatchCanvas::Frame(WIN_LAYERS, 1, static_cast<int>(430 - 260 * t), 160);
    } else if (n >= 16 && n <= 20) {
        const float t = (n - 15) / 5.0f;
        Title(static_cast<int>(230 - 30 * t), static_cast<int>(170 + 30 * t));
    } else if (n >= 21 && n <= 24) {
        Title(200, 200);
    } else if (n >= 25 && n <= 44) {
        const float t = (n - 24) / 20.0f;
        Ring(t, static_cast<int>(1080 * t), static_cast<int>(255 * t));
        Title(200, 200);
    } else if (n >= 45 && n <= 64) {
        const float t = (n - 44) / 20.0f;
        Ring(1.0f, 0, -1);
        Title(200, 200);
        CMatchCanvas::Tint(static_cast<int>(255 * sinf(MP_PI * t)));
        CMatchCanvas::Frame(WIN_LAYERS, 2, 200, 160);
    } else if (n >= 65) {
        const int k = n - 64;
        const float pulse = 127 * sinf(MP_PI * (n % 40) / 40) + 127;
        const float spin = (n % 200) / 200.0f * 360;
        Ring(1.0f, 0, -1);
        Title(200, 200);
        CMatchCanvas::Tint(k < 40 ? 255 * k / 40 : static_cast<int>(pulse));
        CMatchCanvas::SpecialFrame(WIN_LAYERS, 0, 200, 160, 1.0f, static_cast<int>(spin));
    }
    return false;
}

bool CGameStateMatch::paintVideoLose(int n, bool isOver) {
    if (n >= SHOW_END)
        return true;
    CMatchCanvas::Frame(LOSE_BACKGROUND, 0, 0, 0);
    const int second = isOver ? 2 : 1;
    if (n < 1)
        return false;
    if (n <= 10) {
        CMatchCanvas::Frame(LOSE_LAYERS, 0, 0, 55 * n / 10);
        return false;
    }
    // From here the plates turn about their drawing point.
    ASprite::SetCustomCenter(0, 0);
    if (n <= 15) {
        const float a = 5.0f * (n - 10) / 5;
        Plate(0, 0, 0, static_cast<int>(360 - a));
    } else if (n <= 35) {
        Plate(0, 0, 0, 355);
    } else if (n <= 55) {
        const float t = (n - 35) / 20.0f;
        Plate(0, 0, 0, 355);
        Plate(second, 160 * t - 60, 5, 355);
    } else if (n <= 95) {
        Plate(0, 0, 0, 355);
        Plate(second, 100, 5, 355);
    } else if (n <= 100) {
        const float a = 15.0f * (n - 95) / 5 + 5;
        Plate(0, 0, 0, static_cast<int>(360 - a));
        Plate(second, 100, a, static_cast<int>(360 - a));
    } else if (n <= 120) {
        const float t = (n - 100) / 20.0f;
        Plate(0, 0, 0, 340);
        Plate(second, 350 * t + 100, 20, 340);
    } else {
        // Below the visible screen: only the background shows.
        CMatchCanvas::Frame(LOSE_LAYERS, 0, 0, 55 * n / 10);
    }
    ASprite::UnsetCustomCenter();
    return false;
}
