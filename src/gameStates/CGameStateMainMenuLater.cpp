// Screens of the main menu that are a caption and Back (the online lobby):
// each shows the table background, its name and the Back button, and Back
// returns to the title.
#include <cstdio>

#include "ASprite.h"
#include "CGame.h"
#include "CGameProfile.h"
#include "CGameStateMainMenu.h"
#include "CMenu.h"
#include "cString.h"
#include "fontManager.h"

namespace {
// The text that names a screen, where the text pack has one.
int ScreenNameText(int subState) {
    switch (subState) {
    case CGameState::eMainMenu_OnlineLogin: return 464;
    default: return -1;
    }
}
}  // namespace

void CGameStateMainMenu::UpdateLaterScreen() {
    if (!mpGame->IsBnClick(1))
        return;
    Effect(21);
    BackToTitle();
}

void CGameStateMainMenu::PaintLaterScreen() {
    PaintBackground();
    int text = ScreenNameText(meMenuCtrlState);
    ASprite* font = fontManager::getInstance()->obtain(fontManager::fontMenu);
    if (font && m_textString && text >= 0)
        font->DrawPage(m_textString->GetString(text), 200, 150, 360, -1, 544);
    mpGame->paintBackBn(true);
}

void CGameStateMainMenu::HandleLaterInput() {}
