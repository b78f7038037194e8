/*
 * Discards error reports and writes the current local time as bracketed text into a caller's
 * buffer.
 */
#include "NetLog.h"

#include <cstdio>
#include <ctime>

void GS_ERR(const char*, ...) {}

void g_time_str(char* buffer, int* length) {
    time_t now = time(nullptr);
    struct tm local;
    localtime_r(&now, &local);
    size_t n = strftime(buffer, 256, "[%d-%b-%Y %H:%M:%S]", &local);
    buffer[n] = '\0';
    if (length)
        *length = (int)n;
}
