// Application object. This is the stand-in that the engine runs against until
// the game shell lands: it keeps the fields the engine writes (touch state,
// lean mode) and the lifecycle calls of the frame loop.
#pragma once

#include "Memory.h"
#include "cSoundMngSDL.h"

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
    enum EMatchDifficulty { eNoChoice = 0, eEasy = 1, eNormal = 2, eHard = 3 };
    enum ERound {
        eRound_None = -1,
        eRound_1 = 0, eRound_2 = 1, eRound_3 = 2, eRound_4 = 3,
        eRound_4_add1 = 4, eRound_4_add2 = 5, eRound_4_add3 = 6,
        eRound_5 = 7, eRound_6 = 8, eRound_7 = 9, eRound_8 = 10,
        eRound_9 = 11, eRound_10 = 12, eRound_11 = 13, eRound_12 = 14,
        eRound_Count = 15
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

// Cards shown in the enlarged south hand; also the capacity of its layout tables.
extern int MAX_CARDS_TO_SHOW_BIG;

class CGame {
public:
    enum ELeanMode { eLeanNormal = 0, eLean90 = 1, eLeanCount = 2 };
    enum EGameMode {
        eNone = -1, eQuickPlay = 0, eMatchMode = 1, eMultiPlayerMode = 2, eMultiPlayer_Wifi = 3,
        eMultiPlayer_Bluetooth = 4, eMultiPlayer_Online = 5, eCustomMode = 6, eCount = 7
    };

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
    // Writes both save files; true when everything was written.
    bool SaveAll();
    void SaveOption() {}
    CGameState::EState GetCrtGameState() const { return meCtrGameState; }

    void SetBnRect(int id, BnType type, int x, int y, int w, int h, int group);

    ELeanMode GetLeanMode() const { return meLeanMode; }
    // Screen position (0 bottom, 1 left, 2 top, 3 right) of a seat's display position.
    int SwitchDisPos(int originalPos) const { return (originalPos - meLeanMode + 4) % 4; }
    float AppendLeanAngle() const { return meLeanMode * 90.0f; }
    void PlaySpecificEffect(int effectID, bool force);
    static void LoadSpriteTex(int spriteID);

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

    // Match set-up shared with the match screen and the rules server.
    EGameMode meGameMode = eNone;
    bool roomRules[5] = {};
    bool wifiRules[5] = {};
    bool onlineRules[5] = {};
    int miRule[8] = {};
    bool mbCareerRule[10] = {};
    bool mbSelectBigCard = false;
    int miCardBeginAt = 0, miPosIndexBegin = 0;

    cSoundMngSDL mSoundMng;
    bool mbSaveMatch = false;  // set by every save
};

extern CGame* gp_GameApp;
