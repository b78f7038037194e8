// The Bluetooth socket driven through the platform's callbacks as a working
// transport would call them; the platform functions themselves are the
// stubs of this platform (no session, no accepted connection).
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "Bluetooth/BTCommonSocket.h"
#include "GameMessages.h"

namespace {
// The four bytes all differ, so an id whose bytes came out in another order would not compare
// equal.
const unsigned int kPeer = 0x0A0B0C0D;

// Wire bytes of a message of one int field, its length byte first.
std::vector<char> Wire(unsigned int value) {
    // The header is set after the field, when the length it has to record is known.
    Message m(true);
    m.setInt(value);
    m.setHeader();
    return std::vector<char>(m.data(), m.data() + m.length());
}

// Goes in through the static entry point, which finds the socket by the sender's id. The buffer
// dies when this returns, so a message read later cannot rest on these bytes.
void Deliver(unsigned int value, unsigned int from) {
    std::vector<char> w = Wire(value);
    BTCommonSocket::ReceiveData(w.data(), (int)w.size(), from);
}

// Rewinds first, so the result does not depend on where earlier reads or writes left the position.
int ReadInt(Message* m) {
    m->resetRead();
    return (int)m->getInt();
}

// A stream socket connected to kPeer.
std::unique_ptr<BTCommonSocket> Connected() {
    auto s = std::make_unique<BTCommonSocket>(true);
    EndPoint to((unsigned long)kPeer, 0);
    // do_connect must come first: it records the peer id by which the state change finds its
    // socket. The other way round, the report would match no socket and this one would stay
    // connecting.
    s->do_connect(to);
    BTCommonSocket::ConnectionStateChanged(BTCommonSocket::eConnected, kPeer);
    return s;
}
}  // namespace

TEST(BTSocket, ConnectsOnlyWhenThePlatformSaysSo) {
    BTCommonSocket s(true);
    CommonSocket* base = &s;
    EndPoint to((unsigned long)kPeer, 0);
    EXPECT_EQ(s.do_connect(to), 0);
    EXPECT_EQ(s.peerID, kPeer);
    EXPECT_TRUE(base->is_connecting());
    Message m(true);
    m.setInt(7);
    EXPECT_EQ(s.send_msg(m), 0) << "nothing goes out before the connection is up";
    BTCommonSocket::ConnectionStateChanged(BTCommonSocket::eConnected, kPeer);
    EXPECT_FALSE(base->is_connecting());
    EXPECT_TRUE(s.is_connected());
    EXPECT_TRUE(s.writeable());
    // The message refused with 0 above is still whole, so a caller can offer the same one again; 1
    // means it went out.
    EXPECT_EQ(s.send_msg(m), 1);
}

TEST(BTSocket, FailedConnectionReadsAsGone) {
    BTCommonSocket s(true);
    CommonSocket* base = &s;
    EndPoint to((unsigned long)kPeer, 0);
    s.do_connect(to);
    BTCommonSocket::ConnectionStateChanged(BTCommonSocket::eConnectFailed, kPeer);
    EXPECT_TRUE(base->is_connectFailed());
    EXPECT_FALSE(base->is_connecting());
    Message* got = nullptr;
    // A failed connection gives -1 rather than 0, which lets a caller tell it from a live
    // connection with nothing waiting.
    EXPECT_EQ(s.recv_msg(&got), -1);
}

TEST(BTSocket, ReceivedMessagesComeOutInOrderUntilThePeerGoes) {
    auto s = Connected();
    Message* got = nullptr;
    // recv_msg has three results: 0 when nothing waits, 1 when a message is handed over, and -1
    // when the connection is gone.
    EXPECT_EQ(s->recv_msg(&got), 0);
    for (unsigned int v : {11u, 22u, 33u})
        Deliver(v, kPeer);
    Deliver(99, kPeer + 1);  // no socket has that peer
    for (int v : {11, 22, 33}) {
        ASSERT_EQ(s->recv_msg(&got), 1);
        EXPECT_EQ(ReadInt(got), v);
        // A message is unlinked from the queue before it is handed out. The caller owns it from
        // then on, and deleting it leaves those behind it intact.
        EXPECT_EQ(got->getNextPacket(), nullptr);
        delete got;
    }
    EXPECT_EQ(s->recv_msg(&got), 0);
    Deliver(44, kPeer);  // left queued: the destructor frees it
    BTCommonSocket::ConnectionStateChanged(BTCommonSocket::eDisconnected, kPeer);
    EXPECT_FALSE(s->writeable());
    // The disconnection outranks the queue: 44 is still waiting, yet the result is -1 and not 1.
    EXPECT_EQ(s->recv_msg(&got), -1);
}

TEST(BTSocket, ReceiveDropsWhatNoMessageCanHold) {
    auto s = Connected();
    char big[Message::CAPACITY + 1] = {};
    char one[1] = {1};
    // One byte over the capacity, a size of zero and a null pointer with a positive size are each
    // dropped. The 0 below shows that nothing was queued and also that the connection stayed up,
    // as a lost one would give -1.
    BTCommonSocket::ReceiveData(big, (int)sizeof(big), kPeer);
    BTCommonSocket::ReceiveData(one, 0, kPeer);
    BTCommonSocket::ReceiveData(nullptr, 5, kPeer);
    Message* got = nullptr;
    EXPECT_EQ(s->recv_msg(&got), 0);
    BTCommonSocket::ReceiveData(one, 1, kPeer);  // a length byte alone is an empty message
    ASSERT_EQ(s->recv_msg(&got), 1);
    delete got;
}

TEST(BTSocket, FoundRoomsAreListedOnceAndMoveUpWhenOneIsLost) {
    // The room list is static and outlives each test, so it has to be emptied before slots are
    // checked by number.
    BTCommonSocket::cleanServerList();
    // Five reports leave three rooms: the second 5 is already listed, and 0 is the mark of an
    // empty slot, not a room. The list becomes 5, 6, 7, 0.
    for (unsigned int id : {5u, 6u, 5u, 7u, 0u})
        BTCommonSocket::ConnectionStateChanged(BTCommonSocket::eServerFound, id);
    EXPECT_EQ(BTCommonSocket::btServerList[0], 5u);
    EXPECT_EQ(BTCommonSocket::btServerList[1], 6u);
    EXPECT_EQ(BTCommonSocket::btServerList[2], 7u);
    EXPECT_EQ(BTCommonSocket::btServerList[3], 0u);
    // Ids and texts sit in parallel arrays and must move together. Losing 6 from slot 1 brings 7
    // and its "3|Cy" down from slot 2, which is then cleared to 0 and an empty text.
    strcpy(BTCommonSocket::btServerParamList[2], "3|Cy");
    BTCommonSocket::ConnectionStateChanged(BTCommonSocket::eServerLost, 6);
    EXPECT_EQ(BTCommonSocket::btServerList[1], 7u);
    EXPECT_STREQ(BTCommonSocket::btServerParamList[1], "3|Cy");
    EXPECT_EQ(BTCommonSocket::btServerList[2], 0u);
    EXPECT_STREQ(BTCommonSocket::btServerParamList[2], "");
}

// Without a session, browsing makes one, forgets the rooms heard and reports none.
TEST(BTSocket, BrowsingWithoutASessionFindsNothing) {
    BTCommonSocket s(false);
    // One room is heard beforehand, so the zero in slot 0 at the end shows that browsing cleared
    // the list.
    BTCommonSocket::ConnectionStateChanged(BTCommonSocket::eServerFound, 5);
    Message* got = nullptr;
    EXPECT_EQ(s.recvfrom_msg(&got), 0);
    EXPECT_EQ(got, nullptr);
    EXPECT_EQ(BTCommonSocket::btServerList[0], 0u);
}

TEST(BTSocket, AnnouncingFormatsTheRoom) {
    BTCommonSocket s(false);
    Message room(true);
    // The number goes in before the name, the order in which the text "42|Ann" gives them.
    room.setInt(42);
    room.setString("Ann");
    EXPECT_EQ(s.sendto_msg(room), 1);
    EXPECT_STREQ(retBTServerParam, "42|Ann");
}

TEST(BTSocket, AnnouncementTextReadsBackAsARoomMessage) {
    struct Case {
        const char* text;
        bool ok;
        int number;
        // The bar decides: "7|" passes with an empty name and "x|Bo" passes with its unreadable
        // number as 0, while "Ann" and the empty text have no bar and fail.
        const char* name;
    } const cases[] = {{"42|Ann", true, 42, "Ann"}, {"7|", true, 7, ""}, {"x|Bo", true, 0, "Bo"},
                       {"Ann", false, 0, ""},     {"", false, 0, ""}};
    for (const Case& c : cases) {
        Message m(false);
        ASSERT_EQ(CreateBTServerMsg(c.text, m), c.ok) << c.text;
        if (!c.ok)
            continue;
        EXPECT_EQ((int)m.getInt(), c.number) << c.text;
        char name[64];
        int size = sizeof(name);
        ASSERT_NE(m.getString(name, size), nullptr) << c.text;
        EXPECT_STREQ(name, c.name) << c.text;
    }
    // A number and a bar are not enough: a name of 300 letters makes the whole text fail rather
    // than be cut short.
    std::string tooLong = "1|" + std::string(300, 'a');
    Message m(false);
    EXPECT_FALSE(CreateBTServerMsg(tooLong.c_str(), m));
}

// The stub platform refuses every request; each is taken off the list anyway.
TEST(BTSocket, RefusedRequestsAreDropped) {
    BTCommonSocket listener(true);
    EndPoint any;
    listener.do_listen(any, 5);
    BTCommonSocket::ConnectionStateChanged(BTCommonSocket::eConnectRequest, 9);
    BTCommonSocket::ConnectionStateChanged(BTCommonSocket::eConnectRequest, 10);
    // Requests fill the slots in order of arrival, 9 in slot 0 and 10 in slot 1. Unlike the room
    // list, this one does not close up: after the first accept slot 0 is empty while 10 waits in
    // slot 1 for the second.
    EXPECT_EQ(BTCommonSocket::btConnRequestList[1], 10u);
    EXPECT_EQ(listener.accept(), nullptr);
    EXPECT_EQ(BTCommonSocket::btConnRequestList[0], 0u);
    EXPECT_EQ(listener.accept(), nullptr);
    EXPECT_EQ(BTCommonSocket::btConnRequestList[1], 0u);
    BTCommonSocket::ConnectionStateChanged(BTCommonSocket::eConnectRequest, 11);
    // Listening again forgets requests that still wait, here 11, without an accept.
    listener.do_listen(any, 5);
    EXPECT_EQ(BTCommonSocket::btConnRequestList[0], 0u);
}

TEST(BTSocket, LiveSocketsTakeAndFreeListSlots) {
    std::vector<std::unique_ptr<BTCommonSocket>> live;
    // Stream and other sockets alternate because both kinds draw on the same list of slots.
    for (int i = 0; i < BTCommonSocket::LIST_SIZE; i++)
        live.push_back(std::make_unique<BTCommonSocket>(i % 2 == 0));
    // The count is static, so it matches only if the sockets of earlier tests have given their
    // slots back.
    EXPECT_EQ(BTCommonSocket::BTSocketNum, BTCommonSocket::LIST_SIZE);
    // The index is read before the reset, as the socket is gone afterwards. With all other slots
    // taken, the next socket can only land in this one.
    int freed = live[3]->listIndex;
    live[3].reset();
    EXPECT_EQ(BTCommonSocket::BTCSocketList[freed], nullptr);
    BTCommonSocket again(true);
    EXPECT_EQ(again.listIndex, freed);
    live.clear();
    EXPECT_EQ(BTCommonSocket::BTSocketNum, 1);
}
