// The moves of a dealt hand with any bytes: the rules server handles any
// message from any seat, client 0 any message from the server, and the
// server's results reach the client directly. Seat 0 is human, seats 1 to 3
// are computer seats that the server plays on the frames the input asks for.
// Whatever arrives, both tables keep all 108 cards and no two seats share a
// hand.
//
// Input: records of [control byte][length byte][message, code first]. Bit 0
// of the control byte sends the message to the client instead of the server;
// bits 1 and 2 name the sending seat; bit 3 runs a frame of the server (the
// computer seats) after it, until the server's number moves or 200 frames
// have passed; bit 4 writes the server's action number into the
// message; bit 5 writes into a play the type and colour of the card at its
// index in the sender's hand (a wild keeps the colour the message names).
// The first byte sets the house rules.
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "CCard.h"
#include "CCardList.h"
#include "CCardManager.h"
#include "CGame.h"
#include "CGameStateMatch.h"
#include "CPlayer.h"
#include "CRandom.h"
#include "Client.h"
#include "EndPoint.h"
#include "FuzzFile.h"
#include "Server.h"
#include "support/HeadlessMatch.h"

namespace {
CGame* game = nullptr;
Client* client = nullptr;

void Check(bool ok) {
    if (!ok)
        __builtin_trap();
}

Message Received(const uint8_t* body, int len) {
    unsigned char wire[Message::CAPACITY] = {};
    wire[0] = (unsigned char)(len + 1);
    memcpy(wire + 1, body, len);
    Message m(false);
    m.setData((const char*)wire, len + 1);
    m.setReceived(len + 1);
    return m;
}

// A server whose results go straight to client 0.
class LoopServer : public Server {
public:
    explicit LoopServer(const char* name) : Server(name) {}
    void sendmsg(Message& msg, int receiver) override {
        if (!client || (receiver != -1 && receiver != 0))
            return;
        Message in = Received(msg.data() + 1, msg.length() - 1);
        client->ClientProcessMsg(&in);
    }
};

// The message's number field (behind the code) becomes the server's number;
// a play's card fields become those of the sender's card at its index.
void Patch(uint8_t* body, int len, uint8_t control, Server* server) {
    if ((control & 0x10) && len >= 8)
        for (int i = 0; i < 4; i++)
            body[4 + i] = (uint8_t)((unsigned)Server::miServerCardID >> (8 * i));
    int code = len >= 4 ? body[0] | body[1] << 8 | body[2] << 16 | body[3] << 24 : 0;
    if (!(control & 0x20) || code != 2104 || len < 13)
        return;
    CCardList* hand = server->GetCardListOfSlot((control >> 1) & 3);
    const CCard* card = hand ? hand->CardAt(body[9]) : nullptr;
    if (!card)
        return;
    body[10] = (uint8_t)card->miType;
    if (card->miType < CCard::eTypeWild)
        body[11] = (uint8_t)card->miColor;
}

int Total(CCardManager* cm, CCardList* const hands[4]) {
    int total = cm->mpDrawPile->GetLength() + cm->mpDiscardPile->GetLength();
    for (int i = 0; i < 4; i++)
        total += hands[i] ? hands[i]->GetLength() : 0;
    return total;
}

void RunFrames(Server* server, CGameStateMatch* match) {
    int number = Server::miServerCardID;
    for (int frame = 0; frame < 200 && number == Server::miServerCardID && !server->mbGameOver; frame++) {
        server->update();
        MatchFrameBookkeeping(match);
    }
}

void CheckTables(Server* server, CGameStateMatch* match) {
    CCardList* serverHands[4];
    CCardList* clientHands[4];
    for (int seat = 0; seat < 4; seat++) {
        serverHands[seat] = server->mpServerCardManager->mpPlayerCards[seat];
        clientHands[seat] = match->mpPlayerList[seat]->mpCardList;
        for (int other = 0; other < seat; other++)
            Check(clientHands[other] != clientHands[seat] && serverHands[other] != serverHands[seat]);
    }
    Check(Total(server->mpServerCardManager, serverHands) == CCardManager::DECK_SIZE);
    Check(Total(match->mpCardManager, clientHands) == CCardManager::DECK_SIZE);
}

void Deal(Server* server, CGameStateMatch* match, uint8_t rules) {
    const bool on[5] = {(rules & 1) != 0, (rules & 2) != 0, (rules & 4) != 0, (rules & 8) != 0, (rules & 16) != 0};
    memcpy(game->roomRules, on, sizeof(on));
    const int rule[5][2] = {{Server::eAccumulateTwo, Server::eAccumulateFour},
                            {Server::ePlay0Card, Server::ePlay7Card},
                            {Server::eJumpIn, Server::eJumpIn},
                            {Server::eDrawType, Server::eDrawType},
                            {Server::eKeepWildCard, Server::eKeepWildCard}};
    for (int i = 0; i < 5; i++)
        server->mbGameRules[rule[i][0]] = server->mbGameRules[rule[i][1]] = on[i];
    for (int seat = 0; seat < 4; seat++) {
        int type = seat == 0 ? CPlayer::eHumanPlayer : CPlayer::eNPCPlayer;
        server->SetPlayerInfo(seat, type, "Seat", seat, seat == 0, 0);
        client->player_Info[seat].playerType = type;
    }
    server->SetMatch(match);
    server->BindPlayers();
    server->InitCards();
    server->meServerState = Server::eServerPlay;
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    SilenceStdout();
    game = NewHeadlessGame();
    game->meGameMode = CGame::eQuickPlay;
    CCard::init_CardCoordConst();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1)
        return 0;
    CRandom::GetInstance()->Seed(7);
    NET_SetGamePort(0);
    CGameStateMatch* match = NewMatchTable(game);
    client = NewJoinedClient(match);
    client->SetSlotID(0);
    LoopServer* server = new LoopServer("fuzz");
    Server::pServer = server;
    server->SetGameMode(CGame::eQuickPlay);
    server->roomHost = 0;
    Deal(server, match, data[0]);
    CheckTables(server, match);
    for (size_t at = 1; at + 2 <= size;) {
        uint8_t control = data[at];
        int len = data[at + 1];
        at += 2;
        if (len > (int)(size - at) || len > Message::CAPACITY - 1)
            break;
        uint8_t body[Message::CAPACITY];
        memcpy(body, data + at, len);
        at += len;
        Patch(body, len, control, server);
        Message msg = Received(body, len);
        if (control & 1) {
            client->ClientProcessMsg(&msg);
        } else {
            server->clientID = (control >> 1) & 3;
            server->ServerProcessMsg(&msg);
        }
        // The host's restart empties the server's table until the next deal:
        // this hand is over.
        if (server->meServerState == Server::eServerCreateRoom)
            break;
        if (control & 8)
            RunFrames(server, match);
        CheckTables(server, match);
    }
    delete client;
    client = nullptr;
    delete match;
    Server::ReleaseServerInstance();
    return 0;
}
