// Save data: five user records and five match records (one pair per user
// slot), the current user and the user count, kept in memory and written as
// two fixed-size images: "ZAXSetting.sav" and "ZAXMatch.sav". The settings
// image ends with a version byte and, after it, each user's kept online
// points; a file saved before they existed ends at the version byte and
// reads as keeping none.
//
// File encoding: int32 little-endian, bool one byte (only 1 reads as true),
// text fields copied whole, no padding, no checksum. Each record's fields are
// listed once below, in file order; the declarations and both serializers are
// generated from these lists so they cannot drift apart.
//
// Text fields are held with one byte more than they take in the file, always
// zero, so a field that fills its whole width in a file is still a terminated
// string in memory.
#pragma once

#include "SaveFile.h"

#include <cstddef>

enum ECredentialRead : int;
struct tCommitRecord;

// Field-list callbacks: INT(name), INTS(name, count), TEXT(name, width), FLAG(name).

#define CARD_MOTION_FIELDS(INT, INTS, TEXT, FLAG) \
    INT(X) INT(Y) INT(ZAngle) INT(XAngle) INT(Scale) INT(Bright) INT(Alpha) INT(Duration)

#define CARD_VALUE_FIELDS(INT, INTS, TEXT, FLAG)                                                   \
    INT(miOwner) INT(miType) INT(miColor) INT(miBright) INT(miDelayTime) INT(mfPosX) INT(mfPosY) \
    INT(mfXAngle) INT(mfZAngle) INT(mfScale) INT(mfBright) INT(mfAlpha)

#define CARD_FLAG_FIELDS(INT, INTS, TEXT, FLAG) FLAG(mbGlory) FLAG(mbMovePause) FLAG(mbPaintAnimOver)

#define CARD_MANAGER_TAIL_FIELDS(INT, INTS, TEXT, FLAG)                                        \
    INT(miDelayCount) INT(miDealTarget) INT(miRufferShowNum) INT(miRufferAnimCtrl)              \
    FLAG(mbDealTargetCtrl) FLAG(mbIsInit) FLAG(mbGetCardAnimOver) FLAG(mbDealEasy)              \
    FLAG(mbRufferShowAnim)

#define PLAYER_FIELDS(INT, INTS, TEXT, FLAG)                                                      \
    INT(miId) INT(IconID) INT(IconColor) INT(IconX) INT(IconY) INT(mePlayerType)                 \
    INT(mePlayerLocation) INT(meDisplayLocation) INT(miScore) INT(miCardSelect)                  \
    INT(miCardLastSelect) INT(miInterfaceSelect) INT(miChooseToPlay) INT(miWildColor) INT(meAI) \
    INT(meWillDoubt) INT(meDoubtResult) INT(miBrightSum) INT(miProcessTime)                      \
    INT(miLockBrightType) INT(miLockBrightColor)                                                 \
    TEXT(msName, 32)                                                                             \
    FLAG(mbIsInTurn) FLAG(mbHaveCallZAX) FLAG(mbIsLastWinner) FLAG(mbIsSkipped)                  \
    FLAG(mbDrawCard) FLAG(mbDecide) FLAG(mbCanBoast) FLAG(mbIsBoast) FLAG(mbChallengeOver)       \
    FLAG(mbIsPlayed) FLAG(mbIsPunished) FLAG(mbIsPunishWDF) FLAG(mbHaveAvoidForcePlay)           \
    FLAG(mbLockBright)

// The match record after its card table and four seats.
#define MATCH_FIELDS(INT, INTS, TEXT, FLAG)                                                        \
    INT(meMatchMode) INT(meTwoPlayerModeNPC) INT(meDifficulty)                                    \
    INT(miChangeHumanDisplayTurnCount) INT(miChangeHumanDisplayTurnTurnIconStart)                 \
    INT(miChangeHumanDisplayTurnTurnIconEnd) INT(miChangeHumanDisplayTurnMaxCount)                \
    INT(miShineTime) INT(miShineIdleTime) INT(miNeedToMove) INT(miDealAnim) INT(meCrtState)       \
    INT(meCrtTurn) INT(miTurnAdd) INT(meOldCrtTurn) INT(meCrtDirection)                           \
    INT(miDirectionChangeCount) INT(miAnimCouter) INT(miCurrentType) INT(miCurrentColor)          \
    INT(miInitSelect) INT(meSbForgotCall) INT(miForgotCallTime) INT(meSbPlaySame)                 \
    INT(meSbJustPlaySame) INT(miSbPlaySameTime) INT(mePunishWDF) INT(miPunishNum)                 \
    INT(miLogTimeCtrl) INT(miLOG_X) INT(miLOG_Y) INT(miLOG_type) INT(miLOG_POS)                   \
    INT(miLOG_DrawNum) INT(meSbCallZAX) INT(miDoubtResult) INT(meDoubtOne)                        \
    INT(miDeskLightTexColor) INT(miCardAnimCtrl) INT(miBGSpriteID) INT(miSelectBGSpriteID)       \
    INT(miSelectBGSpriteIDLeft) INT(miSelectBGSpriteIDRight) INT(miBGSpriteLast)                  \
    INT(miBGSpriteCur) INT(miArrowSpriteID) INT(miHandX) INT(miHandY) INT(miHandCtrl)             \
    INT(miBnShineTime) INT(miBnShineIdleTime) INT(miDoubtAnimCtrl) INT(DirectionZAngle)           \
    INT(mfLightChangeAngle) INT(mi_BG_Chang_Counter) INT(miBGAnimCtrl) INT(miBGSelectBak)         \
    INT(miBGSelect) INT(miBGChooseDirection) INT(miBGRand) INT(miPaintBnChoose)                   \
    INT(mfTextInGameScale) INT(miScaleFrame) INT(miColorChangeCtrl) INT(miChangeColorIndex)       \
    INTS(miScoreSum, 4) INTS(miLastScore, 4) INT(miRandBGID) INT(miRandBGSprite)                  \
    INT(miLoadingRandBGID) INT(miLoadingRandBGSprite) INT(miFrameDelayMenu) INT(meGameMode)       \
    INT(miLoadingAnimCtr) INT(miLastWinner) INT(miFrameCounter) INTS(miCustomRule, 10)            \
    INT(miPaintWinCtrl) INT(miSwitchCardCtrl) INT(miSwitchCardSrc) INT(miSwitchCardDes)           \
    INT(meSbPlayZero) INT(miPlayZero) INT(miMusicLag) INT(miSwitchSelectCount)                    \
    INT(miColorSelectCtrl) INT(miPaintBnZAXChoose) INT(miRoundAnimCtrl) INT(miLoseCount)          \
    INT(meRound) INTS(miMultiPlayChoose, 4) INT(meIGMBakState) INT(miColorSelectColor)            \
    INT(miLastEffectiveColor) INT(miPlayDrawFourCtrl) INT(mePlayDrawFour)                         \
    INTS(miServerSaveData, 41)                                                                    \
    TEXT(mpLog, 64) TEXT(mpLogBak, 64) TEXT(BgNameBin, 16) TEXT(mcRandBGBin, 16)                  \
    TEXT(mcLoadingRandBGBin, 16)                                                                  \
    FLAG(mbRepaintNow) FLAG(mbPaintZAX) FLAG(mbPaintDoubt) FLAG(mbLogPaint) FLAG(mbUpdateOver)    \
    FLAG(mbSwitchIGM) FLAG(mbSpecialCardAnimOver) FLAG(mbShine) FLAG(mbIsInit)                    \
    FLAG(mbSbForgotCall) FLAG(mbSbPlaySame) FLAG(mbDePause) FLAG(mbDeLog) FLAG(mbLockLog)         \
    FLAG(mbDeChangeColor) FLAG(mbAlreadyDeal) FLAG(mbCanDealCards) FLAG(mbShowChangeColor)        \
    FLAG(mbHandPaint) FLAG(mbBnShine) FLAG(HaveBG) FLAG(mbDrawLoading) FLAG(mbLoadingOver)        \
    FLAG(mbResetLoadingBG) FLAG(mbResetBG) FLAG(mbCustomOver) FLAG(mbYes)                         \
    FLAG(mbForcePaintLoading) FLAG(mbForcePaintLoadingNoting) FLAG(mbMatchSaveFirstWin)           \
    FLAG(mbMatchSaveWin10Times) FLAG(mbMatchSaveProcess10Times) FLAG(mbMatchSaveWinNoDraw)        \
    FLAG(mbMatchSaveWinRewardGrid) FLAG(mbFirstVideo) FLAG(mbSwitchCard) FLAG(mbPlayZero)         \
    FLAG(mbPaintInIDLE) FLAG(mbPlayDrawFour) FLAG(mbPlayedSkip) FLAG(mbPlayedDrawTwo)             \
    FLAG(mbPlayedDrawFour) FLAG(mbCanPaintZAX) FLAG(mbCanPaintDraw) FLAG(mbCanPaintChall)         \
    FLAG(mbCanPaintDoubt)

#define USER_INT_FIELDS(INT, INTS, TEXT, FLAG)                                                     \
    INT(IconID) INT(IconColor) INT(miMatchDifficultyCareer) INT(miMatchDifficultyQuick)          \
    INT(miMatchDifficultyCustom) INT(miBGID) INT(Score) INT(miSaveWinCount) INT(miCallZAXCount)  \
    INT(miSaveWDF10Times) INT(miDoubtWDFCount) INT(miCatchZAXCount) INT(miSaveWild4Times)         \
    INT(miSaveWDF4Times) INT(miSaveWin10Times) INT(miSaveProcess10Times)                          \
    INT(OppIconID1) INT(OppIconID2) INT(OppIconID3) INT(OppIconColor1) INT(OppIconColor2)         \
    INT(OppIconColor3) INT(OppIconScore1) INT(OppIconScore2) INT(OppIconScore3)                   \
    INT(OppCustomIconID1) INT(OppCustomIconID2) INT(OppCustomIconID3) INT(OppCustomIconColor1)    \
    INT(OppCustomIconColor2) INT(OppCustomIconColor3) INT(OppCustomIconScore1)                    \
    INT(OppCustomIconScore2) INT(OppCustomIconScore3) INT(OppQuickIconID1) INT(OppQuickIconID2)   \
    INT(OppQuickIconID3) INT(OppQuickIconColor1) INT(OppQuickIconColor2) INT(OppQuickIconColor3)  \
    INT(OppQuickIconScore1) INT(OppQuickIconScore2) INT(OppQuickIconScore3) INT(QuickUserScore)   \
    INTS(miListGrids, 9) INTS(miListGridsAngle, 9) INTS(miGrids, 9) INTS(miGridsAngle, 9)        \
    INTS(GameOptionIn, 10) INTS(GameOptionOut, 10) INT(meRound) INT(meFinshAllRound)              \
    INTS(miRoundScore, 4) INT(miLoseCount) INT(miCurState) INT(miCurSubState)                     \
    INT(StatisticsHours) INT(StatisticsMinutes) INT(StatisticsSeconds) INT(StatisticsProgress)    \
    INT(StatisticsDrawTwoPlayed) INT(StatisticsReversePlayed) INT(StatisticsSkipPlayed)           \
    INT(StatisticsWildPlayed) INT(StatisticsWDFPlayed) INT(StatisticsChallZAXSucc)                \
    INT(StatisticsChallWDFSucc) INT(StatisticsBeChallZAX) INT(StatisticsChallWDF)                 \
    INT(StatisticsUnlockBG) INT(StatisticsUnlockIcon) INT(StatisticsDrawNum)                      \
    INT(EnterRewardTableTime) INT(UnlockRewardGrids) INT(userID_M1A) INT(GetGridsNUM)             \
    INT(miSaveWinNoDrawCount) INT(EnterKPBNum) INT(miOnlineScore)

#define USER_NAME_FIELDS(INT, INTS, TEXT, FLAG)                                                    \
    TEXT(Name, 32) TEXT(OpponentName1, 32) TEXT(OpponentName2, 32) TEXT(OpponentName3, 32)        \
    TEXT(OpponentCustomName1, 32) TEXT(OpponentCustomName2, 32) TEXT(OpponentCustomName3, 32)     \
    TEXT(OpponentQuickName1, 32) TEXT(OpponentQuickName2, 32) TEXT(OpponentQuickName3, 32)        \
    TEXT(onlineName, 32)

// The password field stands between the names and the flags; it is written
// as zero bytes (the password itself goes to the credential store).
#define USER_FLAG_FIELDS(INT, INTS, TEXT, FLAG)                                                    \
    FLAG(mbUnLockPic0) FLAG(mbUnLockPic1) FLAG(mbUnLockPic2) FLAG(mbUnLockPic3)                   \
    FLAG(mbUnLockPic4) FLAG(mbUnLockPic5) FLAG(mbUnLockPic6) FLAG(mbUnLockPic7)                   \
    FLAG(mbUnLockIcon0) FLAG(mbUnLockIcon1) FLAG(mbUnLockIcon2) FLAG(mbUnLockIcon3)               \
    FLAG(mbUnLockIcon4) FLAG(mbUnLockIcon5) FLAG(mbUnLockIcon6) FLAG(mbUnLockIcon7)               \
    FLAG(mbUnLockIcon8) FLAG(mbUnLockIcon9) FLAG(mbUnLockIcon10) FLAG(mbUnLockIcon11)             \
    FLAG(mbUnLockIcon12) FLAG(mbUnLockIcon13) FLAG(mbUnLockIcon14) FLAG(mbUnLockIcon15)           \
    FLAG(mbUnLockDiffculty0) FLAG(mbUnLockDiffculty1) FLAG(mbUnLockDiffculty2)                    \
    FLAG(mbHaveMatchSave) FLAG(mbSaveFirstWin) FLAG(mbSaveFirstZAX) FLAG(mbSaveWDF10Times)        \
    FLAG(mbSaveFirstDoubtWDF) FLAG(mbSaveFirstCatchZAX) FLAG(mbSaveWild4Times)                    \
    FLAG(mbSaveWDF4Times) FLAG(mbSaveProcess10Times) FLAG(mbSaveWin10Times)                       \
    FLAG(mbSaveWinCareer) FLAG(mbSaveWinElimination) FLAG(mbSaveHaveDraw) FLAG(mbSaveWinNoDraw)   \
    FLAG(mbSaveWinRewardGrid) FLAG(mbSaveFinishGame) FLAG(mbHave5000Cups) FLAG(mbNewCareerMode)   \
    FLAG(mbShowToturial)

// One online account's points that the service has not confirmed (see
// KeptPoints): the account's name, the points and the total last posted
// with them (-1 before any post). An empty name is an unused record.
#define KEPT_SCORE_FIELDS(INT, INTS, TEXT, FLAG) TEXT(account, 32) INT(points) INT(postedTotal)

#define PROFILE_DECL_INT(name) int name = 0;
#define PROFILE_DECL_INTS(name, count) int name[count] = {};
#define PROFILE_DECL_TEXT(name, width) char name[(width) + 1] = {};
#define PROFILE_DECL_FLAG(name) bool name = false;
#define PROFILE_DECLARE(LIST) LIST(PROFILE_DECL_INT, PROFILE_DECL_INTS, PROFILE_DECL_TEXT, PROFILE_DECL_FLAG)

// Field writers and readers of the file encoding. The writers return the
// number of bytes written.
int _write(char* buffer, int offset, const void* source, int count);
int writeBoolean(char* buffer, int offset, const bool* flags, int count);
int writeInt(char* buffer, int offset, const int* values, int count);
bool readBoolean(const char* p);
int readInt(const char* p);

struct sCardMotion {
    PROFILE_DECLARE(CARD_MOTION_FIELDS)
    static int getSerializedSize() { return 32; }
    int serialize(char* buffer, int offset) const;
    int deserialize(const char* buffer, int offset);
};

struct sCard {
    PROFILE_DECLARE(CARD_VALUE_FIELDS)
    sCardMotion msMotionS;
    PROFILE_DECLARE(CARD_FLAG_FIELDS)
    void cleanData();
    static int getSerializedSize() { return 83; }
    int serialize(char* buffer, int offset) const;
    int deserialize(const char* buffer, int offset);
};

const int SAVE_CARD_COUNT = 140;

struct sCardManager {
    sCard msCards[SAVE_CARD_COUNT];
    sCard msCardLastGet;
    PROFILE_DECLARE(CARD_MANAGER_TAIL_FIELDS)
    void resetData();
    static int getSerializedSize() { return 11724; }
    int serialize(char* buffer, int offset) const;
    int deserialize(const char* buffer, int offset);
};

struct sPlayer {
    PROFILE_DECLARE(PLAYER_FIELDS)
    static int getSerializedSize() { return 130; }
    int serialize(char* buffer, int offset) const;
    int deserialize(const char* buffer, int offset);
};

struct sMatch {
    sCardManager msCardManager;
    sPlayer msPlayer[4];
    PROFILE_DECLARE(MATCH_FIELDS)
    static int getSerializedSize() { return 13086; }
    int serialize(char* buffer, int offset) const;
    int deserialize(const char* buffer, int offset);
};

const int PROFILE_TEXT_WIDTH = 32;
const int USER_ICONS = 16;
const int USER_PICTURES = 8;

struct sKeptScore {
    PROFILE_DECLARE(KEPT_SCORE_FIELDS)
    static int getSerializedSize() { return 40; }
    int serialize(char* buffer, int offset) const;
    int deserialize(const char* buffer, int offset);
};

// Accounts whose points one user keeps at most.
const int KEPT_SCORE_ACCOUNTS = 4;

struct sUserProfile {
    PROFILE_DECLARE(USER_INT_FIELDS)
    PROFILE_DECLARE(USER_NAME_FIELDS)
    char onlinePassword[PROFILE_TEXT_WIDTH + 1] = {};
    PROFILE_DECLARE(USER_FLAG_FIELDS)
    // Saved after the version byte, not in the user record.
    sKeptScore msKeptScores[KEPT_SCORE_ACCOUNTS];

    sUserProfile();
    void ResetUserProfile();
    // The unlock flag of icon i (0..15) and of background picture i (0..7).
    bool& IconUnlocked(int i);
    bool& PictureUnlocked(int i);
    bool IconUnlocked(int i) const { return const_cast<sUserProfile*>(this)->IconUnlocked(i); }
    bool PictureUnlocked(int i) const { return const_cast<sUserProfile*>(this)->PictureUnlocked(i); }
    static int getSerializedSize() { return 958; }
    int serialize(char* buffer, int offset) const;
    int deserialize(const char* buffer, int offset);

    // The record of an account's kept online points; null when it has none.
    const sKeptScore* KeptScore(const char* account) const;
    // Sets an account's kept points and posted total; no points remove its
    // record. False when a new account finds every record taken or its
    // name does not fit.
    bool SetKeptScore(const char* account, int points, int postedTotal);

private:
    void SetDefaults();
};

const int PROFILE_USER_SLOTS = 5;

struct sProfile {
    sMatch msMatchSave[PROFILE_USER_SLOTS];
    sUserProfile msUserData[PROFILE_USER_SLOTS];
    int miCurUser = 0;
    int miUserCount = 0;
    int miTest = 0;  // not saved

    static int getSerializedSizeSetting() { return 4798; }
    static int getSerializedSizeKept() { return 800; }
    static int getSerializedSizeMatch() { return 65430; }
    int serializeSetting(char* buffer, int offset) const;
    int deserializeSetting(const char* buffer, int offset);
    // Every user's kept online points, the block after the version byte.
    int serializeKept(char* buffer, int offset) const;
    int deserializeKept(const char* buffer, int offset);
    // The whole settings file (SAVE_SETTING_FILE_SIZE bytes): the records,
    // the version byte, the kept points.
    int serializeSettingFile(char* buffer) const;
    int serializeMatch(char* buffer, int offset) const;
    int deserializeMatch(const char* buffer, int offset);
};

// Set while a settings image of version 0 is being read; the read reports
// the rewards already earned as trophies and clears it.
extern bool version0to1;

extern const char* const SAVE_SETTING_FILE;
extern const char* const SAVE_MATCH_FILE;
// The settings image: the records, the version byte, the kept points.
const int SAVE_SETTING_VERSION_AT = 4798;
const int SAVE_SETTING_KEPT_AT = 4799;
const int SAVE_SETTING_FILE_SIZE = 5599;
// Sizes of the earlier forms: without the version byte, and without the
// kept points.
const int SAVE_SETTING_FILE_SIZE_V0 = 4798;
const int SAVE_SETTING_FILE_SIZE_V1 = 4799;
const int SAVE_MATCH_FILE_SIZE = 65430;
const unsigned char SAVE_VERSION = 1;

// Texts (text pack ids) of what the player is told about the save files.
const int TEXT_SAVE_FAILED = 533;
const int TEXT_SAVE_UNREADABLE = 534;
const int TEXT_SAVE_DAMAGED_KEPT = 535;
const int TEXT_PASSWORDS_MOVED_ASIDE = 536;
const int TEXT_SAVE_VALUES_RESET = 537;

class CGameProfile {
public:
    enum EProfileMode { eProModeAdd = 0, eProModeEdit = 1, eProModeCount = 2 };

    static CGameProfile* getInstance();
    static CGameProfile* mpActiveProfile;

    CGameProfile();
    ~CGameProfile();

    // A file that cannot be read is kept as it is and blocks saving for the
    // run; a damaged one is kept beside the next save; bad values fall back to
    // their defaults. Each tells the player through a notice.
    bool LoadSettingFile();
    bool LoadMatchFile();
    void SetAsideUnresumableMatches();
    // Settings, match records and passwords as one commit (see the source).
    bool Flush();
    bool Save();
    // The next text to show the player about the save files, -1 when none.
    int TakeNotice();
    void SetMode(EProfileMode mode) { meProfileMode = mode; }

    // Reads a file's bytes into the records as the loads do: a short image is
    // zero-filled, a long one cut. No credential lookup.
    void ReadSettingImage(const char* data, size_t length);
    void ReadMatchImage(const char* data, size_t length);

    int getSerializedSizeSetting() const { return sProfile::getSerializedSizeSetting(); }
    int getSerializedSizeMatch() const { return sProfile::getSerializedSizeMatch(); }
    int serializeSetting(char* buffer, int offset) const { return msProfile.serializeSetting(buffer, offset); }
    int serializeSettingFile(char* buffer) const { return msProfile.serializeSettingFile(buffer); }
    int deserializeSetting(const char* buffer, int offset) { return msProfile.deserializeSetting(buffer, offset); }
    int serializeMatch(char* buffer, int offset) const { return msProfile.serializeMatch(buffer, offset); }
    int deserializeMatch(const char* buffer, int offset) { return msProfile.deserializeMatch(buffer, offset); }

    // Where rewards earned before trophies were reported go when an old file
    // is read: the social layer's NotifyTrophy (tests put a recorder here).
    static void (*mpfnNotifyTrophy)(int index);
    // The application object's part of a save, plugged in by it: its custom
    // rules (8 entries, copied into the current user's match record; null
    // without a game) and the save, which goes through its SaveAll while
    // there is one. Unset, the record keeps its rules and Save flushes.
    static const int* (*mpfnCustomRules)();
    static bool (*mpfnSave)(CGameProfile& profile);
    // Whether a saved match can be resumed (the match engine's check).
    static bool (*mpfnMatchResumable)(const sMatch& match);
    // The application object's option-saving hook, called at the start of
    // every flush (unset without a game).
    static void (*mpfnSaveOption)();

    sProfile msProfile;
    bool mbIsLoadFromSettingFile = false;
    bool mbIsLoadFromMatchFile = false;
    int miCallLoadSettingCount = 0;
    int miCallLoadMatchCount = 0;
    int miCallSaveCount = 0;
    EProfileMode meProfileMode = eProModeAdd;

    // Set when a save file could not be read: nothing is saved over it.
    bool mbSaveBlocked = false;
    // Generation of the last committed save set; 0 before the first.
    unsigned miGeneration = 0;

private:
    static const int kMaxNotices = 5;

    ESaveRead ReadSaveFile(const char* fileName, char* buffer, size_t size, size_t* fileSize);
    void BlockSaving(const char* what);
    void RecoverCommit();
    void FinishCommit(const tCommitRecord& record);
    void ParseSettingBuffer();
    void ParseMatchBuffer();
    void PrepareSave();
    bool CommitImages();
    bool StorePasswords(unsigned generation);
    void FetchPasswords();
    ECredentialRead FetchGeneration(unsigned generation, char passwords[][PROFILE_TEXT_WIDTH + 1]);
    ECredentialRead FetchLegacy(char passwords[][PROFILE_TEXT_WIDTH + 1]);
    void DropOlderPasswords(unsigned generation);
    void Notice(int textId);

    bool mbCommitChecked = false;
    // Set when a commit record named the generation (miGeneration).
    bool mbGenerationKnown = false;
    bool mbPasswordsFitFiles = true;
    // The settings file is not the one the commit record names.
    bool mbSettingDiffers = false;
    bool mbTookLegacyPasswords = false;
    int miNotices[kMaxNotices] = {};
    int miNoticeCount = 0;
};
