#include "CGameStateSplash.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "ASprite.h"
#include "CCard.h"
#include "CGame.h"
#include "CGameProfile.h"
#include "CResFile.h"
#include "Client.h"
#include "Graphics.h"
#include "Server.h"
#include "ServerRecord.h"
#include "cSoundMngSDL.h"
#include "cString.h"
#include "fontManager.h"

bool CGameStateSplash::mbStateTorvandaLogo = true;
bool CGameStateSplash::mbStateSound = false;

namespace {
const int kLogoPaints = 120;
// Both Update and Paint raise miCopyRightPaint, so with one update per paint the picture lasts
// about half this many paints: paint k leaves 2k - 1, and the 161st reaches 321 and ends it.
const int kCopyRightEnd = 320;
// The title takes touches from its 35th update on.
const int kTitleTouchLag = 33;
// Value of miSplashLag at which UpdateEntra starts the local server. The clients are polled from
// the same update on.
const int kResumeStartLag = 3;
const int kWhite = (int)0xFFFFFFFFu;
const int kConnected = 2;

// Sprites of the splash, the title and the main menu that the title loads
// after the shared ones.
const int kMenuSprites[] = {60, 67, 64, 65, 66, 69, 68, 41, 49, 46, 86, 88, 89, 90,
                            91, 4,  51, 43, 87, 52, 72, 73, 45, 94, 70, 71};
const int kFontSprites[] = {34, 36, 35, 37, 39, 40};
const int kCopyRightSprites[] = {30, 95, CGameStateSplash::kLogoSprite, 33};
// What the resume road gives back before the match starts.
const int kReleasedSprites[] = {60, 41, 49, 67, 64, 65, 69, 68, 80, 81, 82, 83, 84, 85, 66, 46, 86, 87, 88,
                                89, 90, 91, 4,  51, 30, 95, 32, 33, 43, 87, 52, 72, 73, 45, 94, 70, 71};
// The background's colour pack is picked at run time, so all six are listed here. Packs whose
// names depend on the language cannot stand in these constant lists and are unloaded one by one in
// RleaseSplashRes.
const char* const kFixedReleasedPacks[] = {"CHOOSE_COLOR.bin", "RANDCOLOR0.bin", "RANDCOLOR1.bin", "RANDCOLOR2.bin",
                                           "RANDCOLOR3.bin",   "RANDCOLOR4.bin", "RANDCOLOR5.bin", "splash.bin"};
const char* const kMenuReleasedPacks[] = {"MatchMenu.bin",   "IGMMenu.bin",     "iconlib.bin", "MenuInterface.bin",
                                          "RewardCups.bin",  "RewardGrids.bin", "MainMenu.bin", "Score.bin"};

// Dereferences the active profile without a test, so one must be set before any caller runs.
sProfile& Profile() { return CGameProfile::mpActiveProfile->msProfile; }

// A sprite that is not loaded yet is skipped, so the title and the resume screen can be painted
// while loading is still under way.
void PaintSpecial(int sprite, int frame, int x, int y, float scale, int rot) {
    if (ASprite* s = CGameState::LoadedSprite(sprite))
        s->PaintSpecialFrame(frame, x, y, 0, scale, rot);
}

bool PackLoaded(const char* name) { return CResFile::IndexIsPackLoaded(name) != -1; }

// Loads a sprite that is missing once the pack holding it is loaded.
void LoadFromPack(int sprite, const char* pack) {
    // RequestResumeResources comes here on every update of the resume screen. The first test keeps
    // a loaded sprite from being loaded again, the second leaves it for a later call while its
    // pack is missing.
    if (!CGameState::LoadedSprite(sprite) && PackLoaded(pack))
        ASprite::LoadGSprite(sprite, -1, POOL_DYNAMIC);
}

// Puts the alpha in the top byte over white: 0.5 gives 127, so 0x7FFFFFFF. The alpha must lie in 0
// to 1, or it no longer fits that byte.
void TintNext(float alpha) { Graphics::getInstance()->SetTexColor((int)((unsigned)(int)(alpha * 255) << 24 | 0x00FFFFFFu)); }

// The 17 packs the title loads for the main menu, in their order.
int SplashPacks(const char* names[17], const char* colorPack) {
    // Built on each call because the language and background names are only known at run time.
    // IsResPackReady and InitializeResPack both use it, so they wait for exactly the packs that
    // are requested.
    const char* list[17] = {"font2.bin",      g_TextMenuBIN_Name,
                            "Menu.bin",       "Loading.bin",
                            "MatchMenu.bin",  gp_GameApp->msRandBG.mcLoadingRandBGBin,
                            g_ResLanguageBIN_Title, colorPack,
                            "MainMenu.bin",   "IGMMenu.bin",
                            "iconlib.bin",    "MenuInterface.bin",
                            "RewardCups.bin", "RewardGrids.bin",
                            "Score.bin",      g_ResLanguageBIN_Interface,
                            g_ResLanguageBIN_OUT};
    // Copies the pointers, not the text, so colorPack must outlive the use of the list. The
    // callers pass the member mcResString.
    memcpy(names, list, sizeof(list));
    return 17;
}
}  // namespace

CGameStateSplash::CGameStateSplash(CGame* pGame, CGameState::EState eState)
    : CGameState(pGame, eState, POOL_LEVEL_BOTTOM) {
    // Lets the state count as ready with none of the menu's resources loaded. FollowSuspendedMatch
    // may clear it once the title is up.
    mbNotNeedLoadRes = true;
    if (mpGame)
        mpGame->SetMenuTextPack(nullptr);
    miAnimCtr = 10;
    static const float kDecorations[4][2] = {{163, 39}, {99, 185}, {359, 115}, {242, 268}};
    for (int i = 0; i < 4; i++) {
        TextX[i] = kDecorations[i][0];
        TextY[i] = kDecorations[i][1];
    }
    // The fan's start pose: pivot (243, 469) minus 150 at 30 degrees.
    for (int i = 0; i < 6; i++) {
        // This is also where PaintTitlePhase lands the single flying card and where the fan stands
        // before it opens, so the three have to change together.
        Card_zAngle[i] = 30;
        Card_r[i] = Card_R;
        Card_x[i] = 168;
        Card_y[i] = 339;
    }
}

CGameStateSplash::~CGameStateSplash() { Release(); }

void CGameStateSplash::Initialize() {
    CGameState::Initialize();
    mbIsInit = true;
    meState = eSplashLOGO;
    mpGame->mbForcePaintLoadingNoting = true;
    mbHaveBG = false;
    // Set after the base class's own set-up and above the 29 that UpdateLogo asks for, so the
    // startup packs need not wait for the counter to climb.
    miFrameCounter = 55;
}

// Only a saved match that passes its check is resumed: a damaged or foreign
// record must not choose the game mode (and so the network) the game starts in.
bool CGameStateSplash::HasSuspendedMatch() const {
    // The tests run from cheap to costly, and the null checks must precede the use of user and
    // rec. The answer is worked out anew on each call, so it follows a save that is cleared
    // meanwhile.
    sUserProfile* user = mpGame->CurrentUser();
    sMatch* rec = CGame::CurrentMatch();
    return user && user->mbHaveMatchSave && rec && SavedMatchIsValid(*rec);
}

// ---- the splash's own loading protocol (main-menu resources under the title)

bool CGameStateSplash::IsClassReady() {
    int bg = mpGame->msRandBG.miRandBGID;
    // Background 3 gives sprite 83. An id outside 0 to 5 leaves the former sprite in place.
    if (bg >= 0 && bg < 6)
        miResSpriteID = 80 + bg;
    if (mbNotNeedLoadRes)
        return true;
    if (!CGameState::IsClassReady())
        return false;
    // Keep this the same as the list in ClassInitialize: a sprite awaited here that nothing loads
    // would hold the state at not ready.
    const int own[] = {95, mpGame->msRandBG.miLoadingRandBGSprite, 47, 96, 58};
    for (int s : own)
        if (!LoadedSprite(s))
            return false;
    for (int s : kMenuSprites)
        if (!LoadedSprite(s))
            return false;
    return true;
}

bool CGameStateSplash::IsResPackReady() {
    if (mbNotNeedLoadRes)
        return true;
    // InitializeResPack reads this string, so the check has to run before it. The name takes 15 of
    // the 16 bytes with a one-digit id, as in RANDCOLOR3.bin.
    snprintf(mcResString, sizeof(mcResString), "RANDCOLOR%d.bin", mpGame->msRandBG.miRandBGID);
    printf("\nload color res %s", mcResString);
    if (!CGameState::IsResPackReady())
        return false;
    const char* packs[17];
    int n = SplashPacks(packs, mcResString);
    return CResFile::IsResPacksReady(packs, n);
}

void CGameStateSplash::InitializeResPack() {
    const char* packs[17];
    int n = SplashPacks(packs, mcResString);
    CResFile::LoadPacks_NameInList(packs, n);
    CGameState::InitializeResPack();
}

void CGameStateSplash::ClassInitialize() {
    m_pFontInGame = fontManager::getInstance()->obtain(fontManager::fontInGame);
    const int first[] = {95, mpGame->msRandBG.miLoadingRandBGSprite, 47, 96, 58};
    for (int s : first)
        ASprite::LoadGSprite(s, -1, POOL_DYNAMIC);
    CGameState::ClassInitialize();
    for (int s : kMenuSprites)
        ASprite::LoadGSprite(s, -1, POOL_DYNAMIC);
}

// ---- update

void CGameStateSplash::Update(unsigned long delta) {
    CGameState::Update(delta);
    switch (meState) {
    case eSplashLOGO:
        UpdateLogo();
        break;
    case eSplashCopyRight:
        UpdateCopyRight();
        break;
    case eSplashAnyKey:
        UpdateAnyKey();
        break;
    case eSplashLoading:
        ASprite::UnloadGSprite(95);
        FollowSuspendedMatch();
        break;
    case eSplashEntra:
        UpdateEntra();
        break;
    case eSplashHint:
        // Asked again on every update: each call picks up the sprites whose packs have arrived
        // since the last one.
        RequestResumeResources();
        break;
    default:
        printf("\nwrong state in splash update");
        break;
    }
}

// With a suspended match the title never loads the main menu's resources;
// without one, this turns the state not ready until they are in.
void CGameStateSplash::FollowSuspendedMatch() {
    mbNotNeedLoadRes = HasSuspendedMatch();
    mbHaveBG = true;
}

void CGameStateSplash::UpdateLogo() {
    // This state lasts a single update, as meState moves on below without a condition. The options
    // come first because the pack and text names requested next depend on the language.
    ApplyStoredOrFirstOptions();
    mbNotNeedLoadRes = true;
    mpGame->mbForcePaintLoadingNoting = true;
    // mbBeginReadVideo is set by the request itself and keeps it from being made twice.
    if (!mbBeginReadVideo && miFrameCounter > 29)
        RequestStartupResources();
    LoadStartupSprites();
    // Must follow the startup request, which may load the match file that this test looks at.
    if (HasSuspendedMatch())
        RequestResumeResources();
    meState = eSplashCopyRight;
    mbHaveBG = false;
}

void CGameStateSplash::ApplyStoredOrFirstOptions() {
    CGameProfile* profile = CGameProfile::mpActiveProfile;
    // Until a load of the settings has been tried, there is nothing to apply and nothing to
    // conclude about a first start.
    if (profile->miCallLoadSettingCount <= 0)
        return;
    if (profile->mbIsLoadFromSettingFile) {
        // -1 marks the users as not set up yet, so this block runs once and later calls only
        // restore the options.
        if (mpGame->miInitM1AUserNum == -1) {
            mpGame->miInitM1AUserNum = profile->msProfile.miUserCount;
            mpGame->InitM1AUsers();
            mpGame->miM1AInitState = profile->msProfile.miUserCount == 0 ? 2 : 0;
        }
        mpGame->RecoverOption();
        return;
    }
    // First start: the system's language and everything switched on.
    mpGame->setSystemLanguage();
    g_FlagID = 0;
    sUserProfile* user = mpGame->CurrentUser();
    // Without a current user there is nowhere to store options; the language chosen above still
    // holds.
    if (!user)
        return;
    int* option = user->GameOptionIn;
    option[0] = option[1] = 100;
    option[2] = option[3] = 1;
    option[5] = 0;
    // The numbers cross over: option 0 goes with channel argument 1 and option 1 with 0.
    // paintSplash uses the same pairing.
    mpGame->mSoundMng.SetVolume((float)option[0], 1);
    mpGame->mSoundMng.SetVolume((float)option[1], 0);
}

void CGameStateSplash::RequestStartupResources() {
    mpGame->GetLanguageName();
    CCard::init_CardCoordConst();
    const char* const packs[7] = {"font.bin",    "font2.bin",  g_ResLanguageBIN_CR,
                                  "Menu.bin",    "Loading.bin", kLogoPack,
                                  mpGame->msRandBG.mcLoadingRandBGBin};
    CResFile::LoadPacks_NameInList(packs, 7);
    m_bVideoReady = false;
    mbBeginReadVideo = true;
    // A language id outside the table falls back to LANG_EN, so langTextFilename is not read past
    // its ends.
    int lang = g_LanguageInternalId >= 0 && g_LanguageInternalId < LANG_COUNT ? g_LanguageInternalId : LANG_EN;
    // The string is handed to the game and no pointer to it is kept here, so this class does not
    // free it.
    mpGame->SetMenuTextPack(new cString(langTextFilename[lang]));
    if (CGameProfile::mpActiveProfile->miCallLoadMatchCount == 0)
        CGameProfile::mpActiveProfile->LoadMatchFile();
}

void CGameStateSplash::LoadStartupSprites() {
    if (!PackLoaded(g_ResLanguageBIN_CR))
        CResFile::LoadPack(g_ResLanguageBIN_CR, true);
    // Tested again after the load above, so that a pack that did not arrive leaves its sprites
    // alone.
    if (PackLoaded(g_ResLanguageBIN_CR))
        for (int s : kCopyRightSprites)
            ASprite::LoadGSprite(s, -1, POOL_DYNAMIC);
    if (!PackLoaded("font.bin")) {
        CResFile::LoadPack("font.bin", true);
        return;
    }
    for (int s : kFontSprites)
        ASprite::LoadGSprite(s, -1, POOL_DYNAMIC);
}

void CGameStateSplash::RequestResumePacks() {
    const char* const packs[4] = {mpGame->msRandBG.mcRandBGBin, g_ResLanguageBIN_Title, "Menu.bin", "iconlib.bin"};
    CResFile::LoadPacks_NameInList(packs, 4);
}

// The background, title, menu box and icon of the resume screen.
void CGameStateSplash::RequestResumeResources() {
    RequestResumePacks();
    const CGame::tRandBG& bg = mpGame->msRandBG;
    LoadFromPack(bg.miRandBGSprite, bg.mcRandBGBin);
    LoadFromPack(96, g_ResLanguageBIN_Title);
    LoadFromPack(62, "Menu.bin");
    LoadFromPack(41, "iconlib.bin");
}

void CGameStateSplash::UpdateCopyRight() {
    // Two pictures share this state. The logo holds everything below back until paintCopyRight has
    // counted kLogoPaints of its paints.
    if (mbStateTorvandaLogo) {
        if (miTRLogoPaint >= kLogoPaints) {
            mbStateTorvandaLogo = false;
            mbStateSound = true;
            printf("\nsplash: logo ends after %d paints", miTRLogoPaint);
        }
        return;
    }
    if (mbStateSound) {
        SoundEngine_Initialize(44100);
        mbStateSound = false;
        return;
    }
    mbNotNeedLoadRes = true;
    mpGame->mbForcePaintLoadingNoting = true;
    mbHaveBG = false;
    // Counting starts only after the first paint of the picture, and updates stop at
    // kCopyRightEnd. Going past it is left to a paint, and Paint switches to the title there.
    if (miCopyRightPaint >= 1 && miCopyRightPaint <= kCopyRightEnd - 1)
        miCopyRightPaint++;
}

void CGameStateSplash::UpdateAnyKey() {
    FollowSuspendedMatch();
    mpGame->mbForcePaintLoadingNoting = false;
    if (miSplashLag > kTitleTouchLag && mpGame->IsBnClick(0)) {
        sProfile& profile = Profile();
        // The profiles live in the settings file; a missing match file only
        // leaves the match records empty.
        if (CGameProfile::mpActiveProfile->mbIsLoadFromSettingFile && profile.miUserCount > 0 &&
            profile.miCurUser >= 0) {
            miSplashLag = 0;
            // Makes the first UpdateEntra start the music and holds PaintEntra back until it has.
            m_bVideoReady = false;
            mbBeginReadVideo = true;
            meState = eSplashEntra;
        } else {
            printf("\nsplash: to name entry");
            mpGame->SetGameState(GameStateMainMenu);
            profile.miCurUser = profile.miUserCount = 0;
            SetInitState(eMainMenu_NameInput);
        }
        miAnimCtr = 10;
    }
    // The update that takes the tap gets here too, so eSplashEntra begins with a lag of 1 and two
    // counted paints bring it to kResumeStartLag.
    miSplashLag++;
    if (miSplashLag == kTitleTouchLag + 1)
        printf("\nsplash: title takes taps");
}

void CGameStateSplash::UpdateEntra() {
    FollowSuspendedMatch();
    if (!m_bVideoReady) {
        m_bVideoReady = true;
        printf("\nenter here will play title music");
        mpGame->PlaySpecificMusic(1, false);
    }
    // PaintEntra raises the lag only while there is a suspended match, so without one neither this
    // nor the next step is reached.
    if (miSplashLag == kResumeStartLag)
        StartResumedMatchServer();
    // The lag test is needed because AllClientsConnected also holds when no client exists, as
    // before the start above.
    if (AllClientsConnected() && miSplashLag > kResumeStartLag - 1) {
        printf("\nsplash: to the saved match");
        meState = eSplashHint;
        RequestResumePacks();
    }
}

// The suspended match runs on a local rules server with all four local
// clients, as the match it was saved from.
void CGameStateSplash::StartResumedMatchServer() {
    sProfile& profile = Profile();
    sUserProfile* user = mpGame->CurrentUser();
    if (!user)
        return;
    // The mode comes from the saved record and must be set before the server is created with it.
    // miCurUser is a valid index here, since UpdateAnyKey lets only a user of 0 or more through.
    mpGame->meGameMode = (CGame::EGameMode)profile.msMatchSave[profile.miCurUser].meGameMode;
    Server* server = Server::CreateServerInstance(user->Name, mpGame->meGameMode);
    for (int id = 0; id < Client::SLOT_COUNT; id++)
        Client::CreateClientInstance(0, id);
    mpGame->mbIsServer = true;
    if (server)
        server->update();
}

bool CGameStateSplash::AllClientsConnected() const {
    for (int id = 0; id < Client::SLOT_COUNT; id++) {
        Client* client = Client::GetClientInstance(id);
        // An empty slot does not count against the result; only an existing client in another
        // state does.
        if (client && client->GetClientState() != kConnected)
            return false;
    }
    return true;
}

// ---- input

bool CGameStateSplash::OnInput(eKSLInputCode, eKSLInputType, int, int) {
    // The event's own data is ignored; the tap is read through IsBnClick.
    HandleInput();
    return false;
}

void CGameStateSplash::HandleInput() {
    // Only the resume screen takes its tap here. The title's tap is read in UpdateAnyKey, where it
    // can be tied to miSplashLag.
    if (meState != eSplashHint || !mpGame->IsBnClick(0))
        return;
    RleaseSplashRes();
    mpGame->RecoverOption();
    mpGame->SetGameState(GameStateMatch);
    SoundEngine_StopBackgroundMusic(false);
    miAnimCtr = 10;
}

void CGameStateSplash::RleaseSplashRes() {
    printf("\n------------finaliza  mainmenu---------------------");
    for (int s : kReleasedSprites)
        ASprite::UnloadGSprite(s);
    for (const char* pack : kFixedReleasedPacks)
        CResFile::UnloadPack(pack);
    CResFile::UnloadPack(g_ResLanguageBIN_CR);
    for (const char* pack : kMenuReleasedPacks)
        CResFile::UnloadPack(pack);
    CResFile::UnloadPack(g_ResLanguageBIN_Interface);
    CResFile::UnloadPack(g_ResLanguageBIN_OUT);
    // This class overrides ClassFinalize, ReleaseResPack and Release with empty bodies, so the
    // base clean-up has to be called here. On the way to the main menu none of this runs, and what
    // was loaded stays for it.
    CGameState::ClassFinalize();
}

// ---- painting

void CGameStateSplash::Paint() {
    Graphics* gfx = Graphics::getInstance();
    gfx->SetColor((int)0xFF000000u);
    gfx->FillRect(0, 0, Graphics::SCREEN_W, Graphics::SCREEN_H);
    switch (meState) {
    case eSplashLOGO:
    case eSplashLoading:
        break;
    case eSplashCopyRight:
        paintCopyRight();
        if (miCopyRightPaint > kCopyRightEnd) {
            printf("\nsplash: title");
            meState = eSplashAnyKey;
            ASprite::RefreshGSprite();
        }
        break;
    case eSplashAnyKey:
        paintSplash();
        break;
    case eSplashEntra:
        PaintEntra();
        break;
    case eSplashHint:
        PaintHint();
        // PaintHint calls the base class's Paint itself, so falling through would run it twice.
        return;
    default:
        printf("\nwrong state in splash paint");
        break;
    }
    CGameState::Paint();
}

// The logo and the copyright picture count their own paints.
void CGameStateSplash::paintCopyRight() {
    if (mbStateTorvandaLogo) {
        miTRLogoPaint++;
        PaintSpriteFrame(kLogoSprite, 0, 0, 0);
    } else {
        // PaintEntra also comes here for its backdrop. The count still rises then but no longer
        // matters, as it is read only in eSplashCopyRight.
        miCopyRightPaint++;
        PaintSpriteFrame(30, 0, 0, 0);
    }
}

void CGameStateSplash::PaintEntra() {
    if (!m_bVideoReady)
        return;
    if (HasSuspendedMatch()) {
        if (miSplashLag == 0) {
            mpGame->SetLoadRnd(-1);
            mpGame->miLoadingAnimCtr = 210;
        }
        // The resume start counts on the paints.
        miSplashLag++;
        paintCopyRight();
        return;
    }
    // Without a match to resume, a saved-match flag left on a bad record goes.
    mpGame->ClearSave();
    mpGame->SetGameState(GameStateMainMenu);
    CGameProfile* file = CGameProfile::mpActiveProfile;
    sProfile& profile = Profile();
    if ((file->mbIsLoadFromSettingFile || file->mbIsLoadFromMatchFile) && profile.miUserCount > 0 &&
        profile.miCurUser >= 0) {
        printf("\nsplash: to the main menu");
        mpGame->RecoverOption();
        SetInitState(eMainMenu_MM);
    } else {
        printf("\nsplash: to name entry");
        SetInitState(eMainMenu_NameInput);
        profile.miCurUser = profile.miUserCount = 0;
    }
}

// The resume screen: the user's icon and a greeting with the user's name.
void CGameStateSplash::PaintHint() {
    sUserProfile* user = mpGame->CurrentUser();
    PaintSpriteFrame(mpGame->msRandBG.miRandBGSprite, 0, 0, 0);
    PaintSpriteFrame(96, 22, 200, 14);
    PaintSpriteFrame(62, 0, 200, 160);
    if (user) {
        // The colour frames start at 16 in the same sprite and are drawn first, so the icon lies
        // on top.
        PaintSpecial(41, user->IconColor + 16, 200, 100, 1, 0);
        PaintSpecial(41, user->IconID, 200, 100, 1, 0);
    }
    const char* greeting = MenuText(484);
    const char* mark = strchr(greeting, '#');
    if (!mark)
        return;
    char text[512];
    // Puts the name in place of the '#': "Hello #!" with Ann becomes "Hello Ann!". At most 31
    // bytes of the name are read, and without a user the gap stays empty.
    snprintf(text, sizeof(text), "%.*s%.31s%s", (int)(mark - greeting), greeting, user ? user->Name : "", mark + 1);
    if (ASprite* font = fontManager::getInstance()->obtain(fontManager::fontMiddle)) {
        font->resetTransform();
        font->DrawPage(text, 200, 150, 300, kWhite, Graphics::HCENTER);
    }
    // Half a sine wave over 20 counts makes the prompt pulse: count 0 gives 0, 5 gives 180, 10
    // gives 255. The sine is not negative in this half, so the value fits the alpha byte.
    int alpha = (int)(sin((mpGame->miLoadingAnimCtr % 20) / 20.0 * 3.14159265) * 255);
    DrawString(MenuText(0), -1, fontManager::fontMenu, (int)((unsigned)alpha << 24 | 0x00FFFFFFu), 200, 300,
               Graphics::HV_CENTER, 1, 0);
    CGameState::Paint();
}

// The animated title: the logo turns in, a ring flashes, a card flies in and
// the fan of six cards opens; then the touch prompt blinks.
void CGameStateSplash::paintSplash() {
    float t = (float)miSplashLag;
    if (ASprite* font = fontManager::getInstance()->obtain(fontManager::fontMenu))
        font->resetTransform();
    PaintSpriteFrame(95, 0, 0, 0);
    // The decorations drift on every paint.
    for (int i = 0; i < 4; i++) {
        AdjustXY(TextX[i], TextY[i], true);
        PaintSpriteFrame(95, 2, (int)TextX[i], (int)TextY[i]);
    }
    PaintSpriteFrame(95, 1, 0, 0);
    // Updates advance the lag, so this belongs to the paint after the first title update. The
    // volumes are set again because the first setting came before SoundEngine_Initialize ran.
    if (t == 1) {
        if (sUserProfile* user = mpGame->CurrentUser()) {
            mpGame->mSoundMng.SetVolume((float)user->GameOptionIn[0], 1);
            mpGame->mSoundMng.SetVolume((float)user->GameOptionIn[1], 0);
        }
        mpGame->PlaySpecificMusic(1, true);
        mpGame->PlaySpecificEffect(24, false);
    }
    PaintTitlePhase(meState == eSplashAnyKey ? t : 65);
    PaintSpriteFrame(95, 3, 0, 0);
}

// Timeline in title updates: logo up to 10, ring to 20, flying card to 24, fan opening to 34, then
// the still picture, with the prompt from 65 on.
void CGameStateSplash::PaintTitlePhase(float t) {
    if (t <= 10) {
        float s = t / 10;
        TintNext(s);
        // Grows from nothing through three full turns: at t = 5 it is half size at 540 degrees,
        // and at t = 10 full size and upright, matching the plain frame drawn from then on.
        PaintSpecial(95, 4, 198, 112, s, (int)(s * 1080));
        return;
    }
    PaintSpriteFrame(95, 4, 198, 112);
    if (t <= 20) {
        float s = (t - 10) / 10;
        TintNext(1 - s);
        PaintSpecial(95, 5, 198, 112, 1 - s, 0);
    } else if (t <= 24) {
        float s = (t - 20) / 4;
        TintNext(s);
        // Shrinks from triple to normal size while fading in: at t = 22 the scale is 2 and the
        // alpha 127. Frame 11 is also the fan's last and topmost card, so the change to the fan
        // does not show.
        PaintSpecial(95, 11, 168, 339, 3 - 2 * s, 30);
    } else if (t <= 34) {
        float s = (t - 24) / 10;
        for (int i = 0; i < 6; i++) {
            // Card 0 stays put while each further card turns 11 degrees more and moves 10 pixels
            // further out. At s = 1 card 5 stands at -25 degrees and radius 200, about (327, 287).
            Card_zAngle[i] = (int)(30 - 11 * i * s);
            Card_r[i] = Card_R + 10 * i * s;
            float rad = Card_zAngle[i] * 6.2831853f / 360;
            Card_x[i] = 243 - Card_r[i] * sinf(rad);
            Card_y[i] = 469 - Card_r[i] * cosf(rad);
        }
        PaintCardFan();
    } else {
        // The card arrays keep the pose of the last opening step, so nothing is computed again
        // here.
        PaintCardFan();
        if (t > 64) {
            PaintSpriteFrame(95, 12, 0, 0);
            // Shown for 10 updates out of 30: first at 65 to 69, then at 90 to 99.
            if ((int)t % 30 <= 9)
                DrawString(MenuText(0), -1, fontManager::fontMenu, kWhite, 200, 306, Graphics::HV_CENTER, 1, 0);
        }
    }
}

void CGameStateSplash::PaintCardFan() {
    for (int i = 0; i < 6; i++)
        PaintSpecial(95, 6 + i, (int)Card_x[i], (int)Card_y[i], 1, Card_zAngle[i]);
}

// A decoration drifts down-left on a 75-degree slope and re-enters from the
// top edge, or from the right edge of the 706-pixel band.
void CGameStateSplash::AdjustXY(float& x, float& y, bool move) {
    const float k = 0.2679492f;
    const float left = -153, right = 553, bottom = 473;
    if (!move)
        return;
    // The step and k describe one line: 3.7320509 is 1 / k, the tangent of 75 degrees, so y / k is
    // the way back along x to the top edge.
    x -= 3.7320509f;
    y += 1;
    if (x <= left) {
        // Slides back up the same line, so the path does not shift. From (163, 39), 85 steps lead
        // to about (-154.2, 124), and 124 / k puts it back at (308.5, 0).
        x += y / k;
        y = 0;
    }
    if (y >= bottom) {
        if (x + y / k < right) {
            x += y / k;
            y = 0;
        } else {
            y -= (right - left - x) * k;
            x = right - left;
        }
    }
}
