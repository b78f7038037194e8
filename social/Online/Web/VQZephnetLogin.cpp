/*
 * Builds the login, keep-alive and logout texts as name and value pairs split by '|' and passes
 * them to SendByGet; the replies come back through OnUpdateSuccess, which reads their tokens in
 * order. A login reply sets the user id and the time stamp, and both go out again with the
 * keep-alive and logout requests. A keep-alive reply replaces the stamp. The timer is checked in
 * Update, so the owner has to keep calling it.
 */
#include "VQZephnetLogin.h"

#include <sodium.h>

#include <cstring>
#include <string>

#include "Online/Common/ZNApi.h"

namespace vqlive {

namespace {

const int TEXT_MAX = 1024;

}  // namespace

VQZephnetLogin::~VQZephnetLogin() {
    miTimeStamp = 0;
    mbLoggedIn = false;
    miLastKeepAlive = 0;
}

int VQZephnetLogin::SendLogin(const char* user, const char* password, int t, int o, bool n, const char* d,
                              const char* l, const char* deviceId) {
    if (user == nullptr || password == nullptr) {
        Refuse(eLogin);
        return 0;
    }
    // Appended into one buffer, wiped below: no copy of the password stays.
    std::string text;
    // Up to this size the appends never move the text to a new block, which would leave old bytes
    // in freed memory where the wipe below does not reach.
    text.reserve(TEXT_MAX);
    text.append("f|" + std::to_string(eLogin) + "|i|" + std::to_string(miGameId) + "|u|").append(user);
    text.append("|p|").append(password);
    // A zero or negative o leaves its field out, as a null d or deviceId does; a null l still
    // sends its field, with an empty value.
    if (o > 0)
        text.append("|o|" + std::to_string(o));
    if (d)
        text.append("|d|").append(d);
    if (deviceId)
        text.append("|udid|").append(deviceId);
    text.append("|un|1|n|" + std::to_string(n ? 1 : 0) + "|l|").append(l ? l : "");
    text.append("|t|" + std::to_string(t));
    // The trace carries no credential, not even the text's length.
    ZN_DEBUG_OUT("[Login] request %d\n", eLogin);
    // 1023 characters is the longest text sent; a longer one is refused and gives 0.
    int sent = text.size() < size_t(TEXT_MAX) ? SendByGet(text.c_str()) : (Refuse(eLogin), 0);
    // Runs on the sent and the refused path alike, and unlike a plain memset it is not optimised
    // away.
    sodium_memzero(&text[0], text.size());
    return sent;
}

int VQZephnetLogin::SendSession(int functionId) {
    char text[TEXT_MAX];
    snprintf(text, sizeof(text), "f|%d|i|%u|u|%s|t|%d|", functionId, unsigned(miGameId), mpUid ? mpUid : "",
             miTimeStamp);
    return SendByGet(text);
}

int VQZephnetLogin::SendKeepAlive() {
    // Noted before the send, so a failed keep-alive is not tried again until the next interval has
    // passed.
    miLastKeepAlive = Now();
    ZN_DEBUG_OUT("SendKeepAlive\n");
    return SendSession(eKeepAlive);
}

bool VQZephnetLogin::ShouldSendKeepAlive() const {
    // The unsigned difference stays right when the counter wraps: from 4294967000 to 50000 it is
    // 50296, so one is due. At exactly 50000 none is.
    return mbLoggedIn && uint32_t(Now() - miLastKeepAlive) > VQZEPHNET_KEEPALIVE_MS;
}

void VQZephnetLogin::KeepAlive() {
    if (ShouldSendKeepAlive())
        SendKeepAlive();
}

int VQZephnetLogin::SendLogout() {
    // Cleared before the request goes out, so no keep-alive follows even if the logout fails.
    mbLoggedIn = false;
    ZN_DEBUG_OUT("[Logout] request %d\n", eLogout);
    return SendSession(eLogout);
}

int VQZephnetLogin::SendGetAPNSInfo() {
    char text[TEXT_MAX];
    snprintf(text, sizeof(text), "f|%d|i|%u|u|%s|", int(eGetAPNSInfo), unsigned(miGameId), mpUid ? mpUid : "");
    ZN_DEBUG_OUT("VQZephnetLogin::SendGetAPNSInfo\n");
    return SendByGet(text);
}

int VQZephnetLogin::Update() {
    KeepAlive();
    return VQZephnetWebComponent::Update();
}

int VQZephnetLogin::OnLoginSuccess() {
    char token[VQZEPHNET_TOKEN_MAX];
    if (!IsNextResponseStringToken("u")) {
        if (mpObserver)
            mpObserver->OnRequestFailure(eLogin, eErrBadLoginReply);
        return 1;
    }
    SetUID(GetNextResponseToken(token, sizeof(token)));
    if (!IsNextResponseStringToken("t")) {
        if (mpObserver)
            mpObserver->OnRequestFailure(eLogin, eErrBadLoginReply);
        return 1;
    }
    miTimeStamp = GetNextResponseIntToken();
    // Set only once both the id and the stamp were found; a reply without "t" leaves the flag as
    // it was.
    mbLoggedIn = true;
    // The base is named outright: a plain call would reach the override below and come back here
    // without end.
    return VQZephnetWebComponent::OnUpdateSuccess(eLogin);
}

int VQZephnetLogin::OnUpdateSuccess(int functionId) {
    char token[VQZEPHNET_TOKEN_MAX];
    switch (functionId) {
    case eLogin:
        return OnLoginSuccess();
    case eKeepAlive:
        // The first token is read only to step over it; the stamp is the second.
        GetNextResponseToken(token, sizeof(token));
        miTimeStamp = GetNextResponseIntToken();
        break;
    case eLogout:
        mbLoggedIn = false;
        break;
    default:
        break;
    }
    return VQZephnetWebComponent::OnUpdateSuccess(functionId);
}

}  // namespace vqlive
