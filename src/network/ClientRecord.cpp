// The server state record as a client sees the match: what a new host
// rebuilds its rules server from after the old host was lost. Also the
// client's table as it prints it in a LAN match.
#include <cstdio>
#include <cstring>

#include "CCard.h"
#include "CCardList.h"
#include "CCardManager.h"
#include "CGame.h"
#include "CGameStateMatch.h"
#include "CPlayer.h"
#include "Client.h"
#include "Server.h"
#include "ServerRecord.h"

using namespace ServerRecord;

bool Client::SimSaveServer(int* buff) const {
    if (!mpMatch)
        return false;
    // A whole fresh record: nothing of an older one (a game-over flag, say)
    // may reach the new server.
    memset(buff, 0, SIZE * sizeof(int));
    for (int k = 0; k < SLOT_COUNT; k++) {
        const PlayerInfo& seat = player_Info[k];
        buff[ePlayerNum] += seat.playerType != CPlayer::eNonePlayer;
        // An unbound seat leaves a location that the record check refuses.
        buff[eLocation + k] = seat.mpBindPlayer ? (int)seat.mpBindPlayer->mePlayerLocation : -1;
        buff[eCalled + k] = seat.mpBindPlayer && seat.mpBindPlayer->mbHaveCallZAX;
    }
    buff[eCardID] = miClientCardID;
    buff[eTurn] = buff[eLastTurn] = miServerTurnBakInClient;
    buff[ePunish] = miServerPunishBak;
    buff[eDirection] = mpMatch->meCrtDirection;
    buff[eState] = Server::eServerPlay;
    buff[eCardType] = CGameStateMatch::miCurrentType;
    buff[eCardColor] = CGameStateMatch::miCurrentColor;
    buff[eSkip] = mbServerPlaySkipBak;
    buff[eDrawTwo] = mbServerPlayDrawTwoBak;
    buff[eDrawFour] = mbServerPlayDrawFourBak;
    buff[eMode] = -1;
    buff[eDifficulty] = mpMatch->meDifficulty;
    buff[eNotCalled] = -1;
    buff[eCanJumpIn] = mbServerJumpInBak;
    buff[eDoJump] = mbServerDoJumpBak;
    buff[eGameMode] = GameMode();
    buff[eRoomHost] = -1;
    const bool* rules = gp_GameApp ? gp_GameApp->roomRules : nullptr;
    if (rules) {
        buff[eRules + Server::eAccumulateTwo] = buff[eRules + Server::eAccumulateFour] = rules[0];
        buff[eRules + Server::ePlay0Card] = buff[eRules + Server::ePlay7Card] = rules[1];
        buff[eRules + Server::eDrawType] = rules[3];
        buff[eRules + Server::eKeepWildCard] = rules[4];
        buff[eRules + Server::eJumpIn] = rules[2];
    }
    return true;
}

namespace {
// A pile end as "type/colour"; a wild's colour is 0, as only the device of
// the seat that named it shows that colour.
int SayCard(char* at, int size, const CCardListNode* n) {
    if (!n || !n->data)
        return snprintf(at, size, " -");
    const int type = n->data->GetCardType();
    return snprintf(at, size, " %d/%d", type, CCard::IsWildType(type) ? 0 : n->data->GetCardColor());
}
}  // namespace

// The table by seat, the same on every device of a LAN match, for whoever
// compares the devices from outside: "lan table: hands N N N N turn S dir D
// discard N L R draw N" (a seat without cards '-'; the pile's two ends).
void Client::SayTable() {
    const CCardManager* cards = mpMatch ? mpMatch->mpCardManager : nullptr;
    if (!InLanRoom() || !cards || !cards->mpDiscardPile || !cards->mpDrawPile)
        return;
    char line[sizeof(mcTableSaid)];
    int n = snprintf(line, sizeof(line), "lan table: hands");
    for (const PlayerInfo& seat : player_Info) {
        const CPlayer* p = seat.mpBindPlayer;
        if (p && p->mpCardList)
            n += snprintf(line + n, sizeof(line) - n, " %d", p->mpCardList->GetLength());
        else
            n += snprintf(line + n, sizeof(line) - n, " -");
    }
    n += snprintf(line + n, sizeof(line) - n, " turn %d dir %d discard %d", miServerTurnBakInClient,
                  (int)mpMatch->meCrtDirection, cards->mpDiscardPile->GetLength());
    n += SayCard(line + n, sizeof(line) - n, cards->mpDiscardPile->GetLeftHead());
    n += SayCard(line + n, sizeof(line) - n, cards->mpDiscardPile->GetRightHead());
    snprintf(line + n, sizeof(line) - n, " draw %d", cards->mpDrawPile->GetLength());
    if (strcmp(line, mcTableSaid) == 0)
        return;
    memcpy(mcTableSaid, line, sizeof(line));
    printf("\n%s", line);
}
