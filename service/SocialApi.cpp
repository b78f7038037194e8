#include "SocialApi.h"

#include <algorithm>
#include <cstdio>

#include "CountryCodes.h"
#include "VQZephnetRequestId.h"
#include "WebApi.h"

using namespace vqlive;

namespace {

const int KIND_COUNT = 6;
const int ALL_KINDS = 63;
// Friend requests arrive as in-box messages of this kind.
const int FRIEND_REQUEST_KIND = 4;
// Kind 1 is the service's own; users send the others.
const int SERVICE_KIND = 1;

// One of the message kinds 1, 2, 4, 8, 16 and 32.
bool IsKind(int kind) { return kind > 0 && kind <= 32 && (kind & (kind - 1)) == 0; }

int IntOr(const RequestText& request, const char* key, int fallback) {
    int value = fallback;
    return ParseInt(request.Field(key), value) ? value : fallback;
}

// The kinds mask of a "t" list "1,2,4"; every kind without one.
bool KindsOf(const RequestText& request, int& kinds) {
    if (request.fields.count("t") == 0) {
        kinds = ALL_KINDS;
        return true;
    }
    kinds = 0;
    std::string list = request.Field("t");
    size_t pos = 0;
    while (pos < list.size()) {
        size_t comma = list.find(',', pos);
        int kind = 0;
        if (!ParseInt(list.substr(pos, comma == std::string::npos ? std::string::npos : comma - pos), kind) ||
            !IsKind(kind))
            return false;
        kinds |= kind;
        pos = comma == std::string::npos ? list.size() : comma + 1;
    }
    return true;
}

// A text that fits a "^"-separated record inside a "|"-separated reply.
bool RecordSafe(const std::string& text) {
    for (unsigned char c : text)
        if (c < 0x20 || c == 0x7F || c == '|' || c == '^')
            return false;
    return true;
}

}  // namespace

bool SocialApi::Answers(int function) {
    return (function >= eAddUserFriend && function <= eConfirmUserFriend) ||
           (function >= eGetUserFriendsCount && function <= eDeleteMessage) ||
           (function >= eGetMySentMessageCount && function <= eDeleteMySentMessage);
}

std::string SocialApi::Answer(const RequestText& request) {
    const std::string uid = request.Field("u");
    std::string nickname;
    if (!Prepare())
        return WebErrorReply(request.function, eWebErrorOther);
    if (!mStore.NicknameOf(uid, nickname))
        return WebErrorReply(request.function, eWebErrorNoSuchUser);
    if (!mStore.ActInSession(uid))
        return WebErrorReply(request.function, eWebErrorStateUnknown);
    switch (request.function) {
    case eAddUserFriend:
        return AddFriend(uid, request);
    case eDelUserFriend:
        return DeleteFriend(uid, request);
    case eGetUserFriends:
        return FriendList(uid, request);
    case eConfirmUserFriend:
        return ConfirmFriend(uid, request);
    case eGetUserFriendsCount:
        return FriendCount(uid);
    case eGetMessageCount:
    case eGetMySentMessageCount:
        return MessageCount(uid, request, request.function == eGetMySentMessageCount);
    case eGetMessageHeader:
    case eGetMySentMessageHeader:
        return MessageHeaders(uid, request, request.function == eGetMySentMessageHeader);
    case eReadMessage:
    case eReadMySentMessage:
        return ReadMessage(uid, request, request.function == eReadMySentMessage);
    case eOnlineMessage:
        return SendMessage(uid, request);
    case eDeleteMessage:
    case eDeleteMySentMessage:
        return DeleteMessage(uid, request, request.function == eDeleteMySentMessage);
    default:
        return WebErrorReply(request.function, eWebErrorOther);
    }
}

// The count, then one record per friend: number, name, country,
// reputation group, total trophy score (the trophies held), state (2 with a
// live link to the service, 1 without; never 4, which the game skips), current game, trophy, language, avatar id and its
// last update. From "a", at most "c" friends (none or 0: all).
std::string SocialApi::FriendList(const std::string& uid, const RequestText& request) {
    std::vector<ServiceStore::Friend> friends;
    if (!mStore.Friends(uid, IntOr(request, "a", 0), IntOr(request, "c", 0), friends))
        return WebErrorReply(eGetUserFriends, eWebErrorOther);
    std::string reply = WebSuccessHead(eGetUserFriends) + "c|" + std::to_string(friends.size()) + "|l|";
    for (const auto& f : friends) {
        const char* country = f.flag > 0 ? IndexToCountry(f.flag) : "";
        char votes[64];
        snprintf(votes, sizeof votes, "%.1f,%d,%d", f.reputation, f.bad, f.good);
        reply += std::to_string(f.number) + "^" + f.name + "^" + (country ? country : "") + "^" + votes + "^" +
                 std::to_string(f.trophies) + "^" + (mPresence.IsOnline(f.uid, f.name) ? "2^" + mProductId : "1^") + "^0^" +
                 (f.language.empty() ? "EN" : f.language) + "^" + f.avatarId + "^" + f.avatarTime + "|";
    }
    return reply;
}

std::string SocialApi::FriendCount(const std::string& uid) {
    int count = 0;
    if (!mStore.FriendCount(uid, count))
        return WebErrorReply(eGetUserFriendsCount, eWebErrorOther);
    return WebSuccessHead(eGetUserFriendsCount) + std::to_string(count) + "|";
}

// The named user goes on the asker's list and gets the request, with its
// message ("m"), in the in-box.
std::string SocialApi::AddFriend(const std::string& uid, const RequestText& request) {
    std::string other, message = request.Field("m");
    if (!mStore.UidOf(request.Field("n"), other))
        return WebErrorReply(eAddUserFriend, eWebErrorNoSuchUser);
    if (!RecordSafe(message) || !mStore.RequestFriend(uid, other) ||
        !mStore.SendMessage(uid, other, FRIEND_REQUEST_KIND, message, message))
        return WebErrorReply(eAddUserFriend, eWebErrorOther);
    return WebSuccessHead(eAddUserFriend);
}

std::string SocialApi::ConfirmFriend(const std::string& uid, const RequestText& request) {
    std::string asker;
    if (!mStore.UidOf(request.Field("n"), asker))
        return WebErrorReply(eConfirmUserFriend, eWebErrorNoSuchUser);
    if (!mStore.AnswerFriend(uid, asker, IntOr(request, "c", 0) != 0))
        return WebErrorReply(eConfirmUserFriend, eWebErrorOther);
    return WebSuccessHead(eConfirmUserFriend);
}

std::string SocialApi::DeleteFriend(const std::string& uid, const RequestText& request) {
    std::string other;
    if (!mStore.UidOf(request.Field("n"), other))
        return WebErrorReply(eDelUserFriend, eWebErrorNoSuchUser);
    if (!mStore.RemoveFriend(uid, other))
        return WebErrorReply(eDelUserFriend, eWebErrorOther);
    return WebSuccessHead(eDelUserFriend);
}

// One record a kind, 1 to 32: the kind, then all, unread and read messages.
std::string SocialApi::MessageCount(const std::string& uid, const RequestText& request, bool sent) {
    int function = sent ? eGetMySentMessageCount : eGetMessageCount, kinds = 0;
    std::vector<ServiceStore::Message> messages;
    if (!KindsOf(request, kinds) || !mStore.ListMessages(uid, sent, kinds, messages))
        return WebErrorReply(function, eWebErrorOther);
    int counts[KIND_COUNT][2] = {};
    for (const auto& m : messages)
        for (int i = 0; i < KIND_COUNT; i++)
            if (m.kind == 1 << i)
                counts[i][m.read ? 1 : 0]++;
    std::string reply = WebSuccessHead(function);
    for (int i = 0; i < KIND_COUNT; i++)
        reply += std::to_string(1 << i) + "^" + std::to_string(counts[i][0] + counts[i][1]) + "^" +
                 std::to_string(counts[i][0]) + "^" + std::to_string(counts[i][1]) + "|";
    return reply;
}

// The count, then one entry per message, newest first, from "a", at most
// "c" of them (none or 0: all). In-box: id, kind, title, sender name and
// number, time, read flag; sent box: id, title, recipient number and name,
// time, read flag.
std::string SocialApi::MessageHeaders(const std::string& uid, const RequestText& request, bool sent) {
    int function = sent ? eGetMySentMessageHeader : eGetMessageHeader, kinds = 0;
    std::vector<ServiceStore::Message> messages;
    if (!KindsOf(request, kinds) || !mStore.ListMessages(uid, sent, kinds, messages))
        return WebErrorReply(function, eWebErrorOther);
    size_t from = size_t(std::max(IntOr(request, "a", 0), 0));
    int count = IntOr(request, "c", 0);
    size_t end = count > 0 ? std::min(messages.size(), from + size_t(count)) : messages.size();
    std::string entries;
    size_t n = 0;
    for (size_t i = from; i < end; i++, n++) {
        const auto& m = messages[i];
        std::string number = std::to_string(m.otherNumber), read = m.read ? "1" : "0";
        entries += sent ? std::to_string(m.id) + "^" + m.title + "^" + number + "^" + m.otherName + "^" + m.created +
                              "^" + read + "|"
                        : std::to_string(m.id) + "^" + std::to_string(m.kind) + "^" + m.title + "^" + m.otherName +
                              "^" + number + "^" + m.created + "^" + read + "|";
    }
    return WebSuccessHead(function) + "c|" + std::to_string(n) + "|l|" + entries;
}

std::string SocialApi::ReadMessage(const std::string& uid, const RequestText& request, bool sent) {
    int function = sent ? eReadMySentMessage : eReadMessage, id = 0;
    ServiceStore::Message message;
    if (!ParseInt(request.Field("m"), id) || !mStore.ReadMessage(uid, sent, id, message))
        return WebErrorReply(function, eWebErrorOther);
    return WebSuccessHead(function) + message.body + "|";
}

// To the user named "n": kind "t", title "l" and body "o" as sent (the
// game's screens send them in Base64).
std::string SocialApi::SendMessage(const std::string& uid, const RequestText& request) {
    std::string to, title = request.Field("l"), body = request.Field("o");
    int kind = 0;
    if (!mStore.UidOf(request.Field("n"), to))
        return WebErrorReply(eOnlineMessage, eWebErrorNoSuchUser);
    bool kindOk = ParseInt(request.Field("t"), kind) && IsKind(kind) && kind != SERVICE_KIND;
    if (!kindOk || body.empty() || !RecordSafe(title) || !RecordSafe(body) || !mStore.SendMessage(uid, to, kind, title, body))
        return WebErrorReply(eOnlineMessage, eWebErrorOther);
    return WebSuccessHead(eOnlineMessage);
}

std::string SocialApi::DeleteMessage(const std::string& uid, const RequestText& request, bool sent) {
    int function = sent ? eDeleteMySentMessage : eDeleteMessage, id = 0;
    if (!ParseInt(request.Field("m"), id) || !mStore.DeleteMessage(uid, sent, id))
        return WebErrorReply(function, eWebErrorOther);
    return WebSuccessHead(function);
}
