// Reader of the social layer's "oconf.bar": "key: value" lines, up to the
// first empty line. Pure text in, one call per line out.
#pragma once

namespace vqlive {

const int CHAT_CONFIG_KEY_MAX = 31;
const int CHAT_CONFIG_VALUE_MAX = 255;

// Called for each line read: key and value without their leading spaces,
// cut to the limits above. A line without ':' has an empty value.
typedef void (*ChatConfigLineFn)(void* context, const char* key, const char* value);

// Reads length bytes (a NUL ends the text early). LF ends a line and one CR
// before it is dropped; the first empty line ends the reading.
void ReadChatConfigLines(const char* data, int length, ChatConfigLineFn fn, void* context);

}  // namespace vqlive
