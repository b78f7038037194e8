// A received room line on any bytes: the colour read from its prefix is
// always one of the eight, and the text lies inside the body.
#include <cstdint>
#include <cstring>
#include <string>

#include "NEW_STYLE_Game/VQLiveState/VQLiveStateChat.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 4096)
        return 0;
    const std::string body(reinterpret_cast<const char*>(data), size);
    int color = -1;
    const char* text = VQLiveStateChat::SplitColor(body.c_str(), color);
    if (color < 0 || color >= VQLiveStateChat::kColors)
        __builtin_trap();
    if (text < body.c_str() || text > body.c_str() + strlen(body.c_str()))
        __builtin_trap();
    char wire[VQLiveStateChat::kInputBytes];
    VQLiveStateChat::MakeWireLine(wire, color, text);
    if (strlen(wire) >= sizeof wire)
        __builtin_trap();
    return 0;
}
