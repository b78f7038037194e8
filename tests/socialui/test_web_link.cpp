// Links from other people's messages: only plain web links pass, and the
// opener gets the link as one argument, never through a shell.
#include "VQLiveWebLink.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <string>

// The refused cases show the rules: the scheme must stand at the very start, something must follow
// "://", and a space or control character such as newline or 0x7f spoils the link. Letter case of
// the scheme does not matter, and null is refused like an empty string.
TEST(WebLink, OnlyHttpAndHttpsPass) {
    const struct {
        const char* url;
        bool ok;
    } cases[] = {
        {"http://example.test/a", true}, {"HTTPS://EXAMPLE.TEST", true}, {"https://x", true},
        {"http://", false},              {"https://", false},            {"ftp://example.test", false},
        {"file:///etc/passwd", false},   {"javascript:alert(1)", false}, {"-x http://a", false},
        {"http://a b", false},           {"http://a\nb", false},         {"http://a\x7f", false},
        {"", false},                     {nullptr, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.ok, vqlive::IsWebLink(c.url)) << (c.url ? c.url : "(null)");
}

TEST(WebLink, RefusedLinksStartNothing) {
    TempDir dir;
    const std::string mark = dir.Path() + "started";
    // This opener leaves a file behind when it runs, so an empty read of that file at the end
    // means it was not started.
    const std::string opener = dir.Write("opener.sh", "#!/bin/sh\necho started > '" + mark + "'\n");
    ASSERT_EQ(0, chmod(opener.c_str(), 0700));
    for (const char* url : {"file:///etc/passwd", "javascript:alert(1)", "http://a b"})
        EXPECT_FALSE(vqlive::OpenWebLink(url, opener.c_str())) << url;
    // A good link is refused as well when there is no opener to hand it to.
    EXPECT_FALSE(vqlive::OpenWebLink("http://example.test", nullptr));
    // A started opener would run on its own, so its file could appear after the call returns;
    // checking at once could miss it.
    usleep(200000);
    EXPECT_EQ("", dir.Read("started"));
}

// Characters a shell would act on reach the opener as they are.
TEST(WebLink, OpenerGetsTheLinkAsOneArgument) {
    TempDir dir;
    const std::string out = dir.Path() + "argument";
    // The script writes the argument count and the first argument to a temporary name and then
    // renames it, so the polling below sees either nothing or the whole text, not a half-written
    // file.
    const std::string opener = dir.Write("opener.sh", "#!/bin/sh\nprintf '%s|%s' \"$#\" \"$1\" > '" + out + ".tmp'\nmv '" +
                                                           out + ".tmp' '" + out + "'\n");
    ASSERT_EQ(0, chmod(opener.c_str(), 0700));
    const char* url = "http://example.test/a;touch${IFS}pwned&b=$(id)`id`";
    ASSERT_TRUE(vqlive::OpenWebLink(url, opener.c_str()));
    std::string got;
    // Polls every 10 ms for at most 500 rounds, about 5 seconds, and ends at the first text read.
    for (int i = 0; i < 500 && got.empty(); ++i) {
        usleep(10000);
        got = dir.Read("argument");
    }
    EXPECT_EQ(std::string("1|") + url, got);
    EXPECT_EQ("", dir.Read("pwned"));
}
