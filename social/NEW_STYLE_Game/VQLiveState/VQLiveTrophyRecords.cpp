#include "VQLiveTrophyRecords.h"

#include "CGLImage.h"
#include "Online/Common/ZNApi.h"

#include <cstdlib>
#include <cstring>

namespace {
// Longest record and field the lists carry.
const int kRecordBytes = 256;
const int kFieldBytes = 128;

char* CopyField(const char* record, int n) {
    char field[kFieldBytes];
    vqlive::getValue(record, field, sizeof field, n, '^');
    char* copy = new char[strlen(field) + 1];
    strcpy(copy, field);
    return copy;
}

int NumberField(const char* record, int n) {
    char field[kFieldBytes];
    vqlive::getValue(record, field, sizeof field, n, '^');
    return atoi(field);
}
}  // namespace

TrophyInfo::~TrophyInfo() {
    delete m_pIcon;
    delete[] m_pName;
    delete[] m_pDescription;
    delete[] m_pExtra;
}

TrophyInfo* ParseTrophyList(const char* text, int length, int& count) {
    count = 0;
    if (!text || !*text || length < 1)
        return nullptr;
    count = 1;
    for (int i = 0; i < length && text[i]; ++i)
        count += text[i] == '|';
    TrophyInfo* list = new TrophyInfo[count];
    for (int j = 0; j < count; ++j) {
        char record[kRecordBytes];
        vqlive::getValue(text, record, sizeof record, j, '|');
        list[j].m_iTrophyId = NumberField(record, 0);
        list[j].m_pName = CopyField(record, 1);
        list[j].m_pDescription = CopyField(record, 2);
        list[j].m_iPoints = NumberField(record, 3);
        list[j].m_pExtra = CopyField(record, 4);
    }
    return list;
}

bool ListHasTrophy(const TrophyInfo* list, int count, int trophyId) {
    for (int i = 0; i < count; ++i)
        if (list[i].m_iTrophyId == trophyId)
            return true;
    return false;
}
