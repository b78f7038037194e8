// The saved match's check before a resume: any bytes as one match record (cut
// records padded with zeros) and as a bare 40-value server record. What the
// check lets through must hold the deck once and name every location once.
#include "CGameProfile.h"
#include "ServerRecord.h"

#include <cassert>
#include <cstdint>
#include <algorithm>
#include <cstring>
#include <string>

static void CheckServerRecord(const int* rec) {
    if (!ServerRecord::IsValid(rec))
        return;
    int seen = 0;
    for (int k = 0; k < 4; k++)
        seen |= 1 << rec[ServerRecord::eLocation + k];
    assert(seen == 0xF);
    assert(rec[ServerRecord::eTurn] >= 0 && rec[ServerRecord::eTurn] < 4);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string bytes(reinterpret_cast<const char*>(data), size);
    bytes.resize(std::max(size, (size_t)sMatch::getSerializedSize()), '\0');

    int rec[ServerRecord::SIZE];
    memcpy(rec, bytes.data(), sizeof(rec));
    CheckServerRecord(rec);

    static sMatch match;
    match = sMatch();
    match.deserialize(bytes.data(), 0);
    if (!SavedMatchIsValid(match))
        return 0;
    CheckServerRecord(match.miServerSaveData);
    int cards = 0;
    for (const sCard& c : match.msCardManager.msCards)
        cards += c.miOwner >= 1 && c.miOwner <= 6;
    assert(cards == 108);
    for (int i = 0; i < 4; i++)
        assert(match.msPlayer[i].mePlayerLocation == i);
    return 0;
}
