#include "ConfigLines.h"

#include <cstdio>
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
    const char* colon = begin;
    while (colon < end && *colon != ':')
        ++colon;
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
    FILE* file = fopen(path.c_str(), "rb");
    if (!file)
        return false;
    std::string data;
    char chunk[1024];
    size_t n;
    while ((n = fread(chunk, 1, sizeof(chunk), file)) > 0)
        data.append(chunk, n);
    fclose(file);
    ReadConfigLines(data.data(), int(data.size()), fn, context);
    return true;
}

}  // namespace vqlive
