/*
 * Puts a match state together by hand, calling its loading steps in sequence and then dealing from
 * its card manager. The constructor points the global g_moudlePath at the application folder
 * before anything is loaded, and the destructor restores it last. Cards, sprites, fonts and packs
 * are shared globals that the destructor releases, so two scenes must not be alive at once.
 */
#include "MatchPaintScene.h"

#include "ASprite.h"
#include "CCard.h"
#include "CCardList.h"
#include "CGameStateMatch.h"
#include "CPlayer.h"
#include "CResFile.h"
#include "CStream.h"
#include "TextureManager.h"
#include "fontManager.h"
#include "support/HeadlessMatch.h"

#include <cstdio>
#include <cstring>

MatchPaintScene::MatchPaintScene(CGame* game) {
    mSavedPath = g_moudlePath;
    std::strcpy(g_moudlePath, ZAX_APP_DIR);
    g_bCardLogOn = false;
    TextureManager::getInstance()->Init();
    game->GetLanguageName();
    CCard::init_CardCoordConst();
    CARD_SetPilePose(game->GetLeanMode());
    mMatch = new CGameStateMatch(game, CGameState::GameStateMatch);
    mMatch->CreateTable(POOL_DYNAMIC);
    mMatch->mpCardManager->Initialize();
    mMatch->meCrtState = CGameStateMatch::ePlayCards;
    mMatch->miBGID = 1;
    mMatch->InitializeResPack();
    // Ten more attempts at most, after the call above, so packs that never get ready cannot hang
    // the test.
    for (int i = 0; i < 10 && !mMatch->IsResPackReady(); ++i)
        mMatch->InitializeResPack();
    mMatch->ClassInitialize();
    fontManager::getInstance()->reset();
    mReady = mMatch->IsClassReady() && ASprite::gSprite[10] != nullptr;
    ResetTurnAnimations(mMatch);
    mMatch->mbPaintWifiWaiting = false;
    Deal();
}

void MatchPaintScene::Deal() {
    static const char* const kNames[eLocationCount] = {"Alexander", "Wendy", "Nora", "Ernest"};
    CCardManager* cm = mMatch->mpCardManager;
    for (int seat = 0; seat < eLocationCount; ++seat) {
        CPlayer* p = mMatch->mpPlayerList[seat];
        std::snprintf(p->msName, sizeof(p->msName), "%s", kNames[seat]);
        // Seats 0 to 3 get icons 3 to 6 and colours 0 to 3, so no two seats look alike.
        p->mtICON.IconID = 3 + seat;
        p->mtICON.IconColor = seat;
        int type = 0, color = 0;
        for (int k = 0; k < 7; ++k)
            cm->DealCards(p->mpCardList, &type, &color, -1, -1);
        for (CCardListNode* n = p->mpCardList->GetLeftHead(); n != nullptr; n = n->right)
            n->data->miBright = 1;
        p->UpdatePlayerCardsCoord();
        p->mpCardList->EndListMotion();
    }
    int type = 0, color = 0;
    cm->DealCardFirst(cm->mpDiscardPile, &type, &color);
    CCard* top = cm->mpDiscardPile->GetRightHead()->data;
    // Values are 16.16 fixed point: 200 << 16 stands for 200 and 0x10000 for 1.
    top->ForceMove(200 << 16, 160 << 16, 12 << 16, 0, 0x10000, 0x10000, 0x10000);
    top->mbPaintAnimOver = true;
    // Static members, so these outlive the scene until the next deal overwrites them.
    CGameStateMatch::miCurrentType = type;
    CGameStateMatch::miCurrentColor = color;
    mMatch->meCrtTurn = eWest;
}

MatchPaintScene::~MatchPaintScene() {
    // The match goes first, before the shared cards, sprites and packs it was set up with.
    delete mMatch;
    CCard::unloadAllCard();
    ASprite::ReleaseAllAsprite();
    fontManager::getInstance()->reset();
    CResFile::UnloadAllPack();
    CCard::release();
    std::strcpy(g_moudlePath, mSavedPath.c_str());
}
