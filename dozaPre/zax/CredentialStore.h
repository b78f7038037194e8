// The platform's protected credential storage: one store for every password
// the program keeps, each under a name of its own. The passwords are sealed
// with a random key made at first use; key and store are files readable only
// by the user, in a per-user folder ($XDG_DATA_HOME/zax/ or
// ~/.local/share/zax/) that every copy of the game shares: each change reads
// the store again under the folder's lock file. A store that cannot be opened
// is moved aside, never overwritten. Nothing here ever prints a password.
#pragma once

#include <sodium.h>

#include <cstddef>
#include <mutex>

const int CREDENTIAL_NAME_MAX = 63;
const int CREDENTIAL_SECRET_MAX = 255;
// The most entries a store image can count (its count is one byte): one per
// copy of the game and a few more. A store that is full says so and names
// the entry it refuses.
const int CREDENTIAL_MAX_ENTRIES = 255;

// What a lookup found: the entry, none, or a store that cannot be read now.
enum ECredentialRead : int { eCredentialFound = 0, eCredentialNone = 1, eCredentialUnreadable = 2 };

class CredentialStore {
public:
    static CredentialStore* GetInstance();

    // Uses another folder (tests); what was read from the old one is forgotten.
    void SetFolder(const char* folder);

    // Stores secret under name, replacing an earlier one; an empty secret
    // removes the entry. Storing what is already stored writes nothing.
    bool Put(const char* name, const char* secret);
    // Copies the secret of name (NUL-terminated) into out; false when there
    // is none or it does not fit.
    bool Get(const char* name, char* out, size_t outSize);
    // As Get, telling a store that cannot be read now from one without name.
    ECredentialRead Read(const char* name, char* out, size_t outSize);
    // The highest number n of the entries named prefix followed by n in
    // decimal; eCredentialNone when there is no such entry.
    ECredentialRead Newest(const char* prefix, unsigned* number);
    bool Remove(const char* name);
    // Removes every entry whose name starts with prefix, but keep (may be null).
    bool Prune(const char* prefix, const char* keep);
    // Removes the temporary files that writes cut short left behind (they
    // may hold old passwords readable with the current key).
    void RemoveOrphans();
    // True once after the store was found damaged and moved aside.
    bool TakeMovedAside();

    // Parses a decrypted store image; the number of entries, or -1 when the
    // image is malformed. Exposed for the fuzz target.
    static int ParseImage(const unsigned char* data, size_t length);

private:
    struct Entry {
        char name[CREDENTIAL_NAME_MAX + 1];
        char secret[CREDENTIAL_SECRET_MAX + 1];
    };

    CredentialStore();
    ~CredentialStore();
    void Forget();
    bool Reload();
    bool EnsureLoaded();
    bool LoadKey(bool create);
    bool CreateKey();
    bool ReadStore();
    bool WriteStore();
    bool Commit();
    void RemoveTemporaries();
    void MoveAside();
    int LockFolder(bool create);
    bool Prune(const char* prefix, const char* keep, bool whole);
    void EraseEntry(int i);
    int Find(const char* name) const;
    static int ParseEntries(const unsigned char* data, size_t length, Entry* entries);
    size_t BuildImage(unsigned char* out, size_t capacity) const;

    std::mutex mMutex;
    char mFolder[512];
    bool mLoaded = false;
    bool mHaveKey = false;
    bool mKeyUnreadable = false;
    bool mMovedAside = false;
    unsigned char mKey[crypto_secretbox_KEYBYTES];
    int mCount = 0;
    Entry mEntries[CREDENTIAL_MAX_ENTRIES];
};
