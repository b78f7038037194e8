// The sync that makes a group of writes durable, made off the service's
// loop: the loop commits a group into the write-ahead log without waiting
// for the disk, hands the sync to a worker, and answers the group's
// requests once it is done. Meanwhile the loop relays and serves on.
// Sync runs on one worker thread at a time; it also checkpoints the log
// into the database, on a connection of its own, once the log holds enough
// pages, so that the loop never waits on that either.
#pragma once

#include <atomic>
#include <string>
#include <sys/types.h>

struct sqlite3;

class LogSync {
public:
    // The database's file and its log's; checkpointPages: how many pages
    // the log holds before it is checkpointed.
    LogSync(std::string dbPath, std::string logPath, int checkpointPages);
    ~LogSync();
    LogSync(const LogSync&) = delete;
    LogSync& operator=(const LogSync&) = delete;

    // Everything committed before the call is on the disk once it is true;
    // logPages: the pages the log held after the last commit.
    bool Sync(int logPages);
    // Counts a commit (on the committing thread) and gives its number.
    long long Committed() { return ++mllCommitted; }
    // Sync for commit number `commit`: at once true when a sync made since
    // it already took it, so that the syncs queued behind a slow one cost
    // one sync together.
    bool SyncFor(long long commit, int logPages);

private:
    std::string mDbPath, mLogPath, mFolder;
    int miCheckpointPages;
    ino_t mSyncedLog = 0;  // the log file whose folder entry was synced
    sqlite3* mpCheckpointer = nullptr;
    std::atomic<long long> mllCommitted{0};
    long long mllSynced = 0;  // the worker's own
};
