// Stand-ins for the web components' tests and fuzz targets: a scripted socket that the
// component's exchange gets from the socket factory, an observer that writes
// every callback down as a line, and a clock the test sets.
#pragma once

#include <cstdint>
#include <cstring>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "Online/Common/SSEncDec.h"
#include "Online/Common/VQZephnetObserver.h"
#include "Online/Web/CDozaSocket.h"
#include "support/TempDir.h"

namespace webtest {

class ScriptedSocket : public vqlive::VQZephnetSocket {
public:
    ScriptedSocket(const char* host, int port, vqlive::VQZephnetSocketObserver* observer)
        : VQZephnetSocket(host, port, observer), msHost(host ? host : ""), miPortMade(port) {
        spLast = this;
    }
    ~ScriptedSocket() override {
        if (spLast == this)
            spLast = nullptr;
    }

    // The last socket the factory made, while it lives.
    inline static ScriptedSocket* spLast = nullptr;
    static vqlive::VQZephnetSocket* Make(const char* host, int port, vqlive::VQZephnetSocketObserver* observer) {
        return new ScriptedSocket(host, port, observer);
    }

    bool CreateSocket() override { return true; }
    bool Connect() override {
        if (mbConnectPending) {
            miConnectState = vqlive::ZCONNECT_PENDING;
            return false;
        }
        miConnectState = mbConnectFails ? vqlive::ZCONNECT_FAILED : vqlive::ZCONNECT_DONE;
        mbOpen = !mbConnectFails;
        return mbOpen;
    }
    bool CloseSocket() override {
        miCloses++;
        mbOpen = false;
        return true;
    }
    int Select(int) override { return mbOpen && (!mChunks.empty() || mbPeerClosed) ? 1 : 0; }
    int Send(const char* data, int length) override {
        if (mbSendFails)
            return -1;
        // A full system buffer takes a few bytes a call, or none.
        int n = miSendChunk >= 0 && miSendChunk < length ? miSendChunk : length;
        mSent.emplace_back(data, size_t(n));
        return n;
    }
    int Recv(char* buffer, int size) override {
        if (mChunks.empty())
            return -1;
        std::string& chunk = mChunks.front();
        int n = int(chunk.size()) < size ? int(chunk.size()) : size;
        chunk.copy(buffer, size_t(n));
        chunk.erase(0, size_t(n));
        if (chunk.empty())
            mChunks.pop_front();
        return n;
    }
    int GetLastError() override { return 0; }

    // Nothing of the web exchange calls these.
    bool GetLocalIP(char*, int) override { return false; }
    bool GetHostByName(const char*, vqlive::VQZephnetAddress&) override { return false; }
    char* GetHostName(char**) override { return nullptr; }
    void SetNonBlocking() override {}
    bool ConnectByName(const char*) override { return false; }
    bool IsReadyForRW() override { return Select(0) > 0; }
    int Accept() override { return -1; }
    bool Bind(const char*, unsigned short) override { return false; }
    int SendTo(const char*, int, const char*, int) override { return 0; }
    int RecvFrom(char*, int, const char*, int) override { return 0; }
    int RecvFromUnkownIP(char*, int, char**, int*) override { return 0; }
    int Listen(int) override { return -1; }
    int ConnectTo(const char*, int) override { return -1; }
    bool CreateTcpSocket() override { return true; }
    bool CreateUdpSocket() override { return false; }
    int GetSocketAddr() override { return 0; }
    unsigned short GetSocketPort() override { return static_cast<unsigned short>(miPortMade); }
    void SetBroadcast() override {}
    int SendBroadcast(const char*, int, int) override { return 0; }

    // A whole HTTP reply with a matching Content-Length.
    void Reply(const std::string& body) {
        mChunks.push_back("HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body);
    }

    std::string msHost;
    int miPortMade;
    bool mbConnectPending = false;
    bool mbConnectFails = false;
    bool mbSendFails = false;
    int miSendChunk = -1;  // bytes a send takes; -1: all
    bool mbPeerClosed = false;
    bool mbOpen = false;
    int miCloses = 0;
    std::deque<std::string> mChunks;
    std::vector<std::string> mSent;
};

// Puts the scripted socket into the factory for a test's lifetime.
class ScriptedFactory {
public:
    ScriptedFactory() { vqlive::VQZephnetSocketFactory::SetMaker(ScriptedSocket::Make); }
    ~ScriptedFactory() { vqlive::VQZephnetSocketFactory::SetMaker(nullptr); }
};

class RecordingObserver : public vqlive::VQZephnetObserver {
public:
    std::vector<std::string> events;
    // Runs inside OnRequestSuccess, before the payload is written down.
    void (*onSuccess)(RecordingObserver&) = nullptr;
    void* context = nullptr;

    void OnMenuItemClicked(int) override {}
    void OnNetworkError() override { events.push_back("network"); }
    void OnRequestTimeout(int id) override { events.push_back("timeout " + std::to_string(id)); }
    void OnRequestSuccess(int id, char* data, int length) override {
        if (onSuccess)
            onSuccess(*this);
        events.push_back("success " + std::to_string(id) + " [" + std::string(data, size_t(length)) + "]");
    }
    void OnRequestFailure(int id, int code) override {
        events.push_back("failure " + std::to_string(id) + " " + std::to_string(code));
    }
    void OnChatConnected() override {}
    void OnChatDisconnect(int) override {}
    void OnChatRoster(const char*, const char*, const char*, int) override {}
    void OnChatRosterPresence(const char*, const char*, const char*, int) override {}
    void OnChatSession(char*) override {}
    void OnChatMessage(char*, char*) override {}
    void OnChatAddBuddy(const char*) override {}
    void OnChatRemoveBuddy(const char*) override {}
    void OnChatBuddyRequest(const char*, const char*) override {}
    void OnChatRoomInvitation(const char*, const char*, const char*, const char*, const char*) override {}
    void OnChatRoomMessage(const char*, const char*, const char*) override {}
    void OnChatRoomFound(const char*, const char*) override {}
    void OnChatRoomPresence(const char*, const char*, int) override {}
    void OnChatRoomInvitationDecline(const char*, const char*, const char*) override {}
    void OnChatRoomConfigResult(const char*, bool) override {}
};

// For fuzz targets: writes nothing down, and traps on a payload that is not
// the zero-terminated text of its length.
class QuietObserver : public RecordingObserver {
public:
    void OnRequestSuccess(int, char* data, int length) override {
        if (length < 0 || size_t(length) != strlen(data))
            __builtin_trap();
    }
    void OnRequestFailure(int, int) override {}
    void OnNetworkError() override {}
};

// The time the components read, set by the test.
inline uint32_t g_testNow = 0;
inline uint32_t TestClock() { return g_testNow; }

// A configuration folder with "oconf.bar" for the URL.
inline void WriteConfig(const TempDir& dir, const std::string& url, const std::string& tgi = "5") {
    dir.Write("oconf.bar", "TGI:" + tgi + "\nZephnetURL:" + url + "\nZNPHPVerNo:3\n");
}

// The request text packed in the "b" parameter of request bytes.
inline std::string UnpackedRequest(const std::string& requestBytes) {
    size_t start = requestBytes.find("b=");
    if (start == std::string::npos)
        return "";
    start += 2;
    size_t end = requestBytes.find('&', start);
    std::string blob = requestBytes.substr(start, end == std::string::npos ? std::string::npos : end - start);
    std::unique_ptr<char[]> text(vqlive::SSEncDec_Blob2String(blob.c_str()));
    return text ? text.get() : "";
}

}  // namespace webtest
