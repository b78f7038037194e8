// LAN play after the host is lost: the next human seat becomes the host and
// rebuilds the rules server from its own copy of the match, and every other
// device reconnects to it, a bounded number of times.
#include <arpa/inet.h>
#include <cassert>
#include <cstdio>
#include <cstring>

#include "CGame.h"
#include "CGameStateMatch.h"
#include "CPlayer.h"
#include "Client.h"
#include "NetLog.h"
#include "PDL.h"
#include "Server.h"
#include "ServerRecord.h"

bool Client::HostTimedOut() const {
    return InLanRoom() && _client_socket &&
           NET_CurrentFrame() - _client_socket->timeout_ > (uint32_t)HOST_SILENT_FRAMES;
}

// Outside a LAN match a lost server sends the player back to the menus.
void Client::HostLost() {
    CGame* game = gp_GameApp;
    if (InLanRoom() && game && game->GetCrtGameState() == CGameState::GameStateMatch && mpMatch) {
        MigrateHost();
        return;
    }
    if (game && !game->GetGameStatePointer(CGameState::GameStateMainMenu)) {
        game->SetGameState(CGameState::GameStateMainMenu);
        if (CGameState* current = game->GetCtrGameStatePointer())
            current->SetInitState(0);
    }
    if (_client_socket)
        _client_socket->do_disconnect();
}

// The last seat marked as the host's own; seat 0 when none is.
int Client::LostHostSeat() const {
    int lost = 0;
    for (int seat = 0; seat < SLOT_COUNT; seat++)
        if (player_Info[seat].mbIsServer)
            lost = seat;
    return lost;
}

// The first human seat from `from` on, in seat order; seat 0 when none is.
int Client::NextHumanSeat(int from) const {
    for (int k = 0; k < SLOT_COUNT; k++) {
        int seat = (from + k) % SLOT_COUNT;
        if (player_Info[seat].playerType == CPlayer::eHumanPlayer)
            return seat;
    }
    return 0;
}

void Client::MigrateHost() {
    _join_state = JS_RECONNECT_GAME;
    serverIP = 0;
    miReconnectTime = 0;
    miReconnectFrame = RECONNECT_FRAMES;
    int lost = LostHostSeat();
    PlayerInfo& gone = player_Info[lost];
    memset(mpMatch->mcLeaveName, 0, sizeof(mpMatch->mcLeaveName));
    snprintf(mpMatch->mcLeaveName, sizeof(mpMatch->mcLeaveName), "%s", gone.playerName);
    mpMatch->miLeaveAnimCtrl = HOST_LEAVE_SHOWN_FRAMES;
    gone.mbIsServer = false;
    gone.playerType = CPlayer::eNPCPlayer;
    if (HumanSeats() <= 1 || !mbHaveBindPlayer) {
        CloseClientNet();
        return;
    }
    int host = NextHumanSeat(lost);
    player_Info[host].mbIsServer = true;
    printf("\nlan: host lost, seat %d hosts", host);
    if (host == serverID) {
        CloseClientNet();
        Server::ReleaseServerInstance();
        return;
    }
    serverIP = player_Info[host].net_addr;
    if (host == miSlotID && player_Info[host].mpBindPlayer)
        TakeOverHost(host);
}

// This device becomes the host: a rules server rebuilt from a scratch state
// record of the match as this device holds it, which every seat reconnects
// to (this one over loopback). A match that cannot be rebuilt ends the
// network.
void Client::TakeOverHost(int seat) {
    int rec[ServerRecord::SIZE] = {};
    Server* server = SimSaveServer(rec) ? Server::RecreateFromRecord(player_Info[seat].playerName, GameMode(),
                                                                     mpMatch, rec)
                                        : nullptr;
    if (!server) {
        CloseClientNet();
        return;
    }
    gp_GameApp->mbIsServer = true;
    serverIP = htonl(INADDR_LOOPBACK);
    printf("\nlan: this device hosts the match");
    for (int k = 0; k < SLOT_COUNT; k++) {
        const PlayerInfo& p = player_Info[k];
        server->SetPlayerInfo(k, p.playerType, p.playerName, p.playerIcon, p.mbIsServer, p.net_addr);
    }
}

// Each attempt's connect is given RECONNECT_FRAMES frames and is looked at
// once a frame; the next attempt comes RECONNECT_FRAMES after it failed.
void Client::UpdateReconnect() {
    assert(serverIP != 0 && "serverIP != 0");
    if (miConnectJoinState >= 0)
        return;
    if (miReconnectFrame > 0)
        miReconnectFrame--;
    if (miReconnectFrame == 0 && miReconnectTime < RECONNECT_ATTEMPTS) {
        miReconnectTime++;
        miReconnectFrame = RECONNECT_FRAMES;
        int port = NET_GetGamePort();
        PDL_SetFirewallPortStatus(port, true);
        EndPoint to((unsigned long)ntohl(serverIP), port);
        if (StartConnect(to, JS_RECOVER_GAME, RECONNECT_FRAMES, false))
            UpdateConnecting();
        return;
    }
    if (_join_state == JS_RECONNECT_GAME && miReconnectTime >= RECONNECT_ATTEMPTS)
        CloseClientNet();
}

// Connected to the new host, which names the seats once every one is back.
// Meanwhile this device speaks each frame, as in play: the new host reads
// the seats that are back and lets one go that falls silent.
void Client::UpdateRecovered() {
    if (!_client_socket || !_client_socket->is_connected())
        return;
    if (HostTimedOut()) {
        _client_socket->Shutdown(SHUT_RD);
        CloseClientNet();
        GS_ERR("Client::update() JS_RECOVER_GAME server timed out,will be disconnected!");
        return;
    }
    SendKeepAlive();
    if (!_client_socket || ReceiveWaiting() < 0)
        CloseClientNet();
}

