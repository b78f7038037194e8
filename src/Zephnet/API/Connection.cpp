/*
 * Carries packets over one TCP socket as frames of a length byte and a body. Connect or
 * AdoptSocket supplies the socket, and Establish marks it bound and sends the opening package.
 * Outgoing packets leave from the head of their queue through sendData, while TestAndReceiveData
 * gathers bytes in m_buffer and CutFrames turns them into packets for getNextIncomingPacket. The
 * queues own their packets until these are sent, handed out or dropped. A failed send or read ends
 * in Disconnect, which empties both queues, so no queued packet pointer may be kept across such a
 * call.
 */
#include "Connection.h"

#include <arpa/inet.h>
#include <cassert>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/select.h>
#include <sys/socket.h>
#include <unistd.h>

#include "CResFile.h"
#include "DataPacket.h"
#include "FrameClock.h"
#include "HttpThread.h"
#include "PDL.h"

namespace {

const uint32_t KEEP_ALIVE_MS = 2500;
const uint32_t KEEP_ALIVE_FRAMES = 62;

// The keep-alive's clock lives as long as the process, across logins.
uint32_t lastTickTime = 0;
// Frame number of the last keep-alive, the counterpart of lastTickTime.
uint32_t tick = 0;
bool keepAliveSent = false;

// The caller owns the copy and frees it with delete[]; null stays null.
char* CopyText(const char* text) {
    if (!text)
        return nullptr;
    size_t n = strlen(text) + 1;
    char* copy = new char[n];
    memcpy(copy, text, n);
    return copy;
}

// Linux applies the send time-out to connect as well, so OpenLink must call this before
// connecting. Reads get no limit here; they rely on select or MSG_DONTWAIT not to block.
void SetTimeouts(int fd) {
    timeval tv = {Connection::NET_TIMEOUT_SECONDS, 0};
    setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof(tv));
}

}  // namespace

// The upper bound comes first. For end 10 and start 5, a rand() of 12 gives 5 + 12 % 5 = 7. Equal
// bounds would divide by zero.
int GetSystemRandom(int end, int start) {
    assert(start < end && "start < end");
    return start + abs(rand()) % (end - start);
}

void OpcodeLetters(const unsigned char* body, int len, char out[4]) {
    int n = len < 2 ? (len < 0 ? 0 : len) : 2;
    // Requests, replies and pushes ("g r x", "g p x") carry a third letter.
    if (len >= 3 && body[0] == 'g' && (body[1] == 'r' || body[1] == 'p'))
        n = 3;
    // Bytes outside 'A' to 'z' become '?', which keeps control characters out of the trace. A
    // negative len leaves out empty.
    for (int i = 0; i < n; ++i)
        out[i] = (body[i] >= 'A' && body[i] <= 'z') ? char(body[i]) : '?';
    out[n] = '\0';
}

// Opens no socket. php_address is copied only when address is given too.
Connection::Connection(const char* address, const char* php_address, int port)
    : m_bufferLen(0), m_Socket(INVALID_SOCKET), the_server_address(nullptr), the_php_address(nullptr),
      the_server_port(port), connected(false), currentOutgoingPacket(nullptr), lastOutgoingPacket(nullptr),
      currentIncomingPacket(nullptr), lastIncomingPacket(nullptr), time_of_last_sending(0),
      time_of_last_request(0), retryPacket(nullptr), mbSocketBinded(false), miLastOutoingAddTime(0),
      miReadBlocksThisFrame(0), mbSuspended(false), miSuspendStartTime(0) {
    memset(m_buffer, 0, sizeof(m_buffer));
    memset(sbuf, 0, sizeof(sbuf));
    if (address) {
        the_server_address = CopyText(address);
        the_php_address = CopyText(php_address);
    }
    HttpThread::SetJob(nullptr);
    HttpThread::CrateThread();
}

Connection::~Connection() {
    HttpThread::SetJob(nullptr);
    HttpThread::ExitThread();
    // Disconnect frees both queues and the retry copy, so only the address texts are left to
    // delete.
    Disconnect();
    Cleanup();
    delete[] the_server_address;
    delete[] the_php_address;
    if (m_httpSocket != INVALID_SOCKET)
        close(m_httpSocket);
}

// The old copy is freed before text is read, so text must not be the pointer GetServerAddress
// returned. An open link is not touched; the new address counts from the next OpenSocket.
void Connection::SetServerAddress(const char* text) {
    delete[] the_server_address;
    the_server_address = CopyText(text);
}

void Connection::SetPhpAddress(const char* text) {
    delete[] the_php_address;
    the_php_address = CopyText(text);
}

// Unlike Disconnect, this keeps the queues, so critical packets queued while there was no socket
// survive a new Connect.
void Connection::Cleanup() {
    m_bufferLen = 0;
    if (m_Socket != INVALID_SOCKET)
        close(m_Socket);
    m_Socket = INVALID_SOCKET;
}

// The TCP connect to the game server, bounded by the send time-out.
int Connection::OpenLink(const char* address, int port) {
    if (!address || port == 0) {
        printf("/nConnection::Connect ERR >> server_address: %s, port: %d", address ? address : "", port);
        return INVALID_SOCKET;
    }
    addrinfo hints = {};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    int rc = getaddrinfo(address, nullptr, &hints, &found);
    if (rc != 0 || !found) {
        printf("\nerror: %s", gai_strerror(rc));
        return INVALID_SOCKET;
    }
    // The address is copied out because freeaddrinfo releases the list. The AF_INET hint is what
    // makes the cast to sockaddr_in valid.
    sockaddr_in addr = *reinterpret_cast<sockaddr_in*>(found->ai_addr);
    freeaddrinfo(found);
    addr.sin_port = htons(uint16_t(port));
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) {
        printf("\nCWinNetwork::CWinNetwork: socket failed: %d\n", fd);
        return INVALID_SOCKET;
    }
    SetTimeouts(fd);
    if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0) {
        close(fd);
        return INVALID_SOCKET;
    }
    return fd;
}

bool Connection::OpenSocket() {
    m_Socket = OpenLink(the_server_address, the_server_port);
    return m_Socket != INVALID_SOCKET;
}

bool Connection::Connect() {
    Cleanup();
    PDL_SetFirewallPortStatus(the_server_port, true);
    if (!OpenSocket())
        return false;
    return Establish();
}

// The old socket is closed even when the new one is invalid.
bool Connection::AdoptSocket(int socket) {
    Cleanup();
    if (socket == INVALID_SOCKET)
        return false;
    m_Socket = socket;
    return Establish();
}

bool Connection::Establish() {
    time_of_last_request = int(GetMicroseconds());
    mbSocketBinded = false;
    miLastOutoingAddTime = 0;
    dnsResolved();
    // Both are tested again because a send that fails during dnsResolved calls Disconnect, which
    // clears them.
    return mbSocketBinded && m_Socket != INVALID_SOCKET;
}

void Connection::dnsResolved() {
    if (m_Socket == INVALID_SOCKET) {
        printf("\ndnsResolved: socket is invalid.");
        return;
    }
    socketBind();
}

void Connection::socketBind() {
    // Has to come before the package, since sendData refuses to work on an unbound socket.
    mbSocketBinded = true;
    sendEstablishConnectionPackage();
    // Returns at once unless the connected flag is already set.
    TestAndReceiveData();
}

void Connection::DeleteQueue(DataPacket*& head, DataPacket*& tail) {
    while (head) {
        DataPacket* next = head->getNextPacket();
        delete head;
        head = next;
    }
    tail = nullptr;
}

// Bytes held in m_buffer stay until Cleanup, which Connect and AdoptSocket run before using a new
// socket.
void Connection::Disconnect() {
    if (m_Socket != INVALID_SOCKET)
        close(m_Socket);
    m_Socket = INVALID_SOCKET;
    connected = false;
    DeleteQueue(currentOutgoingPacket, lastOutgoingPacket);
    DeleteQueue(currentIncomingPacket, lastIncomingPacket);
    mbSocketBinded = false;
    miReadBlocksThisFrame = 0;
    cleanRetryData();
}

// The packet may be deleted before this returns, whether dropped or sent, so the caller must not
// touch it afterwards. Without a socket only a critical packet is kept. Behind a non-empty queue
// it waits for later sendData calls, each of which sends one packet.
void Connection::addOutgoingPacket(DataPacket* packet) {
    if (m_Socket == INVALID_SOCKET && !packet->IsCritical()) {
        delete packet;
        return;
    }
    packet->setNextPacket(nullptr);
    if (currentOutgoingPacket) {
        lastOutgoingPacket->setNextPacket(packet);
        lastOutgoingPacket = packet;
        return;
    }
    currentOutgoingPacket = lastOutgoingPacket = packet;
    miLastOutoingAddTime = GetMicroseconds();
    sendData();
}

// Sends the head packet. A failed send ends the link at once: the stream may
// hold part of the frame, so nothing later could be framed right.
void Connection::sendData() {
    DataPacket* packet = currentOutgoingPacket;
    if (!packet || m_Socket == INVALID_SOCKET || !mbSocketBinded) {
        printf("\nERROR: sendData required packet or socket or bind.");
        return;
    }
    int len = packet->getMessageLen();
    assert(len >= 0 && len <= MAX_BODY);
    sbuf[0] = (unsigned char)len;
    memcpy(sbuf + 1, packet->getMessageBody(), size_t(len));
    // send may take only part of the frame. A body of 3 bytes makes 4 with its length byte; if the
    // first call takes 1, the next offers the remaining 3. MSG_NOSIGNAL turns a closed peer into
    // an error return instead of a SIGPIPE that would end the process.
    for (int sent = 0; sent < len + 1;) {
        ssize_t n = send(m_Socket, sbuf + sent, size_t(len + 1 - sent), MSG_NOSIGNAL);
        if (n <= 0) {
            printf("\nERROR: send failed, link closed.");
            // This also deletes the packet being sent, as it is still the queue's head.
            Disconnect();
            return;
        }
        sent += int(n);
    }
    char letters[4];
    OpcodeLetters(sbuf + 1, len, letters);
    if (strcmp(letters, "ga") != 0)
        printf("\nSend Data: %s %d", letters, len);
    // The packet leaves the queue only after its whole frame is sent, and its successor is read
    // before the delete.
    currentOutgoingPacket = packet->getNextPacket();
    if (!currentOutgoingPacket)
        lastOutgoingPacket = nullptr;
    delete packet;
    time_of_last_sending = int(GetMicroseconds());
    miLastOutoingAddTime = GetMicroseconds();
}

void Connection::addIncomingPacket(DataPacket* packet) {
    packet->setNextPacket(nullptr);
    if (lastIncomingPacket)
        lastIncomingPacket->setNextPacket(packet);
    else
        currentIncomingPacket = packet;
    lastIncomingPacket = packet;
}

DataPacket* Connection::getNextIncomingPacket() {
    miReadBlocksThisFrame = 0;
    DataPacket* packet = currentIncomingPacket;
    if (!packet)
        return nullptr;
    currentIncomingPacket = packet->getNextPacket();
    // A stale tail would make addIncomingPacket link the next packet to one the caller now owns.
    if (!currentIncomingPacket)
        lastIncomingPacket = nullptr;
    packet->setNextPacket(nullptr);
    return packet;
}

bool Connection::TestAndReceiveData() {
    if (!connected)
        return false;
    if (m_Socket == INVALID_SOCKET || !mbSocketBinded) {
        printf("\nERROR: TestAndReceivedData >> invailid socket or not binded");
        Disconnect();
        return false;
    }
    fd_set readable;
    FD_ZERO(&readable);
    FD_SET(m_Socket, &readable);
    // A zero time-out makes select a mere poll, so the frame does not wait for data.
    timeval none = {0, 0};
    int polled = select(m_Socket + 1, &readable, nullptr, nullptr, &none);
    if (polled < 0) {
        printf("\nERROR: select failed.");
        Disconnect();
        return false;
    }
    if (polled > 0) {
        // There is always room to read: CutFrames leaves at most 255 bytes of an incomplete frame,
        // so at least 769 of the 1024 are free. With no room recv would return 0 and look like a
        // closed link.
        ssize_t n = recv(m_Socket, m_buffer + m_bufferLen, sizeof(m_buffer) - size_t(m_bufferLen), 0);
        // A read of 0 bytes is the peer closing: the link is gone.
        if (n <= 0) {
            printf("\nERROR: receive failed or the server closed the link.");
            Disconnect();
            return false;
        }
        m_bufferLen += int(n);
    }
    CutFrames();
    return true;
}

void Connection::receiveData() {
    if (m_Socket == INVALID_SOCKET || !mbSocketBinded) {
        printf("\nreceiveData: invalid socket.");
        return;
    }
    unsigned char bytes[1024];
    // With nothing waiting, MSG_DONTWAIT gives -1 and the link stays up; only 0 ends it.
    ssize_t n = recv(m_Socket, bytes, sizeof(bytes), MSG_DONTWAIT);
    if (n == 0) {
        printf("\nERROR: the server closed the link.");
        Disconnect();
        return;
    }
    // Only a whole frame becomes a packet: its length byte must not reach
    // past what was read.
    if (n < 1 || n < bytes[0] + 1)
        return;
    DataPacket* packet = new DataPacket();
    packet->setMessageBody(bytes);
    addIncomingPacket(packet);
}

void sendDataCallback(void* connection) { static_cast<Connection*>(connection)->sendData(); }
void receiveDataCallback(void* connection) { static_cast<Connection*>(connection)->receiveData(); }
void socketBindCallback(void* connection) { static_cast<Connection*>(connection)->dnsResolved(); }
void dnsResponseCallback(void* connection) { static_cast<Connection*>(connection)->dnsResolved(); }

// Each part keeps its low 8 bits, so 300 counts as 300 & 0xFF = 44. Parts that are absent stay 0,
// and null or empty text gives 0.
uint32_t GetIPAddrFromString(const char* text) {
    uint32_t address = 0;
    for (int part = 0; part < 4 && text && *text; ++part) {
        char digits[16];
        int n = 0;
        while (*text && *text != '.' && n < 15)
            digits[n++] = *text++;
        digits[n] = '\0';
        while (*text && *text != '.')
            ++text;  // a part longer than 15 characters counts by its first 15
        address |= (uint32_t(strtoul(digits, nullptr, 10)) & 0xFF) << (8 * part);
        if (*text == '.')
            ++text;
    }
    return address;
}

// Queues every whole frame held and keeps an incomplete one at the front.
void Connection::CutFrames() {
    // Holding the bytes 2, g, a, 5, g, the first frame ends at pos 3. The next needs 6 bytes and
    // has 2, so those move to the front and m_bufferLen becomes 2. A length byte of 0 still queues
    // a packet, with an empty body.
    int pos = 0;
    if (m_bufferLen > 0 && m_bufferLen < m_buffer[0] + 1)
        printf("\nWARNING: Recieve a error packet.");
    while (m_bufferLen - pos >= 1 && m_bufferLen - pos >= m_buffer[pos] + 1) {
        int len = m_buffer[pos];
        DataPacket* packet = new DataPacket();
        packet->setMessageBody(m_buffer + pos + 1, len);
        addIncomingPacket(packet);
        char letters[4];
        OpcodeLetters(m_buffer + pos + 1, len, letters);
        if (strcmp(letters, "ga") != 0)
            printf("\nReceive Data: %s %d", letters, len);
        pos += len + 1;
    }
    memmove(m_buffer, m_buffer + pos, size_t(m_bufferLen - pos));
    m_bufferLen -= pos;
}

// A waiting packet makes a keep-alive needless. If the last one went at time 10000 in frame 100,
// time 12500 in frame 162 is still too early, while time 12501 or frame 163 sends. The unsigned
// time difference stays right when the clock wraps.
void Connection::keepConnectionAlive() {
    if (!IsOutgoingQueueEmpty())
        return;
    uint32_t now = GetMicroseconds();
    // The first call of the process always sends: the first connected frame
    // tells the server the link is alive whatever the clock reads.
    if (keepAliveSent && now - lastTickTime <= KEEP_ALIVE_MS && g_dwCurrentFrm - tick <= KEEP_ALIVE_FRAMES)
        return;
    SendLetters("ga", false);
    keepAliveSent = true;
    lastTickTime = now;
    tick = g_dwCurrentFrm;
}

// The copy is separate because sendData deletes the original once sent. A null packet leaves the
// earlier copy in place.
void Connection::saveRetryData(DataPacket* packet) {
    if (!packet)
        return;
    delete retryPacket;
    retryPacket = new DataPacket();
    retryPacket->setMessageBody(packet->getMessageBody(), packet->getMessageLen());
    time_of_last_request = int(GetMicroseconds());
}

void Connection::cleanRetryData() {
    delete retryPacket;
    retryPacket = nullptr;
}

// Queues a fresh copy, since the queue will delete what it sends; retryPacket stays for further
// retries.
void Connection::sendRetryData() {
    if (!retryPacket)
        return;
    DataPacket* packet = new DataPacket();
    packet->setMessageBody(retryPacket->getMessageBody(), retryPacket->getMessageLen());
    addOutgoingPacket(packet);
    time_of_last_request = int(GetMicroseconds());
}

void Connection::SuspendNotify() {
    mbSuspended = true;
    miSuspendStartTime = GetMicroseconds();
}

// A pause of exactly 20000 keeps the link; anything longer drops it together with the queues and
// the retry copy.
void Connection::ResumeNotify() {
    mbSuspended = false;
    if (GetMicroseconds() - miSuspendStartTime > 20000)
        Disconnect();
}
