/*
 * Turns a posted chat login into a check by the password gate. Begin parses the body, hands the
 * gate a request with the decoded fields, and passes on its waiting answer. Every outcome is
 * reduced to "ok" or "no".
 */
#include "ChatAuth.h"

#include "WebRequest.h"

const char* const CHAT_AUTH_PATH = "/chat-auth";
const char* const CHAT_PRESENCE_PATH = "/chat-presence";

namespace {

// As the web API bounds them, in hex.
const size_t NAME_HEX_MAX = 2 * 24;
const size_t PASSWORD_HEX_MAX = 2 * 63;
// The function number the answers carry inside; it never reaches the wire.
const int CHAT_CHECK = -1;

}  // namespace

bool ParseChatAuth(const std::string& body, ChatAuthRequest& out) {
    std::string name, password, address;
    // On false, out may already hold a decoded name or password, so it is used only after true.
    if (!QueryValue(body, "u", name) || !QueryValue(body, "p", password) || !QueryValue(body, "a", address) ||
        !FromHex(name, NAME_HEX_MAX, out.name) || !FromHex(password, PASSWORD_HEX_MAX, out.password) ||
        !PeerAddress::Parse(address, out.address))
        return false;
    return true;
}

PendingAnswer ChatAuth::Begin(const std::string& body) {
    ChatAuthRequest check;
    if (!ParseChatAuth(body, check))
        return std::string("no");
    RequestText request;
    request.function = CHAT_CHECK;
    request.fields["u"] = check.name;
    request.fields["p"] = check.password;
    PendingAnswer answer = mGate.Check(request, check.address, [](const std::string&) { return std::string("ok"); },
                                       nullptr, true);
    // An answer ready at once counts as a refusal, whatever its text.
    if (!answer.Waits())
        return std::string("no");
    // The capture copies the gate's own finish before the assignment replaces it; any result but
    // exactly "ok" becomes "no".
    answer.finish = [finish = answer.finish] { return finish() == "ok" ? "ok" : "no"; };
    return answer;
}
