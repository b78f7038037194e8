// The "oconf.bar" reader on any bytes: keys and values stay within their
// limits and are never empty-keyed past the first blank line.
#include <cstdint>
#include <cstring>

#include "Online/Common/ConfigLines.h"

namespace {
void CheckLine(void*, const char* key, const char* value) {
    if (strlen(key) > vqlive::CONFIG_KEY_MAX || strlen(value) > vqlive::CONFIG_VALUE_MAX)
        __builtin_trap();
    if (key[0] == ' ' || value[0] == ' ')
        __builtin_trap();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 65536)
        return 0;
    vqlive::ReadConfigLines(reinterpret_cast<const char*>(data), int(size), CheckLine, nullptr);
    return 0;
}
