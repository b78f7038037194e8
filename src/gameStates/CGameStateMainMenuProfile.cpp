// The profile manager: choose, erase, add and edit the five local profiles,
// kept sorted by name; each match record moves with its user record.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <utility>

#include "ASprite.h"
#include "CGame.h"
#include "CGameProfile.h"
#include "CGameStateMainMenu.h"
#include "CMenu.h"
#include "Utf8Text.h"
#include "cString.h"
#include "fontManager.h"

namespace {
// The profile manager runs on two menus: the master menu sets miProfileAction, and the list menu
// applies that action to the chosen row. Both work directly on the shared store, where entry i of
// msUserData and entry i of msMatchSave belong together and miCurUser is an index into them.
// Whatever reorders or removes entries must therefore move both arrays and mend that index.
// Painting the list sorts the store first, so a row's number is also its profile's index. Input
// steps only mark a choice, and the Select steps carry it out.
const int kRowButton = 160;
const int kViewButton = 165;

// Returns a reference, so changes take effect in memory at once; they are written out only by
// Save.
sProfile& Store() { return CGameProfile::getInstance()->msProfile; }

// The sound settings that survive the erasing of the current profile.
struct tSoundSettings {
    int effectVolume, musicVolume, effectsOn, musicOn;
};

// Turns each switch into a plain 0 or 1: any value but 1, such as the -1 left by
// ClearOptionsAndPuzzle, counts as off. The volumes are copied as they are.
tSoundSettings TakeSound(const sUserProfile& u) {
    const int* o = u.GameOptionIn;
    return {o[1], o[0], o[3] == 1 ? 1 : 0, o[2] == 1 ? 1 : 0};
}

void GiveSound(sUserProfile& u, const tSoundSettings& s) {
    u.GameOptionIn[1] = s.effectVolume;
    u.GameOptionIn[0] = s.musicVolume;
    u.GameOptionIn[3] = s.effectsOn;
    u.GameOptionIn[2] = s.musicOn;
    u.GameOptionIn[6] = 0;
}

// -1 marks an option or a grid cell as unset, while option 6 starts at 0. The sound settings go
// too, which is why eraseProfile takes them beforehand.
void ClearOptionsAndPuzzle(sUserProfile& u) {
    for (int& o : u.GameOptionIn)
        o = -1;
    u.GameOptionIn[6] = 0;
    for (int i = 0; i < 9; i++)
        u.miListGrids[i] = u.miGrids[i] = -1;
}
}  // namespace

void CGameStateMainMenu::HandleProfileMasterInput() {
    int users = Store().miUserCount;
    for (int b = 155; b <= 158; b++) {
        // Buttons 155 to 158 are items 0 to 3. Item 0, select, rests when there is only one
        // profile, and item 2, add, rests when all five places are taken.
        if ((b == 155 && users == 1) || (b == 157 && users == 5) || !mpGame->IsBnClick(b))
            continue;
        mpMenuProfileMaster->miCurrentSelect = b - 155;
        // Any drag of the list is undone.
        for (int r = 0; r < 5; r++)
            gBnY[kRowButton + r] = 63 + 68 * r;
        mpMenuProfileMaster->TriggerShine(4);
        mpMenuProfileMaster->SetFadeAnim(true);
        Effect(23);
    }
    if (mpGame->IsBnClick(1)) {
        mpMenuProfileMaster->TriggerShine(2);
        mpMenuProfileMaster->SetFadeAnim(true);
        Effect(21);
        miAnimCtr = 0;
    }
}

void CGameStateMainMenu::HandleProfileMasterSelect() {
    CMenu* master = mpMenuProfileMaster;
    // Key 2 is back, set by TriggerShine(2) in the input step. It returns before the selection is
    // read, which may still name an item.
    if (master->IsKeyTriggered(2)) {
        miProfileAction = EProAction_None;
        mpMenu = mpMenuOption;
        mpMenu->ResetAnim();
        master->ResetSelectTo(0);
        return;
    }
    miAnimCtr = 0;
    int users = Store().miUserCount;
    // The list's length is refreshed before either list screen opens, because paintProfile takes
    // its number of rows from the menu and not from the store.
    mpMenuProfile->SetMenuCount(users);
    switch (master->miCurrentSelect) {
    case 0:
    case 1:
        miProfileAction = master->miCurrentSelect == 0 ? EProAction_Select : EProAction_Erase;
        mpMenu = mpMenuProfile;
        mpMenu->ResetAnim();
        break;
    case 2:
        // A full store refuses here as well, since there is no sixth place for a new profile.
        if (users > 4)
            break;
        miEnterPos = 0;
        miProfileAction = EProAction_Add;
        // The mode is set before the name screen opens, so that screen can tell a new profile from
        // an edited one.
        CGameProfile::getInstance()->SetMode(CGameProfile::eProModeAdd);
        mpMenu = mpMenuMain;
        mpMenu->ResetAnim();
        if (moKeypad)
            moKeypad->mbIsHoldSelect = false;
        meMenuCtrlState = eMainMenu_NameInput;
        break;
    case 3:
        miProfileAction = EProAction_Edit;
        mpMenu = mpMenuProfile;
        mpMenu->ResetAnim();
        CGameProfile::getInstance()->SetMode(CGameProfile::eProModeEdit);
        break;
    default:
        break;
    }
}

void CGameStateMainMenu::HandleProfileInput() {
    if (mpGame->IsBnClick(1)) {
        mpMenuProfile->TriggerShine(2);
        mpMenuProfile->SetFadeAnim(true);
        Effect(21);
        if (moKeypad)
            moKeypad->Update();
        return;
    }
    int count = mpMenuProfile->miMenuItemCount;
    // Up to three rows fit the viewport and go to group 0; from four on they go to group 2, whose
    // offset moves them together.
    for (int r = 0; r < 5; r++) {
        mpGame->ChangeBnGroup(kRowButton + r, 0);
        if (count > 3)
            mpGame->ChangeBnGroup(kRowButton + r, 2);
    }
    for (int r = 0; r < 5; r++) {
        if (!mpGame->IsBnClick(kRowButton + r))
            continue;
        // A button beyond the last profile ends the step without a sound or a choice.
        if (r >= count)
            return;
        Effect(23);
        mpMenuProfile->miCurrentSelect = r;
        // Erasing asks first and skips the fade, so the erase case in HandleProfileSelect has
        // nothing to do.
        if (miProfileAction == EProAction_Erase) {
            meMenuCtrlState = eMainMenu_ConfirmDia;
            meMenuConfirmDia = EraseProfileConfirm;
            mpMenuConfirmDia->ResetSelectTo(0);
            return;
        }
        mpMenuProfile->TriggerShine(4);
        mpMenuProfile->SetFadeAnim(true);
    }
}

void CGameStateMainMenu::HandleProfileSelect() {
    if (mpMenuProfile->IsKeyTriggered(2)) {
        miProfileAction = EProAction_None;
        mpMenu = mpMenuProfileMaster;
        mpMenu->ResetAnim();
        return;
    }
    miAnimCtr = 0;
    sProfile& store = Store();
    int sel = mpMenuProfile->miCurrentSelect;
    switch (miProfileAction) {
    case EProAction_Select:
        // The row is held within the store: with 3 profiles a selection of 4 becomes 2, and a
        // negative one becomes 0.
        if (sel > store.miUserCount - 1)
            sel = store.miUserCount - 1;
        if (store.miUserCount == 1)
            mpMenuProfileMaster->SetMenuItemUnActive(0);
        store.miCurUser = sel < 0 ? 0 : sel;
        CGameProfile::getInstance()->Save();
        mpMenu = mpMenuProfileMaster;
        mpMenu->ResetAnim();
        break;
    case EProAction_Edit: {
        if (sel < 0 || sel >= store.miUserCount)
            break;
        store.miCurUser = sel;
        const char* name = store.msUserData[sel].Name;
        PresetName(name);
        // The name before editing is kept apart, since the input field starts with a copy that the
        // player changes.
        snprintf(oldname, sizeof(oldname), "%s", name);
        mpMenu = mpMenuMain;
        mpMenu->ResetAnim();
        meMenuCtrlState = eMainMenu_NameInput;
        break;
    }
    case EProAction_Erase:
    case EProAction_Add:
        break;
    default:
        printf("\nwrong select.");
        break;
    }
}

// Removes the profile at `index`; a bad index or a missing current user changes nothing. With
// createProfile set it only clears the current options, lowers the count and steps the current
// index back, then returns before the entries are moved or saved.
void CGameStateMainMenu::eraseProfile(int index, bool createProfile) {
    sProfile& store = Store();
    if (index < 0 || index >= store.miUserCount || !User())
        return;
    // Must be taken before ClearOptionsAndPuzzle below, which sets these same options to -1.
    tSoundSettings sound = TakeSound(*User());
    store.miUserCount -= 1;
    mpMenuProfile->SetMenuCount(store.miUserCount);
    // The id is still needed for this call, so it is overwritten only afterwards.
    mpGame->EraseM1AUsers(store.msUserData[index].userID_M1A);
    store.msUserData[index].userID_M1A = -1;
    bool erasedCurrent = index == store.miCurUser;
    if (erasedCurrent || createProfile)
        ClearOptionsAndPuzzle(*User());
    if (createProfile) {
        store.miCurUser -= 1;
        if (store.miCurUser < 0) {
            store.miCurUser = 0;
            GiveSound(store.msUserData[0], sound);
        }
        return;
    }
    // Closes the gap in both arrays. The count is already lowered, so i + 1 reaches just the old
    // last entry: erasing 1 of 4 copies 2 to 1 and 3 to 2.
    for (int i = index; i < store.miUserCount; i++) {
        store.msUserData[i] = store.msUserData[i + 1];
        store.msMatchSave[i] = store.msMatchSave[i + 1];
    }
    // A current profile behind the gap has moved down by one, so index 3 becomes 2 when 1 is
    // erased. One before the gap keeps its index.
    if (store.miCurUser > index)
        store.miCurUser -= 1;
    else if (erasedCurrent && store.miUserCount > 0)
        store.miCurUser = -1;
    CGameProfile::getInstance()->Save();
    // Where to go next: with no profile left, a name must be entered for a new one; when the
    // current one went and two or more remain, the player must choose; otherwise the manager comes
    // back.
    if (store.miUserCount == 0) {
        mpMenu = mpMenuMain;
        mpMenu->ResetAnim();
        CGameProfile::getInstance()->meProfileMode = CGameProfile::eProModeAdd;
        meMenuCtrlState = eMainMenu_NameInput;
    } else if (erasedCurrent && store.miUserCount >= 2) {
        meMenuCtrlState = eMainMenu_SelectProfile;
        miProfileAction = EProAction_Select;
        // Lets the OK of the select screen act again, as SelectProfileOnInput answers only at step
        // 0.
        M1A_SELECT_PROFILE_STEP = 0;
        mpMenu = mpMenuProfile;
        mpMenu->ResetAnim();
    } else {
        if (erasedCurrent)
            store.miCurUser = 0;
        else
            miProfileAction = EProAction_None;
        meMenuCtrlState = eMainMenu_MM;
        mpMenu = mpMenuProfileMaster;
        mpMenu->ResetAnim();
    }
    GiveSound(*User(), sound);
}

// Exchange sort by name in byte order; the current index follows its profile.
void CGameStateMainMenu::sortProfile() {
    sProfile& store = Store();
    for (int i = 0; i < store.miUserCount; i++) {
        for (int j = i; j < store.miUserCount; j++) {
            // strcmp compares bytes, so capitals come before small letters: "Zoe" stands before
            // "ann". Equal names are not exchanged.
            if (strcmp(store.msUserData[i].Name, store.msUserData[j].Name) <= 0)
                continue;
            // With "bob" at 0 as the current profile and "ann" at 1, the exchange makes 1 current,
            // so the player stays on "bob".
            if (store.miCurUser == i)
                store.miCurUser = j;
            else if (store.miCurUser == j)
                store.miCurUser = i;
            std::swap(store.msUserData[i], store.msUserData[j]);
            std::swap(store.msMatchSave[i], store.msMatchSave[j]);
        }
    }
}

void CGameStateMainMenu::PlaceProfileRows(int count) {
    // The deepest scroll of a four-profile list is two rows short of five's.
    if (count == 4 && mpGame->GetBnY(kRowButton + 4) == 199) {
        // Taking the group's offset off means that row plus offset comes to -5, 63, 131 and 199,
        // which leaves the fourth row as the lowest in view.
        for (int r = 0; r < 5; r++)
            gBnY[kRowButton + r] = -5 + 68 * r - gBnGroupOffY[gBnG[kRowButton + r]];
    }
}

void CGameStateMainMenu::PaintProfileRow(int r, int x, int y) {
    const sUserProfile& u = Store().msUserData[r];
    int f = miFrameCounter;
    // Runs from 0 to 0.1 and back over 120 frames; the second line's alpha is scaled from it
    // below.
    float pulse = sinf(3.14159265f * (float)(f % 120) / 120.0f) * 0.1f;
    // Set for every row, so that a partly scrolled row does not paint past the viewport.
    ASprite::SetClip(gBnX[kViewButton], gBnY[kViewButton], gBnW[kViewButton], gBnH[kViewButton]);
    if (ASprite* plate = ASprite::gSprite[49])
        plate->PaintFrame(0, x + 10, y, 0, 0, 0);
    if (ASprite* icons = ASprite::gSprite[41]) {
        icons->PaintSpecialFrame(u.IconColor + 16, x - 78, y, 0, 0.8f, 0);
        icons->PaintSpecialFrame(u.IconID, x - 78, y, 0, 0.9f, 0);
    }
    // A longer name shows as its first five characters and a point.
    char name[48];
    if (u.Name[0] == '\0')
        snprintf(name, sizeof(name), "%s", MenuText(336));
    else
        UTF8_Shorten(u.Name, sizeof(u.Name), 5, true, name, sizeof(name));
    DrawString(name, -1, fontManager::fontMenu, -1, x, y - 10, 544, 1.0f, 0);
    char line[64] = "";
    // The second line shows the score for 120 frames and the career title for the next 120. The
    // alpha is 0 at each change, so the swap is not seen.
    if (f % 240 <= 119) {
        char score[16] = "";
        ForamtScoreNum(score, u.Score);
        bool zeroFr = g_LanguageInternalId == LANG_FR && u.Score == 0;
        snprintf(line, sizeof(line), "%s %s", score, MenuText(zeroFr ? 430 : 305));
    } else if (u.miMatchDifficultyCareer >= 1 && u.miMatchDifficultyCareer <= 3 && m_textString) {
        snprintf(line, sizeof(line), "%s", m_textString->GetString(30 + u.miMatchDifficultyCareer));
    }
    int alpha = (int)(pulse * 255 / 0.1f);
    DrawString(line, -1, fontManager::fontMenu, (int)(((unsigned)alpha << 24) | 0xFFFFFFu), x, y + 10, 544,
               0.7f * mpMenuProfile->mfScale, 0);
    if (r == Store().miCurUser)
        if (ASprite* plate = ASprite::gSprite[49])
            plate->PaintAFrame(0, (f / 2) % (plate->GetAFrames(0) > 0 ? plate->GetAFrames(0) : 1), x + 88, y, 0, 0, 0);
    mpMenuProfile->ModifyItemPos(r, x - 160, y);
    mpMenuProfile->ModifySubItemPos(r, x + 20, y);
}

void CGameStateMainMenu::paintProfile() {
    // Sorting on each paint keeps rows and store indices equal even after a profile was added or
    // renamed.
    sortProfile();
    PaintBackground();
    int count = mpMenuProfile->miMenuItemCount;
    if (count < 1 || count > 5) {
        printf("\nwrong profile number.");
        return;
    }
    PlaceProfileRows(count);
    int top = gBnY[kViewButton], bottom = top + gBnH[kViewButton], firstVisible = -1;
    for (int r = 0; r < count; r++) {
        int x = mpGame->GetBnCenterX(kRowButton + r);
        // Short lists stand still at y 97, 165 and 233; from four rows on the buttons' positions
        // are used, so the rows follow the scroll.
        int y = count <= 3 ? 97 + 68 * r : mpGame->GetBnCenterY(kRowButton + r);
        PaintProfileRow(r, x, y);
        // The first row whose centre is not above the viewport; the marks below use it to tell
        // what is scrolled away.
        if (firstVisible < 0 && y >= top)
            firstVisible = r;
    }
    // The background again above and below the viewport hides the rows outside it.
    ASprite::SetClip(0, 0, 400, top);
    PaintBackground();
    ASprite::SetClip(0, bottom, 400, 320 - bottom);
    PaintBackground();
    ASprite::ResetClip();
    PaintCaption(6);
    // The select screen offers no way back, because a current profile has to be chosen there.
    if (meMenuCtrlState != eMainMenu_SelectProfile)
        mpGame->paintBackBn(true);
    ASprite::ResetClip();
    ASprite* plate = ASprite::gSprite[49];
    if (count >= 4 && plate) {
        // Three rows show at a time. With five profiles and row 1 first, both marks are drawn;
        // with row 2 first, 2 + 3 is not below 5 and only the upper one is.
        if (firstVisible != 0)
            plate->PaintAFrame(1, 0, 0, 0, 0, 0, 0);
        if (firstVisible >= 0 && firstVisible + 3 < count)
            plate->PaintAFrame(2, 0, 0, 0, 0, 0, 0);
    }
}

void CGameStateMainMenu::paintSelectProfile() {
    // Any scroll left in the button groups is undone, so the list starts unshifted.
    for (int& off : gBnGroupOffY)
        off = 0;
    mpMenu = mpMenuProfile;
    paintProfile();
    mpMenu->Paint();
    if (ASprite* frame = ASprite::gSprite[70])
        frame->PaintFrame(0, 0, 0, 0, 0, 0);
    ASprite* font = fontManager::getInstance()->obtain(fontManager::fontMenu);
    if (font && m_textString) {
        font->resetTransform();
        font->DrawPage(m_textString->GetString(461), 200, 234, 400, -1, 544);
    }
    mpGame->paintOkBn();
}

// The OK of the select-profile screen acts once.
void CGameStateMainMenu::SelectProfileOnInput() {
    if (!mpGame->IsBnClick(2) || M1A_SELECT_PROFILE_STEP != 0)
        return;
    // Raised before the state changes, so a second OK is ignored until eraseProfile sets the step
    // back to 0.
    M1A_SELECT_PROFILE_STEP = 1;
    meMenuCtrlState = eMainMenu_MM;
    mpMenu = mpMenuProfile;
    mpMenuProfile->SetMenuCount(Store().miUserCount);
    miProfileAction = EProAction_Select;
}
