// Durable file steps for the save data and the credential store: whole reads
// that tell a missing file from one that cannot be read, synced writes,
// renames and folder syncs. Each step that changes the disk first calls the
// step hook, so tests can stop a commit at any step.
#pragma once

#include <cstddef>
#include <cstdint>

enum ESaveRead { eSaveReadOk = 0, eSaveReadMissing = 1, eSaveReadError = 2 };

// Reads the start of a file (at most capacity bytes) into buf; *length is
// the number of bytes read and *fileSize the file's whole size. A read that
// fails part way (EIO, a folder in the file's place) is an error, not a
// short file.
ESaveRead ReadSaveBytes(const char* path, char* buf, size_t capacity, size_t* length, size_t* fileSize);

// Creates or empties path, writes all of data and syncs it; mode as for open.
// On failure the partial file is removed.
bool WriteSynced(const char* path, const void* data, size_t size, int mode);
bool RenameStep(const char* from, const char* to);
// Makes the renames and removals in the folder of path durable.
bool SyncFolderOf(const char* path);
bool FileExists(const char* path);

// Called before each write, sync and rename with the step's name and the
// path it changes (a rename's new name, a folder sync's file); null outside
// tests.
extern void (*gpfnSaveStep)(const char* step, const char* path);
void SaveStep(const char* step, const char* path);

// 64-bit FNV-1a of bytes: a content fingerprint, not a protection.
uint64_t Fingerprint(const void* data, size_t size);
