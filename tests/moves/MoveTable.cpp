/*
 * Two card tables, the server's and this device's, are dealt, edited and played on here. Deal or
 * StartAgainstComputers must run first, since they create the match that the card helpers reach
 * into. Those helpers make the same change on both tables, with side 0 the server's and side 1 the
 * device's. The move helpers build a message, send it through a seat's client and pump frames, and
 * the answers are read back from what the server recorded as sent.
 */
#include "MoveTable.h"

#include <cstring>

// The result runs from the left head to the right, so comparing two of them compares order as well
// as content. A null list gives an empty result.
CardIds Cards(const CCardList* list) {
    CardIds out;
    for (CCardListNode* n = list ? list->GetLeftHead() : nullptr; n; n = n->right)
        out.push_back({n->data->miType, n->data->miColor});
    return out;
}

namespace {
// Counts positions from the left head, 0 first, and returns the first match or -1. The list must
// not be null.
int Find(const CCardList* list, int type, int color) {
    int i = 0;
    for (CCardListNode* n = list->GetLeftHead(); n; n = n->right, i++)
        if (n->data->miType == type && n->data->miColor == color)
            return i;
    return -1;
}
}  // namespace

// Tests that loop over cases call this by hand and the framework calls it again at the end, so
// match is set to null and a second delete does nothing.
void MoveTable::TearDown() {
    delete match;
    match = nullptr;
    RoomTest::TearDown();
}

void MoveTable::Deal(const tRules& rules, int humans, CGame::EGameMode mode) {
    StartRoom(mode, humans);
    Pump(2);
    ASSERT_EQ(server->roomHost, 0);
    for (int slot = 1; slot < humans; slot++) {
        ASSERT_EQ(server->_player_slot[slot]._player_type, CPlayer::eHumanPlayer);
        Send(slot, [](Message& m) { MSG_BuildRoomInfo(m, tRoomInfoMsg{true, "Guest", 1, {}}); });
    }
    tRoomInfoMsg host = {true, "Host", 3, {rules.stacking, rules.sevenZero, rules.jumpIn, rules.drawType, rules.keepWild}};
    Send(0, [&](Message& m) { MSG_BuildRoomInfo(m, host); });
    Send(0, [](Message& m) { MSG_Begin(m, eCMsgStartGame); }, 3);
    ASSERT_EQ(server->meServerState, Server::eServerLoadRes);
    // The match is made between the start message and the guests' ready messages. The loop below
    // starts at slot 1, so no ready message is sent from here for slot 0.
    match = new CGameStateMatch(game, CGameState::GameStateMatch);
    match->Initialize();
    for (int slot = 1; slot < humans; slot++)
        Send(slot, [](Message& m) { MSG_Begin(m, eCMsgLoadResReady); }, 1);
    Pump(3);
    ASSERT_EQ(server->meServerState, Server::eServerPlay);
    ASSERT_TRUE(Seat(0)->GetHaveBind());
    ExpectTablesEqual();
}

void MoveTable::StartAgainstComputers(const tRules& rules, int framesPerMessage) {
    StartRoom(CGame::eQuickPlay);
    Pump(2);
    for (int seat = 1; seat < 4; seat++)
        Send(0, [&](Message& m) { MSG_BuildSeatType(m, {seat, CPlayer::eNPCPlayer}); }, framesPerMessage);
    tRoomInfoMsg info = {true, "Alexander", 3,
                         {rules.stacking, rules.sevenZero, rules.jumpIn, rules.drawType, rules.keepWild}};
    Send(0, [&](Message& m) { MSG_BuildRoomInfo(m, info); }, framesPerMessage);
    Send(0, [](Message& m) { MSG_Begin(m, eCMsgStartGame); }, 3);
    match = new CGameStateMatch(game, CGameState::GameStateMatch);
    match->Initialize();
    Pump(3);
    ASSERT_EQ(server->meServerState, Server::eServerPlay);
}

// Each table is searched by itself. The seat's own hand is skipped and the discard pile is not
// searched, so a card that lies only there fails the expectation. The index returned is the one in
// the server's hand, for use in a play or jump message.
int MoveTable::Give(int seat, int type, int color) {
    CCardManager* sides[2] = {server->mpServerCardManager, match->mpCardManager};
    CCardList* hands[2] = {ServerHand(seat), ClientHand(seat)};
    for (int side = 0; side < 2; side++) {
        CCardList* from = sides[side]->mpDrawPile;
        int pos = Find(from, type, color);
        for (int other = 0; other < 4 && pos < 0; other++) {
            CCardList* h = side == 0 ? ServerHand(other) : ClientHand(other);
            if (other != seat && h && (pos = Find(h, type, color)) >= 0)
                from = h;
        }
        // A fatal assertion cannot be used in a function that returns a value, so the move below
        // has a check of its own.
        EXPECT_GE(pos, 0) << "no card " << type << "/" << color << " left";
        if (pos >= 0)
            CCardList::MoveBetweenTwoList(from, pos, hands[side]);
    }
    int index = -1;
    hands[0]->Search(type, color, index);
    return index;
}

// Takes the leftmost card each time: with 7 cards and n = 1, six go to the end of the draw pile. A
// hand of n cards or fewer stays as it is.
void MoveTable::Shrink(int seat, int n) {
    CCardManager* sides[2] = {server->mpServerCardManager, match->mpCardManager};
    CCardList* hands[2] = {ServerHand(seat), ClientHand(seat)};
    for (int side = 0; side < 2; side++)
        while (hands[side]->GetLength() > n)
            CCardList::MoveBetweenTwoList(hands[side], 0, sides[side]->mpDrawPile, sides[side]->mpDrawPile->GetLength());
}

void MoveTable::Top(int type, int color, int named) {
    CCardManager* sides[2] = {server->mpServerCardManager, match->mpCardManager};
    for (CCardManager* cm : sides) {
        int pos = Find(cm->mpDrawPile, type, color);
        ASSERT_GE(pos, 0);
        CCardList::MoveBetweenTwoList(cm->mpDrawPile, pos, cm->mpDiscardPile, cm->mpDiscardPile->GetLength());
    }
    // A wild looked up with colour 0 brings no colour, so named supplies it; a red 5 with named 0
    // puts red in effect.
    int inEffect = named ? named : color;
    // Moving the card changes only the lists, so the type and colour in effect are set on both
    // sides as well.
    CGameStateMatch::miCurrentType = type;
    CGameStateMatch::miCurrentColor = inEffect;
    server->miServerCardType = type;
    server->miServerCardColor = inEffect;
}

void MoveTable::StackDrawPile(const CardIds& cards) {
    CCardManager* sides[2] = {server->mpServerCardManager, match->mpCardManager};
    for (int side = 0; side < 2; side++) {
        CCardManager* cm = sides[side];
        // Each card goes in at position 0, so the last card of the discard pile, the one in play,
        // stays last.
        while (cm->mpDrawPile->GetLength() > 0)
            CCardList::MoveBetweenTwoList(cm->mpDrawPile, 0, cm->mpDiscardPile, 0);
        for (const auto& c : cards) {
            // Under the card in play first, then from the hands of seats 1 to 3.
            CCardList* from = cm->mpDiscardPile;
            int pos = Find(from, c.first, c.second);
            // Find returns the leftmost match, so a hit at the last position means the pile's only
            // copy is the card in play, which must stay there.
            if (pos == from->GetLength() - 1)
                pos = -1;
            for (int seat = 1; seat < 4 && pos < 0; seat++) {
                CCardList* h = side == 0 ? ServerHand(seat) : ClientHand(seat);
                if ((pos = Find(h, c.first, c.second)) >= 0)
                    from = h;
            }
            ASSERT_GE(pos, 0);
            CCardList::MoveBetweenTwoList(from, pos, cm->mpDrawPile, cm->mpDrawPile->GetLength());
        }
    }
}

void MoveTable::Turn(int seat) {
    Server::SetServerTurn(seat);
    Server::SetServerTurn(seat);
    Seat(0)->ChangeTurn(seat);
}

void MoveTable::Send(int slot, const std::function<void(Message&)>& build, int frames) {
    Message m(true);
    build(m);
    ASSERT_TRUE(Seat(slot)->SendMsg(m));
    Pump(frames);
}

void MoveTable::Play(int slot, int index, int type, int color, int target) {
    PlayN(slot, Number(), index, type, color, target);
}

void MoveTable::PlayN(int slot, int n, int index, int type, int color, int target) {
    Send(slot, [&](Message& m) { MSG_BuildPlayCard(m, {n, slot, index, type, color, 0, target}); });
}

// A negative n means the server's current number, read before the message goes out. Sender and
// seat are separate, so a test can send a move in another seat's name.
void MoveTable::Draw(int slot, int seat, int count, int reason, int n) {
    int num = n < 0 ? Number() : n;
    Send(slot, [&](Message& m) { MSG_BuildDrawRequest(m, {num, seat, count, reason}); });
}

void MoveTable::Pass(int slot, int seat, int n) {
    int num = n < 0 ? Number() : n;
    Send(slot, [&](Message& m) { MSG_BuildPassTurn(m, {num, seat}); });
}

void MoveTable::Call(int slot, int seat, int n) {
    int num = n < 0 ? Number() : n;
    Send(slot, [&](Message& m) { MSG_BuildCallZAXRequest(m, {num, seat, 1}); });
}

void MoveTable::Catch(int slot, int catcher, int caught, int n) {
    int num = n < 0 ? Number() : n;
    Send(slot, [&](Message& m) { MSG_BuildChallZAXRequest(m, {num, catcher, caught}); });
}

void MoveTable::Challenge(int slot, int challenger, int wdfSeat, int n) {
    int num = n < 0 ? Number() : n;
    Send(slot, [&](Message& m) { MSG_BuildChallDrawFour(m, {num, challenger, wdfSeat}); });
}

void MoveTable::Jump(int slot, int index, int type, int color, int n) {
    int num = n < 0 ? Number() : n;
    Send(slot, [&](Message& m) { MSG_BuildJumpRequest(m, {num, index, type, color}); });
}

// An empty result means the server sent nothing but keep-alives since the mark, which is how a
// refused move shows.
std::vector<int> MoveTable::SentSince(size_t mark) const {
    std::vector<int> codes;
    for (size_t i = mark; i < server->sent.size(); i++)
        if (server->sent[i].code() != eSMsgKeepAlive)
            codes.push_back(server->sent[i].code());
    return codes;
}

const RecordingServer::Sent* MoveTable::LastSent(int code) const {
    // The test comes before the decrement, so an empty list ends at once and the body never sees a
    // wrapped unsigned index.
    for (size_t i = server->sent.size(); i-- > 0;)
        if (server->sent[i].code() == code)
            return &server->sent[i];
    return nullptr;
}

namespace {
template <class T, class Read>
T ReadRecorded(const RecordingServer::Sent* sent, Read read) {
    T v = {};
    EXPECT_NE(sent, nullptr);
    if (sent) {
        Message m = ReadBack(sent->bytes);
        EXPECT_TRUE(read(m, v));
    }
    return v;
}
}  // namespace

tPlayResultMsg PlayResult(const RecordingServer::Sent* sent) { return ReadRecorded<tPlayResultMsg>(sent, MSG_ReadPlayResult); }
tDrawResultMsg DrawResult(const RecordingServer::Sent* sent) { return ReadRecorded<tDrawResultMsg>(sent, MSG_ReadDrawResult); }
tSwapMsg SwapResult(const RecordingServer::Sent* sent) { return ReadRecorded<tSwapMsg>(sent, MSG_ReadSwap); }

void MoveTable::ExpectTablesEqual() {
    CCardManager* truth = server->mpServerCardManager;
    CCardManager* mine = match->mpCardManager;
    EXPECT_EQ(Cards(mine->mpDrawPile), Cards(truth->mpDrawPile));
    EXPECT_EQ(Cards(mine->mpDiscardPile), Cards(truth->mpDiscardPile));
    int total = truth->mpDrawPile->GetLength() + truth->mpDiscardPile->GetLength();
    for (int seat = 0; seat < 4; seat++) {
        EXPECT_EQ(Cards(ClientHand(seat)), Cards(ServerHand(seat))) << "seat " << seat;
        total += ServerHand(seat)->GetLength();
    }
    EXPECT_EQ(total, (int)CCardManager::DECK_SIZE);
}
