// The web worker's response reader on any bytes: the announced length stays
// within the buffer and the reply line lies inside what was held.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "API/HttpExchange.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > size_t(HTTP_RESPONSE_MAX))
        return 0;
    std::vector<char> held(data, data + size);
    held.push_back('\0');
    int expected = ExpectedResponseLength(held.data(), int(size));
    if (expected > HTTP_RESPONSE_MAX || expected < -1 || (expected >= 0 && expected < 4))
        __builtin_trap();
    std::string line;
    if (FindReplyLine(held.data(), line) && line.size() + 1 > strlen(held.data()))
        __builtin_trap();
    return 0;
}
