/*
 * Splits a text buffer into lines and each line at its first ':', then hands the two parts to the
 * callback in the order of the text. The parts sit in stack buffers, so a callback that needs them
 * after it returns must copy them.
 */
#include "ChatConfig.h"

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

void ReadOneLine(const char* begin, const char* end, ChatConfigLineFn fn, void* context) {
    // "server: a:80" gives "server" and "a:80": later colons belong to the value.
    const char* colon = begin;
    while (colon < end && *colon != ':')
        ++colon;
    char key[CHAT_CONFIG_KEY_MAX + 1];
    char value[CHAT_CONFIG_VALUE_MAX + 1];
    CopyTrimmed(begin, colon, key, CHAT_CONFIG_KEY_MAX);
    CopyTrimmed(colon < end ? colon + 1 : end, end, value, CHAT_CONFIG_VALUE_MAX);
    fn(context, key, value);
}

}  // namespace

void ReadChatConfigLines(const char* data, int length, ChatConfigLineFn fn, void* context) {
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
        // With the CR dropped first, a line of CR LF alone counts as the empty line that ends the
        // reading.
        if (stop > line && stop[-1] == '\r')
            --stop;
        if (stop == line)
            return;
        ReadOneLine(line, stop, fn, context);
        line = lf + 1;
    }
}

}  // namespace vqlive
