// The login component against the online service program on loopback:
// login, keep-alive and logout, a login elsewhere replacing the session, and
// the terms stamp.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <memory>

#include "AccountStore.h"
#include "support/QuickAccountStore.h"
#include "Online/Web/CDozaSocket.h"
#include "Online/Web/VQZephnetLogin.h"
#include "ProfileStore.h"
#include "support/OnlineService.h"
#include "support/WebFakes.h"

using namespace vqlive;
using webtest::RecordingObserver;

namespace {

// Runs the component over real sockets against a service program with its own database in a
// temporary folder. Network waits take real time, but keep-alives follow the test clock, so a test
// makes one due by moving g_testNow.
class WebService : public ::testing::Test {
protected:
    // The account and the first terms are stored before the service starts. The settings come
    // after the start, because they contain the port the service reports.
    void SetUp() override {
        CDozaSocket::Startup();
        service.reset(new OnlineService(dir.Path() + "service.db"));
        ASSERT_TRUE(service->AddAccount("ann", "s3cret-pw"));
        ASSERT_TRUE(SetTerms("Be kind."));
        ASSERT_TRUE(service->Start()) << service->Output();
        webtest::WriteConfig(dir,
                             "http://127.0.0.1:" + std::to_string(service->WebPort()) + "/ope/GenericZephnet_v1.php",
                             OnlineService::PRODUCT_ID);
        webtest::g_testNow = 100000;
    }
    // The logins are locals of the test bodies and already gone here, so the service stops next
    // and the socket layer is closed last.
    void TearDown() override {
        service.reset();
        CDozaSocket::Clearup();
    }
    // The login keeps a pointer to the observer, so callers declare the observer first and it
    // outlives the login.
    std::unique_ptr<VQZephnetLogin> NewLogin(RecordingObserver& observer) {
        std::unique_ptr<VQZephnetLogin> login(new VQZephnetLogin(dir.Path().c_str()));
        login->RegisterObserver(&observer);
        login->SetClock(webtest::TestClock);
        return login;
    }
    // Steps the component until the observer holds count events (at most 10 s).
    static bool Await(VQZephnetLogin& login, RecordingObserver& observer, size_t count) {
        // The count is the total since the observer was made, not the number of new events, so
        // successive calls in a test pass 2, 3, 4 and so on.
        for (int i = 0; i < 5000 && observer.events.size() < count; i++) {
            login.Update();
            usleep(2000);
        }
        return observer.events.size() >= count;
    }
    static int LogIn(VQZephnetLogin& login, RecordingObserver& observer) {
        size_t before = observer.events.size();
        login.SendLogin("ann", "s3cret-pw", 0, 1, false, nullptr, "EN", "");
        // A 1 means that an event arrived, which may also be a failure; the tests therefore
        // compare the event text as well.
        return Await(login, observer, before + 1) ? 1 : 0;
    }

    // New terms, as the service's keeper would set them.
    bool SetTerms(const std::string& text) {
        // Opens the service's database file directly, which the tests do both before the start and
        // while the service is running.
        QuickAccountStore store;
        ProfileStore profiles(store);
        return store.Open(dir.Path() + "service.db") && profiles.SetTerms("EN", text);
    }

    TempDir dir;
    std::unique_ptr<OnlineService> service;
};

}  // namespace

TEST_F(WebService, LoginKeepAliveLogout) {
    RecordingObserver observer;
    auto login = NewLogin(observer);
    ASSERT_TRUE(LogIn(*login, observer));
    ASSERT_EQ(observer.events, std::vector<std::string>{"success 15 [gct|1|]"});
    ASSERT_TRUE(login->IsLoggedIn());
    ASSERT_NE(login->GetUID(), nullptr);
    int stamp = login->GetTimeStamp();
    EXPECT_GT(stamp, 0);

    // The first update after the login sends the keep-alive.
    ASSERT_TRUE(Await(*login, observer, 2));
    EXPECT_EQ(observer.events[1], "success 16 []");
    EXPECT_EQ(login->GetTimeStamp(), stamp);

    // The service sends no push notifications, so it has nothing to say.
    login->SendGetAPNSInfo();
    ASSERT_TRUE(Await(*login, observer, 3));
    EXPECT_EQ(observer.events[2], "success 83 []");

    login->SendLogout();
    ASSERT_TRUE(Await(*login, observer, 4));
    EXPECT_EQ(observer.events[3], "success 17 []");
    EXPECT_FALSE(login->IsLoggedIn());

    // The ended session keeps nothing alive.
    login->SetLoggedIn(true);
    // The flag set above lives in the component alone, while the service has already ended the
    // session. One millisecond past the limit a keep-alive goes out and is answered with 61.
    webtest::g_testNow += 50001;
    ASSERT_TRUE(Await(*login, observer, 5));
    EXPECT_EQ(observer.events[4], "failure 16 61");
}

TEST_F(WebService, ALoginFromAnotherProcessReplacesTheSession) {
    RecordingObserver observer;
    auto login = NewLogin(observer);
    ASSERT_TRUE(LogIn(*login, observer));
    ASSERT_EQ(observer.events, std::vector<std::string>{"success 15 [gct|1|]"});
    // The first keep-alive is finished before the fork, so the next one is not due until the clock
    // is moved below.
    ASSERT_TRUE(Await(*login, observer, 2));
    ASSERT_EQ(observer.events[1], "success 16 []");

    // The child works on a copy of the memory, so its events never reach the parent's observer.
    // The parent learns the outcome from the exit code.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        RecordingObserver other;
        auto second = NewLogin(other);
        bool ok = LogIn(*second, other) && other.events[0] == "success 15 [gct|1|]";
        // Leaves without running destructors or the rest of the test; a normal return would take
        // the child through TearDown, which belongs to the parent.
        _exit(ok ? 0 : 1);
    }
    int status = 0;
    // Waiting here makes sure that the second login is complete before the first session's
    // keep-alive is tried.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    webtest::g_testNow += 50001;
    ASSERT_TRUE(Await(*login, observer, 3));
    EXPECT_EQ(observer.events[2], "failure 16 61");
}

// The login hands on the terms stamp, which changes with the terms.
TEST_F(WebService, TheLoginCarriesTheTermsStamp) {
    RecordingObserver observer;
    auto login = NewLogin(observer);
    ASSERT_TRUE(LogIn(*login, observer));
    EXPECT_EQ(observer.events.back(), "success 15 [gct|1|]");
    // Changing the text raises the stamp from 1 to 2 without restarting the service.
    ASSERT_TRUE(SetTerms("Be kinder."));
    RecordingObserver later;
    auto again = NewLogin(later);
    ASSERT_TRUE(LogIn(*again, later));
    EXPECT_EQ(later.events, std::vector<std::string>{"success 15 [gct|2|]"});
}
