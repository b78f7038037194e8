// Reader of the social layer's "oconf.bar": "key: value" lines, up to the
// first empty line. The web components and the chat client each pick their
// own keys from the same file.
#pragma once

namespace vqlive {

const int CONFIG_KEY_MAX = 31;
const int CONFIG_VALUE_MAX = 255;

// Called for each line read: key and value without their leading spaces,
// cut to the limits above. A line without ':' has an empty value.
typedef void (*ConfigLineFn)(void* context, const char* key, const char* value);

// Reads length bytes (a NUL ends the text early). LF ends a line and one CR
// before it is dropped; the first empty line ends the reading.
void ReadConfigLines(const char* data, int length, ConfigLineFn fn, void* context);

// Reads "oconf.bar" in the folder line by line; false when the folder is
// null or the file cannot be opened (nothing is called then).
bool ReadConfigFile(const char* folder, ConfigLineFn fn, void* context);

}  // namespace vqlive
