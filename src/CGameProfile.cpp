#include "CGameProfile.h"

#include "AppPath.h"
#include "CGame.h"
#include "CredentialStore.h"
#include "CStream.h"
#include "Memory.h"
#include "SocialEntry.h"

#include <algorithm>
#include <cassert>
#include <cstdio>
#include <cstring>

bool version0to1 = false;
const char* const SAVE_SETTING_FILE = "ZAXSetting.sav";
const char* const SAVE_MATCH_FILE = "ZAXMatch.sav";

// The settings image with its version byte, and the match image; shared by
// loading and saving, allocated once.
static char* _buf = nullptr;
static char* _bufMatch = nullptr;
static int sProfileObjects = 0;

// ---------------------------------------------------------------------------
// Field writers and readers

int _write(char* buffer, int offset, const void* source, int count) {
    memcpy(buffer + offset, source, count);
    return count;
}

int writeBoolean(char* buffer, int offset, const bool* flags, int count) {
    for (int i = 0; i < count; ++i)
        buffer[offset + i] = flags[i] ? 1 : 0;
    return count;
}

int writeInt(char* buffer, int offset, const int* values, int count) {
    unsigned char* p = reinterpret_cast<unsigned char*>(buffer + offset);
    for (int i = 0; i < count; ++i) {
        unsigned int v = static_cast<unsigned int>(values[i]);
        p[4 * i] = v & 0xFF;
        p[4 * i + 1] = (v >> 8) & 0xFF;
        p[4 * i + 2] = (v >> 16) & 0xFF;
        p[4 * i + 3] = (v >> 24) & 0xFF;
    }
    return 4 * count;
}

bool readBoolean(const char* p) { return *p == 1; }

int readInt(const char* p) {
    const unsigned char* u = reinterpret_cast<const unsigned char*>(p);
    return static_cast<int>(u[0] | (u[1] << 8) | (u[2] << 16) | (static_cast<unsigned int>(u[3]) << 24));
}

static int readInts(const char* buffer, int offset, int* values, int count) {
    for (int i = 0; i < count; ++i)
        values[i] = readInt(buffer + offset + 4 * i);
    return 4 * count;
}

// A text field takes width bytes in the file and keeps a terminator in memory.
static int readText(const char* buffer, int offset, char* text, int width) {
    memcpy(text, buffer + offset, width);
    text[width] = '\0';
    return width;
}

#define SAVE_WRITE_INT(name) off += writeInt(buffer, off, &name, 1);
#define SAVE_WRITE_INTS(name, count) off += writeInt(buffer, off, name, count);
#define SAVE_WRITE_TEXT(name, width) off += _write(buffer, off, name, width);
#define SAVE_WRITE_FLAG(name) off += writeBoolean(buffer, off, &name, 1);
#define SAVE_WRITE(LIST) LIST(SAVE_WRITE_INT, SAVE_WRITE_INTS, SAVE_WRITE_TEXT, SAVE_WRITE_FLAG)

#define SAVE_READ_INT(name) name = readInt(buffer + off), off += 4;
#define SAVE_READ_INTS(name, count) off += readInts(buffer, off, name, count);
#define SAVE_READ_TEXT(name, width) off += readText(buffer, off, name, width);
#define SAVE_READ_FLAG(name) name = readBoolean(buffer + off), off += 1;
#define SAVE_READ(LIST) LIST(SAVE_READ_INT, SAVE_READ_INTS, SAVE_READ_TEXT, SAVE_READ_FLAG)

// ---------------------------------------------------------------------------
// Records

int sCardMotion::serialize(char* buffer, int _off) const {
    int off = _off;
    SAVE_WRITE(CARD_MOTION_FIELDS)
    assert(getSerializedSize() == off - _off);
    return off - _off;
}

int sCardMotion::deserialize(const char* buffer, int _off) {
    int off = _off;
    SAVE_READ(CARD_MOTION_FIELDS)
    assert(getSerializedSize() == off - _off);
    return off - _off;
}

void sCard::cleanData() {
    miOwner = miType = miColor = miBright = miDelayTime = 0;
    mfPosX = mfPosY = mfXAngle = mfZAngle = mfScale = mfBright = mfAlpha = 0;
    mbGlory = false;
    mbPaintAnimOver = false;
}

int sCard::serialize(char* buffer, int _off) const {
    int off = _off;
    SAVE_WRITE(CARD_VALUE_FIELDS)
    off += msMotionS.serialize(buffer, off);
    SAVE_WRITE(CARD_FLAG_FIELDS)
    assert(getSerializedSize() == off - _off);
    return off - _off;
}

int sCard::deserialize(const char* buffer, int _off) {
    int off = _off;
    SAVE_READ(CARD_VALUE_FIELDS)
    off += msMotionS.deserialize(buffer, off);
    SAVE_READ(CARD_FLAG_FIELDS)
    assert(getSerializedSize() == off - _off);
    return off - _off;
}

void sCardManager::resetData() {
    for (sCard& card : msCards)
        card.cleanData();
}

int sCardManager::serialize(char* buffer, int _off) const {
    int off = _off;
    for (const sCard& card : msCards)
        off += card.serialize(buffer, off);
    off += msCardLastGet.serialize(buffer, off);
    SAVE_WRITE(CARD_MANAGER_TAIL_FIELDS)
    assert(getSerializedSize() == off - _off);
    return off - _off;
}

int sCardManager::deserialize(const char* buffer, int _off) {
    int off = _off;
    for (sCard& card : msCards)
        off += card.deserialize(buffer, off);
    off += msCardLastGet.deserialize(buffer, off);
    SAVE_READ(CARD_MANAGER_TAIL_FIELDS)
    assert(getSerializedSize() == off - _off);
    return off - _off;
}

int sPlayer::serialize(char* buffer, int _off) const {
    int off = _off;
    SAVE_WRITE(PLAYER_FIELDS)
    assert(getSerializedSize() == off - _off);
    return off - _off;
}

int sPlayer::deserialize(const char* buffer, int _off) {
    int off = _off;
    SAVE_READ(PLAYER_FIELDS)
    assert(getSerializedSize() == off - _off);
    return off - _off;
}

int sMatch::serialize(char* buffer, int _off) const {
    int off = _off;
    off += msCardManager.serialize(buffer, off);
    for (const sPlayer& player : msPlayer)
        off += player.serialize(buffer, off);
    SAVE_WRITE(MATCH_FIELDS)
    assert(getSerializedSize() == off - _off);
    return off - _off;
}

int sMatch::deserialize(const char* buffer, int _off) {
    int off = _off;
    off += msCardManager.deserialize(buffer, off);
    for (sPlayer& player : msPlayer)
        off += player.deserialize(buffer, off);
    SAVE_READ(MATCH_FIELDS)
    assert(getSerializedSize() == off - _off);
    return off - _off;
}

sUserProfile::sUserProfile() {
    SetDefaults();
    for (int& option : GameOptionIn)
        option = -1;
    GameOptionIn[6] = 0;
}

// Everything but the options, the names and the online login.
void sUserProfile::SetDefaults() {
#define SAVE_ZERO_INT(name) name = 0;
#define SAVE_ZERO_INTS(name, count) std::fill(name, name + (count), 0);
#define SAVE_SKIP_TEXT(name, width)
#define SAVE_ZERO_FLAG(name) name = false;
    USER_INT_FIELDS(SAVE_ZERO_INT, SAVE_ZERO_INTS, SAVE_SKIP_TEXT, SAVE_ZERO_FLAG)
    USER_FLAG_FIELDS(SAVE_ZERO_INT, SAVE_ZERO_INTS, SAVE_SKIP_TEXT, SAVE_ZERO_FLAG)
    userID_M1A = -1;
    std::fill(miListGrids, miListGrids + 9, -1);
    std::fill(miGrids, miGrids + 9, -1);
    mbUnLockPic0 = true;
    mbUnLockIcon0 = mbUnLockIcon1 = mbUnLockIcon2 = true;
    mbUnLockDiffculty0 = mbUnLockDiffculty1 = true;
}

bool& sUserProfile::IconUnlocked(int i) {
    static bool sUserProfile::*const kFlags[USER_ICONS] = {
        &sUserProfile::mbUnLockIcon0,  &sUserProfile::mbUnLockIcon1,  &sUserProfile::mbUnLockIcon2,
        &sUserProfile::mbUnLockIcon3,  &sUserProfile::mbUnLockIcon4,  &sUserProfile::mbUnLockIcon5,
        &sUserProfile::mbUnLockIcon6,  &sUserProfile::mbUnLockIcon7,  &sUserProfile::mbUnLockIcon8,
        &sUserProfile::mbUnLockIcon9,  &sUserProfile::mbUnLockIcon10, &sUserProfile::mbUnLockIcon11,
        &sUserProfile::mbUnLockIcon12, &sUserProfile::mbUnLockIcon13, &sUserProfile::mbUnLockIcon14,
        &sUserProfile::mbUnLockIcon15};
    assert(i >= 0 && i < USER_ICONS);
    return this->*kFlags[i];
}

bool& sUserProfile::PictureUnlocked(int i) {
    static bool sUserProfile::*const kFlags[USER_PICTURES] = {
        &sUserProfile::mbUnLockPic0, &sUserProfile::mbUnLockPic1, &sUserProfile::mbUnLockPic2,
        &sUserProfile::mbUnLockPic3, &sUserProfile::mbUnLockPic4, &sUserProfile::mbUnLockPic5,
        &sUserProfile::mbUnLockPic6, &sUserProfile::mbUnLockPic7};
    assert(i >= 0 && i < USER_PICTURES);
    return this->*kFlags[i];
}

// A new user in a slot: the name is emptied, the other names and the online
// login keep their bytes, and every option becomes 0.
void sUserProfile::ResetUserProfile() {
    SetDefaults();
    memset(Name, 0, sizeof(Name));
}

int sUserProfile::serialize(char* buffer, int _off) const {
    int off = _off;
    SAVE_WRITE(USER_INT_FIELDS)
    SAVE_WRITE(USER_NAME_FIELDS)
    memset(buffer + off, 0, PROFILE_TEXT_WIDTH);  // never the password in clear
    off += PROFILE_TEXT_WIDTH;
    SAVE_WRITE(USER_FLAG_FIELDS)
    assert(getSerializedSize() == off - _off);
    return off - _off;
}

int sUserProfile::deserialize(const char* buffer, int _off) {
    int off = _off;
    SAVE_READ(USER_INT_FIELDS)
    SAVE_READ(USER_NAME_FIELDS)
    off += readText(buffer, off, onlinePassword, PROFILE_TEXT_WIDTH);
    SAVE_READ(USER_FLAG_FIELDS)
    assert(getSerializedSize() == off - _off);
    return off - _off;
}

int sProfile::serializeSetting(char* buffer, int _off) const {
    int off = _off;
    for (const sUserProfile& user : msUserData)
        off += user.serialize(buffer, off);
    off += writeInt(buffer, off, &miCurUser, 1);
    off += writeInt(buffer, off, &miUserCount, 1);
    assert(getSerializedSizeSetting() == off - _off);
    return off - _off;
}

// Trophies of the rewards a user earned before the game reported them.
static void ReportEarnedTrophies(const sUserProfile& user) {
    const bool flags[] = {user.mbSaveFirstWin,      user.mbSaveWin10Times,    user.mbSaveProcess10Times,
                          user.mbSaveWinNoDraw,     user.mbSaveFirstZAX,      user.mbSaveFirstCatchZAX,
                          user.mbSaveFirstDoubtWDF, user.mbSaveWild4Times,    user.mbSaveWDF10Times,
                          user.mbHave5000Cups};
    for (int trophy = 0; trophy < static_cast<int>(sizeof(flags)); ++trophy)
        if (flags[trophy])
            CGameProfile::mpfnNotifyTrophy(trophy);
}

int sProfile::deserializeSetting(const char* buffer, int _off) {
    int off = _off;
    for (sUserProfile& user : msUserData)
        off += user.deserialize(buffer, off);
    miCurUser = readInt(buffer + off);
    miUserCount = readInt(buffer + off + 4);
    off += 8;
    assert(getSerializedSizeSetting() == off - _off);
    // The file is outside input; everything that indexes with these expects them in range.
    miUserCount = std::clamp(miUserCount, 0, PROFILE_USER_SLOTS);
    miCurUser = std::clamp(miCurUser, -1, PROFILE_USER_SLOTS - 1);
    if (version0to1) {
        version0to1 = false;
        for (int slot = 0; slot < miUserCount; ++slot)
            ReportEarnedTrophies(msUserData[slot]);
    }
    return off - _off;
}

int sProfile::serializeMatch(char* buffer, int _off) const {
    int off = _off;
    for (const sMatch& match : msMatchSave)
        off += match.serialize(buffer, off);
    assert(getSerializedSizeMatch() == off - _off);
    return off - _off;
}

int sProfile::deserializeMatch(const char* buffer, int _off) {
    int off = _off;
    for (sMatch& match : msMatchSave)
        off += match.deserialize(buffer, off);
    assert(getSerializedSizeMatch() == off - _off);
    return off - _off;
}

// ---------------------------------------------------------------------------
// CGameProfile

CGameProfile* CGameProfile::mpActiveProfile = nullptr;
void (*CGameProfile::mpfnNotifyTrophy)(int) = NotifyTrophy;

CGameProfile* CGameProfile::getInstance() {
    static CGameProfile instance;
    return &instance;
}

CGameProfile::CGameProfile() {
    if (!_buf)
        _buf = new (POOL_DYNAMIC) char[SAVE_SETTING_FILE_SIZE];
    if (!_bufMatch)
        _bufMatch = new (POOL_DYNAMIC) char[SAVE_MATCH_FILE_SIZE];
    ++sProfileObjects;
}

// The buffers are shared; the last profile object frees them.
CGameProfile::~CGameProfile() {
    if (--sProfileObjects > 0)
        return;
    operator delete[](_buf, 0);
    operator delete[](_bufMatch, 0);
    _buf = nullptr;
    _bufMatch = nullptr;
}

static void SavePath(const char* fileName, char* out, size_t size) {
    snprintf(out, size, "%s%s", sav_path, fileName);
}

// A career round read from a file indexes the 15-round tables (the loading
// screen's briefs among them): anything but none (-1) or a round 0 to 14 is
// taken as none.
static void KeepCareerRoundsInRange(sProfile& profile) {
    for (sUserProfile& user : profile.msUserData)
        if (user.meRound < -1 || user.meRound > 14)
            user.meRound = -1;
    for (sMatch& match : profile.msMatchSave)
        if (match.meRound < -1 || match.meRound > 14)
            match.meRound = -1;
}

void CGameProfile::ParseSettingBuffer() {
    // A short file has no version byte: it is of the earlier form.
    if (_buf[SAVE_SETTING_FILE_SIZE - 1] == 0)
        version0to1 = true;
    msProfile.deserializeSetting(_buf, 0);
    KeepCareerRoundsInRange(msProfile);
}

void CGameProfile::ReadSettingImage(const char* data, size_t length) {
    memset(_buf, 0, SAVE_SETTING_FILE_SIZE);
    memcpy(_buf, data, std::min(length, static_cast<size_t>(SAVE_SETTING_FILE_SIZE)));
    ParseSettingBuffer();
}

void CGameProfile::ReadMatchImage(const char* data, size_t length) {
    memset(_bufMatch, 0, SAVE_MATCH_FILE_SIZE);
    memcpy(_bufMatch, data, std::min(length, static_cast<size_t>(SAVE_MATCH_FILE_SIZE)));
    msProfile.deserializeMatch(_bufMatch, 0);
    KeepCareerRoundsInRange(msProfile);
}

// Fills buffer (cleared first) from a save file; false when it cannot be read.
static bool ReadSaveFile(const char* fileName, char* buffer, size_t size) {
    char path[600];
    SavePath(fileName, path, sizeof(path));
    memset(buffer, 0, size);
    return CFileStream::RequestRead(path, buffer, size);
}

static bool WriteSaveFile(const char* fileName, const char* data, size_t size) {
    char path[600];
    SavePath(fileName, path, sizeof(path));
    if (CFileStream::RequestWrite(path, const_cast<char*>(data), size))
        return true;
    printf("\nSave failed: %s\n", path);
    return false;
}

static void CredentialName(int slot, char* out, size_t size) { snprintf(out, size, "zax.user%d", slot); }

// A password read from the settings file (files of the older form keep it in
// clear) wins; otherwise the slot's password comes from the credential store.
void CGameProfile::FetchPasswords() {
    CredentialStore* store = CredentialStore::GetInstance();
    for (int slot = 0; slot < PROFILE_USER_SLOTS; ++slot) {
        sUserProfile& user = msProfile.msUserData[slot];
        if (user.onlinePassword[0] != '\0')
            continue;
        char name[32];
        CredentialName(slot, name, sizeof(name));
        if (!store->Get(name, user.onlinePassword, sizeof(user.onlinePassword)))
            memset(user.onlinePassword, 0, sizeof(user.onlinePassword));
    }
}

bool CGameProfile::StorePasswords() {
    CredentialStore* store = CredentialStore::GetInstance();
    bool ok = true;
    for (int slot = 0; slot < PROFILE_USER_SLOTS; ++slot) {
        char name[32];
        CredentialName(slot, name, sizeof(name));
        if (!store->Put(name, msProfile.msUserData[slot].onlinePassword))
            ok = false;
    }
    if (!ok)
        printf("\nSave failed: online passwords not stored\n");
    return ok;
}

bool CGameProfile::LoadSettingFile() {
    ++miCallLoadSettingCount;
    if (!ReadSaveFile(SAVE_SETTING_FILE, _buf, SAVE_SETTING_FILE_SIZE)) {
        mbIsLoadFromSettingFile = false;
        return false;
    }
    ParseSettingBuffer();
    FetchPasswords();
    mbIsLoadFromSettingFile = true;
    return true;
}

bool CGameProfile::LoadMatchFile() {
    ++miCallLoadMatchCount;
    if (!ReadSaveFile(SAVE_MATCH_FILE, _bufMatch, SAVE_MATCH_FILE_SIZE)) {
        mbIsLoadFromMatchFile = false;
        return false;
    }
    msProfile.deserializeMatch(_bufMatch, 0);
    KeepCareerRoundsInRange(msProfile);
    mbIsLoadFromMatchFile = true;
    return true;
}

void CGameProfile::PrepareSave() {
    if (msProfile.miCurUser == -1)
        msProfile.miCurUser = 0;
    int cur = msProfile.miCurUser;
    assert(cur >= 0 && cur < PROFILE_USER_SLOTS);
    if (gp_GameApp)
        gp_GameApp->SaveOption();
    sUserProfile& user = msProfile.msUserData[cur];
    if (user.GameOptionIn[6] < 0)
        user.GameOptionIn[6] = 0;
    if (gp_GameApp)
        std::copy(gp_GameApp->miRule, gp_GameApp->miRule + 8, msProfile.msMatchSave[cur].miCustomRule);
}

// Both files are replaced whole; a failed write leaves the old file and does
// not stop the other one.
bool CGameProfile::Flush() {
    PrepareSave();
    bool passwords = StorePasswords();
    msProfile.serializeSetting(_buf, 0);
    _buf[SAVE_SETTING_FILE_SIZE - 1] = static_cast<char>(SAVE_VERSION);
    bool setting = WriteSaveFile(SAVE_SETTING_FILE, _buf, SAVE_SETTING_FILE_SIZE);
    msProfile.serializeMatch(_bufMatch, 0);
    bool match = WriteSaveFile(SAVE_MATCH_FILE, _bufMatch, SAVE_MATCH_FILE_SIZE);
    return passwords && setting && match;
}

bool CGameProfile::Save() {
    if (gp_GameApp)
        return gp_GameApp->SaveAll();
    return Flush();
}
