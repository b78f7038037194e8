// The application folder: where the program, its data and its save files live.
#pragma once

#include <cstddef>

// Capacity of the folder buffers, terminator included.
const size_t APP_PATH_CAPACITY = 512;

// Program folder with a trailing '/' (heap), set once at start-up.
extern char* applicationPath;
// Base of every data file path, and the save folder: copies of applicationPath.
extern char g_moudlePath[APP_PATH_CAPACITY];
extern char sav_path[APP_PATH_CAPACITY];

// Folder part of the program's path, up to and including its last '/', into
// `out`. The program's own path comes from `argv0` when it names a folder that
// fits, else from `exePath` (the link /proc/self/exe, null when unreadable);
// with neither it is the current folder (""). False when the folder does not
// fit in `capacity` - 1 characters.
bool ResolveApplicationFolder(const char* argv0, const char* exePath, char* out, size_t capacity);

// Sets applicationPath from argv[0] (see ResolveApplicationFolder). False,
// with applicationPath unset, when the folder path is too long.
bool setApplicationPath(const char* path);

// Copies applicationPath into the data and save folders, and points the
// social layer's folder at the save folder.
void CopyApplicationPath();
