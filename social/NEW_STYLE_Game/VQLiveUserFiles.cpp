#include "VQLiveUserFiles.h"

#include "CredentialStore.h"
#include "Online/Common/ZNApi.h"
#include "SaveFile.h"

#include <sodium.h>
#include <unistd.h>

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

const char kProfileFile[] = "profile.sav";
const char kTrophyFile[] = "trophy.sav";
const int kPathSize = 4096;

// Same length; the first keeps the password in clear.
const char kProfileHeaderV1[] = "_VQLive_Profile_Head_V_0.0.0.1";
const char kProfileHeaderV2[] = "_VQLive_Profile_Head_V_0.0.0.2";
const int kHeaderSize = sizeof(kProfileHeaderV1);
const int kRememberAt = kHeaderSize;
const int kNameAt = kRememberAt + 1;
const int kPasswordAt = kNameAt + VQLIVE_PROFILE_FIELD;
const int kStampAt = kPasswordAt + VQLIVE_PROFILE_FIELD;
const int kProfileMaxSize = kStampAt + 4;

const char kTrophyHeader[] = "_Trophy_Header_";
const int kTrophyHeaderSize = sizeof(kTrophyHeader) - 1;
const int kAccountAt = kTrophyHeaderSize;
const int kFlagsAt = kAccountAt + 4;

// The key in the credential entry: hex of the 16 key bytes.
const int kKeyTextSize = 2 * VQLIVE_PROFILE_FIELD;
// Key bytes in an entry's name: enough to tell two saves apart.
const int kEntryKeyBytes = 8;

static_assert(sizeof(kProfileHeaderV2) == kHeaderSize, "both headers are 31 bytes");
static_assert(kStampAt == 64, "the password field ends at byte 64");
static_assert(kFlagsAt + VQLIVE_TROPHY_COUNT == VQLIVE_TROPHY_FILE_SIZE, "trophy flags fill the file");

int GetInt32(const unsigned char* p) {
    uint32_t value = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
    return static_cast<int32_t>(value);
}

void PutInt32(unsigned char* p, int value) {
    uint32_t v = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<unsigned char>(v >> (8 * i));
}

// Copies a zero-padded field of at most `field` characters into out (size
// bytes, always terminated when size > 0).
void CopyField(const unsigned char* field, int fieldSize, char* out, int size) {
    size_t n = strnlen(reinterpret_cast<const char*>(field), size_t(fieldSize));
    if (n > size_t(size - 1))
        n = size_t(size - 1);
    memcpy(out, field, n);
    out[n] = '\0';
}

// Replaces path whole through a temporary, so a failed write leaves the old
// file, and the new one is the user's only whatever mode the old one had.
bool ReplaceFile(const char* path, const unsigned char* data, int size) {
    char tmp[kPathSize + 8];
    if (snprintf(tmp, sizeof(tmp), "%s.new", path) >= int(sizeof(tmp)))
        return false;
    unlink(tmp);
    if (WriteSynced(tmp, data, size_t(size), 0600) && RenameStep(tmp, path) && SyncFolderOf(path))
        return true;
    unlink(tmp);
    return false;
}

// Which files were found unreadable: each is told once while it stays so.
enum { kProfileBit = 1, kTrophyBit = 2 };
unsigned gUnreadable = 0;
bool gNoticeWaiting = false;

// Reads a file over zeros. A file that cannot be read is told about once and
// left as it is: the callers write nothing over it.
ESaveRead ReadFile(const char* path, unsigned char* image, int capacity, size_t* fileSize, unsigned fileBit) {
    memset(image, 0, size_t(capacity));
    size_t length = 0;
    ESaveRead read = ReadSaveBytes(path, reinterpret_cast<char*>(image), size_t(capacity), &length, fileSize);
    if (read != eSaveReadError) {
        gUnreadable &= ~fileBit;
        return read;
    }
    memset(image, 0, size_t(capacity));
    if (!(gUnreadable & fileBit)) {
        printf("\nSocial file %s cannot be read; it is kept and not saved over", path);
        fflush(stdout);
        gNoticeWaiting = true;
    }
    gUnreadable |= fileBit;
    return read;
}

}  // namespace

VQLiveUserFiles::VQLiveUserFiles(const char* folder, CredentialStore* store) : mpFolder(folder), mpStore(store) {}

bool VQLiveUserFiles::BuildPath(const char* fileName, char* path, int size) const {
    if (!mpFolder || !*mpFolder)  // never the file system's root by mistake
        return false;
    int n = snprintf(path, size_t(size), "%s/%s", mpFolder, fileName);
    return n > 0 && n < size;
}

// The folder's entries share one prefix: the folder's real path, fingerprinted.
void VQLiveUserFiles::StoreEntryName(char* out, int size) const {
    char real[PATH_MAX];
    const char* folder = realpath(mpFolder, real) ? real : mpFolder;
    snprintf(out, size_t(size), "vqlive.profile.%016llx",
             static_cast<unsigned long long>(Fingerprint(folder, strlen(folder))));
}

// Each saved login's password has an entry of its own, named after the start
// of the file's key, so the old file's entry stands until the new file is in.
void VQLiveUserFiles::KeyedEntryName(const unsigned char* key, char* out, int size) const {
    // "vqlive.profile." and 16 hex digits: sized so that the whole name is
    // seen to fit.
    char prefix[32], keyText[kEntryKeyBytes * 2 + 1];
    StoreEntryName(prefix, sizeof(prefix));
    sodium_bin2hex(keyText, sizeof(keyText), key, kEntryKeyBytes);
    snprintf(out, size_t(size), "%s.%s", prefix, keyText);
}

// ---------------------------------------------------------------------------
// profile.sav

bool VQLiveUserFiles::StorePassword(const unsigned char* key, const char* password) {
    char entry[CREDENTIAL_NAME_MAX + 1], secret[kKeyTextSize + VQLIVE_PROFILE_FIELD + 1];
    KeyedEntryName(key, entry, sizeof(entry));
    sodium_bin2hex(secret, kKeyTextSize + 1, key, VQLIVE_PROFILE_FIELD);
    size_t n = password ? strnlen(password, VQLIVE_PROFILE_FIELD) : 0;
    if (n > 0)
        memcpy(secret + kKeyTextSize, password, n);
    secret[kKeyTextSize + n] = '\0';
    bool ok = mpStore && mpStore->Put(entry, secret);
    sodium_memzero(secret, sizeof(secret));
    return ok;
}

// The stored password when an entry carries this file's whole key, else
// empty. Files saved before the keyed entries have the folder's one entry.
void VQLiveUserFiles::FetchPassword(const unsigned char* key, char* password, int size) {
    char keyed[CREDENTIAL_NAME_MAX + 1], single[CREDENTIAL_NAME_MAX + 1], keyText[kKeyTextSize + 1];
    char secret[CREDENTIAL_SECRET_MAX + 1];
    password[0] = '\0';
    KeyedEntryName(key, keyed, sizeof(keyed));
    StoreEntryName(single, sizeof(single));
    sodium_bin2hex(keyText, sizeof(keyText), key, VQLIVE_PROFILE_FIELD);
    for (const char* entry : {keyed, single}) {
        if (mpStore && mpStore->Get(entry, secret, sizeof(secret)) && strlen(secret) >= size_t(kKeyTextSize) &&
            memcmp(secret, keyText, kKeyTextSize) == 0) {
            CopyField(reinterpret_cast<unsigned char*>(secret + kKeyTextSize), VQLIVE_PROFILE_FIELD, password, size);
            break;
        }
    }
    sodium_memzero(secret, sizeof(secret));
}

// One commit order, so that a stop at any step leaves the old login or the
// new one whole: the new password goes in under its own entry, then the file
// is replaced (the commit point), then the folder's other entries go.
bool VQLiveUserFiles::SaveUserInfo(bool remember, const char* name, const char* password, int timeStamp) {
    char path[kPathSize], entry[CREDENTIAL_NAME_MAX + 1], prefix[CREDENTIAL_NAME_MAX + 1];
    bool havePath = BuildPath(kProfileFile, path, sizeof(path));
    unsigned char image[kProfileMaxSize] = {};
    size_t fileSize = 0;
    if (havePath && ReadFile(path, image, sizeof(image), &fileSize, kProfileBit) == eSaveReadError)
        return false;
    memset(image, 0, sizeof(image));
    memcpy(image, kProfileHeaderV2, kHeaderSize);
    image[kRememberAt] = remember ? 1 : 0;
    if (name)
        memcpy(image + kNameAt, name, strnlen(name, VQLIVE_PROFILE_FIELD));
    bool keep = havePath && remember;
    if (keep) {
        randombytes_buf(image + kPasswordAt, VQLIVE_PROFILE_FIELD);
        KeyedEntryName(image + kPasswordAt, entry, sizeof(entry));
        if (!StorePassword(image + kPasswordAt, password)) {
            vqlive::ZN_DEBUG_OUT("SaveProfile(), password not stored, %s kept\n", kProfileFile);
            return false;
        }
    }
    int size = timeStamp > 0 ? kProfileMaxSize : kStampAt;
    if (timeStamp > 0)
        PutInt32(image + kStampAt, timeStamp);
    if (!havePath || !ReplaceFile(path, image, size)) {
        vqlive::ZN_DEBUG_OUT("SaveProfile(), Error   file %s \n", havePath ? path : kProfileFile);
        if (keep)
            mpStore->Remove(entry);  // the old file never names it
        return false;
    }
    if (mpStore) {
        StoreEntryName(prefix, sizeof(prefix));
        mpStore->Prune(prefix, keep ? entry : nullptr);
    }
    return true;
}

bool VQLiveUserFiles::ReadUserInfo(char* name, int nameSize, char* password, int passwordSize, int* timeStamp) {
    if (!name || nameSize <= 0 || !password || passwordSize <= 0)
        return false;
    char path[kPathSize];
    unsigned char image[kProfileMaxSize];
    size_t fileSize = 0;
    if (!BuildPath(kProfileFile, path, sizeof(path)) ||
        ReadFile(path, image, sizeof(image), &fileSize, kProfileBit) != eSaveReadOk) {
        vqlive::ZN_DEBUG_OUT("LoadProfile(), File %s not found \n", kProfileFile);
        return false;
    }
    bool oldForm = memcmp(image, kProfileHeaderV1, kHeaderSize) == 0;
    if (fileSize <= size_t(kHeaderSize) || (!oldForm && memcmp(image, kProfileHeaderV2, kHeaderSize) != 0))
        return false;
    memset(name, 0, size_t(nameSize));
    memset(password, 0, size_t(passwordSize));
    bool remember = image[kRememberAt] != 0;
    if (timeStamp)
        *timeStamp = fileSize > size_t(kStampAt) ? GetInt32(image + kStampAt) : 0;
    CopyField(image + kNameAt, VQLIVE_PROFILE_FIELD, name, nameSize);
    if (remember && oldForm)
        CopyField(image + kPasswordAt, VQLIVE_PROFILE_FIELD, password, passwordSize);
    else if (remember)
        FetchPassword(image + kPasswordAt, password, passwordSize);
    if (oldForm)
        UpgradeProfile(image, fileSize > size_t(kStampAt));
    sodium_memzero(image, sizeof(image));
    return true;
}

// Rewrites a first-version file as it stands, its password moved to the store.
void VQLiveUserFiles::UpgradeProfile(const unsigned char* image, bool hasStamp) {
    char name[VQLIVE_PROFILE_FIELD + 1], password[VQLIVE_PROFILE_FIELD + 1];
    CopyField(image + kNameAt, VQLIVE_PROFILE_FIELD, name, sizeof(name));
    CopyField(image + kPasswordAt, VQLIVE_PROFILE_FIELD, password, sizeof(password));
    int stamp = hasStamp ? GetInt32(image + kStampAt) : 0;
    SaveUserInfo(image[kRememberAt] != 0, name, password, stamp);
    sodium_memzero(password, sizeof(password));
}

// ---------------------------------------------------------------------------
// trophy.sav

// The file over zeros (all zeros when there is none or it cannot be read);
// *whole tells a file of exactly the right size.
ESaveRead VQLiveUserFiles::ReadTrophyFile(unsigned char* image, bool* whole) {
    char path[kPathSize];
    size_t fileSize = 0;
    memset(image, 0, VQLIVE_TROPHY_FILE_SIZE);
    ESaveRead read = eSaveReadMissing;
    if (BuildPath(kTrophyFile, path, sizeof(path)))
        read = ReadFile(path, image, VQLIVE_TROPHY_FILE_SIZE, &fileSize, kTrophyBit);
    if (whole)
        *whole = read == eSaveReadOk && fileSize == size_t(VQLIVE_TROPHY_FILE_SIZE);
    return read;
}

bool VQLiveUserFiles::WriteTrophyFile(const unsigned char* image, const char* failure) {
    char path[kPathSize];
    bool havePath = BuildPath(kTrophyFile, path, sizeof(path));
    if (havePath && ReplaceFile(path, image, VQLIVE_TROPHY_FILE_SIZE))
        return true;
    vqlive::ZN_DEBUG_OUT(failure, havePath ? path : kTrophyFile);
    return false;
}

static bool TrophyHeaderFits(const unsigned char* image) {
    return memcmp(image, kTrophyHeader, kTrophyHeaderSize) == 0;
}

int VQLiveUserFiles::ReadTrophyAccount() {
    unsigned char image[VQLIVE_TROPHY_FILE_SIZE];
    return ReadTrophyFile(image, nullptr) == eSaveReadOk ? GetInt32(image + kAccountAt) : -1;
}

bool VQLiveUserFiles::BindTrophyAccount(int account) {
    unsigned char image[VQLIVE_TROPHY_FILE_SIZE];
    if (ReadTrophyFile(image, nullptr) == eSaveReadError)
        return false;
    // Flags of another account go; flags earned before any binding stay.
    if (TrophyHeaderFits(image) && GetInt32(image + kAccountAt) != -1)
        memset(image + kFlagsAt, 0, VQLIVE_TROPHY_COUNT);
    memcpy(image, kTrophyHeader, kTrophyHeaderSize);
    PutInt32(image + kAccountAt, account);
    return WriteTrophyFile(image, "BindTrophyAccount(), Error creating file %s \n");
}

unsigned char* VQLiveUserFiles::LoadTrophyData(int account) {
    unsigned char image[VQLIVE_TROPHY_FILE_SIZE];
    if (ReadTrophyFile(image, nullptr) != eSaveReadOk || !TrophyHeaderFits(image) || GetInt32(image + kAccountAt) != account)
        return nullptr;
    unsigned char* flags = new unsigned char[VQLIVE_TROPHY_COUNT];
    memcpy(flags, image + kFlagsAt, VQLIVE_TROPHY_COUNT);
    return flags;
}

bool VQLiveUserFiles::NotifyTrophy(int trophy) {
    if (trophy < 0 || trophy >= VQLIVE_TROPHY_COUNT)
        return false;
    unsigned char image[VQLIVE_TROPHY_FILE_SIZE];
    bool whole = false;
    ESaveRead read = ReadTrophyFile(image, &whole);
    if (read == eSaveReadError)
        return false;
    if (read == eSaveReadMissing)
        vqlive::ZN_DEBUG_OUT("[NotifyTrophy] No trophy profile, Create a new profile!\n");
    // The game reports every earned trophy again at each start: a file that
    // already holds it is left alone.
    if (whole && TrophyHeaderFits(image) && image[kFlagsAt + trophy] == 1)
        return true;
    if (!TrophyHeaderFits(image)) {
        vqlive::ZN_DEBUG_OUT("[NotifyTrophy] Header check failed! Clear ALL RECORD!\n");
        memset(image, 0, sizeof(image));
        memcpy(image, kTrophyHeader, kTrophyHeaderSize);
        PutInt32(image + kAccountAt, -1);
    }
    image[kFlagsAt + trophy] = 1;
    return WriteTrophyFile(image, "SaveTrophyData(), Error creating file %s \n");
}

bool VQLiveUserFiles::TakeUnreadableNotice() {
    bool waiting = gNoticeWaiting;
    gNoticeWaiting = false;
    return waiting;
}
