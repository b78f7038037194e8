// Base of the game states. The application object drives the current state
// through a polled loading protocol (packs, then sprites), then Initialize once,
// then Update and Paint every frame; while a state is not ready, or until the
// player taps the finished loading screen, the base paints the loading screen.
#pragma once

#include <cstddef>

#include "CKeypad.h"
#include "Memory.h"

class ASprite;
class CGame;
class cString;

// Help-page scroll of the loading screen; reset by every state and when the
// loading screen closes.
extern int HelpWaitFrames;
extern int HelpScrollY;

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
    enum ELoadingPaintMode { ELoadWithBackGround = 0, ELoadWithTransparency = 1 };
    enum EMatchDifficulty { eNoChoice = 0, eEasy = 1, eNormal = 2, eHard = 3 };
    enum ERound {
        eRound_None = -1,
        eRound_1 = 0,
        eRound_2,
        eRound_3,
        eRound_4,
        eRound_4_add1,
        eRound_4_add2,
        eRound_4_add3,
        eRound_5,
        eRound_6,
        eRound_7,
        eRound_8,
        eRound_9,
        eRound_10,
        eRound_11,
        eRound_12,
        eRound_Count
    };
    enum EMainMenuState {
        eMainMenu_IDLE = -1,
        eMainMenu_MM = 0,
        eMainMenu_ConfirmDia,
        eMainMenu_NameInput,
        eMainMenu_NameIcon,
        eMainMenu_NameColor,
        eMainMenu_Mode,
        eMainMenu_Welcome,
        eMainMenu_Objective,
        eMainMenu_QuickChooseHardEsay,
        eMainMenu_ChooseHardEsay,
        eMainMenu_Brief,
        eMainMenu_Help,
        eMainMenu_Entra,
        eMainMenu_RewardCups,
        eMainMenu_RewardGrids,
        eMainMenu_Statics,
        eMainMenu_Custom,
        eMainMenu_MultiPlay,
        eMainMenu_SelectProfile,
        eMainMenu_About,
        eMainMenu_Count,
        eMainMenu_MUltiplayMode,
        eMainMenu_RoomList,
        eMainMenu_RoomInfo,
        eMainMenu_WifiAction,
        eMainMenu_VQLive,
        eMainMenu_Disconnect,
        eMainMenu_Language,
        eMainMenu_OnlineConfig,
        eMainMenu_OnlineRegister,
        eMainMenu_OnlineLogin,
        eMainMenu_OnlineAction,
        eMainMenu_OnlineRoomList,
        eMainMenu_OnlineRoomInfo,
        eMainMenu_OnlineRoomRule,
        eMainMenu_OnlineHighScore,
        eMainMenu_OnlineFlag,
        eMainMenu_OnlineReJoinRoom,
        eMainMenu_OnlineTest,
        eMainMenu_Login
    };

    CGameState(CGame* game, EState state, tMemoryType memType);
    // For subclasses that do not name their state: the application object is
    // gp_GameApp and the factory fills in the state id.
    CGameState();
    virtual ~CGameState();

    static void* operator new(size_t size, tMemoryType memType);
    // A state made without a pool lives on the heap.
    static void* operator new(size_t size) { return operator new(size, POOL_DYNAMIC); }
    static void operator delete(void* p);

    virtual void Pause(bool lockGame);
    virtual void ResLoading_Paint();
    virtual int ResLoading_Update(unsigned long delta);
    virtual bool ResLoading_OnInput(eKSLInputCode code, eKSLInputType type, int p0, int p1);
    virtual bool IsResPackReady();
    virtual void InitializeResPack();
    virtual void ReleaseResPack();
    virtual bool IsClassReady();
    virtual void ClassInitialize();
    virtual void ClassFinalize();
    virtual void Initialize();
    virtual void SetInitState(int subState);
    virtual void ExecInitState(int subState);
    virtual void Release();
    virtual void Update(unsigned long delta);
    virtual void Paint();
    virtual void paintLoadingPic(int frame, int mode);
    virtual void paintLoadingText(int frame);
    virtual void DrawLoading(int mode);
    virtual bool OnInput(eKSLInputCode code, eKSLInputType type, int p0, int p1);
    virtual bool LoadingOnInput(eKSLInputCode code, eKSLInputType type, int p0, int p1);
    virtual void UpdateLeanMode(int mode);
    virtual void HandleInput();

    // Score text with the language's thousands separator; out holds at least
    // 16 bytes. Nothing is written without a buffer or for an unknown language.
    void ForamtScoreNum(char* out, const int& score);

    // A global sprite when it is loaded, else null; a frame of it is drawn
    // only while it is loaded.
    static ASprite* LoadedSprite(int id);
    static void PaintSpriteFrame(int sprite, int frame, int x, int y);
    // A text of the menu text pack; empty while none is loaded.
    static const char* MenuText(int id);
    // One line of text in a font kind (fontManager::tFont); len -1 for all of it.
    static void DrawString(const char* text, int len, int font, int argb, int x, int y, int anchor, float scale,
                           float lean);
    void DrawSaving();
    // The orientation page and the volume slider page of the options.
    void paintSwitch();
    void paintAdjustScreen(bool music);
    // The seat set-up of the next hand, asked of the current state; the
    // application object does the work.
    void ResetServer();
    void SetPlayerType();

    EState GetCrtGameState() const { return meCrtGameState; }
    static CKeypad* GetCKeypad() { return moKeypad; }
    static void RelaseString() { m_textString = nullptr; }

    bool m_bVideoReady = false;
    bool mbPaintSwitch = false;
    ASprite* pFontInGame = nullptr;
    ASprite* pFontMenu = nullptr;
    bool mbIsInit = false;
    bool mbHaveBG = false;
    bool mbNotNeedLoadRes = false;
    int miCusPlayMusic = 0;
    int miMulPlayMusic = 0;
    int miPressMenu = 0;
    int meInitState = 0;
    CGame* mpGame = nullptr;
    int miFrameCounter = 0;
    int miFrameDelay = 0;
    EState meCrtGameState = GameStateIDLE;
    tMemoryType _memType = POOL_DYNAMIC;
    ASprite* m_pFontInGame = nullptr;

    static CKeypad* moKeypad;
    static cString* m_textString;
    static int miAnimCtr;
    static int nRuleMoveY;
    static int nRuleWaitFrames;

    // The frame counter runs 0..100000 and then starts again.
    static constexpr int kFrameCounterWrap = 100000;

protected:
    // The loading spinner: sprite 47, frame 1 turning 18 degrees a step.
    static void PaintSpinner(int step, int scaleX, int lean, bool tint);
    // One help page of the loading screen, and the brief of a career round
    // 0 to 14 (CLoadingScreen.cpp).
    void paintHelpText(ASprite* font, int page);
    void PaintCareerBrief(ASprite* font, int round);

private:
    void CloseLoadingScreen();
    void TakeFonts();
};
