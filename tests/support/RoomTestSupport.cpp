#include "RoomTestSupport.h"

#include "AppPath.h"
#include "CCardList.h"
#include "CGameProfile.h"
#include "CGameState.h"
#include "CRandom.h"
#include "EndPoint.h"
#include "FrameLoop.h"
#include "Memory.h"
#include "cString.h"

namespace {
bool poolsOpen = false;
}

void RoomTest::SetUp() {
    if (!poolsOpen) {
        initializeMemoryPool();
        poolsOpen = true;
    }
    g_bCardLogOn = false;
    CRandom::GetInstance()->Seed(20240601);
    NET_SetGamePort(0);
    CGameProfile* profile = CGameProfile::getInstance();
    profile->msProfile = sProfile();
    profile->msProfile.miUserCount = 1;
    profile->miCallLoadSettingCount = profile->miCallLoadMatchCount = 1;
    game = new (POOL_DYNAMIC) CGame();
    gp_GameApp = game;
    sUserProfile& u = User();
    snprintf(u.Name, sizeof(u.Name), "Alexander");
    u.IconID = 3;
    u.mbUnLockPic0 = true;
    setApplicationPath(ZAX_APP_DIR "test");
    CopyApplicationPath();
    CGameState::m_textString = new cString("text_menu_en.bin");
}

void RoomTest::TearDown() {
    Client::ReleaseClientInstance(-1);
    Server::ReleaseServerInstance();
    delete CGameState::m_textString;
    CGameState::m_textString = nullptr;
    delete game;
    gp_GameApp = nullptr;
}

sUserProfile& RoomTest::User() {
    sProfile& p = CGameProfile::mpActiveProfile->msProfile;
    return p.msUserData[p.miCurUser];
}

void RoomTest::StartRoom(CGame::EGameMode mode, int clients) {
    game->meGameMode = mode;
    NET_SetGamePort(0);
    server = new RecordingServer(User().Name);
    Server::pServer = server;
    server->SetGameMode(mode);
    for (int slot = 0; slot < clients; slot++) {
        Client::CreateClientInstance(Client::JS_LOCAL_GAME, slot);
        Pump();
    }
}

void RoomTest::Pump(int frames) {
    for (int i = 0; i < frames; i++) {
        g_dwCurrentFrm++;
        if (Server* s = Server::GetServerInstance())
            s->update();
        for (int slot = 0; slot < Client::SLOT_COUNT; slot++)
            if (Client* c = Client::GetClientInstance(slot))
                c->update();
    }
}
