/*
 * Keeps a room's title, settings and four seats in step with players who join and leave.
 * Connecting marks a seat and raises the count; disconnecting closes the gap by moving later seats
 * down. That shift relies on connected players filling the seats from 0 without gaps. Lookups give
 * -1 when no seat fits, and changes to a seat number out of range are ignored.
 */
#include "GameRoom.h"

#include <cstring>
#include <strings.h>

namespace {

void CopyCut(char* dst, const char* src, int max) {
    // strncpy writes no terminator when the source has max or more characters, hence the extra
    // zero; dst needs max + 1 bytes.
    strncpy(dst, src ? src : "", size_t(max));
    dst[max] = '\0';
}

} // namespace

void ReadGameInfo(GameInfo& info, const uint8_t* bytes, int len) {
    // The zeroed copy lets a short field leave defined values behind. Of 10 bytes received, two
    // fill the flag and the CPU number and eight go to serverIP; the rest, port included, is zero.
    uint8_t raw[sizeof(GameInfo)] = {};
    if (len > int(sizeof raw))
        len = int(sizeof raw);
    if (len > 0)
        memcpy(raw, bytes, size_t(len));
    memcpy(&info, raw, sizeof raw);
    info.serverIP[sizeof info.serverIP - 1] = '\0';
}

PlayerData::PlayerData(const PlayerData& other) {
    Clear();
    memcpy(msName, other.msName, sizeof msName);
    mbIsConnected = other.mbIsConnected;
    miSkin = other.miSkin;
}

void PlayerData::Clear() {
    msName[0] = '\0';
    mbIsConnected = false;
    miSkin = -1;
    mbPlayerType = PLAYER_NONE;
    mbTimedOut = false;
}

GameRoom::GameRoom() : msName(msGameTitleBuffer), miPlayerCount(0) {
    msGameTitleBuffer[0] = '\0';
    Clear();
}

// SetRoom assigns the seats rather than copy-constructing them, so the copied room keeps its seat
// types.
GameRoom::GameRoom(const GameRoom& other) : GameRoom() { SetRoom(other); }

GameRoom& GameRoom::operator=(const GameRoom& other) {
    SetRoom(other);
    return *this;
}

void GameRoom::Clear() {
    miPlayerCount = 0;
    for (PlayerData& p : maoPlayerData)
        p.Clear();
    // Of the settings only the rule flag is reset; the address, port and CPU number stay, and so
    // does the title.
    m_gameInfo.ruleFlag = 0;
}

void GameRoom::SetName(const char* name) {
    if (name && strlen(name) <= size_t(ZN_NAME_MAX))
        CopyCut(msGameTitleBuffer, name, ZN_NAME_MAX);
}

void GameRoom::SetTitle(const char* title) { CopyCut(msGameTitleBuffer, title, ZN_TITLE_MAX); }

void GameRoom::SetRoom(const GameRoom& other) {
    if (&other == this)
        return;
    memcpy(msGameTitleBuffer, other.msGameTitleBuffer, sizeof msGameTitleBuffer);
    miPlayerCount = other.miPlayerCount;
    for (int i = 0; i < MAX_PLAYER_COUNT; i++)
        maoPlayerData[i] = other.maoPlayerData[i];
    m_gameInfo = other.m_gameInfo;
    // msName must point into this object's own buffer; the other room's pointer would dangle once
    // that room is gone.
    msName = msGameTitleBuffer;
}

const PlayerData* GameRoom::GetPlayer(int seat) const { return ValidSeat(seat) ? &maoPlayerData[seat] : nullptr; }

const char* GameRoom::GetPlayerName(int seat) const { return ValidSeat(seat) ? maoPlayerData[seat].msName : ""; }

PlayerType GameRoom::GetPlayerType(int seat) const {
    return ValidSeat(seat) ? maoPlayerData[seat].mbPlayerType : PLAYER_NONE;
}

void GameRoom::SetPlayerName(int seat, const char* name) {
    if (!ValidSeat(seat) || !name || strlen(name) > size_t(ZN_NAME_MAX))
        return;
    CopyCut(maoPlayerData[seat].msName, name, ZN_NAME_MAX);
    // An empty name frees the seat's type, but the connected flag and the player count are left
    // alone.
    maoPlayerData[seat].mbPlayerType = name[0] ? PLAYER_HUMAN : PLAYER_NONE;
}

void GameRoom::SetPlayerType(int seat, PlayerType type) {
    if (ValidSeat(seat))
        maoPlayerData[seat].mbPlayerType = type;
}

void GameRoom::SetPlayerSkin(int seat, int skin) {
    if (ValidSeat(seat))
        maoPlayerData[seat].miSkin = skin;
}

void GameRoom::OnPlayerConnect(int seat) {
    if (!ValidSeat(seat) || maoPlayerData[seat].mbPlayerType == PLAYER_AI)
        return;
    // Tested before the flag is set, so a repeated connect of the same seat is counted once.
    if (!maoPlayerData[seat].mbIsConnected)
        miPlayerCount++;
    maoPlayerData[seat].mbIsConnected = true;
    maoPlayerData[seat].mbPlayerType = PLAYER_HUMAN;
}

void GameRoom::OnPlayerDisconnect(int seat, bool) {
    if (!ValidSeat(seat) || !maoPlayerData[seat].mbIsConnected)
        return;
    // With three players and seat 0 leaving, seat 1 moves to 0 and seat 2 to 1; the count drops to
    // 2 and the leftover copy in seat 2 is cleared.
    for (int i = seat; i <= miPlayerCount - 2 && i + 1 < MAX_PLAYER_COUNT; i++)
        maoPlayerData[i] = maoPlayerData[i + 1];
    miPlayerCount--;
    if (ValidSeat(miPlayerCount))
        maoPlayerData[miPlayerCount].Clear();
}

void GameRoom::OnPlayerDisconnect(const char* name, bool timedOut) {
    int seat = FindPlayerId(name);
    if (seat >= 0)
        OnPlayerDisconnect(seat, timedOut);
}

int GameRoom::FindPlayerId(const char* name) const {
    // Free seats hold empty names, so an empty search name would match one of them.
    if (!name || !name[0])
        return -1;
    for (int i = 0; i < MAX_PLAYER_COUNT; i++)
        if (strcasecmp(maoPlayerData[i].msName, name) == 0)
            return i;
    return -1;
}

int GameRoom::FindEmptyPlayerId() const {
    for (int i = 0; i < MAX_PLAYER_COUNT; i++)
        if (maoPlayerData[i].mbPlayerType != PLAYER_HUMAN)
            return i;
    return -1;
}

int GameRoom::FindFirstHumanId() const {
    for (int i = 0; i < MAX_PLAYER_COUNT; i++)
        if (maoPlayerData[i].mbPlayerType == PLAYER_HUMAN)
            return i;
    return -1;
}

void GameRoom::RemoveGaps() {
    for (int i = 0; i < MAX_PLAYER_COUNT - 1; i++) {
        if (maoPlayerData[i].mbIsConnected)
            continue;
        maoPlayerData[i] = maoPlayerData[i + 1];
        maoPlayerData[i + 1].Clear();
    }
}
