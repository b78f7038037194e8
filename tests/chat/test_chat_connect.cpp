// The chat login never waits on the network: the connect runs on a worker,
// a server that never answers is given up within the login's bounds, and a
// second Login ends the first one's client.
#include <gtest/gtest.h>

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <memory>

#include "ChatTestSupport.h"

using vqlive::VQZephnetChat;

namespace {

using Clock = std::chrono::steady_clock;

// Login sets up the client and its TLS layer (which reads the authority
// file), and an Update only polls: generous bounds for a loaded machine or
// the sanitizers, still far below the connect bound each test sets.
const long kLoginMs = 800;
const long kFrameMs = 200;

long MsSince(Clock::time_point start) {
    return static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
}

// A loopback listener that never accepts on its own; backlog 0 and one
// connection queued make the kernel drop every later SYN (a black hole).
struct Listener {
    int fd = -1;
    int port = 0;
    int filler = -1;
    explicit Listener(int backlog) {
        fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        if (bind(fd, reinterpret_cast<sockaddr*>(&a), len) != 0 || listen(fd, backlog) != 0 ||
            getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) != 0)
            return;
        port = ntohs(a.sin_port);
    }
    bool FillBacklog() {
        filler = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = htons(static_cast<uint16_t>(port));
        return connect(filler, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    }
    // The next queued connection, waiting at most ms; -1 when none came.
    int Accept(int ms) {
        pollfd p{fd, POLLIN, 0};
        return poll(&p, 1, ms) == 1 ? accept(fd, nullptr, nullptr) : -1;
    }
    ~Listener() {
        if (filler >= 0)
            close(filler);
        close(fd);
    }
};

std::unique_ptr<VQZephnetChat> ChatTo(int port, RecordingObserver& observer) {
    auto chat = std::make_unique<VQZephnetChat>();
    chat->SetServer("127.0.0.1");
    chat->SetServerPort(port);
    chat->SetDomain("localhost");
    chat->SetRequireTls(false);
    chat->RegisterChatObserver(&observer);
    return chat;
}

// Updates until done() holds or limitMs pass; the longest Update in *worst.
bool UpdateUntil(VQZephnetChat& chat, int limitMs, long* worst, const std::function<bool()>& done) {
    const Clock::time_point start = Clock::now();
    *worst = 0;
    while (MsSince(start) < limitMs) {
        const Clock::time_point frame = Clock::now();
        chat.Update();
        *worst = std::max(*worst, MsSince(frame));
        if (done())
            return true;
        usleep(2000);
    }
    return false;
}

}  // namespace

TEST(ChatConnect, ABlackHoledServerFailsWithinTheConnectBoundAndNoFrameWaits) {
    Listener hole(0);
    ASSERT_GT(hole.port, 0);
    ASSERT_TRUE(hole.FillBacklog());
    RecordingObserver observer;
    auto chat = ChatTo(hole.port, observer);
    chat->SetTimeouts(1500, 10000);
    const Clock::time_point start = Clock::now();
    ASSERT_TRUE(chat->Login("alice", "secret"));
    // Well under the connect bound: Login did not wait for the connect.
    EXPECT_LT(MsSince(start), kLoginMs);
    long worst = 0;
    ASSERT_TRUE(UpdateUntil(*chat, 6000, &worst, [&] { return observer.Count("disconnect") > 0; }));
    EXPECT_GE(MsSince(start), 1500);
    EXPECT_LT(MsSince(start), 4000);
    EXPECT_LT(worst, kFrameMs);
    EXPECT_EQ(gloox::ConnConnectionRefused, observer.Last("disconnect").number);
    EXPECT_EQ(0, observer.Count("connected"));
    EXPECT_FALSE(chat->IsConnected());
}

TEST(ChatConnect, AServerThatNeverAnswersTheStreamFailsWithinTheLoginBound) {
    Listener silent(8);
    ASSERT_GT(silent.port, 0);
    RecordingObserver observer;
    auto chat = ChatTo(silent.port, observer);
    chat->SetTimeouts(1000, 1500);
    const Clock::time_point start = Clock::now();
    ASSERT_TRUE(chat->Login("alice", "secret"));
    EXPECT_LT(MsSince(start), kLoginMs);
    long worst = 0;
    ASSERT_TRUE(UpdateUntil(*chat, 6000, &worst, [&] { return observer.Count("disconnect") > 0; }));
    EXPECT_GE(MsSince(start), 1500);
    EXPECT_LT(MsSince(start), 4000);
    EXPECT_LT(worst, kFrameMs);
    EXPECT_EQ(gloox::ConnIoError, observer.Last("disconnect").number);
    EXPECT_FALSE(chat->IsConnected());
    EXPECT_EQ(nullptr, chat->GetClient());
}

TEST(ChatConnect, ASecondLoginEndsTheFirstClientsConnection) {
    Listener server(8);
    ASSERT_GT(server.port, 0);
    RecordingObserver observer;
    auto chat = ChatTo(server.port, observer);
    ASSERT_TRUE(chat->Login("alice", "secret"));
    long worst = 0;
    int first = -1;
    ASSERT_TRUE(UpdateUntil(*chat, 3000, &worst, [&] { return (first = server.Accept(0)) >= 0; }));
    ASSERT_TRUE(chat->Login("alice", "secret"));
    // The first client's stream is closed: its socket reads the end.
    char buf[4096];
    bool ended = false;
    ASSERT_TRUE(UpdateUntil(*chat, 3000, &worst, [&] {
        pollfd p{first, POLLIN, 0};
        while (!ended && poll(&p, 1, 0) == 1) {
            ssize_t n = read(first, buf, sizeof buf);
            ended = n <= 0;
        }
        return ended;
    }));
    close(first);
}
