// One local player slot's connection to the rules server. A client sends its
// player's requests, receives the server's messages each frame and hands them
// to its handlers, which drive the match screen; it also keeps the table of
// the four seats as the server describes them. Four slots exist: client 0 is
// the device's player; all four are made when several people share one device.
#pragma once

#include <cstdint>

#include "CommonSocket.h"
#include "FloodGuard.h"
#include "Message.h"
#include "RoomDiscovery.h"

class CGameStateMatch;
class CPlayer;
struct tDealMsg;
struct tMsgCard;
struct tPlayResultMsg;
struct tDrawResultMsg;
struct tSwapMsg;
struct sUserProfile;

// One seat as the server describes it.
struct PlayerInfo {
    bool mbIsServer;
    uint32_t net_addr;
    int playerType;  // CPlayer::EPlayerType
    bool playerready;
    char playerName[32];
    int playerIcon;  // -1 none
    CPlayer* mpBindPlayer;
};

class Client {
public:
    enum EJoinState {
        JS_LOCAL_GAME = 0,
        JS_SEARCH_GAME = 1,
        JS_JOINED_GAME = 2,
        JS_RECONNECT_GAME = 3,
        JS_RECOVER_GAME = 4,
        JS_NO_NET = 5
    };
    static const int SLOT_COUNT = 4;
    static const int ROOM_SLOTS = ROOM_TABLE_SIZE;
    static const int ROOM_ROWS = ROOM_PAGE_ROWS;
    // Frames between the keep-alives that every connection sends anyway.
    static const int KEEP_ALIVE_FRAMES = 90;
    // LAN play: frames the host may stay silent before it counts as lost.
    static constexpr int HOST_SILENT_FRAMES = 240;
    // After a lost host: attempts to reach the new one, this many frames apart.
    static constexpr int RECONNECT_ATTEMPTS = 5;
    static constexpr int RECONNECT_FRAMES = 30;
    // Frames the departure of the lost host is shown.
    static constexpr int HOST_LEAVE_SHOWN_FRAMES = 120;
    // Frames a connect to a room's host may take before it counts as failed
    // (five seconds); the frame loop never waits on it.
    static constexpr int CONNECT_WAIT_FRAMES = 150;

    // For the online client, which sets itself up.
    Client();
    explicit Client(int join_state);
    virtual ~Client();
    virtual void update();
    // False, and nothing sent, without a working connection.
    virtual bool SendMsg(Message& msg);

    static Client* CreateClientInstance(int join_state, int clientID);
    static Client* GetClientInstance(int clientID);
    static void ReleaseClientInstance(int clientID);

    void Init(int join_state);
    // Starts the connect to this process's rules server (local) or to the
    // host of a listed room: 1 when it is made or under way, 0 when it
    // cannot start. GetConnectionState then follows it: once it is made the
    // join state is JS_JOINED_GAME; a connect that fails, or takes longer
    // than CONNECT_WAIT_FRAMES, leaves the state as it was.
    int connect(bool local, int room);
    void disconnect();
    void CloseClientNet();
    int GetConnectionState() const;
    RoomList GetCurrentRoomList(int RoomNumber) const;
    // Reads the waiting room broadcasts into currentRooms, at most
    // ROOM_DATAGRAMS_PER_READ: 1 when more may wait, 0 when none are left,
    // -1 on a socket error.
    int listen_broadcast();

    // ---- Seats and bindings -------------------------------------------------------
    int GetSlotID() const { return miSlotID; }
    void SetSlotID(int slot);
    int GetServerID() const { return serverID; }
    PlayerInfo GetPlayerInfo(int seat) const;
    bool GameStartNow();
    static int GetSlotViaPlayerID(int playerID);
    static int GetPlayerViaSlotID(int slotID);
    void clearBindPlayer();
    bool GetHaveBind() const { return mbHaveBindPlayer; }
    bool GetClientInGame() const { return mbClientInGame; }
    void SetClientInGame(bool inGame) { mbClientInGame = inGame; }
    int GetClientState() const { return _join_state; }
    void SetMatch(CGameStateMatch* match) { mpMatch = match; }
    CGameStateMatch* GetMatch() const { return mpMatch; }

    // ---- Message handlers -----------------------------------------------------------
    void ClientProcessMsg(Message* msg);
    void ChangeTurn(int curTurn);
    void ClientProcessMsgSendCards(Message* msg);
    void ClientProcessMsgPlayerInfo(Message* msg);
    void ClientProcessMsgDisconnect(Message* msg);
    void ClientProcessMsgSetSlot(Message* msg);
    void ClientProcessMsgSetSever(Message* msg);
    void ClientProcessMsgStartGame(Message* msg);
    void ClientProcessMsgPlayerType(Message* msg);
    void ClientProcessMsgBindPlayer(Message* msg);

    // ---- Move handlers of a running hand (ClientMoveHandlers.cpp) --------------------
    // Each message is read whole and every field checked before anything
    // changes; a malformed message is dropped.
    void ClientProcessMoveMsg(int code, Message* msg);
    void ClientProcessMsgPlayCard(Message* msg);
    void ClientProcessMsgChallDrawfour(Message* msg);
    void ClientProcessMsgChallZAX(Message* msg);
    void ClientProcessMsgDrawCard(Message* msg);
    void ClientProcessMsgCallZAX(Message* msg);
    void ClientProcessMsgChangeTurn(Message* msg);
    void ClientProcessMsgCatchZAX(Message* msg);
    void ClientProcessMsgJumpCard(Message* msg);
    void ClientProcessMsgOpenIGM(Message* msg);
    void ClientProcessMsgResumeGame(Message* msg);
    void ClientProcessMsgKickPlayer(Message* msg);
    void ClientProcessMsgLeaveGame(Message* msg);
    void ClientProcessMsgSwapCardList(Message* msg);

    // ---- Server state record (ClientRecord.cpp) --------------------------------------
    // Fills a whole 40-value record (ServerRecord.h) from this client's copy
    // of the match, for a new host after a host loss; the values the client
    // does not know are 0. Hand it a scratch record, never the user's saved
    // match. False, nothing written, without a match screen.
    bool SimSaveServer(int* buff) const;
    void ForgetServerPending();

    int _join_state;
    bool mbClientInGame;
    bool mbHaveBindPlayer;
    // The server's turn and what it holds pending, as its messages tell it:
    // a new host rebuilds its server from these, so each is cleared by the
    // message that tells the server cleared it.
    int miServerTurnBakInClient;
    bool mbServerPlaySkipBak, mbServerPlayDrawTwoBak, mbServerPlayDrawFourBak, mbServerDoJumpBak;
    int miServerPunishBak;   // the penalty owed (the match screen forgets it once it asks to draw)
    bool mbServerJumpInBak;  // a jump-in accepted whose play has not come yet
    uint32_t serverIP;
    uint32_t serverPort;
    int miReconnectTime;
    int miReconnectFrame;
    bool mbGetSlotID;
    CGameStateMatch* mpMatch;
    CommonSocket* _client_socket;
    CommonSocket* _broadcast_socket;
    RoomList currentRooms[ROOM_SLOTS];
    PlayerInfo player_Info[SLOT_COUNT];
    int miSlotID;  // this client's server seat, -1 until the server names it
    int serverID;
    bool mbGameStart;
    int miClientID;
    CFloodGuard msFlood;  // messages read from _client_socket this frame
    // The connect under way: the join state it leads to (-1: none under
    // way), whether it is to this process's server, the frame it began and
    // the frames it may take.
    int miConnectJoinState = -1;
    bool mbConnectLocal = false;
    uint32_t miConnectSince = 0;
    int miConnectFrames = 0;
    // The table SayTable printed last: room for every field at its widest
    // int (about 190 characters), whatever a peer sent.
    char mcTableSaid[256] = {};

    static Client* pClient[SLOT_COUNT];
    static Message* msgToServer;
    static int miBindPlayerID[SLOT_COUNT];
    static int miBindSlotID[SLOT_COUNT];
    static int miClientCardID;
    static Message msgRecv;
    // Told after each message from the server has been applied, so that a
    // check can compare this client's table with the host's message by message.
    static void (*mpfnMessageApplied)(const Client& client);

private:
    // The running game's mode (CGame::eNone without a game), and whether it
    // is a LAN room.
    static int GameMode();
    static bool InLanRoom();
    // A new socket for the running game's mode (a Bluetooth one in its mode).
    static CommonSocket* NewSocket(bool tcp);
    bool OpenRoomListener();
    // Starts a connect on a fresh socket that leads to joinState once made,
    // given at most `frames` frames: false when it cannot start.
    bool StartConnect(EndPoint& to, int joinState, int frames, bool local);
    // Looks at the connect under way once a frame.
    void UpdateConnecting();
    void ConnectMade();
    void UpdateConnected();
    // Hands every waiting message to the handlers: the last receive result,
    // -1 also without a connection or when the server floods.
    int ReceiveWaiting();
    // In a LAN match, prints the table when a message has changed it.
    void SayTable();
    void SendLocalRoomInfo();
    void ConnectLocal();
    void LocalServerMissing();
    bool HostTimedOut() const;

    // ---- A lost LAN host (ClientHostLoss.cpp) ----------------------------------------
    void HostLost();
    void MigrateHost();
    int LostHostSeat() const;
    int NextHumanSeat(int from) const;
    void TakeOverHost(int seat);
    void UpdateReconnect();
    void UpdateRecovered();
    void SendKeepAlive();
    bool DealIsValid(const tDealMsg& deal) const;
    void SetDisplayPositions(int humans, int firstHuman, const int* listed, int count);
    void DealHand(const tDealMsg& deal, int hand);
    void TurnUpFirstCard(const tMsgCard& pile);
    CPlayer* SeatPlayer(int seat) const;
    int HumanSeats() const;

    // ---- Move handlers: checks and steps (ClientMoveHandlers.cpp) ----------------------
    bool PlayResultIsValid(const tPlayResultMsg& v) const;
    void OfferJumpIn(const tPlayResultMsg& v, const CPlayer* played);
    void OfferWildStack(const tPlayResultMsg& v);
    void ServePendingSkip(const tPlayResultMsg& v);
    bool DrawIsValid(const tDrawResultMsg& v) const;
    bool DrawCardsOntoTable(const tDrawResultMsg& v, CPlayer* drawer);
    void ApplyDrawReason(const tDrawResultMsg& v, CPlayer* drawer);
    void FinishDraw(const tDrawResultMsg& v, CPlayer* drawer);
    bool SwapIsValid(const tSwapMsg& v) const;
    bool IsOwnPauseSeat(int seat) const;
    CPlayer* ListedPlayer(int seat) const;
    sUserProfile* StatsUser() const;
};
