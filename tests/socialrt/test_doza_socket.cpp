// The platform socket over SDL_net on loopback: the host cache, the connect
// worker, and closing while a connect runs.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>

#include "Online/Web/CDozaSocket.h"

using namespace vqlive;

namespace {

// A listening TCP socket on 127.0.0.1 with a port of the system's choice.
class Listener {
public:
    Listener() {
        miFd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address = {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof(address);
        if (bind(miFd, reinterpret_cast<sockaddr*>(&address), size) == 0 && listen(miFd, 4) == 0 &&
            getsockname(miFd, reinterpret_cast<sockaddr*>(&address), &size) == 0)
            miPort = ntohs(address.sin_port);
    }
    ~Listener() { Close(); }
    void Close() {
        if (miFd >= 0)
            close(miFd);
        miFd = -1;
    }
    // The next connection, or -1 after waitMs.
    int Accept(int waitMs = 5000) {
        pollfd p = {miFd, POLLIN, 0};
        return poll(&p, 1, waitMs) == 1 ? accept(miFd, nullptr, nullptr) : -1;
    }
    int Port() const { return miPort; }

private:
    int miFd = -1;
    int miPort = 0;
};

// True when the peer of fd closes within waitMs.
bool PeerCloses(int fd, int waitMs = 5000) {
    pollfd p = {fd, POLLIN, 0};
    char byte;
    return poll(&p, 1, waitMs) == 1 && recv(fd, &byte, 1, 0) == 0;
}

class NoRequest : public VQZephnetSocketObserver {
public:
    const char* GetRequestData() override { return "x"; }
    int GetRequestLength() override { return 1; }
    void SetResponseData(const char*, int) override {}
};

// Calls Connect until it is no longer pending (bounded).
bool ConnectToEnd(CDozaSocket& socket) {
    for (int i = 0; i < 500; i++) {
        if (socket.Connect())
            return true;
        if (socket.GetConnectState() != ZCONNECT_PENDING)
            return false;
        usleep(10000);
    }
    return false;
}

class DozaSocket : public ::testing::Test {
protected:
    void SetUp() override { CDozaSocket::Startup(); }
    void TearDown() override { CDozaSocket::Clearup(); }
    NoRequest observer;
};

}  // namespace

TEST_F(DozaSocket, HostCacheKeepsThreeNewestNames) {
    VQZephnetAddress address;
    testing::internal::CaptureStdout();
    ASSERT_TRUE(CDozaSocket::GetHostByName("127.0.0.1", 80, address));
    ASSERT_TRUE(CDozaSocket::GetHostByName("127.0.0.1", 80, address));
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("GetHostByName() Existed 127.0.0.1"), std::string::npos) << out;
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(&address.host);
    EXPECT_EQ(bytes[0], 127);
    EXPECT_EQ(bytes[3], 1);

    for (const char* name : {"127.0.0.2", "127.0.0.3", "127.0.0.4", "127.0.0.5"})
        ASSERT_TRUE(CDozaSocket::GetHostByName(name, 80, address));
    EXPECT_EQ(CDozaSocket::CachedHostCount(), 3);
    testing::internal::CaptureStdout();
    ASSERT_TRUE(CDozaSocket::GetHostByName("127.0.0.1", 80, address));
    out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out.find("Existed"), std::string::npos) << out;
    EXPECT_NE(out.find("Resolve host: 127.0.0.1"), std::string::npos) << out;
}

TEST_F(DozaSocket, RefusesNamesItCannotLookUp) {
    VQZephnetAddress address;
    EXPECT_FALSE(CDozaSocket::GetHostByName(nullptr, 80, address));
    EXPECT_FALSE(CDozaSocket::GetHostByName(std::string(512, 'a').c_str(), 80, address));
    EXPECT_EQ(CDozaSocket::CachedHostCount(), 0);
}

TEST_F(DozaSocket, ConnectsOnItsWorkerAndReads) {
    Listener listener;
    ASSERT_GT(listener.Port(), 0);
    CDozaSocket socket("127.0.0.1", listener.Port(), &observer);
    EXPECT_FALSE(socket.IsReadyForRW());
    EXPECT_EQ(socket.Recv(nullptr, 0), 0);
    EXPECT_FALSE(socket.Connect());
    EXPECT_EQ(socket.GetConnectState(), ZCONNECT_PENDING);
    ASSERT_TRUE(ConnectToEnd(socket));
    EXPECT_TRUE(socket.IsOpen());
    int peer = listener.Accept();
    ASSERT_GE(peer, 0);

    EXPECT_EQ(socket.Send("hi", 2), 2);
    char buffer[8] = {};
    ASSERT_EQ(recv(peer, buffer, sizeof(buffer), 0), 2);
    ASSERT_EQ(send(peer, "ok", 2, 0), 2);
    for (int i = 0; i < 500 && !socket.IsReadyForRW(); i++)
        usleep(10000);
    EXPECT_EQ(socket.Recv(buffer, sizeof(buffer)), 2);
    close(peer);
    for (int i = 0; i < 500 && !socket.IsReadyForRW(); i++)
        usleep(10000);
    EXPECT_EQ(socket.Recv(buffer, sizeof(buffer)), -1);
    EXPECT_EQ(socket.Select(1), 1);
}

TEST_F(DozaSocket, RefusedConnectFails) {
    int port;
    {
        Listener gone;
        port = gone.Port();
    }
    CDozaSocket socket("127.0.0.1", port, &observer);
    EXPECT_FALSE(ConnectToEnd(socket));
    EXPECT_EQ(socket.GetConnectState(), ZCONNECT_FAILED);
    EXPECT_FALSE(socket.IsOpen());
}

TEST_F(DozaSocket, CloseWhileConnectingLeavesNothingOpen) {
    Listener listener;
    CDozaSocket socket("127.0.0.1", listener.Port(), &observer);
    EXPECT_FALSE(socket.Connect());
    EXPECT_TRUE(socket.CloseSocket());
    EXPECT_FALSE(socket.IsOpen());
    EXPECT_EQ(socket.GetConnectState(), ZCONNECT_IDLE);
    // The abandoned worker closes the connection it made by itself.
    int peer = listener.Accept();
    ASSERT_GE(peer, 0);
    EXPECT_TRUE(PeerCloses(peer));
    close(peer);
}

TEST_F(DozaSocket, ANewExchangeClosesTheSocketLeftOpen) {
    Listener listener;
    CDozaSocket socket("127.0.0.1", listener.Port(), &observer);
    int peers[2];
    for (int& peer : peers) {
        socket.Start();
        for (int i = 0; i < 500 && socket.GetState() != ZSOCKET_STATE_SEND_REQUEST; i++) {
            socket.Run();
            usleep(1000);
        }
        ASSERT_EQ(socket.GetState(), ZSOCKET_STATE_SEND_REQUEST);
        peer = listener.Accept();
        ASSERT_GE(peer, 0);
    }
    EXPECT_TRUE(PeerCloses(peers[0]));
    EXPECT_TRUE(socket.IsOpen());
    for (int peer : peers)
        close(peer);
}
