/*
 * Builds and takes down the headless match that room tests run in, and moves its network along by
 * hand. RoomTest's SetUp opens the game, StartRoom adds the server and clients, and TearDown
 * releases them all. Server and clients are found through their global instances, so PumpLoopback
 * also serves programs that have no fixture. Nothing travels between the two sides unless a frame
 * is pumped.
 */
#include "RoomTestSupport.h"

#include <arpa/inet.h>

#include "AppPath.h"
#include "CCardList.h"
#include "CGameProfile.h"
#include "CGameState.h"
#include "CRandom.h"
#include "EndPoint.h"
#include "FrameLoop.h"
#include "GameMessages.h"
#include "HeadlessMatch.h"
#include "Memory.h"
#include "NetTestSupport.h"
#include "TempDir.h"
#include "cString.h"

Message ReadBack(const std::vector<unsigned char>& wire, int* code) {
    Message in(false);
    in.setData(reinterpret_cast<const char*>(wire.data()), (int)wire.size());
    in.setReceived((int)wire.size());
    // The code is read even when the caller does not ask for it, so the message comes back at the
    // same place either way, just past the code.
    int c = MSG_ReadCode(in);
    if (code)
        *code = c;
    return in;
}

// Save files go to a folder of the process's own, never to the build's data
// folder: test programs and devices run side by side, and two of them saving
// the same files at once made one of the saves fail.
namespace {
const char* PrivateSaveFolder() {
    // Made at the first call and kept until the process exits, when the folder is removed; the
    // returned pointer stays good until then.
    static TempDir folder;
    return folder.Path().c_str();
}
}  // namespace

CGame* OpenTestGame(const char* appName) {
    OpenPoolsOnce();
    ResetProfile();
    CGame* game = NewHeadlessGame();
    sProfile& p = CGameProfile::mpActiveProfile->msProfile;
    sUserProfile& u = p.msUserData[p.miCurUser];
    snprintf(u.Name, sizeof(u.Name), "Alexander");
    u.IconID = 3;
    u.mbUnLockPic0 = true;
    char path[1024];
    snprintf(path, sizeof(path), "%s%s", ZAX_APP_DIR, appName);
    setApplicationPath(path);
    CopyApplicationPath();
    // Set after CopyApplicationPath, so that the private folder is the value that stays.
    snprintf(sav_path, sizeof(sav_path), "%s", PrivateSaveFolder());
    CGameState::m_textString = new cString("text_menu_en.bin");
    return game;
}

void SetSeatInfo(PlayerInfo& p, int type, const char* name, bool host, uint32_t addr) {
    p.playerType = type;
    snprintf(p.playerName, sizeof(p.playerName), "%s", name);
    p.mbIsServer = host;
    p.net_addr = htonl(addr);
}

// The network side goes first, while the game object still exists. The globals are set to null
// because another test in the same process may open a new game.
void CloseTestGame(CGame* game) {
    Client::ReleaseClientInstance(-1);
    Server::ReleaseServerInstance();
    delete CGameState::m_textString;
    CGameState::m_textString = nullptr;
    delete game;
    gp_GameApp = nullptr;
}

void PumpLoopback(int frames) {
    for (int i = 0; i < frames; i++) {
        // No frame loop runs here, so the frame counter is advanced by hand.
        g_dwCurrentFrm++;
        if (Server* s = Server::GetServerInstance())
            s->update();
        // Slots are looked up anew in each frame and empty ones skipped, so clients may come and
        // go between frames.
        for (int slot = 0; slot < Client::SLOT_COUNT; slot++)
            if (Client* c = Client::GetClientInstance(slot))
                c->update();
    }
}

void RoomTest::SetUp() {
    // The fixed seed comes before the game is opened, so each test starts from the same random
    // sequence.
    CRandom::GetInstance()->Seed(20240601);
    NET_SetGamePort(0);
    game = OpenTestGame("test");
}

void RoomTest::TearDown() {
    CloseTestGame(game);
    game = nullptr;
}

sUserProfile& RoomTest::User() {
    sProfile& p = CGameProfile::mpActiveProfile->msProfile;
    return p.msUserData[p.miCurUser];
}

void RoomTest::StartRoom(CGame::EGameMode mode, int clients) {
    game->meGameMode = mode;
    NET_SetGamePort(0);
    server = new RecordingServer(User().Name);
    // Made the global instance as well, which is how PumpLoopback updates it and CloseTestGame
    // releases it.
    Server::pServer = server;
    server->SetGameMode(mode);
    for (int slot = 0; slot < clients; slot++) {
        Client::CreateClientInstance(Client::JS_LOCAL_GAME, slot);
        // One frame per client lets the server and the clients so far run before the next client
        // is created.
        Pump();
    }
}

void RoomTest::Pump(int frames) { PumpLoopback(frames); }

int RoomTest::ConnectOwnRawPeer() {
    int fd = RawConnect(NET_GetGamePort());
    // The server knows the caller by the address of this socket's own end. It is told before
    // another frame is pumped, so before its next update.
    if (fd >= 0)
        server->AdmitLocalCaller(EndPoint::LocalOf(fd));
    return fd;
}
