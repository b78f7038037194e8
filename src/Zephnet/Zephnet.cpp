/*
 * Holds the one facade object through which the game reaches the online service, and passes most
 * calls on to its data block. Address, product id and hooks are kept in file-level variables, so
 * they can be set before the object exists; the constructor copies them in. GetInstance creates
 * the object on first use, while most of the static calls do nothing without it. ZephnetUpdate
 * drives the chat task and the data block.
 */
#include "Zephnet.h"

#include <cstdio>
#include <string>

#include "API/HttpThread.h"
#include "ZephnetAvatars.h"
#include "ZephnetInvitations.h"

namespace {

std::string s_serviceHost = "127.0.0.1";
int s_gamePort = 5710;
std::string s_productId = "1";
ZephnetHooks s_hooks;

const char WEB_PATH[] = "/ope/GenericZephnet_v1.php";
// The last page whose four rooms all lie inside the list's 100 slots.
const int LAST_ROOM_PAGE = ZN_ROOM_SLOTS / ROOMS_PER_PAGE - 1;

} // namespace

Zephnet* Zephnet::g_pZephnet = nullptr;
bool Zephnet::shouldExitOnlineRoom = false;

// Read by the constructor alone: an object that exists already keeps its old address until it is
// released and created again.
void Zephnet::SetServiceAddress(const char* host, int gamePort) {
    s_serviceHost = host ? host : "";
    s_gamePort = gamePort;
}

void Zephnet::SetProductId(const char* id) { s_productId = id ? id : ""; }

void Zephnet::SetHooks(const ZephnetHooks& hooks) {
    s_hooks = hooks;
    // Unlike the address and the product id, new hooks also reach an object that exists already.
    if (g_pZephnet)
        g_pZephnet->m_pData->mHooks = hooks;
}

Zephnet::Zephnet() : m_pData(new TZephnetData(s_serviceHost.c_str(), WEB_PATH, s_gamePort)) {
    m_pData->mHooks = s_hooks;
    m_pData->m_connection.SetProductId(s_productId.c_str());
    initChatTask();
}

Zephnet::~Zephnet() {
    destroyChatTask();
    clearAvatarData(false);
    ReleaseMatch();
    // The data block goes last, after the match and chat clean-up. g_pZephnet still points here
    // meanwhile, because release nulls it after the delete, so a GetInstance call during the
    // clean-up does not create a second object.
    delete m_pData;
}

Zephnet* Zephnet::GetInstance() {
    if (!g_pZephnet)
        g_pZephnet = new Zephnet();
    return g_pZephnet;
}

void Zephnet::release() {
    delete g_pZephnet;
    g_pZephnet = nullptr;
}

void Zephnet::ZephnetUpdate() {
    if (shouldExitOnlineRoom) {
        // Cleared before leaving, so one request leaves once. Without an object ExitRoom does
        // nothing and the request is used up.
        shouldExitOnlineRoom = false;
        ExitRoom();
    }
    if (!g_pZephnet)
        return;
    updateChatTask();
    g_pZephnet->m_pData->update();
}

bool Zephnet::Load() { return s_hooks.hasOnlineName && s_hooks.hasOnlineName(); }

bool Zephnet::Save() {
    ZephnetSaveLogin(g_pZephnet ? g_pZephnet->m_pData->mHooks : s_hooks);
    return true;
}

void Zephnet::EndAddScore(int addScore) {
    if (g_pZephnet)
        g_pZephnet->m_pData->EndAddScore(addScore);
}

bool Zephnet::canExit() { return HttpThread::JobSlotEmpty(); }

int Zephnet::GetLoginResult() const {
    switch (m_pData->m_loginState) {
    case LOGIN_DOING:
        return ZN_RESULT_DOING;
    case LOGIN_OK:
        return ZN_RESULT_OK;
    case LOGIN_NONE:
        return ZN_RESULT_NONE;
    default:
        return ZN_RESULT_ERROR;
    }
}

// A finished game still counts as started.
bool Zephnet::IsGameStartted() const {
    return m_pData->m_gameState == GAME_T_STARTTED || m_pData->m_gameState == GAME_END;
}

void Zephnet::CreateGame(const GameInfo* info) {
    m_pData->CreateGame(info);
    m_pData->m_gameState = GAME_T_NONE;
}

void Zephnet::JoinRoom(const char* roomName) {
    m_pData->JoinRoom(roomName);
    m_pData->m_gameState = GAME_T_NONE;
}

void Zephnet::JoinRoom(int roomIndex) {
    m_pData->JoinRoom(roomIndex);
    m_pData->m_gameState = GAME_T_NONE;
}

// Meant to be called repeatedly: m_listRoomTime counts the calls, and the list is requested once
// it reaches time. With time 60 and an unchanged page, that is the 60th call after the last
// request. Setting the counter to time forces a request in this call. While a list request is
// pending, calls are not counted.
void Zephnet::RequestRoomList(RequestType type, int time, int page) {
    TZephnetData& d = *m_pData;
    if (d.miPendingRequest == 'l')
        return;
    d.m_listRoomTime++;
    page = page < 0 ? 0 : (page > LAST_ROOM_PAGE ? LAST_ROOM_PAGE : page);
    if (page != d.m_roomPage) {
        d.m_listRoomTime = time;
        d.m_roomPage = page;
        d.miRoomCount = 0;
    }
    if (type == RT_FIRST) {
        d.m_listRoomTime = time;
        d.m_roomPage = 0;
        d.miRoomCount = 0;
    } else if (type == RT_NEXT) {
        d.m_listRoomTime = time;
        // Moves on only when the last answer was full. A page change above has set the count to 0,
        // so it is not followed by a second step here.
        if (d.miRoomCount > ROOMS_PER_REQUEST - 1 && d.m_roomPage < LAST_ROOM_PAGE)
            d.m_roomPage++;
    } else if (type == RT_PREV) {
        d.m_listRoomTime = time;
        if (d.m_roomPage > 0)
            d.m_roomPage--;
    }
    if (d.m_listRoomTime < 0)
        d.m_listRoomTime = 0;
    if (d.m_listRoomTime >= time) {
        // Converts the page to its first room slot: with four rooms a page, page 24 starts at slot
        // 96, the last full page of 100.
        d.RequestRoomList(d.m_roomPage * ROOMS_PER_PAGE);
        d.m_listRoomTime = 0;
    }
}

void Zephnet::ExitRoom() {
    if (g_pZephnet)
        g_pZephnet->m_pData->ExitRoom(false);
}

void Zephnet::ExitRoomEx() {
    if (g_pZephnet)
        g_pZephnet->m_pData->ExitRoom(true);
}

void Zephnet::CreateServer() {
    // The old match is released before the hooks build the new one, server first and client
    // second.
    ReleaseMatch();
    if (m_pData->mHooks.createOnlineServer)
        m_pData->mHooks.createOnlineServer();
    if (m_pData->mHooks.createOnlineClient)
        m_pData->mHooks.createOnlineClient();
}

void Zephnet::CreateClient() {
    ReleaseMatch();
    if (m_pData->mHooks.createOnlineClient)
        m_pData->mHooks.createOnlineClient();
}

void MakeUid(char* g_id, size_t size, const char* name, const char* uid) {
    // "ann" and "7" give "ann_7"; a null part counts as empty, and a result longer than the buffer
    // is cut but still terminated.
    snprintf(g_id, size, "%s_%s", name ? name : "", uid ? uid : "");
}
