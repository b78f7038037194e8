// The chat server's password checks: the chat server (prosody with the
// project's auth module) asks the service whether a name and password are
// right, so that every account of the service is its own chat account with
// the same password, from registration on and through every change, and the
// chat server keeps no accounts. Only the configured address may ask.
#pragma once

#include <string>

#include "PasswordGate.h"

// The path the chat server posts its checks to.
extern const char* const CHAT_AUTH_PATH;
// The path it posts the names with a live chat session to (see PresenceBoard).
extern const char* const CHAT_PRESENCE_PATH;

// A check as posted: "u=<name>&p=<password>&a=<address>", the name and
// password in hex (any bytes travel), the address (IPv4 or IPv6) the chat
// user connects from, so that guessing over the chat is slowed per address
// as it is on the web.
struct ChatAuthRequest {
    std::string name;
    std::string password;
    PeerAddress address;
};

// False for anything but such a body within the name and password limits.
bool ParseChatAuth(const std::string& body, ChatAuthRequest& out);

class ChatAuth {
public:
    explicit ChatAuth(PasswordGate& gate) : mGate(gate) {}

    // "ok" for a right name and password, else "no"; the check waits on a
    // hash as a login does.
    PendingAnswer Begin(const std::string& body);

private:
    PasswordGate& mGate;
};
