// The HTTP exchange of the web components: the request bytes, and replies
// gathered over chunks until their Content-Length.
#include <gtest/gtest.h>

#include "Online/Web/VQZephnetHttp.h"
#include "support/WebFakes.h"

using namespace vqlive;
using webtest::ScriptedSocket;

namespace {

// Drives VQZephnetHttp directly, one UpdateRequest at a time, against a scripted socket. The
// factory and the version text are declared before http, so both exist when it is built and
// outlast it.
class WebExchange : public ::testing::Test {
protected:
    // Runs steps until the exchange ends, at most limit of them; the count.
    int RunToEnd(int limit = 50) {
        int steps = 0;
        // Without a scripted reply the exchange stays in progress, so the limit ends the loop; a
        // limit of 4 is enough to send a request whole.
        while (http.IsInProgress() && steps < limit) {
            http.UpdateRequest();
            steps++;
        }
        return steps;
    }
    // The same socket serves one send after another, so its list of sent requests grows throughout
    // a test.
    ScriptedSocket& Socket() { return *ScriptedSocket::spLast; }

    webtest::ScriptedFactory factory;
    char version[2] = "3";
    VQZephnetHttp http{"h", 80, version};
};

}  // namespace

TEST_F(WebExchange, GetAndPostBytes) {
    ASSERT_TRUE(http.sendByGet("scheme://h/p.php", "b=ABC"));
    RunToEnd(4);
    ASSERT_EQ(Socket().mSent.size(), 1u);
    EXPECT_EQ(Socket().mSent[0], "GET scheme://h/p.php?b=ABC&v=3 HTTP/1.1\r\nHost: h\r\n\r\n");

    // The GET above was never answered; a new send may start all the same and takes its place.
    ASSERT_TRUE(http.sendByPost("scheme://h/p.php", "b=ABC"));
    RunToEnd(4);
    ASSERT_EQ(Socket().mSent.size(), 2u);
    // The version goes into the body of a POST and counts towards its length: "b=ABC&v=3" has 9
    // bytes. In a GET it ends the query of the URL instead.
    EXPECT_EQ(Socket().mSent[1],
              "POST scheme://h/p.php HTTP/1.1\r\nHost: h\r\nContent-type: application/x-www-form-urlencoded\r\n"
              "Content-length: 9\r\n\r\nb=ABC&v=3");

    ASSERT_TRUE(http.sendByGetWithNoVer("scheme://h/p.php", "b=ABC"));
    RunToEnd(4);
    ASSERT_EQ(Socket().mSent.size(), 3u);
    EXPECT_EQ(Socket().mSent[2], "GET scheme://h/p.php?b=ABC HTTP/1.1\r\nHost: h\r\n\r\n");
}

// A GET without the version has room for four more bytes (no "&v=3"), and
// needs no version at all.
TEST_F(WebExchange, GetWithoutVersionFitsItsOwnLimit) {
    const std::string fits(980, 'A');  // 43 bytes around it make 1023
    // With "&v=3" the same parameters make 1027 bytes, four over the limit of 1023.
    EXPECT_FALSE(http.sendByGet("scheme://h/p.php", fits.c_str()));
    EXPECT_TRUE(http.sendByGetWithNoVer("scheme://h/p.php", fits.c_str()));
    // One more letter makes 1024 bytes, so the limit holds exactly here too.
    EXPECT_FALSE(http.sendByGetWithNoVer("scheme://h/p.php", (fits + "A").c_str()));
    EXPECT_FALSE(http.sendByGetWithNoVer(nullptr, "b=A"));

    // A missing version does not spoil the object: only the send that has to append it is refused.
    VQZephnetHttp noVersion{"h", 80, nullptr};
    EXPECT_FALSE(noVersion.sendByGet("scheme://h/p.php", "b=A"));
    EXPECT_TRUE(noVersion.sendByGetWithNoVer("scheme://h/p.php", "b=A"));
}

TEST_F(WebExchange, HostHeaderKeepsThePortOfTheUrl) {
    // The object was made for host h and port 80, yet the header follows the URL of the request. A
    // URL without a port gives the bare host, as in the requests above.
    ASSERT_TRUE(http.sendByGet("http://127.0.0.1:8080/p", "b=A"));
    RunToEnd(4);
    ASSERT_EQ(Socket().mSent.size(), 1u);
    EXPECT_NE(Socket().mSent[0].find("\r\nHost: 127.0.0.1:8080\r\n"), std::string::npos);
}

TEST_F(WebExchange, RefusesWhatItCannotSendWhole) {
    // 1000 letters and the 47 bytes around them pass the limit of 1023. The other refusals are a
    // missing URL, one without slashes before a host, and a host name of 256 characters.
    EXPECT_FALSE(http.sendByGet("scheme://h/p.php", std::string(1000, 'A').c_str()));
    EXPECT_FALSE(http.sendByGet(nullptr, "b=A"));
    EXPECT_FALSE(http.sendByGet("no-slashes", "b=A"));
    EXPECT_FALSE(http.sendByGet(("scheme://" + std::string(256, 'h') + "/p").c_str(), "b=A"));
    // A refusal leaves no exchange started and no part of a request sent.
    EXPECT_FALSE(http.IsInProgress());
    EXPECT_TRUE(Socket().mSent.empty());
}

// A send that takes part of the request, or nothing, leaves the rest for
// the next steps; the reply is awaited once all of it went.
TEST_F(WebExchange, ARequestGoesOutOverSeveralSteps) {
    ASSERT_TRUE(http.sendByPost("scheme://h/p.php", "b=ABCDEFGHIJ"));
    // With 0 the socket takes no bytes, so after start and connect the remaining steps try to send
    // in vain. That must count neither as an error nor as a finished request.
    Socket().miSendChunk = 0;
    for (int i = 0; i < 4; i++)
        http.UpdateRequest();
    // The request has 128 bytes, so at 40 bytes a send it goes out as 40, 40, 40 and 8. The pieces
    // joined together must show no gap and no repeat.
    Socket().miSendChunk = 40;
    Socket().Reply("ok");
    RunToEnd();
    std::string whole;
    for (const std::string& piece : Socket().mSent)
        whole += piece;
    EXPECT_EQ(whole,
              "POST scheme://h/p.php HTTP/1.1\r\nHost: h\r\nContent-type: application/x-www-form-urlencoded\r\n"
              "Content-length: 16\r\n\r\nb=ABCDEFGHIJ&v=3");
    ASSERT_NE(http.GetResponse(), nullptr);
    EXPECT_STREQ(http.GetResponse(), "ok");
}

TEST_F(WebExchange, RepliesCompleteAtTheirLength) {
    const std::string head = "HTTP/1.1 200 OK\r\n";
    // A missing length counts as 0, so such a reply is complete, with an empty body, as soon as
    // its header ends. A length that is no number or is too large is an error instead, and so is a
    // peer that closes after 3 of 9 bytes. Bytes past the length are dropped.
    const struct {
        const char* what;
        std::vector<std::string> chunks;
        bool peerCloses;
        bool done;
        std::string body;
    } cases[] = {
        {"length then more headers", {head + "Content-Length: 12\r\nX-A: 1\r\n\r\nf|74|r|s|ok|"}, false, true, "f|74|r|s|ok|"},
        {"length last", {head + "X-A: 1\r\nContent-Length: 12\r\n\r\nf|74|r|s|ok|"}, false, true, "f|74|r|s|ok|"},
        {"name in lower case", {head + "content-length: 3\r\n\r\nabc"}, false, true, "abc"},
        {"no length, empty body", {head + "\r\n"}, false, true, ""},
        {"body in three chunks", {head + "Content-Length: 9\r\n\r\nabc", "def", "ghi"}, false, true, "abcdefghi"},
        {"header split across chunks", {"HTTP/1.1 200 OK\r\nConte", "nt-Length: 3\r\n\r", "\nabc"}, false, true, "abc"},
        {"bytes past the length", {head + "Content-Length: 3\r\n\r\nabcdef"}, false, true, "abc"},
        {"a NUL inside the body", {head + "Content-Length: 3\r\n\r\na" + std::string(1, '\0') + "c"}, false, true,
         std::string("a\0c", 3)},
        {"peer closes early", {head + "Content-Length: 9\r\n\r\nabc"}, true, false, ""},
        {"length not a number", {head + "Content-Length: x\r\n\r\nabc"}, false, false, ""},
        {"length past the limit", {head + "Content-Length: 99999999999\r\n\r\n"}, false, false, ""},
        {"header without end", {head + std::string(ZSOCKET_HEADER_MAX, 'x')}, false, false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(http.sendByGet("scheme://h/p.php", "b=A"));
        // Cuts long texts so that no queued piece is larger than ZSOCKET_CHUNK.
        for (const std::string& chunk : c.chunks)
            for (size_t at = 0; at < chunk.size(); at += ZSOCKET_CHUNK)
                Socket().mChunks.push_back(chunk.substr(at, ZSOCKET_CHUNK));
        Socket().mbPeerClosed = c.peerCloses;
        RunToEnd();
        EXPECT_FALSE(http.IsInProgress());
        EXPECT_EQ(http.IsErrorOccurred(), !c.done);
        // A failed exchange gives null, so a body that arrived only in part is never handed out.
        ASSERT_EQ(http.GetResponse() != nullptr, c.done);
        if (c.done) {
            // The string is built from the reported length because a plain C string would end at
            // the NUL inside one of the bodies.
            EXPECT_EQ(std::string(http.GetResponse(), size_t(http.GetResponseLength())), c.body);
        }
        // The connection is closed after failures as well as after complete replies.
        EXPECT_FALSE(Socket().mbOpen);
        // A failed case can leave chunks unread, and the next case on this socket would take them
        // for its own reply.
        Socket().mChunks.clear();
        Socket().mbPeerClosed = false;
    }
}

TEST_F(WebExchange, ThreeChunksCompleteInTheStepOfTheThird) {
    ASSERT_TRUE(http.sendByGet("scheme://h/p.php", "b=A"));
    for (int i = 0; i < 3; i++)  // start, connect, send
        http.UpdateRequest();
    ASSERT_EQ(Socket().GetState(), ZSOCKET_STATE_WAIT_RESPONSE);
    // The three chunks carry 2 body bytes each. A step reads one chunk, so after two steps 4 of
    // the 6 bytes are there and the exchange still waits.
    Socket().mChunks = {"HTTP/1.1 200 OK\r\nContent-Length: 6\r\n\r\nab", "cd", "ef"};
    http.UpdateRequest();
    http.UpdateRequest();
    EXPECT_EQ(Socket().GetState(), ZSOCKET_STATE_WAIT_RESPONSE);
    http.UpdateRequest();
    // The step that reads the last byte also ends the waiting; it does not take another read to
    // notice that the body is complete. Closing the connection is a step of its own, and only then
    // is the state DONE.
    EXPECT_EQ(Socket().GetState(), ZSOCKET_STATE_CLOSE_CONNECTION);
    http.UpdateRequest();
    EXPECT_EQ(Socket().GetState(), ZSOCKET_STATE_DONE);
    EXPECT_STREQ(http.GetResponse(), "abcdef");
}

TEST_F(WebExchange, CancelClosesOnlyAnExchangeInProgress) {
    ASSERT_TRUE(http.sendByGet("scheme://h/p.php", "b=A"));
    for (int i = 0; i < 3; i++)
        http.UpdateRequest();
    ASSERT_EQ(Socket().GetState(), ZSOCKET_STATE_WAIT_RESPONSE);
    int closes = Socket().miCloses;
    // Cancel closes the connection at once, without a further UpdateRequest.
    http.Cancel();
    EXPECT_EQ(Socket().GetState(), ZSOCKET_STATE_CANCELLED);
    EXPECT_EQ(Socket().miCloses, closes + 1);
    EXPECT_FALSE(Socket().mbOpen);

    ASSERT_TRUE(http.sendByGet("scheme://h/p.php", "b=A"));
    Socket().Reply("x");
    RunToEnd();
    ASSERT_EQ(Socket().GetState(), ZSOCKET_STATE_DONE);
    // The count is taken again because the second exchange has closed connections of its own
    // since.
    closes = Socket().miCloses;
    http.Cancel();
    // Cancelling a finished exchange changes nothing: the state stays DONE and no second close
    // follows.
    EXPECT_EQ(Socket().GetState(), ZSOCKET_STATE_DONE);
    EXPECT_EQ(Socket().miCloses, closes);
}

TEST_F(WebExchange, FailedConnectOrSendEndsInError) {
    for (bool connectFails : {true, false}) {
        ASSERT_TRUE(http.sendByGet("scheme://h/p.php", "b=A"));
        // Both flags are set in each round, so the failing connect of the first is switched off
        // again before the second tests the send. Connecting and sending happen in the update
        // steps, so setting them after sendByGet is early enough.
        Socket().mbConnectFails = connectFails;
        Socket().mbSendFails = !connectFails;
        RunToEnd();
        EXPECT_TRUE(http.IsErrorOccurred()) << connectFails;
        EXPECT_EQ(http.GetResponse(), nullptr);
    }
}

// Tells a missing length, which gives 0, from an unreadable one, which gives -1. The name matches
// in either case but only as a whole, so X-Content-Length does not count, and the first line is
// skipped whatever it holds. A negative or empty value gives -1.
TEST(HttpContentLength, ReadsTheHeaderBlock) {
    const struct {
        const char* header;
        long length;
    } cases[] = {
        {"HTTP/1.1 200 OK\r\nContent-Length: 12", 12},
        {"HTTP/1.1 200 OK\r\nCONTENT-LENGTH:7\r\nX: 1", 7},
        {"HTTP/1.1 200 OK\r\nX-Content-Length: 7", 0},
        {"Content-Length: 7", 0},  // the status line is no header
        {"HTTP/1.1 200 OK\r\nContent-Length: -1", -1},
        {"HTTP/1.1 200 OK\r\nContent-Length:", -1},
        {"HTTP/1.1 200 OK", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HttpContentLength(c.header, strlen(c.header)), c.length) << c.header;
}
