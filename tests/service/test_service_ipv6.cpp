// The service program over IPv6 on the machine's ::1: both families reach
// the default listeners; the caps and the chat server's address check count
// an IPv6 caller by its address, and an IPv4 caller taken by an IPv6
// listener as its IPv4 address. Skipped where the machine has no ::1.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ChatAuth.h"
#include "support/NetTestSupport.h"
#include "support/OnlineService.h"
#include "support/ServiceLink.h"
#include "support/TempDir.h"

namespace {

class ServiceIpv6Test : public ::testing::Test {
protected:
    void SetUp() override {
        if (!HasIpv6Loopback())
            GTEST_SKIP() << "this machine has no IPv6 loopback";
    }
    void Start(const std::vector<std::string>& flags) {
        service.reset(new OnlineService(dir.Path() + "service.db"));
        service->AddFlags(flags);
        ASSERT_TRUE(service->Start()) << service->Output();
    }
    static bool Linked(RawLink& link) { return link.Establish(); }
    TempDir dir;
    std::unique_ptr<OnlineService> service;
};

const char* const NOT_A_REQUEST = "GET /nothing HTTP/1.1\r\nHost: x\r\n\r\n";

}  // namespace

TEST_F(ServiceIpv6Test, BothFamiliesReachTheDefaultListeners) {
    Start({});
    for (const char* from : {"::1", "127.0.0.1"}) {
        std::string web = ServiceHttpExchange(service->WebPort(), NOT_A_REQUEST, from);
        EXPECT_EQ(web.rfind("HTTP/1.1 400 Bad Request\r\n", 0), 0u) << from << ": " << web;
        RawLink link(service->GamePort(), from);
        EXPECT_TRUE(Linked(link)) << from;
        EXPECT_TRUE(link.NothingWaiting()) << from;
    }
}

// The cap per address holds for IPv6 callers, on the web as on the game
// link, and IPv4 callers keep their own.
TEST_F(ServiceIpv6Test, AnIpv6AddressHasItsOwnCap) {
    Start({"--per-address", "2"});
    std::vector<std::unique_ptr<RawLink>> held;
    for (int i = 0; i < 2; ++i) {
        held.push_back(std::make_unique<RawLink>(service->GamePort(), "::1"));
        ASSERT_TRUE(Linked(*held.back())) << i;
    }
    RawLink refused(service->GamePort(), "::1");
    EXPECT_EQ(refused.Next(), "se");
    std::string web = ServiceHttpExchange(service->WebPort(), NOT_A_REQUEST, "::1");
    EXPECT_EQ(web.rfind("HTTP/1.1 503 Service Unavailable\r\n", 0), 0u) << web;
    RawLink v4(service->GamePort(), "127.0.0.1");
    EXPECT_TRUE(Linked(v4));
    EXPECT_TRUE(held[0]->NothingWaiting());
}

// On "::" an IPv4 caller arrives as an IPv4-mapped address: it still counts
// as its IPv4 address, for the chat server's check as for the caps.
TEST_F(ServiceIpv6Test, TheChatCheckAndTheCapsKnowAnIpv4CallerOnAnIpv6Listener) {
    const struct {
        const char* host;
        const char* chatFrom;
        const char* caller;
        bool answered;
    } cases[] = {
        {"::", "127.0.0.1", "127.0.0.1", true}, {"::", "::1", "::1", true},
        {"::", "::1", "127.0.0.1", false},      {"localhost", "::1", "::1", true},
        {"localhost", "127.0.0.1", "::1", false},
    };
    const std::string body = "u=616e6e&p=77726f6e67&a=2001:db8::7";
    const std::string post = std::string("POST ") + CHAT_AUTH_PATH + " HTTP/1.1\r\nHost: x\r\nContent-Length: " +
                             std::to_string(body.size()) + "\r\n\r\n" + body;
    for (const auto& c : cases) {
        Start({"--web-host", c.host, "--game-host", c.host, "--chat-auth-from", c.chatFrom, "--per-address", "1"});
        std::string reply = ServiceHttpExchange(service->WebPort(), post, c.caller);
        if (c.answered)
            EXPECT_EQ(ServiceReplyLine(reply), "no") << c.host << " " << c.caller << ": " << reply;
        else
            EXPECT_EQ(reply.rfind("HTTP/1.1 403 Forbidden\r\n", 0), 0u) << c.host << " " << c.caller << ": " << reply;
    }
    // One link from 127.0.0.1 through "::" fills that address's one place.
    Start({"--game-host", "::", "--per-address", "1"});
    RawLink held(service->GamePort(), "127.0.0.1");
    ASSERT_TRUE(Linked(held));
    RawLink refused(service->GamePort(), "127.0.0.1");
    EXPECT_EQ(refused.Next(), "se");
    RawLink other(service->GamePort(), "127.0.0.2");
    EXPECT_TRUE(Linked(other));
}
