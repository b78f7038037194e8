/*
 * Runs one seat of a card match: works out which cards of the hand may be played, moves the chosen
 * one to the discard pile and lays out the rest on screen. UpdateBright marks playable cards in
 * miBright and counts them in miBrightSum; a count of zero sets mbDrawCard. PlayCard needs a
 * colour in miWildColor before it accepts a wild, and ends by laying out the hand again.
 * UpdatePlayerCardsCoord turns list order into slots and appends a motion to the cards. The two
 * halves meet in mbNeedUpdatePlayerCardsCoord, which lighting raises and the layout clears.
 */
#include "CPlayer.h"

#include "CCard.h"
#include "CCardList.h"
#include "CComputerStrategy.h"
#include "CGameProfile.h"
#include "CRandom.h"

#include <cassert>
#include <cmath>
#include <cstring>

// These three are shared by all seats, so setting mbCantUpdatePos stops the layout of every hand
// at once.
int CPlayer::miCardMoveSpeed = 5;
bool CPlayer::mbForbidStopMotion = false;
bool CPlayer::mbCantUpdatePos = false;

namespace {

const int ONE = CCard::FIXED_ONE;
const int SCALE_HAND_FACE = 45875;   // 0.7
const int SCALE_HAND_BACK = 36044;   // 0.55
const int SCALE_PILE = 39321;        // 0.6
const int BRIGHT_UNLIT = 52428;      // 0.8
// Angles and screen positions share one 16.16 fixed-point format: multiplying by DEG converts
// whole degrees or pixels, dividing converts back and drops the fraction. Pixel 200 is stored as
// 13107200.
const int DEG = 0x10000;


bool StackingOn() { return ComputerStrategy::StackDrawTwoOn(); }

bool SevenZeroOn() {
    // The three sources differ in sense: the room and career rules are on when nonzero, but in
    // custom mode the rule is on when miRule[6] is 0. Without an application object the rule is
    // off.
    const CGame* g = gp_GameApp;
    return g && (g->roomRules[1] || g->mbCareerRule[2] || (g->meGameMode == CGame::eCustomMode && g->miRule[6] == 0));
}

void PlayEffect(int id) {
    if (gp_GameApp)
        gp_GameApp->PlaySpecificEffect(id, false);
}

}  // namespace

CPlayer::CPlayer(EPlayerType type, EPlayerLocation location, CCardManager* manager, const char* name,
                 tMemoryType memType)
    : _memType(memType), miId(0), mtICON(), mePlayerType(type), mePlayerLocation(location),
      meDisplayLocation(location), mpCardManager(manager), miScore(0), mpCardList(nullptr), miFlagID(0),
      miLockBrightType(0), miLockBrightColor(0), mpMatch(nullptr) {
    // A null name becomes an empty one and a long name is cut. strncpy writes no terminator when
    // the source fills the buffer, hence the explicit one after it.
    std::strncpy(msName, name ? name : "", sizeof(msName) - 1);
    msName[sizeof(msName) - 1] = '\0';
    CARD_Log("new CPlayer(),mbNeedUpdatePlayerCardsCoord=true;");
    mbLockBright = false;
    meAI = CGameState::eEasy;
    ResetInit();
}

// Frees neither the hand, the card manager nor the match; the player merely points to them.
CPlayer::~CPlayer() { mpMatch = nullptr; }

void* CPlayer::operator new(size_t size, tMemoryType memType) { return ::operator new(size, memType); }

void CPlayer::operator delete(void* p) {
    if (p)
        ::operator delete(p, static_cast<int>(POOL_DYNAMIC));
}

void CPlayer::SetTurn(bool inTurn, int) { mbIsInTurn = inTurn; }

// A seat of type eNonePlayer is never in turn, even with mbIsInTurn set, so callers should ask
// this method and not the flag.
bool CPlayer::IsInTurn() const { return mePlayerType != eNonePlayer && mbIsInTurn; }

// Reads the counter without counting it down. ResetInit starts it at 5, and a computer seat may
// decide once it has reached 0.
void CPlayer::UpdateData() {
    if (mePlayerType == eNPCPlayer && miProcessTime == 0)
        mbDecide = true;
}

// Clears the turn and punishment state but keeps the score, the hand, the name and the AI level.
// An index of -1 means no card, and a miWildColor of 0 means no colour chosen. The raised layout
// flag makes the next UpdateBright lay out the hand.
void CPlayer::ResetInit() {
    mbIsInTurn = false;
    miCardSelect = miCardLastSelect = miChooseToPlay = -1;
    mbDecide = false;
    miBrightSum = 0;
    miWildColor = 0;
    mbNeedUpdatePlayerCardsCoord = true;
    mbHaveCallZAX = false;
    miInterfaceSelect = 1;
    mbDrawCard = false;
    miProcessTime = 5;
    mbCanBoast = mbIsBoast = false;
    meWillDoubt = eDoubtInit;
    meDoubtResult = eDoubtNULL;
    mbChallengeOver = false;
    miSelectNeedMove = miSelectCurMove = 0;
    meItemUse = CGameStateMatch::eItemTypeInit;
    mbIsSkipped = mbIsPunished = mbIsPunishWDF = mbIsPlayed = false;
    mbLockBright = mbIsLastWinner = mbHaveAvoidForcePlay = mbHaveZAXWhenGet2 = false;
}

// ---- Legality and lighting ------------------------------------------------

bool CPlayer::MatchesPile(int type, int color, int curType, int curColor) {
    // A Wild Draw Four gets no free pass here, because whether it counts as playable depends on
    // the rest of the hand; BrightPasses settles that.
    return type == curType || color == curColor || type == CCard::eTypeWild;
}

bool CPlayer::MayFollowPile(int type, int color, int curType, int curColor) {
    return type == CCard::eTypeWildDrawFour || MatchesPile(type, color, curType, curColor);
}

// While locked, UpdateBright hands over to LockBright and ignores the pile. Type 0 with colour 0
// lets every card through.
void CPlayer::SetLockBright(bool lock, int type, int color) {
    mbLockBright = lock;
    miLockBrightType = type;
    miLockBrightColor = color;
}

void CPlayer::DrawCards(int n) {
    // No card is drawn here; the method only decides whether the seat counts as punished, which
    // makes CannotAct true. Drawing one card never does, nor does a draw by the seat that the
    // match has recorded in meSbForgotCall.
    bool caught = mpMatch && mpMatch->meSbForgotCall == static_cast<int>(mePlayerLocation);
    if (n >= 2 && !caught)
        mbIsPunished = true;
}

bool CPlayer::CannotAct() const { return mbIsSkipped || mbIsPunished || !IsInTurn(); }

// Needs the stacking rule, a pending punishment, a Draw Two on the pile and another one in the
// hand, and no card played yet.
bool CPlayer::IsDrawTwoStackCase(int curType) const {
    return StackingOn() && CGameStateMatch::miPunishNum > 0 && curType == CCard::eTypeDrawTwo && mpCardList &&
           mpCardList->Search(CCard::eTypeDrawTwo) && !mbIsPlayed;
}

void CPlayer::Light(CCard* card, bool count) {
    if (card->miBright <= 0 && mePlayerType == eHumanPlayer)
        mbNeedUpdatePlayerCardsCoord = true;
    // miBright is the playable mark, mfBright the brightness the card is drawn with.
    card->miBright = 1;
    card->mfBright = ONE;
    if (count)
        ++miBrightSum;
}

// A card that cannot be played: dimmed as well when the player cannot act at
// all; the hand is relaid only when a lit card stops matching.
void CPlayer::Unlight(CCard* card, bool cannotAct) {
    if (card->miBright > 0 && !cannotAct && mePlayerType == eHumanPlayer)
        mbNeedUpdatePlayerCardsCoord = true;
    // If the player can act, only the mark drops and mfBright stays. PlaceCard then gives the card
    // BRIGHT_UNLIT as the target of its next motion when the south seat is in turn.
    card->miBright = 0;
    if (cannotAct)
        card->mfBright = 0;
}

// Takes two passes because a Wild Draw Four depends on the other cards. On a red 9, a hand of red
// 5, blue 7 and Wild Draw Four lights the red 5 and reaches a sum of 1; the Wild Draw Four is then
// marked but not counted. Without the red 5 the sum is 0 after the first pass, so the Wild Draw
// Four is lit and counted. The caller must set miBrightSum to 0 and mbCanBoast to true beforehand.
void CPlayer::BrightPasses(int curType, int curColor, int lastEffectiveColor) {
    bool cannot = CannotAct();
    for (CCardListNode* n = mpCardList->GetLeftHead(); n; n = n->right) {
        CCard* c = n->data;
        // A single Wild, or a card of lastEffectiveColor that is not a Wild Draw Four, is enough
        // to rule out mbCanBoast.
        if ((c->miType != CCard::eTypeWildDrawFour && c->miColor == lastEffectiveColor) || c->miType == CCard::eTypeWild)
            mbCanBoast = false;
        // A Wild Draw Four that does not match is passed over when the player can act and left to
        // the second pass.
        bool match = MatchesPile(c->miType, c->miColor, curType, curColor);
        if (match && !cannot)
            Light(c, true);
        else if (match || c->miType != CCard::eTypeWildDrawFour || cannot)
            Unlight(c, cannot);
    }
    // Taken once before the loop because Light raises miBrightSum. With two Wild Draw Fours and
    // nothing else playable, both are lit and counted, not just the first.
    bool nothing = miBrightSum == 0;
    for (CCardListNode* n = mpCardList->GetLeftHead(); n; n = n->right) {
        CCard* c = n->data;
        bool wdf = c->miType == CCard::eTypeWildDrawFour;
        if (wdf && nothing && !cannot) {
            Light(c, true);
        } else if (wdf && !nothing) {
            // Always playable, but only counted when nothing else is.
            if (c->miBright <= 0 && mePlayerType == eHumanPlayer)
                mbNeedUpdatePlayerCardsCoord = true;
            c->miBright = 1;
        } else if (nothing || cannot) {
            // When the player cannot act, the first pass lights nothing, so the whole hand ends up
            // here and is dimmed.
            Unlight(c, cannot);
        }
    }
}

// Marks the Draw Twos and nothing else, so wilds go dark too while a punishment is being passed
// on. Unlike in Light, a changed mark raises the layout flag for computer seats as well.
void CPlayer::StackDrawTwos() {
    miBrightSum = 0;
    for (CCardListNode* n = mpCardList->GetLeftHead(); n; n = n->right) {
        CCard* c = n->data;
        int lit = c->miType == CCard::eTypeDrawTwo ? 1 : 0;
        if ((c->miBright > 0) != (lit == 1))
            mbNeedUpdatePlayerCardsCoord = true;
        c->miBright = lit;
        miBrightSum += lit;
    }
    mbDrawCard = miBrightSum == 0;
}

void CPlayer::UpdateBright(int curType, int curColor, int lastEffectiveColor) {
    // With the lock on, mbCanBoast and mbDrawCard keep their earlier values.
    if (mbLockBright) {
        LockBright(&miBrightSum);
        return;
    }
    miBrightSum = 0;
    mbCanBoast = true;
    if (!mpCardList) {
        // A seat without a hand has nothing to play and is sent to draw.
        mbDrawCard = true;
        return;
    }
    bool stack = IsDrawTwoStackCase(curType);
    if (!stack)
        BrightPasses(curType, curColor, lastEffectiveColor);
    mbDrawCard = miBrightSum == 0;
    if (stack)
        StackDrawTwos();
    // The layout runs once after all marks are final, since each run appends another motion to the
    // cards.
    if (mbNeedUpdatePlayerCardsCoord)
        UpdatePlayerCardsCoord();
}

void CPlayer::LockBright(int* brightSum) {
    *brightSum = 0;
    if (!mpCardList)
        return;
    bool human = mePlayerType == eHumanPlayer;
    bool all = miLockBrightType == 0 && miLockBrightColor == 0;
    for (CCardListNode* n = mpCardList->GetLeftHead(); n; n = n->right) {
        CCard* c = n->data;
        // A card of colour 0 passes whatever colour is locked, provided its type fits. A lock on
        // type 0 and colour 2 accepts type 0 cards of colour 2 or 0.
        bool ok = all || (c->miType == miLockBrightType && (c->miColor == miLockBrightColor || c->miColor == 0));
        if (ok)
            ++*brightSum;
        // The count above covers all kinds of player, but marks change for the human only.
        if (human && ok && c->miBright <= 0) {
            c->miBright = 1;
            mbNeedUpdatePlayerCardsCoord = true;
        } else if (human && !ok && c->miBright > 0) {
            c->miBright = 0;
            mbNeedUpdatePlayerCardsCoord = true;
        }
    }
    if (mbNeedUpdatePlayerCardsCoord)
        UpdatePlayerCardsCoord();
}

// Tells whether no coloured card of the hand shares the given type or colour. Wilds are skipped,
// and an empty or absent hand gives true.
bool CPlayer::GetOnlyHaveSpecialCard(int color, int type) const {
    if (!mpCardList)
        return true;
    for (CCardListNode* n = mpCardList->GetLeftHead(); n; n = n->right) {
        const CCard* c = n->data;
        if (CCard::IsColorType(c->miType) && (c->miType == type || c->miColor == color))
            return false;
    }
    return true;
}

// ---- Playing a card ---------------------------------------------------------

void CPlayer::CountStatistics(int type) const {
    const CGame* g = gp_GameApp;
    CGameProfile* profile = CGameProfile::mpActiveProfile;
    if (!g || !profile || mePlayerType != eHumanPlayer)
        return;
    if (g->meGameMode != CGame::eQuickPlay && g->meGameMode != CGame::eMatchMode)
        return;
    int cur = profile->msProfile.miCurUser;
    // The user index comes from the profile and may name no slot; it is checked before it indexes
    // msUserData.
    if (cur < 0 || cur >= PROFILE_USER_SLOTS)
        return;
    // Must stay a reference: with a copy the counts below would be lost.
    sUserProfile& u = profile->msProfile.msUserData[cur];
    switch (type) {
    case CCard::eTypeDrawTwo: ++u.StatisticsDrawTwoPlayed; break;
    case CCard::eTypeReverse: ++u.StatisticsReversePlayed; break;
    case CCard::eTypeSkip: ++u.StatisticsSkipPlayed; break;
    case CCard::eTypeWild:
        ++u.StatisticsWildPlayed;
        ++u.miSaveWild4Times;
        break;
    case CCard::eTypeWildDrawFour:
        ++u.StatisticsWDFPlayed;
        ++u.miSaveWDF10Times;
        ++u.miSaveWDF4Times;
        break;
    default: break;
    }
}

void CPlayer::QueuePlayMotion(CCard* card) {
    // For a non-negative random number the offset runs from -10 to 9, so cards land slightly
    // scattered around (200, 160) on the pile.
    int dx = CRandom::Rand(CRandom::eStreamCosmetic) % 20 - 10;
    int dy = CRandom::Rand(CRandom::eStreamCosmetic) % 20 - 10;
    // Comes before the position is read, so that the path starts from where the card stands once
    // its old motion is ended.
    card->EndMotion();
    int x = card->mfPosX, y = card->mfPosY, z = card->mfZAngle;
    int xAngle = card->mfXAngle;
    if (meDisplayLocation != eSouth) {
        // Pushed out of the hand along the card's own direction first.
        double rad = z / 65536.0 * 3.14159265 / 180.0;
        // The angle is 16.16 degrees, turned into radians above. At 0 degrees the card moves 30
        // pixels up in y, at 90 degrees 30 pixels down in x.
        x -= static_cast<int>(30.0 * std::sin(rad) * 65536.0);
        y -= static_cast<int>(30.0 * std::cos(rad) * 65536.0);
        card->AppendMotion(x, y, z, xAngle, SCALE_HAND_BACK, ONE, ONE, 5);
    }
    // Turns a face-down card over from 180 degrees in steps of 36; the final motion to the pile
    // supplies the 0. A card already at angle 0 stays there.
    static const int kTurn[4] = {144, 108, 72, 36};
    for (int i = 0; i < 4; ++i)
        card->AppendMotion(x, y, z, xAngle != 0 ? kTurn[i] * DEG : 0, SCALE_HAND_BACK, ONE, ONE, 1);
    card->AppendMotion((200 + dx) * DEG, (160 + dy) * DEG, z, 0, SCALE_PILE, ONE, ONE, 9);
}

void CPlayer::PlayCard(CCard* card) {
    card->miBright = 1;
    bool wild = CCard::IsWildType(card->miType);
    // A wild without a colour is refused before the turn, the hand or the pile is touched, so the
    // player is still in turn and can choose one.
    if (wild && miWildColor == 0) {
        CARD_Log("----play card wrong.");
        return;
    }
    if (wild) {
        CARD_Log("player want change color to %d", miWildColor);
        if (miWildColor >= CCard::eColorBlue && miWildColor <= CCard::eColorYellow) {
            CGameStateMatch::miChangeColorIndex = 25 + miWildColor;
            CGame::LoadSpriteTex(CGameStateMatch::miChangeColorIndex);
        }
    }
    CountStatistics(card->miType);
    // Cleared once used, so that the next wild needs a fresh choice.
    miWildColor = 0;
    if (card->miType == CCard::eTypeWildDrawFour)
        PlayEffect(51);
    else if (card->miType == 0 && SevenZeroOn())
        PlayEffect(55);
    else
        PlayEffect(47);
    // Also affects the layout at the end: PlaceCard dims cards only while the seat is in turn and
    // has not played, so the remaining hand returns to full brightness.
    mbIsPlayed = true;
    SetLockBright(false, -1, -1);
    CARD_Log("---set player in playcard.");
    mbIsInTurn = false;
    card->mbGlory = false;
    CGameStateMatch::miHandX = card->mfPosX / DEG;
    CGameStateMatch::miHandY = card->mfPosY / DEG;
    CGameStateMatch::miHandCtrl = 5;
    CGameStateMatch::mbHandPaint = true;

    int pos = -1;
    // The card passed in decides, not the stored index: if the card has changed place in the hand,
    // miChooseToPlay is corrected before the move uses it.
    if (mpCardList && mpCardList->Search(card, pos)) {
        if (pos != miChooseToPlay) {
            miChooseToPlay = pos;
            CARD_Log("the pos %d", pos);
        }
    } else {
        CARD_Log("can't find the card when play");
    }
    CCardList* pile = mpCardManager->mpDiscardPile;
    // The right end of the list is the top of the pile. This has to happen before the move, while
    // the previous top card is still last.
    if (CCardListNode* top = pile->GetRightHead()) {
        top->data->mbPaintAnimOver = true;
        CGameStateMatch::miCardAnimCtrl = 0;
    }
    // A stale index names no card of the hand: nothing moves then.
    CCard* moving = mpCardList ? mpCardList->CardAt(miChooseToPlay) : nullptr;
    // The card is fetched before the move, since afterwards the same index would name its
    // neighbour or nothing. Inserting at the pile's length makes it the new top.
    if (moving) {
        CCardList::MoveBetweenTwoList(mpCardList, miChooseToPlay, pile, pile->GetLength());
        QueuePlayMotion(moving);
    }
    miChooseToPlay = -1;
    mbDecide = false;
    CARD_Log("CPlayer::PlayCard(CCard* card),%d", mePlayerLocation);
    UpdatePlayerCardsCoord();
}

// A paused card counts as still moving. An empty or absent hand is over at once.
bool CPlayer::IsListMotionOver() const {
    if (!mpCardList)
        return true;
    for (CCardListNode* n = mpCardList->GetLeftHead(); n; n = n->right)
        if (n->data->mbMovePause || !n->data->IsMotionOver())
            return false;
    return true;
}

// ---- Laying out the hand ----------------------------------------------------

namespace {

// Cards that do not fit in the fan are gathered in a row on its left or right; the selected card
// gets the raised place within the fan.
enum ESlotKind { eSlotLeft, eSlotFan, eSlotRaised, eSlotRight };

int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }

// First fan card and centring pad of a hand of n cards, fan width w.
void FanStart(bool south, int n, int w, int select, int* first, int* pad) {
    int f = 0, p = 0;
    if (!south) {
        // Seats other than south show no selection, so the fan is centred. With a width of 6, 10
        // cards start the fan at card 1, while 3 cards start at 0 with a pad of 2.
        if (n > w + 1)
            f = (n - w - 1) / 2;
        else
            p = (w + 1 - n) / 2;
    } else {
        // The south fan follows the selection, then is held within the hand. With 10 cards, a
        // width of 6 and card 7 selected, it starts at 4.
        f = select - w / 2 > 0 ? select - w / 2 : 0;
        if (n - w < f)
            f = n - w;
        if (f < 0)
            f = 0;
        if (n < w) {
            f = 0;
            p = (w - n) / 2;
        }
        // With a selection the fan holds one card fewer, so a selection near the end has to push
        // it on. For 10 cards, width 6 and card 9, the start was held at 4; 9 >= 9 moves it to 5,
        // and card 9 stays in the fan.
        if (select >= f + w - 1) {
            f = select + 2 - w;
            p = 0;
        }
    }
    *first = f;
    *pad = p;
}

// Slot of card i: its kind and index within that row.
ESlotKind SlotOf(int i, int f, int p, int w, int select, int* index) {
    // Cards after the selected one shift by one place to leave it room, which costs the fan one
    // card.
    int fanEnd = select >= 0 ? f + w - 1 : f + w;
    // The left row counts up towards the fan: the card next to it gets 4, and cards five or more
    // places away share 0. The right row starts at 0 beside the fan and shares 4 from the fifth
    // card on.
    if (i < f) {
        *index = i - f + 5 > 0 ? i - f + 5 : 0;
        return eSlotLeft;
    }
    if (i < fanEnd) {
        *index = i - f + p + (select >= 0 && i > select ? 1 : 0);
        return i == select ? eSlotRaised : eSlotFan;
    }
    int r = i - fanEnd;
    *index = r < 4 ? r : 4;
    return eSlotRight;
}

}  // namespace

int CPlayer::MoveDuration(const CCard* card, bool selected) const {
    // Positions are compared in whole pixels. A card coming from the pile takes 10 or 17 depending
    // on the seat; otherwise the selected card is 2 quicker, 3 against 5 at the default speed, so
    // miCardMoveSpeed should stay above 2.
    if (card->mfPosX / DEG == PILE_X / DEG && card->mfPosY / DEG == PILE_Y / DEG)
        return meDisplayLocation == eSouth || meDisplayLocation == eWest ? 10 : 17;
    return selected ? miCardMoveSpeed - 2 : miCardMoveSpeed;
}

void CPlayer::PlaceCard(CCard* card, int i, int first, int pad, int width, bool big, int select) {
    card->mbGlory = false;
    int index = 0;
    ESlotKind kind = SlotOf(i, first, pad, width, select, &index);
    int x, y, z;
    if (big) {
        // gp_GameApp is used unchecked here because UpdatePlayerCardsCoord sets big only when it
        // exists.
        z = static_cast<int>(gp_GameApp->AppendLeanAngle() * DEG);
        int k = Clamp(index, 0, kind == eSlotLeft || kind == eSlotRight ? 4 : CCard::BIG_TABLE_SIZE - 1);
        const int* xs = kind == eSlotLeft ? CCard::SOUTH_PosNoRotLX
                        : kind == eSlotRight ? CCard::SOUTH_PosNoRotRX
                        : kind == eSlotRaised ? CCard::SOUTH_PosNoRotSMX : CCard::SOUTH_PosNoRotMX;
        const int* ys = kind == eSlotLeft ? CCard::SOUTH_PosNoRotLY
                        : kind == eSlotRight ? CCard::SOUTH_PosNoRotRY
                        : kind == eSlotRaised ? CCard::SOUTH_PosNoRotSMY : CCard::SOUTH_PosNoRotMY;
        x = xs[k];
        y = ys[k];
    } else {
        tCardSeatTables t = CCard::GetSeatTables(meDisplayLocation);
        // Keeps the index inside the seat tables; cards beyond the last place share it.
        int k = Clamp(index, 0, kind == eSlotLeft || kind == eSlotRight ? 4 : 5);
        x = kind == eSlotLeft ? t.lx[k] : kind == eSlotRight ? t.rx[k] : kind == eSlotRaised ? t.smx[k] : t.mx[k];
        y = kind == eSlotLeft ? t.ly[k] : kind == eSlotRight ? t.ry[k] : kind == eSlotRaised ? t.smy[k] : t.my[k];
        z = kind == eSlotLeft ? t.la[k] : kind == eSlotRight ? t.ra[k] : t.ma[k];
    }
    if (kind == eSlotRaised)
        card->mbGlory = true;

    bool south = meDisplayLocation == eSouth;
    bool faceUp = south && mePlayerType == eHumanPlayer;
    int xAngle = faceUp ? 0 : 180 * DEG;
    int scale = big ? ONE : (faceUp ? SCALE_HAND_FACE : SCALE_HAND_BACK);
    int bright = ONE;
    // Only the south seat is dimmed while choosing: fully when miInterfaceSelect is neither 0 nor
    // 1, otherwise to 0.8 for cards that cannot be played.
    if (south && IsInTurn() && !mbIsPlayed) {
        if (miInterfaceSelect != 0 && miInterfaceSelect != 1)
            bright = 0;
        else if (card->miBright <= 0)
            bright = BRIGHT_UNLIT;
    }
    if (gp_GameApp && gp_GameApp->meGameMode == CGame::eMultiPlayerMode && card->mbMovePause)
        card->StopMotion();
    bool selected = kind == eSlotRaised;
    int duration = MoveDuration(card, selected);
    bool atPile = card->mfPosX / DEG == PILE_X / DEG && card->mfPosY / DEG == PILE_Y / DEG;
    // Ends older motions so that a newly selected card rises at once and does not wait behind
    // them. A card still at the pile is left to finish.
    if (selected && !atPile && !mbForbidStopMotion)
        card->EndMotion();
    card->AppendMotion(x, y, z, xAngle, scale, bright, ONE, duration);
}

void CPlayer::UpdatePlayerCardsCoord() {
    // Returns before the flag is cleared, so the layout stays pending and can be done later.
    if (mbCantUpdatePos) {
        CARD_Log("can't update pos");
        return;
    }
    mbNeedUpdatePlayerCardsCoord = false;
    // A seat that is skipped or punished loses its selection, so no card is raised.
    if (mbIsSkipped || mbIsPunished)
        miCardSelect = -1;
    if (!mpCardList)
        return;
    int n = mpCardList->GetLength();
    bool south = meDisplayLocation == eSouth;
    int select = south ? miCardSelect : -1;
    bool big = south && gp_GameApp && gp_GameApp->mbSelectBigCard;
    // The clamp keeps the fan no wider than the enlarged position tables.
    int width = big ? Clamp(MAX_CARDS_TO_SHOW_BIG, 1, CCard::BIG_TABLE_SIZE) : 6;
    int first = 0, pad = 0;
    FanStart(south, n, width, select, &first, &pad);
    if (south && gp_GameApp) {
        if (big) {
            // In the enlarged view the application decides where the fan starts and only the pad
            // of FanStart is used; in the normal view the computed start is written back to the
            // application.
            first = gp_GameApp->miCardBeginAt;
        } else {
            assert(first >= 0);
            gp_GameApp->miCardBeginAt = first;
        }
        gp_GameApp->miPosIndexBegin = pad;
    }
    int i = 0;
    for (CCardListNode* node = mpCardList->GetLeftHead(); node; node = node->right, ++i)
        PlaceCard(node->data, i, first, pad, width, big, select);
}

// Gives the place of a card in the enlarged fan by the same rule as SlotOf. With card 4 selected,
// a start of 3 and no pad, card 5 counts as 6 and gets place 3. The result is not clamped, so a
// card before beginAt can come out negative.
int CPlayer::EnlargedSlotOf(int index, int beginAt) const {
    int n = mpCardList ? mpCardList->GetLength() : 0, first = 0, pad = 0;
    FanStart(true, n, Clamp(MAX_CARDS_TO_SHOW_BIG, 1, CCard::BIG_TABLE_SIZE), miCardSelect, &first, &pad);
    int shown = miCardSelect >= 0 && index > miCardSelect ? index + 1 : index;
    return shown - beginAt + pad;
}

// ---- Seat creation ----------------------------------------------------------

namespace {

CPlayer* CreateSeat(CPlayer::EPlayerType type, EPlayerLocation seat, int iconX, int iconY, CCardManager* manager,
                    const char* name, CCardList* hand, tMemoryType memType) {
    CPlayer* p = new (memType) CPlayer(type, seat, manager, name, memType);
    p->mtICON.IconX = iconX;
    p->mtICON.IconY = iconY;
    p->mtICON.IconColor = seat;
    // The constructor leaves the hand null, so it is attached here. The list stays the caller's to
    // free, as the destructor does not touch it.
    p->mpCardList = hand;
    return p;
}

}  // namespace

// The one human seat created here; PlaceCard shows a hand face up just for a human at south.
CPlayer* CPlayerFactory::CreateSouthHumanPlayer(CCardManager* m, const char* name, CCardList* hand, tMemoryType t) {
    return CreateSeat(CPlayer::eHumanPlayer, eSouth, 320, 290, m, name, hand, t);
}

// The west, north and east seats are computer players, for which UpdateData raises mbDecide.
CPlayer* CPlayerFactory::CreateWestNPCPlayer(CCardManager* m, const char* name, CCardList* hand, tMemoryType t) {
    return CreateSeat(CPlayer::eNPCPlayer, eWest, 30, 231, m, name, hand, t);
}

CPlayer* CPlayerFactory::CreateNorthNPCPlayer(CCardManager* m, const char* name, CCardList* hand, tMemoryType t) {
    return CreateSeat(CPlayer::eNPCPlayer, eNorth, 106, 41, m, name, hand, t);
}

CPlayer* CPlayerFactory::CreateEastNPCPlayer(CCardManager* m, const char* name, CCardList* hand, tMemoryType t) {
    return CreateSeat(CPlayer::eNPCPlayer, eEast, 368, 70, m, name, hand, t);
}
