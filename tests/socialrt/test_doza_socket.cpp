// The platform socket over SDL_net on loopback: the host cache, the connect
// worker, closing while a connect runs, datagrams and the name helpers.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <pthread.h>
#include <sched.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <chrono>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "Online/Web/CDozaSocket.h"
#include "PDL.h"

using namespace vqlive;

namespace {

// A socket of the type bound to 127.0.0.1 and a port of the system's choice
// (port stays 0 when that fails).
int BoundToLoopback(int type, int& port) {
    // The caller owns the descriptor. The zeroed address leaves sin_port at 0, which asks the
    // system for a free port, and getsockname then tells which one it chose.
    int fd = socket(AF_INET, type, 0);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof(address);
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), size) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) == 0)
        port = ntohs(address.sin_port);
    return fd;
}

// A listening TCP socket on 127.0.0.1 with a port of the system's choice.
class Listener {
public:
    Listener() {
        // A failed bind or listen leaves miPort at 0, so a test can check Port() before it relies
        // on the listener.
        miFd = BoundToLoopback(SOCK_STREAM, miPort);
        if (listen(miFd, 4) != 0)
            miPort = 0;
    }
    ~Listener() { Close(); }
    void Close() {
        if (miFd >= 0)
            close(miFd);
        // The destructor calls Close again; -1 keeps it from closing a descriptor number that may
        // by then belong to another socket.
        miFd = -1;
    }
    // The next connection, or -1 after waitMs.
    int Accept(int waitMs = 5000) {
        // The poll bounds the wait, since accept alone would block for ever when no connection
        // comes. The caller closes the descriptor it gets.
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
    // A recv of 0 is the orderly end of the stream. A byte that arrives, a reset (-1) or a timeout
    // all count as not closed.
    return poll(&p, 1, waitMs) == 1 && recv(fd, &byte, 1, 0) == 0;
}

// The least an exchange needs from its observer: a request of one byte, with the response thrown
// away.
class NoRequest : public VQZephnetSocketObserver {
public:
    const char* GetRequestData() override { return "x"; }
    int GetRequestLength() override { return 1; }
    void SetResponseData(const char*, int) override {}
};

// Calls Connect until it is no longer pending (bounded).
bool ConnectToEnd(CDozaSocket& socket) {
    // 500 tries with 10 ms between them give up after about five seconds. A state other than
    // pending ends the loop early, so a refused connect is reported without waiting that long.
    for (int i = 0; i < 500; i++) {
        if (socket.Connect())
            return true;
        if (socket.GetConnectState() != ZCONNECT_PENDING)
            return false;
        usleep(10000);
    }
    return false;
}

// Startup and Clearup surround each test because the host cache is static: the exact counts of
// cached hosts expected below hold only when a test starts with an empty cache.
class DozaSocket : public ::testing::Test {
protected:
    void SetUp() override { CDozaSocket::Startup(); }
    void TearDown() override { CDozaSocket::Clearup(); }
    NoRequest observer;
};

}  // namespace

TEST_F(DozaSocket, HostCacheKeepsThreeNewestNames) {
    VQZephnetAddress address;
    // The cached and the fresh lookup return the same address, so the printed line is what tells
    // them apart here.
    testing::internal::CaptureStdout();
    ASSERT_TRUE(CDozaSocket::GetHostByName("127.0.0.1", 80, address));
    ASSERT_TRUE(CDozaSocket::GetHostByName("127.0.0.1", 80, address));
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("GetHostByName() Existed 127.0.0.1"), std::string::npos) << out;
    // The host is in network order, so its bytes in memory read 127, 0, 0, 1 on a machine of
    // either byte order.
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
    // A name of 512 characters is refused just as null is, and neither leaves an entry in the
    // cache.
    EXPECT_FALSE(CDozaSocket::GetHostByName(std::string(512, 'a').c_str(), 80, address));
    EXPECT_EQ(CDozaSocket::CachedHostCount(), 0);
}

TEST_F(DozaSocket, ConnectsOnItsWorkerAndReads) {
    Listener listener;
    ASSERT_GT(listener.Port(), 0);
    CDozaSocket socket("127.0.0.1", listener.Port(), &observer);
    EXPECT_FALSE(socket.IsReadyForRW());
    EXPECT_EQ(socket.Recv(nullptr, 0), 0);
    // The first Connect only starts the worker and returns false with the state pending; a later
    // call picks up the result, which is what ConnectToEnd polls for.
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
    // Loopback data may take a moment to arrive, so the test waits for readiness before it reads.
    for (int i = 0; i < 500 && !socket.IsReadyForRW(); i++)
        usleep(10000);
    EXPECT_EQ(socket.Recv(buffer, sizeof(buffer)), 2);
    close(peer);
    for (int i = 0; i < 500 && !socket.IsReadyForRW(); i++)
        usleep(10000);
    // The peer's close also makes the socket readable, so the wait above ends. Recv then gives -1
    // where the system's recv gives 0, since 0 here already means that nothing was read.
    EXPECT_EQ(socket.Recv(buffer, sizeof(buffer)), -1);
    EXPECT_EQ(socket.Select(1), 1);
}

TEST_F(DozaSocket, RefusedConnectFails) {
    // The inner scope closes the listener but keeps its port number, so nothing listens there and
    // the system refuses the connect.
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

// A listener with backlog 0 and one connection queued: the kernel drops
// every later SYN, as an address that does not answer.
TEST_F(DozaSocket, AConnectThatGetsNoAnswerFailsAtItsDeadline) {
    int port = 0;
    int fd = BoundToLoopback(SOCK_STREAM, port);
    ASSERT_EQ(listen(fd, 0), 0);
    int filler = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(uint16_t(port));
    // This connection is never accepted, so it keeps the queue full for as long as filler stays
    // open.
    ASSERT_EQ(connect(filler, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    CDozaSocket socket("127.0.0.1", port, &observer);
    // 300 ms is far below the five seconds ConnectToEnd waits, so the failed state must come from
    // the socket's own deadline and not from the loop giving up.
    socket.SetConnectTimeout(300);
    EXPECT_FALSE(ConnectToEnd(socket));
    EXPECT_EQ(socket.GetConnectState(), ZCONNECT_FAILED) << "the connect still waits";
    EXPECT_FALSE(socket.IsOpen());
    close(filler);
    close(fd);
}

// A peer that reads nothing: each send takes what the system's buffer
// holds and returns, and the rest goes once the peer reads.
TEST_F(DozaSocket, ASendTakesWhatFitsAndNeverWaits) {
    Listener listener;
    CDozaSocket socket("127.0.0.1", listener.Port(), &observer);
    ASSERT_TRUE(ConnectToEnd(socket));
    int peer = listener.Accept();
    ASSERT_GE(peer, 0);
    // Resets the connection under a send that would wait for ever (after
    // 3 s): it then fails.
    std::promise<void> sent;
    // The watchdog owns peer and closes it on both paths, so the test body must not. Linger on
    // with a time of 0 turns that close into a reset, which wakes a blocked send with an error.
    std::thread watchdog([peer, done = sent.get_future()] {
        if (done.wait_for(std::chrono::seconds(3)) != std::future_status::ready) {
            linger reset = {1, 0};
            setsockopt(peer, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
        }
        close(peer);
    });
    // 32 MB is meant to exceed what both sides buffer, so some of it must stay unsent while the
    // peer reads nothing.
    const std::string request(32 * 1024 * 1024, 'x');
    int first = socket.Send(request.data(), int(request.size()));
    // Between two sends the system may move what was queued on to the
    // peer's side and take a little more; a few sends fill both.
    int taken = first, later = -1;
    // The loop ends at the first send that takes nothing. An error of -1 is not added to taken, so
    // the next offset stays right.
    for (int i = 0; i < 64 && later != 0 && first > 0; ++i) {
        later = socket.Send(request.data() + taken, int(request.size()) - taken);
        taken += later > 0 ? later : 0;
    }
    // Must come before the join: the watchdog then wakes at once, while otherwise the join would
    // last the full three seconds.
    sent.set_value();
    watchdog.join();
    EXPECT_GT(first, 0);
    EXPECT_LT(taken, int(request.size()));
    EXPECT_EQ(later, 0) << "a full buffer takes nothing more, at once";
}

TEST_F(DozaSocket, CloseWhileConnectingLeavesNothingOpen) {
    Listener listener;
    CDozaSocket socket("127.0.0.1", listener.Port(), &observer);
    // Starts the worker and leaves it running, so the close below meets a connect that has not
    // been picked up yet.
    EXPECT_FALSE(socket.Connect());
    EXPECT_TRUE(socket.CloseSocket());
    EXPECT_FALSE(socket.IsOpen());
    EXPECT_EQ(socket.GetConnectState(), ZCONNECT_IDLE);
    // The abandoned worker closes the connection it made by itself.
    int peer = listener.Accept();
    // The listener must still see a connection, since the worker cannot be stopped midway; the end
    // of stream after it shows that its descriptor did not leak.
    ASSERT_GE(peer, 0);
    EXPECT_TRUE(PeerCloses(peer));
    close(peer);
}

// The second Start comes without a CloseSocket between. The first connection must end by then, or
// each new exchange on the same object would leak a descriptor.
TEST_F(DozaSocket, ANewExchangeClosesTheSocketLeftOpen) {
    Listener listener;
    CDozaSocket socket("127.0.0.1", listener.Port(), &observer);
    int peers[2];
    for (int& peer : peers) {
        socket.Start();
        // Run moves the exchange on step by step. The loop stops once it is connected but before
        // the request byte goes out, because PeerCloses would take a byte for a peer that is still
        // open.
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

namespace {

// A datagram socket on 127.0.0.1 with a port of the system's choice.
class UdpPeer {
public:
    UdpPeer() { miFd = BoundToLoopback(SOCK_DGRAM, miPort); }
    ~UdpPeer() { close(miFd); }
    // The next datagram and its sender's port; "" after waitMs.
    std::string Receive(int& fromPort, int waitMs = 5000) {
        // fromPort is written only when a datagram came, so callers set it beforehand. A datagram
        // longer than the 64 bytes of data is cut.
        pollfd p = {miFd, POLLIN, 0};
        char data[64];
        sockaddr_in from = {};
        socklen_t size = sizeof(from);
        if (poll(&p, 1, waitMs) != 1)
            return "";
        ssize_t n = recvfrom(miFd, data, sizeof(data), 0, reinterpret_cast<sockaddr*>(&from), &size);
        fromPort = ntohs(from.sin_port);
        return n > 0 ? std::string(data, size_t(n)) : "";
    }
    void SendTo(int port, const std::string& data) {
        sockaddr_in to = {};
        to.sin_family = AF_INET;
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        to.sin_port = htons(uint16_t(port));
        sendto(miFd, data.data(), data.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof(to));
    }
    int Port() const { return miPort; }

private:
    int miFd = -1;
    int miPort = 0;
};

bool WaitReady(CDozaSocket& socket) {
    for (int i = 0; i < 500 && !socket.IsReadyForRW(); i++)
        usleep(10000);
    // Asks once more after the loop, so a socket that became ready during the last sleep still
    // counts.
    return socket.IsReadyForRW();
}

}  // namespace

TEST(DozaAddressText, DottedTextAndBackInNetworkOrder) {
    const struct {
        const char* text;
        unsigned char bytes[4];
        const char* back;
    } cases[] = {
        {"192.168.0.1", {192, 168, 0, 1}, "192.168.0.1"},
        {"300.1.2.-1", {44, 1, 2, 255}, "44.1.2.255"},
        {"10.2", {10, 2, 0, 0}, "10.2.0.0"},
        {"", {0, 0, 0, 0}, "0.0.0.0"},
    };
    for (const auto& c : cases) {
        IPaddress ip = {CDozaSocket::getIpFromString(c.text), 0};
        EXPECT_EQ(0, memcmp(&ip.host, c.bytes, 4)) << c.text;
        char out[DOZA_IP_TEXT_SIZE];
        CDozaSocket::getStringIP(&ip, out);
        EXPECT_STREQ(c.back, out) << c.text;
    }
    uint16_t port = CDozaSocket::HostToNet16(0x1234);
    uint32_t word = CDozaSocket::HostToNet32(0x01020304ul);
    // Comparing the bytes in memory checks the network order whatever the byte order of the
    // machine.
    EXPECT_EQ(0, memcmp(&port, "\x12\x34", 2));
    EXPECT_EQ(0, memcmp(&word, "\x01\x02\x03\x04", 4));
}

TEST_F(DozaSocket, DatagramsGoBothWaysAndAreCutToTheBuffer) {
    UdpPeer peer;
    ASSERT_GT(peer.Port(), 0);
    CDozaSocket socket("127.0.0.1", 0, &observer);
    char buffer[8] = {};
    // The datagram calls give 0 in TCP mode, and the stream calls give 0 in datagram mode. That
    // differs from the -1 of RecvFrom when the mode is right but no datagram waits.
    EXPECT_EQ(0, socket.SendTo("x", 1, "127.0.0.1", peer.Port()));  // TCP mode
    EXPECT_EQ(0, socket.RecvFrom(buffer, sizeof(buffer)));
    ASSERT_TRUE(socket.CreateUdpSocket());
    EXPECT_FALSE(socket.IsTcpMode());
    EXPECT_EQ(-1, socket.RecvFrom(buffer, sizeof(buffer)));  // nothing waits
    EXPECT_EQ(0, socket.Send("x", 1));
    EXPECT_EQ(0, socket.Recv(buffer, sizeof(buffer)));

    ASSERT_EQ(4, socket.SendTo("ping", 4, "127.0.0.1", peer.Port()));
    int from = 0;
    ASSERT_EQ("ping", peer.Receive(from));
    // The reply goes to the port the ping came from, as the system chose that port and the socket
    // was made with port 0.
    peer.SendTo(from, "0123456789");
    ASSERT_TRUE(WaitReady(socket));
    // Four of the ten bytes fit. One read consumes a whole datagram, so the other six are lost and
    // not left for the next call.
    EXPECT_EQ(4, socket.RecvFrom(buffer, 4));
    EXPECT_EQ("0123", std::string(buffer, 4));
    IPaddress sender = socket.getRevcIP();
    // Both the address and the port of the sender stay in network order, so the expected values
    // are converted and not the received ones.
    EXPECT_EQ(htonl(INADDR_LOOPBACK), sender.host);
    EXPECT_EQ(htons(uint16_t(peer.Port())), sender.port);

    // Going back to TCP mode drops the datagram socket and opens no stream yet: IsOpen is false
    // and SendTo gives 0 again.
    ASSERT_TRUE(socket.CreateTcpSocket());
    EXPECT_FALSE(socket.IsOpen());
    EXPECT_EQ(0, socket.SendTo("x", 1, "127.0.0.1", peer.Port()));
}

TEST_F(DozaSocket, ConnectInDatagramModeOpensADatagramSocket) {
    UdpPeer peer;
    CDozaSocket socket("127.0.0.1", 0, &observer);
    ASSERT_TRUE(socket.CreateUdpSocket());
    // No peer is contacted here, and port 0 does no harm: the target comes with each SendTo.
    ASSERT_TRUE(ConnectToEnd(socket));
    EXPECT_TRUE(socket.IsOpen());
    ASSERT_EQ(2, socket.SendTo("hi", 2, "127.0.0.1", peer.Port()));
    int from = 0;
    EXPECT_EQ("hi", peer.Receive(from));
}

TEST_F(DozaSocket, BroadcastOpensTheFirewallFirst) {
    // The record is global to the process, so what earlier tests left in it must go before the
    // port is compared.
    PDL_ResetRecord();
    CDozaSocket socket(nullptr, 0, &observer);
    // The send itself gives 0, yet the port is recorded as opened, so the firewall call comes
    // before the check of the mode.
    EXPECT_EQ(0, socket.SendBroadcast("x", 1, 5712));  // TCP mode: nothing sent
    EXPECT_EQ(5712, PDL_GetRecord().lastFirewallPort);
    EXPECT_TRUE(PDL_GetRecord().lastFirewallOpen);
    socket.SetBroadcast();
}

TEST_F(DozaSocket, TransToIpWritesTheAddressOnlyWhenItFits) {
    const struct {
        std::string text;
        int size;
        const char* want;
    } cases[] = {
        {"127.0.0.1", 16, "127.0.0.1"},
        {"127.0.0.1", 16, "127.0.0.1"},  // now from the cache
        {"127.1", 6, ""},                // 127.0.0.1 does not fit
        {std::string(600, 'a'), 601, ""},
    };
    for (const auto& c : cases) {
        std::vector<char> text(c.text.begin(), c.text.end());
        text.resize(size_t(c.size), '\0');
        CDozaSocket::TransToIp(text.data(), c.size);
        EXPECT_STREQ(c.want, text.data()) << c.text.substr(0, 20);
    }
    testing::internal::CaptureStdout();
    char text[16] = "127.0.0.1";
    CDozaSocket::TransToIp(text, sizeof(text));
    EXPECT_NE(testing::internal::GetCapturedStdout().find("TransToIp Existed 127.0.0.1"), std::string::npos);
}

TEST_F(DozaSocket, BindTakesItsOwnCopyOfTheHostAndCachesIt) {
    CDozaSocket socket(nullptr, 80, &observer);
    char name[] = "127.0.0.7";
    testing::internal::CaptureStdout();
    EXPECT_TRUE(socket.Bind(name, 9));
    EXPECT_NE(testing::internal::GetCapturedStdout().find("CDozaSocket::Bind: 127.0.0.7"), std::string::npos);
    // Changing the caller's buffer after Bind must not change the host, so the socket cannot just
    // keep the pointer. The port given to Bind replaces the 80 from the constructor.
    name[0] = 'x';
    EXPECT_STREQ("127.0.0.7", socket.GetHost());
    EXPECT_EQ(9, socket.GetSocketPort());
    EXPECT_EQ(1, CDozaSocket::CachedHostCount());
}

TEST_F(DozaSocket, HostWorkerFillsTheCache) {
    CDozaSocket socket("127.0.0.9", 80, &observer);
    pthread_t thread;
    ASSERT_EQ(0, pthread_create(&thread, nullptr, CDozaSocket::gethostThread, &socket));
    // The join makes sure the worker has stored its result before the cache is asked; "Existed"
    // then proves that the second lookup did not resolve again.
    pthread_join(thread, nullptr);
    VQZephnetAddress address;
    testing::internal::CaptureStdout();
    ASSERT_TRUE(socket.GetHostByName("127.0.0.9", address));
    EXPECT_NE(testing::internal::GetCapturedStdout().find("Existed"), std::string::npos);
    // The port is the 80 of the constructor in network order, as this overload takes none.
    EXPECT_EQ(htons(80), address.port);
}

TEST_F(DozaSocket, ConnectByNameConnectsOrFailsAtOnce) {
    Listener listener;
    CDozaSocket socket(nullptr, listener.Port(), &observer);
    // The first call returns false because the connect is only under way; the same call is
    // repeated until it reports the connection.
    EXPECT_FALSE(socket.ConnectByName("127.0.0.1"));
    bool connected = false;
    for (int i = 0; i < 500 && !connected; i++) {
        connected = socket.ConnectByName("127.0.0.1");
        usleep(10000);
    }
    ASSERT_TRUE(connected);
    EXPECT_STREQ("127.0.0.1", socket.GetHost());
    int peer = listener.Accept();
    EXPECT_GE(peer, 0);
    close(peer);

    // A name too long to look up fails within the first call: the state is already error and
    // failed, not pending, so a caller that polls does not wait in vain.
    CDozaSocket unresolved(nullptr, listener.Port(), &observer);
    EXPECT_FALSE(unresolved.ConnectByName(std::string(600, 'a').c_str()));
    EXPECT_EQ(ZSOCKET_STATE_ERROR, unresolved.GetState());
    EXPECT_EQ(ZCONNECT_FAILED, unresolved.GetConnectState());
    EXPECT_FALSE(unresolved.IsOpen());
}

TEST_F(DozaSocket, PlainSettingsAreKeptAndStartForgetsTheHandle) {
    CDozaSocket socket(nullptr, 80, &observer);
    EXPECT_EQ(nullptr, socket.GetAcceptIP());
    char ip[] = "10.0.0.1";
    socket.SetAcceptIP(ip);
    // The socket keeps a copy, so this change does not reach it; null clears the stored address
    // again.
    ip[0] = '9';
    EXPECT_STREQ("10.0.0.1", socket.GetAcceptIP());
    socket.SetAcceptIP(nullptr);
    EXPECT_EQ(nullptr, socket.GetAcceptIP());
    socket.SetAcceptPort(7);
    socket.SetSocketType(2);
    // 5 is just a number here, not a descriptor this test opened. After Start the handle reads -1,
    // before Run has had a chance to open a new one.
    socket.SetSocket(5);
    EXPECT_EQ(7, socket.GetAcceptPort());
    EXPECT_EQ(2, socket.GetSocketType());
    EXPECT_EQ(5, socket.GetSocket());
    socket.Start();
    EXPECT_EQ(-1, socket.GetSocket());
    socket.Cancel();
}

TEST_F(DozaSocket, UnsupportedOperationsAreProgrammingErrors) {
    // This style runs the test program again for each death check instead of only forking, which
    // matters when other threads may exist. The texts below are matched against what the dying
    // process writes to stderr.
    testing::FLAGS_gtest_death_test_style = "threadsafe";
    CDozaSocket socket(nullptr, 80, &observer);
    char buffer[4];
    char* host = nullptr;
    int port = 0;
    EXPECT_DEATH(socket.SetNonBlocking(), "SetNonBlocking");
    EXPECT_DEATH(socket.Accept(), "Accept");
    EXPECT_DEATH(socket.RecvFrom(buffer, 4, "127.0.0.1", 1), "RecvFrom");
    EXPECT_DEATH(socket.RecvFromUnkownIP(buffer, 4, &host, &port), "RecvFromUnkownIP");
    EXPECT_DEATH(socket.Listen(1), "Listen");
    EXPECT_DEATH(socket.ConnectTo("127.0.0.1", 1), "ConnectTo");
    EXPECT_DEATH(socket.GetSocketAddr(), "GetSocketAddr");
}

// The reverse lookup of 0.0.0.0 may ask the name service: it runs in a
// network namespace of its own, where no query leaves the machine.
TEST(DozaLocalName, LocalAddressAndNameInAnIsolatedNetwork) {
    pid_t child = fork();
    ASSERT_GE(child, 0);
    // The child leaves through _exit on each path, so it does not return into the test runner or
    // run the parent's exit handlers a second time.
    if (child == 0) {
        if (unshare(CLONE_NEWUSER | CLONE_NEWNET) != 0)
            _exit(2);
        // This test has no fixture, so the child starts the network library itself.
        SDLNet_Init();
        CDozaSocket socket(nullptr, 80, nullptr);
        char ip[DOZA_IP_TEXT_SIZE];
        in_addr parsed;
        char* name = nullptr;
        // The address must parse as dotted text, a buffer of one byte must be refused, and the
        // returned name must be the pointer stored through the argument. The caller owns that name
        // and frees it with delete[].
        bool ok = socket.GetLocalIP(ip, sizeof(ip)) && inet_pton(AF_INET, ip, &parsed) == 1 &&
                  !socket.GetLocalIP(ip, 1) && socket.GetHostName(&name) == name && name && name[0];
        delete[] name;
        _exit(ok ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(child, waitpid(child, &status, 0));
    ASSERT_TRUE(WIFEXITED(status));
    // Exit code 2 keeps a machine that forbids such namespaces apart from a wrong address or name,
    // which gives 1.
    EXPECT_NE(2, WEXITSTATUS(status)) << "no network namespace could be made";
    EXPECT_EQ(0, WEXITSTATUS(status));
}
