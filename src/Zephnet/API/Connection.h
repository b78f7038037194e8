// The online service's link to its game server: one TCP connection carrying
// frames of a length byte and a body of at most 255 bytes. It frames the
// outgoing packets, cuts the incoming stream back into packets, keeps the two
// packet queues and a copy of the last request, and sends keep-alives.
// Connect blocks and runs on the web worker; everything else runs on the main
// thread, which must not use the connection while that job runs.
#pragma once

#include <cstdint>
#include <string>

class DataPacket;
class Connection;

// Calls on a connection passed as an untyped pointer.
void sendDataCallback(void* connection);
void receiveDataCallback(void* connection);
void socketBindCallback(void* connection);
void dnsResponseCallback(void* connection);
// A dotted address a.b.c.d (each part a decimal number of at most 15
// characters) with a in the lowest byte and d in the highest.
uint32_t GetIPAddrFromString(const char* text);

class Connection {
public:
    static constexpr int INVALID_SOCKET = -1;
    static constexpr int SOCKET_ERROR = -1;
    // Longest body a frame carries.
    static constexpr int MAX_BODY = 255;
    // A blocking connect or send gives up after this long.
    static constexpr int NET_TIMEOUT_SECONDS = 15;

    Connection(const char* address, const char* php_address, int port);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Opens the TCP link and establishes it; true when connected and established.
    bool Connect();
    // The blocking half of Connect, safe on any thread: resolves and connects,
    // touching no connection; the socket, or INVALID_SOCKET.
    static int OpenLink(const char* address, int port);
    // The rest of Connect on a socket from OpenLink (owned from now on).
    bool AdoptSocket(int socket);
    // Closes the link and drops every queued packet and the retry copy.
    void Disconnect();
    // Empties the receive buffer and closes the socket.
    void Cleanup();

    bool is_connected() const { return connected; }
    void set_connected(bool flag) { connected = flag; }
    void SetServerAddress(const char* text);
    void SetPhpAddress(const char* text);
    void SetServerPort(int port) { the_server_port = port; }
    const char* GetServerAddress() const { return the_server_address; }
    const char* GetPhpAddress() const { return the_php_address; }
    int GetServerPort() const { return the_server_port; }

    // The per-frame receive step; false when the link is not usable (it is
    // then disconnected).
    bool TestAndReceiveData();
    // Bytes of an incomplete frame held for the next receive step.
    int GetHeldBytes() const { return m_bufferLen; }

    // Takes the packet over: queued and, in an empty queue, sent at once.
    void addOutgoingPacket(DataPacket* packet);
    void sendData();
    bool IsOutgoingQueueEmpty() const { return currentOutgoingPacket == nullptr; }
    void addIncomingPacket(DataPacket* packet);
    // The oldest received packet, now the caller's; null when none.
    DataPacket* getNextIncomingPacket();

    // Sends "g a" when the outgoing queue is empty and more than 2,500 ms or
    // more than 62 frames have passed since the last one.
    void keepConnectionAlive();

    void saveRetryData(DataPacket* packet);
    void cleanRetryData();
    void sendRetryData();
    int getTimeOfLastReqest() const { return time_of_last_request; }
    void SuspendNotify();
    void ResumeNotify();

    void dnsResolved();
    void socketBind();
    // One read of what has arrived, queued as one framed packet when it holds
    // a whole frame; the per-frame receive step is TestAndReceiveData.
    void receiveData();

    // Requests to the game server. Each returns false, sending nothing, when
    // a value is missing or too long or the body would exceed 255 bytes.
    bool sendEstablishConnectionPackage();
    bool sendFinishConnectionPackage();
    bool sendLoginPackage(const char* nickname, const char* uid);
    bool sendCreateSessionPackage(const char* name, const unsigned char* data, int size);
    bool sendJoinSessionPackage(const char* name);
    bool sendListSessionsPackage(unsigned char count, int index);
    bool sendGetSessionDetailsPackage(const char* name);
    bool sendLeaveSessionPackage();
    bool sendStartGamePackage();
    bool sendFinishGamePackage();
    bool sendKickOutPlayerPackage(const char* name);
    bool sendListBlocksPackage(int start, int count);
    bool sendUpdateSessionPackage(int AIs, const unsigned char* data, int size);
    bool sendPostScorePackage(int score);
    bool sendGetRankingPackage(int start, int count);
    bool sendGetScoreAndRanking();
    bool sendGetQuickGame();
    bool sendGetPlayerInfoPackage(const char* name);
    bool sendBlockPlayerPackage(unsigned char state, const char* nickname);

    // The web API. Requests go to the web worker in order; HttpUpdate moves
    // at most one reply a frame into the incoming queue. A request whose text
    // cannot be formed (a value holding "|", a text too long) is not sent:
    // the network-failure reply f|11|r|t| stands in for its answer.
    void SetProductId(const char* id) { msProductId = id ? id : ""; }
    const char* GetProductId() const { return msProductId.c_str(); }
    void HttpSendEx(const char* text, const char* tmpl);
    void HttpUpdate();
    void HttpNetError();
    bool sendHttpLoginPackage(const char* nickname, const char* pwd);
    bool sendGetFriendPackage(const char* uid);
    bool sendAddFriendPacket(const char* uid, const char* name);
    bool sendGetFriendStatesPacket(const char* uid, const char* name);
    // title and body are the invitation's texts in the friend's language.
    bool sendInvitationPacket(const char* uid, const char* title, const char* body, const char* name);
    bool sendGetAvatarPacket(const char* uid, const char* name);
    bool sendSetUserCountry(const char* uid, int country);
    // list holds count names one after another, each ended by a zero byte.
    bool sendGetPlayersCountry(const char* uid, const char* list, int count);
    bool sendGetUserCountry(const char* uid);
    bool sendRequestScore(const char* uid);
    bool sendPostScore(int nScore, const char* uid);
    bool sendServerConfigPackage();

    // The synchronous path: the caller waits for the reply. No screen uses it.
    struct tHttpInfo {
        std::string m_sURL;  // kept with the record; nothing reads it
        std::string m_sReply;
        int m_nCurReplySize = 0;
        std::string m_sMessage;
        void* m_user = nullptr;  // kept with the record; nothing reads it
    };
    // Sends info.m_sMessage and keeps the reply line in info; a failure
    // leaves the previous reply.
    void HttpSend(tHttpInfo& info);
    // Each queues the reply (or the failure reply when none ever came).
    bool sendRequestPlaytimes(const char* uid);
    bool sendReset(const char* uid);
    const tHttpInfo& HttpInfo() const { return m_HttpInfo; }

private:
    bool SendUserGame(int function, const char* uid);
    bool SendWeb(bool formed, const std::string& text, const char* tmpl);

    bool OpenSocket();
    bool Establish();
    void CutFrames();
    void DeleteQueue(DataPacket*& head, DataPacket*& tail);
    bool SendRequest(DataPacket* packet, bool retry);
    bool SendLetters(const char* letters, bool retry);
    bool SendNamed(const char* letters, const char* name);

    unsigned char m_buffer[1024];
    int m_bufferLen;
    int m_Socket;
    // No web exchange ever holds its socket here (the worker keeps its own);
    // the destructor closes one if it did.
    int m_httpSocket = INVALID_SOCKET;
    char* the_server_address;
    char* the_php_address;
    int the_server_port;
    bool connected;
    DataPacket* currentOutgoingPacket;
    DataPacket* lastOutgoingPacket;
    DataPacket* currentIncomingPacket;
    DataPacket* lastIncomingPacket;
    int time_of_last_sending;
    int time_of_last_request;
    DataPacket* retryPacket;
    bool mbSocketBinded;
    uint32_t miLastOutoingAddTime;
    unsigned char sbuf[1 + 1024];
    int miReadBlocksThisFrame;
    bool mbSuspended;
    uint32_t miSuspendStartTime;
    std::string msProductId = "1";
    tHttpInfo m_HttpInfo;
};

// A number from start to end - 1 (start must be below end).
int GetSystemRandom(int end, int start);

// The opcode letters of a body for a trace ("gri", "sw", "ga"): never its
// fields, which may hold a user id or a room's data. out holds 4 bytes.
void OpcodeLetters(const unsigned char* body, int len, char out[4]);
