// The online room model: a room's 24-byte settings record, its four seats and
// the seat bookkeeping the game server's pushes drive.
#pragma once
#include <cstdint>

const int MAX_PLAYER_COUNT = 4;
const int ROOMS_PER_PAGE = 4;
const int ROOMS_PER_REQUEST = 12;
const int ZN_NAME_MAX = 24;
const int ZN_TITLE_MAX = 26;

enum PlayerType { PLAYER_NONE = 0, PLAYER_HUMAN = 1, PLAYER_AI = 2, PLAYER_CLOSED = 3 };

// Sent and received raw, byte for byte as stored.
struct GameInfo {
    uint8_t ruleFlag = 0;
    uint8_t CPUNumber = 0;
    char serverIP[16] = {};
    uint8_t padding[2] = {};
    uint32_t serverPort = 0; // little-endian on the wire, as stored on this platform
};
static_assert(sizeof(GameInfo) == 24, "GameInfo travels as 24 raw bytes");

// Fills info from the bytes of a settings field: what arrived, the rest zero,
// serverIP always terminated.
void ReadGameInfo(GameInfo& info, const uint8_t* bytes, int len);

struct PlayerData {
    char msName[ZN_NAME_MAX + 1];
    bool mbIsConnected;
    int32_t miSkin;
    PlayerType mbPlayerType;
    bool mbTimedOut;

    PlayerData() { Clear(); }
    // A copy holds the name, the connected flag and the skin; its type
    // starts empty (the seat shifts copy whole seats by assignment).
    PlayerData(const PlayerData& other);
    PlayerData& operator=(const PlayerData&) = default;
    void Clear();
};

class GameRoom {
public:
    GameRoom();
    GameRoom(const GameRoom& other);
    GameRoom& operator=(const GameRoom& other);

    void Clear();
    void SetGameInfo(const GameInfo* info) { m_gameInfo = *info; }
    const GameInfo& GetGameInfo() const { return m_gameInfo; }
    // Refuses names over 24 characters.
    void SetName(const char* name);
    const char* GetName() const { return msGameTitleBuffer; }
    const char* GetNetworkName() const { return msGameTitleBuffer; }
    char* GetGameNameBuffer() { return msGameTitleBuffer; }
    // Stores a list title of at most 26 characters.
    void SetTitle(const char* title);
    void SetRoom(const GameRoom& other);

    int GetPlayerCount() const { return miPlayerCount; }
    // A listed room's count as the service gives it, kept to 0..4.
    void SetPlayerCount(int count) { miPlayerCount = count < 0 ? 0 : (count > MAX_PLAYER_COUNT ? MAX_PLAYER_COUNT : count); }
    // Seat numbers outside 0..3 give null, "" or PLAYER_NONE.
    const PlayerData* GetPlayer(int seat) const;
    const char* GetPlayerName(int seat) const;
    PlayerType GetPlayerType(int seat) const;
    void SetPlayerName(int seat, const char* name);
    void SetPlayerType(int seat, PlayerType type);
    void SetPlayerSkin(int seat, int skin);
    void SetAICount(int count) { m_gameInfo.CPUNumber = uint8_t(count); }
    void OnPlayerConnect(int seat);
    void OnPlayerDisconnect(int seat, bool timedOut);
    void OnPlayerDisconnect(const char* name, bool timedOut);
    int FindPlayerId(const char* name) const;
    int FindEmptyPlayerId() const;
    int FindFirstHumanId() const;
    void RemoveGaps();

private:
    static bool ValidSeat(int seat) { return seat >= 0 && seat < MAX_PLAYER_COUNT; }

    GameInfo m_gameInfo;
    const char* msName;
    int32_t miPlayerCount;
    PlayerData maoPlayerData[MAX_PLAYER_COUNT];
    char msGameTitleBuffer[ZN_TITLE_MAX + 1];
};
