// SQLite's file layer with a record of what a power cut would leave: each
// file as it stood at its last sync. Every call goes on to the platform's own
// layer; besides, this one keeps for each named file
//  - its bytes at the last sync (or as first seen, until Settle);
//  - whether it is there at all after a cut: a file comes into being at its
//    first sync (the platform layer syncs the folder then for the journals
//    and logs it makes), and a removal without a folder sync is undone.
// It counts the steps that change a file (write, truncate, sync, removal) and
// can stop the process at one of them, first leaving the cut image.
// One process uses it at a time; tests run it in a child process.
#pragma once

#include <sqlite3.h>

#include <map>
#include <string>

class PowerCutVfs {
public:
    // Makes this the process's default file layer for every database opened
    // from now on.
    static PowerCutVfs& Install();

    // The files seen so far count as durable as they stand now, and the step
    // count starts again from 0.
    void Settle();
    // Writes the files a power cut now would leave into folder (an existing
    // one), under their own names.
    bool WriteCutImage(const std::string& folder) const;
    // At changing step `step` (1 and on, after Settle) the cut image goes
    // into folder and the process ends with status 3, before the step.
    void StopAt(int step, const std::string& folder);
    int Steps() const { return miSteps; }
    // While set, every read of a named file fails as a disk's read error does.
    void FailReads(bool fail);

private:
    struct Durable {
        bool present = false;
        std::string bytes;
    };
    PowerCutVfs();
    void Step();
    void Seen(const std::string& path);

    static int Open(sqlite3_vfs* vfs, const char* name, sqlite3_file* file, int flags, int* outFlags);
    static int Delete(sqlite3_vfs* vfs, const char* name, int syncFolder);
    static int Write(sqlite3_file* file, const void* data, int amount, sqlite3_int64 offset);
    static int Truncate(sqlite3_file* file, sqlite3_int64 size);
    static int Sync(sqlite3_file* file, int flags);
    static int Close(sqlite3_file* file);

    sqlite3_vfs mVfs;
    sqlite3_vfs* mpReal;
    sqlite3_io_methods mMethods;
    const sqlite3_io_methods* mpRealMethods = nullptr;
    std::map<std::string, Durable> mDurable;
    int miSteps = 0;
    int miStopAt = 0;
    std::string mStopFolder;
};
