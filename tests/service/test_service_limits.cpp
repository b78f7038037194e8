// The service program's connection limits over loopback: deadlines that a
// trickling caller cannot stretch, caps per address and in all with a clear
// refusal. Every wait is bounded.
#include <gtest/gtest.h>

#include <memory>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

#include "support/NetTestSupport.h"
#include "support/OnlineService.h"
#include "support/ServiceLink.h"
#include "support/TempDir.h"

namespace {

class ServiceLimitsTest : public ::testing::Test {
protected:
    void Start(const std::vector<std::string>& flags) {
        service.reset(new OnlineService(dir.Path() + "service.db"));
        service->AddFlags(flags);
        ASSERT_TRUE(service->Start()) << service->Output();
    }
    // A link through the handshake.
    std::unique_ptr<RawLink> Link(const char* from = nullptr) {
        auto link = std::make_unique<RawLink>(service->GamePort(), from);
        EXPECT_TRUE(link->Establish());
        return link;
    }
    TempDir dir;
    std::unique_ptr<OnlineService> service;
};

// Sends request a byte every 200 ms while the connection is open, for at
// most limitMs; true when the service closed it meanwhile (what it answered
// goes to reply).
bool ClosedWhileTrickling(int port, const std::string& request, int limitMs, std::string& reply) {
    int fd = RawConnect(port);
    bool closed = false;
    size_t sent = 0;
    for (int waited = 0; fd >= 0 && waited < limitMs && !closed; waited += 200) {
        if (sent < request.size())
            send(fd, request.data() + sent++, 1, MSG_NOSIGNAL);
        pollfd p = {fd, POLLIN, 0};
        if (poll(&p, 1, 200) <= 0)
            continue;
        char buf[512];
        ssize_t n = recv(fd, buf, sizeof buf, 0);
        closed = n <= 0;
        if (n > 0)
            reply.append(buf, size_t(n));
    }
    if (fd >= 0)
        close(fd);
    return closed;
}

}  // namespace

// A request sent a byte at a time is dropped at its deadline, however long
// it keeps sending; a link that sends only empty frames is dropped as idle,
// one that sends keep-alives is kept.
TEST_F(ServiceLimitsTest, TricklesAndEmptyFramesDoNotHoldAConnection) {
    Start({"--request-seconds", "1", "--idle-seconds", "2"});
    std::string slow = "GET /ope/GenericZephnet_v1.php?b=" + std::string(100, 'x') + " HTTP/1.1\r\n\r\n";
    auto empty = Link(), alive = Link();
    // The request would take 25 s to send: closed unanswered at its deadline.
    std::string reply;
    EXPECT_TRUE(ClosedWhileTrickling(service->WebPort(), slow, 10000, reply));
    EXPECT_EQ(reply, "");
    for (int i = 0; i < 40; ++i) {
        ASSERT_TRUE(alive->Send("ga"));
        ASSERT_EQ(alive->Next(), "ga") << i;
        empty->Send("");
        if (empty->ClosedWithin(200))
            break;
    }
    EXPECT_TRUE(empty->ClosedWithin(100)) << "an idle link is still open";
    EXPECT_TRUE(alive->NothingWaiting());
}

// One address holds a bounded number of connections; the next is refused in
// words (a 503 for the web, "se" for a game link), and other addresses and
// the first address's own links go on.
TEST_F(ServiceLimitsTest, OneAddressCannotTakeEveryConnection) {
    Start({"--per-address", "3"});
    std::vector<std::unique_ptr<RawLink>> held;
    for (int i = 0; i < 3; ++i)
        held.push_back(Link());
    RawLink refused(service->GamePort());
    EXPECT_EQ(refused.Next(), "se");
    EXPECT_TRUE(refused.ClosedWithin(2000));
    std::string web = ServiceHttpGet(service->WebPort(), "/ope/GenericZephnet_v1.php?b=x");
    EXPECT_EQ(web.rfind("HTTP/1.1 503 Service Unavailable\r\n", 0), 0u) << web;
    auto other = Link("127.0.0.2");
    EXPECT_TRUE(other->NothingWaiting());
    EXPECT_TRUE(held[0]->NothingWaiting());
    held.pop_back();
    // The slot given back is taken again once the service sees the close.
    bool again = false;
    for (int i = 0; i < 20 && !again; ++i) {
        RawLink next(service->GamePort());
        again = next.Establish();
    }
    EXPECT_TRUE(again);
}

TEST_F(ServiceLimitsTest, TheServiceAsAWholeHasACap) {
    Start({"--max-connections", "2"});
    auto a = Link("127.0.0.2"), b = Link("127.0.0.3");
    RawLink refused(service->GamePort(), "127.0.0.4");
    EXPECT_EQ(refused.Next(), "se");
    EXPECT_TRUE(a->NothingWaiting());
}

namespace {

std::string LoginText(const std::string& name, const std::string& password) {
    return "f|15|i|" + std::string(OnlineService::PRODUCT_ID) + "|u|" + name + "|p|" + password + "|n|0|";
}

// A web request sent and left to be answered: its connection.
int SendWeb(int port, const std::string& text) {
    int fd = RawConnect(port);
    std::string request = "GET " + ServiceApiTarget(text) + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
    if (fd >= 0 && !RawWrite(fd, request.data(), int(request.size()))) {
        close(fd);
        return -1;
    }
    return fd;
}

// Whether an answer (or the close) waits on fd now.
bool AnswerWaits(int fd) {
    pollfd p = {fd, POLLIN, 0};
    return poll(&p, 1, 0) == 1;
}

// The whole answer on fd (until the service closes it, at most waitMs); fd is closed.
std::string AnswerOf(int fd, int waitMs = 30000) {
    std::string response;
    for (int waited = 0; fd >= 0 && waited < waitMs; waited += 100) {
        pollfd p = {fd, POLLIN, 0};
        if (poll(&p, 1, 100) <= 0)
            continue;
        char buf[1024];
        ssize_t n = recv(fd, buf, sizeof buf, 0);
        if (n <= 0)
            break;
        response.append(buf, size_t(n));
    }
    if (fd >= 0)
        close(fd);
    return response;
}

// A hash that takes about a second or more on any machine: what a login
// costs when it is made on the loop is then plain to see.
const std::vector<std::string> COSTLY_HASH = {"--hash-ops", "3", "--hash-mem-kib", "131072"};

}  // namespace

// A login's hash does not hold the loop: another caller's cheap request is
// answered while the login's answer is still being worked out.
TEST_F(ServiceLimitsTest, OthersAreAnsweredWhileALoginHashes) {
    Start(COSTLY_HASH);
    // An unknown name costs the same hash as a known one.
    int login = SendWeb(service->WebPort(), LoginText("nobody", "guess"));
    ASSERT_GE(login, 0);
    ASSERT_TRUE(service->WaitForOutput("zaxservice: web function 15", 1)) << service->Output();
    std::string ranking = "f|12|i|" + std::string(OnlineService::PRODUCT_ID) + "|u|nobody|p|50|t|1|l|0|";
    std::string cheap = ServiceWebReply(service->WebPort(), ranking, 20000);
    EXPECT_EQ(cheap, "f|12|r|e|67|");
    EXPECT_FALSE(AnswerWaits(login)) << "the login was answered before the other caller";
    EXPECT_EQ(ServiceReplyLine(AnswerOf(login)), "f|15|r|e|49|");
}

// A logged-in game link keeps its account's web session alive, and ends
// when that session ends: a logout leaves no link playing for the account.
TEST_F(ServiceLimitsTest, AGameLinkEndsWithItsAccountsSession) {
    ASSERT_TRUE(OnlineService(dir.Path() + "service.db").AddAccount("ann", "pw_123"));
    Start({"--session-seconds", "32"});  // a link's session checked every 2 s
    std::string login = ServiceWebReply(service->WebPort(), LoginText("ann", "pw_123"));
    ASSERT_EQ(login.rfind("f|15|r|s|u|", 0), 0u) << login;
    size_t idEnd = login.find("|t|");
    std::string uid = login.substr(11, idEnd - 11);
    std::string stamp = login.substr(idEnd + 3, login.find('|', idEnd + 3) - idEnd - 3);
    auto link = Link();
    ASSERT_TRUE(link->Send("gri" + std::string(1, char(uid.size())) + uid + std::string(4, char(0))));
    ASSERT_EQ(link->Next(), "gris");
    const std::string product = OnlineService::PRODUCT_ID;
    ASSERT_EQ(ServiceWebReply(service->WebPort(), "f|17|i|" + product + "|u|" + uid + "|t|" + stamp + "|"),
              "f|17|r|s|");
    EXPECT_TRUE(link->ClosedWithin(10000));
}

// With every worker busy and the queue full, a request that needs a hash is
// refused as an overload is, at once; what was taken is answered. Three
// logins sent at once, for one worker and a queue of one: one at least is
// refused, however soon the worker takes the first.
TEST_F(ServiceLimitsTest, AFullHashQueueAnswersBusy) {
    Start({"--hash-ops", "4", "--hash-mem-kib", "262144", "--hash-workers", "1", "--hash-queue", "1"});
    std::vector<int> logins;
    for (int i = 1; i <= 3; ++i)
        logins.push_back(SendWeb(service->WebPort(), LoginText("nobody" + std::to_string(i), "guess")));
    EXPECT_EQ(ServiceReplyLine(AnswerOf(logins[0])), "f|15|r|e|49|");
    int busy = 0;
    for (int i = 1; i <= 2; ++i)
        busy += AnswerOf(logins[size_t(i)]).rfind("HTTP/1.1 503 Service Unavailable\r\n", 0) == 0;
    EXPECT_GE(busy, 1);
}

// Wrong passwords past the free ones make the name wait: even the right
// password is then answered as a wrong one.
TEST_F(ServiceLimitsTest, WrongPasswordsMakeTheNameWait) {
    ASSERT_TRUE(OnlineService(dir.Path() + "service.db").AddAccount("ann", "pw_123"));
    Start({"--login-account-tries", "2", "--login-backoff-seconds", "600"});
    EXPECT_EQ(ServiceWebReply(service->WebPort(), LoginText("ann", "pw_123")).rfind("f|15|r|s|", 0), 0u);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(ServiceWebReply(service->WebPort(), LoginText("ann", "guess")), "f|15|r|e|49|");
    EXPECT_EQ(ServiceWebReply(service->WebPort(), LoginText("ann", "pw_123")), "f|15|r|e|49|");
}
