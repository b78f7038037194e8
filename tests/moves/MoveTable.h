// A dealt hand over loopback: the rules server, the match screen of this
// device and four human seats, each with its own client, so every move goes
// in as a real message from its seat's connection and every result comes
// back to client 0 through the socket. Helpers give seats chosen cards (the
// same list operations on the server's table and on this device's copy), and
// compare the two tables.
#pragma once

#include <functional>
#include <utility>
#include <vector>

#include "CCard.h"
#include "CCardList.h"
#include "CCardManager.h"
#include "CGameStateMatch.h"
#include "CPlayer.h"
#include "GameMessages.h"
#include "support/RoomTestSupport.h"

struct tRules {
    bool stacking, sevenZero, jumpIn, drawType, keepWild;
};

using CardIds = std::vector<std::pair<int, int>>;
CardIds Cards(const CCardList* list);

// The fields of recorded results (all zero, with a failure, when missing).
tPlayResultMsg PlayResult(const RecordingServer::Sent* sent);
tDrawResultMsg DrawResult(const RecordingServer::Sent* sent);
tSwapMsg SwapResult(const RecordingServer::Sent* sent);

class MoveTable : public RoomTest {
protected:
    void TearDown() override;
    // Human seats 0 to humans - 1, each with its own client, the other seats
    // empty, in a quick match with these switches, dealt.
    void Deal(const tRules& rules, int humans = 4, CGame::EGameMode mode = CGame::eQuickPlay);
    // Client 0 in a quick match with these switches against three computer
    // seats, dealt, with the match screen made; the server gets framesPerMessage
    // frames after each set-up message.
    void StartAgainstComputers(const tRules& rules, int framesPerMessage);

    Client* Seat(int slot) { return Client::GetClientInstance(slot); }
    CCardList* ServerHand(int seat) { return server->GetCardListOfSlot(seat); }
    CCardList* ClientHand(int seat) { return Seat(0)->GetPlayerInfo(seat).mpBindPlayer->mpCardList; }
    CPlayer* Player(int seat) { return Seat(0)->GetPlayerInfo(seat).mpBindPlayer; }

    // Moves one card of that identity from wherever it lies (draw pile first,
    // then the other hands) into the seat's hand on both tables; its index.
    int Give(int seat, int type, int color);
    // Empties a seat's hand down to n cards (back onto the draw pile) on both tables.
    void Shrink(int seat, int n);
    // Puts a card of that identity on top of both discard piles; a wild takes
    // the named colour as the colour in effect.
    void Top(int type, int color, int named = 0);
    // Leaves exactly these cards in both draw piles (the rest goes under the
    // card in play), so the next draw is known.
    void StackDrawPile(const CardIds& cards);
    // Gives the turn to a seat on both sides.
    void Turn(int seat);

    // Sends a message built by build through a seat's client, then lets the
    // server apply it and client 0 receive the result.
    void Send(int slot, const std::function<void(Message&)>& build, int frames = 2);
    void Play(int slot, int index, int type, int color, int target = 0);
    void PlayN(int slot, int n, int index, int type, int color, int target = 0);
    void Draw(int slot, int seat, int count, int reason, int n = -1);
    void Pass(int slot, int seat, int n = -1);
    void Call(int slot, int seat, int n = -1);
    void Catch(int slot, int catcher, int caught, int n = -1);
    void Challenge(int slot, int challenger, int wdfSeat, int n = -1);
    void Jump(int slot, int index, int type, int color, int n = -1);

    int Number() const { return Server::miServerCardID; }
    // Codes the server sent since a mark, keep-alives left out.
    size_t Mark() const { return server->sent.size(); }
    std::vector<int> SentSince(size_t mark) const;
    const RecordingServer::Sent* LastSent(int code) const;
    // The two tables hold the same cards in the same places, 108 in all.
    void ExpectTablesEqual();

    CGameStateMatch* match = nullptr;
};
