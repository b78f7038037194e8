// The online service's data block: the connection, the login and room state,
// the room list and the joined room, the request bookkeeping, and the
// dispatch of every packet that comes in (game-server packets and web
// replies alike). Everything here runs on the main thread; the login job's
// worker only opens the socket and hands it back.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "API/Connection.h"
#include "API/OnlineScoring.h"
#include "GameRoom.h"
#include "KeptPoints.h"

class DataPacket;

enum ZN_RESULT {
    ZN_RESULT_NONE = 0,
    ZN_RESULT_OK = 1,
    ZN_RESULT_DOING = 2,
    ZN_RESULT_TIME_OUT = 3,
    ZN_RESULT_ERROR = 4,
    ZN_RESULT_DATA_ERROR = 5,
    ZN_RESULT_NET_ERROR = 6,
    ZN_RESULT_NICK_TAKEN = 7,
    ZN_RESULT_ERROR_NO_USERNAME = 8,
    ZN_RESULT_ERROR_NO_PASSWORD = 9,
    ZN_RESULT_ERROR_INVALID_USERNAMEORPASSWORD = 10,
    ZN_RESULT_ERROR_LOGINED = 11,
    ZN_RESULT_ERROR_STATE_UNKNOWN = 12,
    ZN_RESULT_ERROR_USERNAME_NOTEXISTS = 13,
};

enum LOGIN_STATE { LOGIN_OK = 0, LOGIN_FAILE = 1, LOGIN_NONE = 2, LOGIN_DOING = 3 };

enum GAME_STATE {
    GAME_T_NONE = 0,
    GAME_T_STARTTED = 1,
    GAME_T_ERROR = 2,
    GAME_T_STARTTGING = 3,
    GAME_T_PLAYINGGAME = 4,
    GAME_END = 5,
};

// Web function numbers kept as pending requests; game-server requests are
// kept as their operation letter.
const int ZN_REQ_CONFIG = 1;
const int ZN_REQ_RANKING = 12;
const int ZN_REQ_HTTP_LOGIN = 15;
const int ZN_ROOM_SLOTS = 100;
// More quiet updates than this while connected end the link.
const int ZN_SILENCE_LIMIT = 600;

// What the data block needs of the game and of the online match objects,
// handed in by the game so that this module stays free of them. Any of them
// may be left empty.
// The user name and password of the last web login (the chat login of
// invitation tasks); never logged.
const char* ZephnetWebLoginName();
const char* ZephnetWebLoginPassword();
// A player name of 3 to 10 bytes.
bool IsNicknameValid(const char* name);

struct ZephnetHooks {
    bool (*isHost)() = nullptr;                               // this device hosts the match
    bool (*rememberMe)() = nullptr;                           // the remember-me setting
    void (*saveLogin)(bool remember, const char* user, const char* password) = nullptr;
    void (*setOnlineRule)(int index, bool on) = nullptr;      // one of the five house rules
    void (*createOnlineServer)() = nullptr;
    void (*createOnlineClient)() = nullptr;
    void (*initOnlineStart)() = nullptr;                      // the online server and client start
    void (*toOnlineServer)(const uint8_t* body, int len) = nullptr;
    void (*toOnlineClient)(const uint8_t* body, int len) = nullptr;
    // The take-over of a running match by this device: the new server
    // resumes the match and lets the computer play a seat.
    // False when the match cannot be rebuilt: the server is gone again.
    bool (*reCreateStart)() = nullptr;
    void (*playerToAI)(int seat) = nullptr;
    // The online score kept in the active game profile.
    void (*setOnlineScore)(int score) = nullptr;
    // The active game profile holds an online account name.
    bool (*hasOnlineName)() = nullptr;
    // Keeps the player's own flag (g_FlagID) in the profile's options.
    void (*keepOwnFlag)() = nullptr;
    // The player's own flag id (g_FlagID).
    int (*ownFlag)() = nullptr;
    // Where online points the service has not confirmed are kept.
    KeptPointsStore keptPoints;
};

// The remember-me save of the last web login, when the setting is on.
void ZephnetSaveLogin(const ZephnetHooks& hooks);

class TZephnetData {
public:
    TZephnetData(const char* host, const char* phpPath, int port);
    TZephnetData(const TZephnetData&) = delete;
    TZephnetData& operator=(const TZephnetData&) = delete;

    void Init();
    void Reset();
    void DisconnectAndReset();
    void update();
    void clearMessage() {}

    // Login.
    int HttpLogin(const char* name, const char* pwd);
    int login(const char* name);
    int ServerConfig();
    // Runs on the main thread: finishes a login whose socket the worker
    // handed back (false while none is waiting).
    bool FinishLoginJob();

    // Rooms.
    void CreateGame(const GameInfo* info);
    void JoinRoom(const char* roomName);
    void JoinRoom(int roomIndex);
    void RequestRoomList(int startIndex);
    void GetRoomDetails(GameRoom* room);
    void KickOutPlayer(int seat);
    void StartGame();
    void RequestBannedList();
    void ExitRoom(bool keepMatch);
    void OnPlayerConnect(unsigned char seat);
    void OnPlayerDisconnect(unsigned char seat, bool timedOut);
    void RecreateServer();

    // The relay.
    void SendToServer(const char* buffer, int length);
    void SendToClient(int receiver, const char* buffer, int length);

    // Replies.
    void ProcessPacket(DataPacket* packet);

    // The leaderboard and the online score.
    void RequestRank();
    // A negative score counts as 0.
    void PostScore(int score);
    void BeginAddScore();
    // Posts the score noted by BeginAddScore plus addScore, once; the points
    // stay kept until the service confirms them.
    void EndAddScore(int addScore);
    // A cleared row outside 0..49.
    const SLeaderBoardEntry& GetLeaderBoardEntry(int index) const;
    // Avatars and countries.
    void applyAvatarRequest();
    // The flag id known for a player; -1 when unknown.
    int GetCountry(const char* name) const;
    void AddCountryTable(const char* name, int country);

    void SetPendingRequest(int code) { miPendingRequest = uint8_t(code); }
    const GameRoom& GetRoom(int index) const;

    int32_t m_selfID = 0;
    int32_t m_severID = 0;
    int32_t m_timeOutCount = 0;
    int32_t m_tempScore = -1;
    LOGIN_STATE m_loginState = LOGIN_NONE;
    GAME_STATE m_gameState = GAME_T_NONE;
    ZN_RESULT m_httpResult = ZN_RESULT_NONE;
    bool m_hasRanking = false;
    int32_t m_roomPage = 0;
    int32_t m_listRoomTime = 0;
    char msLocalNickName[ZN_NAME_MAX + 1] = {};
    char msUid[128] = {};
    // A copy: a leave push may shift the seats before the kick's reply.
    char msPendingKickName[ZN_NAME_MAX + 1] = {};
    int32_t miTotalLeaderBoardCount = 0;
    SLeaderBoardEntry mLeaderBoard[LEADERBOARD_ROWS];
    SLeaderBoardEntry mLocalPlayer;
    KeptPoints mKeptPoints;
    // Stands in for the avatar cache and country table (tests watch the
    // ranking reply's calls through it); null uses the real ones.
    LeaderBoardNeighbours* mpNeighbours = nullptr;
    uint8_t miRoomCount = 0;
    GameRoom maoGameRooms[ZN_ROOM_SLOTS];
    int32_t miRoomStartingIndex = 0;
    GameRoom moJoinedRoom;
    GameRoom* mpDetailsRoom = nullptr;
    bool mbIsConnected = false;
    // Set when a game-server link that was up goes (closed, failed or silent
    // too long); cleared when a new one comes up.
    bool mbServiceLost = false;
    bool mbIsRoomFull = false;
    bool mbIsLoggedIn = false;
    bool mbJoinedSession = false;
    bool mbSessionStarted = false;
    Connection m_connection;
    int32_t miPendingRequest = 0;
    // Set by the friend-list reply of the login: the next ranking reply is
    // the login's.
    bool mbLoginRequestScore = false;
    int32_t miBannedIndex = 0;
    ZephnetHooks mHooks;
    // The service host the configuration reply may set back.
    std::string msDefaultHost;
    // Players' countries: a name and its flag id, each name once.
    std::vector<std::string> m_countryTableName;
    std::vector<int32_t> m_countryTableID;

private:
    bool LoggedIn() const { return mbIsConnected && mbIsLoggedIn; }
    void SetNickName(const char* name);
    void LeaveSession();
    void BeginJoin();
    void SendRelay(uint8_t recipient, const char* buffer, int length);
    void DeliverLocal(bool toServer, const char* buffer, int length);
    void SaveLogin();
    void EraseLogin();

    void ProcessConnectionPacket(DataPacket* packet);
    void ProcessGamePacket(DataPacket* packet);
    void ProcessRelayPacket(DataPacket* packet);
    void ProcessRequestPacket(DataPacket* packet);
    void ProcessRequestSuccessPacket(DataPacket* packet, unsigned char request);
    void ProcessRequestErrorPacket(DataPacket* packet, unsigned char request);
    void ProcessDetailsPacket(DataPacket* packet);
    void ProcessListPacket(DataPacket* packet);
    void ProcessBannedListPacket(DataPacket* packet);
    void ProcessPushPacket(DataPacket* packet);
    void ProcessPlayerLeftPush(DataPacket* packet);
    void ProcessJoinPush(DataPacket* packet);
    void ProcessKickPush();
    void ProcessStartPush(DataPacket* packet);
    void ProcessFunctionPacket(DataPacket* packet);
    bool ReadWebStatus(DataPacket* packet, uint8_t& status);
    // True for a success; a failure is applied (network or error result;
    // an error also clears the pending request unless errorKeepsPending).
    bool ReadWebSuccess(DataPacket* packet, bool errorKeepsPending = false);
    void WebNetError();
    void WebError();
    void ProcessConfigPacket(DataPacket* packet);
    void ProcessLoginPacket(DataPacket* packet);
    void ProcessHttpLoginPacket(DataPacket* packet);
    void ProcessFriendListPacket(DataPacket* packet);
    void PorcessRequestScore(DataPacket* packet);
    void ProcessPostScorePacket(DataPacket* packet);
    void ReadRankingRows(DataPacket* packet, bool login);
    void SendCountryBatch(std::vector<std::string>& batch);
    void FinishLoginRanking();
    void ProcessGetUserAvatarPacket(DataPacket* packet);
    void StoreAvatarReply(DataPacket* packet);
    void ProcessGetUserStatePacket(DataPacket* packet);
    void ProcessGetCountryPacket(DataPacket* packet);
    void ProcessSetCountryPacket(DataPacket* packet);
    // Queues the avatars of a room's seats; keepSeat and the own name keep a
    // cached picture, the others are fetched again.
    void QueueSeatAvatars(const GameRoom& room, int keepSeat);
};

// The web login's error code mapped to its result; erase tells whether the
// remembered login goes.
ZN_RESULT HttpLoginErrorResult(int code, bool& erase);

// Releases the match server and every match client, and empties the online
// match's inboxes: nothing of a finished match may reach the next.
void ReleaseMatch();
