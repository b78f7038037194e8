// The socket of the Bluetooth game mode: game messages over the platform's
// Bluetooth session (BTPlatform.h) instead of IP. The platform calls back
// into ConnectionStateChanged and ReceiveData; received messages wait in a
// queue chained through the messages' next links. Its own send, receive,
// connect and listen calls hide the base's and do not override them: held
// through a CommonSocket pointer it acts as the plain socket, apart from its
// construction, destruction and the connection flags.
#pragma once

#include "CommonSocket.h"
#include "EndPoint.h"
#include "Message.h"

class BTCommonSocket : public CommonSocket {
public:
    static constexpr int LIST_SIZE = 10;
    static constexpr int PARAM_SIZE = 64;
    // Platform connection states.
    enum EState {
        eConnected = 2,
        eDisconnected = 3,
        eServerLost = 5,
        eServerFound = 7,
        eConnectRequest = 8,
        eConnectFailed = 9
    };

    explicit BTCommonSocket(bool tcp);
    explicit BTCommonSocket(int sock);
    ~BTCommonSocket() override;
    bool is_connectFailed() const override { return connectFailed; }
    bool is_connecting() const override { return connecting; }

    void init();
    int send_msg(Message& msg);
    // 1 and the oldest queued message (the caller owns it), 0 none waits,
    // -1 the peer has gone.
    int recv_msg(Message** msg);
    int do_connect(EndPoint& to);
    // A waiting peer's connection, or null when none waits or it was refused.
    BTCommonSocket* accept();
    int do_listen(EndPoint& at, int backlog);
    int bind(const sockaddr*) { return 0; }
    int do_disconnect() { return 0; }
    int readable() { return 0; }
    bool writeable() const { return canWrite; }
    EndPoint* get_endpoint() { return &peer_addr_; }
    // Announces a room: 1 when the session was made for it, 0 when one runs.
    int sendto_msg(Message& msg);
    // Browsing: 1 and the next room found (the caller owns the message), 0
    // when no more are found or the session was only now made.
    int recvfrom_msg(Message** msg);

    static void ConnectionStateChanged(int state, unsigned int peerID);
    static void ReceiveData(char* buffer, int len, unsigned int from);
    static void cleanServerList();

    bool isTcp;
    EndPoint peer_addr_;  // its address field holds the peer's Bluetooth id
    Message* incomingGameData;
    Message* incomingGameDataTail;
    int m_recvOffset, m_recvMsgLen;
    int listIndex;
    unsigned int peerID;
    bool canWrite;
    bool disconnected;

    static int BTSocketNum;
    static BTCommonSocket* BTCSocketList[LIST_SIZE];
    static unsigned int btConnRequestList[LIST_SIZE];
    static unsigned int btServerList[LIST_SIZE];
    static char btServerParamList[LIST_SIZE][PARAM_SIZE];
    static int serverMsgIndex;

private:
    void Enqueue(Message* msg);
    static BTCommonSocket* WithPeer(unsigned int peerID);
    static void RemoveServer(unsigned int id);
    static void AddServer(unsigned int id);
    static void AddConnectRequest(unsigned int id);
};

// The announcement being sent: "%d|%s" of the room broadcast's integer and name.
extern char retBTServerParam[256];
// The announcement text of a room broadcast message (length byte first);
// false when the message does not hold an integer and a name.
bool CreateBTServerParam(const Message& msg, char* out, int size);
// A found room's announcement read back into a received message holding the
// integer before the "|" and the text after it; false when there is no "|"
// or the text does not fit.
bool CreateBTServerMsg(const char* param, Message& out);
// A new socket of the rules server or a client: a Bluetooth one in the
// Bluetooth game mode, a plain one otherwise (tcp: stream, else room datagrams).
CommonSocket* NewGameSocket(bool tcp, bool bluetooth);
