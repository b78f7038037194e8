// The first game state: the maker's logo, the copyright picture, the sound
// start, the stored options or the system language, then the animated title
// with its touch prompt. A tap sends the player to name entry (no saved user),
// to the main menu, or, when the current user has a suspended match, through
// a resume screen back into that match.
//
// While the title shows, the splash drives itself through the loading
// protocol for the main menu's packs and sprites, so that the main menu
// starts without a long loading screen.
#pragma once

#include "CGameState.h"

class CGameStateSplash : public CGameState {
public:
    enum ESplash {
        eSplashLOGO = -1,
        eSplashCopyRight = 0,
        eSplashAnyKey = 1,
        eSplashLoading = 2,
        eSplashEntra = 3,
        eSplashCount = 4,
        eSplashHint = 5
    };

    // The maker's logo, the first picture: frame 0 of this sprite, drawn at
    // the screen's corner over black, from this pack.
    static const int kLogoSprite = 32;
    static constexpr const char* kLogoPack = "splash.bin";

    CGameStateSplash(CGame* pGame, CGameState::EState eState);
    ~CGameStateSplash() override;

    bool IsResPackReady() override;
    void InitializeResPack() override;
    void ReleaseResPack() override {}
    bool IsClassReady() override;
    void ClassInitialize() override;
    void ClassFinalize() override {}
    void Initialize() override;
    void Release() override {}
    void Update(unsigned long delta) override;
    void Paint() override;
    bool OnInput(eKSLInputCode code, eKSLInputType type, int p0, int p1) override;
    void HandleInput() override;

    void paintCards(int) {}
    void paintCopyRight();
    void paintSplash();
    static void AdjustXY(float& x, float& y, bool move);
    void RleaseSplashRes();

    // Once per process: the logo is still showing; the sound engine is to be
    // started at the next update.
    static bool mbStateTorvandaLogo;
    static bool mbStateSound;

    ESplash meState = eSplashLOGO;
    bool mbBeginReadVideo = false;
    char mcResString[16] = {};
    int miResSpriteID = 0;
    int miSplashFadeOutTime = 0;
    int miSplashLag = 0;
    int miTRLogoPaint = 0;
    int miCopyRightPaint = 0;
    float Card_x[6];
    float Card_y[6];
    int Card_zAngle[6];
    float Card_R = 150;
    float Card_r[6];
    float TextX[4];
    float TextY[4];

private:
    void UpdateLogo();
    void UpdateCopyRight();
    void UpdateAnyKey();
    void UpdateEntra();
    void ApplyStoredOrFirstOptions();
    void RequestStartupResources();
    void LoadStartupSprites();
    void RequestResumePacks();
    void RequestResumeResources();
    void FollowSuspendedMatch();
    void StartResumedMatchServer();
    bool AllClientsConnected() const;
    void PaintEntra();
    void PaintHint();
    void PaintTitlePhase(float t);
    void PaintCardFan();
    bool HasSuspendedMatch() const;
};
