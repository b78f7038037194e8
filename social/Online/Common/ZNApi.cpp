/*
 * A thin layer over the C library for strings, numbers, files, time and debug output. Files are
 * known by small integer handles into a fixed table shared by all callers, and the two traffic
 * logs are separate global streams. The table and the logs have no locking. The field parsers
 * share one scanner, and several string calls pass straight through to their C counterparts, so
 * the preconditions of those apply.
 */
#include "ZNApi.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <strings.h>
#include <sys/time.h>

namespace vqlive {

namespace {

// Handles run from 1 to 8, one above the slot index, which leaves 0 free to mean failure.
const int FILE_SLOTS = 8;
FILE* l_file_list[FILE_SLOTS] = {};
FILE* fp_send = nullptr;
FILE* fp_recv = nullptr;

FILE* SlotOf(int handle) {
    return handle >= 1 && handle <= FILE_SLOTS ? l_file_list[handle - 1] : nullptr;
}

// Where field n of text starts and how long it is; -1 when empty or absent.
int FindField(const char* text, int n, char sep, int& length) {
    // remaining counts the separators still to pass: it is 0 inside the wanted field and negative
    // behind it. In "a,bc,d" with n = 1, the first comma brings it to 0, 'b' sets start to 2, 'c'
    // makes the length 2, and the next comma ends the field.
    length = 0;
    if (text == nullptr || n < 0)
        return -1;
    int remaining = n;
    int start = -1;
    for (int i = 0; text[i] != '\0'; i++) {
        if (text[i] == sep) {
            remaining--;
            continue;
        }
        if (remaining < 0)
            break;
        if (remaining == 0) {
            if (start < 0)
                start = i;
            length++;
        }
    }
    return start;
}

void LogBytes(FILE* log, const void* data, int length) {
    if (log != nullptr && data != nullptr && length > 0)
        fwrite(data, 1, size_t(length), log);
}

void CloseLog(FILE*& log) {
    if (log != nullptr)
        fclose(log);
    // The stream is passed by reference so that the global itself becomes null; later writes are
    // then ignored and a second close does nothing.
    log = nullptr;
}

} // namespace

size_t ZN_API_STRLEN(const char* text) { return strlen(text); }
char* ZN_API_STRCPY(char* dest, const char* src) { return strcpy(dest, src); }
char* ZN_API_STRNCPY(char* dest, const char* src, size_t n) { return strncpy(dest, src, n); }
char* ZN_API_STRCAT(char* dest, const char* src) { return strcat(dest, src); }
int ZN_API_STRCMP(const char* a, const char* b) { return strcmp(a, b); }
int ZN_API_STRNCMP(const char* a, const char* b, size_t n) { return strncmp(a, b, n); }

int ZN_API_STRICMP(const char* a, const char* b, int n) {
    // A null never counts as equal, not even to another null.
    if (a == nullptr || b == nullptr)
        return -1;
    return n < 0 ? strcasecmp(a, b) : strncasecmp(a, b, size_t(n));
}

char* ZN_API_STRSTR(const char* text, const char* pattern) {
    return const_cast<char*>(strstr(text, pattern));
}

char* ZN_API_STRCHR(const char* text, int c, int direction) {
    // Direction 1 finds the first occurrence, any other value the last.
    return const_cast<char*>(direction == 1 ? strchr(text, c) : strrchr(text, c));
}

char* ZN_API_STRCHRFIND(const char* text, int c, int count) {
    const char* p = text;
    // The result points just behind the match, because p moves on once more after the last one is
    // counted. Searching "a,b,c" for the second comma returns "c"; a count of 0 returns the text
    // itself.
    for (int found = 0; found < count; p++) {
        if (*p == '\0')
            return nullptr;
        if (static_cast<unsigned char>(*p) == static_cast<unsigned char>(c))
            found++;
    }
    return const_cast<char*>(p);
}

char* ZN_API_STRTRIM(char* text) {
    size_t blanks = strspn(text, " ");
    // Source and destination overlap, hence memmove; the extra byte moves the terminator along.
    // Only leading spaces go.
    memmove(text, text + blanks, strlen(text + blanks) + 1);
    return text;
}

char* ZN_API_STRSET(char* text, int c) {
    memset(text, c, strlen(text));
    return text;
}

char* ZN_API_STRNSET(char* text, int c, int n) {
    // Unlike ZN_API_STRSET this does not look at the text's length, so the block must hold n bytes
    // and a terminator within them is overwritten.
    if (n > 0)
        memset(text, c, size_t(n));
    return text;
}

char* ZN_API_STRNEW(const char* text) {
    size_t len = strlen(text);
    // Released with delete[], not with ZN_API_FREE. The zero-filled extra byte is the terminator.
    char* copy = new char[len + 1]();
    memcpy(copy, text, len);
    return copy;
}

void* ZN_API_MEMCPY(void* dest, const void* src, size_t n) { return memcpy(dest, src, n); }
void* ZN_API_MEMSET(void* block, int value, size_t n) { return memset(block, value, n); }
void* ZN_API_MALLOC(size_t n) { return malloc(n); }
void ZN_API_FREE(void* block) { free(block); }

char* ZN_API_ITOA(int value, char* buffer, int base) {
    static const char digits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    if (base < 2 || base > 36)
        base = 10;
    char* p = buffer;
    // Negating as unsigned also works for the smallest int, whose magnitude 2147483648 does not
    // fit an int.
    unsigned magnitude = value < 0 ? 0u - unsigned(value) : unsigned(value);
    if (value < 0)
        *p++ = '-';
    char* first = p;
    // Runs at least once so that 0 gives "0". Base 2 needs the largest buffer: a sign, 32 digits
    // and the terminator, 34 bytes.
    do {
        *p++ = digits[magnitude % unsigned(base)];
        magnitude /= unsigned(base);
    } while (magnitude != 0);
    *p = '\0';
    // The digits came out lowest first; this turns them round and leaves the sign in place.
    for (char* last = p - 1; first < last; first++, last--) {
        char c = *first;
        *first = *last;
        *last = c;
    }
    return buffer;
}

char* ZN_API_FTOA(float value, char* buffer, int) {
    // The buffer must hold 48 bytes, which the longest finite float just fills: sign, 39 digits,
    // point, 6 decimals and terminator.
    snprintf(buffer, 48, "%f", double(value));
    return buffer;
}

int ZN_API_ATOI(const char* text) { return text == nullptr ? 0 : atoi(text); }
double ZN_API_ATOF(const char* text) { return atof(text); }

char* ZN_API_IP_INT2STR(uint32_t address, char* buffer) {
    // The lowest byte is the first part: 0x04030201 starts with 1 and ends with 4. The buffer
    // needs 16 bytes.
    snprintf(buffer, 16, "%d.%d.%d.%d", int(address & 0xFF), int(address >> 8 & 0xFF),
             int(address >> 16 & 0xFF), int(address >> 24 & 0xFF));
    return buffer;
}

uint32_t ZN_API_IP_STR2INT(const char* text) {
    uint32_t address = 0;
    const char* p = text;
    // Missing parts stay 0, and a null text gives 0 altogether.
    for (int part = 0; part < 4 && p != nullptr; part++) {
        const char* dot = strchr(p, '.');
        size_t len = dot != nullptr ? size_t(dot - p) : strlen(p);
        char number[16] = {};
        memcpy(number, p, len < 15 ? len : 15);
        // Each part is cut to its low 8 bits, so 256 counts as 0.
        address |= uint32_t(atoi(number) & 0xFF) << (8 * part);
        p = dot != nullptr ? dot + 1 : nullptr;
    }
    return address;
}

int ZN_API_GET_RANDOM(const char* seed) {
    // The generator is reseeded with the current second on each call, so within one second the
    // result varies only with the seed text. The sum may come out negative as an int.
    srand(unsigned(time(nullptr)));
    // Summed unsigned: a long seed wraps instead of overflowing.
    unsigned value = unsigned(rand());
    for (const char* p = seed; p != nullptr && *p != '\0'; p++)
        value += static_cast<unsigned char>(*p);
    return static_cast<int>(value);
}

uint32_t ZN_API_GET_TIME() {
    timeval now;
    gettimeofday(&now, nullptr);
    // The count wraps about every 49.7 days. The unsigned difference of two readings stays right
    // across one wrap.
    return uint32_t(now.tv_sec) * 1000u + uint32_t(now.tv_usec) / 1000u;
}

const char* ZN_API_GetNationality(const char* text) { return text; }

int ZN_API_FILE_OPEN(const char* path, const char* mode) {
    for (int i = 0; i < FILE_SLOTS; i++) {
        if (l_file_list[i] != nullptr)
            continue;
        // A failed open leaves the slot null and thus free. The caller gets 0 both for that and
        // for a full table.
        l_file_list[i] = fopen(path, mode);
        return l_file_list[i] != nullptr ? i + 1 : 0;
    }
    return 0;
}

int ZN_API_FILE_READ(void* buffer, int itemSize, int itemCount, int handle) {
    FILE* f = SlotOf(handle);
    if (f == nullptr || itemSize <= 0 || itemCount <= 0)
        return 0;
    // Counts complete items, not bytes, so ReadConfigFile passes an item size of 1 to get a byte
    // count.
    return int(fread(buffer, size_t(itemSize), size_t(itemCount), f));
}

int ZN_API_FILE_WRITE(const void* buffer, int itemSize, int itemCount, int handle) {
    FILE* f = SlotOf(handle);
    if (f == nullptr || itemSize <= 0 || itemCount <= 0)
        return 0;
    return int(fwrite(buffer, size_t(itemSize), size_t(itemCount), f));
}

int ZN_API_FILE_GET_LENGTH(int handle) {
    FILE* f = SlotOf(handle);
    if (f == nullptr || fseek(f, 0, SEEK_END) != 0)
        return 0;
    long length = ftell(f);
    // Asking for the length moves the position back to the start, so ask before reading, as
    // ReadConfigFile does.
    fseek(f, 0, SEEK_SET);
    return length < 0 ? 0 : int(length);
}

int ZN_API_FILE_CLOSE(int handle) {
    FILE* f = SlotOf(handle);
    if (f == nullptr)
        return EOF;
    // The slot is freed before closing, so it can be used again even if fclose reports an error.
    l_file_list[handle - 1] = nullptr;
    return fclose(f);
}

int ZN_API_PARSE_DATA(const char* text, char* out, int outSize, int n, char sep) {
    int length = 0;
    int start = FindField(text, n, sep, length);
    // With no output buffer the call only reports where the field starts.
    if (out == nullptr || outSize <= 0)
        return start;
    // One byte is kept for the terminator; a longer field is cut without notice in the return
    // value.
    int copied = length < outSize - 1 ? length : outSize - 1;
    if (start >= 0)
        memcpy(out, text + start, size_t(copied));
    out[start >= 0 ? copied : 0] = '\0';
    return start;
}

int getValue(const char* text, char* out, int outSize, int n, char sep) {
    // The position is discarded, so callers can tell a missing field only by the empty output.
    ZN_API_PARSE_DATA(text, out, outSize, n, sep);
    return 0;
}

// Hands over a new array even when the field is missing, an empty string then; the caller releases
// it with delete[].
int ZN_API_PARSE_DATA_NEW(const char* text, char** out, int n, char sep) {
    int length = 0;
    int start = FindField(text, n, sep, length);
    *out = new char[size_t(length) + 1]();
    if (start >= 0)
        memcpy(*out, text + start, size_t(length));
    return start;
}

// Call it with a null out first to learn the buffer size: that count includes the terminator, the
// one returned after writing does not. Units are read low byte first up to a zero unit. The unit
// 0x00E9 becomes the bytes 0xC3 0xA9.
int ConvertUnicodeToUTF8(char* out, const void* units) {
    const unsigned char* p = static_cast<const unsigned char*>(units);
    int count = 0;
    for (;; p += 2) {
        unsigned u = unsigned(p[0]) | unsigned(p[1]) << 8;
        if (u == 0)
            break;
        unsigned char bytes[3];
        int n = 0;
        if (u <= 127) {
            bytes[n++] = static_cast<unsigned char>(u);
        } else if (u <= 2047) {
            bytes[n++] = static_cast<unsigned char>(0xC0 | u >> 6);
            bytes[n++] = static_cast<unsigned char>(0x80 | (u & 0x3F));
        } else {
            bytes[n++] = static_cast<unsigned char>(0xE0 | u >> 12);
            bytes[n++] = static_cast<unsigned char>(0x80 | (u >> 6 & 0x3F));
            bytes[n++] = static_cast<unsigned char>(0x80 | (u & 0x3F));
        }
        if (out != nullptr)
            memcpy(out + count, bytes, size_t(n));
        count += n;
    }
    if (out == nullptr)
        return count + 1;
    out[count] = '\0';
    return count;
}

void ZN_DEBUG_INIT() {}
void ZN_DEBUG_FINALIZE() {}

// Understands %d and %s only. For any other sequence the percent sign vanishes, the next character
// prints as text and no argument is consumed. Output is cut at 1023 characters, and a null string
// prints nothing.
void ZN_DEBUG_OUT(const char* format, ...) {
    const int size = 1024;
    char line[size] = {};
    int len = 0;
    va_list args;
    va_start(args, format);
    auto put = [&](const char* s) {
        for (; s != nullptr && *s != '\0' && len < size - 1; s++)
            line[len++] = *s;
    };
    for (const char* p = format; *p != '\0' && len < size - 1; p++) {
        if (*p != '%') {
            line[len++] = *p;
            continue;
        }
        if (p[1] == 'd') {
            char number[34];
            put(ZN_API_ITOA(va_arg(args, int), number, 10));
            p++;
        } else if (p[1] == 's') {
            put(va_arg(args, const char*));
            p++;
        }
    }
    va_end(args);
    fputs(line, stdout);
}

void ZN_DEBUG_OPEN_SENDDATA_LOG() {
    // Opening again closes the stream already held, and mode "w" then empties the earlier log.
    CloseLog(fp_send);
    fp_send = fopen("log_send.txt", "wt");
}

void ZN_DEBUG_OPEN_RECVDATA_LOG() {
    CloseLog(fp_recv);
    fp_recv = fopen("log_recv.txt", "wt");
}

// Does nothing until the log has been opened, so callers need not check whether logging is on.
void ZN_DEBUG_SAVE_SENDDATA_LOG(const void* data, int length) { LogBytes(fp_send, data, length); }
void ZN_DEBUG_SAVE_RECVDATA_LOG(const void* data, int length) { LogBytes(fp_recv, data, length); }
void ZN_DEBUG_CLOSE_SENDDATA_LOG() { CloseLog(fp_send); }
void ZN_DEBUG_CLOSE_RECVDATA_LOG() { CloseLog(fp_recv); }

} // namespace vqlive
