/*
 * Keeps a count of game links per account and the last list of chat names, and answers IsOnline
 * from either. ParseChatPresence turns a posted body into the names that TakeChatReport takes.
 */
#include "PresenceBoard.h"

#include <ctime>

#include "WebRequest.h"

namespace {

// As the service's names are bounded, in hex.
const size_t NAME_HEX_MAX = 2 * 24;

long long MonotonicSeconds() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec;
}

std::string Lower(const std::string& text) {
    std::string out = text;
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return out;
}

}  // namespace

PresenceBoard::PresenceBoard() : mClock(MonotonicSeconds) {}

void PresenceBoard::GameLinkUp(const std::string& uid) { mGameLinks[uid]++; }

void PresenceBoard::GameLinkDown(const std::string& uid) {
    // A second link keeps the account online when the first drops. The entry goes at zero because
    // IsOnline only asks whether it exists.
    auto found = mGameLinks.find(uid);
    if (found != mGameLinks.end() && --found->second <= 0)
        mGameLinks.erase(found);
}

bool PresenceBoard::TakeChatReport(const std::vector<std::string>& names) {
    if (names.size() > CHAT_NAMES_MAX)
        return false;
    mChatNames.clear();
    for (const std::string& name : names)
        mChatNames.insert(Lower(name));
    mChatReported = mClock();
    mbChatReported = true;
    return true;
}

bool PresenceBoard::IsOnline(const std::string& uid, const std::string& nickname) const {
    if (mGameLinks.count(uid))
        return true;
    // The flag is needed because mChatReported starts at 0, which a clock just after boot would
    // find fresh. An age of 90 still counts, 91 does not.
    bool fresh = mbChatReported && mClock() - mChatReported <= CHAT_REPORT_LIFE_SECONDS;
    return fresh && mChatNames.count(Lower(nickname)) > 0;
}

bool ParseChatPresence(const std::string& body, std::vector<std::string>& names) {
    std::string list;
    names.clear();
    if (body == "n=")
        return true;
    if (!QueryValue(body, "n", list))
        return false;
    // Every comma is followed by a name.
    for (size_t pos = 0;;) {
        // "n=616c,626f" gives "al" and "bo". On false, names may hold those read so far.
        size_t comma = list.find(',', pos);
        std::string name;
        if (names.size() >= PresenceBoard::CHAT_NAMES_MAX ||
            !FromHex(list.substr(pos, comma == std::string::npos ? std::string::npos : comma - pos), NAME_HEX_MAX, name))
            return false;
        names.push_back(name);
        if (comma == std::string::npos)
            break;
        pos = comma + 1;
    }
    return true;
}
