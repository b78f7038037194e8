// One trophy and the reader of the service's trophy lists ("id^name^
// description^points^extra" records joined by '|'), for the friend
// comparison, the trophy screen, the post-login chain and the main menu.
#pragma once

namespace vqlive {
class CGLImage;
}

struct TrophyInfo {
    TrophyInfo() = default;
    ~TrophyInfo();
    TrophyInfo(const TrophyInfo&) = delete;
    TrophyInfo& operator=(const TrophyInfo&) = delete;

    int m_iTrophyId = 0;
    int m_iPoints = 0;
    vqlive::CGLImage* m_pIcon = nullptr;
    char* m_pName = nullptr;
    char* m_pDescription = nullptr;
    char* m_pExtra = nullptr;
};

// A new array (array delete) of count records, or null with count 0 for a
// null or empty text. Texts are never null; missing fields are empty.
TrophyInfo* ParseTrophyList(const char* text, int length, int& count);
// True when one of the first count records has the id; false for count <= 0.
bool ListHasTrophy(const TrophyInfo* list, int count, int trophyId);
