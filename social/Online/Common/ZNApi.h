// The social layer's porting layer: C library, clock, file and trace
// wrappers, and the field readers of "|"-separated service records. Main
// thread only.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vqlive {

// Deletes the object and leaves the pointer null.
template <typename T>
void DeleteAndClear(T*& p) {
    delete p;
    p = nullptr;
}

// Strings and memory: the C library's behaviour unless noted.
size_t ZN_API_STRLEN(const char* text);
char* ZN_API_STRCPY(char* dest, const char* src);
char* ZN_API_STRNCPY(char* dest, const char* src, size_t n);
char* ZN_API_STRCAT(char* dest, const char* src);
int ZN_API_STRCMP(const char* a, const char* b);
int ZN_API_STRNCMP(const char* a, const char* b, size_t n);
// Case-insensitive: -1 when either text is null; whole texts when n < 0.
int ZN_API_STRICMP(const char* a, const char* b, int n);
char* ZN_API_STRSTR(const char* text, const char* pattern);
// First occurrence when direction is 1, else the last.
char* ZN_API_STRCHR(const char* text, int c, int direction);
// Just behind the count-th occurrence of c; the text itself for count 0.
char* ZN_API_STRCHRFIND(const char* text, int c, int count);
// Removes leading spaces in place.
char* ZN_API_STRTRIM(char* text);
char* ZN_API_STRSET(char* text, int c);
char* ZN_API_STRNSET(char* text, int c, int n);
// A new zero-filled copy (released with delete[]).
char* ZN_API_STRNEW(const char* text);
void* ZN_API_MEMCPY(void* dest, const void* src, size_t n);
void* ZN_API_MEMSET(void* block, int value, size_t n);
void* ZN_API_MALLOC(size_t n);
void ZN_API_FREE(void* block);

// Numbers, time and addresses.
// Upper-case digits, base 2..36; the buffer holds at least 34 bytes.
char* ZN_API_ITOA(int value, char* buffer, int base);
// "%f" of the value; the buffer holds at least 48 bytes.
char* ZN_API_FTOA(float value, char* buffer, int digits);
int ZN_API_ATOI(const char* text);
double ZN_API_ATOF(const char* text);
// The address's lowest byte first; the buffer holds at least 16 bytes.
char* ZN_API_IP_INT2STR(uint32_t address, char* buffer);
uint32_t ZN_API_IP_STR2INT(const char* text);
int ZN_API_GET_RANDOM(const char* seed);
// Milliseconds, wrapping in 32 bits: use differences of two readings only.
uint32_t ZN_API_GET_TIME();
const char* ZN_API_GetNationality(const char* text);

// Files: handles 1..8, 0 for no file.
int ZN_API_FILE_OPEN(const char* path, const char* mode);
int ZN_API_FILE_READ(void* buffer, int itemSize, int itemCount, int handle);
int ZN_API_FILE_WRITE(const void* buffer, int itemSize, int itemCount, int handle);
// Leaves the position at the start of the file.
int ZN_API_FILE_GET_LENGTH(int handle);
int ZN_API_FILE_CLOSE(int handle);

// Field readers: field n (0-based) of a record whose fields are separated by
// sep. The field goes into out, which holds outSize bytes, cut to fit and
// always terminated. They return the offset of the field's first character,
// or -1 (and an empty out) when the field is empty or absent.
int ZN_API_PARSE_DATA(const char* text, char* out, int outSize, int n, char sep);
// As ZN_API_PARSE_DATA, but always returns 0.
int getValue(const char* text, char* out, int outSize, int n, char sep);
// Stores a new copy of the whole field (released with delete[]) in *out.
int ZN_API_PARSE_DATA_NEW(const char* text, char** out, int n, char sep);

// UTF-8 of zero-terminated 16-bit units read low byte first. A null out
// measures: bytes needed with the terminator. Else writes and returns the
// bytes written without the terminator.
int ConvertUnicodeToUTF8(char* out, const void* units);

// Trace lines on standard output: "%d" and "%s" only, at most 1023 bytes;
// any other "%x" writes just the x. Never trace a credential.
void ZN_DEBUG_INIT();
void ZN_DEBUG_FINALIZE();
void ZN_DEBUG_OUT(const char* format, ...);
void ZN_DEBUG_OPEN_SENDDATA_LOG();
void ZN_DEBUG_OPEN_RECVDATA_LOG();
void ZN_DEBUG_SAVE_SENDDATA_LOG(const void* data, int length);
void ZN_DEBUG_SAVE_RECVDATA_LOG(const void* data, int length);
void ZN_DEBUG_CLOSE_SENDDATA_LOG();
void ZN_DEBUG_CLOSE_RECVDATA_LOG();

} // namespace vqlive
