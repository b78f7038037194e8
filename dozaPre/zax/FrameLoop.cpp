#include "FrameLoop.h"

#include "ASprite.h"
#include "CGame.h"
#include "CTouchScreen.h"
#include "DisplayEmu.h"
#include "FrameDraw.h"
#include "Graphics.h"
#include "Memory.h"
#include "MixerLib.h"
#include "PDL.h"
#include "Server.h"
#include "SocialEntry.h"
#include "NEW_STYLE_Game/CVQLive.h"

#include <GLES/gl.h>
#include <SDL/SDL.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

bool isPause = false;
int quit = 0;
float animationInterval = 0;
CTouchScreen* pTouchScreen = nullptr;

namespace {

const unsigned int MIN_PASS_SLEEP_MS = 15;
const unsigned int FOCUS_CHANGE_SLEEP_MS = 500;

void SdlDelay(unsigned int ms) { SDL_Delay(ms); }

std::chrono::steady_clock::time_point sPassStart;
// Passes are paced from the first one that draws a picture on: the passes of
// the start that draw nothing or a fill alone do not hold back the first
// picture. A start that draws no picture is paced after a few passes all the
// same.
const int MAX_UNPACED_PASSES = 10;
int sUnpacedPasses = 0;
bool sPictureDrawn = false;

bool PaceThisPass(bool drewPicture) {
    sPictureDrawn = sPictureDrawn || drewPicture || ++sUnpacedPasses > MAX_UNPACED_PASSES;
    return sPictureDrawn;
}

// The sound device opens once the first picture shows: loading SDL_mixer and
// the libraries it brings would otherwise hold that picture back. Nothing
// plays before it.
bool sSoundOpened = false;

void OpenSoundOnce() {
    if (sSoundOpened)
        return;
    sSoundOpened = true;
    gp_GameApp->mSoundMng.SndInit();
}

// Game time counts passes at a nominal 30 a second. A bare 15 ms sleep after
// the phone's slow passes came near that; on a desktop the passes take almost
// nothing and the game would run about twice as fast, so the sleep fills the
// rest of the interval (15 ms at least, as before).
void SleepRestOfPass() {
    std::chrono::duration<double> work = std::chrono::steady_clock::now() - sPassStart;
    gpfnFrameDelay(FramePaceDelayMs(work.count(), animationInterval));
}

void CloseSocialLayer() {
    delete g_pVqlive;
    g_pVqlive = nullptr;
    GFX_Initialize();
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    Mixer::ResumeMusic();
}

// Either the game or, while it exists, the social layer runs this pass.
void StepGameOrSocialLayer() {
    if (!g_pVqlive) {
        // The elapsed-time argument is the interval truncated to whole units, so 0:
        // game time is counted in frames.
        gp_GameApp->Update((unsigned long)animationInterval);
        gp_GameApp->ExecuteChangeGameState();
        gp_GameApp->Paint();
    } else if (g_pVqlive->IsTerminal()) {
        CloseSocialLayer();
    } else {
        g_pVqlive->Update();
    }
}

void OnFocusChange(const SDL_ActiveEvent& active) {
    // The pointer entering or leaving the window is no loss of focus.
    if (!(active.state & (SDL_APPINPUTFOCUS | SDL_APPACTIVE)))
        return;
    fprintf(stderr, "# * # * # * # * # * # * event gain = %d\n", active.gain);
    PDL_NotifyMusicPlaying(true);
    if (active.gain == 0) {
        if (Mixer::PlayingMusic())
            Mixer::PauseMusic();
        isPause = true;
        gp_GameApp->Pause(true);
    } else {
        if (!g_pVqlive)
            Mixer::ResumeMusic();
        isPause = false;
        gp_GameApp->Resume();
    }
    gpfnFrameDelay(FOCUS_CHANGE_SLEEP_MS);
}

enum ETouch { eTouchDown, eTouchMove, eTouchUp };

bool IsFingerButton(const SDL_Event& e, Uint8 type) {
    return e.type == type && e.button.button == SDL_BUTTON_LEFT;
}

// A release held back for the next pump (see PumpEvents).
bool sReleaseHeld = false;
SDL_Event sHeldRelease;

void OnTouch(ETouch kind, int finger, int windowX, int windowY) {
    PanelPoint raw = DisplayEmu::GetInstance()->RawFromWindow(windowX, windowY);
    if (g_pVqlive)
        g_pVqlive->handleTouch(raw.x, raw.y, kind != eTouchUp);
    else if (finger != 0)
        return;  // the game is played with one finger
    CTouchPoint point(raw.x, raw.y);
    if (kind == eTouchDown)
        pTouchScreen->TouchBegan(point);
    else if (kind == eTouchMove)
        pTouchScreen->TouchMoved(point);
    else
        pTouchScreen->TouchEnded(point);
}

void OnQuit() {
    if (gp_GameApp->GetCrtGameState() != CGameState::GameStateSplash)
        gp_GameApp->SaveOnQuit();
    gp_GameApp->mSoundMng.CloseAudio();
    PDL_ScreenTimeoutEnable(true);
    quit = 1;
}

}  // namespace

void (*gpfnFrameDelay)(unsigned int ms) = SdlDelay;

unsigned int FramePaceDelayMs(double workSeconds, float interval) {
    double restMs = (interval - workSeconds) * 1000.0;
    if (restMs <= MIN_PASS_SLEEP_MS)
        return MIN_PASS_SLEEP_MS;
    return (unsigned int)(restMs + 0.5);
}

void RestartPassPacing() {
    sPictureDrawn = false;
    sUnpacedPasses = 0;
}

void handler(int) {}

bool InitGame() {
    animationInterval = 1.0f / 30;
    srand(SDL_GetTicks());
    // A fixed seed deals the same hands each run (the long checks use it).
    const char* seed = getenv("ZAX_MATCH_SEED");
    if (seed && !Server::SetMatchSeedFromText(seed))
        printf("\nZAX_MATCH_SEED must be a whole number from 0 to 4294967295: the deals follow the clock\n");
    GFX_Initialize();
    pTouchScreen = CTouchScreen::GetInstance();
    initializeMemoryPool();
    gp_GameApp = new (POOL_DYNAMIC) CGame();
    if (!gp_GameApp)
        return false;
    gp_GameApp->Initialize();
    return true;
}

void FollowLeanMode() {
    CGame* game = gp_GameApp;
    if (game->GetCrtGameState() == CGameState::GameStateMatch) {
        if (game->lastLeanMode != game->meLeanMode) {
            PDL_SetOrientation(game->meLeanMode == CGame::eLean90 ? PDL_ORIENTATION_0 : PDL_ORIENTATION_270);
            game->lastLeanMode = game->meLeanMode;
        }
    } else if (game->lastLeanMode != CGame::eLeanNormal) {
        PDL_SetOrientation(PDL_ORIENTATION_270);
        game->lastLeanMode = CGame::eLeanNormal;
    }
}

void RunFramePass() {
    sPassStart = std::chrono::steady_clock::now();
    // The game's frames are kept as lists and drawn only where they change;
    // the social layer draws on its own.
    FrameDraw* draw = FrameDraw::getInstance();
    draw->SetRecording(!g_pVqlive);
    draw->BeginFrame();
    if (mbNeedRefreshSprite) {
        mbNeedRefreshSprite = false;
        ASprite::RefreshGSprite();
    }
    g_dwCurrentFrm++;
    pTouchScreen->Update();
    if (isPause) {
        // The rules server, local clients and online service keep running.
        if (!g_pVqlive)
            gp_GameApp->UpdateConnection();
        SleepRestOfPass();
    } else {
        StepGameOrSocialLayer();
        FollowLeanMode();
    }
    frame_done();
}

// Shows the changed rectangles: kept pictures where the frame was not
// drawn, and the pictures to keep taken as they are read.
void PresentChanged(FrameDraw* draw) {
    const std::vector<DrawRect>& changed = draw->Changed();
    static std::vector<PanelPart> parts;  // kept: no allocation a frame
    parts.assign(changed.size(), PanelPart());
    for (size_t i = 0; i < changed.size(); i++) {
        parts[i].rect = changed[i];
        parts[i].kept = draw->KeptPicture(i);
        parts[i].take = draw->PictureToTake(i);
    }
    DisplayEmu::GetInstance()->PresentParts(&parts);
    for (size_t i = 0; i < parts.size(); i++) {
        if (parts[i].taken)
            draw->PictureTaken(i);
    }
}

void ShowFrame(FrameDraw* draw) {
    if (draw->Recording())
        PresentChanged(draw);
    else
        DisplayEmu::GetInstance()->Present();
}

// Draws the frame's changes and shows them.
void DrawAndShow(FrameDraw* draw) {
    // A new window is copied whole from the panel, which holds an older
    // picture wherever a kept one was shown.
    if (DisplayEmu::GetInstance()->NeedsWholePanel())
        draw->Invalidate();
    draw->EndFrame();
    glFlush();
    ShowFrame(draw);
    OpenSoundOnce();
    SleepRestOfPass();
}

void frame_done() {
    if (!isPause) {
        FrameDraw* draw = FrameDraw::getInstance();
        // The passes of the start before its first picture are neither drawn
        // nor shown: each would send the whole window (one colour) to the X
        // server and wait for it, and have the GL driver ready what only
        // that pass draws, holding the first picture back. The first one
        // shown is drawn whole.
        if (PaceThisPass(draw->DrawsImage()))
            DrawAndShow(draw);
        else
            draw->DropFrame();
    }
    PumpEvents();
}

// A press and its release drained together would leave no pass that sees the
// finger down, and what answers only a finger that is down (a field chosen by
// touching it, a pressed look) would miss a quick tap on a slow frame. So a
// release ends the pump, and one that follows its press in the same pump is
// held for the next: each pass sees at most one change of the finger.
void PumpEvents() {
    if (sReleaseHeld) {
        sReleaseHeld = false;
        HandleEvent(sHeldRelease);
        return;
    }
    bool pressed = false;
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        if (IsFingerButton(event, SDL_MOUSEBUTTONUP)) {
            if (pressed) {
                sHeldRelease = event;
                sReleaseHeld = true;
            } else {
                HandleEvent(event);
            }
            return;
        }
        pressed = pressed || IsFingerButton(event, SDL_MOUSEBUTTONDOWN);
        HandleEvent(event);
    }
}

void HandleEvent(const SDL_Event& event) {
    switch (event.type) {
    case SDL_ACTIVEEVENT:
        OnFocusChange(event.active);
        break;
    case SDL_MOUSEMOTION:
        // Only a drag with the first button alone counts as a touch move.
        if (event.motion.state == SDL_BUTTON(1))
            OnTouch(eTouchMove, event.motion.which, event.motion.x, event.motion.y);
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        // The left button is the finger; the wheel and other buttons touch nothing.
        if (event.button.button == SDL_BUTTON_LEFT)
            OnTouch(event.type == SDL_MOUSEBUTTONDOWN ? eTouchDown : eTouchUp, event.button.which, event.button.x,
                    event.button.y);
        break;
    case SDL_QUIT:
        OnQuit();
        break;
    default:
        break;
    }
}
