// The web API side of the connection: each request text goes to the web
// worker; the replies come back into the incoming queue.
#include "Connection.h"
#include "CResFile.h"
#include "DataPacket.h"
#include "HttpExchange.h"
#include "HttpThread.h"
#include "PDL.h"
#include "WebRequests.h"

// The device firewall is told on the main thread, before the worker connects.
void Connection::HttpSendEx(const char* text, const char* tmpl) {
    // The port comes from the same HttpThread::Settings() that the exchange later connects with,
    // so the port announced here and the port used stay the same.
    PDL_SetFirewallPortStatus(HttpThread::Settings().port, true);
    HttpThread::SendHttp(text, tmpl);
}

// Queues what one TakeHttpReply call yields and returns at once when there is none, so it has to
// be called repeatedly for replies to reach the incoming queue.
void Connection::HttpUpdate() {
    if (DataPacket* reply = TakeHttpReply())
        addIncomingPacket(reply);
}

void Connection::HttpNetError() { addIncomingPacket(NewNetErrorPacket()); }

// Common end of the web requests. The callers build the text inside the argument list, so text
// must stay a reference: the builder has filled the string before this body runs, whichever
// argument is evaluated first, while a by-value parameter could be copied while still empty.
bool Connection::SendWeb(bool formed, const std::string& text, const char* tmpl) {
    if (!formed) {
        // A request that could not be formed is answered twice: false for the caller, and a net
        // error packet for the code that reads the incoming queue.
        HttpNetError();
        return false;
    }
    HttpSendEx(text.c_str(), tmpl);
    return true;
}

bool Connection::sendHttpLoginPackage(const char* nickname, const char* pwd) {
    std::string text;
    // LoginRequest writes into text and its bool result becomes formed; the other web requests
    // below follow the same pattern.
    return SendWeb(LoginRequest(text, msProductId.c_str(), nickname, pwd), text, HTTP_TEMPLATE);
}

bool Connection::sendGetFriendPackage(const char* uid) {
    std::string text;
    return SendWeb(GetFriendRequest(text, msProductId.c_str(), uid), text, HTTP_TEMPLATE);
}

bool Connection::sendAddFriendPacket(const char* uid, const char* name) {
    std::string text;
    return SendWeb(AddFriendRequest(text, msProductId.c_str(), uid, name), text, HTTP_TEMPLATE);
}

bool Connection::sendGetFriendStatesPacket(const char* uid, const char* name) {
    std::string text;
    return SendWeb(GetFriendStatesRequest(text, msProductId.c_str(), uid, name), text, HTTP_TEMPLATE);
}

bool Connection::sendInvitationPacket(const char* uid, const char* title, const char* body, const char* name) {
    std::string text;
    return SendWeb(InvitationRequest(text, msProductId.c_str(), uid, title, body, name), text, HTTP_TEMPLATE);
}

bool Connection::sendGetAvatarPacket(const char* uid, const char* name) {
    std::string text;
    return SendWeb(GetAvatarRequest(text, msProductId.c_str(), uid, name), text, HTTP_TEMPLATE);
}

bool Connection::sendSetUserCountry(const char* uid, int country) {
    std::string text;
    return SendWeb(SetUserCountryRequest(text, msProductId.c_str(), uid, country), text, HTTP_TEMPLATE);
}

bool Connection::sendGetPlayersCountry(const char* uid, const char* list, int count) {
    std::string text;
    return SendWeb(GetPlayersCountryRequest(text, msProductId.c_str(), uid, list, count), text, HTTP_TEMPLATE);
}

bool Connection::sendGetUserCountry(const char* uid) {
    std::string text;
    return SendWeb(GetUserCountryRequest(text, msProductId.c_str(), uid), text, HTTP_TEMPLATE);
}

bool Connection::sendRequestScore(const char* uid) {
    std::string text;
    return SendWeb(RequestScoreRequest(text, msProductId.c_str(), uid), text, HTTP_TEMPLATE);
}

bool Connection::sendPostScore(int nScore, const char* uid) {
    std::string text;
    return SendWeb(PostScoreRequest(text, msProductId.c_str(), uid, nScore), text, HTTP_TEMPLATE);
}

bool Connection::sendServerConfigPackage() {
    std::string text;
    // This template makes BuildRequestLine choose the config path and the social host in place of
    // the web path and the game host.
    return SendWeb(ServerConfigRequest(text, msProductId.c_str()), text, HTTP_CONFIG_TEMPLATE);
}

// Runs the whole exchange on the calling thread, without the web worker, and so blocks until the
// reply is there or a step fails or times out.
void Connection::HttpSend(tHttpInfo& info) {
    std::string reply;
    if (!HttpSendOnce(info.m_sMessage, HttpThread::Settings(), reply))
        return;
    // Reached only after an answered exchange, so a failed one leaves the time as it was.
    time_of_last_request = int(GetMicroseconds());
    info.m_sReply = reply;
    info.m_nCurReplySize = int(reply.size());
}

// Returns true once the request was formed and tried; how the exchange went is learned from the
// packet in the incoming queue. The function number is all that differs between its two callers.
bool Connection::SendUserGame(int function, const char* uid) {
    std::string text;
    if (!UserGameRequest(text, function, msProductId.c_str(), uid)) {
        HttpNetError();
        return false;
    }
    // m_HttpInfo is a member that holds both request and reply, so two of these calls must not
    // overlap.
    m_HttpInfo.m_sMessage = text;
    HttpSend(m_HttpInfo);
    addIncomingPacket(m_HttpInfo.m_sReply.empty() ? NewNetErrorPacket() : PacketOf(m_HttpInfo.m_sReply));
    return true;
}

bool Connection::sendRequestPlaytimes(const char* uid) { return SendUserGame(30, uid); }
bool Connection::sendReset(const char* uid) { return SendUserGame(113, uid); }
