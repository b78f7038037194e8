// The request texts of the online service's web API, one builder per
// function, and the hand-back of the worker's replies as packets. Each
// builder fills text and returns true, or returns false with text empty
// when a value is missing or holds "|", or the text would pass 1,024
// characters; such a request must not be sent. product is the game's
// product id (a setting).
#pragma once

#include <string>

class DataPacket;

bool LoginRequest(std::string& text, const char* product, const char* nickname, const char* pwd);
bool GetFriendRequest(std::string& text, const char* product, const char* uid);
bool AddFriendRequest(std::string& text, const char* product, const char* uid, const char* name);
bool GetFriendStatesRequest(std::string& text, const char* product, const char* uid, const char* name);
// title and body are the invitation's texts for the friend called name.
bool InvitationRequest(std::string& text, const char* product, const char* uid, const char* title,
                       const char* body, const char* name);
bool GetAvatarRequest(std::string& text, const char* product, const char* uid, const char* name);
bool SetUserCountryRequest(std::string& text, const char* product, const char* uid, int country);
// list holds count names one after another, each ended by a zero byte.
bool GetPlayersCountryRequest(std::string& text, const char* product, const char* uid, const char* list,
                              int count);
bool GetUserCountryRequest(std::string& text, const char* product, const char* uid);
bool RequestScoreRequest(std::string& text, const char* product, const char* uid);
bool PostScoreRequest(std::string& text, const char* product, const char* uid, int score);
// The user's play times (30) and reset (113) of this game.
bool UserGameRequest(std::string& text, int function, const char* product, const char* uid);
// Sent with the configuration template.
bool ServerConfigRequest(std::string& text, const char* product);

// A new packet holding the oldest reply of the web worker (its length
// without terminator), or null when none is waiting; at most one a call.
DataPacket* TakeHttpReply();
// A new packet holding a reply text (cut to a packet's body).
DataPacket* PacketOf(const std::string& reply);
// A new packet holding the network-failure reply.
DataPacket* NewNetErrorPacket();
