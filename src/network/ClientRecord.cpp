// The server state record as a client sees the match: what a new host
// rebuilds its rules server from after the old host was lost.
#include <cstring>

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
