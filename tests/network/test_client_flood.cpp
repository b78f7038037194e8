// A server (or whatever answers as one) that sends without pause: the client
// reads a bounded number of messages a frame, so frames go on, and leaves a
// connection that never lets up.
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include "Client.h"
#include "GameMessages.h"
#include "support/NetTestSupport.h"

TEST(ClientFlood, FloodingServerIsLeftWhileFramesGoOn) {
    CommonSocket listener(true);
    EndPoint at("127.0.0.1", 0);
    bool loopback = listener.do_listen(at, 5) == 0;
    if (!loopback)
        SKIP_OR_FAIL_IN_CI("no loopback connection could be made");
    Client c;
    c._client_socket = new CommonSocket(true);
    EndPoint to("127.0.0.1", BoundPort(listener));
    ASSERT_EQ(c._client_socket->do_connect(to), 0);
    c._join_state = Client::JS_JOINED_GAME;
    int fd = AcceptWithin(listener);
    ASSERT_GE(fd, 0);
    std::atomic<bool> stop(false);
    Message alive(true);
    MSG_BuildServerKeepAlive(alive, nullptr);
    // Enough waiting to fill every frame up to the drop, then more behind it.
    ASSERT_TRUE(SendCopies(fd, alive, (CFloodGuard::FULL_FRAMES_LIMIT + 8) * CFloodGuard::MESSAGES_PER_FRAME));
    std::thread flooder([&] { FloodWith(fd, alive, stop); });
    int frames = 0;
    while (frames < 2000 && c._client_socket && c._client_socket->is_connected()) {
        c.update();
        frames++;
    }
    stop = true;
    shutdown(fd, SHUT_RDWR);
    flooder.join();
    close(fd);
    EXPECT_FALSE(c._client_socket && c._client_socket->is_connected());
    EXPECT_GE(frames, CFloodGuard::FULL_FRAMES_LIMIT);
    EXPECT_LT(frames, 2000);
}
