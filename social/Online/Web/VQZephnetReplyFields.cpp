/*
 * Splits reply texts into fields, turns fields into bounded numbers and texts, and checks and
 * assembles request texts on the way out. Nothing is kept between calls. Because FieldAt answers a
 * missing field with an empty text and FieldInt reads that as 0, the parsers can use fixed
 * positions without testing how many fields arrived.
 */
#include "VQZephnetReplyFields.h"

#include <climits>
#include <cstdlib>
#include <cstring>

namespace vqlive {

std::vector<std::string> SplitFields(const char* text, char sep, size_t count) {
    std::vector<std::string> fields;
    if (text == nullptr)
        return fields;
    const char* pos = text;
    // The last field wanted also ends at its separator and does not take the rest: "a||b" with
    // count 2 gives "a" and "". An empty text gives one empty field.
    while (fields.size() < count) {
        const char* end = strchr(pos, sep);
        if (end == nullptr) {
            fields.emplace_back(pos);
            break;
        }
        fields.emplace_back(pos, size_t(end - pos));
        pos = end + 1;
    }
    return fields;
}

const std::string& FieldAt(const std::vector<std::string>& fields, size_t index) {
    // Static, so that the reference returned for a missing field stays valid after the call.
    static const std::string empty;
    return index < fields.size() ? fields[index] : empty;
}

int FieldInt(const std::string& text) {
    // strtoll stops at its own limits on overflow, so a number of any length still ends in the
    // clamp below.
    long long value = strtoll(text.c_str(), nullptr, 10);
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return int(value);
}

void CopyField(char* buffer, size_t size, const std::string& text) {
    // Size must be at least 1; with 0 the subtraction would wrap.
    size_t n = text.size() < size - 1 ? text.size() : size - 1;
    memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
}

std::vector<std::string> ListRecords(const char* payload, long cap, size_t recordMax) {
    // Fields ahead of the records.
    const size_t head = 3;
    std::vector<std::string> records;
    if (payload == nullptr || *payload == '\0')
        return records;
    // Copied, not held by reference, because the split vector is gone after this statement.
    std::string countText = FieldAt(SplitFields(payload, '|', 2), 1);
    char* end = nullptr;
    long n = strtol(countText.c_str(), &end, 10);
    if (end == countText.c_str() || n <= 0)
        return records;
    // A reply may declare any count: the entries beyond the cap are dropped.
    n = n > cap ? cap : n;
    // For "x|2|y|A|B|C" n is 2, so five fields are split and the records are "A" and "B".
    std::vector<std::string> fields = SplitFields(payload, '|', head + size_t(n));
    records.resize(size_t(n));
    for (size_t i = 0; i < size_t(n); i++)
        records[i] = FieldAt(fields, head + i).substr(0, recordMax);
    return records;
}

// Only the user id is checked here. The tail goes in as it is, so callers check outside text
// first.
bool BuildRequestText(int functionId, unsigned gameId, const char* uid, const std::string& tail, std::string& text) {
    const size_t textMax = 1023;
    uid = uid ? uid : "";
    if (!IsFieldSafe(uid))
        return false;
    text = "f|" + std::to_string(functionId) + "|i|" + std::to_string(gameId) + "|u|" + uid + "|" + tail;
    // A cut text would send other values than asked: refused instead.
    return text.size() <= textMax;
}

bool CheckInput(const char* text) {
    for (const char* p = text; *p; p++) {
        char c = *p;
        bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
        if (!ok)
            return false;
    }
    return true;
}

// Tests the characters alone, not length or padding: "===" passes.
bool IsBase64Text(const char* text) {
    for (const char* p = text; *p; p++) {
        char c = *p;
        bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' ||
                  c == '/' || c == '=';
        if (!ok)
            return false;
    }
    return true;
}

bool IsFieldSafe(const char* text) { return strpbrk(text, "|^") == nullptr; }

}  // namespace vqlive
