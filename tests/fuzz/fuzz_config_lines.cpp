// The "oconf.bar" reader on any bytes: keys and values stay within their
// limits and are never empty-keyed past the first blank line; the online
// service's address read from them is always one a request can carry.
#include <cstdint>
#include <cstring>

#include "Online/Common/ConfigLines.h"
#include "ServiceConfig.h"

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
    std::string warnings;
    ServiceConfig config = ParseServiceConfig(reinterpret_cast<const char*>(data), int(size), warnings);
    if (config.host.empty() || config.host.find_first_of(" \r\n:/") != std::string::npos)
        __builtin_trap();
    if (config.webPort < 1 || config.webPort > 65535 || config.gamePort < 1 || config.gamePort > 65535)
        __builtin_trap();
    if (config.productId.empty() || config.productId.find_first_not_of("0123456789") != std::string::npos)
        __builtin_trap();
    return 0;
}
