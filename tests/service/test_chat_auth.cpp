// The chat server's password checks: the body it posts, the answers over a
// real account store, and the service program answering only the address
// it is told to.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include "ChatAuth.h"
#include "WebApi.h"
#include "support/OnlineService.h"
#include "support/QuickAccountStore.h"
#include "support/TempDir.h"

namespace {

std::string Hex(const std::string& text) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (unsigned char c : text)
        out += std::string{digits[c >> 4], digits[c & 15]};
    return out;
}

std::string Body(const std::string& name, const std::string& password, const std::string& address = "10.0.0.9") {
    return "u=" + Hex(name) + "&p=" + Hex(password) + "&a=" + address;
}

TEST(ChatAuthParse, TakesHexNamesAndPasswordsAndAnAddressOnly) {
    const struct {
        std::string body;
        bool ok;
    } cases[] = {
        {Body("ann", "secret"), true},
        {Body("ann", "se|cr\net"), true},
        {"u=616e6E&p=73&a=1.2.3.4", true},
        {Body("ann", "secret", "::1"), true},
        {Body("ann", "secret", "2001:db8::1:2"), true},
        {Body("ann", "secret", "fe80::1%eth0"), false},
        {Body("ann", "secret", "1.2.3.4.5"), false},
        {Body("ann", "secret", std::string(60, '1')), false},
        {Body("ann", "secret", ""), false},
        {Body("", "secret"), false},
        {Body("ann", ""), false},
        {Body(std::string(25, 'a'), "secret"), false},
        {Body("ann", std::string(64, 'p')), false},
        {"u=616&p=73&a=1.2.3.4", false},
        {"u=61zz&p=73&a=1.2.3.4", false},
        {"p=73&a=1.2.3.4", false},
        {"", false},
    };
    for (const auto& c : cases) {
        ChatAuthRequest out;
        EXPECT_EQ(ParseChatAuth(c.body, out), c.ok) << c.body;
    }
    ChatAuthRequest out;
    ASSERT_TRUE(ParseChatAuth(Body("ann", "se|cr\net", "10.0.0.9"), out));
    EXPECT_EQ(out.name, "ann");
    EXPECT_EQ(out.password, "se|cr\net");
    EXPECT_EQ(out.address, 0x0A000009u);
    ASSERT_TRUE(ParseChatAuth(Body("ann", "pw", "::ffff:10.0.0.9"), out));
    EXPECT_EQ(out.address, 0x0A000009u);
}

class ChatAuthTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(store.Open(dir.Path() + "accounts.db"));
        ASSERT_TRUE(store.CreateAccount("Ann", "secret"));
    }
    std::string Check(const std::string& body) { return auth.Begin(body).Settle(); }
    TempDir dir;
    QuickAccountStore store;
    PasswordGate gate{store};
    ChatAuth auth{gate};
};

// The chat server lower-cases the names it is given.
TEST_F(ChatAuthTest, ARightPasswordPassesWhateverTheNamesCase) {
    const struct {
        const char* name;
        const char* password;
        const char* answer;
    } cases[] = {
        {"ann", "secret", "ok"}, {"ANN", "secret", "ok"}, {"Ann", "secret", "ok"},
        {"ann", "Secret", "no"}, {"ann", "wrong", "no"},  {"bob", "secret", "no"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Check(Body(c.name, c.password)), c.answer) << c.name << " " << c.password;
    EXPECT_EQ(Check("u=zz"), "no");
}

// Guessing over the chat is slowed as on the web: past the free wrong
// passwords the name waits, and even the right one is refused meanwhile.
TEST_F(ChatAuthTest, GuessingOverTheChatMakesTheNameWait) {
    for (int i = 0; i < LoginLimits().accountTries + 1; i++)
        EXPECT_EQ(Check(Body("ann", "wrong" + std::to_string(i), "10.0.0." + std::to_string(i))), "no");
    EXPECT_EQ(Check(Body("ann", "secret", "10.0.1.1")), "no");
}

// Two accounts whose names differ only in case (made before names were
// kept apart in any case) would share one chat account: neither logs in.
TEST_F(ChatAuthTest, ANameTwoAccountsShareInAnyCaseLogsNoOneIn) {
    ASSERT_EQ(sqlite3_exec(store.Handle(), "INSERT INTO accounts (uid, nickname, pwhash) SELECT 'x', 'ANN', pwhash "
                                           "FROM accounts WHERE nickname = 'Ann'",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    EXPECT_EQ(Check(Body("ann", "secret")), "no");
    EXPECT_EQ(Check(Body("ANN", "secret")), "no");
}

// Registration and renaming treat a name in another case as taken.
TEST_F(ChatAuthTest, ANameInAnotherCaseIsTaken) {
    WebApi api(store, "4711");
    const struct {
        const char* text;
        const char* reply;
    } cases[] = {
        {"f|11|i|4711|u|ANN|p|pw|e|a@b|c|DE|ef|1|o|1|l|EN|", "f|11|r|e|48|u|ANN1|"},
        {"f|11|i|4711|u|bob|p|pw|e|a@b|c|DE|ef|1|o|1|l|EN|", "f|11|r|s|"},
        {"f|14|i|4711|u|bob|p|pw|nu|aNn|o|1|", "f|14|r|e|48|"},
    };
    for (const auto& c : cases) {
        RequestText request;
        ASSERT_TRUE(ParseRequestText(c.text, request)) << c.text;
        EXPECT_EQ(api.Answer(request), c.reply) << c.text;
    }
    EXPECT_FALSE(store.CreateAccount("aNN", "other"));
}

// A POST of body to the service's check path from a loopback address; the
// whole response (bounded).
std::string PostCheck(int port, const std::string& body, const char* from) {
    return ServiceHttpExchange(port,
                               std::string("POST ") + CHAT_AUTH_PATH + " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: " +
                                   std::to_string(body.size()) + "\r\n\r\n" + body,
                               from);
}

TEST(ChatAuthService, OnlyTheChatServersAddressIsAnswered) {
    TempDir dir;
    OnlineService service(dir.Path() + "service.db");
    ASSERT_TRUE(service.AddAccount("ann", "pw_123"));
    service.AddFlags({"--chat-auth-from", "127.0.0.2"});
    ASSERT_TRUE(service.Start()) << service.Output();
    EXPECT_EQ(ServiceReplyLine(PostCheck(service.WebPort(), Body("ann", "pw_123"), "127.0.0.2")), "ok");
    EXPECT_EQ(ServiceReplyLine(PostCheck(service.WebPort(), Body("ann", "pw_12"), "127.0.0.2")), "no");
    std::string other = PostCheck(service.WebPort(), Body("ann", "pw_123"), nullptr);
    EXPECT_EQ(other.compare(0, 22, "HTTP/1.1 403 Forbidden"), 0) << other;
}

}  // namespace
