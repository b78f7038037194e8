// The message component: its request texts as the service reads them, its
// refusals, the count and header replies, and the local time of a service
// time.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "ComponentHarness.h"
#include "Online/Web/VQZephnetMessage.h"

using namespace vqlive;

namespace {

using WebMessages = webtest::ComponentHarness<VQZephnetMessage>;

// The second field is the number of entries. Entries are divided by "|" and their fields by "^":
// id, kind, title, sender, sender's number, time and read flag. The first entry is thus message 5
// of kind 2, "Hi" from bob with number 17, already read.
const char INBOX[] = "x|2|x|5^2^Hi^bob^17^2010-05-01 10:00:00^1|6^4^Add^ann^18^2010-05-02 11:00:00^0";

// Runs with TZ set to zone, then puts the old zone back.
class ZoneScope {
public:
    // The old value is copied into a string before setenv runs, because the pointer from getenv
    // need not stay valid after the environment changes. The tzset call makes the C library take
    // up the new zone.
    explicit ZoneScope(const char* zone) {
        const char* old = getenv("TZ");
        mbHadZone = old != nullptr;
        msOld = old ? old : "";
        setenv("TZ", zone, 1);
        tzset();
    }
    // A TZ that was not set is removed again, since an empty TZ does not mean the same as none.
    // The final tzset applies whichever state was restored.
    ~ZoneScope() {
        if (mbHadZone)
            setenv("TZ", msOld.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

private:
    // Tells a variable that was missing from one that was set to an empty text; msOld is "" in
    // both cases.
    bool mbHadZone = false;
    std::string msOld;
};

}  // namespace

TEST_F(WebMessages, RequestTexts) {
    // A mask is sent as the list of its bits, and -1 leaves the field out. Which bits are listed
    // depends on the request: 63 gives 1 to 16 for the count but 1 to 32 for the inbox headers,
    // and 48 gives just 16 for the sent box. With -1 the count request drops r as well, while the
    // header request keeps it. The body length given to SendOnlineMessage does not appear in its
    // text.
    const struct {
        int (*send)(VQZephnetMessage&);
        const char* text;
    } cases[] = {
        {[](VQZephnetMessage& m) { return m.SendGetMessageCount(-1, 1); }, "f|74|i|7|u|abc|"},
        {[](VQZephnetMessage& m) { return m.SendGetMessageCount(63, 1); }, "f|74|i|7|u|abc|t|1,2,4,8,16|r|1|"},
        // No listed bit: "t" goes with an empty value.
        {[](VQZephnetMessage& m) { return m.SendGetMessageCount(32, 0); }, "f|74|i|7|u|abc|t||r|0|"},
        {[](VQZephnetMessage& m) { return m.SendGetMessageHeader(63, 0, 0, 0); },
         "f|75|i|7|u|abc|t|1,2,4,8,16,32|r|0|a|0|c|0|"},
        {[](VQZephnetMessage& m) { return m.SendGetMessageHeader(-1, 1, 2, 3); }, "f|75|i|7|u|abc|r|1|a|2|c|3|"},
        {[](VQZephnetMessage& m) { return m.SendReadMessage(6); }, "f|76|i|7|u|abc|m|6|"},
        {[](VQZephnetMessage& m) { return m.SendOnlineMessage("bob", 2, "SGk=", "SGVsbG8=", 8); },
         "f|77|i|7|u|abc|t|2|l|SGk=|o|SGVsbG8=|n|bob|"},
        {[](VQZephnetMessage& m) { return m.SendDeleteMessage(-1); }, "f|78|i|7|u|abc|m|-1|"},
        {[](VQZephnetMessage& m) { return m.SendGetMySentMessageCount(); }, "f|91|i|7|u|abc|"},
        {[](VQZephnetMessage& m) { return m.SendGetMySentMessageHeader(2, 0, 0); }, "f|92|i|7|u|abc|t|2|a|0|c|0|"},
        {[](VQZephnetMessage& m) { return m.SendGetMySentMessageHeader(-1, 4, 5); }, "f|92|i|7|u|abc|a|4|c|5|"},
        {[](VQZephnetMessage& m) { return m.SendGetMySentMessageHeader(48, 0, 0); }, "f|92|i|7|u|abc|t|16|a|0|c|0|"},
        {[](VQZephnetMessage& m) { return m.SendReadMySentMessage(9); }, "f|93|i|7|u|abc|m|9|"},
        {[](VQZephnetMessage& m) { return m.SendDeleteMySentMessage(9); }, "f|94|i|7|u|abc|m|9|"},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(c.send(*component), 1) << c.text;
        EXPECT_EQ(SentText(), c.text);
    }
    // Sending alone tells the observer nothing; a refusal would have left a failure event here.
    EXPECT_TRUE(observer.events.empty());
}

TEST_F(WebMessages, OnlineMessageRefusals) {
    // Each row spoils one argument of an otherwise usable message. The name "bob|n|eve" shows why
    // separators are refused: put into the request unchanged, it would read as n|bob followed by a
    // second n field with eve.
    const struct {
        const char *to, *title, *body;
        int type, length;
    } cases[] = {
        {"bob", "SGk=", "SGk=", 1, 4},      // kind 1 is the service's own
        {"bob", "SGk=", "SGk=", 2, 0},      // empty body
        {nullptr, "SGk=", "SGk=", 2, 4},    // no recipient
        {"bob", nullptr, "SGk=", 2, 4},     // no title
        {"bob", "SGk=", nullptr, 2, 4},     // no body
        {"", "SGk=", "SGk=", 2, 4},         // empty name
        {"bob|n|eve", "SGk=", "SGk=", 2, 4},
        {"bob", "Hi there", "SGk=", 2, 4},  // not Base64
        {"bob", "SGk=", "a|o|b", 2, 5},
        {"bob", "SGk=", "a^b", 2, 3},
    };
    for (const auto& c : cases) {
        // Clearing first lets the comparison below demand exactly one failure for each refused
        // call.
        observer.events.clear();
        EXPECT_EQ(component->SendOnlineMessage(c.to, c.type, c.title, c.body, c.length), 0);
        EXPECT_EQ(observer.events, std::vector<std::string>{"failure 77 -100"});
        EXPECT_FALSE(component->IsBusy());
    }
    // A text too long for the request buffer is refused, not cut.
    std::string body(1100, 'A');
    // The 1100 letters are valid Base64 characters and a multiple of four, so the length alone
    // causes this refusal. The clear removes the event of the last table row.
    observer.events.clear();
    EXPECT_EQ(component->SendOnlineMessage("bob", 2, "SGk=", body.c_str(), int(body.size())), 0);
    EXPECT_EQ(observer.events, std::vector<std::string>{"failure 77 -100"});
}

TEST_F(WebMessages, CountReply) {
    component->SendGetMessageCount(-1, 1);
    Answer("f|74|r|s|1^3^1^2|2^10^4^6|4^0^0^0|8^0^0^0|16^0^0^0|32^1^1^0");
    // Each group is a kind followed by three counts, and the second argument picks the count from
    // 0 to 2. For 2^10^4^6, index 1 gives 4. A kind that is not a single listed bit, such as 3,
    // and an index outside 0 to 2 both give -1.
    EXPECT_EQ(component->getMsgCount(2, 1), 4);
    EXPECT_EQ(component->getMsgCount(32, 0), 1);
    EXPECT_EQ(component->getMsgCount(3, 0), -1);
    EXPECT_EQ(component->getMsgCount(1, 3), -1);
    EXPECT_EQ(component->getMsgCount(1, -1), -1);
    // Doubling kind visits 1, 2, 4, 8, 16 and 32. Their middle counts are 1, 4, 0, 0, 0 and 1,
    // which makes 6.
    int unread = 0;
    for (int kind = 1; kind <= 32; kind <<= 1)
        unread += component->getMsgCount(kind, 1);
    EXPECT_EQ(unread, 6);
    // Short and empty replies zero what they do not give.
    component->processMsgCount("1^3|2^99999999999^5");
    EXPECT_EQ(component->getMsgCount(1, 0), 3);
    EXPECT_EQ(component->getMsgCount(1, 1), 0);
    EXPECT_EQ(component->getMsgCount(2, 0), 9999999);  // seven digits at most
    // The digits beyond the seventh are skipped up to the next "^", so the count after the
    // overlong one is still read in its place.
    EXPECT_EQ(component->getMsgCount(2, 1), 5);
    EXPECT_EQ(component->getMsgCount(32, 1), 0);
    // An empty text resets the table: kind 1 had 3 from the call before and now has 0.
    component->processMsgCount("");
    EXPECT_EQ(component->getMsgCount(1, 0), 0);
}

TEST_F(WebMessages, InboxReply) {
    component->SendGetMessageHeader(63, 0, 0, 0);
    Answer(std::string("f|75|r|s|") + INBOX);
    ASSERT_EQ(component->getMsgListCount(), 2);
    EXPECT_EQ(component->getMsgID(0), 5);
    EXPECT_EQ(component->getMsgType(0), 2);
    EXPECT_STREQ(component->getMsgTitle(0), "Hi");
    EXPECT_STREQ(component->getMsgSender(0), "bob");
    EXPECT_STREQ(component->getMsgSenderNumber(0), "17");
    EXPECT_TRUE(component->getMsgReadState(0));
    EXPECT_EQ(component->getMsgID(1), 6);
    EXPECT_EQ(component->getMsgType(1), 4);
    EXPECT_STREQ(component->getMsgSender(1), "ann");
    EXPECT_FALSE(component->getMsgReadState(1));
    EXPECT_EQ(observer.events.back(), std::string("success 75 [") + INBOX + "]");
    // These are the positions just outside a list of two. Numbers answer -1 there, texts a null
    // pointer and the read state false.
    for (int i : {-1, 2}) {
        EXPECT_EQ(component->getMsgID(i), -1);
        EXPECT_EQ(component->getMsgTitle(i), nullptr);
        EXPECT_EQ(component->getMsgCreatedTime(i), nullptr);
        EXPECT_EQ(component->getMsgType(i), -1);
        EXPECT_FALSE(component->getMsgReadState(i));
    }
}

TEST_F(WebMessages, SentBoxReplyReplacesTheInbox) {
    // Filling the inbox first makes the replacement visible, because the list must shrink from two
    // entries to one.
    component->processMsgHeaderList(INBOX);
    component->SendGetMySentMessageHeader(2, 0, 0);
    Answer("f|92|r|s|x|1|x|9^Yo^21^eve^2010-05-03 09:00:00^0|");
    ASSERT_EQ(component->getMsgListCount(), 1);
    EXPECT_EQ(component->getMsgID(0), 9);
    EXPECT_STREQ(component->getMsgTitle(0), "Yo");
    EXPECT_STREQ(component->getMsgSenderNumber(0), "21");
    EXPECT_STREQ(component->getMsgSender(0), "eve");
    // A sent entry carries no kind, so the type is -1 even for a valid position. Its fields are
    // id, title, number, name, time and flag, with the number ahead of the name, unlike in the
    // inbox.
    EXPECT_EQ(component->getMsgType(0), -1);
    EXPECT_FALSE(component->getMsgReadState(0));
}

TEST_F(WebMessages, ListEdgeCases) {
    const std::string longTitle(300, 'T');
    // The declared number sets the list size, not the entries that follow: -1 gives 0, 3 with one
    // entry gives 3, and a thousand million stops at 1000. For the long inbox title, the 255
    // characters of the entry include "5^2^", which leaves 251. In the sent box "5^" would leave
    // 253, so the title's own limit of 127 decides.
    const struct {
        std::string payload;
        int count;
        std::string firstTitle;
        bool sent;
    } cases[] = {
        {"", 0, "", false},
        {"x|-1|x|5^2^Hi", 0, "", false},
        {"x|3|x|5^2^Hi", 3, "Hi", false},
        {"x|1000000000|x|5^2^Hi", 1000, "Hi", false},
        {"x|1000000000|x|5^Hi", 1000, "Hi", true},
        // An entry is read up to 255 characters; a sent title holds 127.
        {"x|1|x|5^2^" + longTitle, 1, longTitle.substr(0, 251), false},
        {"x|1|x|5^" + longTitle, 1, longTitle.substr(0, 127), true},
    };
    for (const auto& c : cases) {
        if (c.sent)
            component->processSentMsgHeaderList(c.payload.c_str());
        else
            component->processMsgHeaderList(c.payload.c_str());
        EXPECT_EQ(component->getMsgListCount(), c.count) << c.payload;
        if (c.count > 0) {
            EXPECT_EQ(component->getMsgTitle(0), c.firstTitle) << c.payload;
        }
    }
    // Positions 1 and 2 are declared but not supplied. They are valid and blank, with id and type
    // 0 rather than the -1 of a position outside the list.
    component->processMsgHeaderList("x|3|x|5^2^Hi");
    EXPECT_STREQ(component->getMsgSender(2), "");
    EXPECT_EQ(component->getMsgID(2), 0);
    EXPECT_EQ(component->getMsgType(2), 0);
}

TEST_F(WebMessages, ReadingKeepsTheBodyAndTheCurrentId) {
    component->processMsgHeaderList(INBOX);
    component->SendReadMessage(6);
    // The current id is set by sending, before a reply arrives. Its position 1 is found later by
    // looking the id up in the loaded list.
    EXPECT_EQ(component->getCurrentMsgID(), 6);
    Answer("f|76|r|s|SGVsbG8=|");
    EXPECT_STREQ(component->getMsgBody(), "SGVsbG8=|");
    EXPECT_EQ(component->getCurrentMsgPosition(), 1);
    // A failed read keeps the body and points at the message asked for.
    component->SendReadMySentMessage(42);
    Answer("f|93|r|e|70|");
    EXPECT_STREQ(component->getMsgBody(), "SGVsbG8=|");
    EXPECT_EQ(component->getCurrentMsgID(), 42);
    EXPECT_EQ(component->getCurrentMsgPosition(), -1);
    EXPECT_EQ(observer.events.back(), "failure 93 70");
}

TEST(ConvertTime, TwoZones) {
    // The input is in UTC, and POSIX zone texts have their sign reversed: XXX-1 is one hour ahead
    // of UTC, XXX+5 five hours behind. So 23:30 on 31 January becomes 00:30 on 1 February in the
    // first row, and 02:00 on New Year's Day falls back to 21:00 in the old year in the third. The
    // CET row adds two hours because July lies in summer time.
    const struct {
        const char* zone;
        const char* text;
        const char* local;
    } cases[] = {
        {"XXX-1", "2010-01-31 23:30:00", "2010-02-01 00:30:00"},
        {"XXX+5", "2010-01-31 23:30:00", "2010-01-31 18:30:00"},
        {"XXX+5", "2010-01-01 02:00:00", "2009-12-31 21:00:00"},
        // Daylight saving: the offset of that moment counts.
        {"CET-1CEST,M3.5.0,M10.5.0/3", "2010-07-01 12:00:00", "2010-07-01 14:00:00"},
        {"UTC0", "2010-05-01 10:00:00", "2010-05-01 10:00:00"},
    };
    for (const auto& c : cases) {
        // The scope ends with each pass, so the next row starts from the zone the test was run
        // with.
        ZoneScope zone(c.zone);
        EXPECT_STREQ(convertTime(c.text), c.local) << c.zone;
    }
}

TEST(ConvertTime, UnreadPartsAreZero) {
    ZoneScope zone("UTC0");
    EXPECT_STREQ(convertTime("2010-05-01"), "2010-05-01 00:00:00");
    // A missing day is read as day 0 of May, which normalises to the last day of April. A missing
    // hour, minute or second simply becomes 00.
    EXPECT_STREQ(convertTime("2010-05"), "2010-04-30 00:00:00");
    EXPECT_STREQ(convertTime("2010-05-01 10"), "2010-05-01 10:00:00");
}
