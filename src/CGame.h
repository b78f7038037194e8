// Application object. This is the stand-in that the engine runs against until
// the game shell lands: it keeps the fields the engine writes (touch state,
// lean mode) and the lifecycle calls of the frame loop.
#pragma once

#include "Memory.h"

class CGameState {
public:
    enum EState {
        GameStateIDLE = -1,
        GameStateSplash = 0,
        GameStateMainMenu = 1,
        GameStateMatch = 2,
        GameStateScoreBoard = 3,
        GameStateCount = 4
    };
};

// Touch-button table: 512 buttons in button space (the logical 400x320 screen).
enum BnType { RECT_BUTTON = 0, CIRCLE_BUTTON = 1 };
const int BN_COUNT = 512;
const int BN_GROUP_COUNT = 6;
extern BnType gBnType[BN_COUNT];
extern int gBnX[BN_COUNT], gBnY[BN_COUNT], gBnW[BN_COUNT], gBnH[BN_COUNT], gBnG[BN_COUNT];
extern bool gBnActive[BN_COUNT];
extern bool gBnShowDebug[BN_COUNT];
extern int gBnGroupOffX[BN_GROUP_COUNT], gBnGroupOffY[BN_GROUP_COUNT];

class CGame {
public:
    enum ELeanMode { eLeanNormal = 0, eLean90 = 1, eLeanCount = 2 };

    CGame();
    ~CGame();

    static void* operator new(size_t size, tMemoryType memType);
    static void operator delete(void* p);

    void Initialize();
    void Update(unsigned long elapsed);
    void ExecuteChangeGameState();
    void Paint();
    void UpdateConnection();
    void Pause(bool byFocus);
    void Resume();
    void SaveAll();
    CGameState::EState GetCrtGameState() const { return meCtrGameState; }

    void SetBnRect(int id, BnType type, int x, int y, int w, int h, int group);

    // Touch state written by the touch tracker.
    int mitouchX = 0, mitouchY = 0;
    int mitouchBeginX = 0, mitouchBeginY = 0;
    int gBnTouchX = 0, gBnTouchY = 0, gBnTouchLastX = 0, gBnTouchLastY = 0;
    bool mbCanResponse = true;
    bool mbTouchOver = false;
    int miMovedLengthX = 0, miMovedLengthY = 0;
    int miLastMovedLengthX = 0, miLastMovedLengthY = 0;

    ELeanMode meLeanMode = eLeanNormal;
    ELeanMode lastLeanMode = eLeanNormal;
    CGameState::EState meCtrGameState = CGameState::GameStateIDLE;
};

extern CGame* gp_GameApp;
