// Guessing passwords through the web API: an unknown name is answered as a
// wrong password by every request that checks one, and wrong passwords make
// their name and their address wait, longer with each one past the free
// ones. The clock is the test's own.
#include <gtest/gtest.h>

#include "support/QuickAccountStore.h"
#include "support/TempDir.h"
#include "WebApi.h"

namespace {

const uint32_t HOME = 1, OTHER = 2, THIRD = 3;

LoginLimits TestLimits() {
    LoginLimits limits;
    limits.addressTries = 4;
    limits.accountTries = 2;
    limits.backoffSeconds = 10;
    limits.backoffMaxSeconds = 40;
    return limits;
}

class LoginGuardTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(store.Open(dir.Path() + "accounts.db"));
        ASSERT_TRUE(store.CreateAccount("ann", "secret"));
        api.Gate().Guard().SetClock([this] { return now; });
    }
    std::string Ask(const std::string& text, const PeerAddress& address = HOME) {
        RequestText request;
        EXPECT_TRUE(ParseRequestText(text, request)) << text;
        return api.Answer(request, address);
    }
    std::string Login(const std::string& name, const std::string& password, const PeerAddress& address = HOME) {
        return Ask("f|15|i|4711|u|" + name + "|p|" + password + "|n|0|", address);
    }
    bool LoggedIn(const std::string& name, const std::string& password, const PeerAddress& address = HOME) {
        return Login(name, password, address).rfind("f|15|r|s|u|", 0) == 0;
    }
    TempDir dir;
    QuickAccountStore store;
    WebApi api{store, "4711", TestLimits()};
    double now = 1000;
};

}  // namespace

// Each request that checks a password answers an unknown name exactly as a
// wrong password for a name that exists.
TEST_F(LoginGuardTest, AnUnknownNameIsAnsweredAsAWrongPassword) {
    const char* requests[] = {
        "f|15|i|4711|u|%s|p|guess|n|0|",                 // log in
        "f|14|i|4711|u|%s|p|guess|nu|newname|o|1|",      // change the name
        "f|50|i|4711|u|%s|p|guess|np|fresh1|vp|fresh1|",  // change the password
        "f|51|i|4711|u|%s|p|guess|ne|a@b.c|",            // change the e-mail address
        "f|54|i|4711|u|%s|p|guess|nc|FR|",               // change the country
    };
    for (const char* request : requests) {
        char known[128], unknown[128];
        snprintf(known, sizeof known, request, "ann");
        snprintf(unknown, sizeof unknown, request, "nobody");
        // From addresses and names of their own: no wait comes into it.
        now += 1000;
        std::string wrong = Ask(known, HOME), none = Ask(unknown, OTHER);
        EXPECT_EQ(none, wrong) << request;
        EXPECT_NE(wrong.find("|r|e|49|"), std::string::npos) << wrong;
    }
}

// Past the free wrong passwords a name waits, whoever asks and whatever the
// password; the wait doubles with each further wrong one, up to the longest.
TEST_F(LoginGuardTest, WrongPasswordsMakeTheNameWaitLongerEachTime) {
    // Each guess from an address of its own: only the name's count grows.
    uint32_t guesser = 100;
    auto guess = [&] { EXPECT_EQ(Login("ann", "guess", guesser++), "f|15|r|e|49|"); };
    guess();
    guess();
    // Two free ones: the right password still opens it.
    EXPECT_TRUE(LoggedIn("ann", "secret", THIRD));
    // A right password clears the count; three wrong ones make it wait 10 s.
    for (int i = 0; i < 3; ++i)
        guess();
    EXPECT_FALSE(LoggedIn("ann", "secret", THIRD));
    now += 9;
    EXPECT_FALSE(LoggedIn("ann", "secret", THIRD));
    now += 2;
    guess();  // now 20 s
    now += 11;
    EXPECT_FALSE(LoggedIn("ann", "secret", THIRD));
    now += 10;
    guess();  // now 40 s, the longest
    now += 39;
    EXPECT_FALSE(LoggedIn("ann", "secret", THIRD));
    now += 2;
    guess();  // still 40 s
    now += 39;
    EXPECT_FALSE(LoggedIn("ann", "secret", THIRD));
    now += 2;
    EXPECT_TRUE(LoggedIn("ann", "secret", THIRD));
}

// An unknown name waits as a known one does: the waits tell nothing either.
TEST_F(LoginGuardTest, AnUnknownNameWaitsAsAKnownOneDoes) {
    for (const char* name : {"ann", "nobody"}) {
        SCOPED_TRACE(name);
        uint32_t from = 10;
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(Login(name, "guess", from++), "f|15|r|e|49|");
        // Waiting: answered at once, checked against nothing.
        EXPECT_EQ(Login(name, "secret", from++), "f|15|r|e|49|");
        now += 11;
        EXPECT_EQ(Login(name, "guess", from++), "f|15|r|e|49|");
    }
}

// One address trying many names waits past its own free wrong passwords,
// for every name; other addresses go on. A right password does not clear
// an address's count.
TEST_F(LoginGuardTest, AnAddressTryingManyNamesWaits) {
    EXPECT_EQ(Login("nobody1", "guess"), "f|15|r|e|49|");
    EXPECT_EQ(Login("nobody2", "guess"), "f|15|r|e|49|");
    EXPECT_TRUE(LoggedIn("ann", "secret"));
    EXPECT_EQ(Login("nobody3", "guess"), "f|15|r|e|49|");
    EXPECT_EQ(Login("nobody4", "guess"), "f|15|r|e|49|");
    EXPECT_EQ(Login("nobody5", "guess"), "f|15|r|e|49|");
    EXPECT_FALSE(LoggedIn("ann", "secret"));
    EXPECT_TRUE(LoggedIn("ann", "secret", OTHER));
    // The password changes check the same way.
    EXPECT_EQ(Ask("f|54|i|4711|u|ann|p|secret|nc|FR|"), "f|54|r|e|49|");
    now += 11;
    EXPECT_TRUE(LoggedIn("ann", "secret"));
}

// An IPv6 caller is counted by its /64 network, which one line holds whole;
// an IPv4-mapped address is its IPv4 address.
TEST_F(LoginGuardTest, AnIpv6NetworkCountsAsOneAddress) {
    auto at = [](const char* text) {
        PeerAddress address;
        EXPECT_TRUE(PeerAddress::Parse(text, address)) << text;
        return address;
    };
    const char* sameLine[] = {"2001:db8::1", "2001:db8::2", "2001:db8::ffff:1", "2001:db8::3", "2001:db8::4"};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(Login("nobody" + std::to_string(i), "guess", at(sameLine[i])), "f|15|r|e|49|");
    EXPECT_FALSE(LoggedIn("ann", "secret", at("2001:db8::99")));
    EXPECT_TRUE(LoggedIn("ann", "secret", at("2001:db8:0:1::1")));
    for (int i = 0; i < 5; ++i)
        Login("nobody" + std::to_string(i), "guess", at("::ffff:10.0.0.1"));
    EXPECT_FALSE(LoggedIn("ann", "secret", at("10.0.0.1")));
    EXPECT_TRUE(LoggedIn("ann", "secret", at("10.0.0.2")));
}

// The counts are forgotten once a name or address has long been quiet.
TEST_F(LoginGuardTest, AQuietNameIsForgotten) {
    for (int i = 0; i < 3; ++i)
        Login("ann", "guess", OTHER);
    now += 11;
    Login("ann", "guess", OTHER);  // the fourth: a 20 s wait
    now += 4 * 40 + 21;
    // Forgotten: two free wrong passwords again.
    EXPECT_EQ(Login("ann", "guess", THIRD), "f|15|r|e|49|");
    EXPECT_EQ(Login("ann", "guess", THIRD), "f|15|r|e|49|");
    EXPECT_TRUE(LoggedIn("ann", "secret", THIRD));
}

// Guesses sent at once, before any is answered, count as wrong ones while
// their hashes are at work: past the free tries the next is refused before
// a hash is queued, for the name and for the address alike; a check that
// no worker took gives its try back.
TEST_F(LoginGuardTest, GuessesAtWorkCountBeforeTheirHashesAreDone) {
    auto begin = [&](const std::string& name, const PeerAddress& from) {
        RequestText request;
        EXPECT_TRUE(ParseRequestText("f|15|i|4711|u|" + name + "|p|guess|n|0|", request));
        return api.Begin(request, from);
    };
    // The name: two free tries, each from an address of its own.
    PendingAnswer first = begin("ann", 100), second = begin("ann", 101);
    ASSERT_TRUE(first.Waits());
    ASSERT_TRUE(second.Waits());
    PendingAnswer third = begin("ann", 102);
    EXPECT_FALSE(third.Waits());
    EXPECT_EQ(third.text, "f|15|r|e|49|");
    second.abandon();
    PendingAnswer again = begin("ann", 103);
    ASSERT_TRUE(again.Waits());
    EXPECT_EQ(first.Settle(), "f|15|r|e|49|");
    EXPECT_EQ(again.Settle(), "f|15|r|e|49|");
    // Both free tries spent and none at work: one more may be checked, and
    // while it is, no other.
    PendingAnswer past = begin("ann", 104);
    ASSERT_TRUE(past.Waits());
    EXPECT_FALSE(begin("ann", 105).Waits());
    EXPECT_EQ(past.Settle(), "f|15|r|e|49|");
    EXPECT_FALSE(begin("ann", 106).Waits());  // now the back-off
    // The address: four free tries over any names.
    std::vector<PendingAnswer> atWork;
    for (int i = 0; i < 4; ++i) {
        atWork.push_back(begin("nobody" + std::to_string(i), HOME));
        ASSERT_TRUE(atWork.back().Waits()) << i;
    }
    EXPECT_FALSE(begin("nobody9", HOME).Waits());
    EXPECT_TRUE(begin("nobody9", OTHER).Waits());
}
