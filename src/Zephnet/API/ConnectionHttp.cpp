// The web API side of the connection: the request texts, their hand-over to
// the web worker and the replies' way into the incoming queue.
#include <cstring>

#include "Connection.h"
#include "DataPacket.h"
#include "HttpExchange.h"
#include "HttpThread.h"

namespace {

enum {
    eFunPostScore = 0,
    eFunConfig = 1,
    eFunRequestScore = 12,
    eFunLogin = 15,
    eFunCountries = 53,
    eFunSetCountry = 54,
    eFunAddFriend = 59,
    eFunFriends = 61,
    eFunFriendState = 64,
    eFunAvatar = 70,
};

// Rows of the leaderboard asked for.
const int SCORE_ROWS = 50;

}  // namespace

void Connection::HttpSendEx(const char* text, const char* tmpl) { HttpThread::SendHttp(text, tmpl); }

void Connection::QueueText(const std::string& text) {
    DataPacket* packet = new DataPacket();
    packet->setMessageBody(reinterpret_cast<const uint8_t*>(text.data()), int(text.size()));
    addIncomingPacket(packet);
}

void Connection::HttpUpdate() {
    std::string reply;
    if (HttpThread::GetReturnMsg(reply))
        QueueText(reply.size() > size_t(DataPacket::BODY_SIZE) ? reply.substr(0, DataPacket::BODY_SIZE) : reply);
}

void Connection::HttpNetError() { QueueText(NewNetErrorMsg()); }

bool Connection::SendWeb(bool formed, const std::string& text, const char* tmpl) {
    if (!formed) {
        HttpNetError();
        return false;
    }
    HttpSendEx(text.c_str(), tmpl);
    return true;
}

bool Connection::sendHttpLoginPackage(const char* nickname, const char* pwd) {
    std::string text;
    bool formed = FormatWebRequest(text, "f|%d|i|%s|u|%s|p|%s|n|0|", eFunLogin, msProductId.c_str(), nickname, pwd);
    return SendWeb(formed, text, HTTP_TEMPLATE);
}

bool Connection::sendGetFriendPackage(const char* uid) {
    std::string text;
    bool formed = FormatWebRequest(text, "f|%d|i|%s|u|%s|a|0|", eFunFriends, msProductId.c_str(), uid);
    return SendWeb(formed, text, HTTP_TEMPLATE);
}

bool Connection::sendAddFriendPacket(const char* uid, const char* name) {
    std::string text;
    bool formed = FormatWebRequest(text, "f|%d|i|%s|u|%s|n|%s|m|ZAX Friend!|", eFunAddFriend, msProductId.c_str(),
                                   uid, name);
    return SendWeb(formed, text, HTTP_TEMPLATE);
}

bool Connection::sendGetFriendStatesPacket(const char* uid, const char* name) {
    std::string text;
    bool formed = FormatWebRequest(text, "f|%d|i|%s|u|%s|n|%s|", eFunFriendState, msProductId.c_str(), uid, name);
    return SendWeb(formed, text, HTTP_TEMPLATE);
}

bool Connection::sendGetAvatarPacket(const char* uid, const char* name) {
    std::string text;
    bool formed = FormatWebRequest(text, "f|%d|i|%s|u|%s|n|%s|d|1|", eFunAvatar, msProductId.c_str(), uid, name);
    return SendWeb(formed, text, HTTP_TEMPLATE);
}

bool Connection::sendSetUserCountry(const char* uid, int country) {
    std::string text;
    bool formed = FormatWebRequest(text, "g|%d|i|%s|u|%s|nc|%d|", eFunSetCountry, msProductId.c_str(), uid, country);
    return SendWeb(formed, text, HTTP_TEMPLATE);
}

bool Connection::sendGetPlayersCountry(const char* uid, const char* list, int count) {
    std::string text, more;
    bool formed = list && count >= 1 &&
                  FormatWebRequest(text, "f|%d|i|%s|u|%s|nf|0|u1|%s|", eFunCountries, msProductId.c_str(), uid, list);
    const char* name = list;
    for (int i = 2; formed && i <= count; ++i) {
        name += strlen(name) + 1;
        formed = FormatWebRequest(more, "u%d|%s|", i, name) && text.size() + more.size() <= size_t(HTTP_REQUEST_TEXT_MAX);
        text += more;
    }
    return SendWeb(formed, text, HTTP_TEMPLATE);
}

bool Connection::sendGetUserCountry(const char* uid) {
    std::string text;
    bool formed = FormatWebRequest(text, "f|%d|i|%s|u|%s|nf|0|", eFunCountries, msProductId.c_str(), uid);
    return SendWeb(formed, text, HTTP_TEMPLATE);
}

bool Connection::sendRequestScore(const char* uid) {
    std::string text;
    bool formed = FormatWebRequest(text, "f|%d|i|%s|u|%s|p|%d|t|1|l|0|", eFunRequestScore, msProductId.c_str(), uid,
                                   SCORE_ROWS);
    return SendWeb(formed, text, HTTP_TEMPLATE);
}

bool Connection::sendPostScore(int nScore, const char* uid) {
    std::string text;
    bool formed = FormatWebRequest(text, "f|%d|i|%s|u|%s|l|0|t|1|s|%d|", eFunPostScore, msProductId.c_str(), uid,
                                   nScore);
    return SendWeb(formed, text, HTTP_TEMPLATE);
}

bool Connection::sendServerConfigPackage() {
    std::string text;
    bool formed = FormatWebRequest(text, "f|%d|i|%s|v|%s|", eFunConfig, msProductId.c_str(), "1.0.0");
    return SendWeb(formed, text, HTTP_CONFIG_TEMPLATE);
}
