/*
 * Runs the social layer one frame per Update call. The first Update builds display, packs, fonts,
 * sprites and texts and pushes the login screen; each frame then turns the latest touch into an
 * event, deletes screens popped earlier, pushes waiting pop-ups, and lets the top screen handle
 * the event and paint. Screens live in m_pStateStack from slot 1 up to m_iStateTop and belong to
 * the stack once pushed. A pop only lowers the top, and the deletion waits for the next frame,
 * because the popped screen may still be running. An empty stack ends the layer.
 */
#include "CVQLive.h"

#include "CFMath.h"
#include "CGLImage.h"
#include "CredentialStore.h"
#include "CVQLiveFont.h"
#include "CVQLiveGraphicsGL.h"
#include "CVQLiveResFile.h"
#include "Online/Common/CVQLiveTouchpad.h"
#include "Online/Common/ZNApi.h"
#include "Online/Web/CDozaSocket.h"
#include "StringManager.h"
#include "VQLiveState.h"
#include "VQLiveStateChatInvitation.h"
#include "VQLiveStateLogin.h"
#include "VQLiveUserFiles.h"

#include <GLES/gl.h>

#include <cstdio>
#include <cstring>

extern char* g_vqliveAdsolutePath;

CVQLive* g_pVQLiveInstance = nullptr;
vqlive::CGLImage* g_pAvatarImage = nullptr;
int g_loadingState = 0;
int g_loadPercent = 0;

using vqlive::DeleteAndClear;

namespace {

const char k_sprites_name[CVQLive::kSprites][20] = {"menu", "flag"};
// Indexed like m_pFont, so "font1" gets -2, "font8" gets -4 and "font12" gets -3.
const int szFontCharSpace[CVQLive::kFonts] = {-2, 0, 0, 0, 0, 0, 0, -4, 0, 0, 0, -3, 0, 0};
// The game's language index to the string tables' language number.
const int ZAX_LANG_MAP[CVQLive::kLanguages] = {0, 0, 1, 2, 4, 3};

// Built anew for each call from the global path, so the static functions for login and trophies
// need no CVQLive object.
VQLiveUserFiles UserFiles() { return VQLiveUserFiles(g_vqliveAdsolutePath, CredentialStore::GetInstance()); }

}  // namespace

CVQLive::CVQLive(void* app, void* graphics, void* resources, int lang, char* dField, bool showLeaderboard)
    : m_pInvitation(nullptr),
      m_pDisconnect(nullptr),
      m_pAdvertImage(nullptr),
      m_pszDField(dField),
      m_szUdid(),
      m_bShowLeaderboard(showLeaderboard),
      m_bInviteToPlay(false),
      m_bDropGameModeChoose(false),
      m_szMenuBannerText(),
      m_pMenuBannerImage(nullptr),
      m_pStringManager(nullptr),
      m_pSprite(),
      m_bPopPending(false),
      m_bTerminal(false),
      m_pResFile(nullptr),
      m_pResourceManager(nullptr),
      m_pDisplay(nullptr),
      m_camera(false),
      m_iScreenWidth(vqlive::kScreenSize[0]),
      m_iScreenHeight(vqlive::kScreenSize[1]),
      m_pGraphics(nullptr),
      m_pFont(),
      m_pTouchpad(nullptr),
      m_iStateTop(0),
      m_pApp(app),
      m_pAppGraphics(graphics),
      m_pAppResources(resources),
      m_iLanguage(lang),
      m_fTouchX(0.0f),
      m_fTouchY(0.0f),
      m_bTouchDown(false),
      m_iImageCount(0),
      m_szImageName(),
      m_pImage() {
    // The stack is not in the initialiser list; its slots must be null before the first push,
    // which reads the slot it fills.
    InitVQLiveStateStack();
    g_pVQLiveInstance = this;
    vqlive::CDozaSocket::Startup();
}

// The global pointers to the resource and string managers are cleared before those objects go, so
// nobody is left with a dangling one. Pictures in the image table are not deleted here, as the
// table only borrows them.
CVQLive::~CVQLive() {
    DeleteAndClear(g_pAvatarImage);
    DeleteAndClear(m_pMenuBannerImage);
    DeleteAndClear(m_pAdvertImage);
    if (vqlive::GetResourceManager() == m_pResourceManager)
        vqlive::SetResourceManager(nullptr);
    DeleteAndClear(m_pResFile);
    DeleteAndClear(m_pResourceManager);
    DeleteAndClear(m_pDisplay);
    DeleteAndClear(m_pGraphics);
    for (CVQLiveFont*& font : m_pFont)
        DeleteAndClear(font);
    DeleteAndClear(m_pTouchpad);
    if (m_pStringManager)
        vqlive::SetStringManager(nullptr);
    DeleteAndClear(m_pStringManager);
    for (CVQLiveASprite*& sprite : m_pSprite)
        DeleteAndClear(sprite);
    // Goes over the whole array, not just up to m_iStateTop, because screens popped since the last
    // clean-up still sit above it.
    for (VQLiveState*& state : m_pStateStack)
        DeleteAndClear(state);
    DeletePushedOver();
    // A pop-up that sat on the stack cleared m_pInvitation as it went.
    DeleteAndClear(m_pInvitation);
    // Non-null only if the notice was never pushed; a pushed one was deleted with the stack.
    DeleteAndClear(m_pDisconnect);
    vqlive::CDozaSocket::Clearup();
    g_loadingState = 0;
    if (g_pVQLiveInstance == this)
        g_pVQLiveInstance = nullptr;
}

bool CVQLive::SaveUserInfo(bool remember, const char* user, const char* password, int value) {
    return UserFiles().SaveUserInfo(remember, user, password, value);
}

bool CVQLive::ReadUserInfo(char* user, int userLen, char* password, int pwdLen, int* value) {
    return UserFiles().ReadUserInfo(user, userLen, password, pwdLen, value);
}

void CVQLive::NotifyTrophy(int index) { UserFiles().NotifyTrophy(index); }

int CVQLive::ReadTrophyAccount() { return UserFiles().ReadTrophyAccount(); }

unsigned char* CVQLive::LoadTrophyData(int account) { return UserFiles().LoadTrophyData(account); }

bool CVQLive::BindTrophyAccount(int account) { return UserFiles().BindTrophyAccount(account); }

// Takes ownership of image. The old picture is deleted first, so image must not be the one already
// held; null just removes it.
void CVQLive::SetAdvertImage(vqlive::CGLImage* image) {
    delete m_pAdvertImage;
    m_pAdvertImage = image;
}

// Only the latest touch is kept: of two calls between frames, Update sees the second.
void CVQLive::handleTouch(float x, float y, bool pressed) {
    m_fTouchX = x;
    m_fTouchY = y;
    m_bTouchDown = pressed;
}

// Keeps an index outside 0..5 from reading past the language tables; 9 becomes 0, while
// GetLanguage still returns 9.
int CVQLive::LanguageSlot() const { return m_iLanguage >= 0 && m_iLanguage < kLanguages ? m_iLanguage : 0; }

// Index 5 gives 3, and indexes 0 and 1 both give 0.
int CVQLive::getLang() const { return ZAX_LANG_MAP[LanguageSlot()]; }

unsigned CVQLive::GetCurMTime() const { return vqlive::ZN_API_GET_TIME(); }

// The order matters: InitScreen makes the resource manager the packs are added to, the fonts load
// while their pack is registered, and the same m_pResFile object is then reopened for the resource
// pack. The login screen comes last, when everything it may draw with exists.
void CVQLive::Initialize() {
    InitScreen();
    OpenFontPack();
    InitFont();
    CloseFontPack();
    OpenResourcePack();
    for (int i = 0; i < kSprites; ++i)
        InitSprite(i);
    InitStrings();
    PushVQLiveState(new VQLiveStateLogin(this));
}

bool CVQLive::Loading() {
    switch (g_loadingState) {
    case 0:
        InitScreen();
        OpenFontPack();
        g_loadPercent = 0;
        g_loadingState = 1;
        break;
    case 1:
        if (g_loadPercent < kFonts) {
            InitFontAt(g_loadPercent++);
        } else {
            CloseFontPack();
            OpenResourcePack();
            g_loadPercent = 0;
            g_loadingState = 2;
        }
        break;
    case 2:
        InitSprite(g_loadPercent++);
        if (g_loadPercent == kSprites)
            g_loadingState = 3;
        break;
    case 3:
        InitStrings();
        g_loadingState = 4;
        break;
    case 4:
        PushVQLiveState(new VQLiveStateLogin(this));
        g_loadingState = 5;
        break;
    default:
        g_loadingState = 0;
        return true;
    }
    return false;
}

// Display, graphics, camera and renderer; the image table starts empty.
void CVQLive::InitScreen() {
    m_iImageCount = 0;
    m_szUdid[0] = '\0';
    m_pDisplay = new vqlive::CVQLiveDisplay();
    m_pDisplay->InitializeScreen();
    m_pGraphics = new vqlive::CVQLiveGraphicsGL();
    m_pDisplay->SetDeviceOrientation(0);
    // Reads the display mode, so the display must exist and have its orientation by now.
    UpdateOrientation();
    m_pResourceManager = new vqlive::CVQLiveResourceManager();
    vqlive::SetResourceManager(m_pResourceManager);
}

// Without the pack the fonts load from plain files.
void CVQLive::OpenFontPack() {
    m_pResFile = new vqlive::CVQLiveResFile();
    m_pResFile->Open("vql_font.pak");
    m_pResourceManager->AddResFile(m_pResFile);
}

void CVQLive::CloseFontPack() {
    // Taken from the manager before it is closed, so no lookup reaches a closed pack.
    m_pResourceManager->RemoveResFile(m_pResFile);
    m_pResFile->Close();
}

// The resource pack stays open while the layer lives; the touchpad comes
// with it.
void CVQLive::OpenResourcePack() {
    // Without the pack the object is deleted and its pointer cleared, and loading goes on.
    if (m_pResFile->Open("vql_res.pak"))
        m_pResourceManager->AddResFile(m_pResFile);
    else
        DeleteAndClear(m_pResFile);
    m_pTouchpad = new vqlive::CVQLiveTouchpad();
}

void CVQLive::InitSprite(int i) {
    m_pSprite[i] = new CVQLiveASprite(k_sprites_name[i], nullptr, 1, false, this);
    m_pSprite[i]->ReportEmptyFrames(k_sprites_name[i]);
}

void CVQLive::InitFont() {
    for (int i = 0; i < kFonts; ++i)
        InitFontAt(i);
}

void CVQLive::InitFontAt(int i) {
    char name[16];
    // Indexes count from 0 and names from 1: index 13 loads "font14".
    snprintf(name, sizeof name, "font%d", i + 1);
    m_pFont[i] = new CVQLiveFont();
    m_pFont[i]->Load(name, "font", this);
    m_pFont[i]->SetCharSpacing(szFontCharSpace[i]);
    m_pFont[i]->SetLanguage(LanguageSlot());
}

void CVQLive::InitStrings() {
    m_pStringManager = new vqlive::StringManager();
    vqlive::SetStringManager(m_pStringManager);
    // The language is chosen before load.
    m_pStringManager->SetCurrentLanguage(LanguageSlot());
    vqlive::CVQLiveResFile* pack = new vqlive::CVQLiveResFile();
    const bool open = pack->Open("vql_str.pak") == 1;
    if (open)
        m_pResourceManager->AddResFile(pack);
    m_pStringManager->load();
    // This pack serves only the load above. It must leave the manager before the delete, or the
    // manager would keep a dead pointer.
    if (open)
        m_pResourceManager->RemoveResFile(pack);
    delete pack;
}

void CVQLive::UpdateOrientation() { SetupScreen(static_cast<vqlive::DisplayMode>(m_pDisplay->GetDisplayMode())); }

// kScreenSize holds width and height in pairs, so mode 1 reads entries 2 and 3.
void CVQLive::SetupScreen(vqlive::DisplayMode mode) {
    m_iScreenWidth = vqlive::kScreenSize[2 * mode];
    m_iScreenHeight = vqlive::kScreenSize[2 * mode + 1];
    m_camera.Init(this, false);
    m_renderer.SetCamera(&m_camera);
    m_renderer.InvertAspect(this, nullptr);
}

int CVQLive::Random(int n) { return vqlive::Math::Random(0, n); }

int CVQLive::Random(int a, int b) { return vqlive::Math::Random(a, b); }

void CVQLive::SetupLandscape(int orientation) {
    m_pDisplay->SetDeviceOrientation(orientation);
    UpdateOrientation();
}

bool CVQLive::Update() {
    // m_pGraphics doubles as the sign that loading is done, so the first frame carries the whole
    // load.
    if (!m_pGraphics)
        Initialize();
    vqlive::_event event;
    m_pTouchpad->Update(m_fTouchX, m_fTouchY, m_bTouchDown);
    m_pTouchpad->SetTouchEvent(event);
    // No screen's code is running at this point, so the popped ones can be deleted. A pop-up that
    // still exists is then told which screen is now on top.
    if (m_bPopPending) {
        PopVQLiveStateAction();
        if (m_pInvitation)
            m_pInvitation->SetLastState(GetCurState());
    }
    VQLiveState* current = GetCurState();
    // The last screen was popped: the flag is set and this very call returns true.
    if (!current) {
        TerminateGame();
        vqlive::ZN_DEBUG_FINALIZE();
        return m_bTerminal;
    }
    ShowWaitingScreens();
    // Read again, since a pop-up may just have gone on top; it then gets this frame's event.
    current = GetCurState();
    ReportScreen(current);
    current->UpdateAnimation();
    // After SwallowPress the screens get no events until the touch ends. The frame that sees the
    // end drops its event too, so a new screen does not react to the finger that opened it.
    if (!m_bSwallowPress)
        current->HandleEvent(event);
    else if (event.phase == vqlive::TOUCH_UP || event.phase == vqlive::TOUCH_NONE)
        m_bSwallowPress = false;
    // glClear obeys the colour mask, so alpha is opened to be cleared to 1 and then closed, which
    // keeps blended drawing from changing it. The next frame has to open it again.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_FALSE);
    // Looks up the top screen itself, so a screen pushed while the event was handled is painted in
    // this frame.
    Paint();
    return m_bTerminal;
}

// Stops at m_iStateTop: a popped screen waiting for deletion does not count as stacked.
bool CVQLive::IsStacked(const VQLiveState* state) const {
    for (int i = 1; i <= m_iStateTop; ++i) {
        if (m_pStateStack[i] == state)
            return true;
    }
    return false;
}

// The invitation pop-up once the current screen is idle, then the
// disconnect notice, which so lands over the pop-up when both are due. A
// pop-up already on the stack under another screen is not pushed twice.
void CVQLive::ShowWaitingScreens() {
    VQLiveState* current = GetCurState();
    // m_pInvitation stays set while the pop-up is on the stack, so IsStacked is needed to tell a
    // waiting one from one covered by another screen.
    if (m_pInvitation && current->State() != VQLIVE_STATE_INVITATION && !current->IsProcess() &&
        !IsStacked(m_pInvitation)) {
        if (PushVQLiveState(m_pInvitation)) {
            m_pInvitation->CancelRequest();
            m_pInvitation->RegisterOnlineObject();
        }
    }
    if (m_pDisconnect && GetCurState()->State() != VQLIVE_STATE_DISCONNECT) {
        // The stack owns the notice from here; a pointer left set would be deleted twice. If the
        // stack is full it stays set and the next frame tries again.
        if (PushVQLiveState(m_pDisconnect))
            m_pDisconnect = nullptr;
    }
}

void CVQLive::Paint() {
    if (!m_pGraphics)
        return;
    m_pGraphics->BeginDraw2D(320, 400);
    m_pGraphics->ResetClip();
    if (VQLiveState* current = GetCurState())
        current->Paint();
    m_pGraphics->EndDraw2D();
}

// Says which screen takes the touches, once each time that changes: what a
// person (or a check driving the program) waits on before the next tap.
void CVQLive::ReportScreen(VQLiveState* current) {
    // Depth is compared too, so a second screen of the same kind on top of the first is still
    // reported. Both stored values start at -1, so the first screen is reported as well.
    if (current->State() == m_iReportedState && m_iStateTop == m_iReportedTop)
        return;
    m_iReportedState = current->State();
    m_iReportedTop = m_iStateTop;
    printf("social screen: %d depth %d\n", m_iReportedState, m_iStateTop);
}

void CVQLive::InitVQLiveStateStack() {
    for (VQLiveState*& state : m_pStateStack)
        state = nullptr;
    m_iStateTop = 0;
}

// Slot 0 stays empty, so 19 screens fit: with the top at 19 a push is refused. On false the caller
// still owns state.
bool CVQLive::PushVQLiveState(VQLiveState* state) {
    if (m_iStateTop + 1 > kStackSlots - 1) {
        printf("Too more game state! Push failed!\n");
        return false;
    }
    ++m_iStateTop;
    // A screen popped in this frame may still sit in the slot, and may be
    // the one running this push: it is deleted with the other popped
    // screens at the next frame, not here and not never.
    VQLiveState* popped = m_pStateStack[m_iStateTop];
    // A screen popped and pushed back into the same slot within one frame stays alive, so it must
    // not go on the delete list.
    if (popped && popped != state)
        m_pushedOver.push_back(popped);
    m_pStateStack[m_iStateTop] = state;
    return true;
}

// The popped screen stays in its slot until the next Update, so it can finish the call that popped
// it. The screen below takes over at once. Popping the only screen is allowed and leaves the top
// at 0; a further pop returns false.
bool CVQLive::PopVQLiveState(bool switchState) {
    if (m_iStateTop - 1 < 0)
        return false;
    m_bPopPending = true;
    --m_iStateTop;
    if (VQLiveState* current = GetCurState()) {
        current->CancelRequest();
        current->RegisterOnlineObject();
        if (switchState)
            current->SwitchState();
    }
    return true;
}

// With the top at 2, slots 3 to 19 are deleted and nulled. Screens whose slot was reused are no
// longer in the array and go through the second list.
void CVQLive::PopVQLiveStateAction() {
    for (int i = m_iStateTop + 1; i < kStackSlots; ++i)
        DeleteAndClear(m_pStateStack[i]);
    DeletePushedOver();
    m_bPopPending = false;
}

void CVQLive::DeletePushedOver() {
    for (VQLiveState* state : m_pushedOver)
        delete state;
    m_pushedOver.clear();
}

// Returns null on an empty stack, because a push raises the top before it stores and so never
// fills slot 0.
VQLiveState* CVQLive::GetCurState() { return m_pStateStack[m_iStateTop]; }

VQLiveState* CVQLive::GetChatState() {
    // Searches from the bottom over all slots, so with several chat screens the lowest one is
    // returned.
    for (VQLiveState* state : m_pStateStack) {
        if (state && state->State() == VQLIVE_STATE_CHAT)
            return state;
    }
    return nullptr;
}

// Searches down from the top; without a chat screen nothing changes. With login, chat and two more
// screens, slots 4 and 3 are deleted and the top becomes 2. Unlike PopVQLiveState it deletes at
// once, so a screen above the chat that calls this is gone when the call returns and must not
// touch its members afterwards.
bool CVQLive::PopToStateChat() {
    int chat = m_iStateTop;
    while (chat > 0 && m_pStateStack[chat]->State() != VQLIVE_STATE_CHAT)
        --chat;
    if (chat == 0)
        return false;
    while (m_iStateTop > chat) {
        DeleteAndClear(m_pStateStack[m_iStateTop]);
        --m_iStateTop;
    }
    // Done even when the chat screen was already on top.
    m_pStateStack[chat]->CancelRequest();
    m_pStateStack[chat]->RegisterOnlineObject();
    return true;
}

vqlive::CVQLiveGraphics* CVQLive::GetGraphics() { return m_pGraphics; }

void CVQLive::ClearScreen() {
    m_pGraphics->SetClip(0, 0, 400, 320);
    m_pGraphics->SetARGBColor(0xFF000000u);
    m_pGraphics->FillRect(0, 0, 400, 320);
}

void CVQLive::DrawButton(vqlive::_TouchRect rect) {
    m_pGraphics->SetARGBColor(0xFF0000FFu);
    m_pGraphics->FillRect(rect.x, rect.y, rect.width, rect.height);
}

void CVQLive::DrawImage(vqlive::CVQLiveImage* image, int x, int y, int anchor) {
    m_pGraphics->DrawImage(image, x, y, anchor);
}

// The first match wins, so registering a name twice uses up an entry but does not replace the
// picture.
vqlive::CVQLiveImage* CVQLive::GetImageByName(const char* name) {
    for (int i = 0; i < m_iImageCount; ++i) {
        if (strcmp(m_szImageName[i], name) == 0)
            return m_pImage[i];
    }
    return nullptr;
}

void CVQLive::RegisterImage(const char* name, vqlive::CVQLiveImage* image) {
    // A name of 19 characters just fits with its end mark, which is what keeps the strcpy below
    // inside its row.
    if (m_iImageCount >= kImages || strlen(name) >= static_cast<size_t>(kImageName))
        return;
    strcpy(m_szImageName[m_iImageCount], name);
    // Only the pointer is kept and entries are not removed one by one, so the picture must outlive
    // its use through this table.
    m_pImage[m_iImageCount] = image;
    ++m_iImageCount;
}
