// The players' countries: the flag ids of players seen on the leaderboard,
// the replies that fill them, and setting the player's own country.
#include <strings.h>

#include "API/DataPacket.h"
#include "CountryCodes.h"
#include "Zephnet.h"

namespace {
// Names and codes of a countries reply are cut at this many characters.
const int COUNTRY_FIELD = 64;
}  // namespace

int TZephnetData::GetCountry(const char* name) const {
    for (size_t i = 0; name && i < m_countryTableName.size(); i++)
        if (strcasecmp(m_countryTableName[i].c_str(), name) == 0)
            return m_countryTableID[i];
    return -1;
}

void TZephnetData::AddCountryTable(const char* name, int country) {
    if (!name || GetCountry(name) != -1)
        return;
    m_countryTableName.push_back(name);
    m_countryTableID.push_back(country);
}

// Pairs of name and code until a field is missing.
void TZephnetData::ProcessGetCountryPacket(DataPacket* packet) {
    if (!ReadWebSuccess(packet, true))
        return;
    m_httpResult = ZN_RESULT_OK;
    char name[COUNTRY_FIELD], code[COUNTRY_FIELD];
    while (packet->getString(name, sizeof name) && packet->getString(code, sizeof code))
        AddCountryTable(name, CountryToIndex(code));
}

void TZephnetData::ProcessSetCountryPacket(DataPacket* packet) {
    if (!ReadWebSuccess(packet, true))
        return;
    m_httpResult = ZN_RESULT_OK;
    if (mHooks.keepOwnFlag)
        mHooks.keepOwnFlag();
    SetPendingRequest(0);
    m_connection.cleanRetryData();
}

int Zephnet::GetFlagID(const char* name) const {
    int id = m_pData->GetCountry(name);
    if (id != -1)
        return id;
    return name && strcasecmp(name, m_pData->msLocalNickName) == 0 ? 1 : 0;
}

void Zephnet::SendSetCountry(const char*, const char*, int country) {
    m_pData->m_httpResult = ZN_RESULT_DOING;
    m_pData->m_connection.sendSetUserCountry(m_pData->msUid, country);
}
