// The service's command line: each flag's value, and the values refused.
#include <gtest/gtest.h>

#include <vector>

#include "ServiceSettings.h"
#include "support/TempDir.h"

namespace {

// Builds an argv in the shape main gets it: the program name goes in slot 0, so the flags start at
// index 1. args is taken by value, so the insert leaves the caller's list alone. Unlike main's
// argv the array has no closing null pointer, so the count passed is its only bound. The
// const_cast only meets the parameter type: the strings are literals and must not be written to.
bool Parse(std::vector<const char*> args, ServiceSettings& out, std::string& error) {
    args.insert(args.begin(), "zaxservice");
    return ParseServiceSettings(int(args.size()), const_cast<char**>(args.data()), out, error);
}

}  // namespace

TEST(ServiceSettingsTest, FlagsSetTheirValues) {
    ServiceSettings s;
    std::string error;
    ASSERT_TRUE(Parse({"--web-host", "0.0.0.0", "--web-port", "8080", "--game-port", "0", "--product", "4711",
                       "--hash-ops", "3", "--hash-mem-kib", "1024", "--request-seconds", "5", "--idle-seconds",
                       "30", "--per-address", "8", "--max-connections", "20000", "--session-seconds", "600",
                       "--picture-quota", "4", "--message-quota", "50", "--friend-quota", "7", "--store-key-quota",
                       "9"},
                      s, error))
        << error;
    EXPECT_EQ(s.sessionSeconds, 600);
    EXPECT_EQ(s.quotas.pictures, 4);
    EXPECT_EQ(s.quotas.messages, 50);
    EXPECT_EQ(s.quotas.friends, 7);
    EXPECT_EQ(s.quotas.storeKeys, 9);
    // A fresh object still holds the default, so the 600 above came from the flag.
    EXPECT_EQ(ServiceSettings().sessionSeconds, 3600);
    // The upper value is one second past 30 days (30 * 86400 = 2592000). Each refused parse gets
    // its own object, since s is still checked below.
    for (const char* bad : {"0", "2592001", "x"}) {
        ServiceSettings refused;
        EXPECT_FALSE(Parse({"--session-seconds", bad}, refused, error)) << bad;
    }
    EXPECT_EQ(s.requestSeconds, 5);
    EXPECT_EQ(s.idleSeconds, 30);
    EXPECT_EQ(s.perAddress, 8);
    EXPECT_EQ(s.maxConnections, 20000);
    EXPECT_EQ(s.webHost, "0.0.0.0");
    EXPECT_EQ(s.webPort, 8080);
    EXPECT_EQ(s.gamePort, 0);
    EXPECT_EQ(s.productId, "4711");
    EXPECT_EQ(s.hashCost.ops, 3u);
    // The flag counts KiB and the setting bytes: 1024 becomes 1024 * 1024 = 1048576.
    EXPECT_EQ(s.hashCost.memBytes, 1024u * 1024u);
}

TEST(ServiceSettingsTest, HashWorkersAndLoginLimitsHaveTheirFlags) {
    ServiceSettings s;
    std::string error;
    ASSERT_TRUE(Parse({"--hash-workers", "2", "--hash-queue", "16", "--login-address-tries", "7",
                       "--login-account-tries", "3", "--login-backoff-seconds", "2", "--login-backoff-max-seconds",
                       "60"},
                      s, error))
        << error;
    EXPECT_EQ(s.hashWorkers, 2);
    EXPECT_EQ(s.hashQueue, 16);
    EXPECT_EQ(s.login.addressTries, 7);
    EXPECT_EQ(s.login.accountTries, 3);
    EXPECT_EQ(s.login.backoffSeconds, 2);
    EXPECT_EQ(s.login.backoffMaxSeconds, 60);
    for (const char* flag : {"--hash-workers", "--hash-queue", "--login-address-tries", "--login-account-tries",
                             "--login-backoff-seconds", "--login-backoff-max-seconds"}) {
        ServiceSettings bad;
        EXPECT_FALSE(Parse({flag, "0"}, bad, error)) << flag;
        // error is shared by all the parses here, but no flag's name is contained in another's, so
        // a message left from an earlier round would fail this check.
        EXPECT_NE(error.find(flag), std::string::npos) << error;
    }
}

// A host is an IPv4 or IPv6 address, "localhost" (the default: both
// loopbacks) or "any"; the chat server's address may be IPv6 too.
TEST(ServiceSettingsTest, HostsAndTheChatAddressTakeBothFamilies) {
    ServiceSettings s;
    std::string error;
    // Read before any parse, so these are the defaults of the object itself.
    EXPECT_EQ(s.webHost, "localhost");
    EXPECT_EQ(s.gameHost, "localhost");
    ASSERT_TRUE(Parse({"--web-host", "::1", "--game-host", "any", "--chat-auth-from", "fe80::1"}, s, error)) << error;
    EXPECT_EQ(s.webHost, "::1");
    EXPECT_EQ(s.gameHost, "any");
    EXPECT_EQ(s.chatAuthFrom, "fe80::1");
    ASSERT_TRUE(Parse({"--web-host", "localhost", "--game-host", "::"}, s, error)) << error;
}

TEST(ServiceSettingsTest, TheHashCostDefaultsToTheInteractiveOne) {
    ServiceSettings s;
    std::string error;
    // With no flags the parser gets the program name alone, a count of 1, and must accept it.
    ASSERT_TRUE(Parse({}, s, error));
    EXPECT_EQ(s.hashCost.ops, AccountStore::INTERACTIVE_COST.ops);
    EXPECT_EQ(s.hashCost.memBytes, AccountStore::INTERACTIVE_COST.memBytes);
}

TEST(ServiceSettingsTest, BadValuesAreRefusedWithTheFlagNamed) {
    // Several values sit just past an edge: 65536 is one more than 16 bits hold, and 1048577 KiB
    // is one over 1 GiB. 18446744073709551615 fits 64 bits, but times 1024 it would wrap there, so
    // the range has to be checked before the conversion to bytes. "80x", "1e3" and "::1x" start
    // like good values, so a parser that stops at the first odd character would take them. "--db"
    // comes without its value.
    const std::vector<std::vector<const char*>> cases = {
        {"--web-port", "65536"},        {"--web-port", "-1"},          {"--game-port", "80x"},
        {"--hash-ops", "0"},            {"--hash-ops", "-2"},          {"--hash-ops", "99999999999999999999"},
        {"--hash-ops", ""},             {"--hash-mem-kib", "7"},       {"--hash-mem-kib", "1048577"},
        {"--hash-mem-kib", "1e3"},      {"--hash-mem-kib", "18446744073709551615"},
        {"--request-seconds", "0"},     {"--idle-seconds", "86401"},   {"--per-address", "-1"},
        {"--max-connections", "x"},     {"--no-such-flag", "1"},       {"--db"},
        {"--web-host", "example.org"},  {"--game-host", "::1x"},       {"--chat-auth-from", "localhost"},
        {"--chat-auth-from", "1.2.3"},
    };
    for (const auto& args : cases) {
        ServiceSettings s;
        // New for each case, so the flag's name found below can only come from this parse.
        std::string error;
        EXPECT_FALSE(Parse(args, s, error)) << args[0] << " " << (args.size() > 1 ? args[1] : "");
        EXPECT_NE(error.find(args[0]), std::string::npos) << error;
    }
}

// Each stored hash keeps its cost: accounts made before a change of the
// setting still log in, whichever way it went.
TEST(ServiceSettingsTest, AHashMadeAtOneCostIsCheckedAtAnother) {
    TempDir dir;
    AccountStore store;
    ASSERT_TRUE(store.Open(dir.Path() + "accounts.db"));
    ASSERT_TRUE(store.SetHashCost(AccountStore::LEAST_COST));
    ASSERT_TRUE(store.CreateAccount("ann", "secret"));
    ASSERT_TRUE(store.SetHashCost(AccountStore::INTERACTIVE_COST));
    ASSERT_TRUE(store.CreateAccount("bob", "secret"));
    // Both accounts now log in under the least cost: ann's hash was made at it, bob's at the
    // interactive one, so bob's login passes only if the check uses the cost kept with the hash.
    ASSERT_TRUE(store.SetHashCost(AccountStore::LEAST_COST));
    std::string uid;
    EXPECT_EQ(store.Login("ann", "secret", uid), AccountStore::eLoginOk);
    EXPECT_EQ(store.Login("bob", "secret", uid), AccountStore::eLoginOk);
    // One letter in another case must still fail, which shows that the check at a differing cost
    // really compares the password.
    EXPECT_EQ(store.Login("bob", "secreT", uid), AccountStore::eLoginBadPassword);
    EXPECT_FALSE(store.SetHashCost({0, AccountStore::LEAST_COST.memBytes}));
    // 2 GiB. The size_t matters: 2 << 30 is 2147483648, one more than a 32-bit int holds.
    EXPECT_FALSE(store.SetHashCost({1, size_t(2) << 30}));
}
