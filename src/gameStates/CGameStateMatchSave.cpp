// Match save and resume: the running single-device match copied into the
// current user's match record, and rebuilt from it in a later run. The
// rules server's part goes into the same record as its 40-value state.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "CCard.h"
#include "CCardList.h"
#include "CGameProfile.h"
#include "CGameStateMatch.h"
#include "CPlayer.h"
#include "CardMotion.h"
#include "Client.h"
#include "Server.h"
#include "MatchPaintKit.h"
#include "ServerRecord.h"

namespace {

// Copies a running match into the current user's record and builds it up again from there. The
// macro lists name each shared field once, and the Save and Recover methods expand the same lists
// in opposite directions. SaveOnQuit lets the clients catch up with the server before SaveMatchAll
// stores cards, seats, match state and server values; ResumeSavedMatch runs RecoverMatchAll and
// falls back to a fresh deal if that fails. A card's place is kept as an owner number: 1 the draw
// pile, 2 the discard pile, 3 to 6 the hands by seat, 0 no card.
template <class D, class S>
void Copy(D& dst, const S& src) {
    // The cast lets one list serve fields whose types differ between the record and the live
    // object, such as an enum on one side and an integer on the other.
    dst = static_cast<D>(src);
}

// Both arrays share N, so a record array of another length than the live one fails to compile
// instead of being copied in part.
template <class D, class S, size_t N>
void CopyAll(D (&dst)[N], const S (&src)[N]) {
    for (size_t i = 0; i < N; i++)
        Copy(dst[i], src[i]);
}

// strnlen keeps the read inside src even when it has no terminator, and snprintf cuts the text to
// N - 1 characters and always ends it. This matters most when the text comes out of a record.
template <size_t N, size_t M>
void CopyText(char (&dst)[N], const char (&src)[M]) {
    snprintf(dst, N, "%.*s", (int)strnlen(src, M), src);
}

// Yields null without a profile or when the current user is outside 0 to 4; SaveMatchAll and
// RecoverMatchAll test for that before using the record.
sMatch* UserRecord(CGameProfile* profile) {
    int cur = profile ? profile->msProfile.miCurUser : -1;
    return cur >= 0 && cur < 5 ? &profile->msProfile.msMatchSave[cur] : nullptr;
}

sUserProfile* UserOf(CGameProfile* profile) {
    int cur = profile ? profile->msProfile.miCurUser : -1;
    return cur >= 0 && cur < 5 ? &profile->msProfile.msUserData[cur] : nullptr;
}

// "B7", "Gr" (reverse), "Ys" (skip), "R+2", "W", "W+4".
std::string CardText(const CCard* card) {
    static const char* const kKinds[] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "r", "s", "+2", "", "+4"};
    static const char kColours[] = "-BGRY";
    int type = card->miType, colour = card->miColor;
    // Has to come before kKinds is indexed by type.
    if (!CCard::IsCardType(type))
        return "?";
    // A wild card shows W whatever colour it carries, and a colour outside 0 to 4 shows as a dash.
    // Type 12 with colour 3 gives "R+2"; type 13 adds an empty kind and gives just "W".
    std::string text(1, CCard::IsWildType(type) ? 'W' : kColours[colour >= 0 && colour <= 4 ? colour : 0]);
    return text + kKinds[type];
}

std::string ListText(CCardList* list) {
    std::string text;
    for (CCardListNode* n = list ? list->GetLeftHead() : nullptr; n && n->data; n = n->right)
        text += (text.empty() ? "" : " ") + CardText(n->data);
    return text;
}

bool IsNetworkGame(int mode) {
    return mode == CGame::eMultiPlayer_Wifi || mode == CGame::eMultiPlayer_Bluetooth ||
           mode == CGame::eMultiPlayer_Online;
}

}  // namespace

// The match state's own fields in the record (members and statics).
#define MATCH_STATE_SAVED(V)                                                                                      \
    V(meMatchMode) V(meTwoPlayerModeNPC) V(meDifficulty) V(miChangeHumanDisplayTurnCount)                       \
    V(miChangeHumanDisplayTurnTurnIconStart) V(miChangeHumanDisplayTurnTurnIconEnd)                             \
    V(miChangeHumanDisplayTurnMaxCount) V(miShineTime) V(miShineIdleTime) V(miNeedToMove) V(miDealAnim)         \
    V(meCrtState) V(meCrtTurn) V(miTurnAdd) V(meOldCrtTurn) V(meCrtDirection) V(miDirectionChangeCount)         \
    V(miAnimCouter) V(miCurrentType) V(miCurrentColor) V(miInitSelect) V(meSbForgotCall) V(miForgotCallTime)   \
    V(meSbPlaySame) V(meSbJustPlaySame) V(miSbPlaySameTime) V(mePunishWDF) V(miPunishNum) V(miLogTimeCtrl)     \
    V(miLOG_X) V(miLOG_Y) V(miLOG_type) V(miLOG_POS) V(miLOG_DrawNum) V(meSbCallZAX) V(miDoubtResult)          \
    V(meDoubtOne)                                                                                               \
    V(miDeskLightTexColor) V(miCardAnimCtrl) V(miBGSpriteID) V(miSelectBGSpriteID) V(miSelectBGSpriteIDLeft)   \
    V(miSelectBGSpriteIDRight) V(miBGSpriteLast) V(miBGSpriteCur) V(miArrowSpriteID) V(miHandX) V(miHandY)     \
    V(miHandCtrl) V(miBnShineTime) V(miBnShineIdleTime) V(miDoubtAnimCtrl) V(DirectionZAngle)                  \
    V(mfLightChangeAngle) V(mi_BG_Chang_Counter) V(miBGAnimCtrl) V(miBGSelectBak) V(miBGSelect)                \
    V(miBGChooseDirection) V(miBGRand) V(miPaintBnChoose) V(mfTextInGameScale) V(miScaleFrame)                 \
    V(miColorChangeCtrl) V(miChangeColorIndex) V(miPaintWinCtrl) V(miSwitchCardCtrl) V(miSwitchCardSrc)        \
    V(miSwitchCardDes) V(meSbPlayZero) V(miPlayZero) V(miMusicLag) V(miSwitchSelectCount) V(miColorSelectCtrl) \
    V(miPaintBnZAXChoose) V(miRoundAnimCtrl) V(miLoseCount) V(meRound) V(meIGMBakState) V(miColorSelectColor)  \
    V(miLastEffectiveColor) V(miPlayDrawFourCtrl) V(mePlayDrawFour) V(mbRepaintNow) V(mbPaintZAX)              \
    V(mbPaintDoubt) V(mbLogPaint) V(mbUpdateOver) V(mbSwitchIGM) V(mbSpecialCardAnimOver) V(mbShine)           \
    V(mbIsInit) V(mbSbForgotCall) V(mbSbPlaySame) V(mbDePause) V(mbDeLog) V(mbLockLog) V(mbDeChangeColor)      \
    V(mbAlreadyDeal) V(mbCanDealCards) V(mbShowChangeColor) V(mbHandPaint) V(mbBnShine) V(mbFirstVideo)        \
    V(mbSwitchCard) V(mbPlayZero) V(mbPaintInIDLE) V(mbPlayDrawFour) V(mbPlayedSkip) V(mbPlayedDrawTwo)        \
    V(mbPlayedDrawFour) V(mbCanPaintZAX) V(mbCanPaintDraw) V(mbCanPaintChall) V(mbCanPaintDoubt)

// Kept apart from the plain values because these are char arrays, which go through CopyText. T is
// the macro applied to each name.
#define MATCH_STATE_TEXTS(T) T(mpLog) T(mpLogBak) T(BgNameBin)

// The application object's fields in the record, read back too.
#define GAME_SAVED(V, A)                                                                                           \
    A(miScoreSum) A(miLastScore) V(miFrameDelayMenu) V(miLoadingAnimCtr) V(miLastWinner) V(miFrameCounter)       \
    A(miMultiPlayChoose) V(mbDrawLoading) V(mbLoadingOver) V(mbResetLoadingBG) V(mbResetBG) V(mbCustomOver)       \
    V(mbYes) V(mbForcePaintLoadingNoting)

// V is applied to plain values and T to text. A name added here is both saved and restored, and
// has to exist under the same name in CPlayer and sPlayer. The icon fields are not listed, since
// SavePlayer and RecoverPlayer copy them by hand.
#define PLAYER_SAVED(V, T)                                                                                        \
    V(miId) V(mePlayerType) V(mePlayerLocation) V(meDisplayLocation) V(miScore) V(miCardSelect)                  \
    V(miCardLastSelect) V(miInterfaceSelect) V(miChooseToPlay) V(miWildColor) V(meAI) V(meWillDoubt)            \
    V(meDoubtResult) V(miBrightSum) V(miProcessTime) V(miLockBrightType) V(miLockBrightColor) T(msName)          \
    V(mbIsInTurn) V(mbHaveCallZAX) V(mbIsLastWinner) V(mbIsSkipped) V(mbDrawCard) V(mbDecide) V(mbCanBoast)     \
    V(mbIsBoast) V(mbChallengeOver) V(mbIsPlayed) V(mbIsPunished) V(mbIsPunishWDF) V(mbHaveAvoidForcePlay)       \
    V(mbLockBright)

// Covers a card's present look and place only. Its motion is stored separately by SaveCard as the
// pose it is heading for.
#define CARD_SAVED(V)                                                                                             \
    V(miType) V(miColor) V(miBright) V(miDelayTime) V(mfPosX) V(mfPosY) V(mfXAngle) V(mfZAngle) V(mfScale)      \
    V(mfBright) V(mfAlpha) V(mbGlory) V(mbMovePause) V(mbPaintAnimOver)

// mpCardLastGet is missing on purpose: a pointer means nothing in a later run, so the card is
// recorded through its owner instead.
#define CARD_MANAGER_SAVED(V)                                                                                     \
    V(miDelayCount) V(miDealTarget) V(miRufferShowNum) V(miRufferAnimCtrl) V(mbDealTargetCtrl) V(mbIsInit)       \
    V(mbGetCardAnimOver) V(mbDealEasy) V(mbRufferShowAnim)

// ---- Writer ------------------------------------------------------------------------------

// A hand being played on this device: its cards are dealt and it is not over.
bool CGameStateMatch::HandInProgress() const {
    if (!mbIsInit || !mpCardManager || !mbAlreadyDeal || IsNetworkGame(MP_Mode()))
        return false;
    // With the in-game menu open, the hand still counts if the state kept behind the menu is
    // ePlayCards.
    return meCrtState == ePlayCards || (meCrtState == eInGameMenu && meIGMBakState == ePlayCards);
}

// The save of a quit. Moves the rules server has sent and the table has not
// taken yet are taken first (a few passes, the server's own clock standing
// still between them), so that the saved server and table agree; a table that
// does not catch up saves the profile without the hand.
bool CGameStateMatch::SaveOnQuit(CGameProfile* mpProfile) {
    const int kCatchUpPasses = 8;
    // The two card IDs being equal means the table has taken everything the server sent, so the
    // loop ends early in that case and gives up after eight passes.
    for (int i = 0; i < kCatchUpPasses && Client::miClientCardID != Server::miServerCardID; i++)
        for (int slot = 0; slot < Client::SLOT_COUNT; slot++)
            if (Client* client = Client::GetClientInstance(slot))
                client->update();
    if (!HandInProgress() || Client::miClientCardID != Server::miServerCardID) {
        printf("\nmatch not saved: no hand in progress on this table");
        return mpProfile->Save();
    }
    bool ok = SaveMatchAll(mpProfile);
    sUserProfile* u = UserOf(mpProfile);
    // The message follows the flag in the user data and not ok, because SaveMatchAll also returns
    // true when it had nothing to store.
    printf("\nmatch %s: %s", u && u->mbHaveMatchSave ? "saved" : "not saved", DescribeTable().c_str());
    return ok;
}

bool CGameStateMatch::SaveMatchAll(CGameProfile* mpProfile) {
    int mode = MP_Mode();
    sMatch* rec = UserRecord(mpProfile);
    sUserProfile* u = UserOf(mpProfile);
    // A network match, or a user without a record, is not an error: nothing is stored and the
    // result is still true.
    if (IsNetworkGame(mode) || !rec || !u)
        return true;
    AddPlayTime();
    u->mbHaveMatchSave = true;
    // SaveCards writes only as many slots as there are cards, so the slots are reset first;
    // otherwise cards of an earlier, fuller save could remain behind the last one.
    rec->msCardManager.resetData();
    bool ok = SaveCards(mpCardManager, mpPlayerList, &rec->msCardManager);
    // The call stands before "&& ok" so that every seat is stored even after one has failed. The
    // same order is used for SaveMatch.
    for (int i = 0; i < eLocationCount; i++)
        ok = SavePlayer(mpPlayerList[i], &rec->msPlayer[i]) && ok;
    ok = SaveMatch(rec) && ok;
    printf("\n----------------------save score %d----------------------", u->Score);
    static const char* const kSeatMarks[4] = {"------------1----------", "------------2----------",
                                               "------------3----------", "-----------4-----------"};
    for (int i = 0; i < 4; i++)
        printf("\n%ssave score %d----------------------", kSeatMarks[i], mpGame ? mpGame->miLastScore[i] : 0);
    if (Server* server = Server::GetServerInstance())
        server->SaveServer(rec->miServerSaveData);
    // The client's card ID takes the element just past the server's own values, so
    // miServerSaveData needs at least SIZE + 1 elements. RecoverMatchAll reads it back from the
    // same place.
    rec->miServerSaveData[ServerRecord::SIZE] = Client::miClientCardID;
    // Comes after the last write to the record, so that the profile is saved with the whole match
    // in it.
    mpProfile->Save();
    printf("\n----------------------------------save match all");
    return ok;
}

bool CGameStateMatch::SaveCards(CCardManager* cm, CPlayer** list, sCardManager* out) {
    if (!cm || !out)
        return false;
#define SAVE_FIELD(name) Copy(out->name, cm->name);
    CARD_MANAGER_SAVED(SAVE_FIELD)
#undef SAVE_FIELD
    if (!cm->mpCardLastGet)
        out->msCardLastGet.miOwner = 0;
    // pos runs on through all the piles and hands, which share one slot array: with 5 discarded
    // cards in slots 0 to 4, the draw pile starts at slot 5.
    int pos = 0;
    SaveCard(cm->mpDiscardPile, out, pos, 2);
    SaveCard(cm->mpDrawPile, out, pos, 1);
    // Seat i becomes owner 3 + i, so seat 2 is stored as 5. A seat without a player passes a null
    // list, which adds no slots.
    for (int i = 0; i < eLocationCount; i++)
        SaveCard(list && list[i] ? list[i]->mpCardList : nullptr, out, pos, 3 + i);
    return true;
}

bool CGameStateMatch::SaveCard(CCardList* list, sCardManager* out, int& pos, int owner) {
    if (!list)
        return true;
    // Going from left to right keeps the order of the pile, since RecoverCards appends at the
    // right end. The walk stops when the slots are used up.
    for (CCardListNode* n = list->GetLeftHead(); n && n->data && pos < SAVE_CARD_COUNT; n = n->right, pos++) {
        SaveCard(n->data, &out->msCards[pos], owner);
        // The last card taken is recognised by its address and stored a second time in its own
        // slot; on resume only the owner of that copy is used.
        if (n->data == mpCardManager->mpCardLastGet)
            SaveCard(n->data, &out->msCardLastGet, owner);
    }
    return true;
}

bool CGameStateMatch::SaveCard(CCard* card, sCard* slot, int owner) {
    if (!card || !slot)
        return true;
    slot->miOwner = owner;
#define SAVE_FIELD(name) Copy(slot->name, card->name);
    CARD_SAVED(SAVE_FIELD)
#undef SAVE_FIELD
    // Where the card is going: the end of its last motion.
    const CardMotionControler* tail = card->GetMotionTail();
    // Without a motion, or with a last motion that is not a normal one, the present pose serves as
    // the destination.
    tCardPose to = CARD_GetPose(card);
    // The type test is what makes the cast valid, as Target is read from the normal motion class.
    if (tail && tail->meMotionType == NORMAL_MOTION)
        to = static_cast<const NormalCardMotionControler*>(tail)->Target();
    sCardMotion& m = slot->msMotionS;
    // The order in v is X, Y, Z angle, X angle, scale, brightness, alpha. A card caught halfway to
    // the pile thus has its present place in the fields above and the pile's pose here.
    m.X = to.v[0], m.Y = to.v[1], m.ZAngle = to.v[2], m.XAngle = to.v[3];
    m.Scale = to.v[4], m.Bright = to.v[5], m.Alpha = to.v[6];
    m.Duration = tail ? tail->miDuration : 0;
    return true;
}

// A missing player is skipped and counts as success. The icon ID is stored as RecordedIcon returns
// it, while the colour and position are copied as they are.
bool CGameStateMatch::SavePlayer(CPlayer* player, sPlayer* out) {
    if (!player || !out)
        return true;
#define SAVE_FIELD(name) Copy(out->name, player->name);
#define SAVE_TEXT(name) CopyText(out->name, player->name);
    PLAYER_SAVED(SAVE_FIELD, SAVE_TEXT)
#undef SAVE_FIELD
#undef SAVE_TEXT
    out->IconID = RecordedIcon(player->mtICON.IconID);
    out->IconColor = player->mtICON.IconColor;
    out->IconX = player->mtICON.IconX;
    out->IconY = player->mtICON.IconY;
    return true;
}

bool CGameStateMatch::SaveMatch(sMatch* rec) {
#define SAVE_FIELD(name) Copy(rec->name, name);
#define SAVE_TEXT(name) CopyText(rec->name, name);
    // The names expand to this object's own members here; further down SAVE_FIELD is defined anew
    // to read from the application object.
    MATCH_STATE_SAVED(SAVE_FIELD)
    MATCH_STATE_TEXTS(SAVE_TEXT)
#undef SAVE_FIELD
#undef SAVE_TEXT
    if (!mpGame)
        return true;
    CGame* g = mpGame;
#define SAVE_FIELD(name) Copy(rec->name, g->name);
#define SAVE_ALL(name) CopyAll(rec->name, g->name);
    GAME_SAVED(SAVE_FIELD, SAVE_ALL)
#undef SAVE_FIELD
#undef SAVE_ALL
    rec->meGameMode = g->meGameMode;
    // Saved but never read back.
    const CGame::tRandBG& bg = g->msRandBG;
    rec->miRandBGID = bg.miRandBGID;
    rec->miRandBGSprite = bg.miRandBGSprite;
    rec->miLoadingRandBGID = bg.miLoadingRandBGID;
    rec->miLoadingRandBGSprite = bg.miLoadingRandBGSprite;
    CopyText(rec->mcRandBGBin, bg.mcRandBGBin);
    CopyText(rec->mcLoadingRandBGBin, bg.mcLoadingRandBGBin);
    rec->mbForcePaintLoading = g->mbForcePaintLoading;
    return true;
}

// What the program prints of a saved or resumed table: the player's hand,
// the card on top of the pile, the seat on turn and the other hands' sizes.
std::string CGameStateMatch::DescribeTable() const {
    // The right end of the discard pile is its top.
    CCardListNode* top = mpCardManager ? mpCardManager->mpDiscardPile->GetRightHead() : nullptr;
    std::string text = "hand " + ListText(mpPlayerList[eSouth] ? mpPlayerList[eSouth]->mpCardList : nullptr);
    text += ", top " + (top && top->data ? CardText(top->data) : std::string("none"));
    text += ", turn " + std::to_string((int)meCrtTurn) + ", others";
    for (int i = eWest; i < eLocationCount; i++)
        text += " " + std::to_string(mpPlayerList[i] ? mpPlayerList[i]->mpCardList->GetLength() : 0);
    return text;
}

// ---- Reader ------------------------------------------------------------------------------

// The flag is cleared either way, so a record that failed once is not tried again.
void CGameStateMatch::ResumeSavedMatch(sUserProfile& u) {
    // Runs while the flag is still set; the result decides between the resumed table and a new
    // deal.
    bool resumed = RecoverMatchAll(CGameProfile::mpActiveProfile);
    u.mbHaveMatchSave = false;
    if (!resumed) {
        StartWithoutSave();
        return;
    }
    // Outside pass-and-play the South seat belongs to the current user, so the name from the user
    // data replaces the one in the record, cut to 31 characters.
    if (!MP_PassAndPlay() && mpPlayerList[eSouth])
        snprintf(mpPlayerList[eSouth]->msName, sizeof(mpPlayerList[eSouth]->msName), "%.31s", u.Name);
    if (meCrtState == eShowWinLose) {
        meCrtState = ePlayCards;
        mbFirstVideo = true;
    } else {
        // The match comes back with the in-game menu open, and meIGMBakState tells where the menu
        // returns to. A match saved with the menu already open keeps the value restored from the
        // record.
        if (meCrtState == eDealCards || meCrtState == ePlayCards)
            meIGMBakState = meCrtState;
        meCrtState = eInGameMenu;
    }
    for (CPlayer* p : mpPlayerList)
        p->UpdatePlayerCardsCoord();
    printf("\nmatch resumed: %s", DescribeTable().c_str());
}

// A new deal on an empty table, in the sub-state the mode starts in.
void CGameStateMatch::StartWithoutSave() {
    CCardManager* cm = mpCardManager;
    // Cleared before the lists are emptied, so that it does not go on pointing at a card that has
    // left them.
    cm->mpCardLastGet = nullptr;
    cm->mpDrawPile->RemoveAll();
    cm->mpDiscardPile->RemoveAll();
    // A resume can fail after RecoverCards has already filled the piles and hands, so all of them
    // are emptied before Initialize sets up the new deal.
    for (CCardList* hand : cm->mpPlayerCards)
        hand->RemoveAll();
    cm->Initialize();
    ApplyModeState();
}

// A record that fails its check, or a match without the rules server it
// rebuilds, is not touched: the caller starts a new match instead.
bool CGameStateMatch::RecoverMatchAll(CGameProfile* mpProfile) {
    sMatch* rec = UserRecord(mpProfile);
    Server* server = Server::GetServerInstance();
    // All three tests come before the first change. From here on a failure leaves a partly rebuilt
    // match, which StartWithoutSave then clears.
    if (!rec || !server || !SavedMatchIsValid(*rec)) {
        printf("\nthe saved match cannot be resumed.");
        return false;
    }
    if (mpGame)
        std::copy(rec->miCustomRule, rec->miCustomRule + 8, mpGame->miRule);
    server->SetServerState(Server::eServerPlay);
    bool ok = RecoverMatch(rec);
    for (int i = 0; i < eLocationCount; i++) {
        const sPlayer& p = rec->msPlayer[i];
        ok = RecoverPlayer(mpPlayerList[i], &rec->msPlayer[i]) && ok;
        // The server's seat data comes from the record and not from the player object, so it is
        // set even if that seat has no CPlayer.
        server->SetPlayerInfo(i, p.mePlayerType, p.msName, p.IconID, false, 0);
    }
    // RecoverServer is handed the card manager, so the cards are put back before it runs.
    ok = RecoverCards(mpCardManager, mpPlayerList, &rec->msCardManager) && ok;
    Client::miClientCardID = rec->miServerSaveData[ServerRecord::SIZE];
    ok = server->RecoverServer(rec->miServerSaveData, mpCardManager) && ok;
    mpProfile->Save();
    printf("\n----------------------------------recover match all");
    return ok;
}

bool CGameStateMatch::RecoverCards(CCardManager* cm, CPlayer** list, sCardManager* in) {
    if (!cm || !in)
        return false;
#define TAKE_FIELD(name) Copy(cm->name, in->name);
    CARD_MANAGER_SAVED(TAKE_FIELD)
#undef TAKE_FIELD
    for (sCard& slot : in->msCards) {
        CCardList* target = nullptr;
        // Owner 4, for example, leads to list[1]. A hand owner without a player leaves target
        // null, and the slot is skipped.
        if (slot.miOwner == 1 || slot.miOwner == 2)
            target = slot.miOwner == 1 ? cm->mpDrawPile : cm->mpDiscardPile;
        else if (slot.miOwner >= 3 && slot.miOwner <= 6 && list && list[slot.miOwner - 3])
            target = list[slot.miOwner - 3]->mpCardList;
        if (!target) {
            printf(slot.miOwner == 0 ? "\nno owner card." : "\nwrong cards.");
            continue;
        }
        // Append adds a card at the right end, which GetRightHead then returns to be filled. Cards
        // are added to whatever the lists hold, so they are expected to be empty at the start.
        target->Append();
        RecoverCard(target->GetRightHead()->data, &slot);
    }
    cm->mpCardLastGet = nullptr;
    int owner = in->msCardLastGet.miOwner;
    // Only the owner is taken from the saved copy: the rightmost card of that hand becomes the
    // last card taken. With a pile or 0 as owner, or with an empty hand, the pointer stays null.
    if (owner >= 3 && owner <= 6 && list && list[owner - 3] && list[owner - 3]->mpCardList) {
        CCardListNode* last = list[owner - 3]->mpCardList->GetRightHead();
        cm->mpCardLastGet = last ? last->data : nullptr;
    }
    return true;
}

bool CGameStateMatch::RecoverCard(CCard* card, sCard* slot) {
    if (!card || !slot)
        return true;
#define TAKE_FIELD(name) Copy(card->name, slot->name);
    CARD_SAVED(TAKE_FIELD)
#undef TAKE_FIELD
    const sCardMotion& m = slot->msMotionS;
    // Sends the card on from its saved place to the pose it was heading for, so a move cut off by
    // the save is still completed.
    card->AppendMotion(m.X, m.Y, m.ZAngle, m.XAngle, m.Scale, m.Bright, m.Alpha, m.Duration);
    return true;
}

bool CGameStateMatch::RecoverPlayer(CPlayer* player, sPlayer* in) {
    if (!player || !in)
        return true;
#define TAKE_FIELD(name) Copy(player->name, in->name);
#define TAKE_TEXT(name) CopyText(player->name, in->name);
    PLAYER_SAVED(TAKE_FIELD, TAKE_TEXT)
#undef TAKE_FIELD
#undef TAKE_TEXT
    player->mtICON.IconID = in->IconID;
    player->mtICON.IconColor = in->IconColor;
    player->mtICON.IconX = in->IconX;
    player->mtICON.IconY = in->IconY;
    return true;
}

bool CGameStateMatch::RecoverMatch(sMatch* rec) {
#define TAKE_FIELD(name) Copy(name, rec->name);
#define TAKE_TEXT(name) CopyText(name, rec->name);
    // The same lists as in SaveMatch, with source and target exchanged.
    MATCH_STATE_SAVED(TAKE_FIELD)
    MATCH_STATE_TEXTS(TAKE_TEXT)
#undef TAKE_FIELD
#undef TAKE_TEXT
    if (!mpGame)
        return true;
    CGame* g = mpGame;
#define TAKE_FIELD(name) Copy(g->name, rec->name);
#define TAKE_ALL(name) CopyAll(g->name, rec->name);
    GAME_SAVED(TAKE_FIELD, TAKE_ALL)
#undef TAKE_FIELD
#undef TAKE_ALL
    g->meGameMode = (CGame::EGameMode)rec->meGameMode;
    // Tests the mode just restored from the record. Outside multiplayer mode only client slot 0 is
    // kept, and the others are released.
    if (g->meGameMode != CGame::eMultiPlayerMode)
        for (int slot = 1; slot < Client::SLOT_COUNT; slot++)
            Client::ReleaseClientInstance(slot);
    return true;
}
