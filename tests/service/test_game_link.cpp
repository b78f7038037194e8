// The service's side of the game-server link: the handshake, the keep-alive
// echo and the login by user id, fed as raw frames.
#include <gtest/gtest.h>

#include <string>

#include "AccountStore.h"
#include "support/QuickAccountStore.h"
#include "GameLink.h"
#include "support/TempDir.h"

namespace {

std::string Frame(const std::string& body) {
    std::string out;
    AppendFrame(out, body);
    return out;
}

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

Fed Feed(GameLink& link, AccountStore& store, const std::string& bytes) {
    Fed f;
    f.open = link.Receive(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), store, f.out);
    return f;
}

class GameLinkTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(store.Open(dir.Path() + "accounts.db")); }
    TempDir dir;
    QuickAccountStore store;
    GameLink link;
};

}  // namespace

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

TEST_F(GameLinkTest, LoginTakesAKnownUserIdOnly) {
    ASSERT_TRUE(store.CreateAccount("ann", "pw"));
    std::string uid;
    ASSERT_EQ(store.Login("ann", "pw", uid), AccountStore::eLoginOk);
    ASSERT_TRUE(Feed(link, store, Handshake(1234, 1234)).open);

    std::string zero(4, '\0');
    Fed wrong = Feed(link, store, Frame("gri" + std::string(1, char(3)) + "abc" + zero));
    EXPECT_EQ(wrong.out, Frame("grieu"));
    EXPECT_FALSE(link.IsLoggedIn());
    Fed right = Feed(link, store, Frame("gri" + std::string(1, char(uid.size())) + uid + zero));
    EXPECT_EQ(right.out, Frame("gris"));
    EXPECT_TRUE(link.IsLoggedIn());
    // A login cut short (no integer behind the id) is refused.
    GameLink other;
    Feed(other, store, Handshake(1234, 1234));
    EXPECT_EQ(Feed(other, store, Frame("gri" + std::string(1, char(uid.size())) + uid)).out, Frame("grieu"));
}
