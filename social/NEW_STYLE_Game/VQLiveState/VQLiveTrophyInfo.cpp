#include "VQLiveTrophyInfo.h"

#include "CGLImage.h"
#include "Online/Common/ZNApi.h"

TrophyInfo::~TrophyInfo() {
    delete m_pIcon;
    m_pIcon = nullptr;
    delete[] m_pName;
    m_pName = nullptr;
    delete[] m_pDescription;
    m_pDescription = nullptr;
    delete[] m_pExtra;
    m_pExtra = nullptr;
}

namespace {

void ReadRecord(const char* record, TrophyInfo& trophy) {
    char field[VQLiveTrophyList::kFieldBytes];
    vqlive::getValue(record, field, sizeof field, 0, '^');
    trophy.m_iTrophyId = vqlive::ZN_API_ATOI(field);
    vqlive::getValue(record, field, sizeof field, 1, '^');
    trophy.m_pName = vqlive::ZN_API_STRNEW(field);
    vqlive::getValue(record, field, sizeof field, 2, '^');
    trophy.m_pDescription = vqlive::ZN_API_STRNEW(field);
    vqlive::getValue(record, field, sizeof field, 3, '^');
    trophy.m_iPoints = vqlive::ZN_API_ATOI(field);
    vqlive::getValue(record, field, sizeof field, 4, '^');
    trophy.m_pExtra = vqlive::ZN_API_STRNEW(field);
}

}  // namespace

TrophyInfo* VQLiveTrophyList::processTrophyList(const char* text, int length, int& count) {
    count = 0;
    if (!text || !*text)
        return nullptr;
    count = 1;
    for (int i = 0; i < length && text[i]; ++i) {
        if (text[i] == '|')
            ++count;
    }
    TrophyInfo* list = new TrophyInfo[count];
    char record[kRecordBytes];
    for (int j = 0; j < count; ++j) {
        vqlive::getValue(text, record, sizeof record, j, '|');
        ReadRecord(record, list[j]);
    }
    return list;
}

bool VQLiveTrophyList::HasTheTrophy(const TrophyInfo* list, int count, int id) {
    for (int i = 0; i < count; ++i) {
        if (list[i].m_iTrophyId == id)
            return true;
    }
    return false;
}
