// One device of the LAN checks: the real rules server and client run headless
// at the game's 30 frames a second, driven by commands read from standard
// input, one a line:
//   host        open a LAN room (this device's server and its client)
//   browse      look for rooms
//   join        join the first room listed
//   fill        (host) make every empty seat a computer seat
//   kick SEAT   (host) kick a seat
//   start       (host) start the match with the seats as they are
//   pause       pause the match, as the match screen's pause button does
//   quit        end
// It prints what a check waits on, each line starting with the frame:
//   listed ADDRESS NAME seats=N wait=F   a room is listed F frames after its
//                                        first datagram was waiting
//   unlisted silent=F                    the room is dropped F frames after it
//                                        was last heard
//   seat N, table T:NAME ...             this client's seat; the seat table
//   held-kicked N                        (host) kicked connections still held
//   closed after=F                       the connection to the host is gone, F
//                                        frames after its last message
//   state S reconnects=N silent=F        the client's join state changed; N
//                                        attempts to reach a new host so far,
//                                        F frames since the host was last heard
//   match ...                            this device's table after a message
//                                        from the server changed it (by seat:
//                                        hand sizes, turn, direction, colour,
//                                        pile ends and sizes)
//   server                               this device runs the rules server
//   winner SEAT                          SEAT's hand is empty: this device
//                                        stops its match screen there
//   paused, resumed                      this device's match screen stopped
//                                        for a pause (its own or another's),
//                                        and left it
// Its seat plays at once on its turn, by the match screen's own choice for a
// player whose time has run out (a card that follows, else a draw).
#include <poll.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

#include "CCard.h"
#include "CGame.h"
#include "CGameProfile.h"
#include "CPlayer.h"
#include "Client.h"
#include "FrameClock.h"
#include "GameMessages.h"
#include "Server.h"
#include "support/DeviceMatch.h"
#include "support/RoomTestSupport.h"
#include "support/StdinCommands.h"

namespace {
const uint32_t kFrameLimit = 30 * 600 * 4;  // ends by itself, after ten minutes at most

struct Device {
    CGame* game = nullptr;
    bool listed = false;
    int firstWaiting = -1;
    int lastHeard = 0;
    int seat = -1;
    std::string table;
    int held = 0;
    bool connected = false;
    uint32_t lastReceive = 0;
    bool quit = false;
    DeviceMatch* match = nullptr;
    int state = -1;
    bool server = false;
    bool paused = false;
};

Device* gDevice = nullptr;

void Sayf(const std::string& line) {
    // The game's own lines end without their newline: this one starts with one.
    printf("\n%u %s\n", g_dwCurrentFrm, line.c_str());
    fflush(stdout);
}

Client* Own() { return Client::GetClientInstance(0); }

void Command(Device& d, const std::string& line) {
    if (line == "host") {
        Server::CreateServerInstance("Host room", CGame::eMultiPlayer_Wifi);
        Client::CreateClientInstance(Client::JS_LOCAL_GAME, 0);
    } else if (line == "browse") {
        Client::CreateClientInstance(Client::JS_SEARCH_GAME, 0);
    } else if (line == "join" && Own()) {
        Own()->connect(false, 0);
    } else if (line == "fill" && Own()) {
        for (int seat = 0; seat < Client::SLOT_COUNT; seat++) {
            if (Own()->GetPlayerInfo(seat).playerType != CPlayer::eNonePlayer)
                continue;
            Message m(true);
            MSG_BuildSeatType(m, {seat, CPlayer::eNPCPlayer});
            Own()->SendMsg(m);
        }
    } else if (line.rfind("kick ", 0) == 0 && Server::GetServerInstance()) {
        Server::GetServerInstance()->KickPlayer(atoi(line.c_str() + 5));
    } else if (line == "start" && Own()) {
        Message m(true);
        MSG_Begin(m, eCMsgStartGame);
        Own()->SendMsg(m);
    } else if (line == "pause" && Own()) {
        Message m(true);
        MSG_BuildPause(m, {Client::miClientCardID, Own()->GetSlotID()});
        Own()->SendMsg(m);
    } else if (line == "quit") {
        d.quit = true;
    }
}

void ReadCommands(Device& d) {
    static std::string pending;
    if (!ReadStdinCommands(pending, [&d](const std::string& line) { Command(d, line); }))
        d.quit = true;
}

// A datagram waits on the room socket (looked at before the client reads it).
bool DatagramWaiting(Client* c) {
    if (!c->_broadcast_socket)
        return false;
    pollfd p = {c->_broadcast_socket->Handle(), POLLIN, 0};
    return poll(&p, 1, 0) > 0;
}

void WatchRooms(Device& d, Client* c, bool waiting) {
    if (waiting && d.firstWaiting < 0)
        d.firstWaiting = (int)g_dwCurrentFrm;
    RoomList room = c->GetCurrentRoomList(0);
    char line[160];
    if (room.RoomID != -1 && !d.listed) {
        d.listed = true;
        snprintf(line, sizeof(line), "listed %u.%u.%u.%u %s seats=%d wait=%d", (unsigned)room.RoomID >> 24,
                 (unsigned)room.RoomID >> 16 & 255, (unsigned)room.RoomID >> 8 & 255, (unsigned)room.RoomID & 255,
                 room.RoomName, room.PlayerCount, (int)g_dwCurrentFrm - d.firstWaiting);
        Sayf(line);
    }
    if (room.RoomID != -1)
        d.lastHeard = room.ConnectTime;
    if (room.RoomID == -1 && d.listed) {
        d.listed = false;
        snprintf(line, sizeof(line), "unlisted silent=%d", (int)g_dwCurrentFrm - d.lastHeard);
        Sayf(line);
    }
}

// A guest that got its seat names its player, as the room screen does.
void Introduce(Client* c) {
    tRoomInfoMsg info = {};
    info.ready = true;
    snprintf(info.name, sizeof(info.name), "%s", CGame::CurrentUser()->Name);
    info.icon = 1;
    Message m(true);
    MSG_BuildRoomInfo(m, info);
    c->SendMsg(m);
}

void WatchSeats(Device& d, Client* c) {
    if (c->GetSlotID() != d.seat) {
        d.seat = c->GetSlotID();
        Sayf("seat " + std::to_string(d.seat));
        if (!Server::GetServerInstance() && d.seat >= 0)
            Introduce(c);
    }
    std::string table = "table";
    for (int seat = 0; seat < Client::SLOT_COUNT; seat++) {
        PlayerInfo p = c->GetPlayerInfo(seat);
        table += " " + std::to_string(p.playerType) + ":" + p.playerName;
    }
    if (table != d.table) {
        d.table = table;
        Sayf(table);
    }
}

void WatchConnection(Device& d, Client* c) {
    bool connected = c->_client_socket && c->_client_socket->is_connected();
    if (connected)
        d.lastReceive = c->_client_socket->timeout_;
    if (d.connected && !connected)
        Sayf("closed after=" + std::to_string(g_dwCurrentFrm - d.lastReceive));
    d.connected = connected;
}

// ---- The match ------------------------------------------------------------------------

void MessageApplied(const Client& c) {
    static std::string last;
    if (!gDevice || !gDevice->match || c.GetMatch() != gDevice->match->Match())
        return;
    std::string table = gDevice->match->Table(c);
    if (table != last)
        Sayf(table);
    last = table;
}

// Its seat plays at once on its turn; the device stops its match screen
// once a hand is empty.
void PlayMatch(Device& d) {
    int winner = d.match->Frame(Own());
    if (winner >= 0)
        Sayf("winner " + std::to_string(winner));
}

void WatchState(Device& d, Client* c) {
    if (c->GetClientState() != d.state) {
        d.state = c->GetClientState();
        Sayf("state " + std::to_string(d.state) + " reconnects=" + std::to_string(c->miReconnectTime) +
             " silent=" + std::to_string(g_dwCurrentFrm - d.lastReceive));
    }
    if (!d.server && Server::GetServerInstance()) {
        d.server = true;
        Sayf("server");
    }
}

void WatchPause(Device& d) {
    int state = d.match->Match()->meCrtState;
    bool paused = state == CGameStateMatch::eIGMWaiting || state == CGameStateMatch::eInGameMenu;
    if (paused != d.paused)
        Sayf(paused ? "paused" : "resumed");
    d.paused = paused;
}

void Frame(Device& d) {
    g_dwCurrentFrm++;
    ReadCommands(d);
    Client* c = Own();
    bool waiting = c && c->GetClientState() == Client::JS_SEARCH_GAME && DatagramWaiting(c);
    if (Server* s = Server::GetServerInstance())
        s->update();
    if (c)
        c->update();
    if (c && !d.match && c->GameStartNow())
        d.match = new DeviceMatch(d.game);
    if (d.match) {
        PlayMatch(d);
        WatchPause(d);
    }
    if (c && c->GetClientState() == Client::JS_SEARCH_GAME)
        WatchRooms(d, c, waiting);
    if (c) {
        WatchConnection(d, c);
        WatchSeats(d, c);
        WatchState(d, c);
    }
    if (Server* s = Server::GetServerInstance(); s && s->HeldKickedConnections() != d.held) {
        d.held = s->HeldKickedConnections();
        Sayf("held-kicked " + std::to_string(d.held));
    }
}
}  // namespace

int main(int argc, char** argv) {
    Device d;
    gDevice = &d;
    d.game = OpenTestGame("lan_device");
    CCard::init_CardCoordConst();
    DeviceMatch::QuietCanvas();
    Client::mpfnMessageApplied = MessageApplied;
    snprintf(d.game->CurrentUser()->Name, 32, "%s", argc > 1 ? argv[1] : "Device");
    d.game->meGameMode = CGame::eMultiPlayer_Wifi;
    Sayf("ready");
    // Frames a second: the game's 30 unless the check asks for more.
    int rate = argc > 2 ? atoi(argv[2]) : 30;
    const auto frame = std::chrono::microseconds(1000000 / (rate > 0 ? rate : 30));
    auto next = std::chrono::steady_clock::now();
    while (!d.quit && g_dwCurrentFrm < kFrameLimit) {
        Frame(d);
        // One rate on every device, so that frames mean the same time everywhere.
        next += frame;
        std::this_thread::sleep_until(next);
    }
    delete d.match;
    DeviceMatch::CloseCanvas();
    CloseTestGame(d.game);
    return 0;
}
