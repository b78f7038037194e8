// One trophy of the service's trophy lists, and the reader of such a list:
// records separated by '|', each "id^name^description^points^extra".
#pragma once

namespace vqlive {
class CGLImage;
}

class TrophyInfo {
public:
    TrophyInfo() = default;
    ~TrophyInfo();
    TrophyInfo(const TrophyInfo&) = delete;
    TrophyInfo& operator=(const TrophyInfo&) = delete;

    int m_iTrophyId = 0;
    int m_iPoints = 0;
    // Loaded by the screen that shows it; owned.
    vqlive::CGLImage* m_pIcon = nullptr;
    char* m_pName = nullptr;
    char* m_pDescription = nullptr;
    // The fifth field, kept but never shown.
    char* m_pExtra = nullptr;
};

class VQLiveTrophyList {
public:
    // Working buffers of the reader: a longer record or field is cut.
    static constexpr int kRecordBytes = 256;
    static constexpr int kFieldBytes = 128;

    // A new array (delete[]) with count records, or null with count 0 for a
    // null or empty text. length bounds the separators counted.
    static TrophyInfo* processTrophyList(const char* text, int length, int& count);
    // True when one of the first count records has the id.
    static bool HasTheTrophy(const TrophyInfo* list, int count, int id);
};
