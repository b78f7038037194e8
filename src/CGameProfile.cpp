#include "CGameProfile.h"

#include "AppPath.h"
#include "CredentialStore.h"
#include "CStream.h"
#include "Languages.h"
#include "Memory.h"
#include "SaveFile.h"
#include "SocialEntry.h"

#include <algorithm>
#include <cassert>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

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

int sKeptScore::serialize(char* buffer, int _off) const {
    int off = _off;
    SAVE_WRITE(KEPT_SCORE_FIELDS)
    assert(getSerializedSize() == off - _off);
    return off - _off;
}

int sKeptScore::deserialize(const char* buffer, int _off) {
    int off = _off;
    SAVE_READ(KEPT_SCORE_FIELDS)
    assert(getSerializedSize() == off - _off);
    return off - _off;
}

sUserProfile::sUserProfile() {
    SetDefaults();
    for (int& option : GameOptionIn)
        option = -1;
    GameOptionIn[6] = 0;
}

// Everything but the options, the names and the online login. Kept online
// points go too: a record copied into this slot must not post them again.
void sUserProfile::SetDefaults() {
#define SAVE_ZERO_INT(name) name = 0;
#define SAVE_ZERO_INTS(name, count) std::fill(name, name + (count), 0);
#define SAVE_SKIP_TEXT(name, width)
#define SAVE_ZERO_FLAG(name) name = false;
    USER_INT_FIELDS(SAVE_ZERO_INT, SAVE_ZERO_INTS, SAVE_SKIP_TEXT, SAVE_ZERO_FLAG)
    USER_FLAG_FIELDS(SAVE_ZERO_INT, SAVE_ZERO_INTS, SAVE_SKIP_TEXT, SAVE_ZERO_FLAG)
    std::fill(msKeptScores, msKeptScores + KEPT_SCORE_ACCOUNTS, sKeptScore());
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

// A new user in a slot: the name and the online login are emptied (they are
// an earlier player's), the other names keep their bytes, and every option
// becomes 0.
void sUserProfile::ResetUserProfile() {
    SetDefaults();
    memset(Name, 0, sizeof(Name));
    memset(onlineName, 0, sizeof(onlineName));
    sodium_memzero(onlinePassword, sizeof(onlinePassword));
}

const sKeptScore* sUserProfile::KeptScore(const char* account) const {
    if (!account || !account[0])
        return nullptr;
    for (const sKeptScore& kept : msKeptScores)
        if (strcmp(kept.account, account) == 0)
            return &kept;
    return nullptr;
}

bool sUserProfile::SetKeptScore(const char* account, int points, int postedTotal) {
    if (!account || !account[0] || strlen(account) >= sizeof(sKeptScore::account))
        return false;
    sKeptScore* kept = const_cast<sKeptScore*>(KeptScore(account));
    if (points <= 0) {
        if (kept)
            *kept = sKeptScore();
        return true;
    }
    for (int i = 0; i < KEPT_SCORE_ACCOUNTS && !kept; ++i)
        if (!msKeptScores[i].account[0])
            kept = &msKeptScores[i];
    if (!kept)
        return false;
    strcpy(kept->account, account);
    kept->points = points;
    kept->postedTotal = postedTotal;
    return true;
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
    // With users there is a current one among them; otherwise they would all
    // stay hidden and the next save would drop them.
    if (miUserCount > 0 && (miCurUser < 0 || miCurUser >= miUserCount))
        miCurUser = 0;
    if (version0to1) {
        version0to1 = false;
        for (int slot = 0; slot < miUserCount; ++slot)
            ReportEarnedTrophies(msUserData[slot]);
    }
    return off - _off;
}

int sProfile::serializeKept(char* buffer, int _off) const {
    int off = _off;
    for (const sUserProfile& user : msUserData)
        for (const sKeptScore& kept : user.msKeptScores)
            off += kept.serialize(buffer, off);
    assert(getSerializedSizeKept() == off - _off);
    return off - _off;
}

int sProfile::deserializeKept(const char* buffer, int _off) {
    int off = _off;
    for (sUserProfile& user : msUserData)
        for (sKeptScore& kept : user.msKeptScores)
            off += kept.deserialize(buffer, off);
    assert(getSerializedSizeKept() == off - _off);
    return off - _off;
}

int sProfile::serializeSettingFile(char* buffer) const {
    static_assert(SAVE_SETTING_KEPT_AT == SAVE_SETTING_VERSION_AT + 1, "the kept points follow the version byte");
    int records = serializeSetting(buffer, 0);
    buffer[SAVE_SETTING_VERSION_AT] = static_cast<char>(SAVE_VERSION);
    int kept = serializeKept(buffer, SAVE_SETTING_KEPT_AT);
    assert(records == SAVE_SETTING_VERSION_AT && SAVE_SETTING_KEPT_AT + kept == SAVE_SETTING_FILE_SIZE);
    (void)records;
    (void)kept;
    return SAVE_SETTING_FILE_SIZE;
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
const int* (*CGameProfile::mpfnCustomRules)() = nullptr;
bool (*CGameProfile::mpfnSave)(CGameProfile&) = nullptr;
bool (*CGameProfile::mpfnMatchResumable)(const sMatch&) = nullptr;
void (*CGameProfile::mpfnSaveOption)() = nullptr;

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

static void TempPath(const char* fileName, char* out, size_t size) {
    snprintf(out, size, "%s%s.tmp", sav_path, fileName);
}

// ---------------------------------------------------------------------------
// Values read from a file. Every field that later indexes a table or reaches
// an assertion is checked here; a bad one falls back to its default.

static int KeepInRange(int& value, int lo, int hi, int fallback, const char* name, int slot) {
    if (value >= lo && value <= hi)
        return 0;
    printf("\nSave file: %s of record %d is out of range (%d); reset to %d", name, slot, value, fallback);
    value = fallback;
    return 1;
}

static int KeepQuarterTurn(int& angle, const char* name, int slot) {
    if (angle % 90 != 0)
        return KeepInRange(angle, 1, 0, 0, name, slot);  // an empty range: always reset
    return KeepInRange(angle, 0, 270, 0, name, slot);
}

struct tUserRange {
    int sUserProfile::*field;
    int lo, hi, fallback;
    const char* name;
};

#define USER_RANGE(field, lo, hi, fallback) {&sUserProfile::field, lo, hi, fallback, #field}
static const tUserRange kUserRanges[] = {
    USER_RANGE(IconID, 0, USER_ICONS - 1, 0),          USER_RANGE(IconColor, 0, 3, 0),
    USER_RANGE(OppIconID1, 0, USER_ICONS - 1, 0),      USER_RANGE(OppIconID2, 0, USER_ICONS - 1, 0),
    USER_RANGE(OppIconID3, 0, USER_ICONS - 1, 0),      USER_RANGE(OppIconColor1, 0, 3, 0),
    USER_RANGE(OppIconColor2, 0, 3, 0),                USER_RANGE(OppIconColor3, 0, 3, 0),
    USER_RANGE(OppCustomIconID1, 0, USER_ICONS - 1, 0), USER_RANGE(OppCustomIconID2, 0, USER_ICONS - 1, 0),
    USER_RANGE(OppCustomIconID3, 0, USER_ICONS - 1, 0), USER_RANGE(OppCustomIconColor1, 0, 3, 0),
    USER_RANGE(OppCustomIconColor2, 0, 3, 0),          USER_RANGE(OppCustomIconColor3, 0, 3, 0),
    USER_RANGE(OppQuickIconID1, 0, USER_ICONS - 1, 0), USER_RANGE(OppQuickIconID2, 0, USER_ICONS - 1, 0),
    USER_RANGE(OppQuickIconID3, 0, USER_ICONS - 1, 0), USER_RANGE(OppQuickIconColor1, 0, 3, 0),
    USER_RANGE(OppQuickIconColor2, 0, 3, 0),           USER_RANGE(OppQuickIconColor3, 0, 3, 0),
    USER_RANGE(miMatchDifficultyCareer, 0, 3, 0),      USER_RANGE(miMatchDifficultyQuick, 0, 3, 0),
    USER_RANGE(miMatchDifficultyCustom, 0, 3, 0),      USER_RANGE(miBGID, 0, USER_PICTURES, 0),
    USER_RANGE(meRound, -1, 14, -1),                   USER_RANGE(meFinshAllRound, 0, 1, 0),
};
#undef USER_RANGE

// Options: volumes 0 to 100, switches, language, orientation; -1 is unset.
static const int kOptionLow[7] = {-1, -1, -1, -1, -1, INT_MIN, -1};
static const int kOptionHigh[7] = {100, 100, 1, 1, LANG_COUNT - 1, INT_MAX, 1};

static int KeepUserInRange(sUserProfile& user, int slot) {
    int bad = 0;
    for (const tUserRange& r : kUserRanges)
        bad += KeepInRange(user.*r.field, r.lo, r.hi, r.fallback, r.name, slot);
    for (int i = 0; i < 7; ++i)
        bad += KeepInRange(user.GameOptionIn[i], kOptionLow[i], kOptionHigh[i], -1, "GameOptionIn", slot);
    // Puzzle tiles 0 to 8 (-1 empty), turned by quarter turns.
    for (int i = 0; i < 9; ++i) {
        bad += KeepInRange(user.miListGrids[i], -1, 8, -1, "miListGrids", slot);
        bad += KeepInRange(user.miGrids[i], -1, 8, -1, "miGrids", slot);
        bad += KeepQuarterTurn(user.miListGridsAngle[i], "miListGridsAngle", slot);
        bad += KeepQuarterTurn(user.miGridsAngle[i], "miGridsAngle", slot);
    }
    return bad;
}

// Kept online points: a record without a name is empty; one with a name
// holds points, a posted total of -1 or more, and a name no other record of
// the user has.
static int KeepKeptScoresInRange(sUserProfile& user, int slot) {
    int bad = 0;
    for (int i = 0; i < KEPT_SCORE_ACCOUNTS; ++i) {
        sKeptScore& kept = user.msKeptScores[i];
        if (!kept.account[0]) {
            kept = sKeptScore();
            continue;
        }
        bool twice = false;
        for (int j = 0; j < i; ++j)
            twice = twice || strcmp(user.msKeptScores[j].account, kept.account) == 0;
        if (twice || kept.points <= 0) {
            printf("\nSave file: kept online points %d of record %d are not valid; dropped", i, slot);
            kept = sKeptScore();
            ++bad;
            continue;
        }
        bad += KeepInRange(kept.postedTotal, -1, INT_MAX, -1, "postedTotal", slot);
    }
    return bad;
}

// The match record's fields that the resume road casts to enumerations or
// uses as indexes.
static int KeepMatchInRange(sMatch& match, int slot) {
    int bad = KeepInRange(match.meGameMode, 0, 6, 0, "meGameMode", slot);
    bad += KeepInRange(match.meMatchMode, 0, 2, 0, "meMatchMode", slot);
    bad += KeepInRange(match.meDifficulty, 0, 3, 0, "meDifficulty", slot);
    bad += KeepInRange(match.meTwoPlayerModeNPC, -1, 3, 0, "meTwoPlayerModeNPC", slot);
    bad += KeepInRange(match.meRound, -1, 14, -1, "meRound", slot);
    bad += KeepInRange(match.meCrtTurn, -1, 3, 0, "meCrtTurn", slot);
    for (sPlayer& player : match.msPlayer) {
        bad += KeepInRange(player.IconID, 0, USER_ICONS - 1, 0, "msPlayer.IconID", slot);
        bad += KeepInRange(player.IconColor, 0, 3, 0, "msPlayer.IconColor", slot);
    }
    return bad;
}

// The current user and the user count as a file holds them: each in range,
// and with users, the current one among them.
static bool HeaderInRange(const char* image) {
    int cur = readInt(image + 4790), count = readInt(image + 4794);
    bool inRange = cur >= -1 && cur < PROFILE_USER_SLOTS && count >= 0 && count <= PROFILE_USER_SLOTS;
    return inRange && (count == 0 || (cur >= 0 && cur < count));
}

void CGameProfile::ParseSettingBuffer() {
    // A short file has no version byte: it is of the earliest form. One
    // without the kept points reads them as zero bytes: none kept.
    if (_buf[SAVE_SETTING_VERSION_AT] == 0)
        version0to1 = true;
    msProfile.deserializeSetting(_buf, 0);
    msProfile.deserializeKept(_buf, SAVE_SETTING_KEPT_AT);
    int bad = 0;
    for (int slot = 0; slot < PROFILE_USER_SLOTS; ++slot)
        bad += KeepUserInRange(msProfile.msUserData[slot], slot) +
               KeepKeptScoresInRange(msProfile.msUserData[slot], slot);
    if (bad > 0)
        Notice(TEXT_SAVE_VALUES_RESET);
}

// A match record with a bad field is no match to resume.
void CGameProfile::ParseMatchBuffer() {
    msProfile.deserializeMatch(_bufMatch, 0);
    int bad = 0;
    for (int slot = 0; slot < PROFILE_USER_SLOTS; ++slot) {
        int recordBad = KeepMatchInRange(msProfile.msMatchSave[slot], slot);
        if (recordBad > 0)
            msProfile.msUserData[slot].mbHaveMatchSave = false;
        bad += recordBad;
    }
    if (bad > 0)
        Notice(TEXT_SAVE_VALUES_RESET);
}

void CGameProfile::ReadSettingImage(const char* data, size_t length) {
    memset(_buf, 0, SAVE_SETTING_FILE_SIZE);
    memcpy(_buf, data, std::min(length, static_cast<size_t>(SAVE_SETTING_FILE_SIZE)));
    ParseSettingBuffer();
}

void CGameProfile::ReadMatchImage(const char* data, size_t length) {
    memset(_bufMatch, 0, SAVE_MATCH_FILE_SIZE);
    memcpy(_bufMatch, data, std::min(length, static_cast<size_t>(SAVE_MATCH_FILE_SIZE)));
    ParseMatchBuffer();
}

// ---------------------------------------------------------------------------
// Notices for the player

void CGameProfile::Notice(int textId) {
    for (int i = 0; i < miNoticeCount; ++i)
        if (miNotices[i] == textId)
            return;
    if (miNoticeCount < kMaxNotices)
        miNotices[miNoticeCount++] = textId;
}

int CGameProfile::TakeNotice() {
    if (miNoticeCount == 0)
        return -1;
    int textId = miNotices[0];
    std::copy(miNotices + 1, miNotices + miNoticeCount, miNotices);
    --miNoticeCount;
    return textId;
}

// ---------------------------------------------------------------------------
// Reading the files

// Fills buffer (cleared first) from a save file. A file that cannot be read
// is kept as it is: nothing is saved over it in this run.
ESaveRead CGameProfile::ReadSaveFile(const char* fileName, char* buffer, size_t size, size_t* fileSize) {
    char path[600];
    SavePath(fileName, path, sizeof(path));
    memset(buffer, 0, size);
    size_t length = 0;
    ESaveRead read = ReadSaveBytes(path, buffer, size, &length, fileSize);
    if (read == eSaveReadError) {
        memset(buffer, 0, size);
        BlockSaving(path);
    }
    return read;
}

// What cannot be read now is kept as it is: nothing is saved in this run.
void CGameProfile::BlockSaving(const char* what) {
    printf("\nSave data %s cannot be read; it is kept and not saved over", what);
    mbSaveBlocked = true;
    Notice(TEXT_SAVE_UNREADABLE);
}

// Keeps a damaged save file under a name no save writes ("ZAXSetting.sav.damaged1"
// and on), as a second link to its bytes; true when a new copy was made, false
// when this file is kept already or cannot be.
static bool KeepDamagedCopy(const char* fileName) {
    char path[600], kept[640];
    SavePath(fileName, path, sizeof(path));
    struct stat file, other;
    if (stat(path, &file) != 0)
        return false;
    for (int n = 1; n < 100; ++n) {
        snprintf(kept, sizeof(kept), "%s.damaged%d", path, n);
        if (stat(kept, &other) != 0) {
            bool made = link(path, kept) == 0 && SyncFolderOf(path);
            printf("\nSave file %s is damaged; %s %s", path, made ? "kept as" : "could not keep it as", kept);
            return made;
        }
        if (other.st_ino == file.st_ino && other.st_dev == file.st_dev)
            return false;
    }
    return false;
}

bool CGameProfile::LoadSettingFile() {
    ++miCallLoadSettingCount;
    RecoverCommit();
    size_t fileSize = 0;
    if (ReadSaveFile(SAVE_SETTING_FILE, _buf, SAVE_SETTING_FILE_SIZE, &fileSize) != eSaveReadOk) {
        mbIsLoadFromSettingFile = false;
        return false;
    }
    // Files of the earlier forms end before the version byte or after it.
    bool rightSize = fileSize == SAVE_SETTING_FILE_SIZE || fileSize == SAVE_SETTING_FILE_SIZE_V1 ||
                     fileSize == SAVE_SETTING_FILE_SIZE_V0;
    bool sound = rightSize && HeaderInRange(_buf) && !mbSettingDiffers;
    if (!sound && KeepDamagedCopy(SAVE_SETTING_FILE))
        Notice(TEXT_SAVE_DAMAGED_KEPT);
    ParseSettingBuffer();
    FetchPasswords();
    mbIsLoadFromSettingFile = true;
    return true;
}

// Missing or unreadable match records start empty; the profiles stay.
bool CGameProfile::LoadMatchFile() {
    ++miCallLoadMatchCount;
    RecoverCommit();
    size_t fileSize = 0;
    if (ReadSaveFile(SAVE_MATCH_FILE, _bufMatch, SAVE_MATCH_FILE_SIZE, &fileSize) != eSaveReadOk) {
        for (sUserProfile& user : msProfile.msUserData)
            user.mbHaveMatchSave = false;
        mbIsLoadFromMatchFile = false;
        return false;
    }
    if (fileSize != SAVE_MATCH_FILE_SIZE && KeepDamagedCopy(SAVE_MATCH_FILE))
        Notice(TEXT_SAVE_DAMAGED_KEPT);
    ParseMatchBuffer();
    SetAsideUnresumableMatches();
    mbIsLoadFromMatchFile = true;
    return true;
}

// A match to resume that its check refuses is no match to resume: the file
// is kept aside, the player told, and the start goes on without it.
void CGameProfile::SetAsideUnresumableMatches() {
    bool refused = false;
    for (int slot = 0; slot < PROFILE_USER_SLOTS && mpfnMatchResumable; ++slot) {
        sUserProfile& user = msProfile.msUserData[slot];
        if (user.mbHaveMatchSave && !mpfnMatchResumable(msProfile.msMatchSave[slot])) {
            printf("\nThe saved match of user %d cannot be resumed", slot);
            user.mbHaveMatchSave = false;
            refused = true;
        }
    }
    if (refused && KeepDamagedCopy(SAVE_MATCH_FILE))
        Notice(TEXT_SAVE_DAMAGED_KEPT);
}

// ---------------------------------------------------------------------------
// The save set. Settings, match records and passwords are one commit: both
// images go to temporary files, the passwords to the credential store under
// the new generation, then a small commit record naming the generation and
// the images' fingerprints is renamed into place (the commit point), and only
// then do the temporaries replace the files. A start after a commit cut short
// finishes the renames; before the commit point the old set stands whole.

static const char kCommitFile[] = "ZAXCommit.sav";
static const unsigned char kCommitMagic[5] = {'Z', 'X', 'C', 'R', 1};
static const size_t kCommitSize = 5 + 4 + 8 + 8;

struct tCommitRecord {
    unsigned generation;
    uint64_t setting, match;
};

static void PutBytes(char* p, uint64_t value, int count) {
    for (int i = 0; i < count; ++i)
        p[i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

static uint64_t GetBytes(const char* p, int count) {
    uint64_t value = 0;
    for (int i = 0; i < count; ++i)
        value |= static_cast<uint64_t>(static_cast<unsigned char>(p[i])) << (8 * i);
    return value;
}

// A record that cannot be read now (EIO) is not a damaged one: it may name
// a commit cut short whose files still wait to be put in place.
enum ECommitRead { eCommitOk, eCommitMissing, eCommitDamaged, eCommitUnreadable };

static ECommitRead ReadCommitRecord(tCommitRecord* record) {
    char path[600], bytes[kCommitSize + 1];
    SavePath(kCommitFile, path, sizeof(path));
    size_t length = 0, fileSize = 0;
    ESaveRead read = ReadSaveBytes(path, bytes, sizeof(bytes), &length, &fileSize);
    if (read != eSaveReadOk)
        return read == eSaveReadMissing ? eCommitMissing : eCommitUnreadable;
    if (length != kCommitSize || memcmp(bytes, kCommitMagic, sizeof(kCommitMagic)) != 0)
        return eCommitDamaged;
    record->generation = static_cast<unsigned>(GetBytes(bytes + 5, 4));
    record->setting = GetBytes(bytes + 9, 8);
    record->match = GetBytes(bytes + 17, 8);
    return eCommitOk;
}

static bool WriteCommitRecord(const tCommitRecord& record) {
    char path[600], tmp[640], bytes[kCommitSize];
    SavePath(kCommitFile, path, sizeof(path));
    TempPath(kCommitFile, tmp, sizeof(tmp));
    memcpy(bytes, kCommitMagic, sizeof(kCommitMagic));
    PutBytes(bytes + 5, record.generation, 4);
    PutBytes(bytes + 9, record.setting, 8);
    PutBytes(bytes + 17, record.match, 8);
    if (WriteSynced(tmp, bytes, sizeof(bytes), 0644) && RenameStep(tmp, path) && SyncFolderOf(path))
        return true;
    unlink(tmp);
    return false;
}

// The fingerprint of the image a file holds: its first size bytes (the
// loads ignore the rest of a longer file), or all of a shorter one, which a
// commit of an earlier, shorter form may name.
static bool FileFingerprint(const char* path, size_t size, uint64_t* fingerprint) {
    static char bytes[SAVE_MATCH_FILE_SIZE];
    static_assert(SAVE_SETTING_FILE_SIZE <= SAVE_MATCH_FILE_SIZE, "the buffer holds either image");
    size_t length = 0, fileSize = 0;
    if (ReadSaveBytes(path, bytes, size, &length, &fileSize) != eSaveReadOk || length == 0)
        return false;
    *fingerprint = Fingerprint(bytes, length);
    return true;
}

// True when the file holds the committed image, after putting the temporary
// that holds it in its place if need be.
static bool RollForward(const char* fileName, size_t size, uint64_t committed) {
    char path[600], tmp[640];
    SavePath(fileName, path, sizeof(path));
    TempPath(fileName, tmp, sizeof(tmp));
    uint64_t fingerprint = 0;
    if (FileFingerprint(path, size, &fingerprint) && fingerprint == committed)
        return true;
    return FileFingerprint(tmp, size, &fingerprint) && fingerprint == committed && RenameStep(tmp, path);
}

// Temporaries of a save that did not reach its commit point are never read.
static void RemoveTemporaries() {
    for (const char* fileName : {SAVE_SETTING_FILE, SAVE_MATCH_FILE, kCommitFile}) {
        char tmp[640];
        TempPath(fileName, tmp, sizeof(tmp));
        if (unlink(tmp) == 0)
            printf("\nSave: removed the leftover %s", tmp);
    }
}

void CGameProfile::RecoverCommit() {
    if (mbCommitChecked)
        return;
    mbCommitChecked = true;
    tCommitRecord record;
    ECommitRead read = ReadCommitRecord(&record);
    if (read == eCommitOk)
        FinishCommit(record);
    else if (read == eCommitUnreadable)
        BlockSaving(kCommitFile);
    else if (read == eCommitDamaged && KeepDamagedCopy(kCommitFile))
        Notice(TEXT_SAVE_DAMAGED_KEPT);
    // Without the record, temporaries may be a commit's files that still
    // wait to be put in place.
    if (read != eCommitUnreadable)
        RemoveTemporaries();
    CredentialStore::GetInstance()->RemoveOrphans();
}

// Puts the committed files in place and leaves only the committed
// generation's passwords in the store.
void CGameProfile::FinishCommit(const tCommitRecord& record) {
    bool setting = RollForward(SAVE_SETTING_FILE, SAVE_SETTING_FILE_SIZE, record.setting);
    bool match = RollForward(SAVE_MATCH_FILE, SAVE_MATCH_FILE_SIZE, record.match);
    char path[600];
    SavePath(SAVE_SETTING_FILE, path, sizeof(path));
    SyncFolderOf(path);
    miGeneration = record.generation;
    mbGenerationKnown = true;
    // Files changed by anything else keep their bytes, but the stored
    // passwords of the generation go only to the slots they were saved with.
    mbPasswordsFitFiles = setting;
    mbSettingDiffers = !setting && FileExists(path);
    if (!setting || !match)
        printf("\nSave files differ from the last commit; read as they are");
    DropOlderPasswords(record.generation);
}

// ---------------------------------------------------------------------------
// Passwords: one secret per application folder and generation, so copies of
// the game in other folders and commits cut short never mix them up.

static void PasswordPrefix(char* out, size_t size) {
    char real[PATH_MAX];
    const char* folder = realpath(sav_path[0] ? sav_path : ".", real) ? real : sav_path;
    snprintf(out, size, "zax.%016llx.", static_cast<unsigned long long>(Fingerprint(folder, strlen(folder))));
}

static void PasswordName(unsigned generation, char* out, size_t size) {
    char prefix[40];
    PasswordPrefix(prefix, sizeof(prefix));
    snprintf(out, size, "%s%u", prefix, generation);
}

static void LegacyPasswordName(int slot, char* out, size_t size) { snprintf(out, size, "zax.user%d", slot); }

// The five passwords as one secret: a mark, then per slot a length letter
// ('A' + length), the bytes and the tag of the slot's online name (a
// password holds no NUL, so neither does the secret). Secrets of the older
// form have no mark and no tags. Slots past the user count hold no user:
// they keep no password. False when every password is empty.
static const char kPasswordsMark = '~';
static const int kNameTagSize = 8;

static void NameTag(const char* onlineName, char* out) {
    uint64_t tag = Fingerprint(onlineName, strlen(onlineName));
    snprintf(out, kNameTagSize + 1, "%08x", static_cast<unsigned>(tag & 0xFFFFFFFFu));
}

static bool PackPasswords(const sProfile& profile, char* out) {
    static_assert(1 + PROFILE_USER_SLOTS * (1 + PROFILE_TEXT_WIDTH + kNameTagSize) <= CREDENTIAL_SECRET_MAX,
                  "the passwords fit one secret");
    size_t pos = 0;
    bool any = false;
    out[pos++] = kPasswordsMark;
    for (int slot = 0; slot < PROFILE_USER_SLOTS; ++slot) {
        const sUserProfile& user = profile.msUserData[slot];
        size_t n = slot < profile.miUserCount ? strlen(user.onlinePassword) : 0;
        out[pos++] = static_cast<char>('A' + n);
        memcpy(out + pos, user.onlinePassword, n);
        pos += n;
        NameTag(user.onlineName, out + pos);
        pos += kNameTagSize;
        any = any || n > 0;
    }
    out[pos] = '\0';
    return any;
}

// Each slot's password, from a secret of either form. A tagged password is
// given only to a slot whose online name matches its tag; an untagged one
// only when the files are the ones it was saved with (fit).
static void UnpackPasswords(const char* secret, const sProfile& profile, bool fit,
                            char passwords[PROFILE_USER_SLOTS][PROFILE_TEXT_WIDTH + 1]) {
    bool tagged = secret[0] == kPasswordsMark;
    size_t pos = tagged ? 1 : 0, length = strlen(secret);
    for (int slot = 0; slot < PROFILE_USER_SLOTS && pos < length; ++slot) {
        size_t n = static_cast<size_t>(secret[pos++] - 'A');
        size_t tagSize = tagged ? kNameTagSize : 0;
        if (n > PROFILE_TEXT_WIDTH || n + tagSize > length - pos)
            return;
        char tag[kNameTagSize + 1];
        NameTag(profile.msUserData[slot].onlineName, tag);
        bool belongs = tagged ? memcmp(secret + pos + n, tag, kNameTagSize) == 0 : fit;
        if (belongs) {
            memcpy(passwords[slot], secret + pos, n);
            passwords[slot][n] = '\0';
        }
        pos += n + tagSize;
    }
}

// The passwords of one generation of this folder's saves.
ECredentialRead CGameProfile::FetchGeneration(unsigned generation, char passwords[][PROFILE_TEXT_WIDTH + 1]) {
    char name[64], secret[CREDENTIAL_SECRET_MAX + 1];
    PasswordName(generation, name, sizeof(name));
    ECredentialRead read = CredentialStore::GetInstance()->Read(name, secret, sizeof(secret));
    if (read == eCredentialFound)
        UnpackPasswords(secret, msProfile, mbPasswordsFitFiles, passwords);
    sodium_memzero(secret, sizeof(secret));
    return read;
}

// The passwords of a build that kept one entry per slot.
ECredentialRead CGameProfile::FetchLegacy(char passwords[][PROFILE_TEXT_WIDTH + 1]) {
    CredentialStore* store = CredentialStore::GetInstance();
    char name[64];
    for (int slot = 0; slot < PROFILE_USER_SLOTS; ++slot) {
        LegacyPasswordName(slot, name, sizeof(name));
        ECredentialRead read = store->Read(name, passwords[slot], PROFILE_TEXT_WIDTH + 1);
        if (read == eCredentialUnreadable)
            return read;
        mbTookLegacyPasswords |= read == eCredentialFound;
    }
    return eCredentialFound;
}

// The passwords of the committed generation; without a commit record, of
// this folder's newest generation in the store (given only where the tags
// match), else of the older per-slot entries. A password read from the
// settings file (files of the older form keep it in clear) wins. A store
// that cannot be read now blocks saving: a save would drop what it holds.
void CGameProfile::FetchPasswords() {
    CredentialStore* store = CredentialStore::GetInstance();
    char passwords[PROFILE_USER_SLOTS][PROFILE_TEXT_WIDTH + 1] = {};
    ECredentialRead read = eCredentialNone;
    if (mbGenerationKnown) {
        read = FetchGeneration(miGeneration, passwords);
    } else {
        char prefix[40];
        PasswordPrefix(prefix, sizeof(prefix));
        unsigned newest = 0;
        read = store->Newest(prefix, &newest);
        if (read == eCredentialFound) {
            miGeneration = newest;
            mbPasswordsFitFiles = false;
            read = FetchGeneration(newest, passwords);
        } else if (read == eCredentialNone) {
            read = FetchLegacy(passwords);
        }
    }
    if (read == eCredentialUnreadable)
        BlockSaving("the credential store");
    for (int slot = 0; slot < msProfile.miUserCount; ++slot) {
        sUserProfile& user = msProfile.msUserData[slot];
        if (user.onlinePassword[0] == '\0')
            memcpy(user.onlinePassword, passwords[slot], sizeof(user.onlinePassword));
    }
    sodium_memzero(passwords, sizeof(passwords));
    if (store->TakeMovedAside())
        Notice(TEXT_PASSWORDS_MOVED_ASIDE);
}

bool CGameProfile::StorePasswords(unsigned generation) {
    char name[64], secret[CREDENTIAL_SECRET_MAX + 1];
    PasswordName(generation, name, sizeof(name));
    bool any = PackPasswords(msProfile, secret);
    CredentialStore* store = CredentialStore::GetInstance();
    bool ok = any ? store->Put(name, secret) : store->Remove(name);
    sodium_memzero(secret, sizeof(secret));
    if (!ok)
        printf("\nSave failed: the online passwords of %s are not stored", sav_path[0] ? sav_path : ".");
    return ok;
}

// After a commit only its own generation's passwords stay.
void CGameProfile::DropOlderPasswords(unsigned generation) {
    char prefix[40], name[64];
    PasswordPrefix(prefix, sizeof(prefix));
    PasswordName(generation, name, sizeof(name));
    CredentialStore* store = CredentialStore::GetInstance();
    store->Prune(prefix, name);
    if (mbTookLegacyPasswords && store->Prune("zax.user", nullptr))
        mbTookLegacyPasswords = false;
}

// ---------------------------------------------------------------------------
// Saving

void CGameProfile::PrepareSave() {
    if (msProfile.miCurUser == -1)
        msProfile.miCurUser = 0;
    if (mpfnSaveOption)
        mpfnSaveOption();
    int cur = msProfile.miCurUser;
    assert(cur >= 0 && cur < PROFILE_USER_SLOTS);
    sUserProfile& user = msProfile.msUserData[cur];
    if (user.GameOptionIn[6] < 0)
        user.GameOptionIn[6] = 0;
    const int* rules = mpfnCustomRules ? mpfnCustomRules() : nullptr;
    if (rules)
        std::copy(rules, rules + 8, msProfile.msMatchSave[cur].miCustomRule);
}

// Writes the images in _buf and _bufMatch as the next generation of the set.
bool CGameProfile::CommitImages() {
    char setting[600], match[600], settingTmp[640], matchTmp[640];
    SavePath(SAVE_SETTING_FILE, setting, sizeof(setting));
    SavePath(SAVE_MATCH_FILE, match, sizeof(match));
    TempPath(SAVE_SETTING_FILE, settingTmp, sizeof(settingTmp));
    TempPath(SAVE_MATCH_FILE, matchTmp, sizeof(matchTmp));
    tCommitRecord record = {miGeneration + 1, Fingerprint(_buf, SAVE_SETTING_FILE_SIZE),
                            Fingerprint(_bufMatch, SAVE_MATCH_FILE_SIZE)};
    bool written = WriteSynced(settingTmp, _buf, SAVE_SETTING_FILE_SIZE, 0644) &&
                   WriteSynced(matchTmp, _bufMatch, SAVE_MATCH_FILE_SIZE, 0644);
    // A set is committed only with its passwords stored.
    bool passwords = written && StorePasswords(record.generation);
    if (!passwords || !WriteCommitRecord(record)) {
        unlink(settingTmp);
        unlink(matchTmp);
        printf("\nSave failed: %s", setting);
        return false;
    }
    miGeneration = record.generation;
    mbGenerationKnown = true;
    mbPasswordsFitFiles = true;
    // Past the commit point: a start after a failure here finishes the renames.
    bool placed = RenameStep(settingTmp, setting) && RenameStep(matchTmp, match) && SyncFolderOf(setting);
    if (!placed)
        printf("\nSave failed: %s", setting);
    DropOlderPasswords(record.generation);
    return placed;
}

bool CGameProfile::Flush() {
    if (mbSaveBlocked) {
        printf("\nSave refused: a save file could not be read and is kept as it is");
        return false;
    }
    PrepareSave();
    msProfile.serializeSettingFile(_buf);
    msProfile.serializeMatch(_bufMatch, 0);
    if (CommitImages())
        return true;
    Notice(TEXT_SAVE_FAILED);
    return false;
}

bool CGameProfile::Save() {
    if (mpfnSave)
        return mpfnSave(*this);
    return Flush();
}
