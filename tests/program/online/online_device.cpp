// One device of the online checks: the real online facade, match server and
// client run headless at the game's 30 frames a second against the
// project's service, driven by commands read from standard input, one a
// line:
//   login        the web login chain, then the game-server login
//   host         make a room (this device's online server and client)
//   join ROOM    join the room ROOM (this device's online client)
//   start        (host) start the room
//   play         play this device's turns from now on (a device starts
//                holding: its match screen stands still)
//   frame        print the frame once it has run whole
//   quit         end
// Usage: online_device NAME PASSWORD GAME_PORT WEB_PORT PRODUCT [RATE]
// (RATE: frames a second of the match, the game's 30 unless the check asks
// for more; before the match the device runs at the game's rate)
// It prints what a check waits on, each line starting with the frame:
//   seed N                         the seed of the deals (ZAX_MATCH_SEED sets it)
//   ready | logged in | login failed | room | joined
//   started seat N                 the service started the room
//   up SEAT CODE                   a relayed message taken into the server's inbox
//   in SEAT CODE                   a message taken into the client's inbox
//   match ...                      this device's table after a message from
//                                  the server changed it (by seat)
//   server                         this device runs the rules server
//   winner SEAT                    SEAT's hand is empty: the device stops its
//                                  match screen there
//   frame                          the frame asked for has run

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

#include "API/HttpThread.h"
#include "support/OnlineService.h"
#include "CCard.h"
#include "CGame.h"
#include "CGameProfile.h"
#include "FrameClock.h"
#include "Client.h"
#include "GameMessages.h"
#include "OnlineClient.h"
#include "OnlineServer.h"
#include "Server.h"
#include "Zephnet.h"
#include "support/DeviceMatch.h"
#include "support/RoomTestSupport.h"
#include "support/StdinCommands.h"

namespace {
// Ends by itself after this many seconds of frames at most.
const uint32_t kSecondsLimit = 1200;

struct Device {
    CGame* game = nullptr;
    std::string name, password;
    bool quit = false;
    bool playing = false;
    bool frameAsked = false;
    int rate = 30;
    int loginFrames = -1;  // frames left for a running login
    bool httpDone = false;
    int roomWait = 0;      // 'c' or 'j' while a room request is open
    bool started = false;
    bool server = false;
    DeviceMatch* match = nullptr;
    std::string last;
};

Device* gDevice = nullptr;

void Sayf(const std::string& line) {
    // The game's own lines end without their newline: this one starts with one.
    printf("\n%u %s\n", g_dwCurrentFrm, line.c_str());
    fflush(stdout);
}

Zephnet* Facade() { return Zephnet::GetInstance(); }

int CodeOf(const uint8_t* body, int len) {
    if (len < 7)
        return -1;
    return int(body[3] | body[4] << 8 | body[5] << 16 | unsigned(body[6]) << 24);
}

// What reached each inbox, as the facade hands it over.
void ToServer(const uint8_t* body, int len) {
    if (len >= 2)
        Sayf("up " + std::to_string(body[0]) + " " + std::to_string(CodeOf(body, len)));
    OnlineServer::AddMsg(body, len);
}

void ToClient(const uint8_t* body, int len) {
    if (len >= 2)
        Sayf("in " + std::to_string(body[0]) + " " + std::to_string(CodeOf(body, len)));
    OnlineClient::AddMsg(body, len);
}

void Command(Device& d, const std::string& line) {
    Zephnet* z = Facade();
    if (line == "login") {
        z->HttpLogin(d.name.c_str(), d.password.c_str());
        d.loginFrames = 90 * d.rate;
        d.httpDone = false;
    } else if (line == "host") {
        d.game->mbIsServer = true;
        z->CreateServer();
        GameInfo info;
        z->CreateGame(&info);
        d.roomWait = 'c';
    } else if (line.rfind("join ", 0) == 0) {
        d.game->mbIsServer = false;
        z->CreateClient();
        z->JoinRoom(line.c_str() + 5);
        d.roomWait = 'j';
    } else if (line == "start") {
        z->SendStartGame();
    } else if (line == "play") {
        d.playing = true;
    } else if (line == "frame") {
        d.frameAsked = true;
    } else if (line == "quit") {
        d.quit = true;
    }
}

void ReadCommands(Device& d) {
    static std::string pending;
    if (!ReadStdinCommands(pending, [&d](const std::string& line) { Command(d, line); }))
        d.quit = true;
}

// The menus' login: the web chain, then the game server.
void WatchLogin(Device& d) {
    if (d.loginFrames < 0)
        return;
    Zephnet* z = Facade();
    if (!d.httpDone && z->GetHttpLoginResult() == ZN_RESULT_OK) {
        d.httpDone = true;
        z->SetHttpResult(ZN_RESULT_NONE);
        z->login(d.name.c_str(), d.password.c_str());
    }
    bool failed = (!d.httpDone && z->GetHttpLoginResult() != ZN_RESULT_DOING) ||
                  z->GetLoginResult() == ZN_RESULT_ERROR || --d.loginFrames == 0;
    if (d.httpDone && z->GetLoginResult() == ZN_RESULT_OK) {
        d.loginFrames = -1;
        Sayf("logged in");
    } else if (failed) {
        d.loginFrames = -1;
        Sayf("login failed");
    }
}

void WatchRoom(Device& d) {
    TZephnetData& data = *Facade()->GetData();
    if (d.roomWait && data.miPendingRequest == 0) {
        Sayf(data.mbJoinedSession ? (d.roomWait == 'c' ? "room" : "joined") : "room refused");
        d.roomWait = 0;
    }
    if (!d.started && Facade()->IsGameStartted()) {
        d.started = true;
        Sayf("started seat " + std::to_string(Facade()->GetSelfID()));
    }
    if (!d.server && Server::GetServerInstance() && d.started) {
        d.server = true;
        Sayf("server");
    }
}

void MessageApplied(const Client& c) {
    if (!gDevice || !gDevice->match || c.GetMatch() != gDevice->match->Match())
        return;
    std::string table = gDevice->match->Table(c);
    if (table != gDevice->last)
        Sayf(table);
    gDevice->last = table;
}

// The frame loop's order: the match server, the client, then the facade.
void Frame(Device& d) {
    g_dwCurrentFrm++;
    ReadCommands(d);
    if (Server* s = Server::GetServerInstance())
        s->update();
    Client* c = Client::GetClientInstance(0);
    if (c)
        c->update();
    Zephnet::ZephnetUpdate();
    c = Client::GetClientInstance(0);
    if (c && !d.match && c->GameStartNow())
        d.match = new DeviceMatch(d.game);
    if (d.match && d.playing) {
        int winner = d.match->Frame(c);
        if (winner >= 0)
            Sayf("winner " + std::to_string(winner));
    }
    WatchLogin(d);
    WatchRoom(d);
    if (d.frameAsked) {
        d.frameAsked = false;
        Sayf("frame");
    }
}
}  // namespace

int main(int argc, char** argv) {
    if (argc < 6) {
        fprintf(stderr, "usage: online_device NAME PASSWORD GAME_PORT WEB_PORT PRODUCT\n");
        return 2;
    }
    Device d;
    gDevice = &d;
    d.name = argv[1];
    d.password = argv[2];
    d.rate = argc > 6 && atoi(argv[6]) > 0 ? atoi(argv[6]) : 30;
    d.game = OpenTestGame("online_device");
    CCard::init_CardCoordConst();
    DeviceMatch::QuietCanvas();
    Client::mpfnMessageApplied = MessageApplied;
    snprintf(d.game->CurrentUser()->Name, 32, "%s", d.name.c_str());
    d.game->meGameMode = CGame::eMultiPlayer_Online;

    // A loaded machine hashes the password slowly.
    PointWebAtLoopback(atoi(argv[4]), 60000);
    Zephnet::SetServiceAddress("127.0.0.1", atoi(argv[3]));
    ZephnetHooks hooks;
    AddOnlineMatchHooks(hooks);
    hooks.isHost = [] { return gp_GameApp && gp_GameApp->mbIsServer; };
    hooks.toOnlineServer = ToServer;
    hooks.toOnlineClient = ToClient;
    Zephnet::SetHooks(hooks);
    Facade()->GetData()->m_connection.SetProductId(argv[5]);
    // The deal's seed, so that a failing run can be repeated (ZAX_MATCH_SEED).
    if (!Server::SetMatchSeedFromText(getenv("ZAX_MATCH_SEED")))
        Server::SetMatchSeed((long long)Server::MatchSeed());
    Sayf("seed " + std::to_string(Server::MatchSeed()));
    Sayf("ready");

    auto next = std::chrono::steady_clock::now();
    while (!d.quit && g_dwCurrentFrm < kSecondsLimit * uint32_t(d.rate)) {
        Frame(d);
        // The game's rate until the match: the silence rule counts frames,
        // and a loaded service hashing a password answers slowly.
        next += std::chrono::microseconds(1000000 / (d.match ? d.rate : 30));
        std::this_thread::sleep_until(next);
    }
    delete d.match;
    Zephnet::release();
    HttpThread::SetJob(nullptr);
    DeviceMatch::CloseCanvas();
    CloseTestGame(d.game);
    return 0;
}
