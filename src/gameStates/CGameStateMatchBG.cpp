// Match state: the table background chooser. A carousel of tiles (the random
// tile and the eight tables) over a cross-fading preview, with the table's
// name, its description or unlock hint and a preview of its music. Only an
// unlocked table can be chosen; a choice asks the server to resume the match,
// and the table comes back with the new background once it answers.
#include <cmath>
#include <cstdio>

#include "ASprite.h"
#include "CCard.h"
#include "CGameProfile.h"
#include "CGameStateMatch.h"
#include "CMatchCanvas.h"
#include "CMenu.h"
#include "CResFile.h"
#include "Graphics.h"
#include "MatchPaintKit.h"
#include "cSoundMngSDL.h"
#include "fontManager.h"

namespace {
const int BN_CHOOSE = 2;
const int BN_BACK = 1;
const int BN_FIRST_TILE = 50;   // an empty end tile
const int BN_RANDOM_TILE = 51;  // then the eight tables, 52 to 59
const int BN_LAST_TILE = 60;    // an empty end tile
const int BN_PREVIEW = 61;
const int BN_BAND = 62;
const int BACKGROUNDS = 8;
const int FADE_REST = 15;
const int CHOOSER_SPRITE = 107;
const int THUMB_SPRITE = 108;
const int FIRST_PREVIEW = 99;
const int FIRST_TABLE_SPRITE = 109;
const int LAST_ARROW_SPRITE = 124;
const int TITLE_SPRITE = 96;
const int TITLE_FRAME = 4;
const int RANDOM_OFFER_FRAMES = 5;
const int FADE_SOUND = 25;
const int RANDOM_MUSIC = 1;
const int PREVIEW_MUSIC = 9;  // + background
const float SMALL = 11.0f / 17.0f;
const float GROWTH = 6.0f / 17.0f;

// Table sprites that make room for the chooser's.
const int kTableSprites[] = {0, 14, 18, 19, 20, 15, 21, 24, 10};
const int kTableSprites2[] = {12, 16, 17, 44, 42, 43};

int CentreX(int bn) { return gp_GameApp->GetBnCenterX(bn); }

bool Overlaps(int bn, int band) {
    const int x = gp_GameApp->GetBnX(bn), bx = gp_GameApp->GetBnX(band);
    return x < bx + gBnW[band] && x + gBnW[bn] > bx;
}

void ClipToBand() {
    Graphics::getInstance()->SetClip(gp_GameApp->GetBnX(BN_BAND), gp_GameApp->GetBnY(BN_BAND), gBnW[BN_BAND],
                                      gBnH[BN_BAND]);
}
}  // namespace

bool CGameStateMatch::IsBGUnlocked(int bg) const {
    return bg >= 1 && bg <= BACKGROUNDS && mpGame && mpGame->selectBGPic(bg - 1);
}

// Moves the carousel so that the tile of background bg (0 the random tile)
// stands in the middle.
void CGameStateMatch::PlaceChooserOn(int bg) {
    const int bn = BN_RANDOM_TILE + (bg >= 0 && bg <= BACKGROUNDS ? bg : 0);
    mpGame->adjustOffX(gBnG[bn], 200 - CentreX(bn));
}

void CGameStateMatch::EnterChooseBG() {
    miBGAnimCtrl = FADE_REST;
    miBGSpriteLast = mpGame->msRandBG.miRandBGSprite;
    mBGChoosed = false;
    meCrtState = eChooseBG;
    for (int id : kTableSprites)
        ASprite::UnloadGSprite(id);
    CCard::unloadAllCard();
    ASprite::UnloadGSprite(miArrowSpriteID);
    for (int id : kTableSprites2)
        ASprite::UnloadGSprite(id);
    ASprite::UnloadGSprite(miBGSpriteID);
    ASprite::UnloadGSprite(13);
    if (ASprite::mbNeedRefresh)
        ASprite::RefreshGSprite();
    mpGame->mbDrawLoading = true;
    mpGame->mbLoadingOver = false;
    if (mpMenuBG)
        mpMenuBG->ResetSelectTo(miBGID);
    PlaceChooserOn(miBGID);
}

void CGameStateMatch::HandleChooseBG() {
    CGame* g = mpGame;
    // Asking about the tiles withdraws the click of a touch that dragged the
    // carousel, so lifting the finger over OK after a drag chooses nothing.
    for (int bn = BN_FIRST_TILE; bn <= BN_LAST_TILE; bn++)
        g->IsBnClick(bn);
    if (IsBGUnlocked(miBGID) && (g->IsBnClick(BN_CHOOSE) || g->IsBnClick(BN_PREVIEW))) {
        mBGChoosed = true;
        SendResumeRequest();
    }
    if (!g->IsBnClick(BN_BACK))
        return;
    for (int id = FIRST_PREVIEW; id <= THUMB_SPRITE; id++)
        ASprite::UnloadGSprite(id);
    sUserProfile* u = g->CurrentUser();
    if (u && u->miBGID > 0)
        miBGID = u->miBGID;
    meCrtState = eInGameMenu;
    if (moKeypad)
        moKeypad->Update();
}

void CGameStateMatch::DropChooserPacks() {
    char name[16];
    CResFile::UnloadPack("ZAXBG.bin");
    for (int n = 1; n <= BACKGROUNDS; n++) {
        snprintf(name, sizeof(name), "ZAX%d.bin", n);
        CResFile::UnloadPack(name);
        snprintf(name, sizeof(name), "ZAXBG%d.bin", n);
        if (n != miBGID)
            CResFile::UnloadPack(name);
    }
}

// The choice, once the server has resumed the match and the chooser's
// highlight has ended.
void CGameStateMatch::HandleChooseBGSelect() {
    if (miBGID == 1 && miBGIDLeft == 1 && miBGIDRight == 1)
        miBGID = miBGRand + 1;
    if (sUserProfile* u = mpGame->CurrentUser())
        u->miBGID = miBGID;
    if (CGameProfile::mpActiveProfile)
        CGameProfile::mpActiveProfile->Save();
    for (int id = FIRST_PREVIEW; id <= THUMB_SPRITE; id++)
        ASprite::UnloadGSprite(id);
    printf("\n---------------hadle slec%d, bak%d, direction %d", miBGSelect, miBGSelectBak, miBGChooseDirection);
    DropChooserPacks();
    if (SoundEngine_StopBackgroundMusic(false) != 0)
        printf("\nstop music failed.");
    meCrtState = mbAlreadyDeal ? ePlayCards : eDealCards;
    ASprite::UnloadGSprite(miArrowSpriteID);
    ASprite::UnloadGSprite(miBGSpriteID);
    for (int id = FIRST_TABLE_SPRITE; id <= LAST_ARROW_SPRITE; id++)
        ASprite::UnloadGSprite(id);
    mpGame->mbForcePaintLoadingNoting = false;
}

// ---- Painting ----------------------------------------------------------------------
// The carousel's centred tile decides the chooser's selection and the
// background on offer, so painting keeps them (as the fade counter) here.

void CGameStateMatch::paintChooseBG() {
    if (!mpMenuBG || !mpGame)
        return;
    const int selection = mpMenuBG->miCurrentSelect;
    miBGSelect = selection;
    if (miBGSelect != miBGSelectBak && miBGAnimCtrl == FADE_REST)
        miBGAnimCtrl = 0;
    if (miBGSelect != miBGSelectBak) {
        if (miBGAnimCtrl == 7)
            CMatchCanvas::Effect(FADE_SOUND);
        if (miBGAnimCtrl == 14) {
            const bool open = miBGSelect > 0 && IsBGUnlocked(miBGSelect);
            CMatchCanvas::Music(open ? miBGSelect + PREVIEW_MUSIC : RANDOM_MUSIC, true);
            miBGSelectBak = miBGSelect;
        }
    }
    const int preview = BinToSprite(miBGID, 1);
    if (ASprite::gSprite[preview] == nullptr)
        return;
    if (miBGAnimCtrl < FADE_REST)
        ++miBGAnimCtrl;
    paintChooserFade();
    paintChooserTexts();
    paintChooserTiles();
    paintChooserArrows(selection);
}

void CGameStateMatch::paintChooserFade() {
    const bool randomCentred = miBGID == 1 && miBGIDLeft == 1 && miBGIDRight == 1;
    CMatchCanvas::Frame(CHOOSER_SPRITE, 0, 0, 0);
    miBGSpriteCur = IsBGUnlocked(miBGID) && !randomCentred ? BinToSprite(miBGID, 1) : mpGame->msRandBG.miRandBGSprite;
    if (miBGAnimCtrl == FADE_REST)
        miBGSpriteLast = miBGSpriteCur;
    const int alpha = static_cast<int>(127 * (1 - sinf(MP_PI * miBGAnimCtrl / FADE_REST)) + 127);
    CMatchCanvas::Tint(alpha);
    CMatchCanvas::Frame(miBGAnimCtrl <= 6 ? miBGSpriteLast : miBGSpriteCur, 0, 0, 0);
    CMatchCanvas::Frame(CHOOSER_SPRITE, 0, 0, 0);
    CMatchCanvas::Frame(TITLE_SPRITE, TITLE_FRAME, 200, 14);
}

void CGameStateMatch::paintChooserTexts() {
    const int lang = g_LanguageInternalId;
    const bool unlocked = IsBGUnlocked(miBGID);
    const int name = mpMenuBG->miCurrentSelect == 0 ? 210 : unlocked ? 217 + miBGID : 212;
    const int nameY = lang == LANG_JP || lang == LANG_KR ? 272 : 273;
    CMatchCanvas::Text(fontManager::fontMenu, MenuText(name), MP_WHITE, 200, nameY, Graphics::HV_CENTER);
    const int width = lang == LANG_IT || lang == LANG_DE ? 400 : 370;
    CMatchCanvas::Page(fontManager::fontInGame, MenuText(unlocked ? 211 : 452 + miBGID), MP_WHITE, 200, 82, width,
                       Graphics::HV_CENTER);
}

void CGameStateMatch::paintChooserTiles() {
    bool centred = false;
    for (int bn = BN_FIRST_TILE; bn <= BN_LAST_TILE; bn++) {
        if (!Overlaps(bn, BN_BAND))
            continue;
        const int x = CentreX(bn);
        const float scale = x <= 40 || x >= 360 ? SMALL : SMALL + GROWTH * (1 - fabsf(x - 200.0f) / 160);
        const int y = static_cast<int>(245 - 60 * scale);
        if (bn == BN_FIRST_TILE || bn == BN_LAST_TILE)
            continue;
        if (x == 200) {
            centred = true;
            const int entry = bn - BN_RANDOM_TILE;
            if (entry - 1 != miChoose)
                printf("\nchooser: tile %d centred", entry);
            mpMenuBG->ResetSelectTo(entry);
            miChoose = entry - 1;
            CMatchCanvas::Scale(mfBGScale);
            CMatchCanvas::Frame(CHOOSER_SPRITE, 7, 200, y - 3);
        }
        paintChooserTile(bn, scale, y);
    }
    if (mBGChoosed)
        return;
    miBGID = miChoose + 1;
    if (centred && miBGID >= 1 && !IsBGUnlocked(miBGID))
        CMatchCanvas::Frame(CHOOSER_SPRITE, 5, 0, 0);
    miBGIDLeft = miBGID > 1 ? miBGID - 1 : miBGID;
    miBGIDRight = miBGID < 7 ? miBGID + 1 : miBGID;
    if (miBGID < 1)
        miBGID = miBGIDLeft = miBGIDRight = 1;
    else if (miBGID > 7)
        miBGID = miBGIDLeft = miBGIDRight = BACKGROUNDS;
}

// One tile: the random tile offers the unlocked tables in turn while it is
// centred; a locked table wears the lock.
void CGameStateMatch::paintChooserTile(int bn, float scale, int y) {
    const int x = CentreX(bn);
    int bg = bn - BN_RANDOM_TILE;
    if (bn == BN_RANDOM_TILE) {
        int unlocked[BACKGROUNDS], count = 0;
        for (int n = 1; n <= BACKGROUNDS; n++)
            if (IsBGUnlocked(n))
                unlocked[count++] = n - 1;
        if (x == 200 && count > 0)
            miBGRand = unlocked[(miFrameCounter / RANDOM_OFFER_FRAMES) % count];
        bg = miBGRand + 1;
    }
    ClipToBand();
    CMatchCanvas::SpecialFrame(THUMB_SPRITE, bg - 1, x, y, scale, 0);
    if (bn == BN_RANDOM_TILE) {
        ClipToBand();
        CMatchCanvas::SpecialFrame(CHOOSER_SPRITE, 2, x, y, scale, 0);
    } else if (!IsBGUnlocked(bg)) {
        ClipToBand();
        CMatchCanvas::SpecialFrame(CHOOSER_SPRITE, 6, x, y, scale, 0);
    }
    Graphics::getInstance()->ResetClip();
}

void CGameStateMatch::paintChooserArrows(int selection) {
    const bool rest = miBGAnimCtrl == FADE_REST;
    const bool show[2] = {selection != 0, selection != BACKGROUNDS};
    for (int slot = 0; slot < 2; slot++) {
        if (!show[slot])
            continue;
        if (rest)
            CMatchCanvas::Anim(CHOOSER_SPRITE, slot, 0, 0);
        else
            CMatchCanvas::ResetAnim(CHOOSER_SPRITE, slot);
    }
    if (IsBGUnlocked(miBGID))
        mpGame->paintOkBn();
    mpGame->paintBackBn(true);
}

// The table picture, drawn without blending.
void CGameStateMatch::paintBG() {
    g2DCustomShaderVector = KSL_BSV_565NEAREST;
    CMatchCanvas::Frame(miBGSpriteID, 0, 0, 0);
    g2DCustomShaderVector = KSL_BSV_INVALID;
}
