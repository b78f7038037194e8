/*
 * Loads the whole file into memory, cuts it into lines and hands each one to the callback as a key
 * and a value. The two strings live in stack buffers, so a callback must copy what it wants to
 * keep.
 */
#include "ConfigLines.h"

#include "ZNApi.h"

#include <string>

namespace vqlive {

namespace {

// Copies [from, to) without its leading spaces into out, cut to max chars.
void CopyTrimmed(const char* from, const char* to, char* out, int max) {
    while (from < to && *from == ' ')
        ++from;
    int n = 0;
    while (from < to && n < max)
        out[n++] = *from++;
    out[n] = '\0';
}

void ReadOneLine(const char* begin, const char* end, ConfigLineFn fn, void* context) {
    // Only the first colon splits the line: "a: b:c" gives key "a" and value "b:c".
    const char* colon = begin;
    while (colon < end && *colon != ':')
        ++colon;
    // The extra char holds the terminator, which CopyTrimmed writes behind at most max characters.
    char key[CONFIG_KEY_MAX + 1];
    char value[CONFIG_VALUE_MAX + 1];
    CopyTrimmed(begin, colon, key, CONFIG_KEY_MAX);
    CopyTrimmed(colon < end ? colon + 1 : end, end, value, CONFIG_VALUE_MAX);
    fn(context, key, value);
}

}  // namespace

void ReadConfigLines(const char* data, int length, ConfigLineFn fn, void* context) {
    if (!data || !fn || length <= 0)
        return;
    const char* end = data;
    while (end < data + length && *end != '\0')
        ++end;
    const char* line = data;
    while (line < end) {
        const char* lf = line;
        while (lf < end && *lf != '\n')
            ++lf;
        const char* stop = lf;
        if (stop > line && stop[-1] == '\r')
            --stop;
        // A lone CR LF counts as empty too, since its CR is already dropped. A line of spaces does
        // not, and is reported with empty key and value.
        if (stop == line)
            return;
        ReadOneLine(line, stop, fn, context);
        line = lf + 1;
    }
}

bool ReadConfigFile(const char* folder, ConfigLineFn fn, void* context) {
    if (!folder)
        return false;
    std::string path = std::string(folder) + "/oconf.bar";
    int file = ZN_API_FILE_OPEN(path.c_str(), "rb");
    if (file == 0)
        return false;
    const int length = ZN_API_FILE_GET_LENGTH(file);
    std::string data(length > 0 ? size_t(length) : 0, '\0');
    const int got = data.empty() ? 0 : ZN_API_FILE_READ(&data[0], 1, length, file);
    ZN_API_FILE_CLOSE(file);
    // An empty file or a failed read makes no calls, yet the result is still true because the file
    // did open.
    ReadConfigLines(data.data(), got > 0 ? got : 0, fn, context);
    return true;
}

}  // namespace vqlive
