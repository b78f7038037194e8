// Seat set-up of a match on one device: before each hand the game tells the
// rules server, with the same client messages a LAN room sends, who sits
// where and which house rules apply.
#include <cstring>

#include "CGame.h"
#include "CGameProfile.h"
#include "CGameStateMatch.h"
#include "CPlayer.h"
#include "CareerRounds.h"
#include "Client.h"
#include "GameMessages.h"
#include "Server.h"

namespace {
// Seat types of seats 1, 2 and 3 for a layout.
void LayoutSeats(CGameStateMatch::EMatchMode layout, int seats[3]) {
    const int n = CPlayer::eNPCPlayer, e = CPlayer::eNonePlayer;
    const int four[3] = {n, n, n}, two[3] = {e, n, e}, three[3] = {e, n, n};
    const int* from = layout == CGameStateMatch::eTWO_PLAYER ? two : layout == CGameStateMatch::eTHIRD_PLAYER ? three : four;
    memcpy(seats, from, sizeof(int) * 3);
}

void SendRoomInfo(Client* via, const sUserProfile& u, const bool switches[5]) {
    tRoomInfoMsg info = {};
    info.ready = true;
    strncpy(info.name, u.Name, sizeof(info.name) - 1);
    info.icon = u.IconID;
    memcpy(info.rules, switches, sizeof(info.rules));
    Message m(true);
    MSG_BuildRoomInfo(m, info);
    via->SendMsg(m);
}
}  // namespace

void CGame::ResetServer() {
    Client* first = Client::GetClientInstance(0);
    if (!first)
        return;
    Message restart(true);
    MSG_Begin(restart, eCMsgRestartGame);
    first->SendMsg(restart);
}

void CGame::SetPlayerType() {
    ResetServer();
    if (Server* server = Server::GetServerInstance())
        server->update();
    sUserProfile* u = CurrentUser();
    if (u && (meGameMode == eQuickPlay || meGameMode == eMatchMode || meGameMode == eCustomMode))
        SendLocalSeats(*u);
    else if (u && meGameMode == eMultiPlayerMode)
        SendSharedDeviceSeats(*u);
    if (Server* server = Server::GetServerInstance())
        server->update();
    if (Client* first = Client::GetClientInstance(0)) {
        Message start(true);
        MSG_Begin(start, eCMsgStartGame);
        first->SendMsg(start);
    }
}

// Quick, career and custom matches: the computer seats' types, then the
// device player's room information with the switches of the mode.
void CGame::SendLocalSeats(sUserProfile& u) {
    CGameStateMatch::EMatchMode layout = CGameStateMatch::eFOUR_PLAYER;
    bool switches[5] = {false, false, false, true, false};
    if (u.meRound == CGameState::eRound_None) {
        u.meFinshAllRound = 0;
        u.meRound = 0;
    }
    if (meGameMode == eMatchMode) {
        memset(mbCareerRule, 0, sizeof(mbCareerRule));
        if (const tCareerRound* round = CareerRound(u.meRound)) {
            layout = round->layout;
            memcpy(mbCareerRule, round->rules, sizeof(round->rules));
        }
        switches[0] = mbCareerRule[0] || mbCareerRule[1];
        switches[1] = mbCareerRule[2] || mbCareerRule[3];
        switches[2] = mbCareerRule[4];
        CGameProfile* profile = CGameProfile::mpActiveProfile;
        profile->msProfile.msMatchSave[profile->msProfile.miCurUser].meMatchMode = layout;
    } else if (meGameMode == eCustomMode) {
        const int* rule = CGameProfile::mpActiveProfile->msProfile.msMatchSave[CGameProfile::mpActiveProfile->msProfile.miCurUser].miCustomRule;
        layout = rule[1] == 1 ? CGameStateMatch::eTWO_PLAYER : CGameStateMatch::eFOUR_PLAYER;
        const int order[5] = {3, 6, 7, 4, 5};
        for (int i = 0; i < 5; i++)
            switches[i] = rule[order[i]] == 0;
    }
    Client* first = Client::GetClientInstance(0);
    if (!first)
        return;
    int seats[3];
    LayoutSeats(layout, seats);
    for (int seat = 1; seat <= 3; seat++) {
        Message type(true);
        MSG_BuildSeatType(type, {seat, seats[seat - 1]});
        first->SendMsg(type);
    }
    SendRoomInfo(first, u, switches);
}

// Several people on one device: every further human seat announces itself
// through its own client.
void CGame::SendSharedDeviceSeats(sUserProfile& u) {
    const bool switches[5] = {false, false, false, true, false};
    Client* first = Client::GetClientInstance(0);
    for (int seat = 1; seat <= 3; seat++) {
        Client* c = Client::GetClientInstance(seat);
        if (first && c && first->GetPlayerInfo(seat).playerType == CPlayer::eHumanPlayer)
            SendRoomInfo(c, u, switches);
    }
}
