// The service's side of the game-server link: the handshake, the keep-alive
// echo and the login by user id, fed as raw frames.
#include <gtest/gtest.h>

#include <string>

#include "AccountStore.h"
#include "support/QuickAccountStore.h"
#include "GameLink.h"
#include "support/TempDir.h"

namespace {

// Both the input and the expected replies are built with AppendFrame, so the tests compare whole
// frames without spelling out the framing.
std::string Frame(const std::string& body) {
    std::string out;
    AppendFrame(out, body);
    return out;
}

// Sends both numbers as four bytes, highest first: 1000 is 0x3E8 and goes out as 00 00 03 E8.
std::string Handshake(int w, int r) {
    auto num = [](int v) {
        return std::string{char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
    };
    return Frame("sw" + num(w)) + Frame("sr" + num(r));
}

struct Fed {
    bool open;
    std::string out;
};

// Starts with an empty out, so the result holds only the replies to these bytes.
Fed Feed(GameLink& link, AccountStore& store, const std::string& bytes) {
    Fed f;
    f.open = link.Receive(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), store, f.out);
    return f;
}

class GameLinkTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(store.Open(dir.Path() + "accounts.db")); }
    // Declared before the store, so it is destroyed after it.
    TempDir dir;
    QuickAccountStore store;
    GameLink link;
};

}  // namespace

// 1000 and 9998 are the outermost numbers taken, with 999 and 9999 just outside; 5000 and 5001 are
// both in range but differ.
TEST_F(GameLinkTest, TheSameNumberInRangeEstablishesTheLink) {
    struct Case {
        int w, r;
        bool ok;
    } cases[] = {{1000, 1000, true}, {9998, 9998, true}, {5000, 5001, false}, {999, 999, false}, {9999, 9999, false}};
    for (const Case& c : cases) {
        GameLink fresh;
        Fed f = Feed(fresh, store, Handshake(c.w, c.r));
        EXPECT_EQ(f.open, c.ok) << c.w << " " << c.r;
        EXPECT_EQ(f.out, Frame(c.ok ? "ss" : "se")) << c.w << " " << c.r;
        EXPECT_EQ(fresh.IsEstablished(), c.ok);
    }
}

TEST_F(GameLinkTest, FramesSplitAnywhereAreReadWhole) {
    std::string bytes = Handshake(4242, 4242) + Frame("ga");
    std::string out;
    // One byte per call is the finest split there is. The replies gather in the same out, and the
    // link must stay open after every byte.
    for (char c : bytes) {
        ASSERT_TRUE(link.Receive(reinterpret_cast<const unsigned char*>(&c), 1, store, out));
    }
    EXPECT_EQ(out, Frame("ss") + Frame("ga"));
}

TEST_F(GameLinkTest, GameFramesBeforeTheHandshakeEndTheLink) {
    Fed f = Feed(link, store, Frame("ga"));
    EXPECT_FALSE(f.open);
    EXPECT_EQ(f.out, Frame("se"));
}

// The id of an account with a live web session, and nothing else: the id
// alone would be a password that never changes.
TEST_F(GameLinkTest, LoginTakesTheIdOfALiveSessionOnly) {
    long long now = 1000000;
    // The clock reads now by reference, so adding to now moves the store's time without waiting.
    store.SetClock([&now] { return now; });
    store.SetSessionSeconds(60);
    ASSERT_TRUE(store.CreateAccount("ann", "pw"));
    std::string uid;
    ASSERT_EQ(store.Login("ann", "pw", uid), AccountStore::eLoginOk);
    std::string zero(4, '\0');
    // Each try gets a fresh link, so an earlier login cannot colour the result. The frame is
    // "gri", one byte for the id's length, the id and a four-byte integer, here zero.
    auto login = [&](const std::string& id) {
        GameLink fresh;
        EXPECT_TRUE(Feed(fresh, store, Handshake(1234, 1234)).open);
        std::string out = Feed(fresh, store, Frame("gri" + std::string(1, char(id.size())) + id + zero)).out;
        EXPECT_EQ(fresh.IsLoggedIn(), out == Frame("gris"));
        return out == Frame("gris");
    };
    int stamp = 0;
    EXPECT_FALSE(login(uid)) << "no session";
    ASSERT_TRUE(store.StartSession(uid, stamp));
    EXPECT_FALSE(login("abc")) << "unknown id";
    EXPECT_TRUE(login(uid)) << "live session";
    // Exactly the session's length: at 1000060 a session started at 1000000 has already run out.
    now += 60;
    EXPECT_FALSE(login(uid)) << "ran out";
    ASSERT_TRUE(store.StartSession(uid, stamp));
    ASSERT_TRUE(store.EndSession(uid, stamp));
    EXPECT_FALSE(login(uid)) << "logged out";
    // A login cut short (no integer behind the id) is refused.
    ASSERT_TRUE(store.StartSession(uid, stamp));
    GameLink other;
    Feed(other, store, Handshake(1234, 1234));
    // The session is live here, so the refusal can only come from the missing integer.
    EXPECT_EQ(Feed(other, store, Frame("gri" + std::string(1, char(uid.size())) + uid)).out, Frame("grieu"));
}
