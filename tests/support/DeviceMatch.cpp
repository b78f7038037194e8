#include "DeviceMatch.h"

#include "CCard.h"
#include "CCardList.h"
#include "CCardManager.h"
#include "CGame.h"
#include "CGameStateMatch.h"
#include "CMatchCanvas.h"
#include "CPlayer.h"
#include "Client.h"

namespace {

class SinkCanvas : public CMatchCanvas::Recorder {
public:
    void OnOp(const CMatchCanvas::tOp&) override {}
};

SinkCanvas gSink;

std::string CardName(const CCardListNode* n) {
    if (!n)
        return "-";
    // A wild shows the colour named for it on the namer's device only.
    int type = n->data->miType;
    return std::to_string(type) + "/" + std::to_string(type >= CCard::eTypeWild ? 0 : n->data->miColor);
}

// The first card of the hand that follows the pile, else a wild; -1 when
// none follows or a penalty is owed (the screen answers that). The screen's
// draw-two and draw-four flags outlive the penalty, so the owed count decides.
int CardToPlay(const CGameStateMatch&, const CPlayer& p) {
    if (CGameStateMatch::miPunishNum > 0 || !p.mpCardList)
        return -1;
    int wild = -1, at = 0;
    for (CCardListNode* n = p.mpCardList->GetLeftHead(); n; n = n->right, at++) {
        const CCard* c = n->data;
        if (CCard::IsWildType(c->miType))
            wild = wild < 0 ? at : wild;
        else if (c->miType == CGameStateMatch::miCurrentType || c->miColor == CGameStateMatch::miCurrentColor)
            return at;
    }
    return wild;
}

}  // namespace

void DeviceMatch::QuietCanvas() { CMatchCanvas::SetRecorder(&gSink, false); }

void DeviceMatch::CloseCanvas() { CMatchCanvas::SetRecorder(nullptr, true); }

DeviceMatch::DeviceMatch(CGame* game) {
    game->meCtrGameState = CGameState::GameStateMatch;
    mpMatch = new CGameStateMatch(game, CGameState::GameStateMatch);
    mpMatch->Initialize();
}

DeviceMatch::~DeviceMatch() { delete mpMatch; }

std::string DeviceMatch::Table(const Client& c) const {
    const CGameStateMatch& m = *mpMatch;
    std::string out = "match hands";
    for (int seat = 0; seat < Client::SLOT_COUNT; seat++) {
        CPlayer* p = c.GetPlayerInfo(seat).mpBindPlayer;
        out += " " + (p && p->mpCardList ? std::to_string(p->mpCardList->GetLength()) : std::string("-"));
    }
    const CCardList* discard = m.mpCardManager->mpDiscardPile;
    const CCardList* draw = m.mpCardManager->mpDrawPile;
    out += " turn " + std::to_string(Client::GetSlotViaPlayerID(m.meCrtTurn));
    out += " dir " + std::to_string((int)m.meCrtDirection);
    out += " colour " + std::to_string(CGameStateMatch::miCurrentColor);
    out += " discard " + std::to_string(discard->GetLength()) + " " + CardName(discard->GetLeftHead()) + " " +
           CardName(discard->GetRightHead());
    out += " draw " + std::to_string(draw->GetLength());
    return out;
}

// The hand ends with an empty hand of a dealt seat, once the deal has taken cards off the
// deck; the results that follow need the table's pictures, which a
// headless device has not loaded.
int DeviceMatch::EmptyHand(const Client& own) const {
    if (mpMatch->mpCardManager->mpDrawPile->GetLength() >= CCardManager::DECK_SIZE)
        return -1;
    for (int seat = 0; seat < Client::SLOT_COUNT; seat++) {
        PlayerInfo info = own.GetPlayerInfo(seat);
        CPlayer* p = info.mpBindPlayer;
        if (info.playerType != CPlayer::eNonePlayer && p && p->mpCardList && p->mpCardList->GetLength() == 0)
            return seat;
    }
    return -1;
}

int DeviceMatch::Frame(Client* own) {
    if (mbOver)
        return -1;
    int winner = own ? EmptyHand(*own) : -1;
    if (winner >= 0) {
        mbOver = true;
        return winner;
    }
    CGameStateMatch* m = mpMatch;
    CPlayer* onTurn = m->meCrtTurn >= eSouth && m->meCrtTurn < eLocationCount ? m->mpPlayerList[m->meCrtTurn] : nullptr;
    if (m->meCrtState == CGameStateMatch::ePlayCards && onTurn && onTurn->meDisplayLocation == eSouth &&
        onTurn->mePlayerType == CPlayer::eHumanPlayer && onTurn->IsInTurn() && !onTurn->mbIsPlayed &&
        !onTurn->mbDecide) {
        // Chosen as a tap would choose it. Only without a card is the time run
        // out, which draws, takes what is owed or accepts a wild draw four:
        // out of time the screen never plays a wild, so a hand whose holders
        // keep their wilds could not end.
        int card = CardToPlay(*m, *onTurn);
        if (card >= 0) {
            onTurn->miCardSelect = onTurn->miChooseToPlay = card;
            onTurn->miWildColor = CCard::eColorYellow;
            onTurn->mbDecide = true;
        } else {
            m->miPlayCardTimer = 0;
        }
    }
    m->OnInput(KSL_IC_NOKEY, KSL_IT_NOTYPE, 0, 0);
    m->Update(0);
    m->Paint();
    return -1;
}
