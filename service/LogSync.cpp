#include "LogSync.h"

#include <cstring>
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

LogSync::LogSync(std::string dbPath, std::string logPath, int checkpointPages)
    : mDbPath(std::move(dbPath)), mLogPath(std::move(logPath)), miCheckpointPages(checkpointPages) {
    const size_t slash = mLogPath.rfind('/');
    mFolder = slash == std::string::npos ? "." : mLogPath.substr(0, slash + 1);
}

LogSync::~LogSync() { sqlite3_close(mpCheckpointer); }

namespace {

bool SyncFolder(const std::string& path) {
    int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    bool ok = fd >= 0 && fsync(fd) == 0;
    if (fd >= 0)
        close(fd);
    return ok;
}

// The log synced through SQLite's own file layer, on a handle of its own:
// the same sync a commit would have made.
bool SyncThroughSqlite(const std::string& path) {
    sqlite3_vfs* vfs = sqlite3_vfs_find(nullptr);
    sqlite3_file* file = vfs ? static_cast<sqlite3_file*>(sqlite3_malloc(vfs->szOsFile)) : nullptr;
    if (!file)
        return false;
    memset(file, 0, size_t(vfs->szOsFile));
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_WAL;
    bool ok = vfs->xOpen(vfs, path.c_str(), file, flags, &flags) == SQLITE_OK &&
              file->pMethods->xSync(file, SQLITE_SYNC_NORMAL) == SQLITE_OK;
    if (file->pMethods)
        file->pMethods->xClose(file);
    sqlite3_free(file);
    return ok;
}

}  // namespace

bool LogSync::Sync(int logPages) {
    struct stat log = {};
    if (stat(mLogPath.c_str(), &log) != 0 || !SyncThroughSqlite(mLogPath))
        return false;
    // A log file new since the last sync is kept only with its folder entry.
    if (log.st_ino != mSyncedLog) {
        if (!SyncFolder(mFolder))
            return false;
        mSyncedLog = log.st_ino;
    }
    if (logPages >= miCheckpointPages) {
        if (!mpCheckpointer &&
            sqlite3_open_v2(mDbPath.c_str(), &mpCheckpointer, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
            sqlite3_close(mpCheckpointer);
            mpCheckpointer = nullptr;
        }
        // Passive: it takes what no reader still needs and never waits.
        if (mpCheckpointer)
            sqlite3_wal_checkpoint_v2(mpCheckpointer, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    }
    return true;
}

bool LogSync::SyncFor(long long commit, int logPages) {
    if (mllSynced >= commit)
        return true;
    // Read before the sync: every commit counted by then has been written.
    const long long covered = mllCommitted.load();
    if (!Sync(logPages))
        return false;
    mllSynced = covered;
    return true;
}
