#include "CredentialStore.h"

#include <cassert>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

static bool WriteAll(int fd, const void* data, size_t size) {
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        ssize_t n = write(fd, p, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        p += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// Makes the rename itself durable.
static void SyncFolderOf(const std::string& path) {
    size_t slash = path.rfind('/');
    std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
    int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    fsync(fd);
    close(fd);
}

// Replaces path with a new file readable only by the user (mkstemp's mode):
// written to a temporary file beside it, synced, then renamed over it, so a
// failure leaves the old file as it was.
static bool WriteUserFile(const char* path, const void* data, size_t size) {
    std::string tmp = std::string(path) + ".XXXXXX";
    int fd = mkostemp(&tmp[0], O_CLOEXEC);
    if (fd < 0)
        return false;
    bool ok = WriteAll(fd, data, size) && fsync(fd) == 0;
    if (close(fd) != 0)
        ok = false;
    if (ok && rename(tmp.c_str(), path) != 0)
        ok = false;
    if (!ok) {
        unlink(tmp.c_str());
        return false;
    }
    SyncFolderOf(path);
    return true;
}

// Reads at most capacity bytes; false when the file cannot be opened or read.
static bool ReadFileStart(const char* path, void* buffer, size_t capacity, size_t* length) {
    *length = 0;
    int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    char* p = static_cast<char*>(buffer);
    bool ok = true;
    while (*length < capacity) {
        ssize_t n = read(fd, p + *length, capacity - *length);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            ok = false;
        if (n <= 0)
            break;
        *length += static_cast<size_t>(n);
    }
    close(fd);
    return ok;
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
static const size_t kImageMax = 1 + CREDENTIAL_MAX_ENTRIES * (2 + CREDENTIAL_NAME_MAX + CREDENTIAL_SECRET_MAX);
static const size_t kFileMax = kHeaderSize + crypto_secretbox_MACBYTES + kImageMax;
static const char kKeyFile[] = "credentials.key";
static const char kStoreFile[] = "credentials.dat";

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
    size_t len = strlen(folder);
    bool slash = len == 0 || folder[len - 1] == '/';
    snprintf(mFolder, sizeof(mFolder), "%s%s", folder, slash ? "" : "/");
}

static void PathOf(const char* folder, const char* file, char* out, size_t size) {
    snprintf(out, size, "%s%s", folder, file);
}

// create: make a new key when there is none (or it is damaged). A key that
// exists but cannot be read now is not replaced.
bool CredentialStore::LoadKey(bool create) {
    if (mHaveKey)
        return true;
    char path[600];
    PathOf(mFolder, kKeyFile, path, sizeof(path));
    size_t len = 0;
    unsigned char key[crypto_secretbox_KEYBYTES + 1];
    bool read = ReadFileStart(path, key, sizeof(key), &len);
    int err = errno;
    if (read && len == crypto_secretbox_KEYBYTES) {
        memcpy(mKey, key, sizeof(mKey));
        sodium_memzero(key, sizeof(key));
        mHaveKey = true;
        return true;
    }
    sodium_memzero(key, sizeof(key));
    if (!create || (!read && err != ENOENT))
        return false;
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

bool CredentialStore::EnsureLoaded() {
    if (mLoaded)
        return true;
    // Without a folder nothing is stored anywhere: reads find nothing and
    // writes fail.
    mLoaded = mFolder[0] == '\0' || ReadStore();
    return mLoaded;
}

// A missing store is an empty one. A store that cannot be opened with the key
// is treated as empty too: its contents are lost, and the next write replaces it.
bool CredentialStore::ReadStore() {
    char path[600];
    PathOf(mFolder, kStoreFile, path, sizeof(path));
    static unsigned char file[kFileMax + 1];
    size_t len = 0;
    if (!ReadFileStart(path, file, sizeof(file), &len))
        return errno == ENOENT;
    unsigned char* image = static_cast<unsigned char*>(sodium_malloc(kImageMax));
    if (!image)
        return false;
    bool ok = len >= kHeaderSize + crypto_secretbox_MACBYTES && len <= kFileMax &&
              memcmp(file, kMagic, sizeof(kMagic)) == 0 && file[sizeof(kMagic)] == kVersion &&
              LoadKey(false) &&
              crypto_secretbox_open_easy(image, file + kHeaderSize, len - kHeaderSize,
                                         file + sizeof(kMagic) + 1, mKey) == 0;
    int count = ok ? ParseEntries(image, len - kHeaderSize - crypto_secretbox_MACBYTES, mEntries) : -1;
    sodium_free(image);
    if (count < 0) {
        fprintf(stderr, "\nCredential store %s cannot be read; starting empty\n", path);
        sodium_memzero(mEntries, sizeof(mEntries));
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
    Entry entries[CREDENTIAL_MAX_ENTRIES];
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
    return ok;
}

int CredentialStore::Find(const char* name) const {
    for (int i = 0; i < mCount; ++i)
        if (strcmp(mEntries[i].name, name) == 0)
            return i;
    return -1;
}

bool CredentialStore::Put(const char* name, const char* secret) {
    if (!secret || secret[0] == '\0')
        return Remove(name);
    size_t nameLen = strlen(name), secretLen = strlen(secret);
    if (nameLen == 0 || nameLen > CREDENTIAL_NAME_MAX || secretLen > CREDENTIAL_SECRET_MAX)
        return false;
    std::lock_guard<std::mutex> lock(mMutex);
    if (!EnsureLoaded())
        return false;
    int i = Find(name);
    if (i >= 0 && strcmp(mEntries[i].secret, secret) == 0)
        return true;
    if (i < 0) {
        if (mCount == CREDENTIAL_MAX_ENTRIES)
            return false;
        i = mCount++;
        memcpy(mEntries[i].name, name, nameLen + 1);
    }
    sodium_memzero(mEntries[i].secret, sizeof(mEntries[i].secret));
    memcpy(mEntries[i].secret, secret, secretLen + 1);
    if (WriteStore())
        return true;
    Forget();  // memory follows the file again at the next use
    return false;
}

bool CredentialStore::Get(const char* name, char* out, size_t outSize) {
    std::lock_guard<std::mutex> lock(mMutex);
    if (!EnsureLoaded())
        return false;
    int i = Find(name);
    if (i < 0)
        return false;
    size_t n = strlen(mEntries[i].secret);
    if (n >= outSize)
        return false;
    memcpy(out, mEntries[i].secret, n + 1);
    return true;
}

bool CredentialStore::Remove(const char* name) {
    std::lock_guard<std::mutex> lock(mMutex);
    if (!EnsureLoaded())
        return false;
    int i = Find(name);
    if (i < 0)
        return true;
    mEntries[i] = mEntries[mCount - 1];
    sodium_memzero(&mEntries[mCount - 1], sizeof(Entry));
    --mCount;
    if (WriteStore())
        return true;
    Forget();
    return false;
}
