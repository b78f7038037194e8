// Colour and icon of a profile: four ring colours, then one of 16 icons on a
// strip dragged sideways. Confirming the colour makes the record of an added
// profile; confirming the icon stores name, icon and colour.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "ASprite.h"
#include "CGame.h"
#include "CGameProfile.h"
#include "CGameStateMainMenu.h"
#include "CMenu.h"
#include "Graphics.h"
#include "cString.h"
#include "fontManager.h"

namespace {
const int kOkKey = 49;
// The four colours use consecutive buttons, 63 to 66, so button minus 63 is the colour stored in
// miColor.
const int kFirstColorKey = 63;
const int kColorEffects[4] = {27, 30, 28, 29};
const int kStripColumns = 7;
// The arrows beside the strip, one icon back and on.
const int kPreviousKey = 486, kNextKey = 487;

// Tells adding from editing: only an added profile gets a new record, loses it again on Back, and
// is entered as a new M1A user.
bool Adding() { return CGameProfile::getInstance()->meProfileMode == CGameProfile::eProModeAdd; }

int ColumnX(int i) { return 75 + CGameStateMainMenu::kIconStep * i; }

// The limits matter because the value is shifted into the top byte: -1 would come out as 255,
// fully opaque, and 256 as 0.
int Alpha(float v) { return v < 0 ? 0 : v > 255 ? 255 : (int)v; }

// Alpha goes above the 24 colour bits, so 255 with 0x808080 gives 0xFF808080. The colour stays set
// after the call; callers reset it when they are done.
void PaintTinted(ASprite* s, int frame, int x, int y, int alpha, unsigned rgb) {
    Graphics::getInstance()->SetTexColor((int)(((unsigned)alpha << 24) | rgb));
    s->PaintFrame(frame, x, y, 0, 0, 0);
}
}  // namespace

int CGameStateMainMenu::StripIcon(int column) const {
    // miIconBeginID runs freely below 0 and past the last icon, and % keeps the sign of a negative
    // number, so the count is added before the second %. With 16 icons, -3 becomes 13, and column
    // 3 then shows icon 0.
    int begin = ((miIconBeginID % kIconCount) + kIconCount) % kIconCount;
    return (begin + column) % kIconCount;
}

// Only records the choice and starts the menu's animation; HandleColorSelect changes the screen,
// telling Back from a colour by trigger 2.
void CGameStateMainMenu::HandleColorInput() {
    if (mpGame->IsBnClick(1)) {
        mpMenuAnim->TriggerShine(2);
        mpMenuAnim->SetFadeAnim(true);
        Effect(21);
        if (moKeypad)
            moKeypad->Update();
        return;
    }
    for (int k = 0; k < 4; k++) {
        if (!mpGame->IsBnClick(kFirstColorKey + k))
            continue;
        miColor = k;
        mpMenuAnim->TriggerShine(4);
        mpMenuAnim->SetFadeAnim(false);
        // The strip shows icon 0 in the chosen colour's column.
        miColorRect = k;
        // For colour 2 the strip begins at -2, which is icon 14, so the columns show 14, 15, 0 and
        // on, with icon 0 in column 2.
        miIconBeginID = -k;
        Effect(kColorEffects[k]);
    }
}

// The added profile takes the first free record and becomes current, with the
// previous profile's options but its own flag.
void CGameStateMainMenu::CreateAddedProfile() {
    sProfile& store = CGameProfile::getInstance()->msProfile;
    if (store.miUserCount >= PROFILE_USER_SLOTS || !User())
        return;
    int options[10];
    // Copied before miCurUser moves, while User() still stands for the previous profile.
    memcpy(options, User()->GameOptionIn, sizeof(options));
    // Records fill up without gaps: with two profiles the new one gets index 2 and the count
    // becomes 3.
    store.miCurUser = store.miUserCount++;
    store.msMatchSave[store.miCurUser].mbMatchSaveFirstWin = false;
    sUserProfile& u = store.msUserData[store.miCurUser];
    u.ResetUserProfile();
    // Option 5 is left out and keeps what ResetUserProfile gave it.
    for (int i = 0; i < 10; i++)
        if (i != 5)
            u.GameOptionIn[i] = options[i];
}

void CGameStateMainMenu::HandleColorSelect() {
    if (mpMenuAnim->IsKeyTriggered(2)) {
        meMenuCtrlState = eMainMenu_NameInput;
        return;
    }
    // The record is made before the icon screen, so that StoreIconChoice finds the added profile
    // as the current user.
    if (Adding())
        CreateAddedProfile();
    meMenuCtrlState = eMainMenu_NameIcon;
}

void CGameStateMainMenu::HandleIconInput() {
    if (mpGame->IsBnClick(1)) {
        mpMenuIcon->TriggerShine(2);
        mpMenuIcon->SetFadeAnim(false);
        Effect(21);
        if (moKeypad)
            moKeypad->Update();
        return;
    }
    for (int key : {kPreviousKey, kNextKey})
        if (mpGame->IsBnClick(key))
            StepStrip(key == kNextKey ? 1 : -1);
    // A locked icon cannot be confirmed: the press is ignored until an unlocked one stands in the
    // colour's column.
    if (mpGame->IsBnClick(kOkKey) && mpGame->selectIcon(mpMenuIcon->miCurrentSelect)) {
        mpMenuIcon->TriggerShine(4);
        mpMenuIcon->SetFadeAnim(true);
        mpMenuIcon->Detach();
        Effect(23);
    }
}

void CGameStateMainMenu::HandleIconSelect() {
    if (mpMenuIcon->IsKeyTriggered(2)) {
        // The record was made when the colour was confirmed and would be made a second time on the
        // next confirmation, so Back removes it. An edited profile keeps its record.
        if (Adding())
            eraseProfile(CGameProfile::getInstance()->msProfile.miCurUser, true);
        meMenuCtrlState = eMainMenu_NameColor;
        mpMenuAnim->ResetShine();
        return;
    }
    // Tested again before storing, because miCurrentSelect is rewritten whenever the strip is
    // updated or painted.
    if (!mpGame->selectIcon(mpMenuIcon->miCurrentSelect))
        return;
    StoreIconChoice();
}

void CGameStateMainMenu::StoreIconChoice() {
    sProfile& store = CGameProfile::getInstance()->msProfile;
    sUserProfile* u = User();
    if (!u)
        return;
    miIcon = mpMenuIcon->miCurrentSelect;
    ModifyUserName(EnterName);
    int len = 0;
    // The name ends at the first underscore, at a zero or after kNameLen characters: "AB__" is
    // stored as "AB".
    while (len < kNameLen && EnterName[len] && EnterName[len] != '_')
        len++;
    // The whole field is cleared first, so a shorter name leaves no letters of the old one behind
    // it.
    memset(u->Name, 0, sizeof(u->Name));
    memcpy(u->Name, EnterName, len);
    // A new profile keeps the id it is given here; an edited one is found by its stored id and
    // renamed from oldname.
    if (Adding())
        u->userID_M1A = mpGame->AddM1AUsers(u->Name);
    else
        mpGame->EditM1AUsers(u->userID_M1A, oldname, EnterName);
    PresetName("");
    u->mbUnLockPic0 = u->mbUnLockIcon0 = u->mbUnLockIcon1 = u->mbUnLockIcon2 = true;
    u->mbUnLockDiffculty0 = u->mbUnLockDiffculty1 = true;
    u->GameOptionIn[6] = 0;
    u->IconID = miIcon;
    u->IconColor = miColor;
    // A finished profile is written at once, so that it outlives a crash.
    CGameProfile::getInstance()->Save();
    // The only profile, unless it was just edited, goes on to the eMainMenu_Entra state; otherwise
    // the profile menu comes back.
    if (store.miUserCount == 1 && miProfileAction != EProAction_Edit) {
        mpMenuMain->ResetSelectTo(0);
        meMenuCtrlState = eMainMenu_Entra;
        mpMenuMain->ResetShine();
        m_bVideoReady = false;
    } else {
        meMenuCtrlState = eMainMenu_MM;
        miProfileAction = EProAction_None;
        mpMenu = mpMenuProfileMaster;
    }
}

// Each frame the offset moves 10 pixels toward the target while that leaves
// it at least 1 pixel short, else 1 pixel; a full step moves the strip on.
void CGameStateMainMenu::SettleStrip(int target) {
    int& d = miIconDeltaX;
    // Back to rest: 25 goes to 15, 5, then 4, 3, 2, 1, 0. The last ten pixels go one at a time, so
    // the offset never swings past 0.
    if (target == 0) {
        if (d > 10)
            d -= 10;
        else if (d > 0)
            d -= 1;
        else if (d < -10)
            d += 10;
        else if (d < 0)
            d += 1;
        return;
    }
    int sign = target > 0 ? 1 : -1;
    d += (abs(d + 10 * sign) <= kIconStep - 1) ? 10 * sign : sign;
    // Moving the first icon by one while the offset drops from a full step to 0 leaves the picture
    // where it was. A slide to the right brings in earlier icons, hence the minus.
    if (abs(d) >= kIconStep) {
        d = 0;
        miIconBeginID -= sign;
    }
}

// An arrow moves the strip one icon as a drag would: the icons start where
// they stand and slide one step, which the strip's settling then runs.
void CGameStateMainMenu::StepStrip(int dir) {
    miIconBeginID += dir;
    // One pixel less than a step, so the offset stays below kIconStep, the point at which
    // SettleStrip would move the strip on.
    miIconDeltaX = dir * (kIconStep - 1);
    mpMenuIcon->miCurrentSelect = StripIcon(miColorRect);
}

void CGameStateMainMenu::DragStrip() {
    // dx is split into whole steps and a rest that keeps its sign. miDeltaIconID and miLastMoveLen
    // remember the steps already applied, so holding still adds none. Dragging left by a step and
    // 5 pixels moves one icon on with offset -5; returning to -5 pixels takes that icon back. Each
    // call moves at most one icon, and a faster drag is caught up in the following calls.
    int dx = mpGame->gBnTouchDetaX;
    miIconDeltaX = dx % kIconStep;
    int q = dx / kIconStep;
    int dir = dx < 0 ? 1 : -1;  // a drag to the left shows the next icons
    if (abs(q) < abs(miDeltaIconID)) {
        miIconBeginID -= dir;
        miLastMoveLen += dir * kIconStep;
        miDeltaIconID = q;
    } else if (abs(dx - miLastMoveLen) >= kIconStep) {
        miIconBeginID += dir;
        miLastMoveLen -= dir * kIconStep;
        miDeltaIconID = q;
    }
}

void CGameStateMainMenu::updateIconSelect() {
    const CGame& g = *mpGame;
    bool live = g.gBnTouchX >= 23 && g.gBnTouchX <= 377 && g.gBnTouchY >= 90 && g.gBnTouchY <= 172;
    bool started = g.gBnTouchLastX >= 24 && g.gBnTouchLastX <= 456 && g.gBnTouchLastY >= 91 && g.gBnTouchLastY <= 171;
    // Outside the strip a drag is dropped and the offset runs back to 0. This branch also plays
    // out the slide that StepStrip sets up.
    if (!live) {
        miLastMoveLen = miDeltaIconID = 0;
        SettleStrip(0);
    } else if (!started) {
    } else if (g.miMovedLengthY == 0) {
        miLastMoveLen = miDeltaIconID = 0;
        // Past 43 pixels the strip goes on to the next icon, at 43 or less it returns: 44
        // completes the step, 43 does not.
        SettleStrip(abs(miIconDeltaX) > 43 ? (miIconDeltaX > 0 ? kIconStep : -kIconStep) : 0);
    } else {
        DragStrip();
    }
    mpMenuIcon->miCurrentSelect = StripIcon(miColorRect);
}

// The seven strip columns; locked icons grey, the hidden ones as its picture.
void CGameStateMainMenu::PaintStrip(int clipW, int alpha) {
    ASprite* icons = ASprite::gSprite[68];
    if (!icons)
        return;
    for (int i = 0; i < kStripColumns; i++) {
        int icon = StripIcon(i);
        bool open = mpGame->selectIcon(icon);
        // Set again before each draw, as a draw resets the clip.
        ASprite::SetClip(23, 90, clipW, 82);
        // Locked icons from 13 on show frame 16 in place of their own picture; lower ones keep
        // theirs and are only greyed.
        int frame = (!open && icon >= 13) ? 16 : icon;
        PaintTinted(icons, frame, ColumnX(i) + miIconDeltaX, 130, alpha, open ? 0xFFFFFFu : 0x808080u);
        if (i != miColorRect)
            continue;
        mpMenuIcon->miCurrentSelect = icon;
        if (!open) {
            ASprite::SetClip(23, 90, clipW, 82);
            PaintTinted(icons, miColor + 24, 0, 0, alpha, 0xFFFFFFu);
        }
    }
    ASprite::ResetClip();
    Graphics::getInstance()->ResetTexColor();
}

void CGameStateMainMenu::paintIconSelect() {
    CMenu* icon = mpMenuIcon;
    // Trigger 2 is Back, so only leaving the screen that way takes this path; a confirmed icon
    // keeps the strip on view.
    if (icon->miShineTime != CMenu::SHINE_IDLE && icon->IsKeyTriggered(2)) {
        // Going back plays the colour screen's transition backwards.
        mpMenuAnim->miShineTime = CMenu::SHINE_IDLE - icon->miShineTime;
        paintColorSelect();
        return;
    }
    PaintBackground();
    PaintCaption(0);
    ASprite* frames = ASprite::gSprite[68];
    if (frames) {
        frames->PaintFrame(23, 0, 0, 0, 0, 0);
        frames->PaintFrame(miColor + 17, 0, 0, 0, 0, 0);
    }
    PaintStrip(354, 255);
    const CGame& g = *mpGame;
    bool inStrip = g.mbBnIsTouch && g.gBnTouchX >= 24 && g.gBnTouchX <= 456 && g.gBnTouchY >= 91 && g.gBnTouchY <= 171;
    if (frames) {
        // The two animations run only while a finger is on the strip; otherwise frames 21 and 22
        // stand still in their place.
        if (inStrip) {
            frames->PaintAndUpdateCurrentAnimation(0, 0, 0, 0, 0, 0);
            frames->PaintAndUpdateCurrentAnimation(1, 0, 0, 0, 0, 0);
        } else {
            frames->PaintFrame(21, 0, 0, 0, 0, 0);
            frames->PaintFrame(22, 0, 0, 0, 0, 0);
        }
    }
    ASprite* font = fontManager::getInstance()->obtain(fontManager::fontMiddle);
    if (font && m_textString)
        font->DrawPage(m_textString->GetString(340), 200, 195, 380, -1, 32);
    mpGame->paintBackBn(true);
    // The same test as in HandleIconInput, so the OK button shows only when a press on it would
    // count.
    if (mpGame->selectIcon(icon->miCurrentSelect))
        mpGame->paintOkBn();
    else if (ASprite* buttons = ASprite::gSprite[33])
        buttons->PaintFrame(22, 0, 0, 0, 0, 0);
}

void CGameStateMainMenu::PaintColorIdle() {
    PaintCaption(14);
    ASprite* frames = ASprite::gSprite[68];
    for (int k = 0; frames && k < 4; k++) {
        frames->PaintFrame(17 + k, 0, 0, 0, 0, 0);
        if (mpGame->LightSelectBn(kFirstColorKey + k, 1))
            frames->PaintFrame(24 + k, 0, 0, 0, 0, 0);
    }
    const char* prompt = MenuText(339);
    const char* mark = strchr(prompt, '#');
    if (!mark)
        return;
    char name[32];
    // Only the first miEnterPos characters are taken, at most 31.
    snprintf(name, sizeof(name), "%.*s", miEnterPos, EnterName);
    ModifyUserName(name);
    char text[160];
    // The name replaces the '#': "Hi #!" with the name AB becomes "Hi AB!".
    snprintf(text, sizeof(text), "%.*s%s%s", (int)(mark - prompt), prompt, name, mark + 1);
    if (ASprite* font = fontManager::getInstance()->obtain(fontManager::fontMiddle))
        font->DrawPage(text, 200, 195, 390, -1, 32);
    mpGame->paintBackBn(true);
}

// Transition step k, 9 down to 1 after a colour was chosen: the other colours
// slide out and fade while the strip fades in.
void CGameStateMainMenu::PaintColorTransition(int k) {
    const float pi = 3.14159265f;
    // k counts down, so slide grows from 10 at 9 to 90 at 1. Over the same steps fadeOut falls
    // from 215 to 3 and fadeIn, its complement, rises from 40 to 252.
    int slide = 100 - 10 * k;
    float a = sinf((10 - k) * pi / 10), b = sinf((10 - k) * pi / 20);
    int fadeOut = Alpha((1 - b) * 255), fadeIn = 255 - fadeOut;
    ASprite* frames = ASprite::gSprite[68];
    ASprite* title = ASprite::gSprite[96];
    if (!frames)
        return;
    // The old caption fades out over steps 9 to 6 and the new one fades in from 4 to 1. At step 5
    // a is 1 and the alpha would be 0, so neither is drawn and the exchange is not seen.
    if (k > 5 && title)
        PaintTinted(title, 14, 200, 14, Alpha((1 - a) * 255), 0xFFFFFFu);
    for (int c = 0; c < 4; c++) {
        // Colours left of the chosen one slide left and those right of it slide right; the chosen
        // one stays in place, opaque.
        int dx = c < miColor ? -slide : c > miColor ? slide : 0;
        PaintTinted(frames, 17 + c, dx, 0, c == miColor ? 255 : fadeOut, 0xFFFFFFu);
    }
    if (k <= 4 && title)
        PaintTinted(title, 0, 200, 14, Alpha((1 - a) * 255), 0xFFFFFFu);
    PaintTinted(frames, 23, 0, 0, fadeIn, 0xFFFFFFu);
    // The chosen colour is painted once more because frame 23 has just been drawn over it.
    frames->PaintFrame(miColor + 17, 0, 0, 0, 0, 0);
    PaintStrip(434, fadeIn);
    PaintTinted(frames, 21, 0, 0, fadeIn, 0xFFFFFFu);
    PaintTinted(frames, 22, 0, 0, fadeIn, 0xFFFFFFu);
    // PaintStrip has reset the colour already, but the two tinted frames after it set it again.
    Graphics::getInstance()->ResetTexColor();
}

void CGameStateMainMenu::paintColorSelect() {
    PaintBackground();
    int k = mpMenuAnim->miShineTime;
    if (k == CMenu::SHINE_IDLE) {
        PaintColorIdle();
        return;
    }
    // Steps 9 to 1 are the transition; at other values apart from idle, only the background and
    // Back are painted.
    if (k >= 1 && k <= 9)
        PaintColorTransition(k);
    mpGame->paintBackBn(true);
}
