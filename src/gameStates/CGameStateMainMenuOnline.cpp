// Online play's first two screens: the login form with its on-screen
// keyboard and the web login behind it, then the wait for the game-server
// login, after which the online action menu opens or the social layer's
// automatic start request is carried out.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "ASprite.h"
#include "CGame.h"
#include "CGameProfile.h"
#include "CGameStateMainMenu.h"
#include "CMatchCanvas.h"
#include "CMenu.h"
#include "CResFile.h"
#include "Client.h"
#include "FrameClock.h"
#include "Graphics.h"
#include "MixerLib.h"
#include "Server.h"
#include "SocialEntry.h"
#include "Zephnet/Zephnet.h"
#include "Zephnet/ZephnetFriends.h"
#include "cSoundMngSDL.h"
#include "fontManager.h"

namespace {
const int kBack = 1, kNameField = 270, kPswField = 271, kRemember = 272, kLogin = 347, kRegister = 348;
// Button ids, each with its neighbours in order: letters take 10 to 35, digits 36 to 45, and caps
// lock follows at 46. The French layout has its own 26 letter buttons from 300, still in
// alphabetical order, so one offset serves for either layout.
const int kDelete = 414, kCaps = 46, kUnderscore = 415, kDigit0 = 36, kLetterA = 10, kLetterAzertyA = 300;
// Typing stops at 16 characters, though the fields have room for 31 and a terminator. The other
// two values count frames, not milliseconds.
const int kFieldMax = 16, kShowTyped = 60, kWebTimeout = 1800;
const int kFrench = 3;
const int kBlack = (int)0xff000000, kWhite = (int)0xffffffff;

// The frame from which the web login's time-out counts.
int loginTimeout = -1;

Zephnet* Online() { return Zephnet::GetInstance(); }

// The text of a failed web login's result: "does not answer" only when no
// answer (or none that reads) came; a refusal without a text of its own
// says the service refused the game (a product id it does not serve, say).
int LoginErrorText(int result) {
    switch (result) {
    case ZN_RESULT_TIME_OUT:
    case ZN_RESULT_NET_ERROR:
    case ZN_RESULT_DATA_ERROR: return 196;
    case ZN_RESULT_NICK_TAKEN: return 197;
    case ZN_RESULT_ERROR_NO_USERNAME: return 202;
    case ZN_RESULT_ERROR_NO_PASSWORD: return 203;
    case ZN_RESULT_ERROR_INVALID_USERNAMEORPASSWORD: return 204;
    case ZN_RESULT_ERROR_LOGINED: return 205;
    case ZN_RESULT_ERROR_USERNAME_NOTEXISTS: return 206;
    default: return 568;
    }
}

// The social layer's saved login; false when no name is saved.
bool SavedLogin(char (&name)[256], char (&password)[256]) {
    // Both buffers are zeroed first, so that one ReadUserInfo leaves untouched reads as an empty
    // string and the test on the name below still holds.
    memset(name, 0, sizeof(name));
    memset(password, 0, sizeof(password));
    ReadUserInfo(name, sizeof(name), password, sizeof(password));
    return name[0] != 0;
}

// Copies at most 31 characters; returns the length.
int CopyField(char (&field)[32], const char* text) {
    // One byte is kept back for the terminator: a text of 40 characters copies 31 and puts the
    // zero at field[31]. The returned length becomes the typing position, so later keys append
    // after the copied text.
    size_t n = strnlen(text, sizeof(field) - 1);
    memcpy(field, text, n);
    field[n] = 0;
    return (int)n;
}

// The character of a held key, 0 for none; its button in `button`.
char HeldKey(const CGame* game, bool french, int& button) {
    // The first held button wins, tried in the order underscore, digits, letters. When 0 is
    // returned, `button` holds the last one tried, so callers must test the character before using
    // it. Letters come back as capitals whatever the caps lock; GlyphFrame picks the case.
    button = kUnderscore;
    if (game->LightSelectBn(kUnderscore, 0))
        return '_';
    for (int d = 0; d <= 9; d++) {
        button = kDigit0 + d;
        if (game->LightSelectBn(button, 0))
            return char('0' + d);
    }
    for (int n = 0; n < 26; n++) {
        button = (french ? kLetterAzertyA : kLetterA) + n;
        if (game->LightSelectBn(button, 0))
            return char('A' + n);
    }
    return 0;
}

// The glyph frame of sprite 64 for a character.
int GlyphFrame(char c, bool caps) {
    if (c == '_')
        return 62;
    if (c >= '0' && c <= '9')
        return c - '0';
    // Frames run digits 0 to 9, capitals 10 to 35, small letters 36 to 61, then the underscore at
    // 62. `c` must be a capital here: 'C' gives 12 with caps lock on and 38 with it off.
    return (caps ? 10 : 36) + (c - 'A');
}

// Start index of the tail of `text` that fits in `width` pixels.
int FittingStart(ASprite* font, const char* text, int len, int width) {
    if (!font)
        return 0;
    // Drops characters from the front until the rest fits, so the end being typed stays in view.
    // GetStringWidth carries 16 fraction bits, hence the shift to get pixels. If nothing fits, the
    // result is len, an empty tail.
    int s = 0;
    while (s < len && (font->GetStringWidth(text + s, len - s) >> 16) > width)
        s++;
    return s;
}
}  // namespace

// Empties the form and makes the name field the active one. It also clears the remember-me flag,
// which lives in the game object, so a caller that wants the flag set must do so afterwards, as
// FillFromSavedLogin does.
void CGameStateMainMenu::clearLoginData() {
    memset(nameLogin, 0, sizeof(nameLogin));
    memset(pswLogin, 0, sizeof(pswLogin));
    namePos = pswPos = 0;
    pdwDisFrame = 0;
    mbSelectLoginName = true;
    mbCapsLockLogin = false;
    if (mpGame)
        mpGame->mbRememberMe = false;
}

bool CGameStateMainMenu::IsNamdPwsOk() const { return namePos > 0 && pswPos > 0; }

bool CGameStateMainMenu::LoadOnlineSave() {
    sUserProfile* u = User();
    if (!u || !Zephnet::Load())
        return false;
    // The positions are set together with the texts because they double as the lengths:
    // IsNamdPwsOk, typing, deleting and painting all rely on them.
    namePos = CopyField(nameLogin, u->onlineName);
    pswPos = CopyField(pswLogin, u->onlinePassword);
    return true;
}

// Writes five random characters, then the microsecond clock in decimal. A negative byte gives a
// digit from 0 to 8, the others a letter from a to y: -1 gives '1' and 27 gives 'c'. With a 32-bit
// clock value the buffer needs 16 bytes: 5, up to 10 digits and the terminator.
bool CGameStateMainMenu::SS_GenUID(char* uid) {
    for (int i = 0; i < 5; i++) {
        signed char b = (signed char)(rand() & 0xff);
        uid[i] = b < 0 ? char('0' + (-b) % 9) : char('a' + b % 25);
    }
    sprintf(uid + 5, "%u", GetMicroseconds());
    return true;
}

void CGameStateMainMenu::StartWebLogin() {
    Online()->HttpLogin(nameLogin, pswLogin);
    // Stamps the start, from which HandleOnlineRegisterInput measures the time-out while the
    // result is still ZN_RESULT_DOING.
    loginTimeout = (int)g_dwCurrentFrm;
}

// An empty form filled from the social layer's saved login: with a password
// the web login starts at once, with a name alone the password field waits.
// The remember-me box shows whether the password is kept, so that a login
// typed again after a failed one replaces the kept password.
void CGameStateMainMenu::FillFromSavedLogin() {
    clearLoginData();
    char name[256], password[256];
    if (!SavedLogin(name, password))
        return;
    namePos = CopyField(nameLogin, name);
    mpGame->mbRememberMe = password[0] != 0;
    if (password[0]) {
        pswPos = CopyField(pswLogin, password);
        StartWebLogin();
    } else {
        // The name is already filled in, so the next keys go to the password.
        mbSelectLoginName = false;
    }
}

void CGameStateMainMenu::HandleSelectOnlineSelect() {
    mpGame->meGameMode = CGame::eMultiPlayer_Online;
    FillFromSavedLogin();
    meMenuCtrlState = eMainMenu_OnlineRegister;
    mpMenu = mpMenuOnlineAction;
    if (mpMenu)
        mpMenu->ResetAnim();
}

// Back on the form or on an error text.
void CGameStateMainMenu::LeaveLoginScreen(int result) {
    mpGame->SetSuspendMatchSave(0, "");
    Effect(21);
    if (mpMenuWifiAction) {
        mpMenuWifiAction->TriggerShine(2);
        mpMenuWifiAction->ResetShine();
    }
    if (mpMenu)
        mpMenu->ResetAnim();
    char name[256], password[256];
    // Leaving the form itself, or an error while a password is saved, goes back to the multiplayer
    // mode menu. An error without a saved password resets the connection and stays in this state.
    // The fields are emptied either way, after the saved login has been looked at.
    if (result == ZN_RESULT_NONE || (SavedLogin(name, password) && password[0]))
        OnlineToMultiplayMode();
    else
        Online()->Reset();
    clearLoginData();
}

// Acts on the web login's result, read once at the top. With none yet the form takes input; while
// one is running nothing else is handled, not even Back; success starts the game-server login with
// the same two fields. Any other result is an error text, on which Back is the one button that
// works.
void CGameStateMainMenu::HandleOnlineRegisterInput() {
    int r = Online()->GetHttpLoginResult();
    if (r == ZN_RESULT_NONE) {
        HandleLoginInput();
        loginTimeout = (int)g_dwCurrentFrm;
    } else if (r == ZN_RESULT_DOING) {
        // A login stamped at frame 1000 is given up at frame 2801, the first at which the
        // difference exceeds 1800. The result set here is handled from the next call on, as an
        // error that Back can leave.
        if ((int)g_dwCurrentFrm - loginTimeout > kWebTimeout)
            Online()->SetHttpResult(ZN_RESULT_TIME_OUT);
        return;
    } else if (r == ZN_RESULT_OK) {
        Effect(23);
        if (mpMenuWifiAction) {
            mpMenuWifiAction->TriggerShine(4);
            mpMenuWifiAction->ResetShine();
        }
        if (mpMenu)
            mpMenu->ResetAnim();
        meMenuCtrlState = eMainMenu_OnlineLogin;
        // The fields must still hold the login here, and stay filled afterwards, because
        // HandleOnlineLogin may send them again.
        Online()->login(nameLogin, pswLogin);
        return;
    }
    if (mpGame->IsBnClick(kBack)) {
        LeaveLoginScreen(r);
        return;
    }
    if (r != ZN_RESULT_NONE)
        return;
    if (mpGame->IsBnClick(kRegister)) {
        if (SoundEngine_StopBackgroundMusic(false) != 0)
            printf("stop music failed.\n");
        if (Mixer::PlayingMusic())
            Mixer::PauseMusic();
        m_VQLiveNew(g_LanguageInternalId);
        ClassFinalize();
    } else if (mpGame->IsBnClick(kLogin) && IsNamdPwsOk()) {
        StartWebLogin();
    }
}

void CGameStateMainMenu::HandleLoginInput() {
    // Lengths and the active field are compared and printed, never the texts, so the password does
    // not reach the output.
    const int names = namePos, passwords = pswPos;
    const bool onName = mbSelectLoginName;
    TypeIntoLogin();
    // What the form holds, for the whole-program checks.
    if (names != namePos || passwords != pswPos || onName != mbSelectLoginName)
        printf("\nonline login: name %d password %d, %s field", namePos, pswPos,
               mbSelectLoginName ? "name" : "password");
}

void CGameStateMainMenu::TypeIntoLogin() {
    if (mpGame->IsBnClick(kCaps))
        mbCapsLockLogin = !mbCapsLockLogin;
    if (mpGame->LightSelectBn(kNameField, 0))
        mbSelectLoginName = true;
    else if (mpGame->LightSelectBn(kPswField, 0))
        mbSelectLoginName = false;
    if (mpGame->IsBnClick(kRemember))
        mpGame->mbRememberMe = !mpGame->mbRememberMe;
    // Chosen after the field buttons were read, so a key clicked in the same frame goes to the
    // newly selected field. `pos` is a reference: appending and deleting change namePos or pswPos
    // directly.
    char* field = mbSelectLoginName ? nameLogin : pswLogin;
    int& pos = mbSelectLoginName ? namePos : pswPos;
    // Counted down before any key is read, so a character typed in this call starts with the full
    // 60 frames of being shown in clear.
    if (pdwDisFrame > 0)
        pdwDisFrame--;
    auto append = [&](char c) {
        // A text copied in by CopyField can be longer than this limit. With 20 characters loaded,
        // keys are ignored until five have been deleted, leaving 15.
        if (pos >= kFieldMax)
            return;
        field[pos++] = c;
        field[pos] = 0;
        if (!mbSelectLoginName)
            pdwDisFrame = kShowTyped;
    };
    if (mpGame->IsBnClick(kUnderscore))
        append('_');
    // For n = 2 the button is 12, or 302 on the French layout, and either one appends 'c' or 'C'
    // by the caps lock.
    int letters = g_LanguageInternalId == kFrench ? kLetterAzertyA : kLetterA;
    for (int n = 0; n < 26; n++)
        if (mpGame->IsBnClick(letters + n))
            append(char((mbCapsLockLogin ? 'A' : 'a') + n));
    for (int b = kDigit0; b <= kDigit0 + 9; b++)
        if (mpGame->IsBnClick(b))
            append(char('0' + b - kDigit0));
    if (mpGame->IsBnClick(kDelete) && pos > 0)
        field[--pos] = 0;
}

void CGameStateMainMenu::paintLogin() {
    ASprite* font = fontManager::getInstance()->obtain(fontManager::fontMiddle);
    // The text starts 5 pixels inside the field, so taking off 15 leaves 10 free at its right end.
    int w = mpGame->GetBnRight(kNameField) - mpGame->GetBnX(kNameField) - 15;
    // The password as shown: stars, the last typed character in clear.
    int ps = FittingStart(font, pswLogin, pswPos, w);
    char shownPsw[32] = {};
    for (int i = 0; i < pswPos - ps; i++)
        shownPsw[i] = '*';
    // With 12 characters typed and the first 2 scrolled out, ten stars are shown and the last of
    // them, index 9, is replaced by pswLogin[11].
    if (pswPos > 0 && pdwDisFrame > 0)
        shownPsw[pswPos - ps - 1] = pswLogin[pswPos - 1];
    const char* shownName = nameLogin + FittingStart(font, nameLogin, namePos, w);
    const int fields[2] = {kNameField, kPswField}, labels[2] = {190, 191};
    const char* shown[2] = {shownName, shownPsw};
    for (int f = 0; f < 2; f++) {
        int b = fields[f], cy = mpGame->GetBnCenterY(b);
        CMatchCanvas::Frame(73, 4, mpGame->GetBnCenterX(b), cy);
        CMatchCanvas::Text(fontManager::fontMiddle, shown[f], kBlack, mpGame->GetBnX(b) + 5, cy,
                           Graphics::LEFT | Graphics::VCENTER);
        CMatchCanvas::Text(fontManager::fontSmall, MenuText(labels[f]), kWhite, mpGame->GetBnX(b) - 8, cy,
                           Graphics::RIGHT | Graphics::VCENTER);
    }
    CMatchCanvas::Text(fontManager::fontSmall, MenuText(519), kWhite, mpGame->GetBnX(kRemember) + 35,
                       mpGame->GetBnCenterY(kRemember) + 3, Graphics::LEFT | Graphics::VCENTER);
    CMatchCanvas::Frame(73, 11, 40, 0);
    if (mpGame->mbRememberMe)
        CMatchCanvas::Frame(73, 12, 40, 0);
    // The caret blinks: shown for 15 frames, hidden for the next 15. It stands behind the visible
    // tail of the active field, so its place is measured on the shown text.
    if (g_dwCurrentFrm % 30 <= 14) {
        const char* text = mbSelectLoginName ? shownName : shownPsw;
        int tw = font ? font->GetStringWidth(text, -1) >> 16 : 0;
        int x = mpGame->GetBnX(kNameField) + tw + 6, y = mpGame->GetBnY(mbSelectLoginName ? kNameField : kPswField);
        CMatchCanvas::Fill(kBlack, x, y + 5, 2, 16);
    }
    PaintLoginKeyboard();
}

void CGameStateMainMenu::PaintLoginKeyboard() {
    bool french = g_LanguageInternalId == kFrench;
    Graphics* g = Graphics::getInstance();
    // The key picture is clipped to the top 280 rows; the 40 rows below get a half-transparent
    // black strip instead. The clip must be lifted before that strip is drawn.
    if (g)
        g->SetClip(0, 0, 400, 280);
    CMatchCanvas::Frame(71, french ? (mbCapsLockLogin ? 7 : 6) : (mbCapsLockLogin ? 2 : 1), 0, 0);
    if (g)
        g->ResetClip();
    CMatchCanvas::Fill(0x72000000, 0, 280, 400, 40);
    CMatchCanvas::Frame(71, 8, 0, 0);
    // In the eMainMenu_OnlineFlag state the keyboard is still painted, but no key gets its pressed
    // look or the enlarged letter.
    bool live = meMenuCtrlState != eMainMenu_OnlineFlag;
    CMatchCanvas::Frame(98, 0, 74, 42);
    if (live && mpGame->LightSelectBn(kDelete, 0))
        CMatchCanvas::Frame(98, 2, 74, 42);
    CMatchCanvas::Frame(98, 1, 74, 42);
    if (live && mpGame->LightSelectBn(kCaps, 0))
        CMatchCanvas::Frame(98, 3, 74, 42);
    CMatchCanvas::Frame(98, 4, 0, 0);
    if (live && mpGame->LightSelectBn(kUnderscore, 0))
        CMatchCanvas::Frame(98, 5, 0, 0);
    int button = 0;
    char c = live ? HeldKey(mpGame, french, button) : 0;
    if (!c)
        return;
    // The enlarged letter is placed from the held button's corner. The glyph goes between the two
    // frames of sprite 71, so the order of these three draws matters.
    int x = gBnX[button] + 15, y = gBnY[button] - 21;
    CMatchCanvas::Frame(71, 3, x, y);
    CMatchCanvas::Frame(64, GlyphFrame(c, mbCapsLockLogin), x, y - 30);
    CMatchCanvas::Frame(71, 5, x, y);
}

void CGameStateMainMenu::PaintOnlineRegister() {
    int r = Online()->GetHttpLoginResult();
    PaintBackground();
    PaintSpriteFrame(96, 33, 200, 14);
    int text = -1;
    if (r == ZN_RESULT_NONE) {
        DrawCover(73, 7, 8, kRegister);
        DrawCover(73, 9, 10, kLogin);
        paintLogin();
        DrawCover(33, 1, 12, kBack);
    } else if (r == ZN_RESULT_OK) {
        // The eMainMenu_OnlineConfig state shows the same text as a running request and no
        // buttons.
        text = meMenuCtrlState == eMainMenu_OnlineConfig ? 199 : 195;
        if (meMenuCtrlState != eMainMenu_OnlineConfig) {
            DrawCover(33, 0, 11, 2);
            DrawCover(33, 1, 12, kBack);
        }
    } else if (r == ZN_RESULT_DOING) {
        text = 199;
        PaintLoginPic((int)g_dwCurrentFrm);
    } else {
        DrawCover(33, 1, 12, kBack);
        text = LoginErrorText(r);
    }
    if (text >= 0)
        CMatchCanvas::Page(fontManager::fontMenu, MenuText(text), kWhite, 200, 150, 350, Graphics::HV_CENTER);
}

// ---- Game-server login ----------------------------------------------------------------

void CGameStateMainMenu::CarryOutAutoStart() {
    int request = mpGame->mbSuspendMatchSave;
    // Cleared before the request is carried out, so that it runs once and a later login opens the
    // action menu as usual.
    mpGame->mbSuspendMatchSave = 0;
    mpGame->ResetInviteFriendName();
    const char* friendName = mpGame->mbAutoGameName;
    switch (request) {
    case 1:
        mpGame->AddToInviteFriendList(friendName);
        inviteFriend(friendName);
        CreateOnlineRoom();
        break;
    case 2:
        mbCreateSever = false;
        meMenuCtrlState = eMainMenu_OnlineRoomInfo;
        mbRoomClosedNotice = false;
        Online()->JoinRoom(friendName);
        EnterOnlineRoomInfo();
        break;
    case 3:
        mpGame->AddToInviteFriendList(friendName);
        // A room made for this request starts with every rule switched on, and the rule screen
        // comes next.
        for (bool& rule : mpGame->onlineRules)
            rule = true;
        meMenuCtrlState = eMainMenu_OnlineRoomRule;
        m_lastRuleActive = -1;
        mbCreateSever = true;
        Zephnet::ExitRoom();
        break;
    case 4:
        // One page is assumed until the leaderboard screen works out the number from the entries
        // received.
        miRankPage = 0;
        miRankMaxPage = 1;
        EnterOnlineHightScore();
        break;
    default: break;
    }
}

void CGameStateMainMenu::HandleOnlineLogin() {
    int g = Online()->GetLoginResult();
    if (g == ZN_RESULT_OK) {
        if (mpGame->mbSuspendMatchSave != 0)
            CarryOutAutoStart();
        else
            meMenuCtrlState = eMainMenu_OnlineAction;
        // Set after an automatic start as well, so the online action menu is the current one
        // whichever screen was opened.
        mpMenu = mpMenuOnlineAction;
        if (mpMenu) {
            mpMenu->ResetAnim();
            mpMenu->ResetSelectTo(0);
        }
        return;
    }
    if (g == ZN_RESULT_NONE) {
        if (Online()->GetHttpResult() == ZN_RESULT_OK) {
            // Cleared so that one successful web result starts one game-server login. If neither
            // login has a result at a later call, the branch below reports an error.
            Online()->SetHttpResult(ZN_RESULT_NONE);
            Online()->login(nameLogin, pswLogin);
        } else if (Online()->GetHttpResult() != ZN_RESULT_DOING) {
            Online()->SeLoginError();
        }
    }
    CMenu* m = mpMenuWifiAction;
    if (!m)
        return;
    m->Update();
    // The entries are looked at once the menu is active. Entry 2 leaves for the multiplayer mode
    // menu and releases the connection; entry 4 returns to an emptied login form.
    if (!m->mbMenuActive)
        return;
    m->ResetShine();
    if (m->IsKeyTriggered(2)) {
        meMenuCtrlState = eMainMenu_MUltiplayMode;
        mpMenu = mpMenuMultiPlayMode;
        mpMenu->ResetAnim();
        mpMenu->ResetSelectTo(0);
        Zephnet::release();
    } else if (m->IsKeyTriggered(4)) {
        meMenuCtrlState = eMainMenu_OnlineRegister;
        Online()->Reset();
        clearLoginData();
    }
}

// Back is ignored until the login has left ZN_RESULT_NONE and Zephnet allows leaving. The state is
// not changed here: entry 2 is triggered with a fade, and HandleOnlineLogin makes the change when
// the menu reports that entry.
void CGameStateMainMenu::HandleOnlineLoginInput() {
    if (Online()->GetLoginResult() == ZN_RESULT_NONE || !Zephnet::canExit() || !mpGame->IsBnClick(kBack))
        return;
    mpGame->SetSuspendMatchSave(0, "");
    if (mpMenuWifiAction) {
        mpMenuWifiAction->TriggerShine(2);
        mpMenuWifiAction->SetFadeAnim(true);
    }
    Effect(21);
    if (moKeypad)
        moKeypad->Update();
    Server::ReleaseServerInstance();
    Client::ReleaseClientInstance(-1);
}

void CGameStateMainMenu::PaintOnlineLogin() {
    int g = Online()->GetLoginResult();
    PaintBackground();
    PaintSpriteFrame(96, 33, 200, 14);
    if (g != ZN_RESULT_OK) {
        // No result yet counts as waiting, the same as a running login: both show the turning icon
        // and text 200. Any other result but success shows text 201.
        bool waiting = g == ZN_RESULT_NONE || g == ZN_RESULT_DOING;
        if (waiting)
            PaintLoginPic((int)g_dwCurrentFrm);
        CMatchCanvas::Page(fontManager::fontMenu, MenuText(waiting ? 200 : 201), kWhite, 213, 150, 350,
                           Graphics::HV_CENTER);
    }
    DrawCover(33, 1, 12, kBack);
}

// The dormant web-request screen: waits for a request, then fills the form
// from the saved login like the entry does.
void CGameStateMainMenu::HandleOnlineConfigInput() {
    int r = Online()->GetHttpResult();
    if (r == ZN_RESULT_DOING) {
        if ((int)g_dwCurrentFrm - loginTimeout > kWebTimeout)
            Online()->SetHttpResult(ZN_RESULT_TIME_OUT);
        return;
    }
    if (r == ZN_RESULT_OK) {
        // Cleared before the login starts, so that its result is kept.
        Online()->SetHttpResult(ZN_RESULT_NONE);
        FillFromSavedLogin();
        meMenuCtrlState = eMainMenu_OnlineRegister;
        return;
    }
    // Renewed on each call without a running request, so the time-out counts from the last idle
    // frame before one began. After a time-out this part runs again, and Back works.
    loginTimeout = (int)g_dwCurrentFrm;
    if (mpGame->IsBnClick(kBack)) {
        mpGame->SetSuspendMatchSave(0, "");
        Effect(21);
        OnlineToMultiplayMode();
    }
}
