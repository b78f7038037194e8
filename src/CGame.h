// The application object: one instance for the whole run, reached through
// gp_GameApp. It runs the deferred machine of game states, owns the shell's
// dialog menus, the touch-button table and the settings the screens share.
#pragma once

#include <cstddef>
#include <cstdint>

#include "CGameState.h"
#include "CKeypad.h"
#include "Graphics.h"
#include "Languages.h"
#include "LoadingProgress.h"
#include "CTouchScreen.h"
#include "Memory.h"
#include "TextureManager.h"
#include "cSoundMngSDL.h"

class ASprite;
class CGameProfile;
class CMenu;
class cString;
struct sMatch;
struct sUserProfile;

// The rest of the touch-button table (its positions are in CTouchScreen.h).
extern bool gBnShowDebug[BN_COUNT];
extern int gBnGroupToBn[BN_GROUP_COUNT];
extern bool mbActiveH_move[BN_GROUP_COUNT], mbActiveV_move[BN_GROUP_COUNT];

// Frames during which CGame::Update only counts down (after a state change).
extern int DelayFileStream;

// Current language id (fonts, text packs, options).
extern int g_LanguageInternalId;
// Two-letter code of the current language and the per-language pack names
// that GetLanguageName builds from it.
const int LANG_NAME_SIZE = 32;
extern char g_LANG[8];
extern char g_LanguageBIN[LANG_NAME_SIZE], g_TextMenuBIN_Name[LANG_NAME_SIZE], g_ResLanguageBIN_Title[LANG_NAME_SIZE];
extern char g_ResLanguageBIN_Interface[LANG_NAME_SIZE], g_ResLanguageBIN_Chall2[LANG_NAME_SIZE];
extern char g_ResLanguageBIN_Chall3[LANG_NAME_SIZE], g_ResLanguageBIN_CR[LANG_NAME_SIZE];
extern char g_ResLanguageBIN_OUT[LANG_NAME_SIZE], g_ResLanguageBIN_ChangeColor[LANG_NAME_SIZE];
// The player's own country flag for the online service.
extern int g_FlagID;
// Menu text pack of each language.
extern const char langTextFilename[LANG_COUNT][17];

// The touch fields (sTouchInput) are the ones the touch tracker writes.
class CGame : public sTouchInput {
public:
    enum EGameMode {
        eNone = -1,
        eQuickPlay = 0,
        eMatchMode = 1,
        eMultiPlayerMode = 2,
        eMultiPlayer_Wifi = 3,
        eMultiPlayer_Bluetooth = 4,
        eMultiPlayer_Online = 5,
        eCustomMode = 6,
        eCount = 7
    };
    // A room on the local network (Wi-Fi or Bluetooth).
    static bool IsLanMode(int mode) { return mode == eMultiPlayer_Wifi || mode == eMultiPlayer_Bluetooth; }
    // Play with other devices: a local network room or online; one-device play is not.
    static bool IsNetworkMode(int mode) { return IsLanMode(mode) || mode == eMultiPlayer_Online; }
    enum ELeanMode { eLeanNormal = 0, eLean90 = 1, eLeanCount = 2 };

    struct stInviteFriend {
        bool mbIsAddRequest;
        bool mbPaintConfirm;
        uint32_t miWillInviteID;
        uint32_t miBeginID;
        uint32_t miPageID;
        uint32_t miMaxFriendNum;
    };
    struct tRandBG {
        int miRandBGID;
        char mcRandBGBin[16];
        int miRandBGSprite;
        int miLoadingRandBGID;
        char mcLoadingRandBGBin[16];
        int miLoadingRandBGSprite;
    };
    struct tOption {
        int miSound;
        int miBright;
        int miKeySencsitivity;
    };

    CGame();
    virtual ~CGame();

    static void* operator new(size_t size, tMemoryType memType);
    static void operator delete(void* p);

    // State machine and frame steps.
    void Initialize();
    int Update(unsigned long delta_t_microseconds);
    void ExecuteChangeGameState();
    void Paint();
    void SetGameState(CGameState::EState eGameState);
    CGameState::EState GetCrtGameState() const { return meCtrGameState; }
    CGameState* GetCtrGameStatePointer() const { return mpCtrGameState; }
    CGameState* GetGameStatePointer(int state) const;
    void UpdateConnection();
    // An online session whose service link has gone: every screen of it,
    // loading screens too, tells the player.
    bool OnlineServiceLost() const;
    void Pause(bool lockGame);
    void Resume();
    void SendResume();
    // Seat set-up of a match on one device (CGameSeatSetup.cpp): the restart
    // request, then the seat types, room information and start request.
    void ResetServer();
    void SetPlayerType();
    // Writes both save files; true when everything was written.
    bool SaveAll();
    bool SaveOnQuit();
    void InitImportantRes();
    void ForceToMainMenu();
    void Release();
    void ResLoading_Paint();
    int ResLoading_Update(unsigned long delta);
    bool ResLoading_OnInput(eKSLInputCode code, eKSLInputType type, int p0, int p1);
    void SetLoadRnd(int sn) { miBakLoadRnd = sn; }
    void ExecSetLoadRnd(int sn);
    int GetLoadRnd() const { return miLoadRnd; }
    int GetMilliTime() const { return (int)miMilliTime; }
    void ClearSave();
    void ExitWithSave();
    void ForcedExitApp() { mbRequestExit = true; }
    void CheckSuspendMatch() {}
    void SaveOption() {}
    void videoStopped() { m_videoStopped = true; }
    bool IsVideoStopped();
    void playVideo(int index);
    static CKeypad* GetKeyPad() { return moKeypad; }
    static TextureManager* GetTexMgr() { return TextureManager::getInstance(); }
    static Graphics* GetGfx() { return Graphics::getInstance(); }

    // Touch-button table and orientation.
    void SetBnRect(int id, BnType type, int x, int y, int w, int h, int group);
    bool IsBnClick(int id);
    bool IsBnDClick(int id);
    bool IsBnActive(int id);
    void ResetBnClick(int id);
    void ChangeBnGroup(int id, int group);
    int GetBnX(int id) const;
    int GetBnY(int id) const;
    int GetBnRight(int id) const;
    int GetBnBottom(int id) const;
    int GetBnCenterX(int id) const;
    int GetBnCenterY(int id) const;
    bool LightSelectBn(int id, int shape) const;
    // OK (button 49) and Back (button 1) from the menu button sprite, lit
    // while the finger is on them.
    void paintOkBn();
    void paintBackBn(bool light);
    void updateTouch();
    int checkTop(int g) const;
    int checkBottom(int g) const;
    int checkLeft(int g) const;
    int checkRight(int g) const;
    int checkAlignX(int g) const;
    int checkAlignY(int g) const;
    void adjustOffX(int g, int d);
    void adjustOffY(int g, int d);
    bool OnInput(eKSLInputCode code, eKSLInputType type, int p0, int p1);
    void paintDebugTouch();
    // Debug grid over button space: a line every `step` pixels each way.
    void DebugPos(bool on, int step);
    void SetLeanMode(ELeanMode mode);
    ELeanMode GetLeanMode() const { return meLeanMode; }
    void UpdateLeanMode();
    void UpdateLeanModeBnPos();
    int SwitchBN(int id) const;
    int SwitchFrameAnim(int sprite, int frame) const;
    int SwitchDisPos(int seat) const;
    float AppendLeanAngle() const { return meLeanMode * 90.0f; }

    // Sound channels, unlocks, dialog text, name merging, text rotation and
    // the platform user-list hooks (CGameOptions.cpp).
    void stopChannel(int chan);
    void enableChannel(int chan, bool enable);
    bool selectIcon(int iconID);
    bool selectBGPic(int picID);
    void paintConfirmDia(ASprite* font, char* msg, bool choose);
    // What the save files tell the player (a failed save, a file that cannot
    // be read or was damaged): one text at a time over whatever is on screen.
    void UpdateSaveNotice();
    void PaintSaveNotice();
    static void STR_Merge(const char* str, const char* name, char* disStr, size_t disSize);
    void SetRotString(bool rot);
    bool InitM1AUsers();
    bool reorganizeUser();
    int AddM1AUsers(char* name);
    void EraseM1AUsers(int userID);
    void EditM1AUsers(int userID, char* oldname, char* newname);
    void DarkScreen();
    void PrintInfo();
    int GetLanguageId(int _language);
    bool SelectCardToPlay(int cardNum, int& cardID, bool scaleSelectCard);

    // The invited list, the friend dialogs and the add-friend check
    // (CGameSocialBridge.cpp).
    void AddToInviteFriendList(const char* name);
    void RemoveInviteFriendName(const char* name);
    int getInvitedFriendNum() const { return InviteFriendNum; }
    const char* getInvitedFriend(int index) const;
    bool CanPaintInviteName(int i) const { return i < InviteFriendNum; }
    const char* GetInviteFriendName(int i) const { return InviteFriendName[i]; }
    void HandleInvite(stInviteFriend& data);
    void PaintInvite(stInviteFriend& data, const char* str);
    void PaintAddFriend(const char* name, const char* str);
    bool CanAddFriend(const char* name);

    // Options and sound, the warning fade, the debug taps and the pending
    // online action, as far as the shell's own steps call them.
    void RecoverOption();
    void setSystemLanguage();
    void GetLanguageName();
    void GetRandBG();
    void NewRandBG();
    void GetLoadingRandBG();
    void PlaySpecificMusic(int musicID, bool loop);
    void PlaySpecificEffect(int effectID, bool force);
    void ResetWaring();
    void UpdateWarning();
    bool CheckCheatCode(const char* str);
    void SetSuspendMatchSave(int suspend, const char* name);
    void resetInviteData();
    void ResetInviteFriendName();
    static void LoadSpriteTex(int id);
    static sUserProfile* CurrentUser();
    static sMatch* CurrentMatch();
    void SetMenuTextPack(cString* pack);

    stInviteFriend tInviteFriendData;
    bool mbIsServer = false;
    int _language = 0;
    int miSavingPause = 10;
    CMenu* mpMenuDia = nullptr;
    CMenu* mpMenuFadeOut = nullptr;
    CMenu* mpMenuHVChange = nullptr;
    int miLoadingAnimCtr = 0;
    int miScoreSum[4] = {};
    bool mbCustomOver = false, mbMatchOver = false, mbQuickOver = false;
    bool mbRequestExit = false;
    bool mbYes = false;
    int miFrameDelayMenu = 0;
    bool mbForcePaintLoading = false;
    bool mbForcePaintLoadingNoting = false;
    bool mbForceNoLoading = false;
    bool mbReturnFromScoreBoardToMM = false;
    EGameMode meGameMode = eNone;
    bool mbtouchDebug = true;
    tOption msOption = {};
    tRandBG msRandBG = {};
    bool mbResetLoadingBG = false, mbResetBG = false;
    int miMultiPlayChoose[4] = {};
    int miLastWinner = -1;
    int miLastScore[4] = {};
    int miFrameCounter = 0;
    bool mbDrawLoading = false;
    bool mbLoadingOver = true;
    bool mbShowDebugInfo = false, mbShowCard = false, mbPressMenu = false, mbShowTime = false;
    int miPaintWarningCtrl = 0;
    int miSaveNoticeText = -1;
    int miSaveNoticeFrames = 0;
    bool mbWarningActive = false;
    float mfWarningValue = 0;
    int miRound = 0;
    bool roomRules[5] = {}, wifiRules[5] = {}, onlineRules[5] = {};
    int miKeySequece[10] = {};
    int miKeyCtrl = 40;
    char mcCheatCode[10] = {};
    cSoundMngSDL mSoundMng;
    int miDiaAnimCtrl = 0;
    CGameState::EState meTarState = CGameState::GameStateIDLE;
    int miTarSubState = -1;
    int miBakLoadRnd = -1;
    bool mbNeedChangeState = false;
    int miClickTimeCtrl = 30, miClickBnID = -1, miClickBnTimes = 0, miDClickCheckTarget = -1;
    bool mbSaveMatch = false;
    int mbSuspendMatchSave = 0;
    char mbAutoGameName[32] = {};
    bool mbAutoEntryOnline = false, mbHaveSaveBak = false;
    bool mbAddFriend = false;
    char mcAddFriendName[32] = {};
    char InviteFriendName[3][32] = {};
    int InviteFriendNum = 0;
    bool mbNeedForceToMM = false;
    bool mbDebugAllPos = false;
    int m_videoIndex = 0;
    bool m_videoStopped = false;
    int miRule[8] = {};
    bool mbCareerRule[10] = {};
    bool mbM1AFirstRun = false, mbChooseBG = false;
    int miInitM1AUserNum = -1, miM1AInitState = 0;
    bool mbBnIsTouch = false, mbBnIsLastTouch = false;
    int gBnTouchDetaX = 0, gBnTouchDetaY = 0;
    bool mbNotMove = false, mbSelectBigCard = false;
    int miCardBeginAt = 0, miPosIndexBegin = 0, miSelectCardMoveTime = 0;
    bool mbMoveCardsToPlay = false, mbRebornScreen = false;
    ELeanMode meLeanMode = eLeanNormal;
    ELeanMode lastLeanMode = eLeanNormal;
    bool mbHaveDoneLean = true;
    uint32_t miMilliTime = 0;
    uint32_t miLastMilliTime = 0;
    CGameState::EState meCtrGameState = CGameState::GameStateIDLE;
    CGameState* mpCtrGameState = nullptr;
    CGameState* mpLastGameState = nullptr;
    CGameState* mpGameStateList[CGameState::GameStateCount] = {};
    int miLoadRnd = 0;
    bool mbRememberMe = false;

    static CKeypad* moKeypad;

private:
    void ConnectModules();
    static int CurrentLeanMode();
    static void CueEffect(int effectID);
    static void CueMusic(int musicID, bool loop);
    static bool LoadingShown();
    static const int* CurrentCustomRules();
    static bool SaveThroughGame(CGameProfile& profile);
    static void SaveOptionThroughGame();
    void SendLocalSeats(sUserProfile& u);
    void SendSharedDeviceSeats(sUserProfile& u);
    void UpdateLoadingProgress();
    void UpdateInput();
    void UpdateExitRequest();
    void UpdateOrientationSwitch();
    void UpdateLoadingBar();
    void UpdateTapRecording();
    void UpdateLoadingBackground();
    void DriveCurrentState(unsigned long delta);
    void LeaveCurrentState(CGameState::EState target);
    void PaintVeil(int alpha);
    void ResetDClick();
    void MarkQueried(int id);
    void SettleGroups();
    bool SettleAxis(int& off, int lead, int trail, int align);
    void SetDefaultButtons();
    int MatchExitSubState() const;
    void CancelLoadingToMainMenu(int subState);
};

extern CGame* gp_GameApp;

// Game time in milliseconds of a frame count at the nominal 30 frames per
// second, wrapping like the 32-bit field that keeps it.
uint32_t FramesToMilliTime(uint32_t frames);

// Entry points through which the social layer hands control back.
void autoStartGame(int suspend, const char* name);
void enterLeaderBoard();
