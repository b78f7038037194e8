// The messages screen's readers of what others wrote, on any text: the date
// of a message time in every language, the first link of a body, the title
// cut from a body, and the check before a link is handed to the desktop.
#include <cstdint>
#include <cstring>
#include <string>
#include <strings.h>

#include "VQLiveStateMessage.h"
#include "VQLiveWebLink.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    const int language = int(data[0] % 10) - 2;
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    const char* s = text.c_str();
    const int length = int(strlen(s));

    char date[VQLiveStateMessage::kDateBytes + 1];
    memset(date, 'x', sizeof date);
    VQLiveStateMessage::FormatDate(s, date, VQLiveStateMessage::kDateBytes, language);
    if (date[VQLiveStateMessage::kDateBytes] != 'x' || (length > 0 && !memchr(date, 0, VQLiveStateMessage::kDateBytes)))
        __builtin_trap();

    int start = 0, end = 0;
    VQLiveStateMessage::checkHttpLink(s, start, end);
    if (start >= 0 && (end > length || end < start + 8 || strncasecmp(s + start, "http://", 7) != 0))
        __builtin_trap();
    if (start < 0 && end != -1)
        __builtin_trap();

    char title[VQLiveStateMessage::kTitleBytes];
    VQLiveStateMessage::MakeTitle(s, title);
    if (strnlen(title, sizeof title) == sizeof title || strpbrk(title, "\r\n"))
        __builtin_trap();

    if (vqlive::IsWebLink(s) && (strncasecmp(s, "http", 4) != 0 || strpbrk(s, " \t\r\n")))
        __builtin_trap();
    return 0;
}
