/*
 * Runs one HTTP exchange as a state machine, a step for each call of Run: create the socket,
 * connect, send, receive, close. Start arms it, and the owner then calls Run until IsInProgress
 * turns false. The observer supplies the request bytes and gets the body, without its header, in
 * the closing step. A failed or cancelled exchange drops what it has gathered and delivers
 * nothing.
 */
#include "VQZephnetSocket.h"

#include <cctype>
#include <cstring>

#include "Online/Common/ZNApi.h"

namespace vqlive {

namespace {

const char BLANK_LINE[] = "\r\n\r\n";
// Kept in lower case, since the comparison lowers only the received side.
const char LENGTH_NAME[] = "content-length:";

bool StartsLengthLine(const char* p, const char* end) {
    size_t n = sizeof(LENGTH_NAME) - 1;
    if (size_t(end - p) < n)
        return false;
    // The cast is needed because tolower is undefined for negative char values.
    for (size_t i = 0; i < n; i++)
        if (tolower(static_cast<unsigned char>(p[i])) != LENGTH_NAME[i])
            return false;
    return true;
}

}  // namespace

// Gives 0 when there is no such line and -1 when its value has no digits or passes
// ZSOCKET_BODY_MAX, which makes the exchange fail.
long HttpContentLength(const char* header, size_t length) {
    const char* end = header + length;
    // Header lines start after a CR LF; the status line is never one.
    for (const char* p = header; p + 1 < end; p++) {
        if (p[0] != '\r' || p[1] != '\n' || !StartsLengthLine(p + 2, end))
            continue;
        const char* v = p + 2 + sizeof(LENGTH_NAME) - 1;
        while (v < end && (*v == ' ' || *v == '\t'))
            v++;
        long value = 0;
        const char* digits = v;
        for (; v < end && *v >= '0' && *v <= '9'; v++) {
            value = value * 10 + (*v - '0');
            // Tested after each digit, so a long row of digits is turned down before value can
            // overflow.
            if (value > ZSOCKET_BODY_MAX)
                return -1;
        }
        return v == digits ? -1 : value;
    }
    return 0;
}

VQZephnetSocket::VQZephnetSocket(const char* host, int port, VQZephnetSocketObserver* observer)
    : mpHost(host), miPort(port), mpObserver(observer) {
    memset(mBuffer, 0, sizeof(mBuffer));
}

VQZephnetSocket::~VQZephnetSocket() { delete[] mpAcceptIP; }

void VQZephnetSocket::SetAcceptIP(const char* ip) {
    delete[] mpAcceptIP;
    mpAcceptIP = ip ? ZN_API_STRNEW(ip) : nullptr;
}

// Call it only with no exchange running: the old socket handle is forgotten here, not closed.
void VQZephnetSocket::Start() {
    memset(mBuffer, 0, sizeof(mBuffer));
    miSocket = -1;
    msResponse.clear();
    miSent = 0;
    miState = ZSOCKET_STATE_START_CONNECT;
}

bool VQZephnetSocket::IsInProgress() const {
    return miState != ZSOCKET_STATE_IDLE && miState != ZSOCKET_STATE_DONE && miState != ZSOCKET_STATE_ERROR &&
           miState != ZSOCKET_STATE_CANCELLED;
}

void VQZephnetSocket::Cancel() {
    if (miState == ZSOCKET_STATE_IDLE || miState == ZSOCKET_STATE_DONE || miState == ZSOCKET_STATE_ERROR)
        return;
    miState = ZSOCKET_STATE_CANCELLED;
    CloseSocket();
    msResponse.clear();
}

void VQZephnetSocket::Fail() {
    // The error is read before CloseSocket, which could replace it.
    ZN_DEBUG_OUT("ZSocket::Run() err = %d \n", GetLastError());
    CloseSocket();
    msResponse.clear();
    miSent = 0;
    miState = ZSOCKET_STATE_ERROR;
}

void VQZephnetSocket::Run() {
    switch (miState) {
    case ZSOCKET_STATE_START_CONNECT:
        ZN_DEBUG_OUT("ZSOCKET_STATE_START_CONNECT\n");
        // When no socket can be created the state stays as it is, so the next Run tries again.
        if (CreateSocket())
            miState = ZSOCKET_STATE_CONNECTING;
        else
            ZN_DEBUG_OUT("ZSocket::Run() err = %d \n", GetLastError());
        break;
    case ZSOCKET_STATE_CONNECTING:
        StepConnect();
        break;
    case ZSOCKET_STATE_SEND_REQUEST:
        StepSend();
        break;
    case ZSOCKET_STATE_WAIT_RESPONSE:
        StepReceive();
        break;
    case ZSOCKET_STATE_CLOSE_CONNECTION:
        StepClose();
        break;
    case ZSOCKET_STATE_DONE:
        break;
    default:
        ZN_DEBUG_OUT("VQZephnetSocket::Run(): m_state is: %d, quit Run()!!", miState);
        break;
    }
}

void VQZephnetSocket::StepConnect() {
    if (Connect()) {
        ZN_DEBUG_OUT("ZSocket::Run(): Connected \n");
        miState = ZSOCKET_STATE_SEND_REQUEST;
        miConnectState = ZCONNECT_IDLE;
    } else if (miConnectState != ZCONNECT_PENDING) {
        ZN_DEBUG_OUT("No connection\n");
        miConnectState = ZCONNECT_IDLE;
        Fail();
    }
}

// A request larger than the system's send buffer goes over several frames.
void VQZephnetSocket::StepSend() {
    if (miSent == 0)
        ZN_DEBUG_OUT("ZSOCKET_STATE_SEND_REQUEST\n");
    // Length and data are asked for anew at each step, so the observer must not change the request
    // until all of it is sent. If 2000 of 3000 bytes go out first, the next step sends 1000 from
    // offset 2000.
    const int length = mpObserver->GetRequestLength();
    int sent = Send(mpObserver->GetRequestData() + miSent, length - miSent);
    if (sent < 0) {
        Fail();
        return;
    }
    miSent += sent;
    if (miSent < length)
        return;
    miSent = 0;
    ZN_DEBUG_OUT("ZSocket::Run(): Send successful. \n");
    msResponse.clear();
    mbHeaderPending = true;
    miTotalLength = -1;
    miState = ZSOCKET_STATE_WAIT_RESPONSE;
}

void VQZephnetSocket::StepReceive() {
    ZN_DEBUG_OUT("ZSOCKET_STATE_WAIT_RESPONSE\n");
    // Zero or less changes nothing; the next Run asks again.
    if (Select(0) <= 0)
        return;
    ZN_DEBUG_OUT("ZSocket::Run(): Have someting to receive. \n");
    int count = Recv(mBuffer, sizeof(mBuffer));
    // A count of 0 fails too, so a reply that ends before its announced length is never delivered
    // as complete.
    if (count <= 0 || count > int(sizeof(mBuffer)) || !Gather(mBuffer, count)) {
        Fail();
        return;
    }
    // The length is meaningful only once the header is in. With length 0 the exchange moves on as
    // soon as the header ends.
    if (!mbHeaderPending && long(msResponse.size()) >= miTotalLength) {
        // Bytes past the announced length are not part of the body.
        msResponse.resize(size_t(miTotalLength));
        miState = ZSOCKET_STATE_CLOSE_CONNECTION;
    }
}

long VQZephnetSocket::CalculateTotalLength() const {
    size_t blank = msResponse.find(BLANK_LINE);
    if (blank == std::string::npos)
        return -1;
    return HttpContentLength(msResponse.data(), blank);
}

void VQZephnetSocket::RemoveHttpHeader() {
    size_t blank = msResponse.find(BLANK_LINE);
    if (blank != std::string::npos)
        msResponse.erase(0, blank + sizeof(BLANK_LINE) - 1);
}

bool VQZephnetSocket::Gather(const char* data, int length) {
    msResponse.append(data, size_t(length));
    if (!mbHeaderPending)
        return true;
    // The whole text gathered so far is searched, so a blank line split over two reads is still
    // found. Until it appears the size limit stops an endless header.
    if (msResponse.find(BLANK_LINE) == std::string::npos)
        return msResponse.size() <= ZSOCKET_HEADER_MAX;
    // Must come before RemoveHttpHeader, which erases the lines the length is read from. Body
    // bytes from the same read stay in msResponse.
    miTotalLength = CalculateTotalLength();
    if (miTotalLength < 0)
        return false;
    RemoveHttpHeader();
    mbHeaderPending = false;
    return true;
}

void VQZephnetSocket::StepClose() {
    ZN_DEBUG_OUT("ZSOCKET_STATE_CLOSE_CONNECTION\n");
    ZN_DEBUG_OUT("ZSocket::Run(): Close connection \n");
    CloseSocket();
    // The observer has to copy the bytes, as they are cleared on the next line. It must not call
    // Start from here either: the DONE set below would overwrite the new state.
    mpObserver->SetResponseData(msResponse.data(), int(msResponse.size()));
    msResponse.clear();
    miState = ZSOCKET_STATE_DONE;
}

}  // namespace vqlive
