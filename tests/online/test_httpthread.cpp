// The web worker against loopback servers written here: what it sends, the
// reply line it keeps, and the failure reply for every way an exchange can
// go wrong, each within the time-out.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sched.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "API/Connection.h"
#include "API/DataPacket.h"
#include "API/HttpThread.h"
#include "Online/Common/SSEncDec.h"
#include "support/NetTestSupport.h"

namespace {

// What the caller receives in place of a server reply when an exchange fails.
const std::string kFailure = "f|11|r|t|";

// A listener on a free loopback port. What it does with a caller is up to
// the test; every wait in it is bounded.
class LoopbackServer {
public:
    LoopbackServer() {
        mfd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in at = {};
        // The port stays 0, so the kernel picks a free one; getsockname then reads back which.
        at.sin_family = AF_INET;
        at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof(at);
        if (bind(mfd, reinterpret_cast<sockaddr*>(&at), sizeof(at)) != 0 || listen(mfd, 8) != 0 ||
            getsockname(mfd, reinterpret_cast<sockaddr*>(&at), &size) != 0) {
            // A listener that could not be set up is marked by -1, which ok() reports and the
            // fixture checks before a test runs.
            close(mfd);
            mfd = -1;
        }
        miPort = ntohs(at.sin_port);
    }
    ~LoopbackServer() {
        // The thread still polls and accepts on the listener, so it must end before the descriptor
        // is closed.
        if (mThread.joinable())
            mThread.join();
        if (mfd >= 0)
            close(mfd);
    }
    bool ok() const { return mfd >= 0; }
    int port() const { return miPort; }
    // True once a caller waits to be accepted (its connect is done).
    bool CallerWaiting(int ms) {
        pollfd p = {mfd, POLLIN, 0};
        // A listening socket turns readable when a connection is pending. This only looks; the
        // caller stays in the queue until Accept takes it.
        return poll(&p, 1, ms) == 1;
    }
    // Blocks while nobody is waiting, so callers check CallerWaiting first to keep the wait
    // bounded.
    int Accept() { return accept(mfd, nullptr, nullptr); }
    // Answers each of the callers in turn with its reply (sent whole, then
    // the connection closed); an empty reply closes without a word.
    void Answer(std::vector<std::string> replies) {
        // The replies are captured by value because the thread runs on after this call returns.
        // Use it once per server: assigning to a thread that is still joinable ends the program.
        mThread = std::thread([this, replies] {
            for (const std::string& reply : replies) {
                if (!CallerWaiting(10000))
                    return;
                int fd = Accept();
                // The request is read to its end before the answer goes out. Closing a socket with
                // unread input can send a reset, which could cost the client the reply.
                mRequests.push_back(ReadRequest(fd));
                RawWrite(fd, reply.data(), int(reply.size()));
                close(fd);
            }
        });
    }
    void Join() {
        if (mThread.joinable())
            mThread.join();
    }
    // Filled by the server thread without a lock, so read it only after Join().
    std::vector<std::string> mRequests;

private:
    static std::string ReadRequest(int fd) {
        std::string request;
        char buf[512];
        pollfd p = {fd, POLLIN, 0};
        // The blank line ends the request, since the requests carry no body. A client that stalls
        // or closes early leaves a partial text.
        while (request.find("\r\n\r\n") == std::string::npos && poll(&p, 1, 10000) == 1) {
            ssize_t n = recv(fd, buf, sizeof(buf), 0);
            if (n <= 0)
                break;
            request.append(buf, size_t(n));
        }
        return request;
    }

    int mfd = -1;
    int miPort = 0;
    std::thread mThread;
};

HttpSettings Loopback(int port, int timeoutMs) {
    HttpSettings settings;
    settings.gameHost = "127.0.0.1";
    // Differs from the game host in its spelling, so a test can tell from the Host line which of
    // the two was used.
    settings.socialHost = "localhost";
    settings.port = port;
    settings.timeoutMs = timeoutMs;
    return settings;
}

// The next reply of the worker, waiting at most ten seconds.
std::string NextReply() {
    std::string reply;
    // Polls once a millisecond; when no reply comes, the result stays empty and the caller's
    // comparison fails.
    for (int i = 0; i < 10000 && !HttpThread::GetReturnMsg(reply); i++)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return reply;
}

// The length is given as text, apart from the body, so that tests can send negative or oversized
// values that do not match it.
std::string Response(const std::string& length, const std::string& body) {
    return "HTTP/1.1 200 OK\r\nContent-Length: " + length + "\r\n\r\n" + body;
}

// The request text inside a request line.
std::string Unpacked(const std::string& request) {
    size_t b = request.find("b=");
    size_t end = request.find(' ', b);
    // Takes the part between "b=" and the space before the protocol version, which is the packed
    // blob alone.
    std::string blob = request.substr(b + 2, end - b - 2);
    std::unique_ptr<char[]> text(vqlive::SSEncDec_Blob2String(blob.c_str()));
    return text.get();
}

} // namespace

TEST(HttpReply, ContentLengthIsParsedIn64BitsAndClamped) {
    struct Case {
        const char* header;
        int64_t length;
        int expected;
    };
    // The expected total is header plus body. In the first case the header has 17 + 19 + 2 = 38
    // bytes, and 9 more make 47. With no length or a negative one only the header counts.
    // 4294967306 is 2^32 + 10 and would shrink to 10 in 32 bits. A header without its blank line
    // gives -1, even though its length can already be read.
    const Case cases[] = {
        {"HTTP/1.1 200 OK\r\nContent-Length: 9\r\n\r\n", 9, 47},
        {"HTTP/1.1 200 OK\r\n\r\n", -1, 19},
        {"HTTP/1.1 200 OK\r\nContent-Length: -4\r\n\r\n", -1, 39},
        {"HTTP/1.1 200 OK\r\nContent-Length: 4294967306\r\n\r\n", 4294967306, HTTP_RESPONSE_MAX},
        {"HTTP/1.1 200 OK\r\nContent-Length: 99999999999999999999999\r\n\r\n", INT64_MAX, HTTP_RESPONSE_MAX},
        {"HTTP/1.1 200 OK\r\nContent-Length: 9\r\n", 9, -1},
    };
    for (const Case& c : cases) {
        int len = int(strlen(c.header));
        EXPECT_EQ(getcontentlenfromline(c.header, len), c.length) << c.header;
        EXPECT_EQ(ExpectedResponseLength(c.header, len), c.expected) << c.header;
    }
    // A length in the body does not count.
    const char body[] = "HTTP/1.1 200 OK\r\n\r\nContent-Length: 5";
    EXPECT_EQ(ExpectedResponseLength(body, int(strlen(body))), 19);
}

TEST(HttpReply, TheLastLineIsTheReply) {
    struct Case {
        const char* held;
        bool found;
        const char* line;
    };
    // The reply is what follows the last line break that has at least two bytes behind it. In
    // "f|1|\r\n" the final break is therefore passed over, and the one that ends the header is
    // used. In "x\nyz" exactly two bytes follow, so that break counts.
    const Case cases[] = {
        {"HTTP/1.1 200 OK\r\nContent-Length: 9\r\n\r\nf|15|r|s|", true, "f|15|r|s|"},
        {"HTTP/1.1 200 OK\r\n\r\nf|1|\r\n", true, "f|1|\r\n"},
        {"x\ny\nz", true, "y\nz"}, // a break among the last two bytes does not count
        {"ab\n", false, ""},
        {"x\nyz", true, "yz"},
        {"no line at all", false, ""},
        {"", false, ""},
    };
    for (const Case& c : cases) {
        std::string line;
        EXPECT_EQ(FindReplyLine(c.held, line), c.found) << c.held;
        if (c.found) {
            EXPECT_EQ(line, c.line);
        }
    }
}

TEST(HttpRequest, ValuesWithTheSeparatorAndLongTextsAreRefused) {
    std::string text;
    EXPECT_TRUE(FormatWebRequest(text, "f|%d|i|%s|u|%s|p|%s|n|0|", 15, "42", "ab", "pw"));
    EXPECT_EQ(text, "f|15|i|42|u|ab|p|pw|n|0|");
    // A '|' inside a value would read as extra fields on the other side, so the whole request is
    // refused and the text is emptied.
    EXPECT_FALSE(FormatWebRequest(text, "f|%d|u|%s|", 15, "a|p|x"));
    EXPECT_EQ(text, "");
    EXPECT_FALSE(FormatWebRequest(text, "f|%d|u|%s|", 15, static_cast<const char*>(nullptr)));
    std::string longest(1023, 'n');
    // 1,024 characters plus the separator make 1,025, one over the limit; the next call, with
    // 1,023, lands exactly on 1,024.
    EXPECT_FALSE(FormatWebRequest(text, "%s|", (longest + "x").c_str()));
    EXPECT_TRUE(FormatWebRequest(text, "%s|", longest.c_str()));
    EXPECT_EQ(text.size(), 1024u);
}

TEST(HttpRequest, RequestLinesThatWouldBeCutAreRefused) {
    HttpSettings settings = Loopback(80, 1000);
    std::string line;
    ASSERT_TRUE(BuildRequestLine("f|15|", HTTP_TEMPLATE, settings, line));
    std::unique_ptr<char[]> blob(vqlive::SSEncDec_String2Blob("f|15|"));
    EXPECT_EQ(line, std::string("GET /ope/GenericZephnet_v1.php?v=4&b=") + blob.get() +
                        " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
    ASSERT_TRUE(BuildRequestLine("f|1|", HTTP_CONFIG_TEMPLATE, settings, line));
    EXPECT_EQ(line.find("GET /ope/ServerConfig.php?b="), 0u);
    EXPECT_NE(line.find("Host: localhost\r\n"), std::string::npos);
    EXPECT_FALSE(BuildRequestLine("f|1|", "GET %s %s %s", settings, line));
    // The line has room for a little over 700 request bytes, not 1,024.
    std::string fits(700, 'a');
    EXPECT_TRUE(BuildRequestLine(fits, HTTP_TEMPLATE, settings, line));
    EXPECT_LE(line.size(), size_t(HTTP_REQUEST_LINE_MAX));
    // Packing takes a symbol for every six bits: 700 bytes become 934 symbols and still fit, while
    // 760 become 1,014 and do not.
    EXPECT_FALSE(BuildRequestLine(std::string(760, 'a'), HTTP_TEMPLATE, settings, line));
    EXPECT_EQ(line, "");
}

// A worker pointed at a loopback server of the test's own.
class HttpWorker : public testing::Test {
protected:
    void SetUp() override {
        if (!server.ok())
            SKIP_OR_FAIL_IN_CI("no loopback listener");
    }
    void StartWorker(int timeoutMs) {
        // The settings go in before the thread starts, so its first exchange already uses this
        // server's port.
        HttpThread::SetSettings(Loopback(server.port(), timeoutMs));
        HttpThread::CrateThread();
    }
    LoopbackServer server;
};

TEST_F(HttpWorker, RequestsAreAnsweredOneAtATimeInOrder) {
    // The second length does not fit in 64 bits and the third is negative, yet both bodies must
    // still arrive whole. The empty reply makes the server close without answering.
    server.Answer({Response("9", "f|15|r|s|"), Response("99999999999999999999", "f|12|r|s|"),
                   Response("-4", "f|70|r|s|"), ""});
    StartWorker(5000);
    // All four are queued before any reply is fetched, so the checks below show that the replies
    // keep the order of the requests.
    HttpThread::SendHttp("f|15|i|1|u|\xC3\xA9|", HTTP_TEMPLATE);
    HttpThread::SendHttp("f|12|", HTTP_TEMPLATE);
    HttpThread::SendHttp("f|70|", HTTP_TEMPLATE);
    HttpThread::SendHttp("f|61|", HTTP_TEMPLATE);
    EXPECT_EQ(NextReply(), "f|15|r|s|");
    EXPECT_EQ(NextReply(), "f|12|r|s|");
    EXPECT_EQ(NextReply(), "f|70|r|s|");
    EXPECT_EQ(NextReply(), kFailure); // closed without a word
    server.Join();
    ASSERT_EQ(server.mRequests.size(), 4u);
    EXPECT_EQ(server.mRequests[0].find("GET /ope/GenericZephnet_v1.php?v=4&b="), 0u);
    EXPECT_EQ(Unpacked(server.mRequests[0]), "f|15|i|1|u|\xC3\xA9|");
    EXPECT_EQ(Unpacked(server.mRequests[3]), "f|61|");
}

// The synchronous path: the reply line is kept and queued; a server that
// closes without a word leaves the kept reply, which is queued again.
TEST_F(HttpWorker, TheSynchronousPathKeepsAndQueuesTheLastReply) {
    server.Answer({Response("9", "g|30|r|s|"), ""});
    HttpThread::SetSettings(Loopback(server.port(), 5000));
    Connection conn("127.0.0.1", "/ope/GenericZephnet_v1.php", server.port());
    // Appears as the i field of both requests checked at the end.
    conn.SetProductId("7");
    // Takes the next queued packet, frees it and returns its body; an empty string means the queue
    // held nothing.
    auto next = [&conn] {
        std::unique_ptr<DataPacket> p(conn.getNextIncomingPacket());
        if (!p)
            return std::string();
        return std::string(reinterpret_cast<const char*>(p->getMessageBody()), size_t(p->getMessageLen()));
    };
    EXPECT_TRUE(conn.sendRequestPlaytimes("u1"));
    EXPECT_EQ(conn.HttpInfo().m_sReply, "g|30|r|s|");
    EXPECT_EQ(conn.HttpInfo().m_nCurReplySize, 9);
    EXPECT_EQ(next(), "g|30|r|s|");
    // True does not mean that a new reply came: the server closed without one, and the packet
    // fetched next repeats the previous reply.
    EXPECT_TRUE(conn.sendReset("u1"));
    EXPECT_EQ(conn.HttpInfo().m_sReply, "g|30|r|s|");
    EXPECT_EQ(next(), "g|30|r|s|");
    server.Join();
    ASSERT_EQ(server.mRequests.size(), 2u);
    EXPECT_EQ(Unpacked(server.mRequests[0]), "g|30|u|u1|i|7|");
    EXPECT_EQ(Unpacked(server.mRequests[1]), "g|113|u|u1|i|7|");
}

TEST_F(HttpWorker, ASilentServerGivesTheFailureWithinTheTimeOut) {
    StartWorker(200);
    // The first caller is accepted and held open without a word.
    HttpThread::SendHttp("f|15|", HTTP_TEMPLATE);
    ASSERT_TRUE(server.CallerWaiting(10000));
    int held = server.Accept();
    EXPECT_EQ(NextReply(), kFailure);
    // Closed only after the failure has arrived, so that the time-out caused it and not a closed
    // connection.
    close(held);
    // The second is never accepted: the kernel completes its connect.
    HttpThread::SendHttp("f|12|", HTTP_TEMPLATE);
    EXPECT_EQ(NextReply(), kFailure);
}

TEST_F(HttpWorker, StoppingMidExchangeGivesTheFailure) {
    // With a time-out of ten minutes, a failure seen in this test can only come from the stop.
    StartWorker(600000);
    HttpThread::SendHttp("f|15|", HTTP_TEMPLATE);
    ASSERT_TRUE(server.CallerWaiting(10000));
    HttpThread::StopThread();
    std::string reply;
    // Asked once, without polling: the failure must already be queued when StopThread returns.
    EXPECT_TRUE(HttpThread::GetReturnMsg(reply));
    EXPECT_EQ(reply, kFailure);
    // A stopped worker takes no requests until it is started again.
    HttpThread::SendHttp("f|15|", HTTP_TEMPLATE);
    HttpThread::CrateThread();
    EXPECT_FALSE(HttpThread::GetReturnMsg(reply));
}

TEST_F(HttpWorker, RequestTooLongForTheLineIsNeverSent) {
    StartWorker(5000);
    HttpThread::SendHttp(std::string(900, 'a').c_str(), HTTP_TEMPLATE);
    EXPECT_EQ(NextReply(), kFailure);
    // No wait is needed. The failure has already been delivered, so a connection made for this
    // request would be pending by now.
    EXPECT_FALSE(server.CallerWaiting(0));
}

TEST_F(HttpWorker, LogsHoldNoBlobPasswordOrUserId) {
    server.Answer({Response("27", "f|15|r|s|u|777123|n|nick|")});
    StartWorker(5000);
    const char* text = "f|15|i|1|u|nick|p|hunter2|n|0|";
    std::unique_ptr<char[]> blob(vqlive::SSEncDec_String2Blob(text));
    // Capturing starts before the request is queued, so the lines about sending it are included.
    testing::internal::CaptureStdout();
    HttpThread::SendHttp(text, HTTP_TEMPLATE);
    std::string reply = NextReply();
    server.Join();
    std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(reply, "f|15|r|s|u|777123|n|nick|");
    // Without this check, a worker that logs nothing would pass the searches below without proving
    // anything.
    EXPECT_NE(log, "");
    EXPECT_EQ(log.find("hunter2"), std::string::npos) << log;
    // The blob must stay out as well, since unpacking it gives back the text with the password.
    EXPECT_EQ(log.find(blob.get()), std::string::npos) << log;
    EXPECT_EQ(log.find("777123"), std::string::npos) << log;
}

TEST(HttpWorkerJob, RunsTheJobOnceAndEmptiesItsSlot) {
    // Atomic because the job runs on the worker thread while the test reads the count; static so
    // that the lambda can use it without a capture.
    static std::atomic<int> runs{0};
    HttpThread::CrateThread();
    HttpThread::SetJob([] { runs++; });
    for (int i = 0; i < 10000 && !HttpThread::JobSlotEmpty(); i++)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_TRUE(HttpThread::JobSlotEmpty());
    // Leaves time for a second run to show up if the job were started again after its slot was
    // emptied.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(runs.load(), 1);
}

// Name resolution in a network namespace of the test's own: nothing leaves
// the machine, and the lookup fails at once.
TEST(HttpExchangeNoNetwork, AnUnresolvableHostGivesTheFailure) {
    // The namespace change is made in a child process, so the network of the test program itself
    // stays as it was.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Exit status 2 is kept for a namespace that cannot be made, which the parent turns into a
        // skip; 1 means a wrong reply.
        if (unshare(CLONE_NEWNET) != 0)
            _exit(2);
        std::atomic<bool> running{true};
        // Loopback is down in a new network namespace, so even the numeric address cannot be
        // reached; the second call fails earlier, at the name lookup.
        std::string reply = DealHttpSendMsg("f|15|", HTTP_TEMPLATE, Loopback(80, 200), running);
        HttpSettings unknown = Loopback(80, 200);
        unknown.gameHost = "no-such-host.invalid";
        reply += DealHttpSendMsg("f|15|", HTTP_TEMPLATE, unknown, running);
        // _exit leaves without running the exit handlers and buffer flushes that the child
        // inherited from the test program.
        _exit(reply == kFailure + kFailure ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // The exit status has a meaning only after a normal exit, so a child killed by a signal fails
    // here.
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 2)
        SKIP_OR_FAIL_IN_CI("cannot make a network namespace");
    EXPECT_EQ(WEXITSTATUS(status), 0);
}
