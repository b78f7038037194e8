// The social layer's saved login (profile.sav) and local trophies
// (trophy.sav), two small files in its data folder.
//
// profile.sav: a 31-byte header text with its zero byte, the remember flag
// (1 byte), the user name (16 bytes, zero-padded, no terminator when full),
// the password field (16 bytes) and, when the writer had one above 0, the
// login time stamp (4 bytes, little-endian). Files of the first version keep
// the password in clear in its field; this module reads them and rewrites
// them at once in the second version, whose field holds a random key: the
// password lives in the credential store with that key, under an entry named
// after the folder and the key's start, so an entry never answers for
// another file's login. A save puts the new entry in before it replaces the
// file and removes the folder's other entries after, so a stop at any step
// leaves the old login or the new one whole.
//
// trophy.sav: 1024 bytes: "_Trophy_Header_" (15 bytes, no terminator), the
// bound account (signed 32-bit, little-endian, -1 for none) and one earned
// flag byte per trophy 0..1004.
//
// Both files are replaced whole and readable only by the user. A file that
// cannot be read (an I/O error, not a missing file) is never written over:
// the calls that would change it fail, and it is told once.
#pragma once

#include "SaveFile.h"

class CredentialStore;

const int VQLIVE_PROFILE_FIELD = 16;
const int VQLIVE_TROPHY_COUNT = 1005;
const int VQLIVE_TROPHY_FILE_SIZE = 1024;

class VQLiveUserFiles {
public:
    // folder: the social layer's data folder (null or empty: no file can be used).
    VQLiveUserFiles(const char* folder, CredentialStore* store);

    // Writes the saved login; the password is kept only when remember is
    // set, and the time stamp only when it is above 0. False, and nothing
    // written, when the file there cannot be read.
    bool SaveUserInfo(bool remember, const char* name, const char* password, int timeStamp);
    // Reads the saved login into the caller's buffers (cut to their sizes,
    // always terminated); timeStamp may be null. A file of the first version
    // is rewritten in the second before this returns.
    bool ReadUserInfo(char* name, int nameSize, char* password, int passwordSize, int* timeStamp);

    // The account trophy.sav is bound to, or -1 (no file, or unbound).
    int ReadTrophyAccount();
    // Binds the file to account; flags earned for another account are cleared,
    // flags earned while unbound are kept.
    bool BindTrophyAccount(int account);
    // A new array (delete[]) of the VQLIVE_TROPHY_COUNT flags when the file is
    // bound to account, else null.
    unsigned char* LoadTrophyData(int account);
    // Marks trophy (0..VQLIVE_TROPHY_COUNT-1) as earned.
    bool NotifyTrophy(int trophy);

    // True once after a file of any data folder was found unreadable, for the
    // player's notice.
    static bool TakeUnreadableNotice();

private:
    bool BuildPath(const char* fileName, char* path, int size) const;
    bool StorePassword(const unsigned char* key, const char* password);
    void FetchPassword(const unsigned char* key, char* password, int size);
    void UpgradeProfile(const unsigned char* image, bool hasStamp);
    ESaveRead ReadTrophyFile(unsigned char* image, bool* whole);
    bool WriteTrophyFile(const unsigned char* image, const char* failure);
    void StoreEntryName(char* out, int size) const;
    void KeyedEntryName(const unsigned char* key, char* out, int size) const;

    const char* mpFolder;
    CredentialStore* mpStore;
};
