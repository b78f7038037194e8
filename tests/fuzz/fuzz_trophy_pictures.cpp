// The trophy lists and the game and trophy picture payloads on any bytes:
// a list holds one record more than it has '|', every text is a terminated
// field of at most 127 characters, and a picture is never empty.
#include <cstdint>
#include <cstring>
#include <string>

#include "NEW_STYLE_Game/VQLiveState/VQLiveGameInfo.h"

namespace {

void CheckList(const std::string& text) {
    int count = -1;
    TrophyInfo* list = ParseTrophyList(text.c_str(), int(text.size()), count);
    size_t bars = 0;
    for (char c : std::string(text.c_str()))
        bars += c == '|';
    if (text.c_str()[0] == '\0' ? (list || count != 0) : (!list || size_t(count) != bars + 1))
        __builtin_trap();
    for (int i = 0; i < count; i++) {
        if (strnlen(list[i].m_pName, 128) == 128 || strnlen(list[i].m_pDescription, 128) == 128 ||
            strnlen(list[i].m_pExtra, 128) == 128)
            __builtin_trap();
        ListHasTrophy(list, count, list[i].m_iTrophyId);
    }
    delete[] list;
}

void CheckPicture(bool got, char* bytes, int length) {
    if (got != (bytes != nullptr) || (got && length < 1))
        __builtin_trap();
    delete[] bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    char* bytes = nullptr;
    int length = 0;
    // The first byte picks the reader: "0" a list, "1" a game icon, "2" a
    // trophy picture.
    switch (data[0] % 3) {
    case 0:
        CheckList(text);
        break;
    case 1:
        CheckPicture(gamepictures::GameIconBytes(text.c_str(), bytes, length), bytes, length);
        break;
    default:
        CheckPicture(gamepictures::TrophyIconBytes(text.c_str(), bytes, length), bytes, length);
        break;
    }
    return 0;
}
