/*
 * Runs game messages, room announcements and browsing over one platform Bluetooth session shared
 * by all the sockets. The platform callbacks identify a peer by its id: they look up the live
 * socket for that id, or record the id in the static tables of found rooms and waiting requests.
 * accept and recvfrom_msg then poll those tables, and recv_msg polls the socket's own queue, so
 * none of them waits. A stream socket can send only after do_connect or accept has given it a peer
 * and the platform has reported that peer connected.
 */
#include "BTCommonSocket.h"

#include <arpa/inet.h>

#include <cassert>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "BTPlatform.h"

char retBTServerParam[256] = {};

int BTCommonSocket::BTSocketNum = 0;
BTCommonSocket* BTCommonSocket::BTCSocketList[LIST_SIZE] = {};
// A zero marks a free slot here. Slots are reused, so order is by slot and not by arrival: with 5
// and 9 waiting, accept takes 5, a new request 12 fills slot 0, and 12 is served before 9.
unsigned int BTCommonSocket::btConnRequestList[LIST_SIZE] = {};
// Kept packed from index 0, with the matching text at the same index of btServerParamList. The
// first zero therefore ends the list, which recvfrom_msg relies on.
unsigned int BTCommonSocket::btServerList[LIST_SIZE] = {};
char BTCommonSocket::btServerParamList[LIST_SIZE][PARAM_SIZE] = {};
int BTCommonSocket::serverMsgIndex = 0;

namespace {
const int kMaxRoomName = 128;

void MarkPeer(EndPoint& e, unsigned int id) { e.Address((unsigned long)id); }
}  // namespace

bool CreateBTServerParam(const Message& msg, char* out, int size) {
    Message in(false);
    if (!out || size <= 0 || !in.setData((const char*)msg.data(), msg.length()))
        return false;
    in.setReceived(msg.length());
    int number = (int)in.getInt();
    char name[kMaxRoomName + 1] = {};
    int room = sizeof(name);
    if (!in.getString(name, room) || in.readFailed())
        return false;
    // For number 3 and name "Den" this gives "3|Den". sendto_msg's 256-byte buffer has room for
    // the longest result: 11 characters of integer, the bar and 128 of name.
    snprintf(out, size, "%d|%s", number, name);
    return true;
}

bool CreateBTServerMsg(const char* param, Message& out) {
    // The split is at the first bar, so a name may hold bars itself: "3|Den|2" reads as 3 and
    // "Den|2". On either false return, out is left untouched.
    const char* bar = param ? strchr(param, '|') : nullptr;
    if (!bar)
        return false;
    Message built(true);
    built.setInt((unsigned int)atoi(param));
    int len = (int)strlen(bar + 1);
    if (len >= Message::CAPACITY - 6)
        return false;
    built.setString(bar + 1, len);
    // The header is set after the last field, and only then are the finished bytes copied into a
    // message opened for reading.
    built.setHeader();
    out = Message(false);
    out.setData((const char*)built.data(), built.length());
    out.setReceived(built.length());
    return true;
}

CommonSocket* NewGameSocket(bool tcp, bool bluetooth) {
    if (bluetooth)
        return new BTCommonSocket(tcp);
    return new CommonSocket(tcp);
}

// ---- Life ---------------------------------------------------------------------------

BTCommonSocket::BTCommonSocket(bool tcp) : CommonSocket(tcp), isTcp(tcp) { init(); }

BTCommonSocket::BTCommonSocket(int sock) : CommonSocket(sock), isTcp(true) { init(); }

void BTCommonSocket::init() {
    if (BTSocketNum == 0)
        memset(BTCSocketList, 0, sizeof(BTCSocketList));
    listIndex = -1;
    // Takes the lowest free slot, so one released by a destructor is used again: with 0 and 2
    // taken, the new socket gets 1.
    for (int i = 0; i < LIST_SIZE && listIndex == -1; i++)
        if (!BTCSocketList[i])
            listIndex = i;
    assert(listIndex != -1 && "listIndex != -1");
    BTCSocketList[listIndex] = this;
    BTSocketNum++;
    peerID = 0;
    canWrite = disconnected = false;
    incomingGameData = incomingGameDataTail = nullptr;
    m_recvOffset = m_recvMsgLen = 0;
}

BTCommonSocket::~BTCommonSocket() {
    // Leaves the list first, so a callback raised by the platform calls below can no longer find
    // this half-destroyed socket.
    if (listIndex >= 0)
        BTCSocketList[listIndex] = nullptr;
    if (isTcp && peerID != 0 && !disconnected)
        BT_Disconnect(peerID);
    if (!isTcp)
        BT_MakeAvailable(false);
    // The session is shared, so only the last socket to go closes it.
    if (--BTSocketNum == 0)
        BT_Destroy();
    while (incomingGameData) {
        Message* next = incomingGameData->getNextPacket();
        delete incomingGameData;
        incomingGameData = next;
    }
}

// ---- Stream -------------------------------------------------------------------------

int BTCommonSocket::send_msg(Message& msg) {
    if (!canWrite)
        return 0;
    if (peerID != 0) {
        msg.setHeader();
        // The outcome of the send is not looked at: the 1 returned below means handed over, not
        // delivered.
        BT_Send((const char*)msg.data(), msg.length(), peerID);
    }
    return 1;
}

int BTCommonSocket::recv_msg(Message** msg) {
    // Tested before the queue, so messages still waiting when the peer leaves are not handed out;
    // the destructor frees them.
    if (disconnected)
        return -1;
    if (!incomingGameData)
        return 0;
    Message* head = incomingGameData;
    incomingGameData = head->getNextPacket();
    // Without this, Enqueue would link the next message to one the caller already owns.
    if (!incomingGameData)
        incomingGameDataTail = nullptr;
    head->setNextPacket(nullptr);
    *msg = head;
    return 1;
}

void BTCommonSocket::Enqueue(Message* msg) {
    if (incomingGameDataTail)
        incomingGameDataTail->setNextPacket(msg);
    else
        incomingGameData = msg;
    incomingGameDataTail = msg;
}

int BTCommonSocket::do_connect(EndPoint& to) {
    connecting = true;
    connected = connectFailed = false;
    // Must be set before BT_Connect, because ConnectionStateChanged finds the socket by this id.
    // The return value says nothing of the result, which arrives through the connection flags.
    peerID = ntohl((uint32_t)to.GetIP());
    BT_Connect(peerID);
    return 0;
}

BTCommonSocket* BTCommonSocket::accept() {
    for (unsigned int& waiting : btConnRequestList) {
        if (waiting == 0)
            continue;
        unsigned int id = waiting;
        // Cleared before the answer is known, so a refused request is not tried again. A refusal
        // also ends this call, leaving other requests for the next one.
        waiting = 0;
        if (!BT_AcceptConnection(id))
            return nullptr;
        BTCommonSocket* s = new BTCommonSocket(true);
        // The new socket cannot write until the platform reports eConnected for its id.
        s->connecting = true;
        s->peerID = id;
        MarkPeer(s->peer_addr_, id);
        return s;
    }
    return nullptr;
}

int BTCommonSocket::do_listen(EndPoint&, int) {
    memset(btConnRequestList, 0, sizeof(btConnRequestList));
    return 0;
}

// ---- Room announcement and browsing -------------------------------------------------

int BTCommonSocket::sendto_msg(Message& msg) {
    if (BT_isAvailable())
        return 0;
    msg.setHeader();
    if (!CreateBTServerParam(msg, retBTServerParam, sizeof(retBTServerParam)))
        retBTServerParam[0] = '\0';
    BT_Create(retBTServerParam, (int)strlen(retBTServerParam));
    BT_MakeAvailable(true);
    return 1;
}

int BTCommonSocket::recvfrom_msg(Message** msg) {
    if (!BT_isAvailable()) {
        static char client[] = "client";
        BT_Create(client, (int)strlen(client));
        BT_MakeAvailable(true);
        cleanServerList();
        return 0;
    }
    if (serverMsgIndex < 0 || serverMsgIndex >= LIST_SIZE || btServerList[serverMsgIndex] == 0) {
        // Rewinds at the end of the list, so the next call starts a new round: with two rooms,
        // successive calls return 1, 1, 0, 1.
        serverMsgIndex = 0;
        return 0;
    }
    Message* found = new Message(false);
    if (!CreateBTServerMsg(btServerParamList[serverMsgIndex], *found))
        found->setReceived(1);  // an announcement that does not parse reads as empty
    MarkPeer(peer_addr_, btServerList[serverMsgIndex]);
    serverMsgIndex++;
    *msg = found;
    return 1;
}

void BTCommonSocket::cleanServerList() {
    memset(btServerList, 0, sizeof(btServerList));
    memset(btServerParamList, 0, sizeof(btServerParamList));
    serverMsgIndex = 0;
}

// ---- Platform callbacks -------------------------------------------------------------

// Id 0 is no peer: it never matches a socket that has none yet.
BTCommonSocket* BTCommonSocket::WithPeer(unsigned int id) {
    if (id == 0)
        return nullptr;
    for (BTCommonSocket* s : BTCSocketList)
        if (s && s->peerID == id)
            return s;
    return nullptr;
}

void BTCommonSocket::ConnectionStateChanged(int state, unsigned int peerID) {
    BTCommonSocket* s = WithPeer(peerID);
    switch (state) {
    case eConnected:
        if (s) {
            s->connecting = false;
            s->connected = s->canWrite = true;
        }
        break;
    case eDisconnected:
        if (s) {
            s->canWrite = false;
            s->disconnected = true;
        }
        break;
    case eServerLost: RemoveServer(peerID); break;
    case eServerFound: AddServer(peerID); break;
    case eConnectRequest: AddConnectRequest(peerID); break;
    case eConnectFailed:
        if (s) {
            s->connecting = s->canWrite = false;
            // Setting disconnected too makes recv_msg return -1 and keeps the destructor from
            // disconnecting a peer that was never reached.
            s->connectFailed = s->disconnected = true;
        }
        break;
    default: break;
    }
}

void BTCommonSocket::RemoveServer(unsigned int id) {
    for (int i = 0; i < LIST_SIZE; i++) {
        if (btServerList[i] != id)
            continue;
        // Closes the gap, moving each text with its id: 5, 7, 9 without 7 becomes 5, 9, 0.
        for (int j = i; j + 1 < LIST_SIZE; j++) {
            btServerList[j] = btServerList[j + 1];
            memcpy(btServerParamList[j], btServerParamList[j + 1], PARAM_SIZE);
        }
        btServerList[LIST_SIZE - 1] = 0;
        memset(btServerParamList[LIST_SIZE - 1], 0, PARAM_SIZE);
        return;
    }
}

// Browsing devices announce themselves as "client": they hold no room.
void BTCommonSocket::AddServer(unsigned int id) {
    const char* name = BT_GetDisplayNameForID(id);
    if (id == 0 || (name && strcmp(name, "client") == 0))
        return;
    // A room already listed keeps its first text until RemoveServer takes it out.
    for (unsigned int listed : btServerList)
        if (listed == id)
            return;
    for (int i = 0; i < LIST_SIZE; i++) {
        if (btServerList[i] != 0)
            continue;
        btServerList[i] = id;
        // Text beyond 63 characters is cut. When all ten slots are taken, the room is dropped.
        snprintf(btServerParamList[i], PARAM_SIZE, "%s", name ? name : "");
        return;
    }
}

void BTCommonSocket::AddConnectRequest(unsigned int id) {
    for (unsigned int& slot : btConnRequestList) {
        if (slot == 0) {
            slot = id;
            return;
        }
    }
}

void BTCommonSocket::ReceiveData(char* buffer, int len, unsigned int from) {
    BTCommonSocket* s = WithPeer(from);
    // The first byte is the message's length byte; a message never exceeds
    // the capacity.
    if (!s || !buffer || len < 1 || len > Message::CAPACITY)
        return;
    // Each call is taken as one whole message; nothing is pieced together across calls.
    Message* msg = new Message(false);
    msg->setData(buffer, len);
    msg->setReceived(len);
    s->Enqueue(msg);
}
