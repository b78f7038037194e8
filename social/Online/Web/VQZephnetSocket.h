// One request-and-reply exchange over a platform socket, stepped once a frame
// on the main thread: connect (on the platform's worker), send the request,
// gather the reply until its Content-Length, close, hand the body on.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace vqlive {

// The client of a socket: what to send, and where the body goes.
class VQZephnetSocketObserver {
public:
    virtual const char* GetRequestData() = 0;
    virtual int GetRequestLength() = 0;
    virtual void SetResponseData(const char* data, int length) = 0;

protected:
    ~VQZephnetSocketObserver() = default;
};

enum {
    ZSOCKET_STATE_IDLE = 0,
    ZSOCKET_STATE_START_CONNECT = 1,
    ZSOCKET_STATE_CONNECTING = 2,
    ZSOCKET_STATE_SEND_REQUEST = 3,
    ZSOCKET_STATE_WAIT_RESPONSE = 4,
    ZSOCKET_STATE_CLOSE_CONNECTION = 5,
    ZSOCKET_STATE_DONE = 6,
    ZSOCKET_STATE_ERROR = 7,
    ZSOCKET_STATE_CANCELLED = 8,
};

// Connect progress reported by the platform socket.
enum { ZCONNECT_IDLE = 0, ZCONNECT_PENDING = 1, ZCONNECT_DONE = 2, ZCONNECT_FAILED = 3 };

// A resolved host: an IPv4 address and port, both in network byte order.
struct VQZephnetAddress {
    uint32_t host = 0;
    uint16_t port = 0;
};

// Replies are bounded: a longer header or body ends the exchange in error.
const size_t ZSOCKET_HEADER_MAX = 16 * 1024;
const long ZSOCKET_BODY_MAX = 8 * 1024 * 1024;
const int ZSOCKET_CHUNK = 2048;

// The expected body length of a header block (the text before the blank
// line): the Content-Length value, the name matched in any case; 0 without
// one; -1 when the value is not a number or passes ZSOCKET_BODY_MAX.
long HttpContentLength(const char* header, size_t length);

class VQZephnetSocket {
public:
    VQZephnetSocket(const char* host, int port, VQZephnetSocketObserver* observer);
    virtual ~VQZephnetSocket();
    VQZephnetSocket(const VQZephnetSocket&) = delete;
    VQZephnetSocket& operator=(const VQZephnetSocket&) = delete;

    // Begins an exchange; a connection still open from an earlier one is
    // closed by the platform's Connect.
    void Start();
    // One step of the exchange: one state a call.
    void Run();
    // Closes the connection of an exchange in progress; state 8.
    void Cancel();
    bool IsInProgress() const;
    bool IsErrorOccurred() const { return miState == ZSOCKET_STATE_ERROR; }
    int GetState() const { return miState; }
    const char* GetHost() const { return mpHost; }
    int GetPort() const { return miPort; }

    // The expected body length of the reply so far: -1 before its blank
    // line or for a length that cannot be read, 0 without a length line.
    long CalculateTotalLength() const;
    // Keeps only what follows the reply's header block, when it has one.
    void RemoveHttpHeader();

    // Plain settings that no exchange reads.
    const char* GetAcceptIP() const { return mpAcceptIP; }
    void SetAcceptIP(const char* ip);
    int GetAcceptPort() const { return miAcceptPort; }
    void SetAcceptPort(int port) { miAcceptPort = port; }
    int GetSocketType() const { return miSocketType; }
    void SetSocketType(int type) { miSocketType = type; }
    int GetSocket() const { return miSocket; }
    void SetSocket(int socket) { miSocket = socket; }

    // The platform's part. Connect never blocks: false while pending (connect
    // state 1) or failed (3), true once connected.
    virtual bool CreateSocket() = 0;
    virtual bool Connect() = 0;
    virtual bool CloseSocket() = 0;
    // Positive when the connection has data (or was closed), without waiting.
    virtual int Select(int flag) = 0;
    // The bytes sent, 0 when none fit now (the rest goes on a later frame),
    // -1 on an error.
    virtual int Send(const char* data, int length) = 0;
    virtual int Recv(char* buffer, int size) = 0;
    virtual int GetLastError() = 0;

    // The rest of the platform's socket; the web exchange uses none of it.
    // Dotted text of the local address into out (size bytes).
    virtual bool GetLocalIP(char* out, int size) = 0;
    // The address of name with this socket's port; false when it does not
    // resolve.
    virtual bool GetHostByName(const char* name, VQZephnetAddress& out) = 0;
    // The local host's name, a new text the caller deletes (delete[]), stored
    // through out and returned; null when there is none.
    virtual char* GetHostName(char** out) = 0;
    virtual void SetNonBlocking() = 0;
    virtual bool ConnectByName(const char* name) = 0;
    virtual bool IsReadyForRW() = 0;
    virtual int Accept() = 0;
    virtual bool Bind(const char* name, unsigned short port) = 0;
    virtual int SendTo(const char* data, int length, const char* host, int port) = 0;
    virtual int RecvFrom(char* buffer, int length, const char* host, int port) = 0;
    virtual int RecvFromUnkownIP(char* buffer, int length, char** host, int* port) = 0;
    virtual int Listen(int backlog) = 0;
    virtual int ConnectTo(const char* host, int port) = 0;
    virtual bool CreateTcpSocket() = 0;
    virtual bool CreateUdpSocket() = 0;
    virtual int GetSocketAddr() = 0;
    virtual unsigned short GetSocketPort() = 0;
    virtual void SetBroadcast() = 0;
    virtual int SendBroadcast(const char* data, int length, int port) = 0;

protected:
    // The host and port the next connect goes to; host stays the caller's.
    void SetHostAndPort(const char* host, int port) {
        mpHost = host;
        miPort = port;
    }
    // The exchange failed outside Run (a connect by name that cannot start).
    void SetErrorState() { miState = ZSOCKET_STATE_ERROR; }

    int miConnectState = ZCONNECT_IDLE;

private:
    void StepConnect();
    void StepSend();
    void StepReceive();
    void StepClose();
    void Fail();
    // Adds received bytes; false when the reply passes its bounds.
    bool Gather(const char* data, int length);

    int miState = ZSOCKET_STATE_IDLE;
    const char* mpHost;
    int miPort;
    VQZephnetSocketObserver* mpObserver;
    char mBuffer[ZSOCKET_CHUNK];
    std::string msResponse;
    bool mbHeaderPending = true;
    // Bytes of the request sent so far.
    int miSent = 0;
    long miTotalLength = -1;
    int miSocket = -1;
    int miSocketType = 0;
    char* mpAcceptIP = nullptr;
    int miAcceptPort = 0;
};

}  // namespace vqlive
