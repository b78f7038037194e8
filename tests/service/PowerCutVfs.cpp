/*
 * Sits between SQLite and the platform's "unix" file layer and keeps in memory, for each named
 * file, the content that would outlast a power cut. SQLite calls static functions through two
 * tables filled in the constructor; those that need the shared object find it through gpOwner, so
 * Install must run before a database is opened through this layer. A write, truncate, sync or
 * removal first passes Step, which may end the process there. Open and Delete take a file's first
 * record before the platform acts, and later syncs replace it. WriteCutImage writes these records,
 * not the files as they stand on the disk.
 */
#include "PowerCutVfs.h"

#include <cassert>
#include <cstdio>
#include <cstring>
#include <unistd.h>

// Names of this file only, in a namespace of their own: the tests compile
// several files as one.
namespace powercut {

// A file of this layer: its name, then the platform layer's file.
struct CutFile {
    // Must stay the first member: SQLite holds only a sqlite3_file pointer, and the casts to
    // CutFile rely on both having the same address.
    sqlite3_file base;
    char path[512];  // empty for SQLite's nameless temporary files
};
// The size of CutFile rounded up to a multiple of 8, so that the platform's file behind it is
// aligned. A size of 516 gives (516 + 7) / 8 = 65, times 8 = 520.
const size_t kHead = (sizeof(CutFile) + 7) / 8 * 8;

// SQLite allocates szOsFile bytes for a file, which covers both parts; the platform's file starts
// kHead bytes in.
sqlite3_file* Real(sqlite3_file* file) { return reinterpret_cast<sqlite3_file*>(reinterpret_cast<char*>(file) + kHead); }

// The bytes a file holds now, read through its own handle.
std::string Contents(sqlite3_file* real) {
    // Uses the open handle because closing a second descriptor on the same file would drop the
    // process's POSIX locks on it. The calls go straight to the platform's methods, so FailReads
    // does not affect them and no step is counted.
    sqlite3_int64 size = 0;
    if (real->pMethods->xFileSize(real, &size) != SQLITE_OK || size <= 0)
        return std::string();
    std::string bytes(size_t(size), '\0');
    if (real->pMethods->xRead(real, &bytes[0], int(size), 0) != SQLITE_OK)
        return std::string();
    return bytes;
}

// A missing file and an empty one both give an empty string, so callers ask access() separately
// whether the file is there.
std::string ReadDisk(const std::string& path) {
    std::string bytes;
    FILE* f = fopen(path.c_str(), "rb");
    if (!f)
        return bytes;
    char buf[65536];
    size_t n;
    while ((n = fread(buf, 1, sizeof(buf), f)) > 0)
        bytes.append(buf, n);
    fclose(f);
    return bytes;
}

bool gFailReads = false;

int FwdRead(sqlite3_file* f, void* p, int n, sqlite3_int64 o) {
    // Files without a recorded path, such as SQLite's temporary ones, go on reading normally while
    // the flag is set.
    if (gFailReads && reinterpret_cast<CutFile*>(f)->path[0])
        return SQLITE_IOERR_READ;
    return Real(f)->pMethods->xRead(Real(f), p, n, o);
}

// Calls that only pass through to the platform layer's file.
int FwdSize(sqlite3_file* f, sqlite3_int64* s) { return Real(f)->pMethods->xFileSize(Real(f), s); }
int FwdLock(sqlite3_file* f, int l) { return Real(f)->pMethods->xLock(Real(f), l); }
int FwdUnlock(sqlite3_file* f, int l) { return Real(f)->pMethods->xUnlock(Real(f), l); }
int FwdReserved(sqlite3_file* f, int* r) { return Real(f)->pMethods->xCheckReservedLock(Real(f), r); }
int FwdControl(sqlite3_file* f, int op, void* a) { return Real(f)->pMethods->xFileControl(Real(f), op, a); }
int FwdSector(sqlite3_file* f) { return Real(f)->pMethods->xSectorSize(Real(f)); }
int FwdDevice(sqlite3_file* f) { return Real(f)->pMethods->xDeviceCharacteristics(Real(f)); }
int FwdShmMap(sqlite3_file* f, int i, int sz, int e, void volatile** p) {
    return Real(f)->pMethods->xShmMap(Real(f), i, sz, e, p);
}
int FwdShmLock(sqlite3_file* f, int o, int n, int fl) { return Real(f)->pMethods->xShmLock(Real(f), o, n, fl); }
void FwdShmBarrier(sqlite3_file* f) { Real(f)->pMethods->xShmBarrier(Real(f)); }
int FwdShmUnmap(sqlite3_file* f, int d) { return Real(f)->pMethods->xShmUnmap(Real(f), d); }
int FwdFetch(sqlite3_file* f, sqlite3_int64 o, int n, void** p) { return Real(f)->pMethods->xFetch(Real(f), o, n, p); }
int FwdUnfetch(sqlite3_file* f, sqlite3_int64 o, void* p) { return Real(f)->pMethods->xUnfetch(Real(f), o, p); }

sqlite3_vfs* RealOf(sqlite3_vfs* vfs) { return static_cast<sqlite3_vfs*>(vfs->pAppData); }
int FwdAccess(sqlite3_vfs* v, const char* n, int f, int* r) { return RealOf(v)->xAccess(RealOf(v), n, f, r); }
int FwdFullPath(sqlite3_vfs* v, const char* n, int s, char* o) { return RealOf(v)->xFullPathname(RealOf(v), n, s, o); }
void* FwdDlOpen(sqlite3_vfs* v, const char* n) { return RealOf(v)->xDlOpen(RealOf(v), n); }
void FwdDlError(sqlite3_vfs* v, int n, char* m) { RealOf(v)->xDlError(RealOf(v), n, m); }
// A function that returns a pointer to a function, which is the form SQLite declares for xDlSym.
void (*FwdDlSym(sqlite3_vfs* v, void* h, const char* s))(void) { return RealOf(v)->xDlSym(RealOf(v), h, s); }
void FwdDlClose(sqlite3_vfs* v, void* h) { RealOf(v)->xDlClose(RealOf(v), h); }
int FwdRandom(sqlite3_vfs* v, int n, char* o) { return RealOf(v)->xRandomness(RealOf(v), n, o); }
int FwdSleep(sqlite3_vfs* v, int us) { return RealOf(v)->xSleep(RealOf(v), us); }
int FwdTime(sqlite3_vfs* v, double* t) { return RealOf(v)->xCurrentTime(RealOf(v), t); }
int FwdLastError(sqlite3_vfs* v, int n, char* m) { return RealOf(v)->xGetLastError(RealOf(v), n, m); }
int FwdTime64(sqlite3_vfs* v, sqlite3_int64* t) { return RealOf(v)->xCurrentTimeInt64(RealOf(v), t); }

// The callbacks are static and SQLite hands them no PowerCutVfs, so they reach the records and the
// step count through this pointer. It also tells Install whether the layer is registered already.
PowerCutVfs* gpOwner = nullptr;

}  // namespace powercut

// Looks the platform layer up by name rather than taking the default, so pAppData cannot lead back
// to this layer once it is the default itself.
PowerCutVfs::PowerCutVfs() : mpReal(sqlite3_vfs_find("unix")) {
    // Version 2 is the first with xCurrentTimeInt64, which FwdTime64 calls.
    assert(mpReal && mpReal->iVersion >= 2);
    memset(&mVfs, 0, sizeof(mVfs));
    mVfs.iVersion = 2;
    // Room for this layer's head and the platform's file in the one block SQLite allocates.
    mVfs.szOsFile = int(powercut::kHead) + mpReal->szOsFile;
    mVfs.mxPathname = mpReal->mxPathname;
    mVfs.zName = "powercut";
    mVfs.pAppData = mpReal;
    mVfs.xOpen = Open;
    mVfs.xDelete = Delete;
    mVfs.xAccess = powercut::FwdAccess;
    mVfs.xFullPathname = powercut::FwdFullPath;
    mVfs.xDlOpen = powercut::FwdDlOpen;
    mVfs.xDlError = powercut::FwdDlError;
    mVfs.xDlSym = powercut::FwdDlSym;
    mVfs.xDlClose = powercut::FwdDlClose;
    mVfs.xRandomness = powercut::FwdRandom;
    mVfs.xSleep = powercut::FwdSleep;
    mVfs.xCurrentTime = powercut::FwdTime;
    mVfs.xGetLastError = powercut::FwdLastError;
    mVfs.xCurrentTimeInt64 = powercut::FwdTime64;
    memset(&mMethods, 0, sizeof(mMethods));
    // Version 3 tells SQLite that the shared memory and fetch entries below are there to be
    // called.
    mMethods.iVersion = 3;
    mMethods.xClose = Close;
    mMethods.xRead = powercut::FwdRead;
    mMethods.xWrite = Write;
    mMethods.xTruncate = Truncate;
    mMethods.xSync = Sync;
    mMethods.xFileSize = powercut::FwdSize;
    mMethods.xLock = powercut::FwdLock;
    mMethods.xUnlock = powercut::FwdUnlock;
    mMethods.xCheckReservedLock = powercut::FwdReserved;
    mMethods.xFileControl = powercut::FwdControl;
    mMethods.xSectorSize = powercut::FwdSector;
    mMethods.xDeviceCharacteristics = powercut::FwdDevice;
    mMethods.xShmMap = powercut::FwdShmMap;
    mMethods.xShmLock = powercut::FwdShmLock;
    mMethods.xShmBarrier = powercut::FwdShmBarrier;
    mMethods.xShmUnmap = powercut::FwdShmUnmap;
    mMethods.xFetch = powercut::FwdFetch;
    mMethods.xUnfetch = powercut::FwdUnfetch;
}

PowerCutVfs& PowerCutVfs::Install() {
    static PowerCutVfs vfs;
    if (!powercut::gpOwner) {
        // The 1 makes this the default layer. A later Install returns the same object and leaves
        // its records and step count as they are.
        sqlite3_vfs_register(&vfs.mVfs, 1);
        powercut::gpOwner = &vfs;
    }
    return vfs;
}

void PowerCutVfs::Settle() {
    // Refreshes only files that already have a record, including those gone from the disk, which
    // become absent. The stop step set by StopAt is kept.
    for (auto& entry : mDurable) {
        entry.second.present = access(entry.first.c_str(), F_OK) == 0;
        entry.second.bytes = entry.second.present ? powercut::ReadDisk(entry.first) : std::string();
    }
    miSteps = 0;
}

bool PowerCutVfs::WriteCutImage(const std::string& folder) const {
    bool ok = true;
    for (const auto& entry : mDurable) {
        if (!entry.second.present)
            continue;
        // Without a slash rfind gives npos, and npos + 1 wraps to 0, so the whole path is the
        // name.
        std::string name = entry.first.substr(entry.first.rfind('/') + 1);
        FILE* f = fopen((folder + "/" + name).c_str(), "wb");
        // ok comes last in the condition so that the remaining files are still written after one
        // has failed.
        ok = f && fwrite(entry.second.bytes.data(), 1, entry.second.bytes.size(), f) == entry.second.bytes.size() && ok;
        if (f)
            ok = fclose(f) == 0 && ok;
    }
    return ok;
}

void PowerCutVfs::StopAt(int step, const std::string& folder) {
    miStopAt = step;
    mStopFolder = folder;
}

void PowerCutVfs::Step() {
    // Counts before comparing, so a stop step of 0 never matches. With StopAt(3, ...) two changes
    // reach the platform and the third ends the process before it is made.
    if (++miSteps != miStopAt)
        return;
    WriteCutImage(mStopFolder);
    // Skips destructors and exit handlers, so SQLite gets no chance to close its databases and
    // tidy up their files.
    _exit(3);
}

// A file first seen stands as it is on the disk until a sync says otherwise.
void PowerCutVfs::Seen(const std::string& path) {
    // A known file keeps its record: reading it again here would make unsynced writes count as
    // durable.
    if (mDurable.count(path))
        return;
    Durable& d = mDurable[path];
    d.present = access(path.c_str(), F_OK) == 0;
    d.bytes = d.present ? powercut::ReadDisk(path) : std::string();
}

int PowerCutVfs::Open(sqlite3_vfs* vfs, const char* name, sqlite3_file* file, int flags, int* outFlags) {
    powercut::CutFile* own = reinterpret_cast<powercut::CutFile*>(file);
    // Cleared first, so that a file with no name, or one too long for the buffer, counts as
    // nameless in FwdRead and Sync.
    own->path[0] = '\0';
    if (name && strlen(name) < sizeof(own->path)) {
        strcpy(own->path, name);
        // Before xOpen, which may create the file: a new file is then recorded as absent until its
        // first sync.
        powercut::gpOwner->Seen(name);
    }
    sqlite3_file* real = powercut::Real(file);
    int rc = powercut::RealOf(vfs)->xOpen(powercut::RealOf(vfs), name, real, flags, outFlags);
    // SQLite calls xClose only on a file whose pMethods is set, so a failed open has to leave it
    // null.
    own->base.pMethods = rc == SQLITE_OK && real->pMethods ? &powercut::gpOwner->mMethods : nullptr;
    return rc;
}

int PowerCutVfs::Delete(sqlite3_vfs* vfs, const char* name, int syncFolder) {
    powercut::gpOwner->Seen(name);
    powercut::gpOwner->Step();
    int rc = powercut::RealOf(vfs)->xDelete(powercut::RealOf(vfs), name, syncFolder);
    // Only a removal with a folder sync outlasts a cut. Otherwise the old record stays, and the
    // cut image still holds the file.
    if (rc == SQLITE_OK && syncFolder)
        powercut::gpOwner->mDurable[name] = Durable();
    return rc;
}

int PowerCutVfs::Write(sqlite3_file* file, const void* data, int amount, sqlite3_int64 offset) {
    powercut::gpOwner->Step();
    return powercut::Real(file)->pMethods->xWrite(powercut::Real(file), data, amount, offset);
}

int PowerCutVfs::Truncate(sqlite3_file* file, sqlite3_int64 size) {
    powercut::gpOwner->Step();
    return powercut::Real(file)->pMethods->xTruncate(powercut::Real(file), size);
}

int PowerCutVfs::Sync(sqlite3_file* file, int flags) {
    // Stepping before the sync means that a stop here leaves the bytes of the sync before it.
    powercut::gpOwner->Step();
    int rc = powercut::Real(file)->pMethods->xSync(powercut::Real(file), flags);
    powercut::CutFile* own = reinterpret_cast<powercut::CutFile*>(file);
    // The record takes the whole file, so all writes since the last sync become durable together;
    // a failed sync changes nothing.
    if (rc == SQLITE_OK && own->path[0])
        powercut::gpOwner->mDurable[own->path] = {true, powercut::Contents(powercut::Real(file))};
    return rc;
}

int PowerCutVfs::Close(sqlite3_file* file) {
    int rc = powercut::Real(file)->pMethods->xClose(powercut::Real(file));
    // Marks the file as closed for SQLite; its durable record stays in mDurable.
    file->pMethods = nullptr;
    return rc;
}

void PowerCutVfs::FailReads(bool fail) { powercut::gFailReads = fail; }
