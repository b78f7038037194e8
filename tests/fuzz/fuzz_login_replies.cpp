// The advert reply's element reader on any bytes: every copy stays inside
// the buffer it is given and is terminated there.
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "NEW_STYLE_Game/VQLiveState/VQLiveStateLogin.h"

namespace {

void CheckElements(const std::string& text) {
    for (const char* name : {"item", "title", "times", ""}) {
        for (int size : {1, 10, 128}) {
            std::unique_ptr<char[]> dst(new char[size_t(size)]);
            memset(dst.get(), 'z', size_t(size));
            getXMLContent(dst.get(), size, text.c_str(), name);
            if (memchr(dst.get(), '\0', size_t(size)) == nullptr)
                __builtin_trap();
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    CheckElements(text);
    return 0;
}
