// The answers to the social layer's friend and message requests. Each asks
// for a known user id with a web session (a login not yet logged out).
#pragma once

#include <string>

#include "PresenceBoard.h"
#include "ServiceStore.h"
#include "WebRequest.h"

class SocialApi {
public:
    // A friend is on line while presence says so.
    SocialApi(ServiceStore& store, const std::string& productId, const PresenceBoard& presence)
        : mStore(store), mProductId(productId), mPresence(presence) {}

    // True for the functions answered here.
    static bool Answers(int function);
    // The reply line to one request text of those functions.
    std::string Answer(const RequestText& request);
    // Makes the tables when the database has none; false on failure.
    bool Prepare() { return mbPrepared || (mbPrepared = mStore.PrepareTables()); }

private:
    std::string FriendList(const std::string& uid, const RequestText& request);
    std::string FriendCount(const std::string& uid);
    std::string AddFriend(const std::string& uid, const RequestText& request);
    std::string ConfirmFriend(const std::string& uid, const RequestText& request);
    std::string DeleteFriend(const std::string& uid, const RequestText& request);
    std::string MessageCount(const std::string& uid, const RequestText& request, bool sent);
    std::string MessageHeaders(const std::string& uid, const RequestText& request, bool sent);
    std::string ReadMessage(const std::string& uid, const RequestText& request, bool sent);
    std::string SendMessage(const std::string& uid, const RequestText& request);
    std::string DeleteMessage(const std::string& uid, const RequestText& request, bool sent);

    ServiceStore& mStore;
    std::string mProductId;
    const PresenceBoard& mPresence;
    bool mbPrepared = false;
};
