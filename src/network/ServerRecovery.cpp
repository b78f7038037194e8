// The server's 40-value state record: written for a saved match, read back
// when a saved match resumes or a new LAN host takes over.
#include <cstdio>
#include <cstring>

#include "CCardList.h"
#include "CCardManager.h"
#include "CGameProfile.h"
#include "CGameStateMatch.h"
#include "CPlayer.h"
#include "GameMessages.h"
#include "NetLog.h"
#include "Server.h"
#include "ServerRecord.h"

using namespace ServerRecord;

// Writes the record in EIndex order; buff must have room for SIZE ints. The seats are checked
// first because the location and the one-card call are read through mpBindPlayer, so a single
// unbound seat gives false with buff untouched and the current user's mbHaveMatchSave cleared.
bool Server::SaveServer(int* buff) {
    for (const PLAYER_SLOT& s : _player_slot) {
        if (!s.mpBindPlayer) {
            if (sUserProfile* u = CGame::CurrentUser())
                u->mbHaveMatchSave = false;
            return false;
        }
    }
    buff[ePlayerNum] = miPlayerNum;
    for (int k = 0; k < SLOT_COUNT; k++) {
        buff[eLocation + k] = _player_slot[k].mpBindPlayer->mePlayerLocation;
        buff[eCalled + k] = _player_slot[k].mpBindPlayer->mbHaveCallZAX;
    }
    // The order here must follow EIndex from eCardID to eRoomHost, since the copy puts item i at 9
    // + i: miServerTurn is item 1 and lands on eTurn = 10. RestoreRecord reads the values back by
    // those names.
    const int values[] = {miServerCardID,   miServerTurn,       miLastServerTurn, clientID,      serverPunishNum,
                          meServerDirection, meServerState,     miServerCardType, miServerCardColor,
                          mbPlayedSkip,     mbPlayedDrawTwo,    mbPlayedDrawFour, miServerMode,  miServerDifficulty,
                          mbCanCatchZAX,    miSbNotCallZAX,     mbCanJumpIn,      mbDoJump,      meGameMode,
                          roomHost};
    // This catches a value added or dropped (29 - 9 = 20 items), but not two values that change
    // places.
    static_assert(sizeof(values) / sizeof(values[0]) == eRules - eCardID, "record values 9 to 28");
    memcpy(buff + eCardID, values, sizeof(values));
    // The flags start at 29 and eGameOver sits at 39, so eRulesCount must not grow past ten
    // without moving eGameOver and SIZE.
    for (int r = 0; r < eRulesCount; r++)
        buff[eRules + r] = mbGameRules[r];
    buff[eGameOver] = mbGameOver;
    return true;
}

// Every test comes before the first write, so a false return leaves the seats and the server's
// values as they were. The seats are bound before SendBinding and CopyPiles, which both read
// mpBindPlayer without a test.
bool Server::RecoverServer(const int* buff, CCardManager* cardManager) {
    if (!mpMatch || !cardManager || !IsValid(buff)) {
        GS_ERR("Server::RecoverServer: no match screen or a damaged record");
        return false;
    }
    // IsValid has made the locations a permutation of the four, so they can index the list and
    // this loop looks at each player once.
    for (int k = 0; k < SLOT_COUNT; k++)
        if (!mpMatch->mpPlayerList[buff[eLocation + k]])
            return false;
    for (int k = 0; k < SLOT_COUNT; k++) {
        CPlayer* p = mpMatch->mpPlayerList[buff[eLocation + k]];
        PLAYER_SLOT& s = _player_slot[k];
        s.mpBindPlayer = p;
        p->mbHaveCallZAX = buff[eCalled + k] != 0;
        // The record holds no type, icon or name; they come from the match screen's players, which
        // must therefore be restored before this runs.
        s._player_type = p->mePlayerType;
        s._player_icon = p->mtICON.IconID;
        snprintf(s._player_name, sizeof(s._player_name), "%s", p->msName);
    }
    // This must come before SendRoomInfo, which sends the rule flags that it restores.
    RestoreRecord(buff);
    if (!mbIsWifiRecoverServer) {
        SendRoomInfo();
        SendBinding();
    }
    CopyPiles(cardManager);
    return true;
}

void Server::NameTurnAgain() {
    // A skip still owed is carried out before the turn is named. Clockwise with all seats dealt,
    // turn 1 becomes 2; clearing the flag keeps a second call from skipping again.
    if (mbPlayedSkip) {
        SetServerTurn(ServerGetNextTurn(miServerTurn));
        mbPlayedSkip = false;
    }
    Message turn(true);
    MSG_BuildChangeTurn(turn, {miServerCardID, miServerTurn});
    sendmsg(turn, -1);
}

// The match is handed over before RecoverServer, which refuses to work without one. The reconnect
// state lasts only until the record's own state replaces it. When the record is refused or the
// match is null, the new instance is released and the caller gets null.
Server* Server::RecreateFromRecord(const char* name, int mode, CGameStateMatch* match, const int* rec) {
    Server* server = CreateServerInstance(name, mode);
    server->SetMatch(match);
    server->SetRecoverServer(true);
    server->SetServerState(eServerReconnect);
    if (!server->RecoverServer(rec, match ? match->mpCardManager : nullptr)) {
        ReleaseServerInstance();
        return nullptr;
    }
    return server;
}

// Takes the values straight from buff with no range checks, enum casts included, so the record
// must have passed IsValid. Locations and one-card calls are left to RecoverServer.
void Server::RestoreRecord(const int* buff) {
    miPlayerNum = buff[ePlayerNum];
    miServerCardID = buff[eCardID];
    // Set directly and not through SetServerTurn, which would overwrite the last turn and could
    // clear the one-card call just given back to the player.
    miServerTurn = buff[eTurn];
    miLastServerTurn = buff[eLastTurn];
    clientID = buff[eClientID];
    serverPunishNum = buff[ePunish];
    meServerDirection = (EMatchDirection)buff[eDirection];
    meServerState = (EServerState)buff[eState];
    miServerCardType = buff[eCardType];
    miServerCardColor = buff[eCardColor];
    mbPlayedSkip = buff[eSkip] != 0;
    mbPlayedDrawTwo = buff[eDrawTwo] != 0;
    mbPlayedDrawFour = buff[eDrawFour] != 0;
    miServerMode = buff[eMode];
    miServerDifficulty = buff[eDifficulty];
    mbCanCatchZAX = buff[eCanCatch] != 0;
    miSbNotCallZAX = buff[eNotCalled];
    mbCanJumpIn = buff[eCanJumpIn] != 0;
    mbDoJump = buff[eDoJump] != 0;
    // Through SetGameMode, so that the listening socket follows the mode.
    SetGameMode(buff[eGameMode]);
    roomHost = buff[eRoomHost];
    for (int r = 0; r < eRulesCount; r++)
        mbGameRules[r] = buff[eRules + r] != 0;
    mbGameOver = buff[eGameOver] != 0;
}

void Server::SendBinding() {
    tBindMsg bind = {SLOT_COUNT, {}, {}};
    // Seats go out in their own order, and only the locations vary with the record.
    for (int k = 0; k < SLOT_COUNT; k++) {
        bind.seat[k] = k;
        bind.location[k] = _player_slot[k].mpBindPlayer->mePlayerLocation;
    }
    Message m(true);
    MSG_BuildBind(m, bind);
    sendmsg(m, -1);
}

// The server's piles become copies of the match screen's; each seat's hand
// goes to the server's hand of that seat's location.
void Server::CopyPiles(CCardManager* cardManager) {
    CCardManager* own = mpServerCardManager;
    own->mpCardLastGet = nullptr;  // its card is about to go
    CCardList::Clone(cardManager->mpDrawPile, own->mpDrawPile);
    CCardList::Clone(cardManager->mpDiscardPile, own->mpDiscardPile);
    // A player without a card list is passed over below, so its hand has to be emptied here or it
    // would keep earlier cards.
    for (CCardList* hand : own->mpPlayerCards)
        hand->RemoveAll();
    for (const PLAYER_SLOT& s : _player_slot) {
        CPlayer* p = s.mpBindPlayer;
        if (p->mpCardList)
            CCardList::Clone(p->mpCardList, own->mpPlayerCards[p->mePlayerLocation]);
    }
}
