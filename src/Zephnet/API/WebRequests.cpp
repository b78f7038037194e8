/*
 * Builds the request texts of the web API and wraps replies as packets. The builders pass a
 * function number and their values to FormatWebRequest, which refuses null values and those
 * holding "|". A finished text goes to the web worker through HttpThread::SendHttp, and
 * TakeHttpReply later collects the answer. Replies and the network-failure text both pass through
 * PacketOf, so a reader handles them alike.
 */
#include "WebRequests.h"

#include <cstring>

#include "DataPacket.h"
#include "HttpExchange.h"
#include "HttpThread.h"

// The caller owns the new packet. A reply longer than BODY_SIZE is cut to that many bytes.
DataPacket* PacketOf(const std::string& reply) {
    DataPacket* packet = new DataPacket;
    int len = reply.size() < size_t(DataPacket::BODY_SIZE) ? int(reply.size()) : DataPacket::BODY_SIZE;
    packet->setMessageBody(reinterpret_cast<const uint8_t*>(reply.data()), len);
    return packet;
}

bool LoginRequest(std::string& text, const char* product, const char* nickname, const char* pwd) {
    return FormatWebRequest(text, "f|%d|i|%s|u|%s|p|%s|n|0|", 15, product, nickname, pwd);
}

bool GetFriendRequest(std::string& text, const char* product, const char* uid) {
    return FormatWebRequest(text, "f|%d|i|%s|u|%s|a|0|", 61, product, uid);
}

bool AddFriendRequest(std::string& text, const char* product, const char* uid, const char* name) {
    return FormatWebRequest(text, "f|%d|i|%s|u|%s|n|%s|m|ZAX Friend!|", 59, product, uid, name);
}

bool GetFriendStatesRequest(std::string& text, const char* product, const char* uid, const char* name) {
    return FormatWebRequest(text, "f|%d|i|%s|u|%s|n|%s|", 64, product, uid, name);
}

bool InvitationRequest(std::string& text, const char* product, const char* uid, const char* title,
                       const char* body, const char* name) {
    return FormatWebRequest(text, "f|%d|i|%s|u|%s|t|8|l|%s|o|%s|n|%s|", 77, product, uid, title, body, name);
}

bool GetAvatarRequest(std::string& text, const char* product, const char* uid, const char* name) {
    return FormatWebRequest(text, "f|%d|i|%s|u|%s|n|%s|d|1|", 70, product, uid, name);
}

bool SetUserCountryRequest(std::string& text, const char* product, const char* uid, int country) {
    return FormatWebRequest(text, "g|%d|i|%s|u|%s|nc|%d|", 54, product, uid, country);
}

bool GetPlayersCountryRequest(std::string& text, const char* product, const char* uid, const char* list,
                              int count) {
    // "%s" stops at the first zero byte, so this call places just the first name of the list, as
    // u1.
    if (list == nullptr || count < 1 || !FormatWebRequest(text, "f|%d|i|%s|u|%s|nf|0|u1|%s|", 53, product, uid, list))
        return false;
    const char* name = list + strlen(list) + 1;
    // Steps over each name and its zero byte. With count 3 and the names A, B and C, the text ends
    // in "u1|A|u2|B|u3|C|". The list must really hold count names, or the walk reads past its end.
    for (int i = 2; i <= count; i++, name += strlen(name) + 1) {
        std::string more;
        // FormatWebRequest limits one piece at a time, so the sum is checked here. With 1,020
        // characters held, "u2|ABCDEF|" would make 1,030, and the whole request is given up rather
        // than sent with names left out.
        if (!FormatWebRequest(more, "u%d|%s|", i, name) || text.size() + more.size() > size_t(HTTP_REQUEST_TEXT_MAX)) {
            text.clear();
            return false;
        }
        text += more;
    }
    return true;
}

bool GetUserCountryRequest(std::string& text, const char* product, const char* uid) {
    return FormatWebRequest(text, "f|%d|i|%s|u|%s|nf|0|", 53, product, uid);
}

bool RequestScoreRequest(std::string& text, const char* product, const char* uid) {
    return FormatWebRequest(text, "f|%d|i|%s|u|%s|p|%d|t|1|l|0|", 12, product, uid, 50);
}

bool PostScoreRequest(std::string& text, const char* product, const char* uid, int score) {
    return FormatWebRequest(text, "f|%d|i|%s|u|%s|l|0|t|1|s|%d|", 0, product, uid, score);
}

bool UserGameRequest(std::string& text, int function, const char* product, const char* uid) {
    // Here u comes before i, unlike in the other builders, so uid is passed before product.
    return FormatWebRequest(text, "g|%d|u|%s|i|%s|", function, uid, product);
}

bool ServerConfigRequest(std::string& text, const char* product) {
    return FormatWebRequest(text, "f|%d|i|%s|v|%s|", 1, product, "1.0.0");
}

DataPacket* TakeHttpReply() {
    std::string reply;
    return HttpThread::GetReturnMsg(reply) ? PacketOf(reply) : nullptr;
}

DataPacket* NewNetErrorPacket() {
    return PacketOf(NewNetErrorMsg());
}
