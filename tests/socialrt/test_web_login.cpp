// The login component: its request texts, its replies and the keep-alive.
#include <gtest/gtest.h>

#include <memory>

#include "Online/Web/VQZephnetLogin.h"
#include "support/WebFakes.h"

using namespace vqlive;
using webtest::RecordingObserver;
using webtest::ScriptedSocket;

namespace {

// A test calls a Send method, hands the newest socket in ScriptedSocket::spLast a reply, and steps
// Update until the component is idle. What happened is then read from the observer's event
// strings, the getters and the request text unpacked from the sent bytes.
class WebLogin : public ::testing::Test {
protected:
    // The settings are written before the component is built from their folder. Replies calls this
    // again for each of its cases, so it has to leave a component with no session and the clock
    // back at 100000.
    void SetUp() override {
        webtest::WriteConfig(dir, "scheme://h/p.php", "7");
        login.reset(new VQZephnetLogin(dir.Path().c_str()));
        login->RegisterObserver(&observer);
        login->SetClock(webtest::TestClock);
        webtest::g_testNow = 100000;
    }
    // The bound of 50 steps lets a component that stays busy end in failed expectations instead of
    // a hanging test.
    void UpdateToEnd() {
        for (int i = 0; i < 50 && login->IsBusy(); i++)
            login->Update();
    }
    // Sends a login and answers it with reply.
    void LoginWith(const std::string& reply) {
        ASSERT_EQ(login->SendLogin("ann", "pw", 0, 1, false, nullptr, "EN", ""), 1);
        ScriptedSocket::spLast->Reply(reply);
        UpdateToEnd();
    }
    std::string LastSentText() {
        auto& sent = ScriptedSocket::spLast->mSent;
        return sent.empty() ? "" : webtest::UnpackedRequest(sent.back());
    }

    // Members are destroyed in reverse order, so the login goes first, while the observer it
    // points to still exists.
    webtest::ScriptedFactory factory;
    TempDir dir;
    RecordingObserver observer;
    std::unique_ptr<VQZephnetLogin> login;
};

}  // namespace

TEST_F(WebLogin, LoginTexts) {
    // A value of 0 for o and a null d drop their fields. An empty device still sends "udid||",
    // whereas a null one leaves udid out.
    const struct {
        int t, o;
        bool n;
        const char *d, *device, *text;
    } cases[] = {
        {5, 1, false, "dev", "id", "f|15|i|7|u|ann|p|pw|o|1|d|dev|udid|id|un|1|n|0|l|EN|t|5|"},
        {0, 0, false, nullptr, "", "f|15|i|7|u|ann|p|pw|udid||un|1|n|0|l|EN|t|0|"},
        {0, 1, true, nullptr, nullptr, "f|15|i|7|u|ann|p|pw|o|1|un|1|n|1|l|EN|t|0|"},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(login->SendLogin("ann", "pw", c.t, c.o, c.n, c.d, "EN", c.device), 1);
        // Three steps put the request on the wire without any reply.
        for (int i = 0; i < 3; i++)
            login->Update();
        EXPECT_EQ(LastSentText(), c.text);
    }
}

// A refusal is reported inside the call itself: the event is there without any Update, and the
// component does not become busy.
TEST_F(WebLogin, MissingNameOrPasswordIsRefused) {
    EXPECT_EQ(login->SendLogin(nullptr, "pw", 0, 1, false, nullptr, "EN", ""), 0);
    EXPECT_EQ(login->SendLogin("ann", nullptr, 0, 1, false, nullptr, "EN", ""), 0);
    EXPECT_EQ(observer.events, (std::vector<std::string>{"failure 15 -100", "failure 15 -100"}));
    EXPECT_FALSE(login->IsBusy());
}

TEST_F(WebLogin, Replies) {
    // A success reply needs both u and t, otherwise it turns into failure 40. The uid is stored
    // before the missing stamp is noticed, so the third case keeps "A7" without being logged in.
    // Text behind the stamp goes to the observer, and an error reply passes its own number on,
    // here 49.
    const struct {
        const char* reply;
        const char* event;
        const char* uid;
        int stamp;
        bool loggedIn;
    } cases[] = {
        {"f|15|r|s|u|A7|t|1234|gct|5|", "success 15 [gct|5|]", "A7", 1234, true},
        {"f|15|r|s|x|A7|", "failure 15 40", nullptr, 0, false},
        {"f|15|r|s|u|A7|x|1|", "failure 15 40", "A7", 0, false},
        {"f|15|r|e|49|", "failure 15 49", nullptr, 0, false},
    };
    for (const auto& c : cases) {
        // A new component keeps the uid and stamp of one case out of the next. The observer is not
        // rebuilt, so its events are cleared separately.
        SetUp();
        observer.events.clear();
        LoginWith(c.reply);
        EXPECT_EQ(observer.events, std::vector<std::string>{c.event}) << c.reply;
        if (c.uid)
            EXPECT_STREQ(login->GetUID(), c.uid) << c.reply;
        else
            EXPECT_EQ(login->GetUID(), nullptr) << c.reply;
        EXPECT_EQ(login->GetTimeStamp(), c.stamp) << c.reply;
        EXPECT_EQ(login->IsLoggedIn(), c.loggedIn) << c.reply;
    }
}

TEST_F(WebLogin, KeepAliveAndLogoutReplies) {
    LoginWith("f|15|r|s|u|A7|t|1234|");
    observer.events.clear();
    // The first keep-alive goes out at the first update after the login.
    login->Update();
    ASSERT_TRUE(login->IsBusy());
    ScriptedSocket::spLast->Reply("f|16|r|s|t|77|");
    UpdateToEnd();
    // The request carries the login's stamp 1234. The reply's 77 then replaces it, which is why
    // the logout below sends t|77.
    EXPECT_EQ(LastSentText(), "f|16|i|7|u|A7|t|1234|");
    EXPECT_EQ(login->GetTimeStamp(), 77);
    EXPECT_EQ(observer.events, std::vector<std::string>{"success 16 []"});

    ASSERT_EQ(login->SendLogout(), 1);
    // The logged-in state ends with the call, before the service has answered.
    EXPECT_FALSE(login->IsLoggedIn());
    ScriptedSocket::spLast->Reply("f|17|r|s|bye|");
    UpdateToEnd();
    EXPECT_EQ(LastSentText(), "f|17|i|7|u|A7|t|77|");
    EXPECT_EQ(observer.events.back(), "success 17 [bye|]");
}

TEST_F(WebLogin, KeepAliveIsDueOnlyAfterMoreThan50000Ms) {
    EXPECT_FALSE(login->ShouldSendKeepAlive());  // logged out
    login->SetLoggedIn(true);
    login->SendKeepAlive();
    const struct {
        uint32_t after;
        bool due;
    } cases[] = {{0, false}, {50000, false}, {50001, true}};
    // The offsets count from the keep-alive just sent. The limit itself is excluded: 50000 is not
    // yet due, 50001 is.
    uint32_t sent = webtest::g_testNow;
    for (const auto& c : cases) {
        webtest::g_testNow = sent + c.after;
        EXPECT_EQ(login->ShouldSendKeepAlive(), c.due) << c.after;
    }
    // The last case left the clock at 50001 past the send, so the logged-out state alone makes the
    // answer false here.
    login->SetLoggedIn(false);
    EXPECT_FALSE(login->ShouldSendKeepAlive());
}

TEST_F(WebLogin, NoKeepAliveFollowsALogout) {
    LoginWith("f|15|r|s|u|A7|t|1|");
    webtest::g_testNow += 60000;  // a keep-alive is due
    ASSERT_EQ(login->SendLogout(), 1);
    ScriptedSocket::spLast->Reply("f|17|r|s|");
    UpdateToEnd();
    // Further steps give a keep-alive that is still due the chance to start.
    for (int i = 0; i < 5; i++)
        login->Update();
    EXPECT_FALSE(login->IsBusy());
    for (const std::string& sent : ScriptedSocket::spLast->mSent)
        EXPECT_EQ(webtest::UnpackedRequest(sent).find("f|16|"), std::string::npos);
}

TEST_F(WebLogin, TracesCarryNoCredential) {
    testing::internal::CaptureStdout();
    LoginWith("f|15|r|s|u|Uid9Secret|t|4321|");
    login->Update();
    ScriptedSocket::spLast->Reply("f|16|r|s|t|4321|");
    UpdateToEnd();
    login->SendLogout();
    UpdateToEnd();
    std::string out = testing::internal::GetCapturedStdout();
    // Proves that the login with these values succeeded; without that, their absence from the
    // output would mean nothing.
    ASSERT_EQ(observer.events.front(), "success 15 []");
    for (const char* secret : {"|p|pw", "Uid9Secret", "4321"})
        EXPECT_EQ(out.find(secret), std::string::npos) << secret;
    // The packed request travels as the value of b, where the plain searches above would not find
    // a credential.
    EXPECT_EQ(out.find("b="), std::string::npos);
}
