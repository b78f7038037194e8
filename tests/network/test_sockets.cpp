// Framing over real loopback connections: messages split or bunched, peers
// that close or send a broken length, and sends that the platform takes only
// in part.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <cstring>
#include <unistd.h>

#include "CommonSocket.h"
#include "GameMessages.h"
#include "support/NetTestSupport.h"

namespace {
// The finished message is one length byte, four bytes of code and the extra bytes counting up from
// 0, so Coded(2109, 3) goes out as 8 bytes.
Message Coded(unsigned int code, int extraBytes) {
    Message m(true);
    m.setInt(code);
    for (int i = 0; i < extraBytes; i++)
        m.setByte((unsigned char)i);
    return m;
}

// Polls a receive a bounded number of times until it stops returning 0.
int RecvSoon(CommonSocket& s, Message* out) {
    // The sleeps add up to at least a second before giving up. Both a message (1) and a lost
    // connection (-1) end the wait, so a returned 0 means that nothing happened in time.
    for (int i = 0; i < 2000; i++) {
        int r = s.recv_msg(out);
        if (r != 0)
            return r;
        usleep(500);
    }
    return 0;
}
}  // namespace

class Sockets : public ::testing::Test {
protected:
    void SetUp() override {
        pair = MakeLoopbackPair();
        if (!pair.client)
            SKIP_OR_FAIL_IN_CI("no loopback pair can be made here");
    }
    SocketPair pair;
};

TEST_F(Sockets, TwoMessagesArrivingTogetherComeOutOneByOne) {
    Message a = Coded(2103, 0), b = Coded(2109, 3);
    ASSERT_EQ(pair.client->send_msg(a), 5);
    ASSERT_EQ(pair.client->send_msg(b), 8);
    Message in(false);
    ASSERT_EQ(RecvSoon(*pair.server, &in), 1);
    EXPECT_EQ(in.length(), 5);
    EXPECT_EQ(MSG_ReadCode(in), 2103);
    // No waiting here: both messages were sent before the first was read, and one call must hand
    // out one message only, leaving the second for this call.
    ASSERT_EQ(pair.server->recv_msg(&in), 1);
    EXPECT_EQ(in.length(), 8);
    EXPECT_EQ(MSG_ReadCode(in), 2109);
    EXPECT_EQ(in.getByte(), 0);
    EXPECT_EQ(pair.server->recv_msg(&in), 0);
}

// A small message is never held back for the peer's acknowledgement: a host
// lost meanwhile would leave it unsent to one seat while the others have it.
TEST_F(Sockets, BothEndsSendSmallMessagesAtOnce) {
    for (CommonSocket* end : {pair.client.get(), pair.server.get()}) {
        int on = 0, length = sizeof(on);
        ASSERT_EQ(end->GetOption(IPPROTO_TCP, TCP_NODELAY, &on, &length), 0);
        EXPECT_NE(on, 0);
    }
}

TEST_F(Sockets, AMessageSplitOverSeveralFramesArrivesWhole) {
    Message m = Coded(1207, 30);
    // The bytes are written straight to the descriptor below, past send_msg, so the length byte
    // has to be filled in by hand first.
    m.setHeader();
    Message in(false);
    int fd = pair.client->Handle();
    for (int i = 0; i < m.length(); i++) {
        ASSERT_TRUE(RawWrite(fd, m.data() + i, 1));
        usleep(200);
        int r = pair.server->recv_msg(&in);
        if (i + 1 < m.length()) {
            // With 35 bytes in all, the first 34 must each give 0 while the part already read is
            // kept for the next call.
            ASSERT_EQ(r, 0) << "byte " << i;
        } else {
            // The last byte may still be on its way after the short sleep, so a 0 is tried again
            // here. For the earlier bytes 0 is the right answer whether they have arrived or not.
            if (r == 0)
                r = RecvSoon(*pair.server, &in);
            ASSERT_EQ(r, 1);
        }
    }
    EXPECT_EQ(in.length(), m.data()[0]);
    EXPECT_EQ(memcmp(in.data(), m.data(), m.length()), 0);
}

TEST_F(Sockets, APeerThatClosesIsReported) {
    pair.client->do_disconnect();
    Message in(false);
    EXPECT_EQ(RecvSoon(*pair.server, &in), -1);
    EXPECT_TRUE(pair.server->need_disconnect);
}

// A length byte of 0 frames nothing: the connection is given up and nothing
// behind it is read.
TEST_F(Sockets, LengthByteZeroIsAProtocolError) {
    // A reader that merely skipped the zero would take the next 0xFF as a length of 255 and wait
    // for more instead of reporting the error.
    const unsigned char junk[] = {0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    ASSERT_TRUE(RawWrite(pair.client->Handle(), junk, sizeof(junk)));
    Message in(false);
    EXPECT_EQ(RecvSoon(*pair.server, &in), -1);
    EXPECT_TRUE(pair.server->need_disconnect);
    EXPECT_EQ(in.length(), 0);
}

// A peer that stops reading makes sends go out only in part; the rest waits
// in the queue and the reader still gets every message whole, in order.
TEST_F(Sockets, PartSendsKeepTheFraming) {
    // Small buffers on both ends fill up early: the 400 messages of 105 bytes make 42000 bytes,
    // and nothing is read until all are sent.
    int small = 4096;
    setsockopt(pair.client->Handle(), SOL_SOCKET, SO_SNDBUF, &small, sizeof(small));
    setsockopt(pair.server->Handle(), SOL_SOCKET, SO_RCVBUF, &small, sizeof(small));
    const int count = 400;
    int queuedAtSomePoint = 0;
    for (int i = 0; i < count; i++) {
        Message m(true);
        m.setInt(3000 + i);
        for (int k = 0; k < 100; k++)
            m.setByte((unsigned char)(i + k));
        // The result stays positive even when part of the message, or all of it, has to wait in
        // the queue.
        ASSERT_GT(pair.client->send_msg(m), 0) << i;
        queuedAtSomePoint = std::max(queuedAtSomePoint, pair.client->pending_send());
    }
    EXPECT_GT(queuedAtSomePoint, 0) << "the platform took everything; the test shows nothing";
    Message in(false);
    for (int i = 0; i < count; i++) {
        int r = 0;
        for (int tries = 0; tries < 4000 && r == 0; tries++) {
            // No further sends push the queue along, so it is flushed on each try, as reading on
            // the other end makes room for more.
            pair.client->flush_send();
            r = pair.server->recv_msg(&in);
            if (r == 0)
                usleep(100);
        }
        ASSERT_EQ(r, 1) << "message " << i;
        ASSERT_EQ(MSG_ReadCode(in), 3000 + i);
        // The filling shifts by one with each message, so bytes lost, repeated or taken from a
        // neighbouring message show up here.
        for (int k = 0; k < 100; k++)
            ASSERT_EQ(in.getByte(), (unsigned char)(i + k));
    }
    EXPECT_EQ(pair.client->pending_send(), 0);
}

TEST_F(Sockets, AConnectionThatStopsReadingForGoodIsGivenUp) {
    int small = 4096;
    setsockopt(pair.client->Handle(), SOL_SOCKET, SO_SNDBUF, &small, sizeof(small));
    setsockopt(pair.server->Handle(), SOL_SOCKET, SO_RCVBUF, &small, sizeof(small));
    int result = 0;
    // The server end never reads, so up to 2000 messages of 205 bytes first fill the platform's
    // buffers and then the queue. The loop stops at the first negative result.
    for (int i = 0; i < 2000 && result >= 0; i++) {
        Message m = Coded(2, 200);
        result = pair.client->send_msg(m);
    }
    EXPECT_EQ(result, -1);
    // The message that breaks the limit is not added, so the queue stays within its bound even
    // after the failure.
    EXPECT_LE(pair.client->pending_send(), CommonSocket::SEND_QUEUE_LIMIT);
}

TEST(SocketsConnect, NobodyListeningFailsAtOnce) {
    CommonSocket probe(true);
    // Port 0 lets the system pick a free port. It has to be read back while the probe is still
    // bound.
    EndPoint any("127.0.0.1", 0);
    ASSERT_EQ(probe.do_listen(any, 1), 0);
    int port = BoundPort(probe);
    probe.do_disconnect();  // the port is free again and nobody listens
    CommonSocket c(true);
    EndPoint to("127.0.0.1", port);
    EXPECT_EQ(c.do_connect(to), -1);
    EXPECT_FALSE(c.is_connected());
}

TEST(EndPointText, AddressAndPortAsText) {
    EndPoint e("127.0.0.1", 8111);
    EXPECT_STREQ(e.GetString(), "127.0.0.1:8111");
    EXPECT_STREQ(e.GetStringIP(), "127.0.0.1");
    EXPECT_EQ(e.GetPort(), 8111);
    EXPECT_TRUE(e.IsLoopback());
    // The number is read from its highest byte down: C0, 00, 02, 01 gives 192.0.2.1.
    EndPoint host(0xC0000201ul, 80);
    EXPECT_STREQ(host.GetString(), "192.0.2.1:80");
    EXPECT_FALSE(host.IsLoopback());
    EndPoint bad("1.2.3.4.5", 1);
    EXPECT_EQ(bad.GetIP(), 0xFFFFFFFFul) << "a malformed quad is the all-ones address";
}

TEST(Datagrams, SizeComesFromTheDatagramNotItsFirstByte) {
    CommonSocket rx(false), tx(false);
    EndPoint at("127.0.0.1", 0);
    ASSERT_EQ(rx.Bind(at), 0);
    // The receiver was bound to port 0, so its real port is looked up before the sender is pointed
    // at it.
    tx.set_peer(EndPoint("127.0.0.1", BoundPort(rx)));
    // The first byte claims 200 bytes while only 7 are sent. Read as stream framing, this would
    // wait for 193 more.
    const unsigned char datagram[7] = {200, 1, 2, 3, 4, 5, 6};
    ASSERT_EQ(tx.do_sendto(datagram, 7), 7);
    Message in(false);
    int r = 0;
    for (int i = 0; i < 1000 && r == 0; i++) {
        r = rx.recvfrom_msg(&in);
        if (r == 0)
            usleep(500);
    }
    ASSERT_EQ(r, 1);
    EXPECT_EQ(in.length(), 7);
    // Reading starts behind the first byte, which holds the place of the length, so the 200 is
    // skipped and 1 comes out.
    EXPECT_EQ(in.getByte(), 1);
}

TEST(SocketSerial, SerialIdCombinesCountAndDescriptor) {
    // Taken before the sockets are made, since each construction uses the current count and moves
    // it on by one. With a count of 3 and descriptor 7 the id is 3 * 65536 + 7 = 196615, so a
    // reused descriptor still gets a new id.
    int before = CommonSocket::serial_no_;
    CommonSocket a(true), b(true);
    EXPECT_EQ(a.get_sid(), before * 65536 + a.Handle());
    EXPECT_EQ(b.get_sid(), (before + 1) * 65536 + b.Handle());
}
