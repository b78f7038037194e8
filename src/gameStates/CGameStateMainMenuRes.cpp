// Packs, sprites and the menus of the main menu: the loading protocol the
// shell drives, Initialize with its 22 menu widgets, and the teardown.
#include <cstdio>

#include "ASprite.h"
#include "CGame.h"
#include "CGameProfile.h"
#include "CGameStateMainMenu.h"
#include "CMenu.h"
#include "CResFile.h"
#include "Graphics.h"
#include "cSoundMngSDL.h"
#include "cString.h"

namespace {
// Both counts must match the lists below exactly: a larger count would leave null names at the end
// of the list, and a smaller one does not compile.
const int kMenuPackCount = 12;
const int kMatchPackCount = 17;

// Fills the caller's array with pointers only, so randColor must stay valid while the array is in
// use. The list is built afresh on each call, because the language pack names are read from
// globals at that moment.
void MenuPacks(const char* packs[kMenuPackCount], const char* randColor) {
    const char* list[kMenuPackCount] = {"MatchMenu.bin",  "font2.bin",        "MainMenu.bin", "IGMMenu.bin",
                                        "iconlib.bin",    "MenuInterface.bin", randColor,     "RewardCups.bin",
                                        "RewardGrids.bin", "Score.bin",        g_ResLanguageBIN_Interface,
                                        g_ResLanguageBIN_OUT};
    for (int i = 0; i < kMenuPackCount; i++)
        packs[i] = list[i];
}

void MatchPacks(const char* packs[kMatchPackCount]) {
    const char* list[kMatchPackCount] = {"background.bin", "card.bin", "cardDark.bin", "challenge.bin",
                                         g_ResLanguageBIN_Chall2, g_ResLanguageBIN_Chall3, "ZAX1.bin", "ZAX2.bin",
                                         "ZAX3.bin", "ZAX4.bin", "ZAX5.bin", "ZAX6.bin", "ZAX7.bin", "ZAX8.bin",
                                         "Score.bin", g_ResLanguageBIN_Interface, g_ResLanguageBIN_ChangeColor};
    for (int i = 0; i < kMatchPackCount; i++)
        packs[i] = list[i];
}

// Sprites of the menu, in loading order; sprite 4's and 70's animations start
// once they are loaded.
const int kSpritesFirst[] = {60, 67, 64, 65, 66, 69, 68, 41, 49, 46, 86, 87, 88, 89, 90, 91, 4};
const int kSpritesSecond[] = {43, 51, 52, 72, 73, 70};
const int kSpritesThird[] = {94, 45, 71};
// Holds the same 26 ids as the three loading tables together. A sprite added to one of those
// belongs here too, or IsClassReady reports true without waiting for it.
const int kReadySprites[] = {60, 67, 64, 65, 66, 69, 68, 49, 41, 46, 86, 87, 88, 89, 90, 91, 4,
                             43, 51, 52, 72, 73, 70, 94, 45, 71};
// Covers all the ids of the loading tables, plus 30, 32, 33 and 80 to 85, which ClassInitialize
// does not load.
const int kUnloadSprites[] = {60, 41, 49, 67, 64, 65, 69, 68, 80, 81, 82, 83, 84, 85, 66, 46, 86, 87,
                              88, 89, 90, 91, 4,  51, 30, 43, 32, 33, 52, 72, 73, 70, 94, 45, 71};

// Label ids: kBlank is the one-space text the screen never shows, kEmpty an
// empty text.
const int kBlank = -1;
// Both markers are negative and Label tests them before the string table, so neither is looked up
// as a text id.
const int kEmpty = -2;

const char* Label(int id) {
    // Tested before the string table, so a blank label stays one space even when no table is set.
    if (id == kBlank)
        return " ";
    if (id == kEmpty || !CGameState::m_textString)
        return "";
    return CGameState::m_textString->GetString(id);
}

// Null ids make every label blank. A menu with texts must keep count within MAX_ITEMS, since the
// loop fills no more labels than that while Initialize still receives the full count.
CMenu* NewMenu(tMemoryType pool, int count, const int* ids, bool noString = false) {
    CMenu* m = new (pool) CMenu(CGameState::moKeypad, fontManager::fontMenu, Graphics::getInstance(), pool);
    // A menu without texts (the name wheel) may count more items than one with them.
    const char* labels[CMenu::MAX_ITEMS];
    for (int i = 0; !noString && i < count && i < CMenu::MAX_ITEMS; i++)
        labels[i] = Label(ids ? ids[i] : kBlank);
    m->Initialize(count, noString ? nullptr : labels, noString);
    return m;
}

// A plain list menu: no dark items, centred text.
CMenu* NewListMenu(tMemoryType pool, int count, const int* ids) {
    CMenu* m = NewMenu(pool, count, ids);
    m->SetAllowDark(false);
    m->SetFontAligh(544);
    return m;
}

// Item positions, as SetItemPos takes them, from two tables.
void Place(CMenu* m, int n, const int* xs, const int* ys) {
    // Writes the widget's position fields directly. n is the number of places, not of items, and
    // also becomes the shown count; it must fit both tables.
    for (int i = 0; i < n; i++)
        m->miItemPosX[i] = xs[i], m->miItemPosY[i] = ys[i];
    m->miItemShowNum = n;
}

// Column D slants left from top to bottom; column E is its last three places.
const int kColX[4] = {263, 246, 229, 212}, kColY[4] = {86, 143, 200, 257};
// Each place is 17 further left and 57 lower than the one before. A count of 3 gives (263,86),
// (246,143) and (229,200); the tables hold four places, so count must not exceed 4.
void SetColumnD(CMenu* m, int count) { Place(m, count, kColX, kColY); }
// Starting one entry in gives (246,143), (229,200) and (212,257), which uses the tables up to
// their very end.
void SetColumnE(CMenu* m) { Place(m, 3, kColX + 1, kColY + 1); }

// Rule rows R(n, d): rows at x 37, y d + 54 + 24k; sub-items at subX, y d + 55 + 24k.
void SetRuleRows(CMenu* m, int n, int d, int subX) {
    // With d 17 the first row lies at y 71 and its sub-item at 72; the ninth row lies at 17 + 54 +
    // 192 = 263. The scratch arrays limit n to MAX_ITEMS.
    int xs[CMenu::MAX_ITEMS], ys[CMenu::MAX_ITEMS];
    for (int k = 0; k < n; k++) {
        xs[k] = 37, ys[k] = d + 54 + 24 * k;
        m->miSubItemPosX[k] = subX, m->miSubItemPosY[k] = d + 55 + 24 * k;
    }
    Place(m, n, xs, ys);
}

// The labels are passed as separate arguments, so each size needs its own call. Only 1, 2, 3 and 5
// are handled; another count adds nothing and gives no message, so a new size needs a new case.
void AddSubs(CMenu* m, int item, int count, const int* ids) {
    switch (count) {
    case 1: m->addSubMenu(item, 1, Label(ids[0])); break;
    case 2: m->addSubMenu(item, 2, Label(ids[0]), Label(ids[1])); break;
    case 3: m->addSubMenu(item, 3, Label(ids[0]), Label(ids[1]), Label(ids[2])); break;
    case 5: m->addSubMenu(item, 5, Label(ids[0]), Label(ids[1]), Label(ids[2]), Label(ids[3]), Label(ids[4])); break;
    default: break;
    }
}

// Look shared by the custom rule menu and the room rule menu. Sub-item alignment is left out
// because the two differ there: each caller sets it afterwards.
void RuleStyle(CMenu* m, float subScale) {
    m->SetAllowDark(false);
    m->SetHaveSub(true, CMenu::CUSTEM_MODE);
    m->SetPaintMenuBG(false);
    m->SetFontAligh(528);
    m->SetSubFontScale(subScale);
    m->SetAutoPaint(false);
    // The casts are needed because these constants do not fit a signed int. Passing the same value
    // twice gives both colour slots one colour.
    m->SetFontColor((int)0xFFFFFFFF, (int)0xFFFFFFFF);
    m->SetSubFontColor((int)0xFF202020, (int)0xFF202020);
}
}  // namespace

// More than a query: it also builds the colour pack's name in mcResString, which InitializeResPack
// reads later, so it has to run first. With miRandBGID 3 the name is RANDCOLOR3.bin. The menu's
// own packs are checked only once the base class reports its packs ready.
bool CGameStateMainMenu::IsResPackReady() {
    mbHaveBG = true;
    snprintf(mcResString, sizeof(mcResString), "RANDCOLOR%d.bin", mpGame->msRandBG.miRandBGID);
    printf("\nload color res %s", mcResString);
    if (!CGameState::IsResPackReady())
        return false;
    const char* packs[kMenuPackCount];
    MenuPacks(packs, mcResString);
    return CResFile::IsResPacksReady(packs, kMenuPackCount);
}

// The match's packs go first; the two that both lists hold are reopened.
void CGameStateMainMenu::InitializeResPack() {
    const char* match[kMatchPackCount];
    MatchPacks(match);
    // Score.bin and the language interface pack are in both lists. Unloading after the menu's load
    // would close them while the menu needs them.
    CResFile::UnloadPacks_NameInList(match, kMatchPackCount);
    CGameState::InitializeResPack();
    const char* packs[kMenuPackCount];
    // Relies on mcResString as IsResPackReady left it; the name is not formed again here.
    MenuPacks(packs, mcResString);
    CResFile::LoadPacks_NameInList(packs, kMenuPackCount);
}

// One empty sprite slot is enough to answer false, and the base class is asked only when all slots
// are filled.
bool CGameStateMainMenu::IsClassReady() {
    for (int s : kReadySprites)
        if (!ASprite::gSprite[s])
            return false;
    return CGameState::IsClassReady();
}

// Loads in three batches, because sprites 4 and 70 get their animations started right after the
// batch that ends with them. Keep each of them in a batch that comes before its start call.
void CGameStateMainMenu::ClassInitialize() {
    CGameState::ClassInitialize();
    for (int s : kSpritesFirst)
        ASprite::LoadGSprite(s, -1, POOL_DYNAMIC);
    // The slot is tested because it can still be empty after the load; the animations are then
    // skipped.
    if (ASprite* help = ASprite::gSprite[4]) {
        help->SetCurrentAnimation(0, true);
        help->SetCurrentAnimation(1, true);
    }
    for (int s : kSpritesSecond)
        ASprite::LoadGSprite(s, -1, POOL_DYNAMIC);
    if (ASprite* frame = ASprite::gSprite[70])
        frame->SetCurrentAnimation(0, true);
    for (int s : kSpritesThird)
        ASprite::LoadGSprite(s, -1, POOL_DYNAMIC);
}

// Tears down in reverse: music is stopped before its track is unloaded, sprites go before the
// packs, and the base class comes last.
void CGameStateMainMenu::ClassFinalize() {
    SoundEngine_StopBackgroundMusic(false);
    SoundEngine_UnloadBackgroundMusicTrack();
    ASprite::UnloadGSprite(95);
    printf("\n------------finaliza  mainmenu---------------------");
    for (int s : kUnloadSprites)
        ASprite::UnloadGSprite(s);
    // Names all six colour packs, 0 to 5, so the one in use is released whatever miRandBGID was. A
    // further colour pack would have to be added here. font2.bin, which the menu list loads, is
    // not in this list.
    const char* packs[] = {"CHOOSE_COLOR.bin", "RANDCOLOR0.bin", "RANDCOLOR1.bin", "RANDCOLOR2.bin",
                           "RANDCOLOR3.bin",   "RANDCOLOR4.bin", "RANDCOLOR5.bin", g_ResLanguageBIN_CR,
                           g_ResLanguageBIN_OUT, "MatchMenu.bin", "IGMMenu.bin", "iconlib.bin",
                           "MenuInterface.bin", "RewardCups.bin", "RewardGrids.bin", "MainMenu.bin",
                           "Score.bin",        g_ResLanguageBIN_Interface};
    for (const char* p : packs)
        CResFile::UnloadPack(p);
    CGameState::ClassFinalize();
}

// The base class goes first. NewMenu reads the shared keypad and string table while the menus are
// built, so both must be set by then; without the table, labels other than blanks come out empty.
void CGameStateMainMenu::Initialize() {
    CGameState::Initialize();
    CreateMenus();
}

// Makes the main menu current, so mpMenuMain must already exist. CreateMenus builds it before
// CreateProfileMenus calls this.
void CGameStateMainMenu::ResetNameFields() {
    mpMenu = mpMenuMain;
    miProfileAction = EProAction_None;
    PresetDefaultName();
    mbPressMenuKey = mbNoWifi = mbNoBluetooth = false;
    mfLightChangeAngle = 0;
    miDeskLightTexColor = 0xFFFFFF;
    // Painted and target angle start equal and the speed is zero, so no turn is pending.
    mfRotCharPaintAngle = mfRotCharTarAngle = -26.0f;
    miRotCharAngle = miRotCharAngleBak = -26;
    mfRotCharSpeed = 0;
    miIconSelect = 0;
}

// The menus in creation order, with the shared fields set where they stand
// between them.
void CGameStateMainMenu::CreateMenus() {
    // The order matters: the main menu has to exist before CreateProfileMenus, which makes it the
    // current one through ResetNameFields.
    tMemoryType pool = _memType;
    mpMenuAnim = NewMenu(pool, 9, nullptr);
    mpMenuAnim->SetSound(false);
    static const int mainIds[] = {5, 6, 7, 14};
    mpMenuMain = NewListMenu(pool, 4, mainIds);
    SetColumnD(mpMenuMain, 4);
    mpMenuMain->SetHaveKPB(true);
    static const int infoIds[] = {12, 11, 13};
    mpMenuMainInfo = NewListMenu(pool, 3, infoIds);
    SetColumnD(mpMenuMainInfo, 3);
    static const int modeIds[] = {8, 9};
    mpMenuMode = NewListMenu(pool, 2, modeIds);
    // The second entry sits at x 250, not at column D's 246, so the places are given by hand.
    mpMenuMode->SetItemPos(2, 263, 86, 250, 143);
    CreateListMenus();
    CreateProfileMenus();
    CreateGameMenus();
    CreateRuleMenus();
}

void CGameStateMainMenu::CreateListMenus() {
    tMemoryType pool = _memType;
    static const int multiIds[] = {462, 463, 464};
    mpMenuMultiPlayMode = NewListMenu(pool, 3, multiIds);
    SetColumnD(mpMenuMultiPlayMode, 3);
    mpMenuRoomList = NewListMenu(pool, 3, nullptr);
    mpMenuRoomList->SetItemPos(3, 161, 73, 161, 73, 161, 73);
    mpMenuRoomList->SetAutoPaint(false);
    mpMenuRoomInfo = NewListMenu(pool, 5, nullptr);
    mpMenuRoomInfo->SetItemPos(5, 162, 55, 161, 79, 159, 103, 151, 127, 141, 150);
    static const int wifiIds[] = {465, 466};
    mpMenuWifiAction = NewListMenu(pool, 2, wifiIds);
    SetColumnD(mpMenuWifiAction, 2);
    ajustSoundVol = ajustMusicVol = false;
    static const int optionIds[] = {16, 62, 485, 50};
    mpMenuOption = NewMenu(pool, 4, optionIds);
    mpMenuOption->SetAllowDark(false);
    mpMenuOption->SetItemPos(4, 247, 86, 230, 143, 213, 200, 196, 257);
    mpMenuOption->SetHaveSub(true, CMenu::OPTION_MODE);
    static const int onOff[] = {40, 41};
    AddSubs(mpMenuOption, 0, 2, onOff);
    AddSubs(mpMenuOption, 1, 2, onOff);
    // Only the first row's x depends on the language: 219 in French, 208 in Japanese, 243
    // otherwise.
    int x0 = g_LanguageInternalId == LANG_FR ? 219 : g_LanguageInternalId == LANG_JP ? 208 : 243;
    // The switch's On/Off follows its entry's text; the effects one starts
    // further left so that it stays inside the button after "Effects".
    mpMenuOption->SetSubItemPos(4, x0, 86, 210, 143, 209, 200, 192, 257);
    mpMenuOption->SetSubFontAligh(544);
    mpMenuOption->SetSubFontScale(0.85f);
    // Sub-item 0 stands for a flag that is set and 1 for one that is clear. Rows and channels are
    // numbered the opposite way round: music is row 0 but channel 1, effects are row 1 but channel
    // 0.
    mpMenuOption->miItemSubSelect[1] = mbEffect ? 0 : 1;
    mpMenuOption->miItemSubSelect[0] = mbMusic ? 0 : 1;
    // Applies the flags to the channels too, so that what is heard agrees with the switches just
    // set.
    mpGame->enableChannel(1, mbMusic);
    mpGame->enableChannel(0, mbEffect);
}

void CGameStateMainMenu::CreateProfileMenus() {
    tMemoryType pool = _memType;
    static const int masterIds[] = {51, 52, 54, 53};
    mpMenuProfileMaster = NewListMenu(pool, 4, masterIds);
    SetColumnD(mpMenuProfileMaster, 4);
    mpMenuProfile = NewListMenu(pool, 5, nullptr);
    // Five items share three places, 45 apart.
    mpMenuProfile->SetItemPos(3, 161, 73, 161, 118, 161, 163);
    mpMenuProfile->SetAutoPaint(false);
    mpMenuProfile->SetShowButton(false);
    // Created without texts, so kWheelGlyphs is not bound by MAX_ITEMS.
    mpMenuNameSelect = NewMenu(pool, kWheelGlyphs, nullptr, true);
    mpMenuNameSelect->SetReverseDirection(true);
    mpMenuNameSelect->ResetSelectTo(3);
    ResetNameFields();
    // Entries 12 and 15 are empty rather than blank. The table has 16 entries; if kIconCount grew,
    // the new ones would be zero, which Label looks up as text 0, so extend the table with it.
    static const int iconIds[kIconCount] = {kBlank, kBlank, kBlank, kBlank, kBlank, kBlank, kBlank, kBlank,
                                            kBlank, kBlank, kBlank, kBlank, kEmpty, kBlank, kBlank, kEmpty};
    mpMenuIcon = NewMenu(pool, kIconCount, iconIds);
    // Twelve places for kIconCount items, in three rows of four: columns 71 apart from x 128, rows
    // 57 apart from y 99. The show step of 4 set below equals one row.
    mpMenuIcon->SetItemPos(12, 128, 99, 199, 99, 270, 99, 341, 99, 128, 156, 199, 156, 270, 156, 341, 156, 128,
                           213, 199, 213, 270, 213, 341, 213);
    mpMenuIcon->SetAllowDark(false);
    mpMenuIcon->SetLoop(false);
    mpMenuIcon->SetAutoPaint(false);
    mpMenuIcon->SetPaintMenuBG(false);
    mpMenuIcon->SetShowStep(4);
}

void CGameStateMainMenu::CreateGameMenus() {
    tMemoryType pool = _memType;
    sUserProfile* u = User();
    static const int briefIds[] = {226, 227, 228};
    mpMenuBrief = NewListMenu(pool, 3, briefIds);
    SetColumnE(mpMenuBrief);
    mpMenuBrief->SetAutoPaint(false);
    // The third entry is switched off from a value of 3 upwards; at 2 it is still active. Without
    // a user record it stays active.
    if (u && u->UnlockRewardGrids > 2)
        mpMenuBrief->SetMenuItemUnActive(2);
    mpMenuBrief->ResetSelectTo(2);
    static const int onlineIds[] = {465, 466, 193};
    mpMenuOnlineAction = NewListMenu(pool, 3, onlineIds);
    SetColumnE(mpMenuOnlineAction);
    mpMenuOnlineAction->SetAutoPaint(false);
    mpMenuOnlineAction->ResetSelectTo(2);
    mpMenuHelp = NewListMenu(pool, 21, nullptr);
    mpMenuHelp->SetSound(false);
    mpMenuHelp->SetAutoPaint(false);
    mpMenuHelp->SetLoop(false);
    miHelpScrollX = 0;
    mpMenuRewardCups = NewListMenu(pool, 10, nullptr);
    mpMenuRewardCups->SetItemPos(2, 60, 85, 60, 175);
    mpMenuRewardCups->SetAutoPaint(false);
    mpMenuConfirmDia = NewMenu(pool, 2, nullptr);
    mpMenuConfirmDia->SetLoop(true);
    // The opening screen comes from meMenuInitState, which must therefore be set before Initialize
    // runs.
    meMenuCtrlState = meMenuInitState;
    printf("\n-------Enter mainmenu init state : %d", (int)meMenuCtrlState);
    mbIsInit = true;
    InitializeTableState();
    // The finished puzzle picture pulses only while miShineTime is below kShineFrames, so a count
    // left over from before would shorten or skip the pulse.
    miShineTime = miUnlockAnimCtrl = 0;
    meMenuConfirmDia = NoNeedConfirm;
    static const int diffIds[] = {31, 32, 33};
    mpDiffcultyChoose = NewListMenu(pool, 3, diffIds);
    SetColumnD(mpDiffcultyChoose, 3);
    // The widget keeps one inactive item: the second rule wins.
    if (!u || !u->mbUnLockDiffculty2)
        mpDiffcultyChoose->SetMenuItemUnActive(2);
    // A missing user record counts as locked. With both difficulties locked, both calls run and
    // item 1 is the one that ends up inactive.
    if (!u || !u->mbUnLockDiffculty1)
        mpDiffcultyChoose->SetMenuItemUnActive(1);
    selectHelpHint = miHelpMoveDir = miHelpDeltaX = 0;
    mbMoveHelp = false;
    // Centres lie 352 apart: 200, 552, 904 and so on up to 7592 for index 21. That is one more
    // centre than the help menu has items.
    for (int i = 0; i < 22; i++)
        miHelpCenterX[i] = 200 + 352 * i;
    miHelpDeltaYBak = 0;
    mbScrollPage = false;
    miStaticDeltaYBak = 0;
}

void CGameStateMainMenu::CreateRuleMenus() {
    tMemoryType pool = _memType;
    sProfile& store = CGameProfile::getInstance()->msProfile;
    // A current user outside the slots, such as -1, falls back to slot 0, so the index into
    // msMatchSave stays within the slot range.
    int cur = store.miCurUser >= 0 && store.miCurUser < PROFILE_USER_SLOTS ? store.miCurUser : 0;
    // Points into the stored profile and is only read here. The selections are copied from it
    // once, so later changes to the record do not reach these menus by themselves.
    const int* rule = store.msMatchSave[cur].miCustomRule;
    static const int ruleIds[] = {20, 21, 22, 23, 24, 26, 28, 29, 30};
    mpRuleMenu = NewMenu(pool, 9, ruleIds);
    SetRuleRows(mpRuleMenu, 9, g_LanguageInternalId == LANG_JP ? 14 : 17, 337);
    // The order in each table carries meaning: a stored rule value is used as the index of its
    // sub-item. A stored 0 for row 3 shows text 37 and a 1 shows 36, so reordering a table changes
    // what saved rules mean.
    static const int s0[] = {31, 32, 33}, s1[] = {34, 35}, s2[] = {406, 407, 408, 409, 410}, s3[] = {37, 36},
                     s4[] = {38, 39}, s5[] = {40, 41}, s8[] = {44};
    RuleStyle(mpRuleMenu, 0.75f);
    AddSubs(mpRuleMenu, 0, 3, s0);
    AddSubs(mpRuleMenu, 1, 2, s1);
    AddSubs(mpRuleMenu, 2, 5, s2);
    AddSubs(mpRuleMenu, 3, 2, s3);
    AddSubs(mpRuleMenu, 4, 2, s4);
    for (int i = 5; i <= 7; i++)
        AddSubs(mpRuleMenu, i, 2, s5);
    AddSubs(mpRuleMenu, 8, 1, s8);
    mpRuleMenu->SetSubFontAligh(544);
    // Stops at 8 because the ninth row has a single sub-item and takes no value from the stored
    // rules.
    for (int i = 0; i < 8; i++)
        mpRuleMenu->miItemSubSelect[i] = rule[i];

    static const int chooseIds[] = {375, 376, 377, 378}, seatSubs[] = {55, 56, 41};
    mpMenuChoose = NewListMenu(pool, 4, chooseIds);
    SetColumnD(mpMenuChoose, 4);
    mpMenuChoose->SetHaveSub(true, CMenu::MULTI_MODE);
    for (int i = 0; i < 4; i++)
        AddSubs(mpMenuChoose, i, 3, seatSubs);
    // Each sub-item sits 55 to the right of its row in column D, for example 318 beside 263, so
    // the two slant together.
    mpMenuChoose->SetSubItemPos(4, 318, 86, 301, 143, 284, 200, 267, 257);
    mpMenuChoose->SetSubFontAligh(544);

    static const int roomRuleIds[] = {23, 28, 29, 24, 26};
    mpMenuRoomRule = NewMenu(pool, 5, roomRuleIds);
    // Korean uses the tighter offset here as well, while the custom rule menu applies it to
    // Japanese only.
    bool tight = g_LanguageInternalId == LANG_JP || g_LanguageInternalId == LANG_KR;
    SetRuleRows(mpMenuRoomRule, 5, tight ? 14 : 17, 267);
    RuleStyle(mpMenuRoomRule, 0.75f);
    AddSubs(mpMenuRoomRule, 0, 2, s3);
    AddSubs(mpMenuRoomRule, 1, 2, s5);
    AddSubs(mpMenuRoomRule, 2, 2, s5);
    AddSubs(mpMenuRoomRule, 3, 2, s4);
    AddSubs(mpMenuRoomRule, 4, 2, s5);
    mpMenuRoomRule->SetSubFontAligh(528);
    // These rows are five of the custom rules in another order, so each needs its index in the
    // stored rules. Row 1 shows text 28, which is entry 6 of ruleIds, and so reads rule[6]. Change
    // this table together with roomRuleIds and the AddSubs calls above.
    static const int fromRule[5] = {3, 6, 7, 4, 5};
    for (int i = 0; i < 5; i++)
        mpMenuRoomRule->miItemSubSelect[i] = rule[fromRule[i]];
}
