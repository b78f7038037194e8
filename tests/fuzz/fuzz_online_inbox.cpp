// A relayed match message as the online inboxes take it, from any bytes: an
// entry holds exactly the bytes the body says, from a seat that exists.
// Corpus (tests/fuzz/corpus/fuzz_online_inbox), made with printf, e.g.
//   printf '\001\005\005\207\010\000\000' > pass_turn
#include <cstdint>
#include <cstring>

#include "OnlineServer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 300)
        return 0;
    Message m(false);
    if (!OnlineInboxEntry(data, int(size), m))
        return 0;
    if (m.GetFromID() < 0 || m.GetFromID() > 3 || m.length() != data[1] || 2 + m.length() > int(size))
        __builtin_trap();
    if (memcmp(m.data(), data + 2, size_t(m.length())) != 0)
        __builtin_trap();
    return 0;
}
