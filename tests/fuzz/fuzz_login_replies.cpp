// The login road's readers of service replies on any bytes: the trophy
// list gives one record a '|' with every text cut to its field, and the
// advert's element copies stay inside the buffer they are given.
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "NEW_STYLE_Game/VQLiveState/VQLiveStateLogin.h"
#include "NEW_STYLE_Game/VQLiveState/VQLiveTrophyInfo.h"

namespace {

void CheckTrophies(const std::string& text) {
    int count = -1;
    std::unique_ptr<TrophyInfo[]> list(
        VQLiveTrophyList::processTrophyList(text.c_str(), int(text.size()), count));
    const size_t shown = strlen(text.c_str());
    if (shown == 0) {
        if (list || count != 0)
            __builtin_trap();
        return;
    }
    int pipes = 0;
    for (size_t i = 0; i < shown; i++)
        pipes += text[i] == '|';
    if (!list || count != pipes + 1)
        __builtin_trap();
    for (int i = 0; i < count; i++) {
        const TrophyInfo& t = list[i];
        if (strlen(t.m_pName) >= VQLiveTrophyList::kFieldBytes || strlen(t.m_pDescription) >= VQLiveTrophyList::kFieldBytes ||
            strlen(t.m_pExtra) >= VQLiveTrophyList::kFieldBytes)
            __builtin_trap();
    }
}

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
    CheckTrophies(text);
    CheckElements(text);
    return 0;
}
