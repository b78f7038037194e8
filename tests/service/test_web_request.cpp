// The service's reading of web requests: the HTTP head in both target forms,
// the query, and the request text's fields.
#include <gtest/gtest.h>

#include <string>

#include "WebRequest.h"

namespace {
// The length goes along with the pointer, so the empty string is a real zero-byte input and the
// parser need not rely on a terminator.
EHttpParse Parse(const std::string& bytes, HttpRequest& out) { return ParseHttpRequest(bytes.data(), bytes.size(), out); }
}  // namespace

TEST(WebRequestHead, OriginAndAbsoluteTargetsGiveTheSamePathAndQuery) {
    // The heads differ in target form, in the case of the scheme, in HTTP version and in having a
    // Host line. Scheme, host and port must all drop out, leaving the same path and query.
    const char* heads[] = {
        "GET /ope/GenericZephnet_v1.php?v=4&b=xyz HTTP/1.1\r\nHost: a\r\n\r\n",
        "GET http://127.0.0.1:8080/ope/GenericZephnet_v1.php?v=4&b=xyz HTTP/1.1\r\nHost: a\r\n\r\n",
        "GET HTTP://example.invalid/ope/GenericZephnet_v1.php?v=4&b=xyz HTTP/1.0\r\n\r\n",
    };
    for (const char* head : heads) {
        // A new request for each head, so a path left over from the one before cannot satisfy the
        // checks.
        HttpRequest r;
        ASSERT_EQ(Parse(head, r), eHttpOk) << head;
        EXPECT_EQ(r.path, WEB_API_PATH) << head;
        EXPECT_EQ(r.query, "v=4&b=xyz") << head;
    }
}

TEST(WebRequestHead, IncompleteUntilTheBlankLineAndBadForOtherRequests) {
    // Incomplete means more bytes could still finish the request, as in the first case, which ends
    // after the Host line without the blank one. Bad is final. An absolute target with a host and
    // no path is still accepted.
    struct Case {
        const char* bytes;
        EHttpParse expected;
    } cases[] = {
        {"GET /ope/GenericZephnet_v1.php?b=x HTTP/1.1\r\nHost: a\r\n", eHttpIncomplete},
        {"", eHttpIncomplete},
        {"POST /ope/GenericZephnet_v1.php HTTP/1.1\r\n\r\n", eHttpBad},
        {"GET ope HTTP/1.1\r\n\r\n", eHttpBad},
        {"GET /a HTTP/2\r\n\r\n", eHttpBad},
        {"GET /a b HTTP/1.1\r\n\r\n", eHttpBad},
        {"GET http://hostonly HTTP/1.1\r\n\r\n", eHttpOk},
    };
    for (const Case& c : cases) {
        HttpRequest r;
        EXPECT_EQ(Parse(c.bytes, r), c.expected) << c.bytes;
    }
    HttpRequest r;
    // Input that reaches the limit without a blank line is bad, not incomplete, so a reader stops
    // waiting for more.
    EXPECT_EQ(Parse(std::string(HTTP_HEAD_LIMIT, 'a'), r), eHttpBad);
}

// A POST's parameters are its body, read whole by its length.
TEST(WebRequestHead, APostBodyBecomesTheQuery) {
    // The length 9 is exactly "b=xyz&v=3" (5 + 1 + 3), and the odd spelling of the header name
    // checks that its case does not matter.
    const std::string head = "POST /ope/GenericZephnet_v1.php HTTP/1.1\r\nHost: a\r\ncontent-LENGTH: 9\r\n\r\n";
    HttpRequest r;
    ASSERT_EQ(Parse(head + "b=xyz&v=3", r), eHttpOk);
    EXPECT_EQ(r.path, WEB_API_PATH);
    EXPECT_EQ(r.query, "b=xyz&v=3");
    // Of these 17 body bytes only the first 9 count; "trailing" must not reach the query.
    EXPECT_EQ(Parse(head + "b=xyz&v=3trailing", r), eHttpOk);
    EXPECT_EQ(r.query, "b=xyz&v=3");
    // Five of nine body bytes is incomplete. A length over the limit is refused from the head
    // alone, before any body arrives. Parameters in both target and body are refused, and so is a
    // repeated length, even when both values agree. A space after the number does no harm.
    struct Case {
        std::string bytes;
        EHttpParse expected;
    } cases[] = {
        {head + "b=xyz", eHttpIncomplete},
        {"POST /ope/GenericZephnet_v1.php HTTP/1.1\r\nContent-Length: x9\r\n\r\nb=xyz&v=3", eHttpBad},
        {"POST /ope/GenericZephnet_v1.php HTTP/1.1\r\nContent-Length: " + std::to_string(POST_BODY_LIMIT + 1) +
             "\r\n\r\n",
         eHttpBad},
        {"POST /ope/GenericZephnet_v1.php?b=1 HTTP/1.1\r\nContent-Length: 3\r\n\r\nb=2", eHttpBad},
        // A body whose length two readers could take differently.
        {"POST /ope/GenericZephnet_v1.php HTTP/1.1\r\nContent-Length: 9\r\nContent-Length: 3\r\n\r\nb=xyz&v=3",
         eHttpBad},
        {"POST /ope/GenericZephnet_v1.php HTTP/1.1\r\nContent-Length: 9\r\ncontent-length: 9\r\n\r\nb=xyz&v=3",
         eHttpBad},
        {"POST /ope/GenericZephnet_v1.php HTTP/1.1\r\nTransfer-Encoding: chunked\r\nContent-Length: 9\r\n\r\n"
         "b=xyz&v=3",
         eHttpBad},
        {"GET /ope/GenericZephnet_v1.php?b=1 HTTP/1.1\r\ntransfer-encoding: chunked\r\n\r\n", eHttpBad},
        {"POST /ope/GenericZephnet_v1.php HTTP/1.1\r\nContent-Length: 9 \r\n\r\nb=xyz&v=3", eHttpOk},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Parse(c.bytes, r), c.expected) << c.bytes;
    }
}

TEST(WebRequestHead, QueryValueFindsWholeKeysOnly) {
    std::string v;
    EXPECT_TRUE(QueryValue("v=4&b=abc", "b", v));
    EXPECT_EQ(v, "abc");
    // "bb" must not match "b". The key with nothing after its "=" is found, and the "abc" from the
    // call before is overwritten with an empty value.
    EXPECT_TRUE(QueryValue("bb=1&b=", "b", v));
    EXPECT_EQ(v, "");
    EXPECT_FALSE(QueryValue("bb=1&v=4", "b", v));
    EXPECT_FALSE(QueryValue("", "b", v));
}

TEST(WebRequestText, FieldsAfterTheFunctionNumber) {
    RequestText t;
    ASSERT_TRUE(ParseRequestText("f|15|i|4711|u|ann|p|se^cret|n|0|", t));
    EXPECT_EQ(t.kind, 'f');
    EXPECT_EQ(t.function, 15);
    EXPECT_EQ(t.Field("u"), "ann");
    EXPECT_EQ(t.Field("p"), "se^cret");
    // A missing field reads as empty, so Field alone cannot tell it from one sent without a value.
    EXPECT_EQ(t.Field("x"), "");
    // The same object is parsed into again, so the second text must replace the kind left by the
    // first.
    ASSERT_TRUE(ParseRequestText("g|54|i|1|u|x|nc|3|", t));
    EXPECT_EQ(t.kind, 'g');
    EXPECT_EQ(t.Field("nc"), "3");
}

TEST(WebRequestText, MalformedTextsAreRefused) {
    // In turn: nothing, no bar after the number, a key without a value, a kind other than f or g,
    // an empty number, a letter in the number, a number too large, and a last key without its
    // value.
    const char* bad[] = {"", "f|15", "f|15|i|", "x|15|", "f||", "f|1a|", "f|99999|", "f|15|i|1|u|"};
    for (const char* text : bad) {
        RequestText t;
        EXPECT_FALSE(ParseRequestText(text, t)) << text;
    }
}
