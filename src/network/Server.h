// The rules server: one per process, the authority of every match, a single
// player one included. It owns four seats, its own deck (the true draw pile,
// discard pile and hands) and the listening socket; every player, the
// device's own included, reaches it through a Client over TCP. Each frame it
// accepts callers, keeps the human seats alive, handles their messages and
// tells every client the result.
//
// The listening socket takes loopback callers only unless the game mode is a
// LAN room, and outside a LAN room only the game's own clients, known by the
// local address and port of their connections, sit down: a single-device
// match cannot be joined or taken over by another process.
#pragma once

#include <netinet/in.h>

#include <vector>

#include "CGame.h"
#include "CommonSocket.h"
#include "FloodGuard.h"
#include "GameMessages.h"
#include "Message.h"

class CCardList;
class CCardManager;
class CGameStateMatch;
class CPlayer;

// One seat of the room.
struct PLAYER_SLOT {
    bool mbIsServer;           // the host device's own player
    in_addr_t net_addr;        // network byte order
    int _player_type;          // CPlayer::EPlayerType
    char _player_name[32];
    int _player_icon;          // -1 none
    bool _player_state_ready;
    bool _player_res_ready;
    CommonSocket* _socket;     // owned; human seats only
    CPlayer* mpBindPlayer;     // the match screen's player bound to the seat
    int miAItime[10];          // computer countdowns; [0] is the think time
    CFloodGuard msFlood;       // messages read from _socket this frame

    // A human or computer seat: one that is dealt cards and takes turns.
    bool IsDealt() const;

    // ---- Computer countdowns (ServerComputerSeats.cpp) -------------------------
    // Turn change: timer 0 at least 35, 1 (jump-in) at least 20, 2 (catch) at least 30.
    void RefreshAItime();
    void DecreaseAItime();
    // timeID -1: all ten timers.
    void InceaseAItime(int timeID, int addTime);
    void CleanAItime();
    bool ActiveTime(int timeID) const;
    bool TriggerTime(int timeID, int tarTime) const;
};

class Server {
public:
    enum EServerState {
        eServerCreateRoom = 0,
        eServerLoadRes = 1,
        eServerPlay = 2,
        eServerReconnect = 3,
        eServerRecover = 4,
        eServerIGM = 5
    };
    enum EGameRule {
        eAccumulateTwo = 0,
        eAccumulateFour = 1,
        ePlay0Card = 2,
        ePlay7Card = 3,
        eDrawType = 4,
        eKeepWildCard = 5,
        eJumpIn = 6,
        eRulesCount = 10
    };
    enum EMatchDirection { eClockwise = 0, eAntiClockwise = 1, eCounterClockwise = 2 };
    static const int SLOT_COUNT = 4;
    static const int LISTEN_BACKLOG = 5;
    // Callers taken off the listening queue per frame, so that a process
    // spinning on connect() cannot keep the game's own clients waiting.
    static const int ACCEPTS_PER_FRAME = 8;
    // LAN play: frames a seat may stay silent before its connection is dropped.
    static constexpr int SILENT_SEAT_FRAMES = 180;
    // Frames a kicked connection is held for its peer to close it.
    static constexpr int KICK_RELEASE_FRAMES = 90;
    // LAN play: frames a server rebuilt after a lost host waits for the human
    // seats to come back; a seat still away then is played by the computer.
    // A device's reconnect attempts end well within it.
    static constexpr int RETURN_WAIT_FRAMES = 450;
    // LAN play: frames a remote human seat may hold its turn before the
    // server makes its time-out move. The screens count 25 seconds of 30
    // frames from the turn's message; the rest is for the animations before
    // their move and a slow link.
    static constexpr int REMOTE_TURN_FRAMES = 25 * 30 + 150;
    // Frames of pause each seat is allowed in a hand (300 seconds).
    static constexpr int PAUSE_ALLOWANCE_FRAMES = 9000;
    // Addresses kicked out of a LAN room that are kept from sitting down in it
    // again, the oldest forgotten first.
    static constexpr int BANNED_ADDRESSES = 16;

    // The bare server of the online adapter: a deck and nothing else.
    Server();
    explicit Server(const char* name);
    virtual ~Server();
    virtual void update();
    virtual void accept_connection();
    // receiver -1 reaches every human seat with a connection, 0..3 one seat.
    virtual void sendmsg(Message& msg, int receiver);
    // LAN rooms: one datagram naming the room to the local network.
    void broadcast();

    // Also seeds the random streams for the match it sets up.
    static Server* CreateServerInstance(const char* name, int mode);
    // The seed of the matches set up from now on: the clock's by default
    // (-1), or a fixed one, so that a run can be repeated.
    static void SetMatchSeed(long long seed);
    static unsigned int MatchSeed();
    // The fixed seed of a setting's text, a whole number 0 to 4294967295:
    // false, and nothing set, for anything else.
    static bool SetMatchSeedFromText(const char* text);
    static Server* GetServerInstance() { return pServer; }
    static void ReleaseServerInstance();

    // ---- Setters ---------------------------------------------------------------
    // Also moves the listening socket between loopback and every interface
    // when the mode enters or leaves a LAN room, and to a Bluetooth socket
    // when it enters the Bluetooth mode.
    void SetGameMode(int mode);
    void SetMatch(CGameStateMatch* match) { mpMatch = match; }
    void SetServerState(int state) { meServerState = (EServerState)state; }
    void SetPlayerInfo(int i, int playerType, const char* playerName, int playerIcon, bool isServer, unsigned addr);
    void SetRecoverServer(bool isRecoverServer);
    void SetRoomHost(int value) { roomHost = value; }
    // The game's own clients name the local end of their connection here
    // when they connect; outside a LAN room only such a caller sits down.
    void AdmitLocalCaller(const EndPoint& local);
    // The listening socket holds its port; without it no client may connect,
    // for whatever answers on that port is not this server.
    bool IsListening() const { return mbListening; }
    void clearBindPlayer();
    void ResetServer();
    void KickPlayer(int slotID);
    // Kicked connections still held for their peers to close them.
    int HeldKickedConnections() const { return (int)mvKicked.size(); }
    void ServerProcessMsg(Message* msg);

    // ---- Room set-up, start and deal -----------------------------------------------
    void ServerProcessMsgRoomInfo(Message* msg);
    void ServerProcessMsgPlayerType(Message* msg);
    void ServerProcessMsgStartGame(Message* msg);
    void ServerProcessMsgLoadResReady(Message* msg);
    void ServerProcessMsgRestartGame(Message* msg);
    void BindPlayers();
    void InitCards();
    static void SetServerTurn(int turn);
    int ServerGetNextTurn(int InitTurn);
    int ServerGetPrevTurn(int InitTurn);
    static void AddServerCardID();
    static void SubServerCardID();
    CCardList* GetCardListOfSlot(int slotID);

    // ---- Computer seats (ServerComputerSeats.cpp) ------------------------------------
    // slotID -1: all four seats.
    void RefreshAItime(int slotID);
    void DecreaseAItime(int slotID);
    void InceaseAItime(int slotID, int timeID, int addTime);
    int GetAITime(int slotID, int timeID) const;
    // Runs every computer countdown down by one frame while a hand is played.
    void UpdateAICountdowns();
    // One frame of a computer seat: catches, jump-ins, answers and turns.
    void updateAI(int pos);
    // Plays the card the seat's player has chosen, calling when it leaves one card.
    void AIplay(int pos, bool jump);

    // ---- Move rules of a running hand (ServerMoves.cpp) ---------------------------
    // Each handler takes a received message positioned after its code, or a
    // body that the server built for one of its computer seats (clientID set
    // to that seat). Refusals are silent and leave the hand unchanged.
    void ServerProcessMsgPlayCard(Message* msg);
    void ServerProcessMsgJumpCard(Message* msg);
    void ServerProcessMsgDrawCard(Message* msg);
    void ServerProcessMsgChallDrawfour(Message* msg);
    void ServerProcessMsgCallZAX(Message* msg);
    void ServerProcessMsgChallZAX(Message* msg);
    void ServerProcessMsgPassTurn(Message* msg);
    void ServerProcessMsgOpenIGM(Message* msg);
    void ServerProcessMsgResumeGame(Message* msg);
    void ReverseDirection();
    void SwapCardListBetweenSlot(int srcSlot, int desSlot);
    // Hands a move code of eServerPlay or eServerIGM to its handler; false
    // for a code that is not a move.
    bool ProcessMoveMsg(int code, Message* msg);
    // LAN play: counts the pausing seat's allowance down once a frame and ends
    // a pause whose allowance ran out.
    void UpdatePauseAllowance();
    // LAN play: counts the turn of a remote human seat and makes its time-out
    // move once REMOTE_TURN_FRAMES have passed (ServerTurnLimit.cpp).
    void UpdateTurnLimit();
    // The address was kicked out of this room.
    bool IsBanned(in_addr_t addr) const;
    // Bluetooth play: a human seat whose link has just finished connecting
    // is told its seat number (1210).
    void UpdateBluetoothLinks();

    // ---- State record and recovery (ServerRecovery.cpp) -------------------------------
    // Writes the 40-value record (ServerRecord.h); with a seat unbound it
    // writes nothing, clears the current user's saved-match flag and fails.
    bool SaveServer(int* buff);
    // Rebuilds the hand from a record and the match screen's card piles.
    // Fails, changing nothing, without a match screen, with a record out of
    // range or with a recorded location that has no player; a caller that
    // made this server for the recovery then releases it.
    bool RecoverServer(const int* buff, CCardManager* cardManager);
    // After a lost host: the seat on turn is named to every device again, so
    // that a move sent to the lost host is made anew; a skipped seat's pass,
    // lost the same way, is made here first.
    void NameTurnAgain();
    // A new host's server after the old host was lost: made under name and
    // mode, attached to the running match, marked as recovered, waiting for
    // the seats in eServerReconnect and rebuilt from rec with the match's
    // piles. When the record cannot be used the server is released again:
    // null, and the caller gives up the network.
    static Server* RecreateFromRecord(const char* name, int mode, CGameStateMatch* match, const int* rec);

    // ---- State ---------------------------------------------------------------------
    int closeClient;
    char _name[33];
    int clientID;
    int serverPunishNum;
    EMatchDirection meServerDirection;
    EServerState meServerState;
    int miServerCardType;
    int miServerCardColor;
    int miWhoOpenIGM;
    int miIGMCounter;  // frames left of the running pause
    // Frames of pause each seat has left in this hand; a pause that ends
    // keeps what it did not use.
    int miPauseLeft[SLOT_COUNT];
    bool mbGameRules[eRulesCount];
    bool mbPlayedSkip;
    bool mbPlayedDrawTwo;
    bool mbPlayedDrawFour;
    int miServerMode;
    int miServerDifficulty;
    PLAYER_SLOT _player_slot[SLOT_COUNT];
    bool mbReconnect[SLOT_COUNT];
    int miPlayerNum;
    bool mbCanCatchZAX;
    int miSbNotCallZAX;
    bool mbIsWifiRecoverServer;
    bool mbCanJumpIn;
    bool mbDoJump;
    bool mbJumpOver;
    bool mbLastCardIsJump;
    bool mbGameOver;
    bool mbServerClose;
    CGame::EGameMode meGameMode;
    CGameStateMatch* mpMatch;
    CCardManager* mpServerCardManager;
    CommonSocket* _broadcast_socket;
    CommonSocket* _server_socket;
    CommonSocket* _online_socket;
    int roomHost;

    static Server* pServer;
    static int miServerCardID;
    static int miServerTurn;
    static int miLastServerTurn;
    static Message msgRecv;

private:
    void InitSlots();
    void CreateCardManager();
    void OpenListener();
    void OpenBroadcast();
    bool IsLanMode() const;
    bool IsBluetoothMode() const;
    void ReleaseConnection(int seat);
    void UpdateHumanSeat(int seat);
    void SeatLost(int seat);
    void SeatToComputer(int seat);
    int TakeCaller(int fd, const EndPoint& from);
    int TakeReturningCaller(int fd, const EndPoint& from);
    void UpdateReturningSeats();
    void GiveUpAbsentSeats();
    int OwnSeat(int otherwise) const;
    void ResumeRecoveredMatch(int lastSeat);
    bool TakeOwnCaller(const EndPoint& from);
    void ProcessPlayMsg(int code, Message* msg);
    void DrawComputerLooks(int names[4], int icons[4]);
    void KeepOpponents(const int names[4], int icons[4], char nameText[4][32]);
    void SendRoomInfo();
    void SetRoomRules(const bool rules[5]);
    int RedrawComputerIcon(int seat);
    void DealSeat(int seat, tDealMsg::Hand& hand);
    // Set while a computer seat's own move is handled: the server built it by
    // the rules, so the turn and legality checks of peers' moves are skipped.
    bool mbComputerMove;
    // The seat whose ordinary draw kept it the turn (draw-and-keep rule), -1
    // none: it plays or passes, but draws no second card in that turn.
    int miKeptDrawSeat;
    bool mbListenLan;
    bool mbListenBluetooth;
    bool mbListening;
    // The system chose the port (the game port was 0): a listener opened
    // again asks for a new one, since the old one may be taken meanwhile.
    bool mbPortPicked = false;
    // Frame from which a rebuilt server waits for the seats to come back.
    uint32_t miReturnSince = 0;
    std::vector<EndPoint> mvOwnCallers;
    struct KickedConnection {
        CommonSocket* socket;
        uint32_t since;  // frame of the kick
    };
    std::vector<KickedConnection> mvKicked;
    std::vector<in_addr_t> mvBanned;
    CommonSocket* HoldKickedConnection(int seat);
    void UpdateKicked();
    void BanSeatAddress(int seat);

    // ---- Turn limit of remote seats (ServerTurnLimit.cpp) -----------------------------
    // The seat on turn, and the action number, when its count began.
    int miTurnClockSeat = -1;
    int miTurnClockNumber = -1;
    int miTurnFrames = 0;
    bool IsRemoteHumanSeat(int seat) const;
    void TimeOutMove(int seat);
    bool BuildTimeOutMove(int seat, Message& m);
    bool TimeOutDrawTwo(CCardList* hand, int& at) const;
    int TimeOutCard(CCardList* hand) const;
    void ActFor(int seat, Message& m);

    // ---- Computer seats: steps (ServerComputerSeats.cpp) -------------------------------
    bool AnySeatOut() const;
    bool AITryCatch(int pos);
    void AITryJumpIn(int pos, CPlayer* player);
    bool AIAnswerDrawFour(int pos, CPlayer* player, bool out);
    bool AIAnswerDrawTwo(int pos, CPlayer* player, bool out);
    void AIChooseAndPlay(int pos, CPlayer* player, bool out);
    int AISevenTarget(int pos, const CPlayer* player);
    // Hands a message built for a computer seat to the dispatch, as if the
    // seat's client had sent it.
    void AIHandOver(Message& msg);

    // ---- Move rules: checks and steps (ServerMoves.cpp) ----------------------------
    bool IsDealtSeat(int seat) const;
    int StepToDealtSeat(int InitTurn, int step) const;
    CPlayer* BoundPlayer(int seat) const;
    bool SenderMaySpeakFor(int seat) const;
    bool PlayIsValid(int seat, int index, int type, int color, int target, bool jumpAccepted);
    bool PlayIsLegal(int type, int handColor, bool jumpAccepted) const;
    void PileInPlay(int& type, int& color) const;
    void ApplyPlay(int seat, int index, int type, int color, bool jump, int target);
    bool RotateHands(int player, tSwapMsg& change);
    void SwapSevenHands(int player, int target, tSwapMsg& change);
    bool DrawIsValid(int seat, int count, int reason) const;
    bool ChallengeIsValid(int challenger, int wdfSeat);
    int DealInto(int seat, int count, tDrawResultMsg& out);
    void SendDrawResult(tDrawResultMsg& draw);
    void AddTurnFrames(int frames);
    int ThinkTime(int seat) const;
    bool ReadPauseSeat(Message* msg, int& n, int& seat, bool& named);
    void PauseRanOut(int seat);
    void RenewPauseAllowances();
    void PrintHands();

    // ---- State record: steps (ServerRecovery.cpp) -------------------------------------
    void RestoreRecord(const int* buff);
    void SendBinding();
    void CopyPiles(CCardManager* cardManager);
};

// Bluetooth play, per seat: the link was still connecting in the previous frame.
extern bool is_BTconnecting[Server::SLOT_COUNT];
