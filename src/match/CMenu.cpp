#include "CMenu.h"

#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "CGame.h"
#include "Graphics.h"

bool CMenu::mbInAnimation = false;

namespace {
const float kPi = 3.14159265f;
const float kHalfPi = 1.570796325f;

float DegToRad(float d) { return d * 6.2831853f / 360.0f; }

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
    SetLean(0);
}

CMenu::~CMenu() {
    Detach();
    Release();
}

void* CMenu::operator new(size_t size, tMemoryType memType) { return ::operator new(size, memType); }
void CMenu::operator delete(void* p) { ::operator delete(p, 0); }

void CMenu::Initialize(int count, const char** texts, bool noString) {
    Release();
    count = ClampItemCount(count);
    miMenuItemCount = miItemShowNum = count;
    mbHaveString = !noString;
    if (noString)
        return;
    miStringCount = count;
    mpMenuItemString = static_cast<char**>(::operator new[](sizeof(char*) * (count ? count : 1), _memType));
    miSleekItemState = ESleekItemSelect;
    for (int i = 0; i < count; i++) {
        const char* text = (texts && texts[i]) ? texts[i] : "";
        size_t len = strlen(text) + 1;
        mpMenuItemString[i] = static_cast<char*>(::operator new[](len, _memType));
        memcpy(mpMenuItemString[i], text, len);
    }
    int spacing = miMenuItemHeightBetween;
    for (int i = 0; i < count; i++) {
        miItemPosX[i] = miMenuItemCenterX;
        miItemPosY[i] = i * spacing + miMenuItemCenterY - (spacing * count) / 2 + count / 2;
    }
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
    miItemShowNum = ReadPositions(count, args, miItemPosX, miItemPosY);
    va_end(args);
}

void CMenu::SetSubItemPos(int count, ...) {
    va_list args;
    va_start(args, count);
    miItemShowNum = ReadPositions(count, args, miSubItemPosX, miSubItemPosY);
    va_end(args);
}

void CMenu::addSubMenu(int item, int count, const char* first, ...) {
    if (item < 0 || item >= miStringCount || !mbHaveSubItem || !mpItemSubString)
        return;
    if (count < 0)
        count = 0;
    if (count > MAX_SUB_ITEMS)
        count = MAX_SUB_ITEMS;
    va_list args;
    va_start(args, first);
    for (int s = 0; s < count; s++) {
        const char* text = s == 0 ? first : va_arg(args, const char*);
        CopyBounded(mpItemSubString[item][s], text, SUB_TEXT_SIZE);
    }
    va_end(args);
    miItemSubCount[item] = count;
}

void CMenu::ModifyItemPos(int slot, int px, int py) {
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

void CMenu::ResetSelectTo(int item) { miCurrentSelect = miLastCurrentSelect = miLastSelect = item; }

void CMenu::TriggerShine(int key) {
    if (miShineTime == SHINE_IDLE)
        miShineTime = SHINE_IDLE - 1;
    miTriggerKey = key;
    printf("\n---Trigger time %d--key %d", miShineTime, key);
}

void CMenu::ResetShine() {
    miShineTime = SHINE_IDLE;
    mbMenuActive = false;
    if (mbHaveFade)
        CGameState::miAnimCtr = 0;
    mbHaveFade = false;
}

void CMenu::Update() {
    if (gp_GameApp && gp_GameApp->mbTouchOver) {
        mfFadeOutAlpha = 255;
        mfFadeInAlpha = 0;
        miLightItemBak = -1;
    }
    mbInAnimation = miShineTime != SHINE_IDLE || miDelayUnlock >= 1;
    if (!mbIsActive)
        return;
    if (miCurrentSelect < miItemShowBegin)
        miItemShowBegin -= miItemShowStep;
    else if (miCurrentSelect > miItemShowBegin + miItemShowNum - 1)
        miItemShowBegin += miItemShowStep;
    // A step wider than the distance must not leave the window before item 0.
    if (miItemShowBegin < 0)
        miItemShowBegin = 0;
    if (gp_GameApp && gp_GameApp->mbDrawLoading && !mbInLoadingMenu)
        return;
    miCircleCtrl = (miCircleCtrl + 1) % 30;
    mfCircleValue = sinf(miCircleCtrl / 30.0f * kPi);
    mfAlpha = 51 + 128 * sinf((SHINE_IDLE - miShineTime) / 10.0f * kHalfPi);
    if (miShineTime >= 1 && miShineTime < SHINE_IDLE) {
        // Nothing else moves while the shine runs.
        if (--miShineTime == 0) {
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
    if (!mbLoop) {
        // A jump written into the selection is cut to one step per update.
        if (miCurrentSelect > miLastCurrentSelect + 1)
            miCurrentSelect = miLastCurrentSelect + 1;
        else if (miCurrentSelect < miLastCurrentSelect - 1)
            miCurrentSelect = miLastCurrentSelect - 1;
    }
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
    miLastCurrentSelect = miCurrentSelect;
    if (miLastSelect != miCurrentSelect)
        mbSelectChange = true;
    if (miMenuAnimCount <= 14)
        miMenuAnimCount++;
    if (miMenuAnimCount >= 15) {
        mbSelectChange = false;
        miLastSelect = miCurrentSelect;
        miMenuAnimCount = 0;
    }
}

void CMenu::UpdateBackground() {
    int whole = (int)angle;
    if ((angle > 90 && angle < 180) || (angle > 270 && angle < 360))
        alpha = (int)(255 * sinf(DegToRad(2.0f * (whole % 90))));
    else
        alpha = 0;
    float s = sinf(DegToRad(angle)), c = cosf(DegToRad(angle));
    value = sqrtf(s * s * 17956 + c * c * 3844);
    if (value != 0) {
        pointX = 88 + cosf(DegToRad(angle + 113.8f)) * 8308 / value;
        pointY = 157 + sinf(DegToRad(angle + 113.8f)) * 8308 / value;
    }
    angle -= 3;
    if (angle <= 0)
        angle += 360;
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
    if (!mpItemSubString || item < 0 || item >= miStringCount || sub < 0 || sub >= MAX_SUB_ITEMS)
        return "";
    return mpItemSubString[item][sub];
}

void CMenu::Attach(bool reverse) {
    if (miShineTime != SHINE_IDLE || !CGame::moKeypad)
        return;
    CGame::moKeypad->AttachMenu(&miCurrentSelect, miMenuItemCount, 0, false, reverse && mbReverseDirection, 1);
}

void CMenu::AttachWrap() {
    if (!CGame::moKeypad)
        return;
    CGame::moKeypad->AttachMenu(&miCurrentSelect, miMenuItemCount, 0, true, mbReverseDirection, 1);
}

void CMenu::Detach() {
    if (!CGame::moKeypad || !CGame::moKeypad->IsAttached(&miCurrentSelect))
        return;
    printf("\n---Detach Menu--");
    CGame::moKeypad->DetachMenu();
}

bool CMenu::OnInput(eKSLInputCode code, eKSLInputType type, int p0, int p1) {
    if (!mbIsActive || mbLockMenu || miShineTime != SHINE_IDLE)
        return false;
    if (type == KSL_IT_DOWN && CGame::moKeypad)
        CGame::moKeypad->AttachMenu(&miCurrentSelect, miMenuItemCount, 0, mbLoop, mbReverseDirection, 1);
    else if (type == KSL_IT_UP)
        Detach();
    int item = miCurrentSelect;
    if (mpKeypad && mpKeypad->IsKeyPressed(4) && SubText(item, 0)[0] != '\0' && miItemSubCount[item] > 0) {
        if (gp_GameApp)
            gp_GameApp->PlaySpecificEffect(23, false);
        miItemSubSelect[item] = (miItemSubSelect[item] + 1) % miItemSubCount[item];
    }
    return false;
}

// ---- not yet wired to the sprite painter ----
void CMenu::Paint() {}
void CMenu::paintMenuStrip(int) {}
void CMenu::paintCard() {}
void CMenu::paintMoveCard(int) {}
void CMenu::paintRotCard(int) {}

// The white veil of the shine, for menus that fade.
void CMenu::paintFade() {
    if (!mbHaveFade || miShineTime < 1 || miShineTime >= SHINE_IDLE)
        return;
    Graphics* gfx = Graphics::getInstance();
    gfx->SetColor((int)(((uint32_t)(int)mfAlpha << 24) | 0x00FFFFFFu));
    gfx->FillRect(0, 0, Graphics::SCREEN_W, Graphics::SCREEN_H);
}
