// Reading the fields of reply payloads and checking the values that go into
// request texts. Replies come from the network: every reader takes any
// bytes and stays inside them.
#pragma once

#include <string>
#include <vector>

namespace vqlive {

// The first count fields of text split at sep (empty fields counted); a text
// with fewer fields gives fewer. Null gives none.
std::vector<std::string> SplitFields(const char* text, char sep, size_t count);
// Field index of fields, or "" when there is none.
const std::string& FieldAt(const std::vector<std::string>& fields, size_t index);
// The decimal value at the start of text as atoi reads it, clamped to int.
int FieldInt(const std::string& text);
// Copies text into a buffer of size bytes, cut and zero-terminated.
void CopyField(char* buffer, size_t size, const std::string& text);

// The records of a list reply "x|n|y|record|...": n of them, at most cap,
// each cut to recordMax characters; declared but missing records are
// empty. A negative or unreadable n gives none.
std::vector<std::string> ListRecords(const char* payload, long cap, size_t recordMax);

// The request text "f|n|i|game|u|uid|" followed by tail; false when the
// user id could break it or it does not fit the 1024-byte request buffer.
bool BuildRequestText(int functionId, unsigned gameId, const char* uid, const std::string& tail, std::string& text);

// A user name as the service keeps it: letters, digits and '_' only (an
// empty text passes, as the screens' check does).
bool CheckInput(const char* text);
// A Base64 text: letters, digits, '+', '/' and '='.
bool IsBase64Text(const char* text);
// A value that cannot break a request text or a reply record.
bool IsFieldSafe(const char* text);

}  // namespace vqlive
