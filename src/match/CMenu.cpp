/*
 * Runs a list menu: it owns copies of the item and sub-item texts, keeps screen positions per
 * visible row, tracks the selection and paints it all. Initialize lays out the rows from the
 * centre and spacing already set, so those come first, and SetHaveSub has to precede addSubMenu.
 * The keypad is handed the address of the selection; Update then limits that value, moves the
 * visible window after it and advances the shine and background counters. Paint reads this state
 * and draws backdrop, strips, arrows, texts and fade in that order. The strip highlight and the
 * text scroll advance per paint, not per update, and the scroll position is shared between menus.
 */
#include "CMenu.h"

#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "ASprite.h"
#include "CGameState.h"
#include "CTouchScreen.h"
#include "SoundCue.h"
#include "fontManager.h"
#include "Graphics.h"

bool CMenu::mbInAnimation = false;
bool (*CMenu::mpfnLoadingShown)() = nullptr;

namespace {
const float kPi = 3.14159265f;
const float kHalfPi = 1.570796325f;

float DegToRad(float d) { return d * 6.2831853f / 360.0f; }

// The position tables have MAX_ITEMS slots, so a count passes through here before it is used as a
// loop bound over them.
int ClampItemCount(int count) {
    if (count < 0)
        return 0;
    return count > CMenu::MAX_ITEMS ? CMenu::MAX_ITEMS : count;
}

// Copies at most size - 1 bytes and always terminates.
void CopyBounded(char* dst, const char* src, size_t size) {
    if (!src)
        src = "";
    size_t n = strlen(src);
    if (n >= size)
        n = size - 1;
    memcpy(dst, src, n);
    dst[n] = '\0';
}
}  // namespace

CMenu::CMenu(CKeypad* keypad, int font, Graphics* gfx, tMemoryType memType)
    : mpKeypad(keypad), miFontID(font), mpGfx(gfx), _memType(memType) {
    for (int i = 0; i < MAX_ITEMS; i++) {
        miItemPosX[i] = miItemPosY[i] = -1;
        miSubItemPosX[i] = miSubItemPosY[i] = -1;
    }
    if (keypad)
        miWheelAngle = keypad->GetWheelPerItem();
    SetLean(0);
}

CMenu::~CMenu() {
    // The keypad may still hold the address of miCurrentSelect, so it has to let go before this
    // object's memory disappears.
    Detach();
    Release();
}

void* CMenu::operator new(size_t size, tMemoryType memType) { return ::operator new(size, memType); }
void CMenu::operator delete(void* p) { ::operator delete(p, 0); }

void CMenu::Initialize(int count, const char** texts, bool noString) {
    // Has to run while mbHaveString still describes the previous contents. If the flag were
    // overwritten first, going from a menu with texts to one without would leave the old tables
    // allocated.
    Release();
    count = ClampItemCount(count);
    miMenuItemCount = miItemShowNum = count;
    mbHaveString = !noString;
    if (noString)
        return;
    // Kept apart from miMenuItemCount, which SetMenuCount can change later. Release and the bounds
    // checks need the number of entries really allocated.
    miStringCount = count;
    mpMenuItemString = static_cast<char**>(::operator new[](sizeof(char*) * (count ? count : 1), _memType));
    miSleekItemState = ESleekItemSelect;
    for (int i = 0; i < count; i++) {
        // A missing text becomes an empty string, so each entry has its own block for Release to
        // free.
        const char* text = (texts && texts[i]) ? texts[i] : "";
        size_t len = strlen(text) + 1;
        mpMenuItemString[i] = static_cast<char*>(::operator new[](len, _memType));
        memcpy(mpMenuItemString[i], text, len);
    }
    int spacing = miMenuItemHeightBetween;
    for (int i = 0; i < count; i++) {
        miItemPosX[i] = miMenuItemCenterX;
        // Integer arithmetic centres the block of rows. With centre 200, spacing 40 and 4 items,
        // the rows land at 122, 162, 202 and 242. The values are stored, so a later change of
        // centre or spacing does not move them.
        miItemPosY[i] = i * spacing + miMenuItemCenterY - (spacing * count) / 2 + count / 2;
    }
    // Each item gets its full set of fixed-size buffers at once, all empty. addSubMenu can then
    // overwrite texts without allocating, and an empty first buffer marks an item without
    // sub-items.
    mpItemSubString = static_cast<char***>(::operator new[](sizeof(char**) * (count ? count : 1), _memType));
    for (int i = 0; i < count; i++) {
        mpItemSubString[i] = static_cast<char**>(::operator new[](sizeof(char*) * MAX_SUB_ITEMS, _memType));
        for (int s = 0; s < MAX_SUB_ITEMS; s++) {
            mpItemSubString[i][s] = static_cast<char*>(::operator new[](SUB_TEXT_SIZE, _memType));
            mpItemSubString[i][s][0] = '\0';
        }
    }
}

void CMenu::Release() {
    if (!mbHaveString)
        return;
    // Pointers are cleared after freeing, so a second call, for instance from the destructor,
    // finds nothing left to free.
    if (mpMenuItemString) {
        for (int i = 0; i < miStringCount; i++)
            ::operator delete[](mpMenuItemString[i], 0);
        ::operator delete[](mpMenuItemString, 0);
        mpMenuItemString = nullptr;
    }
    if (mpItemSubString) {
        for (int i = 0; i < miStringCount; i++) {
            for (int s = 0; s < MAX_SUB_ITEMS; s++)
                ::operator delete[](mpItemSubString[i][s], 0);
            ::operator delete[](mpItemSubString[i], 0);
        }
        ::operator delete[](mpItemSubString, 0);
        mpItemSubString = nullptr;
    }
    miStringCount = 0;
}

// Reads count x, y pairs; more slots than the tables hold are not read.
static int ReadPositions(int count, va_list args, int* xs, int* ys) {
    // The caller must pass plain ints, two per row, because va_arg has no way to check them.
    count = ClampItemCount(count);
    for (int i = 0; i < count; i++) {
        xs[i] = va_arg(args, int);
        ys[i] = va_arg(args, int);
    }
    return count;
}

void CMenu::SetItemPos(int count, ...) {
    va_list args;
    va_start(args, count);
    // The number of pairs also becomes the height of the visible window: ten items with five
    // positions give a scrolling list of five rows.
    miItemShowNum = ReadPositions(count, args, miItemPosX, miItemPosY);
    va_end(args);
}

void CMenu::SetSubItemPos(int count, ...) {
    va_list args;
    va_start(args, count);
    // Sets the same window height as SetItemPos, so the later of the two calls decides how many
    // rows are shown.
    miItemShowNum = ReadPositions(count, args, miSubItemPosX, miSubItemPosY);
    va_end(args);
}

void CMenu::addSubMenu(int item, int count, const char* first, ...) {
    // Without an earlier SetHaveSub(true) and an Initialize with texts, the call is silently
    // ignored.
    if (item < 0 || item >= miStringCount || !mbHaveSubItem || !mpItemSubString)
        return;
    if (count < 0)
        count = 0;
    if (count > MAX_SUB_ITEMS)
        count = MAX_SUB_ITEMS;
    va_list args;
    va_start(args, first);
    for (int s = 0; s < count; s++) {
        // The first text is the named parameter that va_start needs; only the others come from the
        // variable part. A count of 3 therefore reads two more arguments.
        const char* text = s == 0 ? first : va_arg(args, const char*);
        CopyBounded(mpItemSubString[item][s], text, SUB_TEXT_SIZE);
    }
    va_end(args);
    miItemSubCount[item] = count;
}

void CMenu::ModifyItemPos(int slot, int px, int py) {
    // The slot is a row on the screen, not an item index, and the window height stays as it was.
    if (slot < 0 || slot >= MAX_ITEMS)
        return;
    miItemPosX[slot] = px;
    miItemPosY[slot] = py;
}

void CMenu::ModifySubItemPos(int slot, int px, int py) {
    if (slot < 0 || slot >= MAX_ITEMS)
        return;
    miSubItemPosX[slot] = px;
    miSubItemPosY[slot] = py;
}

// Changes only how many items can be selected and painted; the texts stay allocated as Initialize
// left them.
void CMenu::SetMenuCount(int count) { miMenuItemCount = ClampItemCount(count); }

void CMenu::SetFontColor(int select, int notSelect) {
    miFontSelectColor = select;
    miFontNotSelectColor = notSelect;
}

void CMenu::SetSubFontColor(int select, int notSelect) {
    miSubFontSelectColor = select;
    miSubFontNotSelectColor = notSelect;
}

void CMenu::SetLean(float lean) {
    mfFontLean = lean;
    mfSubFontLean = lean;
}

void CMenu::SetHaveSub(bool on, int mode) {
    mbHaveSubItem = on;
    miSubMenuItemMode = mode;
}

void CMenu::SetAttachWheelPad(int* var, int max, bool attach, int min) {
    mpAttachWheelVar = var;
    miMaxAttachCount = max;
    mbAttachWheelPad = attach;
    miMinAttachCount = min;
}

// All three move together, so UpdateSelection sees neither a jump to cut down nor a change to
// report. Writing only miCurrentSelect from 0 to 4 in a menu that does not loop would end at 1.
void CMenu::ResetSelectTo(int item) { miCurrentSelect = miLastCurrentSelect = miLastSelect = item; }

// The countdown starts only from rest. A second trigger while it runs replaces the key but does
// not restart the time.
void CMenu::TriggerShine(int key) {
    if (miShineTime == SHINE_IDLE)
        miShineTime = SHINE_IDLE - 1;
    miTriggerKey = key;
    printf("\n---Trigger time %d--key %d", miShineTime, key);
}

// Needed before the menu takes input again: a finished shine stays at 0, and OnInput accepts input
// only at SHINE_IDLE. The global animation counter is restarted only for a menu that fades.
void CMenu::ResetShine() {
    miShineTime = SHINE_IDLE;
    mbMenuActive = false;
    if (mbHaveFade)
        CGameState::miAnimCtr = 0;
    mbHaveFade = false;
}

void CMenu::Update() {
    const sTouchInput* touch = CTouchScreen::GetInstance()->GetInput();
    if (touch && touch->mbTouchOver) {
        // Resets the strip highlight, so the next touched row fades in from nothing and no earlier
        // row goes on fading out.
        mfFadeOutAlpha = 255;
        mfFadeInAlpha = 0;
        miLightItemBak = -1;
    }
    // Static, so each menu's Update overwrites it, even that of an inactive menu, since this
    // stands before the active check. A shine that has run down to 0 still counts as animation
    // until ResetShine.
    mbInAnimation = miShineTime != SHINE_IDLE || miDelayUnlock >= 1;
    if (!mbIsActive)
        return;
    // The window follows by one step per update. With five rows from item 0, a step of 1 and
    // selection 7, the start goes to 1, 2 and 3, where item 7 is the last row.
    if (miCurrentSelect < miItemShowBegin)
        miItemShowBegin -= miItemShowStep;
    else if (miCurrentSelect > miItemShowBegin + miItemShowNum - 1)
        miItemShowBegin += miItemShowStep;
    // A step wider than the distance must not leave the window before item 0.
    if (miItemShowBegin < 0)
        miItemShowBegin = 0;
    // While the loading screen is up, the counters and the selection stand still, except in a menu
    // marked as belonging to it. The hook may be unset.
    if (mpfnLoadingShown && mpfnLoadingShown() && !mbInLoadingMenu)
        return;
    miCircleCtrl = (miCircleCtrl + 1) % 30;
    // A half sine over 30 updates: 0 at the start, 1 at count 15, then back down.
    mfCircleValue = sinf(miCircleCtrl / 30.0f * kPi);
    // Gives 51 at rest and grows along a quarter sine as the countdown runs: five steps in it is
    // about 141, ten steps in 179.
    mfAlpha = 51 + 128 * sinf((SHINE_IDLE - miShineTime) / 10.0f * kHalfPi);
    if (miShineTime >= 1 && miShineTime < SHINE_IDLE) {
        // Nothing else moves while the shine runs.
        if (--miShineTime == 0) {
            // Reaching 0 marks the menu as activated and unlocks the keypad. Zero is outside the
            // range tested above, so the next updates handle the selection again.
            mbMenuActive = true;
            if (mpKeypad)
                mpKeypad->SetLock(false);
        }
        return;
    }
    UpdateSelection();
    if (mbPaintMenuBG)
        UpdateBackground();
}

void CMenu::UpdateSelection() {
    // Looping menus are exempt, because wrapping from the last item to the first is a genuine jump
    // of more than one.
    if (!mbLoop) {
        // A jump written into the selection is cut to one step per update.
        if (miCurrentSelect > miLastCurrentSelect + 1)
            miCurrentSelect = miLastCurrentSelect + 1;
        else if (miCurrentSelect < miLastCurrentSelect - 1)
            miCurrentSelect = miLastCurrentSelect - 1;
    }
    // Steps over the disabled item in the direction of travel. With item 2 of 5 disabled, coming
    // from 1 lands on 3 and coming from 3 lands on 1. At either end the only way is back inward. A
    // negative value disables nothing.
    if (miUnActiveMenuITem >= 0 && miCurrentSelect == miUnActiveMenuITem) {
        if (miCurrentSelect == 0) {
            miCurrentSelect = miLastCurrentSelect = 1;
        } else if (miCurrentSelect == miMenuItemCount - 1) {
            miCurrentSelect = miLastCurrentSelect = miMenuItemCount - 2;
        } else if (miCurrentSelect < miLastCurrentSelect) {
            miCurrentSelect--;
        } else {
            miCurrentSelect++;
        }
    }
    // Stored after the corrections, so the next update measures its step and direction from the
    // item really selected.
    miLastCurrentSelect = miCurrentSelect;
    if (miLastSelect != miCurrentSelect)
        mbSelectChange = true;
    if (miMenuAnimCount <= 14)
        miMenuAnimCount++;
    // The counter runs all the time rather than from the moment of change, so mbSelectChange is
    // cleared at the next multiple of 15 updates, however recently it was set.
    if (miMenuAnimCount >= 15) {
        mbSelectChange = false;
        miLastSelect = miCurrentSelect;
        miMenuAnimCount = 0;
    }
}

void CMenu::UpdateBackground() {
    int whole = (int)angle;
    // The glow shows only in the second and fourth quarter turn, rising from 0 to 255 and falling
    // again. At angle 135 the remainder is 45, doubled to 90 degrees, which gives the full 255.
    if ((angle > 90 && angle < 180) || (angle > 270 && angle < 360))
        alpha = (int)(255 * sinf(DegToRad(2.0f * (whole % 90))));
    else
        alpha = 0;
    float s = sinf(DegToRad(angle)), c = cosf(DegToRad(angle));
    // Polar form of an ellipse with half axes 134 and 62: 17956 and 3844 are their squares and
    // 8308 their product. At angle 0 value is 62 and the distance 134; at 90 it is the reverse.
    // Adding 113.8 degrees to the direction tilts the ellipse around (88, 157).
    value = sqrtf(s * s * 17956 + c * c * 3844);
    if (value != 0) {
        pointX = 88 + cosf(DegToRad(angle + 113.8f)) * 8308 / value;
        pointY = 157 + sinf(DegToRad(angle + 113.8f)) * 8308 / value;
    }
    // Three degrees per update make a full turn in 120 updates, with the angle kept above 0 and at
    // most 360.
    angle -= 3;
    if (angle <= 0)
        angle += 360;
    // The counter climbs from 0 to 35 and stays there; PaintBackground and PaintStrips pick their
    // phase from it. Setting it back to 0 replays the entrance.
    if (miAnimCtrl == 0) {
        for (int i = 0; i < 4; i++) {
            x[i] = y[i] = 0;
            zAngle[i] = 0;
        }
        R = 32;
    }
    if (miAnimCtrl <= 34)
        miAnimCtrl++;
}

const char* CMenu::SubText(int item, int sub) const {
    // Never returns null. Callers test the first character, so an index out of range looks the
    // same as an item without sub-items.
    if (!mpItemSubString || item < 0 || item >= miStringCount || sub < 0 || sub >= MAX_SUB_ITEMS)
        return "";
    return mpItemSubString[item][sub];
}

void CMenu::Attach(bool reverse) {
    if (miShineTime != SHINE_IDLE || !mpKeypad)
        return;
    // Attached without wrapping, and reversed only when both the caller and the menu ask for it.
    mpKeypad->AttachMenu(&miCurrentSelect, miMenuItemCount, 0, false, reverse && mbReverseDirection, 1);
}

void CMenu::AttachWrap() {
    if (!mpKeypad)
        return;
    mpKeypad->AttachMenu(&miCurrentSelect, miMenuItemCount, 0, true, mbReverseDirection, 1);
}

void CMenu::Detach() {
    // Another menu may have taken the keypad since, and its attachment must survive this call.
    if (!mpKeypad || !mpKeypad->IsAttached(&miCurrentSelect))
        return;
    printf("\n---Detach Menu--");
    mpKeypad->DetachMenu();
}

bool CMenu::OnInput(eKSLInputCode code, eKSLInputType type, int p0, int p1) {
    if (!mbIsActive || mbLockMenu || miShineTime != SHINE_IDLE)
        return false;
    // The selection follows the keypad only between press and release. The result is false on
    // every path, so the caller cannot learn from it whether the input was used.
    if (type == KSL_IT_DOWN && mpKeypad)
        mpKeypad->AttachMenu(&miCurrentSelect, miMenuItemCount, 0, mbLoop, mbReverseDirection, 1);
    else if (type == KSL_IT_UP)
        Detach();
    int item = miCurrentSelect;
    // SubText also rejects an item out of range before miItemSubCount is indexed, and the count
    // test keeps the modulo below from dividing by zero.
    if (mpKeypad && mpKeypad->IsKeyPressed(4) && SubText(item, 0)[0] != '\0' && miItemSubCount[item] > 0) {
        SND_CueEffect(23);
        // Cycles through the sub-items: with three of them, 0, 1, 2, then 0 again.
        miItemSubSelect[item] = (miItemSubSelect[item] + 1) % miItemSubCount[item];
    }
    return false;
}

// The white veil of the shine, for menus that fade.
void CMenu::paintFade() {
    if (!mbHaveFade || miShineTime < 1 || miShineTime >= SHINE_IDLE)
        return;
    Graphics* gfx = Graphics::getInstance();
    // Puts the alpha from Update into the top byte above white: 179 becomes 0xB3FFFFFF.
    gfx->SetColor((int)(((uint32_t)(int)mfAlpha << 24) | 0x00FFFFFFu));
    gfx->FillRect(0, 0, Graphics::SCREEN_W, Graphics::SCREEN_H);
}

// ---- painting. Painting keeps a few counters of its own, as the widget
// always has: the strip highlight fades, the shared text scroll, and the
// window start, which the painted background resets to the first item.

namespace {
const int kMenuSprites[] = {53, 54, 55, 56, 57};
// String widths and rotation angles are 16.16 fixed point, so 65536 stands for one pixel or one
// degree.
const int kFixedOne = 65536;
// A seat row's face: the button is 190 wide; its words keep 12 from each end
// and a gap of 12 between name and type.
const int kPairRoom = 166;
const int kPairGap = 12;
const int kLeftMiddle = Graphics::LEFT | Graphics::VCENTER;
// Shared by all menus: where scrolling item texts stand.
int sScrollPos = 0;
bool sScrollStarted = false;

ASprite* MenuSprite(int id) { return ASprite::gSprite[id]; }

bool FingerIn(int x, int y, int w, int h) {
    const CTouchScreen* tracker = CTouchScreen::GetInstance();
    const sTouchInput* touch = tracker->GetInput();
    if (!tracker->IsScreenTouch() || !touch)
        return false;
    int px = touch->gBnTouchX, py = touch->gBnTouchY;
    // Both edges count as inside: x 136 with width 233 accepts 136 to 369.
    return x <= px && px <= x + w && y <= py && py <= y + h;
}

// Only the low eight bits survive, so callers must clamp first: 340 would come out as 84.
uint32_t AlphaOverWhite(int alpha) { return ((uint32_t)(alpha & 0xFF) << 24) | 0x00FFFFFFu; }

bool IsJapaneseOrKorean() { return g_LanguageInternalId == 1 || g_LanguageInternalId == 6; }
}  // namespace

void CMenu::Paint() {
    ASprite* font = fontManager::getInstance()->obtain(miFontID);
    if (font) {
        // The font object is shared, so colours and transforms left by the previous user are
        // cleared before this menu sets its own.
        font->ResetColorString();
        font->resetTransform();
    }
    if (mbAllowDarkMenu) {
        Graphics* gfx = Graphics::getInstance();
        gfx->SetColor((int)0x80000000);
        gfx->FillRect(0, 0, Graphics::SCREEN_W, Graphics::SCREEN_H);
    }
    // The painting below uses these sprites without further checks. If one is missing, strips,
    // texts and fade are all skipped.
    for (int id : kMenuSprites)
        if (!MenuSprite(id))
            return;
    if (mbPaintMenuBG && !mbPaintVMenu)
        PaintBackground();
    if (mbPaintMenuBG)
        PaintStrips();
    if (mbAutoPaintSubItem)
        PaintArrows();
    // The slot picks the position, the item picks the text. With the window at item 3, five rows
    // and six items, slots 0 to 2 show items 3 to 5 and the loop ends. PaintStrips may have moved
    // the window, so it has to come first.
    for (int slot = 0; slot < miItemShowNum && miItemShowBegin + slot < miMenuItemCount; slot++) {
        int item = miItemShowBegin + slot;
        if (item >= 0 && font)
            PaintItemText(font, slot, item);
    }
    // Drawn last so that the veil covers everything else.
    paintFade();
}

void CMenu::PaintBackground() {
    // Nothing shows for counts 0 to 19. The stacked cards then rise for five counts and fan out
    // for ten. At 35 they are drawn where the last fan step left them, since paintCard reuses the
    // stored positions and angles.
    if (miAnimCtrl >= 20 && miAnimCtrl <= 24)
        paintMoveCard(miAnimCtrl - 20);
    else if (miAnimCtrl >= 25 && miAnimCtrl <= 34)
        paintRotCard(miAnimCtrl - 25);
    else if (miAnimCtrl == 35)
        paintCard();
}

void CMenu::PaintStrips() {
    miItemShowBegin = 0;
    for (int slot = 0; slot < miItemShowNum && slot < miMenuItemCount; slot++)
        paintMenuStrip(slot);
    if (mbPaintVMenu) {
        MenuSprite(57)->PaintFrame(35, 0, 0, 0, 0, 0);
        return;
    }
    MenuSprite(55)->PaintFrame(0, 88, 157, 0, 0, 0);
    Graphics::getInstance()->SetTexColor((int)AlphaOverWhite(alpha));
    MenuSprite(56)->PaintFrame(0, (int)(pointX - 10), (int)(pointY - 5), 0, 0, 0);
    // Slides in from the lower left during the first ten counts: count 0 gives (-142, 113), count
    // 5 gives (-71, 56).
    if (miAnimCtrl <= 9)
        MenuSprite(54)->PaintFrame(0, (142 * miAnimCtrl - 1420) / 10, (10 - miAnimCtrl) * 113 / 10, 0, 0, 0);
    else
        MenuSprite(54)->PaintFrame(0, -30, 0, 0, 0, 0);
}

void CMenu::PaintArrows() {
    ASprite* items = MenuSprite(56);
    int last = miItemShowNum - 1;
    if (showTopArrow())
        items->PaintAFrame(3, 0, miItemPosX[0] + 60, miItemPosY[0] - 20, 0, 0, 0);
    // The arrow hangs on the last visible row, whose index is -1 when no rows are shown.
    if (showBottomArrow() && last >= 0 && last < MAX_ITEMS)
        items->PaintAFrame(2, 0, miItemPosX[last] + 60, miItemPosY[last] + 4, 0, 0, 0);
}

void CMenu::PaintItemText(ASprite* font, int slot, int item) {
    const char* text = mpMenuItemString ? mpMenuItemString[item] : nullptr;
    if (!text || slot >= MAX_ITEMS)
        return;
    font->setColor(miFontSelectColor);
    font->scale(mfFontscale * mfScale, mfFontscale * mfScale);
    font->lean(mfFontLean);
    // Only a row with a non-empty current sub-item is laid out as a pair; otherwise the text is
    // drawn alone.
    if (miSubMenuItemMode == MULTI_MODE && mbHaveSubItem && SubText(item, miItemSubSelect[item])[0] != '\0') {
        PaintPairedRow(font, slot, item, text);
        return;
    }
    // A menu without sub-items shifts its text 22 to the right and multi mode shifts it 30 to the
    // left, so a row at 100 is drawn at 122 or, in multi mode with sub-items, at 70.
    int px = miItemPosX[slot] + (mbHaveSubItem ? 0 : 22) - (miSubMenuItemMode == MULTI_MODE ? 30 : 0);
    int py = miItemPosY[slot] - 2;
    if (m_StringOnButtonCanScroll && !mbPaintVMenu)
        PaintScrollingText(font, text, px, py);
    else
        font->DrawStringDirect(text, mbPaintVMenu ? px - 25 : px, py, miAligh, -1);
    if (mbHaveSubItem && SubText(item, miItemSubSelect[item])[0] != '\0')
        PaintSubItemText(font, slot, item, text);
}

// The text runs right to left across its button and starts again behind it.
void CMenu::PaintScrollingText(ASprite* font, const char* text, int px, int py) {
    ASprite* strip = MenuSprite(57);
    int w = strip->GetFrameWidth(0), h = strip->GetFrameHeight(0);
    // The starting point depends on the strip's width, which is known only once the sprite is at
    // hand.
    if (!sScrollStarted) {
        sScrollPos = w;
        sScrollStarted = true;
    }
    int textWidth = font->GetStringWidth(text, -1) / kFixedOne;
    // Moves one pixel per text drawn, so several scrolling rows speed each other up. With a strip
    // 190 wide and a text of 100, passing -195 restarts it at 145.
    if (--sScrollPos < -textWidth - w / 2)
        sScrollPos = w / 2 + textWidth / 2;
    ASprite::SetClip(px - 100, py - h / 2, 185, h);
    // Forced only around this one draw, then undone together with the clip, or later texts would
    // be cut to this button.
    font->m_ForceSetClip = true;
    font->DrawStringDirect(text, px + sScrollPos, py, miAligh, -1);
    font->m_ForceSetClip = false;
    ASprite::ResetClip();
}

// A seat row: its name and its type side by side, a gap between them,
// centred on the button's face and shrunk together when wider than it.
void CMenu::PaintPairedRow(ASprite* font, int slot, int item, const char* label) {
    const char* sub = SubText(item, miItemSubSelect[item]);
    const bool cjk = IsJapaneseOrKorean();
    const float labelScale = mfFontscale * mfScale;
    const float subScale = cjk ? 1.0f : mfSubFontscale * mfScale;
    font->lean(mfFontLean);
    // Each width is measured under the scale it will be drawn with, so the scale has to be set
    // before each measurement.
    font->scale(labelScale, labelScale);
    const int labelWidth = font->GetStringWidth(label, -1) / kFixedOne;
    font->scale(subScale, subScale);
    const int subWidth = font->GetStringWidth(sub, -1) / kFixedOne;
    const int total = labelWidth + kPairGap + subWidth;
    // One factor shrinks both words and the gap. Widths 200 and 120 with the gap make 332, so the
    // factor is 0.5: the pair takes 166, starts 83 left of the row's position, and the type begins
    // 106 after the name.
    const float shrink = total > kPairRoom ? static_cast<float>(kPairRoom) / total : 1.0f;
    const int left = miItemPosX[slot] - static_cast<int>(total * shrink) / 2;
    const int y = miItemPosY[slot] - 2;
    font->setColor(miFontSelectColor);
    font->scale(labelScale * shrink, labelScale * shrink);
    font->DrawStringDirect(label, left, y, kLeftMiddle, -1);
    font->setColor(cjk ? (int)0xFF3D3D3D : miSubFontSelectColor);
    font->scale(subScale * shrink, subScale * shrink);
    font->lean(mfSubFontLean);
    const int subLeft = left + static_cast<int>((labelWidth + kPairGap) * shrink);
    font->DrawStringDirect(sub, subLeft, y - 1, kLeftMiddle, -1);
}

void CMenu::PaintSubItemText(ASprite* font, int slot, int item, const char* itemText) {
    const char* sub = SubText(item, miItemSubSelect[item]);
    int colour = miSubFontSelectColor;
    float scale = mfSubFontscale * mfScale;
    font->scale(scale, scale);
    font->lean(mfSubFontLean);
    int sx = miSubItemPosX[slot], sy = miSubItemPosY[slot];
    int x = sx, y = sy - 2;
    if (miSubMenuItemMode == OPTION_MODE) {
        // In option mode the sub-item follows the item's text at a distance of 20 instead of
        // standing exactly at its own position.
        x = sx + (int)(font->GetStringWidth(itemText, -1) / kFixedOne * mfScale) + 20;
        // Moves an enlarged sub-text down: a scale of 1.5 gives 4 pixels.
        y = sy - 2 + (int)((mfSubFontscale - 1) * 18 / 2);
    } else if (IsJapaneseOrKorean()) {
        colour = (int)0xFF3D3D3D;
        font->scale(1, 1);
        bool descender = miSubMenuItemMode == MULTI_MODE && strpbrk(sub, "ypqjg") != nullptr;
        y = sy - 2 + (descender ? 1 : 0);
    } else if (miSubMenuItemMode == CUSTEM_MODE || miSubMenuItemMode == MULTI_MODE) {
        y = sy - 3;
    }
    font->setColor(colour);
    font->DrawStringDirect(sub, x, y, miSubAligh, -1);
}

void CMenu::paintMenuStrip(int slot) {
    if (!mbShowButton || slot < 0 || slot >= MAX_ITEMS)
        return;
    ASprite* strip = MenuSprite(57);
    int item = miItemShowBegin + slot;
    int px = miItemPosX[slot], py = miItemPosY[slot];
    // Global drawing state, so each way out below has to switch it off again.
    if (mbPaintVMenu)
        ASprite::SetVclip(true);
    if (item == miUnActiveMenuITem) {
        // The disabled row has its own frame and returns before the touch test, so it never lights
        // up.
        strip->PaintFrame(mbPaintVMenu ? 23 : 11, px, py, 0, 0, 0);
        ASprite::SetVclip(false);
        return;
    }
    // This strip is drawn at the origin with its own frames, ignoring the row's stored position.
    bool special = item == 3 && mbHaveKPB;
    if (special)
        strip->PaintFrame(31, 0, 0, 0, 0, 0);
    else
        strip->PaintFrame(mbPaintVMenu ? slot + 12 : slot, px, py, 0, 0, 0);
    bool inside;
    if (mbPaintVMenu) {
        int bn = 110 + slot;
        inside = FingerIn(BN_Left(bn), BN_Top(bn), gBnW[bn], gBnH[bn]);
    } else {
        // The touch area is derived from the row's y, not its slot: rows are 57 apart and each
        // starts 17 further left. A y of 170 gives k = 2 and an area starting at (102, 170).
        int k = (py - 56) / 57;
        inside = FingerIn(136 - 17 * k, 56 + 57 * k, 233, 55);
    }
    if (inside && mbLightMenu) {
        mfFadeOutAlpha = 255;
        // Alpha goes 0, 85, 170, 255 over four paints and is then held, as a larger value would
        // wrap round in AlphaOverWhite.
        if (mfFadeInAlpha > 255)
            mfFadeInAlpha = 255;
        PaintHighlight(slot, special, mfFadeInAlpha);
        // All rows share one pair of fade values, so only the row remembered here can fade out
        // after the finger leaves it.
        miLightItemBak = slot;
        mfFadeInAlpha += 85;
    } else if (slot == miLightItemBak) {
        // The next touch starts from transparent again, while this row goes 255, 170, 85, 0 and
        // then stays at 0.
        mfFadeInAlpha = 0;
        if (mfFadeOutAlpha < 0)
            mfFadeOutAlpha = 0;
        printf("\nfade out : %f ", mfFadeOutAlpha);
        printf("\nitem bak : %d ", miLightItemBak);
        PaintHighlight(slot, special, mfFadeOutAlpha);
        mfFadeOutAlpha -= 85;
    }
    ASprite::SetVclip(false);
}

void CMenu::PaintHighlight(int slot, bool special, float a) {
    Graphics::getInstance()->SetTexColor((int)AlphaOverWhite((int)a));
    ASprite* strip = MenuSprite(57);
    if (special)
        strip->PaintFrame(32, 0, 0, 0, 0, 0);
    else
        strip->PaintFrame(mbPaintVMenu ? 19 : 7, miItemPosX[slot], miItemPosY[slot], 0, 0, 0);
}

void CMenu::paintMoveCard(int frame) {
    for (int i = 0; i < 4; i++) {
        x[i] = 119;
        // All four cards lie on one another and rise from y 100 to 74.4 over frames 0 to 4.
        y[i] = 100 - 32 * frame / 5.0f;
    }
    paintCard();
}

void CMenu::paintRotCard(int frame) {
    for (int i = 0; i < 4; i++) {
        // Integer division fans the cards by index: in frame 9 they stand at 15, 28, 42 and 55
        // degrees. The sine and cosine below put them on a circle of radius 65 around (119, 132).
        zAngle[i] = 15 + frame * i * 15 / 10;
        float rad = zAngle[i] * 6.2831853f / 360.0f;
        x[i] = 119 - 65 * sinf(rad);
        y[i] = 132 - 65 * cosf(rad);
    }
    paintCard();
}

void CMenu::paintCard() {
    ASprite* cards = MenuSprite(54);
    if (!cards)
        return;
    // Painted from the last card to the first, so card 0 lies on top; its frame is 4 and that of
    // card 3 is 1.
    for (int i = 3; i >= 0; i--) {
        ASprite::SetCustomCenter(0, 0);
        // The rotation goes through render state shared with other sprites, so the transform and
        // the custom centre are undone after each card.
        g2DCommRI.rot = zAngle[i] * kFixedOne;
        g2DCommRI.transform |= IS_ROT | IS_Z;
        cards->PaintFrame(4 - i, (int)x[i], (int)y[i], 0, 0, 0);
        cards->resetTransform();
        ASprite::UnsetCustomCenter();
    }
}
