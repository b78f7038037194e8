// The online leaderboard's rows and what a ranking reply asks of the avatar
// cache and the country table.
#pragma once

#include <cstdint>

// Rows a ranking reply fills at most.
const int LEADERBOARD_ROWS = 50;
// Longest nickname a leaderboard row keeps.
const int LEADERBOARD_NAME_MAX = 24;
// Room GetEntryValueAsString needs for any field, terminator included.
const int LEADERBOARD_TEXT_SIZE = LEADERBOARD_NAME_MAX + 1;

struct SLeaderBoardEntry {
    enum EField {
        k_nNickName = 0,
        k_nRank = 1,
        k_nScore = 2,
        k_nHightest = 3,
        k_nPlayTimes = 4,
        k_nCountryFlag = 5,
        k_nNumFields = 6,
    };

    SLeaderBoardEntry() { Clear(); }
    // Name "NONE", rank -1, everything else zero or empty.
    void Clear();
    // Copies at most LEADERBOARD_NAME_MAX characters.
    void SetNickName(const char* name);
    // The field as text into result (LEADERBOARD_TEXT_SIZE bytes); "?" for
    // a field that is none of the six.
    void GetEntryValueAsString(char* result, EField pField) const;

    char sNickName[LEADERBOARD_NAME_MAX + 1];
    int32_t iRank;
    int32_t iScore;
    // Best score, games played and country text: the service sends none of
    // them, so they stay as cleared.
    int32_t iHightest;
    int32_t iPlayTimes;
    char sCountryFlag[4];
};

// A score and its player, for sorting.
struct SSortedPlayerStats {
    SSortedPlayerStats() = default;
    SSortedPlayerStats(int32_t score, int32_t id) : nId(id), nScore(score) {}

    int32_t nId = -1;
    int32_t nScore = 0;
};

// The avatar cache and the country table as the ranking reply uses them.
class LeaderBoardNeighbours {
public:
    virtual ~LeaderBoardNeighbours() = default;

    // Frees the cached pictures from entry 1 (keep) or 0 and empties the
    // queued downloads.
    virtual void clearAvatarData(bool keepTheFirst) = 0;
    virtual void clearAvatarRequest() = 0;
    // Queues a picture download; without forceToAdd a cached picture is kept.
    virtual void addAvatarRequest(const char* name, bool forceToAdd) = 0;
    virtual void EnableAvatar() = 0;
    // Sends the first queued download, if any.
    virtual void applyAvatarRequest() = 0;
    // The flag id known for the name, -1 when none is.
    virtual int GetCountry(const char* name) = 0;
    // Asks the service for the countries of count names.
    virtual void sendGetPlayersCountry(const char* const* names, int count) = 0;
};
