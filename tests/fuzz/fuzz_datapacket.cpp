// Packet readers and reply field readers: whatever the bytes, every read
// stays inside the body and inside its destination.
#include <cstdint>
#include <cstring>

#include "API/DataPacket.h"
#include "Online/Common/ZNApi.h"

namespace {

// The first byte picks the order of the reads; the rest is the body.
void ReadAll(DataPacket& p, uint8_t plan) {
    char text[16];
    char small[4];
    uint32_t state = plan;
    for (int step = 0; step < 64; step++) {
        state = state * 1103515245u + 12345u;
        uint8_t b = 0;
        int n = 0;
        uint8_t len = 0;
        const uint8_t* s = nullptr;
        switch ((state >> 16) % 7) {
        case 0: p.getByte(b); break;
        case 1: p.getInt(n); break;
        case 2: p.getIntFromString(n); break;
        case 3: p.getString(text, sizeof(text)); break;
        case 4: p.getStringNoAlloc(small, sizeof(small)); break;
        case 5: p.getString(s, len); delete[] s; break;
        default: p.getClientHackedInt(n); p.isDoubleX(); break;
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0 || size > size_t(DataPacket::BODY_SIZE) + 1)
        return 0;
    DataPacket* p = new DataPacket;
    p->setMessageBody(data + 1, int(size - 1));
    ReadAll(*p, data[0]);
    delete p;

    char* record = new char[size];
    memcpy(record, data + 1, size - 1);
    record[size - 1] = '\0';
    char field[8];
    for (int n = 0; n < 6; n++) {
        vqlive::ZN_API_PARSE_DATA(record, field, sizeof(field), n, '|');
        char* copy = nullptr;
        vqlive::ZN_API_PARSE_DATA_NEW(record, &copy, n, '|');
        delete[] copy;
    }
    delete[] record;
    return 0;
}
