/*
 * Turns message operations into request texts and keeps what the replies bring: one list of
 * entries, one body and one table of counts. The send methods end in SendMessageRequest, and
 * OnUpdateSuccess picks the parser by function id. In-box and sent-box headers share the one list,
 * so either reply replaces the other's entries. Getters take a position in that list, not a
 * message id, and answer -1, null or false outside it.
 */
#include "VQZephnetMessage.h"

#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

#include "Online/Common/ZNApi.h"
#include "VQZephnetReplyFields.h"

namespace vqlive {

namespace {

// Each record is cut to this length before it is split, so no single field can exceed 255
// characters, which is what a title holds beside its terminator.
const size_t ENTRY_MAX = 255;
const size_t COUNT_RECORD_MAX = 31;
// Seven digits always fit an int; a longer number loses its last digits.
const size_t COUNT_DIGITS_MAX = 7;
// Only the in-box header list asks for kind 32.
const int COUNT_KINDS = 16;
const int HEADER_KINDS = 32;
// Kind 1 cannot be sent from the client.
const int SYSTEM_KIND = 1;

// The set kind bits of filter up to top, in rising order, "1,2,4".
std::string KindList(int filter, int top) {
    // With filter 37 (1 + 4 + 32) the result is "1,4,32" for top 32 and "1,4" for top 16; bits
    // above top are dropped silently.
    std::string list;
    for (int kind = 1; kind <= top; kind <<= 1)
        if (filter & kind)
            list += (list.empty() ? "" : ",") + std::to_string(kind);
    return list;
}

// -1 means no filter and leaves the field out, whereas 0 sends it with an empty list, "t||".
std::string FilterPart(int filter, int top) { return filter == -1 ? "" : "t|" + KindList(filter, top) + "|"; }

char g_localTime[128];

}  // namespace

const char* convertTime(const char* text) {
    // Parts that sscanf does not reach stay 0, so a null or unreadable text is not reported as an
    // error but carried on as zeros.
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    if (text)
        sscanf(text, "%d-%d-%d %d:%d:%d", &year, &month, &day, &hour, &minute, &second);
    struct tm t = {};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    // -1 lets mktime work out whether daylight saving applies at that moment.
    t.tm_isdst = -1;
    // mktime gives the local zone's offset for that moment; adding it turns
    // the UTC time into local time.
    mktime(&t);
    // The offset is in seconds east of UTC: 12:00:00 at UTC+2 gets 7200 added to its seconds
    // field.
    t.tm_sec += int(t.tm_gmtoff);
    t.tm_gmtoff = 0;
    // The second call carries those seconds over into minutes, hours and, if need be, the date,
    // giving 14:00:00 in that example.
    mktime(&t);
    if (strftime(g_localTime, sizeof(g_localTime), "%F %T", &t) == 0)
        g_localTime[0] = '\0';
    return g_localTime;
}

VQZephnetMessage::~VQZephnetMessage() {
    clearMessageList();
    delete[] mpMsgBody;
}

int VQZephnetMessage::SendMessageRequest(int functionId, const std::string& tail) {
    std::string text;
    // Refused when the user id holds a '|' or '^' or when the whole text passes 1023 characters.
    if (!BuildRequestText(functionId, unsigned(miGameId), mpUid, tail, text)) {
        Refuse(functionId);
        return 0;
    }
    ZN_DEBUG_OUT("VQZephnetMessage request %d length %d\n", functionId, int(text.size()));
    return SendByGet(text.c_str());
}

int VQZephnetMessage::SendIdRequest(int functionId, int id) {
    return SendMessageRequest(functionId, "m|" + std::to_string(id) + "|");
}

int VQZephnetMessage::SendGetMessageCount(int filter, int r) {
    // Without a filter r is not sent either, unlike in the header request, which sends r in both
    // cases. Filter 5 with r 0 gives "t|1,4|r|0|".
    std::string tail = filter == -1 ? "" : FilterPart(filter, COUNT_KINDS) + "r|" + std::to_string(r) + "|";
    return SendMessageRequest(eGetMessageCount, tail);
}

int VQZephnetMessage::SendGetMessageHeader(int filter, int r, int a, int c) {
    return SendMessageRequest(eGetMessageHeader, FilterPart(filter, HEADER_KINDS) + "r|" + std::to_string(r) + "|a|" +
                                                     std::to_string(a) + "|c|" + std::to_string(c) + "|");
}

int VQZephnetMessage::SendReadMessage(int id) {
    // Set before the send and kept even if the request is refused; getCurrentMsgPosition looks for
    // this id.
    miCurrentMsgId = id;
    return SendIdRequest(eReadMessage, id);
}

int VQZephnetMessage::SendOnlineMessage(const char* recipient, int type, const char* title, const char* body,
                                        int length) {
    // The null tests come first because the checks below read through these pointers. The length
    // is only tested for zero: it is not sent, and the body is not cut to it.
    bool given = recipient && title && body && length != 0 && type != SYSTEM_KIND;
    // These checks keep '|' and '^' out of the three texts, so none of them can end its field
    // early and add others to the request.
    if (!given || *recipient == '\0' || !CheckInput(recipient) || !IsBase64Text(title) || !IsBase64Text(body)) {
        Refuse(eOnlineMessage);
        return 0;
    }
    return SendMessageRequest(eOnlineMessage, "t|" + std::to_string(type) + "|l|" + title + "|o|" + body + "|n|" +
                                                  recipient + "|");
}

int VQZephnetMessage::SendDeleteMessage(int id) { return SendIdRequest(eDeleteMessage, id); }

int VQZephnetMessage::SendGetMySentMessageCount() { return SendMessageRequest(eGetMySentMessageCount, ""); }

int VQZephnetMessage::SendGetMySentMessageHeader(int filter, int a, int c) {
    return SendMessageRequest(eGetMySentMessageHeader, FilterPart(filter, COUNT_KINDS) + "a|" + std::to_string(a) +
                                                           "|c|" + std::to_string(c) + "|");
}

int VQZephnetMessage::SendReadMySentMessage(int id) {
    miCurrentMsgId = id;
    return SendIdRequest(eReadMySentMessage, id);
}

int VQZephnetMessage::SendDeleteMySentMessage(int id) { return SendIdRequest(eDeleteMySentMessage, id); }

int VQZephnetMessage::OnUpdateSuccess(int functionId) {
    // The payload is parsed before the base handler runs, so anything that handler sets off
    // already finds the new data.
    const char* payload = ParsePosition();
    switch (functionId) {
    case eGetMessageCount:
    case eGetMySentMessageCount:
        processMsgCount(payload);
        break;
    case eGetMessageHeader:
        processMsgHeaderList(payload);
        break;
    case eGetMySentMessageHeader:
        processSentMsgHeaderList(payload);
        break;
    case eReadMessage:
    case eReadMySentMessage:
        // Pointers given out by getMsgBody or getMsgBodyBuffer die here, with each read reply. A
        // null payload is stored as an empty text.
        delete[] mpMsgBody;
        mpMsgBody = ZN_API_STRNEW(payload ? payload : "");
        break;
    default:
        break;
    }
    return VQZephnetWebComponent::OnUpdateSuccess(functionId);
}

void VQZephnetMessage::clearMsgCount() { memset(mMsgCounts, 0, sizeof(mMsgCounts)); }

void VQZephnetMessage::clearMessageList() {
    mEntries.clear();
    mEntries.shrink_to_fit();
}

void VQZephnetMessage::processMsgCount(const char* payload) {
    // Cleared first, so an empty reply leaves zeros and not the previous counts.
    clearMsgCount();
    if (payload == nullptr || *payload == '\0')
        return;
    // Records come in the order of the kind bits: record i holds the counts of kind 1 << i, so the
    // third one is kind 4.
    std::vector<std::string> records = SplitFields(payload, '|', VQZEPHNET_MESSAGE_KINDS);
    for (int i = 0; i < VQZEPHNET_MESSAGE_KINDS; i++) {
        std::string record = FieldAt(records, size_t(i)).substr(0, COUNT_RECORD_MAX);
        // The field ahead of the counts is skipped, hence the + 1: "4^10^3^1" stores 10, 3 and 1.
        // Missing or unreadable counts become 0.
        std::vector<std::string> counts = SplitFields(record.c_str(), '^', VQZEPHNET_MESSAGE_COUNTS + 1);
        for (int n = 0; n < VQZEPHNET_MESSAGE_COUNTS; n++)
            mMsgCounts[i][n] = FieldInt(FieldAt(counts, size_t(n) + 1).substr(0, COUNT_DIGITS_MAX));
    }
}

void VQZephnetMessage::processMsgHeaderList(const char* payload) {
    // Frees the old entries, so title and sender pointers taken from the previous list are no
    // longer valid.
    clearMessageList();
    std::vector<std::string> entries = ListRecords(payload, VQZEPHNET_MESSAGES_MAX, ENTRY_MAX);
    mEntries.resize(entries.size());
    for (size_t i = 0; i < entries.size(); i++) {
        // In-box order: id, type, title, sender, sender number, time, read flag. A short record
        // leaves the missing numbers 0, the texts empty and the message unread.
        std::vector<std::string> f = SplitFields(entries[i].c_str(), '^', 7);
        Entry& e = mEntries[i];
        e.id = FieldInt(FieldAt(f, 0));
        e.type = FieldInt(FieldAt(f, 1));
        CopyField(e.title, sizeof(e.title), FieldAt(f, 2));
        CopyField(e.sender, sizeof(e.sender), FieldAt(f, 3));
        CopyField(e.senderNumber, sizeof(e.senderNumber), FieldAt(f, 4));
        CopyField(e.createdTime, sizeof(e.createdTime), FieldAt(f, 5));
        e.read = FieldInt(FieldAt(f, 6)) != 0;
    }
}

void VQZephnetMessage::processSentMsgHeaderList(const char* payload) {
    clearMessageList();
    std::vector<std::string> entries = ListRecords(payload, VQZEPHNET_MESSAGES_MAX, ENTRY_MAX);
    mEntries.resize(entries.size());
    for (size_t i = 0; i < entries.size(); i++) {
        // The sent box has no type field and puts the number ahead of the name, so its positions
        // differ from the in-box after the id.
        std::vector<std::string> f = SplitFields(entries[i].c_str(), '^', 6);
        Entry& e = mEntries[i];
        e.id = FieldInt(FieldAt(f, 0));
        // The same value getMsgType gives for a position outside the list, so it does not tell the
        // two apart.
        e.type = -1;
        // Sent-box titles have the 128-byte place of the other texts.
        CopyField(e.title, sizeof(e.sender), FieldAt(f, 1));
        CopyField(e.senderNumber, sizeof(e.senderNumber), FieldAt(f, 2));
        CopyField(e.sender, sizeof(e.sender), FieldAt(f, 3));
        CopyField(e.createdTime, sizeof(e.createdTime), FieldAt(f, 4));
        e.read = FieldInt(FieldAt(f, 5)) != 0;
    }
}

const VQZephnetMessage::Entry* VQZephnetMessage::At(int i) const {
    // The sign is tested before the cast, as a negative i would turn into a huge size_t.
    return i >= 0 && size_t(i) < mEntries.size() ? &mEntries[size_t(i)] : nullptr;
}

int VQZephnetMessage::getMsgID(int i) const { return At(i) ? At(i)->id : -1; }
const char* VQZephnetMessage::getMsgTitle(int i) const { return At(i) ? At(i)->title : nullptr; }
// An i outside the list or a null title changes nothing. The title must not point into the same
// entry's buffer, since snprintf may not copy between overlapping texts.
void VQZephnetMessage::setMsgTitle(int i, const char* title) {
    if (At(i) && title)
        snprintf(mEntries[size_t(i)].title, sizeof mEntries[size_t(i)].title, "%s", title);
}
const char* VQZephnetMessage::getMsgSender(int i) const { return At(i) ? At(i)->sender : nullptr; }
const char* VQZephnetMessage::getMsgSenderNumber(int i) const { return At(i) ? At(i)->senderNumber : nullptr; }
bool VQZephnetMessage::getMsgReadState(int i) const { return At(i) ? At(i)->read : false; }
int VQZephnetMessage::getMsgType(int i) const { return At(i) ? At(i)->type : -1; }
// Converted anew at each call into convertTime's shared buffer: copy one time before asking for
// the next.
const char* VQZephnetMessage::getMsgCreatedTime(int i) const {
    return At(i) ? convertTime(At(i)->createdTime) : nullptr;
}

// Finds the entry last asked for by a read request; -1 when the list now held does not contain
// that id.
int VQZephnetMessage::getCurrentMsgPosition() const {
    for (size_t i = 0; i < mEntries.size(); i++)
        if (mEntries[i].id == miCurrentMsgId)
            return int(i);
    return -1;
}

int VQZephnetMessage::getMsgCount(int kind, int n) const {
    if (n < 0 || n >= VQZEPHNET_MESSAGE_COUNTS)
        return -1;
    // Kind must be a single bit: 4 selects row 2, while a mix such as 3 matches no row and gives
    // -1.
    for (int i = 0; i < VQZEPHNET_MESSAGE_KINDS; i++)
        if (kind == (1 << i))
            return mMsgCounts[i][n];
    return -1;
}

}  // namespace vqlive
