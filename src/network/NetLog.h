// Diagnostics of the network layer. GS_ERR takes the reports of the sockets,
// messages, server and clients and discards them: the game prints only a few
// chosen lines itself.
#pragma once

void GS_ERR(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Writes the local time as "[%d-%b-%Y %H:%M:%S]" into buffer (capacity 256)
// and its length through length.
void g_time_str(char* buffer, int* length);
