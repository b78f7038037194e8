// The service's log lines on a pipe: a reader that never reads must not hold
// the service, and a reader that comes back gets the lines in order and is
// told how many were dropped.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <string>
#include <unistd.h>

#include "ServiceLog.h"

namespace {

class ServiceLogTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(pipe(mPipe), 0);
        fcntl(mPipe[0], F_SETFL, O_NONBLOCK);
    }
    void TearDown() override {
        close(mPipe[0]);
        close(mPipe[1]);
    }
    std::string ReadAll() {
        std::string text;
        char buf[4096];
        ssize_t n;
        while ((n = read(mPipe[0], buf, sizeof buf)) > 0)
            text.append(buf, size_t(n));
        return text;
    }
    int mPipe[2];
};

}  // namespace

TEST_F(ServiceLogTest, LinesReachAReaderInOrder) {
    ServiceLog log(mPipe[1]);
    log.Line("one");
    log.Line("two");
    EXPECT_FALSE(log.Pending());
    EXPECT_EQ(ReadAll(), "one\ntwo\n");
}

// Far more than a pipe holds: every call returns (a blocking write would hang
// the test here), the queue stays within its bound, and once read the pipe
// gets the lines kept, then the count of those dropped.
TEST_F(ServiceLogTest, AnUnreadPipeNeverHoldsTheWriterAndDropsAreCounted) {
    const size_t limit = 8 * 1024;
    ServiceLog log(mPipe[1], limit);
    const std::string line(99, 'x');
    for (int i = 0; i < 20000; ++i)
        log.Line(line);
    EXPECT_TRUE(log.Pending());
    EXPECT_GT(log.Dropped(), 0u);
    size_t dropped = log.Dropped();
    std::string text = ReadAll();
    log.Line("after");
    log.Flush();
    text += ReadAll();
    log.Flush();
    text += ReadAll();
    EXPECT_FALSE(log.Pending());
    EXPECT_EQ(text.substr(0, 100), line + "\n");
    EXPECT_NE(text.find("zaxservice: " + std::to_string(dropped) + " log lines dropped\nafter\n"), std::string::npos);
    EXPECT_EQ(text.size() % 100, std::string("zaxservice:  log lines dropped\nafter\n").size() +
                                     std::to_string(dropped).size());
}

// An output nobody can ever read takes nothing and stops nothing.
TEST_F(ServiceLogTest, AClosedReaderEmptiesTheQueue) {
    signal(SIGPIPE, SIG_IGN);
    ServiceLog log(mPipe[1]);
    close(mPipe[0]);
    mPipe[0] = open("/dev/null", O_RDONLY);
    log.Line("lost");
    EXPECT_FALSE(log.Pending());
}
