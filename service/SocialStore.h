// The social layer's friends and messages, in tables beside the accounts:
// friend requests waiting for an answer, and each message with its in-box
// and sent-box state.
#pragma once

#include <string>
#include <vector>

#include "AccountStore.h"

class SocialStore {
public:
    explicit SocialStore(AccountStore& accounts) : mAccounts(accounts) {}

    // Makes the tables when the database has none; false on failure.
    bool Prepare();

    // The account's user id and number for a nickname; false when none.
    bool UidOf(const std::string& nickname, std::string& uid);

    using Friend = ServiceStore::Friend;
    // uid's friends in the order they were added, skipping from and at most
    // count of them (count 0: all).
    bool Friends(const std::string& uid, int from, int count, std::vector<Friend>& out);
    bool FriendCount(const std::string& uid, int& count);
    // A request from uid to other: other goes on uid's list at once, and
    // the request waits for other's answer.
    bool RequestFriend(const std::string& uid, const std::string& other);
    // other answers the request of asker: accepted, asker goes on other's
    // list; refused, other leaves asker's list. False without a request, and
    // for an acceptance while other's list is full.
    bool AnswerFriend(const std::string& other, const std::string& asker, bool accept);
    // Ends the friendship both ways, and any request between the two.
    bool RemoveFriend(const std::string& uid, const std::string& other);

    using Message = ServiceStore::Message;
    // False, and nothing sent, when the sender's sent box or the recipient's
    // in-box holds its quota already.
    bool Send(const std::string& from, const std::string& to, int kind, const std::string& title,
              const std::string& body);
    // The in-box (or sent box) of uid, newest first, of the kinds in the
    // kinds mask; other is the sender (or the recipient).
    bool List(const std::string& uid, bool sent, int kinds, std::vector<Message>& out);
    // One message of uid's box; reading an in-box message marks it read.
    bool Read(const std::string& uid, bool sent, int id, Message& out);
    // Takes a message (id -1: all) out of uid's box; false when none was. A
    // message out of both boxes is deleted.
    bool Delete(const std::string& uid, bool sent, int id);

private:
    bool Exec(const char* sql);
    void ReadVotes(Friend& f);
    bool BoxCount(const std::string& uid, bool sent, int& count);

    AccountStore& mAccounts;
};
