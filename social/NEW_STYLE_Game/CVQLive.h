// The social layer's application object: it owns what the social screens
// draw with (graphics, camera, fonts, sprites, texts, packs, touch) and the
// stack of screens, and runs one frame of the layer per call of Update. The
// saved login and the trophies live in its data folder (VQLiveUserFiles).
#pragma once

#include "CVQLiveASprite.h"
#include "CVQLiveDisplay.h"
#include "CVQLiveGL3DCamera.h"
#include "CVQLiveGlRenderer.h"
#include "VQLiveStateHandler.h"

#include <vector>

class CVQLiveFont;
class VQLiveStateChatInvitation;

namespace vqlive {
class CGLImage;
class CVQLiveGraphicsGL;
class CVQLiveResFile;
class CVQLiveResourceManager;
class CVQLiveTouchpad;
class StringManager;
}  // namespace vqlive

// The advert the login chain reads and the main menu shows.
struct VQLiveAdvert {
    static constexpr int kTextBytes = 128;
    static constexpr int kTypeBytes = 10;
    char title[kTextBytes] = "";
    char description[kTextBytes] = "";
    char link[kTextBytes] = "";
    char fileType[kTypeBytes] = "";
    int attachmentId = 0;
    int fileSize = 0;
    int width = 0;
    int height = 0;
    int times = 0;
};

class CVQLive : public VQLiveStateHandler, public CVQLiveImageCache {
public:
    static constexpr int kStackSlots = 20;  // slot 0 is never used
    static constexpr int kFonts = 14;
    static constexpr int kSprites = 2;
    static constexpr int kImages = 20;
    static constexpr int kImageName = 20;
    static constexpr int kLanguages = 6;

    // Nothing is loaded until the first Update. A language index outside
    // 0..5 stands for English.
    CVQLive(void* app, void* graphics, void* resources, int lang, char* dField, bool showLeaderboard);
    ~CVQLive() override;
    CVQLive(const CVQLive&) = delete;
    CVQLive& operator=(const CVQLive&) = delete;

    // One frame of the layer; returns its terminate flag.
    bool Update();
    bool IsTerminal() const { return m_bTerminal; }
    // Latest raw touch, for the layer's next frame.
    void handleTouch(float x, float y, bool pressed);

    // Saved online login, in the data folder; the password goes to the
    // credential store.
    static bool SaveUserInfo(bool remember, const char* user, const char* password, int value);
    // False when there is no saved login to read.
    static bool ReadUserInfo(char* user, int userLen, char* password, int pwdLen, int* value);
    // Marks a trophy earned in trophy.sav.
    static void NotifyTrophy(int index);
    // The account trophy.sav is bound to, or -1.
    static int ReadTrophyAccount();
    // The earned flags (delete[]) when trophy.sav is bound to account, else null.
    static unsigned char* LoadTrophyData(int account);
    // Keeps flags earned while unbound, clears another account's.
    static bool BindTrophyAccount(int account);

    // VQLiveStateHandler
    bool PushVQLiveState(VQLiveState* state) override;
    bool PopVQLiveState(bool switchState) override;
    VQLiveState* GetCurState() override;
    void TerminateGame() override { m_bTerminal = true; }
    void ClearScreen() override;
    CVQLiveFont* GetFont(int index) override { return m_pFont[index]; }
    vqlive::CVQLiveGraphics* GetGraphics() override;
    CVQLiveASprite* GetASprite(int index) override { return m_pSprite[index]; }
    void DrawButton(vqlive::_TouchRect rect) override;
    void DrawImage(vqlive::CVQLiveImage* image, int x, int y, int anchor) override;

    // CVQLiveImageCache: a name of 20 characters or more, or a full table,
    // is refused and the picture stays uncached.
    vqlive::CVQLiveImage* GetImageByName(const char* name) override;
    void RegisterImage(const char* name, vqlive::CVQLiveImage* image) override;
    vqlive::CVQLiveResourceManager* GetResourceManager() { return m_pResourceManager; }

    vqlive::CVQLiveDisplay* GetDisplay() { return m_pDisplay; }
    unsigned GetCurMTime() const;
    // The language as given to the constructor.
    int GetLanguage() const override { return m_iLanguage; }
    void SwallowPress() override { m_bSwallowPress = true; }
    // The string tables' language number of the layer's language.
    int getLang() const;
    // The chat room screen, also among screens popped in this frame.
    VQLiveState* GetChatState();
    // Deletes the screens above the nearest chat room screen at once.
    bool PopToStateChat();
    void UpdateOrientation();
    void SetupScreen(vqlive::DisplayMode mode);
    void SetInviteToPlay(bool on) { m_bInviteToPlay = on; }
    void DropGameModeChooseScreen() { m_bDropGameModeChoose = true; }
    int SetOrientation(int orientation) { return orientation; }
    void SetupLandscape(int orientation);
    int GetCurrentDisplayMode() const { return m_pDisplay->GetDisplayMode(); }
    int GetStateTop() const { return m_iStateTop; }
    int Random(int n);
    int Random(int a, int b);
    // The first frame's loading split into steps, one a call (counted in
    // g_loadingState); true once all are done. Nothing calls it yet.
    bool Loading();

    // The chat-invitation pop-up while one exists; it clears this itself.
    VQLiveStateChatInvitation* m_pInvitation;
    // The disconnect notice that the next frame pushes.
    VQLiveState* m_pDisconnect;

    VQLiveAdvert m_advert;
    // The advert's picture; owned.
    vqlive::CGLImage* m_pAdvertImage;
    // Replaces the advert's picture.
    void SetAdvertImage(vqlive::CGLImage* image);

    const char* m_pszDField;
    char m_szUdid[64];
    bool m_bShowLeaderboard;
    bool m_bSwallowPress = false;
    bool m_bInviteToPlay;
    bool m_bDropGameModeChoose;
    char m_szMenuBannerText[417];
    vqlive::CVQLiveImage* m_pMenuBannerImage;

private:
    void Initialize();
    void InitScreen();
    void OpenFontPack();
    void CloseFontPack();
    void OpenResourcePack();
    void InitSprite(int i);
    void InitFont();
    void InitFontAt(int i);
    void InitVQLiveStateStack();
    void InitStrings();
    void PopVQLiveStateAction();
    void DeletePushedOver();
    void ShowWaitingScreens();
    void ReportScreen(VQLiveState* current);
    bool IsStacked(const VQLiveState* state) const;
    void Paint();
    int LanguageSlot() const;

    vqlive::StringManager* m_pStringManager;
    CVQLiveASprite* m_pSprite[kSprites];
    bool m_bPopPending;
    bool m_bTerminal;
    vqlive::CVQLiveResFile* m_pResFile;
    vqlive::CVQLiveResourceManager* m_pResourceManager;
    vqlive::CVQLiveDisplay* m_pDisplay;
    CVQLiveGlRenderer m_renderer;
    CVQLiveGL3DCamera m_camera;
    int m_iScreenWidth;
    int m_iScreenHeight;
    vqlive::CVQLiveGraphicsGL* m_pGraphics;
    CVQLiveFont* m_pFont[kFonts];
    vqlive::CVQLiveTouchpad* m_pTouchpad;
    VQLiveState* m_pStateStack[kStackSlots];
    int m_iStateTop;
    // Popped screens whose slot a push took in the same frame; deleted with
    // the other popped screens.
    std::vector<VQLiveState*> m_pushedOver;
    // The screen last said to be current: kind and stack depth.
    int m_iReportedState = -1;
    int m_iReportedTop = -1;
    // Kept as handed over; nothing reads them.
    [[maybe_unused]] void* m_pApp;
    [[maybe_unused]] void* m_pAppGraphics;
    [[maybe_unused]] void* m_pAppResources;
    int m_iLanguage;
    float m_fTouchX;
    float m_fTouchY;
    bool m_bTouchDown;
    int m_iImageCount;
    char m_szImageName[kImages][kImageName];
    vqlive::CVQLiveImage* m_pImage[kImages];
};

// The one application object while the layer is open, else null.
extern CVQLive* g_pVQLiveInstance;
// The logged-in user's avatar picture; the layer deletes it when it closes.
extern vqlive::CGLImage* g_pAvatarImage;
// Steps of CVQLive::Loading: the step, and within it the fonts or sprites
// done.
extern int g_loadingState;
extern int g_loadPercent;
