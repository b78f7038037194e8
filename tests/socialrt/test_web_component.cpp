// The web components' requests: configuration, request text and packing,
// reply dispatch, time-out, a send while busy and sends that cannot start.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "Online/Web/VQZephnetWebComponent.h"
#include "support/WebFakes.h"

using namespace vqlive;
using webtest::RecordingObserver;
using webtest::ScriptedSocket;

namespace {

// Opens the base constructor that takes a folder to the tests and adds nothing of its own.
class TestComponent : public VQZephnetWebComponent {
public:
    explicit TestComponent(const char* folder) : VQZephnetWebComponent(folder) {}
};

// Each test starts with a component configured from a temporary folder, an observer that records
// events as texts, and a clock that moves only when a test sets it. Nothing happens between calls
// to Update, so a test decides exactly how far an exchange gets.
class WebComponent : public ::testing::Test {
protected:
    void SetUp() override {
        webtest::WriteConfig(dir, "scheme://h/p.php");
        Make();
    }
    // Builds a component from whatever configuration the folder holds now, so a test that rewrites
    // the file must call this again. The clock restarts at 1000, the base for the times in the
    // time-out test.
    void Make() {
        component.reset(new TestComponent(dir.Path().c_str()));
        component->RegisterObserver(&observer);
        component->SetClock(webtest::TestClock);
        webtest::g_testNow = 1000;
    }
    // Updates until the component is idle, at most limit times.
    void UpdateToEnd(int limit = 50) {
        // The limit ends the loop when no reply is scripted. Callers also pass 4 to stop once the
        // request has gone out while its reply is still awaited.
        for (int i = 0; i < limit && component->IsBusy(); i++)
            component->Update();
    }
    // An index past the sent requests gives an empty text, so a request that never went out fails
    // the comparison instead of reading past the list.
    std::string SentText(size_t index = 0) {
        auto& sent = ScriptedSocket::spLast->mSent;
        return index < sent.size() ? webtest::UnpackedRequest(sent[index]) : "";
    }

    // Members are destroyed in reverse order: the component goes first, while the factory and the
    // observer it was given by address still exist.
    webtest::ScriptedFactory factory;
    TempDir dir;
    RecordingObserver observer;
    std::unique_ptr<TestComponent> component;
};

}  // namespace

TEST_F(WebComponent, RepliesReachTheObserverOnce) {
    // The number reported is the reply's own, so f|75 answers a request 74 as 75. A g reply adds
    // 500, so 15 gives 515. Numbers too large for an int stop at 2147483647, and a g reply whose
    // sum would pass that limit gives -1. An error reply without a number counts as error 0.
    const struct {
        const char* reply;
        const char* event;
    } cases[] = {
        {"f|74|r|s|a|b|", "success 74 [a|b|]"},
        {"g|15|r|s|", "success 515 []"},
        {"f|74|r|e|41|", "failure 74 41"},
        {"f|74|r|e", "failure 74 0"},
        {"f|74|r|x|1|", "network"},
        {"f|74|r|", "network"},
        {"f|74|q|s|", "network"},
        {"", "network"},
        {"<html><body>502</body></html>", "network"},
        {"f|75|r|s|", "success 75 []"},
        {"f|99999999999|r|s|", "success 2147483647 []"},
        {"g|2147483647|r|s|", "success -1 []"},
    };
    for (const auto& c : cases) {
        observer.events.clear();
        ASSERT_EQ(component->SendByGet("f|74|i|5|u|A1|"), 1);
        ScriptedSocket::spLast->Reply(c.reply);
        UpdateToEnd();
        EXPECT_FALSE(component->IsBusy());
        // Comparing the whole list, not just its last entry, also proves that nothing was reported
        // twice.
        EXPECT_EQ(observer.events, std::vector<std::string>{c.event}) << c.reply;
    }
}

TEST_F(WebComponent, GetEndsTheTextWithABarAndPostDoesNot) {
    ASSERT_EQ(component->SendByGet("f|16|i|5|u|A1|t|3"), 1);
    UpdateToEnd(4);
    EXPECT_EQ(SentText(0), "f|16|i|5|u|A1|t|3|");
    EXPECT_EQ(component->GetFunctionId(), 16);
    // The first request has had no reply yet, so this send takes the place of a running exchange.
    // The socket keeps both requests in its list, hence index 1 below.
    ASSERT_EQ(component->SendByPost("f|16|i|5|u|A1|t|3"), 1);
    UpdateToEnd(4);
    EXPECT_EQ(SentText(1), "f|16|i|5|u|A1|t|3");
}

TEST_F(WebComponent, TimesOutAfterMoreThan18000Ms) {
    ASSERT_EQ(component->SendByGet("f|74|i|5|u|A1|"), 1);
    // A connect that stays pending stops all progress, so only the clock can end this exchange.
    ScriptedSocket::spLast->mbConnectPending = true;
    // The send was at 1000, so 19000 is exactly 18000 ms later and still in time; 19001 is the
    // first moment past the limit.
    for (uint32_t at : {1000u, 10000u, 19000u}) {
        webtest::g_testNow = at;
        component->Update();
    }
    EXPECT_TRUE(observer.events.empty());
    EXPECT_TRUE(component->IsBusy());
    webtest::g_testNow = 19001;
    component->Update();
    EXPECT_EQ(observer.events, std::vector<std::string>{"timeout 74"});
    EXPECT_FALSE(component->IsBusy());
    // The observer was told 74, yet afterwards the component has no current request and reads -1.
    EXPECT_EQ(component->GetFunctionId(), -1);
    component->Update();
    EXPECT_EQ(observer.events.size(), 1u);
}

TEST_F(WebComponent, TimeOutHoldsAcrossTheClockWrapping) {
    // The start lies 4096 ms before the 32-bit clock wraps, so 18000 ms later it reads 13904. The
    // time-out must rest on the unsigned difference, which is still 18000, and not on comparing
    // the two readings.
    webtest::g_testNow = 0xFFFFF000u;
    ASSERT_EQ(component->SendByGet("f|74|i|5|u|A1|"), 1);
    ScriptedSocket::spLast->mbConnectPending = true;
    webtest::g_testNow = 0xFFFFF000u + 18000u;  // wraps past zero
    component->Update();
    EXPECT_TRUE(observer.events.empty());
    webtest::g_testNow = 0xFFFFF000u + 18001u;
    component->Update();
    EXPECT_EQ(observer.events, std::vector<std::string>{"timeout 74"});
}

TEST_F(WebComponent, ASendWhileBusyReplacesTheRequestInFlight) {
    ASSERT_EQ(component->SendByGet("f|74|i|5|u|A1|"), 1);
    component->Update();
    component->Update();  // connected, the request is about to go out
    int closes = ScriptedSocket::spLast->miCloses;
    ASSERT_EQ(component->SendByGet("f|75|i|5|u|A1|"), 1);
    EXPECT_GT(ScriptedSocket::spLast->miCloses, closes);
    ScriptedSocket::spLast->Reply("f|75|r|s|ok|");
    UpdateToEnd();
    // Further updates would bring out a late event of the replaced request 74, if one were still
    // pending.
    for (int i = 0; i < 5; i++)
        component->Update();
    EXPECT_EQ(observer.events, std::vector<std::string>{"success 75 [ok|]"});
    // Index 0 is already the second request: the first was dropped before any of it was sent.
    EXPECT_EQ(SentText(0), "f|75|i|5|u|A1|");
}

TEST_F(WebComponent, ASendThatCannotStartIsANetworkErrorOnce) {
    dir.Write("oconf.bar", "TGI:5\nZNPHPVerNo:3\n");  // no URL
    Make();
    EXPECT_EQ(component->SendByGet("f|74|i|5|u|A1|"), 0);
    // The return value 0 is the only sign at first. The observer hears of the error from a later
    // Update, not from inside the send.
    EXPECT_TRUE(observer.events.empty());
    for (int i = 0; i < 5; i++)
        component->Update();
    EXPECT_EQ(observer.events, std::vector<std::string>{"network"});
    EXPECT_FALSE(component->IsBusy());
}

TEST_F(WebComponent, OverLongTextsAreRefusedWithTheirNumber) {
    std::string text = "f|74|i|5|u|A1|x|" + std::string(VQZEPHNET_GET_TEXT_MAX, 'x');
    EXPECT_EQ(component->SendByGet(text.c_str()), 0);
    // Unlike a send that cannot start, a refused text is reported during the call itself, with the
    // number read from the text and the code -100.
    EXPECT_EQ(observer.events, std::vector<std::string>{"failure 74 -100"});
    EXPECT_FALSE(component->IsBusy());
    component->Update();
    EXPECT_EQ(observer.events.size(), 1u);
    EXPECT_TRUE(ScriptedSocket::spLast->mSent.empty());

    // The longest text whose GET fits 1023 bytes goes out whole; one more
    // byte is refused. "GET scheme://h/p.php?b=" and "&v=3 HTTP/1.1\r\nHost:
    // h\r\n\r\n" take 49 bytes; 730 bytes pack into 974 symbols.
    for (size_t length : {size_t(730), size_t(731)}) {
        std::string text = "f|74|i|5|u|A1|x|";
        // The prefix has 16 bytes, so 713 letters and the closing bar make exactly 730. The text
        // already ends with a bar, and the GET adds no second one.
        text += std::string(length - text.size() - 1, 'x') + "|";
        observer.events.clear();
        int sent = component->SendByGet(text.c_str());
        UpdateToEnd(4);
        if (length == 730) {
            EXPECT_EQ(sent, 1);
            EXPECT_EQ(SentText(0), text);
        } else {
            // 731 bytes need 975 symbols, which with the other 49 bytes makes 1024, one too many.
            EXPECT_EQ(sent, 0);
            EXPECT_EQ(observer.events, std::vector<std::string>{"failure 74 -100"});
        }
    }
}

namespace {

// Sends the next request from inside the success callback, as screens do.
void SendNext(RecordingObserver& observer) {
    static_cast<VQZephnetWebComponent*>(observer.context)->SendByGet("f|76|i|5|u|A1|");
}

}  // namespace

// The callback starts request 76 while reply 75 is still being delivered. The recorded payload
// must be whole all the same, so the new send may not disturb the text handed to the observer.
TEST_F(WebComponent, PayloadOutlivesASendFromTheCallback) {
    observer.context = component.get();
    observer.onSuccess = SendNext;
    ASSERT_EQ(component->SendByGet("f|75|i|5|u|A1|"), 1);
    ScriptedSocket::spLast->Reply("f|75|r|s|" + std::string(3000, 'p'));
    UpdateToEnd();
    ASSERT_GE(observer.events.size(), 1u);
    EXPECT_EQ(observer.events[0], "success 75 [" + std::string(3000, 'p') + "]");
    // Request 76 gets no reply and the clock stands still, so it stays in flight until the update
    // limit ends the loop.
    EXPECT_TRUE(component->IsBusy());
    EXPECT_EQ(component->GetFunctionId(), 76);
}

TEST_F(WebComponent, ConfigurationLines) {
    // A number ends at the next colon, so TGI:12:3 gives 12, and a repeated key keeps its last
    // value. Lines after an empty line are not read, which is why the third case has no version. A
    // port of 0 or 80x discards the whole URL: host and path stay empty and the port stays 80.
    const struct {
        const char* file;
        const char* host;
        int port;
        const char* path;
        unsigned long tgi;
        bool version;
    } cases[] = {
        {"TGI:12:3\nZephnetURL: scheme://h/a/p.php\nZNPHPVerNo:3\n", "h", 80, "/a/p.php", 12, true},
        {"ZephnetURL:http://127.0.0.1:8080/p\r\nZNPHPVerNo:3\r\n", "127.0.0.1", 8080, "/p", 0, true},
        {"ZephnetURL:scheme://h\nTGI:7\n\nZNPHPVerNo:3\n", "h", 80, "", 7, false},
        {"ZephnetURL:scheme://h:0/p\n", "", 80, "", 0, false},
        {"ZephnetURL:scheme://h:80x/p\n", "", 80, "", 0, false},
        {"TGI:1\nTGI:2\nnot a pair\n", "", 80, "", 2, false},
    };
    for (const auto& c : cases) {
        dir.Write("oconf.bar", c.file);
        TestComponent made(dir.Path().c_str());
        EXPECT_STREQ(made.GetHost(), c.host) << c.file;
        EXPECT_EQ(made.GetPort(), c.port) << c.file;
        EXPECT_STREQ(made.GetPath(), c.path) << c.file;
        EXPECT_EQ(made.GetTGI(), c.tgi) << c.file;
        EXPECT_EQ(made.GetVersion() != nullptr, c.version) << c.file;
    }
}

TEST_F(WebComponent, TheSocketIsMadeForTheUrlsHostAndPort) {
    webtest::WriteConfig(dir, "http://127.0.0.1:8080/p");
    // The component from SetUp was made for another URL, so a new one must read the rewritten file
    // before its socket is checked.
    Make();
    EXPECT_EQ(ScriptedSocket::spLast->msHost, "127.0.0.1");
    EXPECT_EQ(ScriptedSocket::spLast->miPortMade, 8080);
}

TEST_F(WebComponent, TokenReadersCutLongTokens) {
    component->StartResponseParser("abcdef|12|");
    char small[4];
    // Four bytes hold three characters and the terminator. The rest of the token is skipped, so
    // the next read finds 12 and not "def".
    EXPECT_STREQ(component->GetNextResponseToken(small, sizeof(small)), "abc");
    EXPECT_EQ(component->GetNextResponseIntToken(), 12);
    // Reading past the last token gives an empty text, however often it is repeated, and never
    // null.
    EXPECT_STREQ(component->GetNextResponseToken(small, sizeof(small)), "");
    EXPECT_STREQ(component->GetNextResponseToken(small, sizeof(small)), "");
}
