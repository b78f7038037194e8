// The web API's request texts and the hand-back of replies as packets.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "API/DataPacket.h"
#include "API/HttpThread.h"
#include "API/WebRequests.h"

namespace {

using Builder = std::function<bool(std::string&, const char*)>;

// Every builder, fed the value v in each of its text fields.
const std::pair<Builder, const char*> kBuilders[] = {
    {[](std::string& t, const char* v) { return LoginRequest(t, "7", v, v); }, "f|15|i|7|u|v|p|v|n|0|"},
    {[](std::string& t, const char* v) { return GetFriendRequest(t, "7", v); }, "f|61|i|7|u|v|a|0|"},
    {[](std::string& t, const char* v) { return AddFriendRequest(t, "7", v, v); }, "f|59|i|7|u|v|n|v|m|ZAX Friend!|"},
    {[](std::string& t, const char* v) { return GetFriendStatesRequest(t, "7", v, v); }, "f|64|i|7|u|v|n|v|"},
    {[](std::string& t, const char* v) { return InvitationRequest(t, "7", v, v, v, v); },
     "f|77|i|7|u|v|t|8|l|v|o|v|n|v|"},
    {[](std::string& t, const char* v) { return GetAvatarRequest(t, "7", v, v); }, "f|70|i|7|u|v|n|v|d|1|"},
    {[](std::string& t, const char* v) { return SetUserCountryRequest(t, "7", v, 44); }, "g|54|i|7|u|v|nc|44|"},
    {[](std::string& t, const char* v) { return GetUserCountryRequest(t, "7", v); }, "f|53|i|7|u|v|nf|0|"},
    {[](std::string& t, const char* v) { return RequestScoreRequest(t, "7", v); }, "f|12|i|7|u|v|p|50|t|1|l|0|"},
    {[](std::string& t, const char* v) { return PostScoreRequest(t, "7", v, -3); }, "f|0|i|7|u|v|l|0|t|1|s|-3|"},
    {[](std::string& t, const char* v) { return ServerConfigRequest(t, v); }, "f|1|i|v|v|1.0.0|"},
};

} // namespace

// The comparison is exact, so it pins the order of the fields and the closing separator. In
// f|1|i|v|v|1.0.0| the first v is the value passed in and the second is the key of the version.
TEST(WebRequests, EachBuilderFormatsItsText) {
    for (const auto& b : kBuilders) {
        std::string text;
        EXPECT_TRUE(b.first(text, "v"));
        EXPECT_EQ(text, b.second);
    }
}

TEST(WebRequests, ValuesHoldingTheSeparatorOrMissingAreRefused) {
    for (const auto& b : kBuilders) {
        // The old text shows that a refusal empties the output instead of leaving the last request
        // in it.
        std::string text = "old";
        // Let through as a login's user, this value would give u|x|p|y|, and the service would
        // read a p field the player never typed.
        EXPECT_FALSE(b.first(text, "x|p|y")) << b.second;
        EXPECT_EQ(text, "");
        EXPECT_FALSE(b.first(text, nullptr)) << b.second;
    }
}

TEST(WebRequests, PlayersCountryListsEveryName) {
    // The names lie end to end, each closed by its null, and the literal's own terminator closes
    // cy. The count of 3 alone tells the builder where to stop.
    const char list[] = "ann\0bob\0cy";
    std::string text;
    EXPECT_TRUE(GetPlayersCountryRequest(text, "7", "42", list, 3));
    EXPECT_EQ(text, "f|53|i|7|u|42|nf|0|u1|ann|u2|bob|u3|cy|");
    // One bad name refuses the whole request, although ann before it is fine.
    EXPECT_FALSE(GetPlayersCountryRequest(text, "7", "42", "ann\0b|b", 2));
    EXPECT_EQ(text, "");
    std::string many;
    // Each name takes 7 characters plus its key and separators: u1|playera| is 11, u10| makes it
    // 12, u100| makes it 13. That is 99 + 1080 + 13 = 1192 characters before the request's head is
    // counted.
    for (int i = 0; i < 100; i++)
        many += std::string("player") + char('a' + i % 26) + '\0';
    EXPECT_FALSE(GetPlayersCountryRequest(text, "7", "42", many.c_str(), 100)); // over 1,024 characters
    EXPECT_EQ(text, "");
}

TEST(WebRequests, RepliesComeBackAsPacketsOneACall) {
    HttpThread::CrateThread();
    // With nothing sent the call returns null at once, so it can be polled.
    EXPECT_EQ(TakeHttpReply(), nullptr);
    // Too long for a request line: answered with the failure, no network used.
    HttpThread::SendHttp(std::string(900, 'a').c_str(), HTTP_TEMPLATE);
    // Both requests are sent before a reply is taken, so two replies can be waiting together and
    // each call still has to hand back one.
    HttpThread::SendHttp(std::string(900, 'b').c_str(), HTTP_TEMPLATE);
    std::unique_ptr<DataPacket> first;
    // Ten thousand rounds of at least a millisecond bound the wait to some ten seconds or more.
    // The caller owns the packet it takes.
    for (int i = 0; i < 10000 && first == nullptr; i++) {
        first.reset(TakeHttpReply());
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_NE(first, nullptr);
    uint8_t b = 0;
    int n = 0;
    EXPECT_TRUE(first->getByte(b));
    EXPECT_EQ(b, 'f');
    // The number is read past the separator that follows f, so f|11| gives 11.
    EXPECT_TRUE(first->getIntFromString(n));
    EXPECT_EQ(n, 11);
    // The length is that of the whole text f|11|r|t|, not of the part still unread.
    EXPECT_EQ(first->getMessageLen(), 9);
    std::unique_ptr<DataPacket> second;
    for (int i = 0; i < 10000 && second == nullptr; i++) {
        second.reset(TakeHttpReply());
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(TakeHttpReply(), nullptr);
    std::unique_ptr<DataPacket> failure(NewNetErrorPacket());
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(failure->getMessageBody()), 9), "f|11|r|t|");
}
