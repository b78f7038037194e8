// The language screen of the options: seven language buttons and Back. A new
// language replaces the text pack and the language's packs at once and the
// menus are built again in it behind the loading screen.
#include <cstdio>

#include "ASprite.h"
#include "CGame.h"
#include "CGameProfile.h"
#include "CGameStateMainMenu.h"
#include "CMenu.h"
#include "CResFile.h"
#include "cString.h"
#include "fontManager.h"

namespace {
struct LanguageButton {
    int button, language, frame;
};
// In the order the taps are looked at; the pressed look is frame + 6.
const LanguageButton kLanguageButtons[] = {
    {335, LANG_EN, 1}, {336, LANG_DE, 2}, {337, LANG_SP, 4}, {338, LANG_FR, 3}, {339, LANG_IT, 5}, {340, LANG_JP, 6},
    {341, LANG_KR, 13},
};
const int kLanguageSprite = 87;
const int kLanguageSprites[] = {96, 98, 33, 72, 73};
}  // namespace

void CGameStateMainMenu::HandleLanguage() {
    if (mpGame->IsBnClick(1)) {
        meMenuCtrlState = eMainMenu_MM;
        if (moKeypad)
            moKeypad->Update();
        Effect(21);
    }
    const int old = g_LanguageInternalId;
    int chosen = -1;
    for (const LanguageButton& b : kLanguageButtons) {
        if (mpGame->IsBnClick(b.button)) {
            chosen = b.language;
            break;
        }
    }
    if (chosen < 0)
        return;
    g_LanguageInternalId = chosen;
    fontManager* fonts = fontManager::getInstance();
    fonts->reset();
    const int kinds[] = {fontManager::fontInGame, fontManager::fontMenu, fontManager::fontMiddle,
                         fontManager::fontName, fontManager::fontSmall};
    for (int kind : kinds)
        fonts->obtain(kind);
    if (sUserProfile* user = User())
        user->GameOptionIn[4] = chosen;
    mpGame->SetMenuTextPack(new cString(langTextFilename[chosen]));
    if (chosen != old)
        SwitchLanguagePacks();
}

// The language's packs and lettered sprites go, the menus are built again
// with the new texts, and the shell reloads the rest behind the loading screen.
void CGameStateMainMenu::SwitchLanguagePacks() {
    const char* packs[] = {g_ResLanguageBIN_Title, g_ResLanguageBIN_Interface, g_ResLanguageBIN_OUT,
                           g_ResLanguageBIN_CR};
    for (const char* p : packs)
        CResFile::UnloadPack(p);
    mpGame->GetLanguageName();
    for (int s : kLanguageSprites)
        ASprite::UnloadGSprite(s);
    ClassFinalize();
    mpGame->mbDrawLoading = true;
    mpGame->mbLoadingOver = false;
    mpGame->miLoadingAnimCtr = 0;
    mpGame->mbForceNoLoading = false;
    DelayFileStream = 30;
    Initialize();
    meMenuCtrlState = eMainMenu_MM;
    mpMenu = mpMenuMain;
}

void CGameStateMainMenu::paintLanguage() {
    PaintBackground();
    PaintCaption(29);
    for (const LanguageButton& b : kLanguageButtons)
        PaintMenuTouchedFrame(kLanguageSprite, b.frame, b.frame + 6, b.button, 0);
    mpGame->paintBackBn(true);
}
