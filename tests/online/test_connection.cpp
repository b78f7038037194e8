// The game-server link against loopback peers: the project's own service for
// the handshake, the keep-alive and closing, and a raw peer where a test must
// see or cut the exact bytes on the wire.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <cstring>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

#include "API/Connection.h"
#include "API/DataPacket.h"
#include "CResFile.h"
#include "FrameClock.h"
#include "support/OnlineService.h"
#include "support/TempDir.h"

namespace {

typedef std::vector<unsigned char> Bytes;

Bytes Body(DataPacket* p) {
    const unsigned char* b = p->getMessageBody();
    return Bytes(b, b + p->getMessageLen());
}

Bytes Text(const char* text) { return Bytes(text, text + strlen(text)); }

// Runs receive steps (bounded, about 10 s) until a packet is queued; its body,
// or {} when none came or the link failed.
Bytes NextBody(Connection& conn) {
    for (int i = 0; i < 10000; ++i) {
        DataPacket* p = conn.getNextIncomingPacket();
        if (p) {
            Bytes body = Body(p);
            delete p;
            return body;
        }
        if (!conn.TestAndReceiveData())
            return Bytes();
        usleep(1000);
    }
    return Bytes();
}

// A listening loopback socket on a free port.
int Listen(int& port) {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr = {};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof(addr);
    if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0 || listen(fd, 4) != 0 ||
        getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0)
        return -1;
    port = ntohs(addr.sin_port);
    return fd;
}

// Reads exactly n bytes (bounded wait of 5 s); fewer when the peer stops.
Bytes ReadExactly(int fd, size_t n) {
    Bytes out;
    for (int i = 0; i < 50 && out.size() < n; ++i) {
        pollfd p = {fd, POLLIN, 0};
        if (poll(&p, 1, 100) <= 0)
            continue;
        unsigned char buf[512];
        ssize_t got = recv(fd, buf, n - out.size() < sizeof(buf) ? n - out.size() : sizeof(buf), 0);
        if (got <= 0)
            break;
        out.insert(out.end(), buf, buf + got);
    }
    return out;
}

int BigEndian(const unsigned char* p) { return (p[0] << 24) | (p[1] << 16) | (p[2] << 8) | p[3]; }

// The link to a raw peer that the test plays: connected, established, and
// the two establishment frames already read off the wire into handshake.
class RawPeerLink : public ::testing::Test {
protected:
    void SetUp() override {
        int port = 0;
        listener = Listen(port);
        ASSERT_GE(listener, 0);
        conn.reset(new Connection("127.0.0.1", "/ope/GenericZephnet_v1.php", port));
        ASSERT_TRUE(conn->Connect());
        conn->set_connected(true);
        peer = accept(listener, nullptr, nullptr);
        ASSERT_GE(peer, 0);
        handshake = ReadExactly(peer, 14);
        ASSERT_EQ(handshake.size(), 14u);
    }
    void TearDown() override {
        conn.reset();
        if (peer >= 0)
            close(peer);
        if (listener >= 0)
            close(listener);
    }
    void Write(const Bytes& bytes) { ASSERT_EQ(send(peer, bytes.data(), bytes.size(), 0), ssize_t(bytes.size())); }

    int listener = -1;
    int peer = -1;
    std::unique_ptr<Connection> conn;
    Bytes handshake;
};

}  // namespace

TEST_F(RawPeerLink, EstablishmentSendsTheSameNumberTwiceInRange) {
    const unsigned char* h = handshake.data();
    EXPECT_EQ(Bytes(h, h + 3), (Bytes{6, 's', 'w'}));
    EXPECT_EQ(Bytes(h + 7, h + 10), (Bytes{6, 's', 'r'}));
    int w = BigEndian(h + 3), r = BigEndian(h + 10);
    EXPECT_EQ(w, r);
    EXPECT_GE(w, 1000);
    EXPECT_LE(w, 9998);
}

TEST_F(RawPeerLink, RequestBodiesOnTheWire) {
    struct Case {
        const char* what;
        bool (*send)(Connection&);
        Bytes frame;
    } cases[] = {
        {"join abcde", [](Connection& c) { return c.sendJoinSessionPackage("abcde"); },
         {9, 0x67, 0x72, 0x6A, 0x05, 0x61, 0x62, 0x63, 0x64, 0x65}},
        {"login abc", [](Connection& c) { return c.sendLoginPackage("nick", "abc"); },
         {11, 0x67, 0x72, 0x69, 0x03, 0x61, 0x62, 0x63, 0, 0, 0, 0}},
        {"list 12 from 24", [](Connection& c) { return c.sendListSessionsPackage(12, 24); },
         {8, 'g', 'r', 'l', 12, 0, 0, 0, 24}},
        {"create without data", [](Connection& c) { return c.sendCreateSessionPackage("ann", nullptr, 0); },
         {9, 'g', 'r', 'c', 3, 'a', 'n', 'n', 1, ' '}},
        {"leave", [](Connection& c) { return c.sendLeaveSessionPackage(); }, {3, 'g', 'r', 'q'}},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(c.send(*conn)) << c.what;
        EXPECT_EQ(ReadExactly(peer, c.frame.size()), c.frame) << c.what;
    }
}

TEST_F(RawPeerLink, BodiesOverOneFrameAreRefusedAndNothingIsSent) {
    std::string longName(256, 'n');
    std::string name200(200, 'n');
    Bytes data(100, 7);
    EXPECT_FALSE(conn->sendJoinSessionPackage(longName.c_str()));
    EXPECT_FALSE(conn->sendLoginPackage("nick", longName.c_str()));
    EXPECT_FALSE(conn->sendCreateSessionPackage(name200.c_str(), data.data(), int(data.size())));
    EXPECT_FALSE(conn->sendKickOutPlayerPackage(nullptr));
    EXPECT_FALSE(conn->sendJoinSessionPackage(""));
    // The largest body that fits still goes out: 3 letters, a length byte, 251 bytes.
    std::string name251(251, 'm');
    EXPECT_TRUE(conn->sendJoinSessionPackage(name251.c_str()));
    Bytes wire = ReadExactly(peer, 256);
    ASSERT_EQ(wire.size(), 256u);
    EXPECT_EQ(wire[0], 255);
    EXPECT_EQ(Bytes(wire.begin() + 1, wire.begin() + 5), (Bytes{'g', 'r', 'j', 251}));
    EXPECT_TRUE(conn->IsOutgoingQueueEmpty());
}

TEST_F(RawPeerLink, TwoFramesInOneReadAreQueuedInOrder) {
    Write({2, 'g', 'a', 4, 'g', 'r', 'j', 's'});
    EXPECT_EQ(NextBody(*conn), Text("ga"));
    EXPECT_EQ(NextBody(*conn), Text("grjs"));
    EXPECT_EQ(conn->getNextIncomingPacket(), nullptr);
}

TEST_F(RawPeerLink, AFrameSplitAcrossReadsIsQueuedWhenItsLastByteArrives) {
    Write({5, 'g', 'r', 'i'});
    for (int i = 0; i < 5000 && conn->GetHeldBytes() < 4; ++i) {
        ASSERT_TRUE(conn->TestAndReceiveData());
        usleep(1000);
    }
    ASSERT_EQ(conn->GetHeldBytes(), 4);
    EXPECT_EQ(conn->getNextIncomingPacket(), nullptr);
    Write({'e', 'u', 0});
    EXPECT_EQ(NextBody(*conn), Text("grieu"));
    EXPECT_EQ(NextBody(*conn), Bytes());  // the empty frame behind it
    EXPECT_EQ(conn->GetHeldBytes(), 0);
}

// The single-read receive queues what one read brought as one framed
// packet, and only when the read holds the whole frame.
TEST_F(RawPeerLink, OneReadIsQueuedAsOneFramedPacketWhenWhole) {
    Write({4, 'g', 'r', 'j', 's'});
    DataPacket* packet = nullptr;
    for (int i = 0; i < 5000 && !packet; ++i) {
        receiveDataCallback(conn.get());
        packet = conn->getNextIncomingPacket();
        if (!packet)
            usleep(1000);
    }
    ASSERT_NE(packet, nullptr);
    EXPECT_EQ(Bytes(packet->getMessageBody(), packet->getMessageBody() + packet->getMessageLen()), Text("grjs"));
    delete packet;
    // A length byte that reaches past the read is no packet.
    Write({9, 'g', 'r'});
    for (int i = 0; i < 50; ++i) {
        conn->receiveData();
        usleep(1000);
    }
    EXPECT_EQ(conn->getNextIncomingPacket(), nullptr);
    EXPECT_TRUE(conn->is_connected());
}

TEST(ConnectionAddress, DottedAddressesReadWithTheFirstPartLowest) {
    struct Case {
        const char* text;
        uint32_t value;
    } cases[] = {
        {"1.2.3.4", 0x04030201u},
        {"192.168.0.10", 0x0A00A8C0u},
        {"127.0.0.1", 0x0100007Fu},
        {"10.20", 0x0000140Au},
        {"", 0},
        {"0000000000000007.1.1.1", 0x01010100u},  // a part counts by its first 15 characters
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetIPAddrFromString(c.text), c.value) << c.text;
    EXPECT_EQ(GetIPAddrFromString(nullptr), 0u);
}

TEST_F(RawPeerLink, APeerThatClosesEndsTheLinkAtOnce) {
    close(peer);
    peer = -1;
    bool usable = true;
    for (int i = 0; i < 5000 && usable; ++i) {
        usable = conn->TestAndReceiveData();
        usleep(1000);
    }
    EXPECT_FALSE(usable);
    EXPECT_FALSE(conn->is_connected());
    // No socket now: a request is dropped, not left in the queue.
    conn->sendLeaveSessionPackage();
    EXPECT_TRUE(conn->IsOutgoingQueueEmpty());
}

TEST_F(RawPeerLink, AFailedSendEndsTheLinkAndLaterRequestsAreNotStuck) {
    // An abortive close: the peer answers the next bytes with a reset.
    linger hard = {1, 0};
    setsockopt(peer, SOL_SOCKET, SO_LINGER, &hard, sizeof(hard));
    close(peer);
    peer = -1;
    for (int i = 0; i < 200 && conn->is_connected(); ++i) {
        conn->sendLeaveSessionPackage();
        usleep(1000);
    }
    EXPECT_FALSE(conn->is_connected());
    EXPECT_TRUE(conn->IsOutgoingQueueEmpty());
    EXPECT_FALSE(conn->TestAndReceiveData());
}

namespace {

unsigned int gFakeNow = 0;
unsigned int FakeNow() { return gFakeNow; }

// The link to the project's own service on free loopback ports.
class ServiceLink : public ::testing::Test {
protected:
    void SetUp() override {
        service.reset(new OnlineService(dir.Path() + "service.db"));
        ASSERT_TRUE(service->Start()) << service->Output();
        conn.reset(new Connection("127.0.0.1", "/ope/GenericZephnet_v1.php", service->GamePort()));
    }
    void TearDown() override {
        conn.reset();
        SetMicrosecondsSource(nullptr);
        g_dwCurrentFrm = mFrameBefore;
    }
    void Establish() {
        ASSERT_TRUE(conn->Connect());
        conn->set_connected(true);
        ASSERT_EQ(NextBody(*conn), Text("ss"));
    }

    TempDir dir;
    std::unique_ptr<OnlineService> service;
    std::unique_ptr<Connection> conn;
    uint32_t mFrameBefore = g_dwCurrentFrm;
};

}  // namespace

// The service answers "s s" only when both numbers agree and lie in range.
TEST_F(ServiceLink, TheServiceAcceptsTheHandshake) { Establish(); }

TEST_F(ServiceLink, KeepAliveGoesOutOnThe63rdQuietFrameNotThe62nd) {
    Establish();
    SetMicrosecondsSource(FakeNow);
    gFakeNow = 10000000;
    g_dwCurrentFrm = 1000;
    conn->keepConnectionAlive();  // a long time since the last: sent
    ASSERT_EQ(NextBody(*conn), Text("ga"));
    for (int frame = 1; frame <= 62; ++frame) {
        g_dwCurrentFrm = 1000 + frame;
        conn->keepConnectionAlive();
    }
    // The service answers in order: a keep-alive sent above would come first.
    ASSERT_TRUE(conn->sendLeaveSessionPackage());
    EXPECT_EQ(NextBody(*conn), Text("grqeu"));
    g_dwCurrentFrm = 1063;
    conn->keepConnectionAlive();
    EXPECT_EQ(NextBody(*conn), Text("ga"));
}

TEST_F(ServiceLink, KeepAliveGoesOutAfterMoreThan2500Ms) {
    Establish();
    SetMicrosecondsSource(FakeNow);
    gFakeNow = 20000000;
    g_dwCurrentFrm = 5000;
    conn->keepConnectionAlive();
    ASSERT_EQ(NextBody(*conn), Text("ga"));
    gFakeNow += 2500;
    conn->keepConnectionAlive();
    ASSERT_TRUE(conn->sendLeaveSessionPackage());
    EXPECT_EQ(NextBody(*conn), Text("grqeu"));
    gFakeNow += 1;
    conn->keepConnectionAlive();
    EXPECT_EQ(NextBody(*conn), Text("ga"));
}

TEST_F(ServiceLink, StoppingTheServiceEndsTheLink) {
    Establish();
    service->Stop();
    EXPECT_EQ(NextBody(*conn), Bytes());
    EXPECT_FALSE(conn->is_connected());
}
