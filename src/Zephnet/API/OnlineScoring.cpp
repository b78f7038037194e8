/*
 * Fills leaderboard rows and turns their fields into text, with each write bounded by the size of
 * its buffer.
 */
#include "OnlineScoring.h"

#include <cstdio>
#include <cstring>

void SLeaderBoardEntry::Clear() {
    strcpy(sNickName, "NONE");
    iRank = -1;
    iScore = iHightest = iPlayTimes = 0;
    sCountryFlag[0] = '\0';
}

// A name of 30 characters keeps its first 24; null gives an empty name, not "NONE".
void SLeaderBoardEntry::SetNickName(const char* name) { snprintf(sNickName, sizeof sNickName, "%s", name ? name : ""); }

void SLeaderBoardEntry::GetEntryValueAsString(char* result, EField pField) const {
    const int32_t* number = nullptr;
    switch (pField) {
    case k_nNickName:
        snprintf(result, LEADERBOARD_TEXT_SIZE, "%s", sNickName);
        return;
    case k_nCountryFlag:
        snprintf(result, LEADERBOARD_TEXT_SIZE, "%.3s", sCountryFlag);
        return;
    case k_nRank:
        number = &iRank;
        break;
    case k_nScore:
        number = &iScore;
        break;
    case k_nHightest:
        number = &iHightest;
        break;
    case k_nPlayTimes:
        number = &iPlayTimes;
        break;
    default:
        snprintf(result, LEADERBOARD_TEXT_SIZE, "?");
        return;
    }
    // The longest number, "-2147483648", takes 12 bytes with its terminator and so fits
    // LEADERBOARD_TEXT_SIZE, which is 25.
    snprintf(result, LEADERBOARD_TEXT_SIZE, "%d", int(*number));
}
