#include "CredentialStore.h"

#include "SaveFile.h"

#include <cassert>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

// Replaces path with a new file readable only by the user: written to a
// temporary file beside it, synced, then renamed over it, so a failure leaves
// the old file as it was. Callers hold the folder lock.
static bool WriteUserFile(const char* path, const void* data, size_t size) {
    std::string tmp = std::string(path) + ".tmp";
    unlink(tmp.c_str());
    if (WriteSynced(tmp.c_str(), data, size, 0600) && RenameStep(tmp.c_str(), path) && SyncFolderOf(path))
        return true;
    unlink(tmp.c_str());
    return false;
}

static ESaveRead ReadFileStart(const char* path, void* buffer, size_t capacity, size_t* length) {
    size_t fileSize = 0;
    return ReadSaveBytes(path, static_cast<char*>(buffer), capacity, length, &fileSize);
}

// Creates folder and its missing parents, readable only by the user.
static bool MakeUserFolder(const char* folder) {
    std::string path(folder);
    for (size_t i = 1; i <= path.size(); ++i) {
        if (i < path.size() && path[i] != '/')
            continue;
        std::string part = path.substr(0, i);
        if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
    }
    struct stat st;
    return stat(folder, &st) == 0 && S_ISDIR(st.st_mode);
}

// Store file: magic, version, nonce, then the sealed image. Image: an entry
// count byte, then per entry a name length byte, the name, a secret length
// byte and the secret.
static const unsigned char kMagic[4] = {'Z', 'X', 'C', 'S'};
static const unsigned char kVersion = 1;
static const size_t kHeaderSize = sizeof(kMagic) + 1 + crypto_secretbox_NONCEBYTES;
static_assert(CREDENTIAL_MAX_ENTRIES <= 255, "the image counts its entries in one byte");
static const size_t kImageMax = 1 + CREDENTIAL_MAX_ENTRIES * (2 + CREDENTIAL_NAME_MAX + CREDENTIAL_SECRET_MAX);
static const size_t kFileMax = kHeaderSize + crypto_secretbox_MACBYTES + kImageMax;
static const char kKeyFile[] = "credentials.key";
static const char kStoreFile[] = "credentials.dat";
static const char kLockFile[] = "credentials.lock";

static void DefaultFolder(char* out, size_t size) {
    const char* xdg = getenv("XDG_DATA_HOME");
    const char* home = getenv("HOME");
    if (xdg && xdg[0] == '/')
        snprintf(out, size, "%s/zax/", xdg);
    else if (home && home[0] == '/')
        snprintf(out, size, "%s/.local/share/zax/", home);
    else
        out[0] = '\0';
}

CredentialStore* CredentialStore::GetInstance() {
    static CredentialStore instance;
    return &instance;
}

CredentialStore::CredentialStore() {
    if (sodium_init() < 0)
        fprintf(stderr, "\nCredential store: libsodium failed to start\n");
    DefaultFolder(mFolder, sizeof(mFolder));
    Forget();
}

CredentialStore::~CredentialStore() { Forget(); }

void CredentialStore::Forget() {
    sodium_memzero(mKey, sizeof(mKey));
    sodium_memzero(mEntries, sizeof(mEntries));
    mHaveKey = false;
    mLoaded = false;
    mCount = 0;
}

void CredentialStore::SetFolder(const char* folder) {
    std::lock_guard<std::mutex> lock(mMutex);
    Forget();
    mMovedAside = false;
    size_t len = strlen(folder);
    bool slash = len == 0 || folder[len - 1] == '/';
    snprintf(mFolder, sizeof(mFolder), "%s%s", folder, slash ? "" : "/");
}

static void PathOf(const char* folder, const char* file, char* out, size_t size) {
    snprintf(out, size, "%s%s", folder, file);
}

// create: make a new key when there is none. A key that exists but cannot
// be read now is not replaced.
bool CredentialStore::LoadKey(bool create) {
    if (mHaveKey)
        return true;
    char path[600];
    PathOf(mFolder, kKeyFile, path, sizeof(path));
    size_t len = 0;
    unsigned char key[crypto_secretbox_KEYBYTES + 1];
    ESaveRead read = ReadFileStart(path, key, sizeof(key), &len);
    if (read == eSaveReadOk && len == crypto_secretbox_KEYBYTES) {
        memcpy(mKey, key, sizeof(mKey));
        mHaveKey = true;
    }
    sodium_memzero(key, sizeof(key));
    mKeyUnreadable = read == eSaveReadError;
    if (mHaveKey || !create || mKeyUnreadable)
        return mHaveKey;
    return CreateKey();
}

bool CredentialStore::CreateKey() {
    if (mFolder[0] == '\0' || !MakeUserFolder(mFolder))
        return false;
    char path[600];
    PathOf(mFolder, kKeyFile, path, sizeof(path));
    crypto_secretbox_keygen(mKey);
    if (!WriteUserFile(path, mKey, sizeof(mKey))) {
        sodium_memzero(mKey, sizeof(mKey));
        return false;
    }
    mHaveKey = true;
    return true;
}

// Reads the store from its files again (another copy of the game may have
// changed it). Without a folder nothing is stored anywhere: reads find
// nothing and writes fail.
bool CredentialStore::Reload() {
    Forget();
    mLoaded = mFolder[0] == '\0' || ReadStore();
    return mLoaded;
}

// Temporary files of the store (of this build: ".tmp"; of older ones: six
// random characters) that a write cut short left behind.
void CredentialStore::RemoveTemporaries() {
    DIR* dir = opendir(mFolder);
    if (!dir)
        return;
    while (dirent* entry = readdir(dir)) {
        for (const char* file : {kStoreFile, kKeyFile}) {
            size_t n = strlen(file);
            if (strncmp(entry->d_name, file, n) == 0 && entry->d_name[n] == '.')
                unlink((std::string(mFolder) + entry->d_name).c_str());
        }
    }
    closedir(dir);
}

// A store (or key) that is there but cannot be opened is kept, never
// overwritten: both files move aside under names of their own, and the store
// starts empty.
void CredentialStore::MoveAside() {
    char store[600], key[600], keptStore[640], keptKey[640];
    PathOf(mFolder, kStoreFile, store, sizeof(store));
    PathOf(mFolder, kKeyFile, key, sizeof(key));
    for (int n = 1; n < 1000; ++n) {
        snprintf(keptStore, sizeof(keptStore), "%scredentials-damaged%d.dat", mFolder, n);
        snprintf(keptKey, sizeof(keptKey), "%scredentials-damaged%d.key", mFolder, n);
        if (FileExists(keptStore) || FileExists(keptKey))
            continue;
        bool moved = RenameStep(store, keptStore);
        if (FileExists(key))
            moved = RenameStep(key, keptKey) && moved;
        SyncFolderOf(store);
        fprintf(stderr, "\nCredential store %s cannot be read; %s %s\n", store,
                moved ? "moved aside to" : "could not move it to", keptStore);
        sodium_memzero(mKey, sizeof(mKey));
        mHaveKey = false;
        mMovedAside = true;
        return;
    }
}

// A missing store is an empty one; one that cannot be read now (EIO) makes
// every call fail and is left as it is.
bool CredentialStore::ReadStore() {
    RemoveTemporaries();
    char path[600];
    PathOf(mFolder, kStoreFile, path, sizeof(path));
    static unsigned char file[kFileMax + 1];
    size_t len = 0;
    ESaveRead read = ReadFileStart(path, file, sizeof(file), &len);
    if (read != eSaveReadOk)
        return read == eSaveReadMissing;
    bool sound = len >= kHeaderSize + crypto_secretbox_MACBYTES && len <= kFileMax &&
                 memcmp(file, kMagic, sizeof(kMagic)) == 0 && file[sizeof(kMagic)] == kVersion;
    if (sound && !LoadKey(false)) {
        if (mKeyUnreadable)
            return false;
        sound = false;
    }
    unsigned char* image = static_cast<unsigned char*>(sodium_malloc(kImageMax));
    if (!image)
        return false;
    sound = sound && crypto_secretbox_open_easy(image, file + kHeaderSize, len - kHeaderSize,
                                                file + sizeof(kMagic) + 1, mKey) == 0;
    int count = sound ? ParseEntries(image, len - kHeaderSize - crypto_secretbox_MACBYTES, mEntries) : -1;
    sodium_free(image);
    if (count < 0) {
        sodium_memzero(mEntries, sizeof(mEntries));
        MoveAside();
        count = 0;
    }
    mCount = count;
    return true;
}
int CredentialStore::ParseEntries(const unsigned char* data, size_t length, Entry* entries) {
    if (length < 1 || data[0] > CREDENTIAL_MAX_ENTRIES)
        return -1;
    int count = data[0];
    size_t pos = 1;
    for (int i = 0; i < count; ++i) {
        char* fields[2] = {entries[i].name, entries[i].secret};
        const size_t limits[2] = {CREDENTIAL_NAME_MAX, CREDENTIAL_SECRET_MAX};
        for (int f = 0; f < 2; ++f) {
            if (pos >= length)
                return -1;
            size_t n = data[pos++];
            if (n == 0 || n > limits[f] || n > length - pos)
                return -1;
            memcpy(fields[f], data + pos, n);
            fields[f][n] = '\0';
            pos += n;
        }
    }
    return pos == length ? count : -1;
}

int CredentialStore::ParseImage(const unsigned char* data, size_t length) {
    static Entry entries[CREDENTIAL_MAX_ENTRIES];  // too large for the stack
    int count = ParseEntries(data, length, entries);
    sodium_memzero(entries, sizeof(entries));
    return count;
}

size_t CredentialStore::BuildImage(unsigned char* out, size_t capacity) const {
    size_t pos = 0;
    out[pos++] = static_cast<unsigned char>(mCount);
    for (int i = 0; i < mCount; ++i) {
        const char* fields[2] = {mEntries[i].name, mEntries[i].secret};
        for (const char* field : fields) {
            size_t n = strlen(field);
            out[pos++] = static_cast<unsigned char>(n);
            memcpy(out + pos, field, n);
            pos += n;
        }
    }
    assert(pos <= capacity);  // Put keeps the entries within the limits
    return pos;
}

bool CredentialStore::WriteStore() {
    if (!LoadKey(true))
        return false;
    unsigned char* image = static_cast<unsigned char*>(sodium_malloc(kImageMax));
    if (!image)
        return false;
    size_t imageLen = BuildImage(image, kImageMax);
    static unsigned char file[kFileMax];
    memcpy(file, kMagic, sizeof(kMagic));
    file[sizeof(kMagic)] = kVersion;
    unsigned char* nonce = file + sizeof(kMagic) + 1;
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(file + kHeaderSize, image, imageLen, nonce, mKey);
    sodium_free(image);
    char path[600];
    PathOf(mFolder, kStoreFile, path, sizeof(path));
    bool ok = WriteUserFile(path, file, kHeaderSize + crypto_secretbox_MACBYTES + imageLen);
    if (!ok)
        fprintf(stderr, "\nCredential store %s could not be written\n", path);
    RemoveTemporaries();
    return ok;
}

int CredentialStore::Find(const char* name) const {
    for (int i = 0; i < mCount; ++i)
        if (strcmp(mEntries[i].name, name) == 0)
            return i;
    return -1;
}

// The folder's lock file, held while the store is read, changed and written,
// so copies of the game in other folders never undo each other's changes;
// -1 when there is no folder (then there is nothing to share either).
int CredentialStore::LockFolder(bool create) {
    if (mFolder[0] == '\0' || (create && !MakeUserFolder(mFolder)))
        return -1;
    char path[600];
    PathOf(mFolder, kLockFile, path, sizeof(path));
    int fd = open(path, O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return -1;
    while (flock(fd, LOCK_EX) != 0 && errno == EINTR) {
    }
    return fd;
}

static void UnlockFolder(int fd) {
    if (fd >= 0)
        close(fd);
}

void CredentialStore::EraseEntry(int i) {
    mEntries[i] = mEntries[mCount - 1];
    sodium_memzero(&mEntries[mCount - 1], sizeof(Entry));
    --mCount;
}

// Writes what changed; a failed write leaves memory to be read again.
bool CredentialStore::Commit() {
    bool ok = WriteStore();
    if (!ok)
        mLoaded = false;
    return ok;
}

bool CredentialStore::Put(const char* name, const char* secret) {
    if (!secret || secret[0] == '\0')
        return Remove(name);
    size_t nameLen = strlen(name), secretLen = strlen(secret);
    if (nameLen == 0 || nameLen > CREDENTIAL_NAME_MAX || secretLen > CREDENTIAL_SECRET_MAX)
        return false;
    std::lock_guard<std::mutex> lock(mMutex);
    int fd = LockFolder(true);
    bool ok = Reload();
    int i = ok ? Find(name) : -1;
    if (ok && !(i >= 0 && strcmp(mEntries[i].secret, secret) == 0)) {
        if (i < 0 && mCount < CREDENTIAL_MAX_ENTRIES) {
            i = mCount++;
            memcpy(mEntries[i].name, name, nameLen + 1);
        } else if (i < 0) {
            fprintf(stderr, "\nCredential store %s holds %d entries, the most it can; %s is not stored\n", mFolder,
                    mCount, name);
        }
        ok = i >= 0;
        if (ok) {
            sodium_memzero(mEntries[i].secret, sizeof(mEntries[i].secret));
            memcpy(mEntries[i].secret, secret, secretLen + 1);
            ok = Commit();
        }
    }
    UnlockFolder(fd);
    return ok;
}

// Reads the files unless what was read last still stands; callers hold the mutex.
bool CredentialStore::EnsureLoaded() {
    if (!mLoaded) {
        int fd = LockFolder(false);
        Reload();
        UnlockFolder(fd);
    }
    return mLoaded;
}

bool CredentialStore::Get(const char* name, char* out, size_t outSize) {
    return Read(name, out, outSize) == eCredentialFound;
}

ECredentialRead CredentialStore::Read(const char* name, char* out, size_t outSize) {
    std::lock_guard<std::mutex> lock(mMutex);
    if (!EnsureLoaded())
        return eCredentialUnreadable;
    int i = Find(name);
    if (i < 0)
        return eCredentialNone;
    size_t n = strlen(mEntries[i].secret);
    if (n >= outSize)
        return eCredentialNone;
    memcpy(out, mEntries[i].secret, n + 1);
    return eCredentialFound;
}

ECredentialRead CredentialStore::Newest(const char* prefix, unsigned* number) {
    std::lock_guard<std::mutex> lock(mMutex);
    if (!EnsureLoaded())
        return eCredentialUnreadable;
    size_t n = strlen(prefix);
    bool found = false;
    for (int i = 0; i < mCount; ++i) {
        const char* name = mEntries[i].name;
        if (strncmp(name, prefix, n) != 0 || name[n] < '0' || name[n] > '9')
            continue;
        char* end = nullptr;
        unsigned long value = strtoul(name + n, &end, 10);
        if (*end != '\0' || value > UINT_MAX)
            continue;
        if (!found || value > *number)
            *number = static_cast<unsigned>(value);
        found = true;
    }
    return found ? eCredentialFound : eCredentialNone;
}

bool CredentialStore::Remove(const char* name) { return Prune(name, nullptr, true); }

bool CredentialStore::Prune(const char* prefix, const char* keep) { return Prune(prefix, keep, false); }

bool CredentialStore::Prune(const char* prefix, const char* keep, bool whole) {
    std::lock_guard<std::mutex> lock(mMutex);
    int fd = LockFolder(false);
    bool ok = Reload();
    bool changed = false;
    size_t n = strlen(prefix);
    for (int i = mCount - 1; ok && i >= 0; --i) {
        const char* entry = mEntries[i].name;
        bool match = whole ? strcmp(entry, prefix) == 0 : strncmp(entry, prefix, n) == 0;
        if (match && !(keep && strcmp(entry, keep) == 0)) {
            EraseEntry(i);
            changed = true;
        }
    }
    if (ok && changed)
        ok = Commit();
    UnlockFolder(fd);
    return ok;
}

void CredentialStore::RemoveOrphans() {
    std::lock_guard<std::mutex> lock(mMutex);
    int fd = LockFolder(false);
    if (mFolder[0] != '\0')
        RemoveTemporaries();
    UnlockFolder(fd);
}

bool CredentialStore::TakeMovedAside() {
    std::lock_guard<std::mutex> lock(mMutex);
    bool moved = mMovedAside;
    mMovedAside = false;
    return moved;
}
