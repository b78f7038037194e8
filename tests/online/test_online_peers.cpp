// The online server's peer table: peers taken in on its listening socket,
// named by their first message, dropped when they close unnamed, and found
// by exact name.
#include <gtest/gtest.h>

#include <netinet/in.h>
#include <poll.h>
#include <unistd.h>

#include "OnlineServer.h"
#include "support/NetTestSupport.h"
#include "support/RoomTestSupport.h"

namespace {

bool SendName(int fd, const char* name) {
    Message m(true);
    m.setString(name);
    m.setHeader();
    return RawWrite(fd, m.data(), m.length());
}

bool WaitReadable(int fd) {
    pollfd p = {fd, POLLIN, 0};
    return poll(&p, 1, 2000) == 1;
}

}  // namespace

TEST(OnlinePeers, PeersAreNamedByTheirFirstMessageAndFoundByExactName) {
    CGame* game = OpenTestGame("test");
    OnlineServer* server = OnlineServer::CreateInstance("online");
    CommonSocket* listener = new CommonSocket(true);
    EndPoint at(INADDR_LOOPBACK, 0);
    ASSERT_GE(listener->do_listen(at, 8), 0);
    server->_online_socket = listener;  // the server owns it from here
    const int port = BoundPort(*listener);

    // The first caller leaves unnamed: the last entry takes its place.
    const int gone = RawConnect(port), ann = RawConnect(port), bob = RawConnect(port);
    ASSERT_TRUE(gone >= 0 && ann >= 0 && bob >= 0);
    for (int i = 0; i < 3; i++) {
        ASSERT_TRUE(WaitReadable(listener->Handle()));
        server->accept_connection();
    }
    close(gone);
    ASSERT_TRUE(SendName(ann, "ann") && SendName(bob, "bob"));
    for (int i = 0; i < 400 && !(server->FindUserSocket("ann") && server->FindUserSocket("bob")); i++) {
        server->accept_connection();
        poll(nullptr, 0, 5);
    }

    for (const char* miss : {"an", "anna", "Bob", ""})
        EXPECT_EQ(server->FindUserSocket(miss), nullptr) << miss;
    CommonSocket* found = server->FindUserSocket("bob");
    ASSERT_NE(found, nullptr);
    ASSERT_NE(found, server->FindUserSocket("ann"));
    Message hello(true);
    hello.setInt(77);
    ASSERT_GT(found->send_msg(hello), 0);
    ASSERT_TRUE(WaitReadable(bob));
    EXPECT_EQ(CodesWaiting(bob), std::vector<int>{77});

    close(ann);
    close(bob);
    Server::ReleaseServerInstance();
    CloseTestGame(game);
}
