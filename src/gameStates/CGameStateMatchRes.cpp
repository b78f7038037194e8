// Match state: its resources by sub-state. The background chooser and the
// card table each have their own packs and sprites; a switch between them
// makes the readiness check fail on the next frame, and the loading protocol
// unloads the one set and loads the other. Also the teardown of all of them.
#include <cstdio>

#include "ASprite.h"
#include "CCard.h"
#include "CGameStateMatch.h"
#include "CResFile.h"
#include "cSoundMngSDL.h"

// The table lists hold a pointer to this buffer, not a copy of its text, so a pack check, load or
// unload works with whatever name it holds at that moment.
extern char szWinLosePackName[32];

namespace {
const int kChooserPackCount = 12;
// Must match the list in TablePacks; InitializeResPack also relies on the last three places of
// that list, 10 to 12.
const int kTablePackCount = 13;
const int kChooserSprites[] = {107, 108, 4};
// The table's sprites besides the background, the arrows and the cards.
const int kTableSprites[] = {0, 1, 12, 16, 17, 22, 23, 26, 28, 27, 29, 44, 14, 18, 19, 20, 42, 43, 15, 21, 24, 13, 41, 60, 25, 4};

// Fills the caller's array, which the caller may then alter. InitializeResPack overwrites place 1,
// so the order of the first two names matters.
void ChooserPacks(const char* names[kChooserPackCount]) {
    static const char* const kNames[kChooserPackCount] = {"background.bin", "font2.bin", "ZAXBG.bin", "ZAX1.bin",
                                                          "ZAX2.bin", "ZAX3.bin", "ZAX4.bin", "ZAX5.bin",
                                                          "ZAX6.bin", "ZAX7.bin", "ZAX8.bin", "IGMMenu.bin"};
    for (int i = 0; i < kChooserPackCount; i++)
        names[i] = kNames[i];
}

// The list is rebuilt on each call because the language packs and the background can differ
// between calls. The entries are bare pointers, so the background buffer must outlive the caller's
// use of the list.
void TablePacks(const char* names[kTablePackCount], const char* background) {
    const char* list[kTablePackCount] = {"background.bin", background, "card.bin", "cardDark.bin",
                                         g_ResLanguageBIN_Interface, "challenge.bin", g_ResLanguageBIN_Chall2,
                                         g_ResLanguageBIN_Chall3, "IGMMenu.bin", "iconlib.bin",
                                         g_ResLanguageBIN_ChangeColor, szWinLosePackName, "Score.bin"};
    for (int i = 0; i < kTablePackCount; i++)
        names[i] = list[i];
}

// A range test on the enumerators: a state declared between these two counts as a table state and
// gets the table's packs and sprites.
bool IsTableState(int s) {
    return s >= CGameStateMatch::eDealCards && s <= CGameStateMatch::eIGMWaiting;
}

void Load(int id) { ASprite::LoadGSprite(id, -1, POOL_DYNAMIC); }

// A sprite that is not loaded is skipped, so this may be called right after a load without
// checking its result.
void Restart(int id, int anim) {
    if (ASprite* s = ASprite::gSprite[id])
        s->SetCurrentAnimation(anim, false);
}
}  // namespace

// Maps a background number to a sprite id. Number 3 gives 113 for type 0 (table background), 101
// for type 1 (chooser picture) and 114 for the remaining type (arrows). Numbers outside 1 to 8
// fall back to 1, so the ids stay within 109 to 123, 99 to 106 and 110 to 124.
int CGameStateMatch::BinToSprite(int binID, int type) {
    if (binID < 1 || binID > 8)
        binID = 1;
    return type == 0 ? 107 + 2 * binID : type == 1 ? 98 + binID : 108 + 2 * binID;
}

bool CGameStateMatch::IsResPackReady() {
    // Taking 98 off the type 1 id gives back the background number after its range check: 3 gives
    // 101 and then ZAXBG3.bin, while 0 or 9 gives ZAXBG1.bin. This runs before the state is looked
    // at, because InitializeResPack uses the name without building it.
    snprintf(BgNameBin, sizeof(BgNameBin), "ZAXBG%d.bin", BinToSprite(miBGID, 1) - 98);
    if (meCrtState == eIDLE) {
        mbHaveBG = false;
        return CGameState::IsResPackReady();
    }
    if (meCrtState == eChooseBG) {
        mbHaveBG = true;
        const char* packs[kChooserPackCount];
        ChooserPacks(packs);
        return CGameState::IsResPackReady() && CResFile::IsResPacksReady(packs, kChooserPackCount);
    }
    if (IsTableState(meCrtState)) {
        mbHaveBG = false;
        const char* packs[kTablePackCount];
        TablePacks(packs, BgNameBin);
        return CGameState::IsResPackReady() && CResFile::IsResPacksReady(packs, kTablePackCount);
    }
    // The error notice asks for no packs of its own, so whatever was loaded stays and Paint can
    // draw the table beneath it if the background is still there.
    if (meCrtState == eOnlineError)
        return true;
    if (meCrtState == eShowWinLose) {
        mbHaveBG = false;
        return true;
    }
    printf("\nwrong state in match - IsResPackReady");
    return false;
}

void CGameStateMatch::InitializeResPack() {
    printf("\nmatch loads packs for state %d", meCrtState);
    if (meCrtState == eIDLE) {
        // Has to come before the base class loads its packs, which would otherwise be dropped
        // again.
        CResFile::UnloadAllPack();
        CGameState::InitializeResPack();
    } else if (meCrtState == eChooseBG) {
        static const char* const kDrop[] = {"RANDCOLOR4.bin", "MainMenu.bin", "MenuInterface.bin", "RewardCups.bin",
                                            "RewardGrids.bin", "OutInterface_EN.bin", "card.bin", "cardDark.bin"};
        for (const char* name : kDrop)
            CResFile::UnloadPack(name);
        // Kept apart from the static list above because the language names are variables and must
        // be read on each call.
        const char* drop2[] = {g_ResLanguageBIN_Interface, "challenge.bin", g_ResLanguageBIN_Chall2,
                               g_ResLanguageBIN_Chall3, "ChangeColor.bin", "Reward_BG.bin"};
        for (const char* name : drop2)
            CResFile::UnloadPack(name);
        const char* packs[kChooserPackCount];
        ChooserPacks(packs);
        // Place 1 now repeats the first name and the load starts there, so 11 names go out with
        // background.bin still among them. IsResPackReady builds a fresh list that does include
        // the font pack, so it still waits for that one.
        packs[1] = packs[0];  // the chooser loads its list without the shared font pack
        CResFile::LoadPacks_NameInList(packs + 1, kChooserPackCount - 1);
        CGameState::InitializeResPack();
    } else if (IsTableState(meCrtState)) {
        static const char* const kDrop[] = {"MatchMenu.bin", "ZAXBG.bin", "ZAX1.bin", "ZAX2.bin", "ZAX3.bin",
                                            "ZAX4.bin", "ZAX5.bin", "ZAX6.bin", "ZAX7.bin", "ZAX8.bin"};
        for (const char* name : kDrop)
            CResFile::UnloadPack(name);
        const char* packs[kTablePackCount];
        TablePacks(packs, BgNameBin);
        // Moves the last two names down over the colour-change pack at place 10. The first 12
        // entries are then loaded as a list, and the colour-change pack follows in a call of its
        // own.
        packs[10] = packs[11];
        packs[11] = packs[12];
        CResFile::LoadPacks_NameInList(packs, kTablePackCount - 1);
        CResFile::LoadPack(g_ResLanguageBIN_ChangeColor, false);
        CGameState::InitializeResPack();
    } else if (meCrtState != eShowWinLose) {
        printf("\nwrong state in match - InitializeResPack");
    }
}

// The sprite ids are worked out before any check can return, so they follow the chosen backgrounds
// even while packs are missing. ClassInitialize calls this for that effect and ignores the answer.
bool CGameStateMatch::IsClassReady() {
    miBGSpriteID = BinToSprite(miBGID, 0);
    miSelectBGSpriteID = BinToSprite(miBGID, 1);
    miSelectBGSpriteIDLeft = BinToSprite(miBGIDLeft, 1);
    miSelectBGSpriteIDRight = BinToSprite(miBGIDRight, 1);
    miArrowSpriteID = BinToSprite(miBGID, 2);
    if (!IsResPackReady())
        return false;
    if (meCrtState == eIDLE)
        return CGameState::IsClassReady();
    if (meCrtState == eChooseBG) {
        // Waits for the selected picture but not for its left and right neighbours.
        bool ready = CGameState::IsClassReady() && ASprite::gSprite[miSelectBGSpriteID];
        for (int id : kChooserSprites)
            ready = ready && ASprite::gSprite[id];
        // The forced loading picture is lifted once the whole set is present, not before.
        if (ready && mpGame)
            mpGame->mbForcePaintLoading = false;
        return ready;
    }
    if (IsTableState(meCrtState)) {
        bool ready = CGameState::IsClassReady() && ASprite::gSprite[miBGSpriteID] && ASprite::gSprite[miArrowSpriteID] &&
                     CCard::IsAllCardSpriteReady();
        for (int id : kTableSprites)
            ready = ready && ASprite::gSprite[id];
        return ready;
    }
    if (meCrtState == eOnlineError || meCrtState == eShowWinLose)
        return true;
    printf("\nwrong state in match - IsClassReady");
    return false;
}

void CGameStateMatch::ClassInitialize() {
    IsClassReady();  // recomputes the background sprite ids
    if (meCrtState == eIDLE) {
        CGameState::ClassInitialize();
        if (SoundEngine_StopBackgroundMusic(false) != 0)
            printf("\nstop music failed.");
        return;
    }
    if (meCrtState == eChooseBG) {
        // Coming back from a dealt table, its sprites make room for the chooser's. Sprite 4 is
        // spared because the chooser uses it too.
        if (mbAlreadyDeal) {
            for (int id : kTableSprites)
                if (id != 4 && id != 25)
                    ASprite::UnloadGSprite(id);
            ASprite::UnloadGSprite(10);
            CCard::unloadAllCard();
        }
        CGameState::ClassInitialize();
        const int chooser[] = {107, 108, miSelectBGSpriteID, miSelectBGSpriteIDLeft, miSelectBGSpriteIDRight};
        for (int id : chooser)
            Load(id);
        // These are the chooser pictures of all eight backgrounds, so moving the choice needs no
        // further load.
        for (int id = 99; id <= 106; id++)
            Load(id);
        Load(4);
        Restart(4, 0);
        Restart(4, 1);
        return;
    }
    if (IsTableState(meCrtState)) {
        // Drops the chooser's pictures with 107 and 108. The range stops short of 109, the lowest
        // id of a table background, and sprite 4 stays because the table shares it.
        if (meCrtState == eDealCards || meCrtState == ePlayCards)
            for (int id = 99; id <= 108; id++)
                ASprite::UnloadGSprite(id);
        CGameState::ClassInitialize();
        if (ASprite::mbNeedRefresh)
            ASprite::RefreshGSprite();
        Load(miBGSpriteID);
        Load(10);
        CCard::loadAllCards();
        Load(miArrowSpriteID);
        for (int id : kTableSprites)
            Load(id);
        // Pairs of sprite id and animation number; a sprite with several animations to restart
        // appears once for each.
        const int restarts[][2] = {{4, 0}, {4, 1}, {18, 0}, {19, 0}, {20, 0}, {14, 0}, {18, 2}, {19, 1}, {20, 1}, {14, 1}};
        for (const auto& r : restarts)
            Restart(r[0], r[1]);
        // Reset for a new deal only, so entering the other table states leaves these values as
        // they are.
        if (meCrtState == eDealCards) {
            if (ASprite* hand = ASprite::gSprite[1])
                hand->SetCurrentAnimation(0, true);
            mbShowChangeColor = false;
            miScaleFrame = 0;
        }
        return;
    }
    if (meCrtState != eShowWinLose)
        printf("\nwrong state in match - ClassInitialize");
}

// Frees both sets whatever the sub-state, so it does not depend on where the match was left.
// Sprites go first, then the cards and the base class, and the packs last.
void CGameStateMatch::ClassFinalize() {
    if (mpGame)
        mpGame->mSoundMng.FreeAllSFX();
    for (int id : kTableSprites)
        ASprite::UnloadGSprite(id);
    const int more[] = {10, 107, 108, miBGSpriteID, miSelectBGSpriteID, miSelectBGSpriteIDLeft, miSelectBGSpriteIDRight, 3, 2, 125, 126};
    for (int id : more)
        ASprite::UnloadGSprite(id);
    // Covers the whole span of ids BinToSprite can return, 99 to 124, so backgrounds chosen
    // earlier are released along with the current one.
    for (int id = 99; id <= 124; id++)
        ASprite::UnloadGSprite(id);
    CCard::unloadAllCard();
    CGameState::ClassFinalize();
    // Names all eight numbered background packs instead of relying on BgNameBin, which holds just
    // the current one. The count passed below must match this list.
    const char* packs[30] = {"background.bin", "card.bin", "cardDark.bin", "challenge.bin", g_ResLanguageBIN_Chall2,
                             g_ResLanguageBIN_Chall3, "IGMMenu.bin", "ZAXBG.bin", "ZAX1.bin", "ZAX2.bin", "ZAX3.bin",
                             "ZAX4.bin", "ZAX5.bin", "ZAX6.bin", "ZAX7.bin", "ZAX8.bin", "ZAXBG1.bin", "ZAXBG2.bin",
                             "ZAXBG3.bin", "ZAXBG4.bin", "ZAXBG5.bin", "ZAXBG6.bin", "ZAXBG7.bin", "ZAXBG8.bin",
                             g_ResLanguageBIN_Interface, "MatchMenu.bin", "iconlib.bin", g_ResLanguageBIN_ChangeColor,
                             szWinLosePackName, "Score.bin"};
    CResFile::UnloadPacks_NameInList(packs, 30);
}
