// The project's own online service program over loopback: its HTTP answers to
// requests packed as the game packs them, the game-server login by the user
// id that the web login gives, and its accounts kept across a restart.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <cstring>
#include <memory>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

#include "API/Connection.h"
#include "API/DataPacket.h"
#include "Online/Common/SSEncDec.h"
#include "support/OnlineService.h"
#include "support/TempDir.h"

namespace {

std::string Blob(const std::string& text) {
    std::unique_ptr<char[]> blob(vqlive::SSEncDec_String2Blob(text.c_str()));
    return blob ? blob.get() : "";
}

// One HTTP exchange with the service: the whole response (bounded, 10 s).
std::string HttpGet(int port, const std::string& target) {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr = {};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(uint16_t(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    std::string response;
    if (fd < 0 || connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0) {
        if (fd >= 0)
            close(fd);
        return response;
    }
    std::string request = "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
    send(fd, request.data(), request.size(), MSG_NOSIGNAL);
    for (int i = 0; i < 100; ++i) {
        pollfd p = {fd, POLLIN, 0};
        if (poll(&p, 1, 100) <= 0)
            continue;
        char buf[1024];
        ssize_t n = recv(fd, buf, sizeof(buf), 0);
        if (n <= 0)
            break;
        response.append(buf, size_t(n));
    }
    close(fd);
    return response;
}

std::string ApiTarget(const std::string& text) { return "/ope/GenericZephnet_v1.php?v=4&b=" + Blob(text); }

// The reply line of a 200 answer whose Content-Length matches its body, or
// the whole response when it is not one.
std::string ReplyLine(const std::string& response) {
    size_t head = response.find("\r\n\r\n");
    if (response.compare(0, 17, "HTTP/1.1 200 OK\r\n") != 0 || head == std::string::npos)
        return response;
    std::string body = response.substr(head + 4);
    if (response.find("Content-Length: " + std::to_string(body.size()) + "\r\n") == std::string::npos)
        return response;
    return body.substr(0, body.find("\r\n"));
}

std::string LoginText(const std::string& name, const std::string& password) {
    return std::string("f|15|i|") + OnlineService::PRODUCT_ID + "|u|" + name + "|p|" + password + "|n|0|";
}

class OnlineServiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        service.reset(new OnlineService(dir.Path() + "service.db"));
        ASSERT_TRUE(service->AddAccount("ann", "s3cret-pw"));
        ASSERT_TRUE(service->Start()) << service->Output();
    }
    // The user id of a web login, or "" when it failed.
    std::string LoginUid(const std::string& name, const std::string& password) {
        std::string line = ReplyLine(HttpGet(service->WebPort(), ApiTarget(LoginText(name, password))));
        const std::string head = "f|15|r|s|u|";
        if (line.compare(0, head.size(), head) != 0 || line.back() != '|')
            return "";
        return line.substr(head.size(), line.size() - head.size() - 1);
    }
    TempDir dir;
    std::unique_ptr<OnlineService> service;
};

}  // namespace

TEST_F(OnlineServiceTest, AnswersOriginAndAbsoluteTargetsWithOneReplyLine) {
    std::string origin = ApiTarget(LoginText("ann", "wrong"));
    std::string absolute = "http://127.0.0.1:" + std::to_string(service->WebPort()) + origin;
    EXPECT_EQ(ReplyLine(HttpGet(service->WebPort(), origin)), "f|15|r|e|49|");
    EXPECT_EQ(ReplyLine(HttpGet(service->WebPort(), absolute)), "f|15|r|e|49|");
    EXPECT_EQ(ReplyLine(HttpGet(service->WebPort(), ApiTarget(LoginText("nobody", "x")))), "f|15|r|e|67|");
}

TEST_F(OnlineServiceTest, RefusesWhatIsNotAnApiRequest) {
    const char* targets[] = {"/other.php?v=4&b=AAAA", "/ope/GenericZephnet_v1.php?v=4",
                             "/ope/GenericZephnet_v1.php?v=4&b=a.b", "/ope/GenericZephnet_v1.php?v=4&b=AAAA"};
    for (const char* target : targets)
        EXPECT_EQ(HttpGet(service->WebPort(), target).compare(0, 24, "HTTP/1.1 400 Bad Request"), 0) << target;
}

TEST_F(OnlineServiceTest, TheLoginChainAnswersTheGamesRequests) {
    std::string uid = LoginUid("ann", "s3cret-pw");
    ASSERT_FALSE(uid.empty());
    std::string i = std::string("|i|") + OnlineService::PRODUCT_ID + "|u|" + uid + "|";
    EXPECT_EQ(ReplyLine(HttpGet(service->WebPort(), ApiTarget("f|61" + i + "a|0|"))), "f|61|r|s|c|0|l|");
    EXPECT_EQ(ReplyLine(HttpGet(service->WebPort(), ApiTarget("f|12" + i + "p|50|t|1|l|0|"))), "f|12|r|s|n|");
    EXPECT_EQ(ReplyLine(HttpGet(service->WebPort(), ApiTarget("f|70" + i + "n|ann|d|1|"))), "f|70|r|s|n|ann|d|");
}

TEST_F(OnlineServiceTest, NamesOutsideAsciiSurviveThePacking) {
    ASSERT_TRUE(service->AddAccount("J\xC3\xB8rn", "pw\xE9"));
    EXPECT_FALSE(LoginUid("J\xC3\xB8rn", "pw\xE9").empty());
    EXPECT_TRUE(LoginUid("J\xC3\xB8rn", "pw").empty());
}

TEST_F(OnlineServiceTest, TheGameServerLoginTakesTheWebLoginsUserId) {
    std::string uid = LoginUid("ann", "s3cret-pw");
    ASSERT_FALSE(uid.empty());
    Connection conn("127.0.0.1", "/ope/GenericZephnet_v1.php", service->GamePort());
    testing::internal::CaptureStdout();
    ASSERT_TRUE(conn.Connect());
    conn.set_connected(true);
    ASSERT_TRUE(conn.sendLoginPackage("ann", uid.c_str()));
    std::string bodies;
    for (int i = 0; i < 10000 && bodies.find("gris") == std::string::npos; ++i) {
        ASSERT_TRUE(conn.TestAndReceiveData());
        while (DataPacket* p = conn.getNextIncomingPacket()) {
            bodies.append(reinterpret_cast<const char*>(p->getMessageBody()), size_t(p->getMessageLen()));
            bodies += ' ';
            delete p;
        }
        usleep(1000);
    }
    std::string traces = testing::internal::GetCapturedStdout();
    EXPECT_EQ(bodies, "ss gris ");
    EXPECT_NE(traces.find("gri"), std::string::npos) << traces;
    EXPECT_EQ(traces.find(uid), std::string::npos) << traces;
    service->Stop();
    EXPECT_EQ(service->Output().find(uid), std::string::npos);
    EXPECT_EQ(service->Output().find("s3cret-pw"), std::string::npos);
    EXPECT_EQ(service->Output().find(Blob(LoginText("ann", "s3cret-pw"))), std::string::npos);
}

TEST_F(OnlineServiceTest, AnAccountOutlivesARestart) {
    std::string before = LoginUid("ann", "s3cret-pw");
    ASSERT_FALSE(before.empty());
    service->Stop();
    ASSERT_TRUE(service->Start()) << service->Output();
    EXPECT_EQ(LoginUid("ann", "s3cret-pw"), before);
}
