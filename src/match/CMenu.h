// List-menu widget of every game state and of the shell's dialogs: up to 20
// items with up to five sub-item texts each, a selection with a window that
// follows it, and the confirmation flash (the shine): TriggerShine starts it,
// nine updates later the menu reports the item activated (mbMenuActive).
#pragma once

#include <cstddef>

#include "CKeypad.h"
#include "Memory.h"
#include "fontManager.h"

class ASprite;
class Graphics;

// The inline setters only store their argument; none of them moves the selection, starts a shine
// or repaints. The state is public as well, so a value can also change without going through a
// setter.
class CMenu {
public:
    enum ESleekItemState { ESleekItemNone = -1, ESleekItemSelect = 0, ESleekItemAdjust = 1 };
    enum ESubMenuMode { CUSTEM_MODE = 0, OPTION_MODE = 1, MULTI_MODE = 2 };

    // Sizes the fixed per-item arrays below, so an item or slot index must stay within 0 to 19.
    static constexpr int MAX_ITEMS = 20;
    static constexpr int MAX_SUB_ITEMS = 5;
    static constexpr int SUB_TEXT_SIZE = 32;
    // Shine counter: idle at 10, counts 9..1, activated at 0.
    static constexpr int SHINE_IDLE = 10;

    // font: a fontManager::tFont kind.
    CMenu(CKeypad* keypad, int font, Graphics* gfx, tMemoryType memType);
    virtual ~CMenu();

    // Declaring this form in the class hides the plain operator new, so a menu has to be created
    // as new (memType) CMenu(...).
    static void* operator new(size_t size, tMemoryType memType);
    static void operator delete(void* p);

    virtual void Initialize(int count, const char** texts, bool noString);
    virtual void Release();
    // The compiler checks neither the number nor the types of the arguments after count, so a
    // wrong count makes the callee read arguments that were not passed.
    virtual void SetItemPos(int count, ...);
    virtual void SetSubItemPos(int count, ...);
    virtual void addSubMenu(int item, int count, const char* first, ...);
    virtual void Update();
    virtual void Paint();
    virtual bool OnInput(eKSLInputCode code, eKSLInputType type, int p0, int p1);
    virtual void paintCard();
    virtual void paintMoveCard(int frame);
    virtual void paintRotCard(int frame);
    // The upper bound comes before the flag and the lower bound after it. Integers and booleans
    // convert into each other silently, so swapped arguments still compile.
    virtual void SetAttachWheelPad(int* var, int max, bool attach, int min);
    virtual void UpdateWheelPad() {}

    void TriggerShine(int key);
    void ResetShine();
    // Compares with the stored key and looks at neither the shine nor mbMenuActive. The stored key
    // has a default of 4, so a match alone does not prove that an item was activated.
    bool IsKeyTriggered(int key) const { return key == miTriggerKey; }
    // The flag is static: one menu's animation makes this true for all menus.
    static bool IsInAnim() { return mbInAnimation; }
    // True while the loading screen is drawn: menus other than the loading
    // menu then stand still. The application object plugs in its flag.
    static bool (*mpfnLoadingShown)();
    void ResetSelectTo(int item);
    void Attach(bool reverse);
    void AttachWrap();
    void Detach();
    // Both arrow tests look at the window of shown items. With 10 items, 5 shown and a window
    // starting at 3, both are true; starting at 5, 5 + 5 is no longer below 10 and the bottom
    // arrow goes.
    bool showTopArrow() const { return miItemShowBegin > 0; }
    bool showBottomArrow() const { return miItemShowBegin + miItemShowNum < miMenuItemCount; }
    void paintMenuStrip(int slot);
    void paintFade();
    void ModifyItemPos(int slot, int x, int y);
    void ModifySubItemPos(int slot, int x, int y);

    void SetFadeAnim(bool on) { mbHaveFade = on; }
    void SetAllowDark(bool on) { mbAllowDarkMenu = on; }
    // Marks the loading menu itself, the one that does not stand still while mpfnLoadingShown
    // reports true.
    void SetInLoading(bool on) { mbInLoadingMenu = on; }
    void SetPaintMenuBG(bool on) { mbPaintMenuBG = on; }
    void SetHaveKPB(bool on) { mbHaveKPB = on; }
    void SetShowButton(bool on) { mbShowButton = on; }
    void SetShowStep(int step) { miItemShowStep = step; }
    void ResetAnim() { miAnimCtrl = 0; }
    void SetMenuCount(int count);
    void SetLoop(bool on) { mbLoop = on; }
    void SetFontAligh(int anchor) { miAligh = anchor; }
    void SetSubFontAligh(int anchor) { miSubAligh = anchor; }
    // There is room for a single inactive item: a second call replaces the first, and
    // RecoverMunuItem stores -1 for none.
    void SetMenuItemUnActive(int item) { miUnActiveMenuITem = item; }
    void RecoverMunuItem() { miUnActiveMenuITem = -1; }
    void SetFontColor(int select, int notSelect);
    void SetSubFontColor(int select, int notSelect);
    void SetSubFontScale(float scale) { mfSubFontscale = scale; }
    void SetFontLean(float lean) { mfFontLean = lean; }
    void SetSubFontLean(float lean) { mfSubFontLean = lean; }
    void SetLean(float lean);
    // The argument goes into mbLightMenu as it is, not inverted, so true brings back the default.
    void SetUnLightMenu(bool on) { mbLightMenu = on; }
    void SetAutoPaint(bool on) { mbAutoPaintSubItem = on; }
    void SetLock(bool on) { mbLockMenu = on; }
    void SetSound(bool on) { mbHaveSound = on; }
    void SetReverseDirection(bool on) { mbReverseDirection = on; }
    void SetHaveSub(bool on, int mode);
    void SetStringOnButtonCanScroll(bool on) { m_StringOnButtonCanScroll = on; }
    void SetActive(bool on) { mbIsActive = on; }
    void SetPaintVMenu(bool on) { mbPaintVMenu = on; }

    // Starts as ESleekItemSelect (0), not as ESleekItemNone (-1).
    int miSleekItemState = 0;
    int miCurrentSelect = 0;
    int miLastCurrentSelect = 0;
    int miLastSelect = 0;
    bool mbSelectChange = false;
    int miMenuAnimCount = 0;
    bool mbCoverFade = false;
    int miShineTime = SHINE_IDLE;
    int miDelayUnlock = 0;
    // Not the same as mbIsActive: this one reports a finished shine, while mbIsActive is switched
    // from outside through SetActive.
    bool mbMenuActive = false;
    int miTriggerKey = 4;
    float angle = 0, pointX = 88, pointY = 157, value = 0;
    int alpha = 0;
    float mfFadeOutAlpha = 255, mfFadeInAlpha = 0;
    int miAnimCtrl = 0;
    float x[4] = {}, y[4] = {};
    int zAngle[4] = {};
    float R = 32;
    float mfScale = 1;
    float mfAlpha = 255;
    int miScaleCtrl = 0;
    int miCircleCtrl = 0;
    float mfCircleValue = 1;
    int miLightItemBak = -1;
    int miMenuItemCount = 0;
    char** mpMenuItemString = nullptr;
    char*** mpItemSubString = nullptr;
    int miItemSubSelect[MAX_ITEMS] = {};
    int miItemSubCount[MAX_ITEMS] = {};
    bool mbHaveSubItem = false;
    bool mbAutoPaintSubItem = true;
    bool mbPaintMenuBG = true;
    int miSubMenuItemMode = CUSTEM_MODE;
    int miMenuItemHeightBetween = 25;
    int miMenuItemCenterY = 160, miMenuItemCenterX = 200;
    int miWheelAngle = 21;
    // Unlike their neighbours, the position arrays have no default value here, so a slot needs a
    // position before anything reads it.
    int miItemPosX[MAX_ITEMS], miItemPosY[MAX_ITEMS];
    int miItemShowNum = 0;
    int miItemShowBegin = 0;
    int miItemShowStep = 1;
    bool mbShowButton = true;
    bool mbHaveKPB = false;
    int miSubItemPosX[MAX_ITEMS], miSubItemPosY[MAX_ITEMS];
    int miUnActiveMenuITem = -1;
    CKeypad* mpKeypad = nullptr;
    int miFontID;
    Graphics* mpGfx = nullptr;
    bool mbIsActive = true;
    bool mbInLoadingMenu = false;
    bool mbPaintConfirm = false;
    char* mpConfirmMsg = nullptr;
    int miConfirmItem = -1;
    bool mbConfirmChoose = true;
    bool mbAllowDarkMenu = true;
    int miFontSelectColor = -1, miFontNotSelectColor = -1;
    int miAligh = 544;
    float mfFontscale = 1, mfSubFontscale = 1;
    float mfFontLean = 0, mfSubFontLean = 0;
    bool mbLoop = false;
    bool mbAttachWheelPad = false;
    // Points at a variable of the caller, which has to stay alive for as long as it is attached.
    int* mpAttachWheelVar = nullptr;
    int miMaxAttachCount = 0, miMinAttachCount = 0;
    int miSubFontSelectColor = -1, miSubFontNotSelectColor = -1;
    int miSubAligh = 544;
    bool mbHaveFade = false;
    bool mbLockMenu = false;
    bool mbHaveSound = true;
    bool mbReverseDirection = false;
    bool mbHaveString = false;
    bool mbLightMenu = true;
    bool m_StringOnButtonCanScroll = false;
    bool mbPaintVMenu = false;
    tMemoryType _memType;

    static bool mbInAnimation;

private:
    // Items whose texts this menu allocated; SetMenuCount may show fewer.
    int miStringCount = 0;

    void UpdateSelection();
    void UpdateBackground();
    const char* SubText(int item, int sub) const;
    void PaintBackground();
    void PaintStrips();
    void PaintArrows();
    // Slot and item are passed apart because the window scrolls: the slot is the place on screen,
    // the item the index into the texts. With miItemShowBegin at 3, the first place shows item 3.
    void PaintItemText(ASprite* font, int slot, int item);
    void PaintScrollingText(ASprite* font, const char* text, int x, int y);
    void PaintSubItemText(ASprite* font, int slot, int item, const char* itemText);
    void PaintPairedRow(ASprite* font, int slot, int item, const char* label);
    void PaintHighlight(int slot, bool special, float alpha);
};
