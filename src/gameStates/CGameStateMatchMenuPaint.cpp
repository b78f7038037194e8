// Match state: the picture of the in-game menu (its two menus, the options'
// switches and sliders, the confirmation dialog) and the objective card,
// which the menu and the opening of a match both show.
#include <cstdio>
#include <cstring>

#include "ASprite.h"
#include "CGameProfile.h"
#include "CGameStateMatch.h"
#include "CLoadingScreen.h"
#include "CMatchCanvas.h"
#include "CareerBrief.h"
#include "CMenu.h"
#include "Graphics.h"
#include "MatchPaintKit.h"
#include "fontManager.h"

namespace {
const int BN_BACK = 1;
const int BN_OPTIONS_TAB = 72;
const int BN_NO = 228;
const int BN_YES = 229;
const int BN_MUSIC_SLIDER = 295;
const int BN_SOUND_SLIDER = 296;
const int BN_HELP = 298;
const int BN_ORIENTATION = 418;
const int TITLE_SPRITE = 96;
const int MENU_SPRITE = 57;
const int BUTTON_SPRITE = 33;
const int PANEL_SPRITE = 62;
const int LEFT_MIDDLE = 528;  // left edge, vertically centred
const int LINE_HEIGHT = 26;
// Eight lines of 26 pixels make 208, the height subtracted when the scroll distance is worked out;
// these values have to change together.
const int SCROLL_LINES = 8;
const int SCROLL_WAIT = 60;
// Used at both ends of the scroll: the text re-enters at offset 140 and leaves 140 beyond its own
// scroll distance.
const int SCROLL_WRAP = 140;

// Extra text width of the objective card, 50 once it has been shown in
// Italian.
int x_offset_It = 0;

bool Cjk() { return g_LanguageInternalId == LANG_JP || g_LanguageInternalId == LANG_KR; }

bool Pressed(int bn, int shape) { return gp_GameApp->LightSelectBn(bn, shape); }



int LoadingPicture() { return gp_GameApp->msRandBG.miLoadingRandBGSprite; }

// Adds to the end of a terminated string, so the buffer must start out empty. Text that doesn't
// fit is cut, and a full buffer is left unchanged. The format must take exactly one string.
void Append(char* out, size_t size, const char* format, const char* text) {
    size_t used = strlen(out);
    if (used + 1 < size)
        snprintf(out + used, size - used, format, text);
}

// The custom match's target, then each rule that is on, '|' between them.
void CustomObjective(char* text, size_t size) {
    sMatch* rec = CGame::CurrentMatch();
    // Without a match record the target is reported as missing and no rule is listed. A target
    // value of 0 to 4 selects texts 445 to 449, so 3 gives 448.
    const int* rule = rec ? rec->miCustomRule : nullptr;
    if (rule && rule[2] >= 0 && rule[2] <= 4)
        Append(text, size, "%s", CGameState::MenuText(445 + rule[2]));
    else
        printf("\nDon't have this objective score in custom.");
    // Pairs of rule index and text id. A custom rule is on when its value is 0, so rule[5] == 0
    // adds '|' and text 451.
    const int switches[4][2] = {{3, 450}, {5, 451}, {6, 452}, {7, 453}};
    for (const auto& s : switches)
        if (rule && rule[s[0]] == 0)
            Append(text, size, "|%s", CGameState::MenuText(s[1]));
}

// The room's rules in force, each followed by the language's separator.
void RoomObjective(const bool* rules, char* text, size_t size) {
    // Also pairs of rule index and text id, but here true means on. Index 3 has no text in this
    // list.
    const int listed[4][2] = {{0, 450}, {1, 452}, {2, 453}, {4, 451}};
    for (const auto& r : listed)
        if (rules[r[0]])
            Append(text, size, g_LanguageInternalId == LANG_JP ? "%s~" : "%s|", CGameState::MenuText(r[1]));
}
}  // namespace

void CGameStateMatch::paintIGM() {
    CMenu* menu = mpIGM;
    if (!menu || !mpIGM_Main || !mpIGM_Option)
        return;
    mpIGM_Main->SetPaintMenuBG(mpIGM_Main->miSleekItemState == 0);
    mpIGM_Option->SetPaintMenuBG(mpIGM_Option->miSleekItemState == 0);
    if (mpIGM_Option->miSleekItemState != 0)
        mpIGM_Option->SetAllowDark(false);
    // The standing menu is skipped while its dialog or a sub-view is up. The orientation page
    // replaces the whole picture, hence the early return.
    if (menu->miSleekItemState == 0 && !menu->mbPaintConfirm) {
        if (mbPaintSwitch) {
            paintSwitch();
            return;
        }
        if (mbPaintHelp)
            paintHelp();
        else
            paintIGMMain();
    }
    if (menu == mpIGM_Main) {
        // A sleek state left over from the card is dropped as soon as another entry is selected,
        // so the menu cannot stay hidden behind a card that is no longer painted.
        if (miMenuSelect != eIGM_Main_Objective) {
            mpIGM_Main->miSleekItemState = 0;
        } else if (mpIGM_Main->miSleekItemState != 0) {
            paintObjective();
            return;
        }
    }
    // The title, buttons and switches of the options go over the menu that paintIGMMain has just
    // drawn.
    if (menu == mpIGM_Option)
        paintIGMOptions();
    if (menu->mbPaintConfirm)
        paintIGMConfirm();
}

// The standing menu: offline the main menu has its title, the options tab and
// the help button; upright screens get the main menu as a turned column.
void CGameStateMatch::paintIGMMain() {
    CGame* g = mpGame;
    const bool turned = MP_Turned();
    const bool main = mpIGM == mpIGM_Main;
    if (!IsNetworkPlay() && main) {
        CMatchCanvas::Frame(TITLE_SPRITE, turned ? 21 : 20, turned ? 0 : 200, turned ? 0 : 14);
        // The lit tab is painted on top of the plain one, with a different frame for upright
        // screens.
        const int tabLit = turned ? 9 : 8;
        CMatchCanvas::Frame(MENU_SPRITE, MP_Map(MENU_SPRITE, 5), 0, turned ? 0 : 62);
        if (Pressed(g->SwitchBN(BN_OPTIONS_TAB), 0))
            CMatchCanvas::Frame(MENU_SPRITE, MP_Map(MENU_SPRITE, tabLit), 0, 0);
        const int helpFrame = Pressed(BN_HELP, 1) ? 10 : 6;
        CMatchCanvas::Frame(MENU_SPRITE, MP_Map(MENU_SPRITE, helpFrame), 0, turned ? 0 : -60);
    }
    const bool upright = main && turned;
    // Both turning flags are set for this one Paint call and cleared straight after, otherwise
    // whatever is painted next would be turned too.
    mpIGM->SetPaintVMenu(upright);
    CMatchCanvas::SetRotString(upright);
    mpIGM->Paint();
    mpIGM->SetPaintVMenu(false);
    CMatchCanvas::SetRotString(false);
    ASprite::mbNoClip = false;
}

void CGameStateMatch::paintIGMOptions() {
    // With a slider open no button is shown pressed, which matches HandleIGM_Option ignoring them
    // at that time.
    const bool slider = ajustMusicVol || ajustSoundVol;
    CMatchCanvas::Frame(TITLE_SPRITE, 1, 200, 14);
    CMatchCanvas::Frame(BUTTON_SPRITE, !slider && Pressed(BN_BACK, 0) ? 12 : 1, 0, 0);
    CMatchCanvas::Frame(MENU_SPRITE, !slider && Pressed(BN_ORIENTATION, 1) ? 37 : 36, 0, 0);
    // The off state wins over a press: music off is frame 26 even under a finger, music on is 25,
    // or 29 while pressed. The effects use 28, 27 and 30 in the same way.
    const int music = !mbMusic ? 26 : !slider && Pressed(BN_MUSIC_SLIDER, 1) ? 29 : 25;
    const int effects = !mbEffect ? 28 : !slider && Pressed(BN_SOUND_SLIDER, 1) ? 30 : 27;
    CMatchCanvas::Frame(MENU_SPRITE, music, 0, 0);
    CMatchCanvas::Frame(MENU_SPRITE, effects, 0, 0);
    mpIGM_Option->paintFade();
    // The argument tells the two sliders apart: true for music, false for effects. It is painted
    // last so that it lies over the options.
    if (slider)
        paintAdjustScreen(ajustMusicVol);
}

void CGameStateMatch::paintIGMConfirm() {
    CMenu* menu = mpIGM;
    menu->ResetAnim();
    CMatchCanvas::Frame(PANEL_SPRITE, 0, 200, 160);
    if (!mbConfirmNO) {
        CMatchCanvas::Frame(BUTTON_SPRITE, Pressed(BN_NO, 0) ? 14 : 3, 0, 0);
        CMatchCanvas::Frame(BUTTON_SPRITE, Pressed(BN_YES, 0) ? 13 : 2, 0, 0);
    }
    // The keypad is detached on each painted frame of the dialog, so it does not keep driving a
    // menu behind it.
    if (moKeypad)
        moKeypad->DetachMenu();
    mpGame->paintConfirmDia(fontManager::getInstance()->obtain(fontManager::fontMiddle), menu->mpConfirmMsg,
                            menu->mbConfirmChoose);
    printf("\npaint confirm %d", menu->mbConfirmChoose);
}

// ---- The objective card ---------------------------------------------------------------

void CGameStateMatch::paintObjective() {
    if (g_LanguageInternalId == LANG_IT)
        x_offset_It = 50;
    CMatchCanvas::Frame(LoadingPicture(), 0, 0, 0);
    CMatchCanvas::Frame(TITLE_SPRITE, 23, 200, 14);
    CMatchCanvas::Frame(PANEL_SPRITE, 0, 200, 160);
    paintObjectiveText();
    // The hint blinks: it shows in 10 of every 30 frames. It has to follow the text, because at y
    // 300 it lies within the lower band that paintObjectiveBands paints over.
    if (miFrameCounter % 30 <= 9)
        CMatchCanvas::Text(fontManager::fontInGame, MenuText(0), MP_WHITE, 200, 300, Graphics::HCENTER);
}

void CGameStateMatch::paintObjectiveText() {
    const int width = 300 + x_offset_It;
    const int font = fontManager::fontInGame;
    // Zeroed because Append looks for the end of the string before it writes.
    char text[512] = {};
    sUserProfile* u = CGame::CurrentUser();
    const int mode = MP_Mode();
    if (mode == CGame::eMatchMode) {
        paintCareerObjective(width);
    } else if (mode == CGame::eMultiPlayerMode) {
        CMatchCanvas::Page(font, MenuText(444), MP_WHITE, 200, 160, width, Graphics::HV_CENTER);
    } else if (mode == CGame::eQuickPlay) {
        // Levels 1 to 3 select texts 441 to 443. Without a profile the level is 0, which prints
        // the message and leaves the card without text.
        const int level = u ? u->miMatchDifficultyQuick : 0;
        if (level >= 1 && level <= 3)
            CMatchCanvas::Page(font, MenuText(440 + level), MP_WHITE, 200, 160, width, Graphics::HV_CENTER);
        else
            printf("\nwrong difficult level.");
    } else if (mode == CGame::eCustomMode) {
        CustomObjective(text, sizeof(text));
        CMatchCanvas::Page(font, text, MP_WHITE, 120, 160, width, LEFT_MIDDLE);
    } else if (IsNetworkPlay()) {
        RoomObjective(mpGame->roomRules, text, sizeof(text));
        CMatchCanvas::Page(font, text, MP_WHITE, 120, 134, width, LEFT_MIDDLE);
    }
}

// A long career objective waits, then scrolls up one pixel every second
// frame and starts again below once it has passed; the scroll moves only
// while the card is painted.
void CGameStateMatch::paintCareerObjective(int width) {
    // Remembers the round across calls, so that moving to another round restarts the scroll and
    // its wait.
    static int nCurRound = -1;
    sUserProfile* u = CGame::CurrentUser();
    // A missing profile or a round out of range counts as round 0, which keeps the index into
    // scrollHight valid.
    const int round = u && u->meRound >= 0 && u->meRound < CAREER_ROUNDS ? u->meRound : 0;
    if (round != nCurRound) {
        nCurRound = round;
        nObjectiveMoveY = nObjectiveWaitFrames = 0;
    }
    char brief[1024];
    StripBriefMarkers(MenuText(CareerBriefTextId(round)), brief, sizeof(brief));
    const char* text = brief;
    ASprite* f = fontManager::getInstance()->obtain(fontManager::fontInGame);
    int lines = 0;
    // Japanese and Korean are measured at the fixed width of 300 that they are also painted with;
    // other languages use the given width for both. With no font the count stays 0 and the text is
    // painted standing still.
    if (f && Cjk())
        lines = f->GetPageLineJap(text, 300);
    else if (f)
        f->GetPageLine(text, width, &lines);
    const int font = fontManager::fontInGame;
    if (lines <= SCROLL_LINES) {
        CMatchCanvas::Page(font, text, MP_WHITE, 200, 160, width, Graphics::HV_CENTER);
        return;
    }
    // Worked out once per round, with 0 meaning not yet measured. Scrolling starts at 9 lines,
    // which give 26, so a measured value is never 0; 12 lines give 312 - 208 = 104.
    if (scrollHight[round] == 0)
        scrollHight[round] = LINE_HEIGHT * lines - 208;
    if (Cjk())
        CMatchCanvas::Page(font, text, MP_WHITE, 200, nObjectiveMoveY + 75, 300, Graphics::HCENTER);
    else
        CMatchCanvas::Page(font, text, MP_WHITE, 200, nObjectiveMoveY + 55, width, Graphics::HCENTER);
    paintObjectiveBands();
    // The wait ends after 61 painted frames. From then on even frames move the text, while odd
    // ones only go on counting.
    if (nObjectiveWaitFrames > SCROLL_WAIT && miFrameCounter % 2 == 0) {
        // With a distance of 104 the text climbs to -244, and the next step sets it back to 140.
        // The wait is not repeated after that.
        if (--nObjectiveMoveY < -SCROLL_WRAP - scrollHight[round])
            nObjectiveMoveY = SCROLL_WRAP;
    } else {
        ++nObjectiveWaitFrames;
    }
}

// The card's top and bottom bands painted again over the scrolled text.
void CGameStateMatch::paintObjectiveBands() {
    Graphics* gfx = Graphics::getInstance();
    // Each band is a top edge and a height: 0 to 60 and 260 to 320. The scrolled text stays
    // visible only between them, from 60 to 260.
    const int bands[2][2] = {{0, 60}, {260, 60}};
    for (int b = 0; b < 2; b++) {
        gfx->SetClip(0, bands[b][0], 400, bands[b][1]);
        CMatchCanvas::Frame(LoadingPicture(), 0, 0, 0);
        if (b == 0) {
            gfx->SetClip(0, bands[b][0], 400, bands[b][1]);
            CMatchCanvas::Frame(TITLE_SPRITE, 23, 200, 14);
        }
        gfx->SetClip(0, bands[b][0], 400, bands[b][1]);
        CMatchCanvas::Frame(PANEL_SPRITE, 0, 200, 160);
    }
    // Without this, later painting would stay clipped to the lower band.
    gfx->ResetClip();
}
