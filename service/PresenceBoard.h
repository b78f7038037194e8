// Who is online: an account with a live link to the service. The service
// sees two kinds: a game link logged in to the game server, and a chat
// stream, which the chat server reports (the whole list of the names with a
// bound chat session, sent on every change and at least every 30 s). Held in
// memory only, so after a restart no one is online until a link or a report
// says so; a chat report older than CHAT_REPORT_LIFE_SECONDS counts for
// nothing, as the chat server has stopped or lost the service.
#pragma once

#include <functional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class PresenceBoard {
public:
    static constexpr int CHAT_REPORT_LIFE_SECONDS = 90;
    // The most names one chat report may carry.
    static constexpr size_t CHAT_NAMES_MAX = 10000;

    PresenceBoard();

    void GameLinkUp(const std::string& uid);
    void GameLinkDown(const std::string& uid);
    // Replaces the chat server's list (names in any case; the chat server
    // lower-cases them). False, and no change, past CHAT_NAMES_MAX names.
    bool TakeChatReport(const std::vector<std::string>& names);
    bool IsOnline(const std::string& uid, const std::string& nickname) const;

    // The monotonic clock in seconds that ages the chat report (tests set
    // their own).
    void SetClock(std::function<long long()> clock) { mClock = std::move(clock); }

private:
    std::unordered_map<std::string, int> mGameLinks;
    std::unordered_set<std::string> mChatNames;
    long long mChatReported = 0;
    bool mbChatReported = false;
    std::function<long long()> mClock;
};

// "n=<hex>,<hex>,..." as the chat server posts its list (an empty list is
// "n="); false for anything else or past the name and count limits.
bool ParseChatPresence(const std::string& body, std::vector<std::string>& names);
