// The chat stream's bounds: nesting depth and stanza size are checked on
// the raw bytes, in any pieces, before the XML library sees them; a server
// past them has its stream closed as a protocol error.
#include <gtest/gtest.h>

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <memory>
#include <string>

#include "ChatTestSupport.h"
#include "Online/Chat/ChatStreamGuard.h"

using vqlive::ChatStreamGuard;
using vqlive::VQZephnetChat;

namespace {

const std::string kHeader =
    "<?xml version='1.0'?><stream:stream xmlns='jabber:client' "
    "xmlns:stream='http://etherx.jabber.org/streams' id='g1' from='localhost' version='1.0'>";

std::string Nested(int depth) {
    std::string s;
    for (int i = 0; i < depth; ++i)
        s += "<a>";
    for (int i = 0; i < depth; ++i)
        s += "</a>";
    return s;
}

// Fed whole, then byte by byte: the same outcome.
bool Passes(const std::string& stream) {
    ChatStreamGuard whole;
    ChatStreamGuard bytes;
    bool each = true;
    for (char c : stream)
        each = bytes.Feed(&c, 1);
    const bool all = whole.Feed(stream);
    EXPECT_EQ(all, each) << stream.substr(0, 200);
    return all;
}

}  // namespace

TEST(ChatStreamGuard, BoundsDepthAndStanzaSize) {
    const size_t max = ChatStreamGuard::MAX_STANZA_BYTES;
    const std::string body = "<message to='b@x'><body>";
    const std::string end = "</body></message>";
    const struct {
        std::string stream;
        bool passes;
    } cases[] = {
        {kHeader + "<message to='a@b'><body>hi &amp; bye</body></message> </stream:stream>", true},
        // The root is level one: 31 more fit, 32 do not.
        {kHeader + Nested(ChatStreamGuard::MAX_DEPTH - 1), true},
        {kHeader + Nested(ChatStreamGuard::MAX_DEPTH), false},
        // Empty elements and markup inside values do not nest.
        {kHeader + std::string(10000, ' ').replace(0, 0, "<m>") + "</m>", true},
        {kHeader + "<m a='&lt;b>' b=\"/>\"><x/><x/><x/></m>", true},
        {kHeader + "<m>" + [] { std::string s; for (int i = 0; i < 100; ++i) s += "<x/>"; return s; }() + "</m>", true},
        // A stanza may take the whole size; one byte more fails.
        {kHeader + body + std::string(max - body.size() - end.size(), 'x') + end, true},
        {kHeader + body + std::string(max - body.size() - end.size() + 1, 'x') + end, false},
        // Each stanza has its own size.
        {kHeader + body + std::string(max / 2, 'x') + end + body + std::string(max / 2, 'x') + end, true},
        // Markup XMPP forbids.
        {kHeader + "<!-- c -->", false},
        {kHeader + "<m><![CDATA[x]]></m>", false},
        {"<!DOCTYPE x>" + kHeader, false},
        // What XML forbids, which the library's parser reads its own way.
        {kHeader + "<m a='<b>'/>", false},
        {kHeader + "<m><b</m>", false},
        {kHeader + std::string("<m>\0</m>", 8), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.passes, Passes(c.stream)) << c.stream.substr(0, 300);
}

TEST(ChatStreamGuard, StaysFailedAndStartsAnewOnReset) {
    ChatStreamGuard guard;
    EXPECT_FALSE(guard.Feed(kHeader + Nested(40)));
    EXPECT_FALSE(guard.Feed("<m/>"));
    EXPECT_TRUE(guard.Failed());
    guard.Reset();
    EXPECT_TRUE(guard.Feed(kHeader + "<m/>"));
}

// A server that answers the stream with a stanza nested past the bound: the
// chat closes the stream as a protocol error, and the deep stanza never
// reaches the library (whose recursion it would otherwise tie up).
TEST(ChatStreamGuard, AServerPastTheDepthBoundIsCutOff) {
    int listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    ASSERT_EQ(0, bind(listener, reinterpret_cast<sockaddr*>(&a), len));
    ASSERT_EQ(0, listen(listener, 4));
    ASSERT_EQ(0, getsockname(listener, reinterpret_cast<sockaddr*>(&a), &len));
    RecordingObserver observer;
    SentCounter log;
    VQZephnetChat chat;
    chat.SetServer("127.0.0.1");
    chat.SetServerPort(ntohs(a.sin_port));
    chat.SetDomain("localhost");
    chat.SetRequireTls(false);
    chat.RegisterChatObserver(&observer);
    ASSERT_TRUE(chat.Login("alice", "secret"));
    int server = -1;
    ASSERT_TRUE(PumpUntil({&chat}, [&] {
        pollfd p{listener, POLLIN, 0};
        return poll(&p, 1, 0) == 1 && (server = accept(listener, nullptr, nullptr)) >= 0;
    }));
    const std::string hostile = kHeader + "<message from='x@localhost'>" + Nested(2000) + "</message>";
    ASSERT_EQ(static_cast<ssize_t>(hostile.size()), write(server, hostile.data(), hostile.size()));
    ASSERT_TRUE(PumpUntil({&chat}, [&] { return observer.Count("disconnect") > 0; }));
    EXPECT_EQ(gloox::ConnParseError, observer.Last("disconnect").number);
    EXPECT_EQ(nullptr, chat.GetClient());
    close(server);
    close(listener);
}
