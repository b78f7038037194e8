// The game's one entry to the online service: a process-wide facade that owns
// the data block. Requests are sent (or silently refused when their state is
// missing), replies are applied by the per-frame update, and the menus poll.
#pragma once
#include <cstddef>

#include "GameRoom.h"
#include "ZephnetData.h"

enum RequestType { RT_LIST = 0, RT_FIRST = 1, RT_NEXT = 2, RT_PREV = 3 };

class Zephnet {
public:
    // The service host and game-server port of facades made from now on.
    static void SetServiceAddress(const char* host, int gamePort);
    // The product id that facades made from now on send with web requests.
    static void SetProductId(const char* id);
    // What the data block needs of the game; copied into facades made from
    // now on and into the current one.
    static void SetHooks(const ZephnetHooks& hooks);

    static Zephnet* GetInstance();
    static bool HasInstance() { return g_pZephnet != nullptr; }
    static void release();
    // True when the active game profile holds an online account name.
    static bool Load();
    // The remember-me save of the last web login's name and password (when
    // the setting is on); always true.
    static bool Save();
    // Once a frame, after the match server and clients; never creates the
    // facade.
    static void ZephnetUpdate();
    // Set by the online match client when the host tells the clients to leave.
    static void RequestExitOnlineRoom() { shouldExitOnlineRoom = true; }
    static bool canExit();

    virtual ~Zephnet();
    Zephnet(const Zephnet&) = delete;
    Zephnet& operator=(const Zephnet&) = delete;

    void Reset() { m_pData->Reset(); }
    int HttpLogin(const char* name, const char* pwd) { return m_pData->HttpLogin(name, pwd); }
    // The second argument is not used.
    int login(const char* name, const char*) { return m_pData->login(name); }
    int ServerConfig() { return m_pData->ServerConfig(); }

    ZN_RESULT GetHttpResult() const { return m_pData->m_httpResult; }
    ZN_RESULT GetHttpLoginResult() const { return m_pData->m_httpResult; }
    void SetHttpResult(ZN_RESULT result) { m_pData->m_httpResult = result; }
    int GetLoginResult() const;
    void SeLoginError() { m_pData->m_loginState = LOGIN_FAILE; }
    bool IsDisconnection() const { return !m_pData->mbIsConnected; }
    // True when a facade exists whose game-server link was up and has gone:
    // the screens of an online session then tell the player.
    static bool ServiceLost() { return g_pZephnet && g_pZephnet->m_pData->mbServiceLost; }
    bool IsKickOut() const { return !m_pData->mbJoinedSession; }
    bool IsRoomFull() const { return m_pData->mbIsRoomFull; }
    // A session that ended normally still counts as started.
    bool IsGameStartted() const;
    int GetSelfID() const { return m_pData->m_selfID; }
    const char* GetLocalNickName() const { return m_pData->msLocalNickName; }
    const char* GetName(int seat) const { return m_pData->moJoinedRoom.GetPlayerName(seat); }
    const GameRoom& GetmJoinedRoom() const { return m_pData->moJoinedRoom; }
    // An empty room outside 0..99.
    const GameRoom& GetRoom(int index) const { return m_pData->GetRoom(index); }
    int GetRoomCount() const { return m_pData->miRoomCount; }

    void CreateGame(const GameInfo* info);
    void JoinRoom(const char* roomName);
    void JoinRoom(int roomIndex);
    // The menu's paging: called every frame; time is the refresh interval in
    // calls. Pages stop at the last one whose rooms fit the list.
    void RequestRoomList(RequestType type, int time, int page);
    void KickOutPlayer(int seat) { m_pData->KickOutPlayer(seat); }
    void SendStartGame() { m_pData->StartGame(); }
    void GetRoomDetails() { m_pData->GetRoomDetails(&m_pData->moJoinedRoom); }

    // Leaving a session, when a facade exists: ExitRoom also ends the match
    // objects; ExitRoomEx (after a finished match) keeps them.
    static void ExitRoom();
    static void ExitRoomEx();
    // The leaderboard and the online score.
    void RequestRank() { m_pData->RequestRank(); }
    bool HasRanking() const { return m_pData->m_hasRanking; }
    int GetScore() const { return m_pData->mLocalPlayer.iScore; }
    int GetRankingIndex() const { return m_pData->mLocalPlayer.iRank; }
    int GetLeaderBoardCount() const { return m_pData->miTotalLeaderBoardCount; }
    // Rows 0..49; a cleared row for any other index.
    const char* GetLeaderBoardName(int index) const { return m_pData->GetLeaderBoardEntry(index).sNickName; }
    int GetLeaderBoardRank(int index) const { return m_pData->GetLeaderBoardEntry(index).iRank; }
    int GetLeaderBoardScore(int index) const { return m_pData->GetLeaderBoardEntry(index).iScore; }
    void PostScore(int score) { m_pData->PostScore(score); }
    void BeginAddScore() { m_pData->BeginAddScore(); }
    // The score board's call after an online match, when a facade exists.
    static void EndAddScore(int addScore);

    // Friends, avatars and countries.
    void addFriend(const char* name);
    void GetFriendState(const char* name);
    // The web invitation: title and body in the friend's language.
    void InviteFriend(const char* name);
    void applyAvatarRequest();
    // The flag id of a player: 0 when unknown, 1 for the own name unknown.
    int GetFlagID(const char* name) const;
    // The name and password are not used.
    void SendSetCountry(const char* name, const char* pwd, int country);

    void CreateServer();
    void CreateClient();
    void SendToServer(const char* buffer, int length) { m_pData->SendToServer(buffer, length); }
    void SendToClient(int receiver, const char* buffer, int length) { m_pData->SendToClient(receiver, buffer, length); }

    TZephnetData* GetData() { return m_pData; }

private:
    Zephnet();

    static Zephnet* g_pZephnet;
    static bool shouldExitOnlineRoom;
    TZephnetData* m_pData;
};

// name, "_" and uid into g_id, cut to its size.
void MakeUid(char* g_id, size_t size, const char* name, const char* uid);
template <size_t N> void MAKE_UID(char (&g_id)[N], const char* name, const char* uid) { MakeUid(g_id, N, name, uid); }
