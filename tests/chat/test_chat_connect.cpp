// The chat login never waits on the network: the connect runs on a worker,
// a server that never answers is given up within the login's bounds, and a
// second Login ends the first one's client.
#include <gtest/gtest.h>

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <memory>
#include <string>

#include "ChatTestSupport.h"

using vqlive::VQZephnetChat;

namespace {

uint32_t gLoginNow = 0;
uint32_t LoginClock() { return gLoginNow; }

// A loopback listener that never accepts on its own; backlog 0 and one
// connection queued make the kernel drop every later SYN (a black hole).
struct Listener {
    int fd = -1;
    int port = 0;
    int filler = -1;
    explicit Listener(int backlog) {
        fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a = Loopback(0);
        socklen_t len = sizeof a;
        if (bind(fd, reinterpret_cast<sockaddr*>(&a), len) != 0 || listen(fd, backlog) != 0 ||
            getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) != 0)
            return;
        port = ntohs(a.sin_port);
    }
    static sockaddr_in Loopback(int port) {
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = htons(static_cast<uint16_t>(port));
        return a;
    }
    bool FillBacklog() {
        filler = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a = Loopback(port);
        return connect(filler, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    }
    // The next queued connection, without waiting; -1 when none is there.
    int Accept() {
        pollfd p{fd, POLLIN, 0};
        return poll(&p, 1, 0) == 1 ? accept(fd, nullptr, nullptr) : -1;
    }
    ~Listener() {
        if (filler >= 0)
            close(filler);
        close(fd);
    }
};

// Reads what waits on socket into *got without waiting; true once the peer
// has closed it.
bool ReadEnded(int socket, std::string* got) {
    char buf[4096];
    pollfd p{socket, POLLIN, 0};
    while (poll(&p, 1, 0) == 1) {
        ssize_t n = read(socket, buf, sizeof buf);
        if (n <= 0)
            return true;
        got->append(buf, static_cast<size_t>(n));
    }
    return false;
}

std::unique_ptr<VQZephnetChat> ChatTo(int port, RecordingObserver& observer) {
    auto chat = std::make_unique<VQZephnetChat>();
    chat->SetServer("127.0.0.1");
    chat->SetServerPort(port);
    chat->SetDomain("localhost");
    chat->SetRequireTls(false);
    chat->RegisterChatObserver(&observer);
    return chat;
}

}  // namespace

// A blocking connect would return from Login only once it failed, with the
// failure already reported.
TEST(ChatConnect, ABlackHoledServerIsReportedFromUpdateAfterLoginReturned) {
    Listener hole(0);
    ASSERT_GT(hole.port, 0);
    ASSERT_TRUE(hole.FillBacklog());
    RecordingObserver observer;
    auto chat = ChatTo(hole.port, observer);
    chat->SetTimeouts(300, 60000);
    ASSERT_TRUE(chat->Login("alice", "secret"));
    EXPECT_TRUE(observer.events.empty());
    EXPECT_TRUE(chat->IsConnected());
    ASSERT_TRUE(PumpUntil({chat.get()}, [&] { return observer.Count("disconnect") > 0; }));
    EXPECT_EQ(gloox::ConnConnectionRefused, observer.Last("disconnect").number);
    EXPECT_EQ(0, observer.Count("connected"));
    EXPECT_FALSE(chat->IsConnected());
}

TEST(ChatConnect, AServerThatNeverAnswersTheStreamIsGivenUpAtTheLoginBound) {
    Listener silent(8);
    ASSERT_GT(silent.port, 0);
    RecordingObserver observer;
    auto chat = ChatTo(silent.port, observer);
    gLoginNow = 1000;
    chat->SetClock(LoginClock);
    chat->SetTimeouts(10000, 5000);
    ASSERT_TRUE(chat->Login("alice", "secret"));
    // The stream has started: its header reached the server.
    int server = -1;
    std::string got;
    ASSERT_TRUE(PumpUntil({chat.get()}, [&] {
        if (server < 0)
            server = silent.Accept();
        return server >= 0 && !ReadEnded(server, &got) && got.find("<stream:stream") != std::string::npos;
    }));
    gLoginNow += 5000;
    chat->Update();
    EXPECT_EQ(0, observer.Count("disconnect"));
    gLoginNow += 1;
    chat->Update();
    EXPECT_EQ(1, observer.Count("disconnect"));
    EXPECT_EQ(gloox::ConnIoError, observer.Last("disconnect").number);
    EXPECT_FALSE(chat->IsConnected());
    EXPECT_EQ(nullptr, chat->GetClient());
    // The client's socket went with it.
    EXPECT_TRUE(PumpUntil({chat.get()}, [&] { return ReadEnded(server, &got); }));
    close(server);
}

TEST(ChatConnect, ASecondLoginEndsTheFirstClientsConnection) {
    Listener listener(8);
    ASSERT_GT(listener.port, 0);
    RecordingObserver observer;
    auto chat = ChatTo(listener.port, observer);
    ASSERT_TRUE(chat->Login("alice", "secret"));
    int first = -1;
    ASSERT_TRUE(PumpUntil({chat.get()}, [&] { return (first = listener.Accept()) >= 0; }));
    ASSERT_TRUE(chat->Login("alice", "secret"));
    std::string got;
    EXPECT_TRUE(PumpUntil({chat.get()}, [&] { return ReadEnded(first, &got); }));
    close(first);
}
