// Where each field lands in the two save images, and the record defaults.
#include "SaveFixture.h"

#include <functional>

namespace {

// One row of an offset table: an accessor that returns the int by reference, so CheckInts can both
// set it in one profile and read it back from another, and the place in the image where its first
// byte must appear. The name is only used to label a failure.
struct IntField {
    const char* name;
    std::function<int&(sProfile&)> field;
    size_t offset;  // in the image
};

// One user record is 958 bytes and slot 0 starts at offset 0, so slot 1 starts at 958. Using a
// slot other than 0 means that a wrong record size moves the expected offsets too.
const size_t kUser1 = 958;       // user slot 1 in the settings image
// Two whole match records come before slot 2, so it starts at 26172.
const size_t kMatch2 = 2 * 13086; // match slot 2 in the match image
// The seats follow the card manager, whose serialized size is 11724. Four seats of 130 bytes end
// at 12244, which is where meMatchMode is expected.
const size_t kSeats = 11724;      // the seats inside a match record

// The slot chosen here must agree with kUser1, as the slot in M must agree with kMatch2. Changing
// one without the other makes the table rows look in the wrong record.
sUserProfile& U(sProfile& p) { return p.msUserData[1]; }
sMatch& M(sProfile& p) { return p.msMatchSave[2]; }

// The rows of a user record are relative to kUser1. The last two are absolute, because miCurUser
// and miUserCount belong to the profile and follow the five user records: 5 * 958 = 4790.
const IntField kSettingInts[] = {
    {"IconID", [](sProfile& p) -> int& { return U(p).IconID; }, kUser1 + 0},
    {"miSaveProcess10Times", [](sProfile& p) -> int& { return U(p).miSaveProcess10Times; }, kUser1 + 60},
    {"OppIconID1", [](sProfile& p) -> int& { return U(p).OppIconID1; }, kUser1 + 64},
    {"OppQuickIconScore3", [](sProfile& p) -> int& { return U(p).OppQuickIconScore3; }, kUser1 + 168},
    {"QuickUserScore", [](sProfile& p) -> int& { return U(p).QuickUserScore; }, kUser1 + 172},
    {"miListGrids[0]", [](sProfile& p) -> int& { return U(p).miListGrids[0]; }, kUser1 + 176},
    {"miGridsAngle[8]", [](sProfile& p) -> int& { return U(p).miGridsAngle[8]; }, kUser1 + 316},
    {"GameOptionIn[0]", [](sProfile& p) -> int& { return U(p).GameOptionIn[0]; }, kUser1 + 320},
    {"GameOptionOut[9]", [](sProfile& p) -> int& { return U(p).GameOptionOut[9]; }, kUser1 + 396},
    {"meRound", [](sProfile& p) -> int& { return U(p).meRound; }, kUser1 + 400},
    {"miRoundScore[3]", [](sProfile& p) -> int& { return U(p).miRoundScore[3]; }, kUser1 + 420},
    {"StatisticsHours", [](sProfile& p) -> int& { return U(p).StatisticsHours; }, kUser1 + 436},
    {"StatisticsDrawNum", [](sProfile& p) -> int& { return U(p).StatisticsDrawNum; }, kUser1 + 496},
    {"userID_M1A", [](sProfile& p) -> int& { return U(p).userID_M1A; }, kUser1 + 508},
    {"miOnlineScore", [](sProfile& p) -> int& { return U(p).miOnlineScore; }, kUser1 + 524},
    {"miCurUser", [](sProfile& p) -> int& { return p.miCurUser; }, 4790},
    {"miUserCount", [](sProfile& p) -> int& { return p.miUserCount; }, 4794},
};

// Card n starts at n * 83 inside the match record. The 140 table cards fill 11620 bytes, the last
// drawn card comes next with miType 4 bytes into it (11624), and miDelayCount follows that card at
// 11620 + 83 = 11703. Seat n starts at kSeats + n * 130.
const IntField kMatchInts[] = {
    {"card 0 miOwner", [](sProfile& p) -> int& { return M(p).msCardManager.msCards[0].miOwner; }, kMatch2},
    {"card 139 mfAlpha", [](sProfile& p) -> int& { return M(p).msCardManager.msCards[139].mfAlpha; },
     kMatch2 + 139 * 83 + 44},
    {"card 5 motion Duration",
     [](sProfile& p) -> int& { return M(p).msCardManager.msCards[5].msMotionS.Duration; }, kMatch2 + 5 * 83 + 76},
    {"last card miType", [](sProfile& p) -> int& { return M(p).msCardManager.msCardLastGet.miType; },
     kMatch2 + 11624},
    {"miDelayCount", [](sProfile& p) -> int& { return M(p).msCardManager.miDelayCount; }, kMatch2 + 11703},
    {"miRufferAnimCtrl", [](sProfile& p) -> int& { return M(p).msCardManager.miRufferAnimCtrl; },
     kMatch2 + 11715},
    {"seat 3 miId", [](sProfile& p) -> int& { return M(p).msPlayer[3].miId; }, kMatch2 + kSeats + 390},
    {"seat 1 miLockBrightColor", [](sProfile& p) -> int& { return M(p).msPlayer[1].miLockBrightColor; },
     kMatch2 + kSeats + 130 + 80},
    {"meMatchMode", [](sProfile& p) -> int& { return M(p).meMatchMode; }, kMatch2 + 12244},
    {"miChangeColorIndex", [](sProfile& p) -> int& { return M(p).miChangeColorIndex; }, kMatch2 + 12500},
    {"miLastScore[3]", [](sProfile& p) -> int& { return M(p).miLastScore[3]; }, kMatch2 + 12532},
    {"miFrameCounter", [](sProfile& p) -> int& { return M(p).miFrameCounter; }, kMatch2 + 12568},
    {"miCustomRule[0]", [](sProfile& p) -> int& { return M(p).miCustomRule[0]; }, kMatch2 + 12572},
    {"miPaintWinCtrl", [](sProfile& p) -> int& { return M(p).miPaintWinCtrl; }, kMatch2 + 12612},
    {"meRound", [](sProfile& p) -> int& { return M(p).meRound; }, kMatch2 + 12660},
    {"mePlayDrawFour", [](sProfile& p) -> int& { return M(p).mePlayDrawFour; }, kMatch2 + 12696},
    {"miServerSaveData[40]", [](sProfile& p) -> int& { return M(p).miServerSaveData[40]; }, kMatch2 + 12860},
};

// A char pointer lets one accessor type serve both kinds of field. isFlag tells CheckBytes how to
// use it: a flag must be cast back to bool, a text is written as a C string.
struct ByteField {
    const char* name;
    std::function<char*(sProfile&)> field;  // a bool or the first byte of a text
    size_t offset;
    bool isFlag;
};

// The flags close the user record, one byte each. mbShowToturial at 957 is the last byte of the
// 958.
const ByteField kSettingBytes[] = {
    {"Name", [](sProfile& p) { return U(p).Name; }, kUser1 + 528, false},
    {"OpponentQuickName3", [](sProfile& p) { return U(p).OpponentQuickName3; }, kUser1 + 816, false},
    {"onlineName", [](sProfile& p) { return U(p).onlineName; }, kUser1 + 848, false},
    {"mbUnLockPic7", [](sProfile& p) { return reinterpret_cast<char*>(&U(p).mbUnLockPic7); }, kUser1 + 919, true},
    {"mbUnLockIcon15", [](sProfile& p) { return reinterpret_cast<char*>(&U(p).mbUnLockIcon15); }, kUser1 + 935,
     true},
    {"mbUnLockDiffculty2", [](sProfile& p) { return reinterpret_cast<char*>(&U(p).mbUnLockDiffculty2); },
     kUser1 + 938, true},
    {"mbSaveWDF4Times", [](sProfile& p) { return reinterpret_cast<char*>(&U(p).mbSaveWDF4Times); }, kUser1 + 946,
     true},
    {"mbShowToturial", [](sProfile& p) { return reinterpret_cast<char*>(&U(p).mbShowToturial); }, kUser1 + 957,
     true},
};

// Several rows sit on the last byte of their record, so a field added or dropped before them shows
// up: 82 in a card of 83, 129 in a seat of 130, 11723 in the card manager and 13085 in the match.
const ByteField kMatchBytes[] = {
    {"card 7 mbPaintAnimOver",
     [](sProfile& p) { return reinterpret_cast<char*>(&M(p).msCardManager.msCards[7].mbPaintAnimOver); },
     kMatch2 + 7 * 83 + 82, true},
    {"mbRufferShowAnim", [](sProfile& p) { return reinterpret_cast<char*>(&M(p).msCardManager.mbRufferShowAnim); },
     kMatch2 + 11723, true},
    {"seat 2 msName", [](sProfile& p) { return M(p).msPlayer[2].msName; }, kMatch2 + kSeats + 260 + 84, false},
    {"seat 3 mbLockBright", [](sProfile& p) { return reinterpret_cast<char*>(&M(p).msPlayer[3].mbLockBright); },
     kMatch2 + kSeats + 390 + 129, true},
    {"mpLog", [](sProfile& p) { return M(p).mpLog; }, kMatch2 + 12864, false},
    {"mcLoadingRandBGBin", [](sProfile& p) { return M(p).mcLoadingRandBGBin; }, kMatch2 + 13024, false},
    {"mbRepaintNow", [](sProfile& p) { return reinterpret_cast<char*>(&M(p).mbRepaintNow); }, kMatch2 + 13040, true},
    {"mbCanPaintDoubt", [](sProfile& p) { return reinterpret_cast<char*>(&M(p).mbCanPaintDoubt); },
     kMatch2 + 13085, true},
};

// Returns one of the two images at its exact size and checks that the serializer reports having
// written that many bytes.
std::string Serialize(const sProfile& p, bool setting) {
    // The buffer needs its full length beforehand, since the serializer writes through a raw
    // pointer and cannot grow the string.
    std::string image(setting ? sProfile::getSerializedSizeSetting() : sProfile::getSerializedSizeMatch(), '\0');
    if (setting)
        EXPECT_EQ(p.serializeSetting(&image[0], 0), sProfile::getSerializedSizeSetting());
    else
        EXPECT_EQ(p.serializeMatch(&image[0], 0), sProfile::getSerializedSizeMatch());
    return image;
}

void Deserialize(sProfile& p, const std::string& image, bool setting) {
    if (setting)
        p.deserializeSetting(image.data(), 0);
    else
        p.deserializeMatch(image.data(), 0);
}

// Each row gets a fresh profile in which only that field is changed. The value is looked for in
// the image at the expected offset, then read back through a second fresh profile, so a writer and
// a reader that agree on a wrong offset still fail.
void CheckInts(const IntField* fields, size_t count, bool setting) {
    for (size_t i = 0; i < count; ++i) {
        SCOPED_TRACE(fields[i].name);
        auto p = std::make_unique<sProfile>();
        // The current user and the user count get 3, which is a valid slot and a valid count.
        // Other rows get a value whose four bytes differ, so a swapped byte order is noticed: row
        // 0 is stored as 04 03 02 81. Adding i keeps the rows distinct. The test for setting is
        // needed because match offsets start at 26172 and would otherwise take the 3 as well.
        int value = setting && fields[i].offset >= 4790 ? 3 : static_cast<int>(0x81020304u + i);
        fields[i].field(*p) = value;
        std::string image = Serialize(*p, setting);
        EXPECT_EQ(IntAt(image, fields[i].offset), value);
        auto back = std::make_unique<sProfile>();
        Deserialize(*back, image, setting);
        EXPECT_EQ(fields[i].field(*back), value);
    }
}

// Checks the written image only; unlike CheckInts it does not read the fields back.
void CheckBytes(const ByteField* fields, size_t count, bool setting) {
    for (size_t i = 0; i < count; ++i) {
        SCOPED_TRACE(fields[i].name);
        auto p = std::make_unique<sProfile>();
        char* field = fields[i].field(*p);
        // A flag is flipped from its default, not just set to true, so the expected byte differs
        // from the one an untouched profile would give.
        if (fields[i].isFlag)
            *reinterpret_cast<bool*>(field) = !*reinterpret_cast<bool*>(field);
        else
            strcpy(field, "Zed");
        std::string image = Serialize(*p, setting);
        // The text comparison covers four bytes, so the terminator is checked too. The explicit
        // length is what keeps the zero byte in the expected string.
        if (fields[i].isFlag)
            EXPECT_EQ(image[fields[i].offset], *reinterpret_cast<bool*>(field) ? 1 : 0);
        else
            EXPECT_EQ(image.substr(fields[i].offset, 4), std::string("Zed\0", 4));
    }
}

}  // namespace

TEST(SaveLayout, RecordSizes) {
    EXPECT_EQ(sCardMotion::getSerializedSize(), 32);
    EXPECT_EQ(sCard::getSerializedSize(), 83);
    EXPECT_EQ(sCardManager::getSerializedSize(), 11724);
    EXPECT_EQ(sPlayer::getSerializedSize(), 130);
    EXPECT_EQ(sMatch::getSerializedSize(), 13086);
    EXPECT_EQ(sUserProfile::getSerializedSize(), 958);
    // Five user records and the two ints after them: 5 * 958 + 8 = 4798.
    EXPECT_EQ(sProfile::getSerializedSizeSetting(), 4798);
    EXPECT_EQ(sKeptScore::getSerializedSize(), 40);
    // Four kept records of 40 bytes for each of five users: 5 * 4 * 40 = 800.
    EXPECT_EQ(sProfile::getSerializedSizeKept(), 800);
    // Five match records with nothing around them: 5 * 13086 = 65430.
    EXPECT_EQ(sProfile::getSerializedSizeMatch(), 65430);
}

TEST(SaveLayout, IntegersLandAtTheirOffsetsLittleEndian) {
    CheckInts(kSettingInts, std::size(kSettingInts), true);
    CheckInts(kMatchInts, std::size(kMatchInts), false);
    auto p = std::make_unique<sProfile>();
    // Slot 0 starts the image and IconID starts the record, so these are the first four bytes.
    // They are compared with literal bytes, which fixes the byte order without relying on IntAt.
    p->msUserData[0].IconID = 0x01020304;
    std::string image = Serialize(*p, true);
    EXPECT_EQ(image.substr(0, 4), std::string("\x04\x03\x02\x01", 4));
}

TEST(SaveLayout, FlagsAndTextsLandAtTheirOffsets) {
    CheckBytes(kSettingBytes, std::size(kSettingBytes), true);
    CheckBytes(kMatchBytes, std::size(kMatchBytes), false);
}

TEST(SaveLayout, OnlyTheByteOneReadsAsTrue) {
    auto p = std::make_unique<sProfile>();
    std::string image = Serialize(*p, true);
    const size_t flag = kUser1 + 940;  // mbSaveFirstWin
    // Besides 0 and 1, values that a plain nonzero test would accept are tried. A byte of 2 must
    // load as false and is then written back as 0, not as 2.
    for (int byte : {0, 1, 2, 0xFF}) {
        image[flag] = static_cast<char>(byte);
        p->deserializeSetting(image.data(), 0);
        EXPECT_EQ(p->msUserData[1].mbSaveFirstWin, byte == 1) << byte;
        EXPECT_EQ(Serialize(*p, true)[flag], byte == 1 ? 1 : 0) << byte;
    }
}

TEST(SaveLayout, NewUserRecordDefaults) {
    sUserProfile u;
    EXPECT_EQ(u.userID_M1A, -1);
    EXPECT_EQ(u.IconID, 0);
    EXPECT_EQ(u.Score, 0);
    // In a newly constructed record the options start at -1, except index 6, which starts at 0.
    // ResetUserProfile gives different values, as the reset test shows.
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(u.GameOptionIn[i], i == 6 ? 0 : -1) << i;
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(u.miListGrids[i], -1);
        EXPECT_EQ(u.miGrids[i], -1);
        EXPECT_EQ(u.miGridsAngle[i], 0);
    }
    // A new user starts with picture 0, icons 0 to 2 and difficulties 0 and 1 unlocked.
    EXPECT_TRUE(u.mbUnLockPic0 && u.mbUnLockIcon0 && u.mbUnLockIcon1 && u.mbUnLockIcon2);
    EXPECT_TRUE(u.mbUnLockDiffculty0 && u.mbUnLockDiffculty1);
    EXPECT_FALSE(u.mbUnLockPic1 || u.mbUnLockIcon3 || u.mbUnLockDiffculty2 || u.mbHaveMatchSave);
    EXPECT_FALSE(u.mbSaveFirstWin || u.mbShowToturial || u.mbHave5000Cups);
    EXPECT_STREQ(u.Name, "");
}

// The online login in the slot is an earlier player's: a new user does not
// take it over.
TEST(SaveLayout, ResetUserKeepsOtherNamesButNotTheLogin) {
    sUserProfile u;
    strcpy(u.Name, "Ann");
    // The opponent's name is the one text set here that must survive the reset.
    strcpy(u.OpponentName2, "Bob");
    strcpy(u.onlineName, "ann@net");
    strcpy(u.onlinePassword, "pw");
    u.Score = 77;
    u.mbUnLockPic5 = true;
    u.userID_M1A = 4;
    u.ResetUserProfile();
    EXPECT_STREQ(u.Name, "");
    EXPECT_STREQ(u.OpponentName2, "Bob");
    EXPECT_STREQ(u.onlineName, "");
    EXPECT_STREQ(u.onlinePassword, "");
    EXPECT_EQ(u.Score, 0);
    EXPECT_FALSE(u.mbUnLockPic5);
    EXPECT_TRUE(u.mbUnLockPic0);
    EXPECT_EQ(u.userID_M1A, -1);
    // A reset leaves the ten options at 0, where a newly constructed record has -1 in nine of
    // them, so the two ways of starting a user are not interchangeable.
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(u.GameOptionIn[i], 0) << i;
    EXPECT_EQ(u.miGrids[0], -1);
}

// A user keeps the points of at most four accounts, by exact name.
TEST(SaveLayout, KeptPointsTakeAFreeRecordAndLeaveItWithoutPoints) {
    sUserProfile u;
    const std::string longest(32, 'n');
    // Fills the four records in order: ann in 0, bob in 1, cid in 2 and the 32-character name in
    // 3. The index checks below depend on this order.
    for (const char* name : {"ann", "bob", "cid", longest.c_str()})
        EXPECT_TRUE(u.SetKeptScore(name, 10, 110)) << name;
    EXPECT_FALSE(u.SetKeptScore("dan", 10, 110));
    EXPECT_EQ(u.KeptScore("dan"), nullptr);
    // Names are matched with their case, so "Ann" does not find "ann".
    EXPECT_EQ(u.KeptScore("Ann"), nullptr);
    EXPECT_EQ(u.KeptScore(""), nullptr);

    // With the four records taken, a name already kept can still be updated, and it stays in its
    // own record.
    EXPECT_TRUE(u.SetKeptScore("bob", 25, 135));
    EXPECT_EQ(u.KeptScore("bob"), &u.msKeptScores[1]);
    EXPECT_EQ(u.KeptScore("bob")->points, 25);
    EXPECT_EQ(u.KeptScore("bob")->postedTotal, 135);

    // Setting 0 points succeeds and frees the record, so dan, refused before, now gets index 0.
    EXPECT_TRUE(u.SetKeptScore("ann", 0, 110));
    EXPECT_EQ(u.KeptScore("ann"), nullptr);
    EXPECT_TRUE(u.SetKeptScore("dan", 5, -1));
    EXPECT_EQ(u.KeptScore("dan"), &u.msKeptScores[0]);
    // The four records are in use again here, yet the call succeeds, because 0 points need no
    // record.
    EXPECT_TRUE(u.SetKeptScore("eve", 0, -1));  // nothing to keep, nothing to remove

    // One character over the 32 accepted above. An empty or null name is refused in the same way,
    // by returning false.
    EXPECT_FALSE(u.SetKeptScore((longest + "n").c_str(), 10, 110));
    EXPECT_FALSE(u.SetKeptScore("", 10, 110));
    EXPECT_FALSE(u.SetKeptScore(nullptr, 10, 110));
}

// A new user in a slot starts with nothing kept: a record copied there from
// another slot must not post its points a second time.
TEST(SaveLayout, ResetUserDropsKeptPoints) {
    sUserProfile u;
    ASSERT_TRUE(u.SetKeptScore("ann", 30, 150));
    u.ResetUserProfile();
    EXPECT_EQ(u.KeptScore("ann"), nullptr);
    // The records are read directly because the lookup by name could miss points left behind under
    // a cleared name.
    for (const sKeptScore& kept : u.msKeptScores)
        EXPECT_EQ(kept.points, 0);
}

TEST(SaveLayout, CardCleanClearsValuesAndTwoFlags) {
    sCardManager table;
    // The first and last table cards catch a loop that misses either end, and the last drawn card
    // is filled to show that it is left alone.
    for (sCard* card : {&table.msCards[0], &table.msCards[139], &table.msCardLastGet}) {
        card->miType = 7;
        card->mfAlpha = 99;
        card->msMotionS.Duration = 5;
        card->mbGlory = card->mbMovePause = card->mbPaintAnimOver = true;
    }
    table.resetData();
    for (sCard* card : {&table.msCards[0], &table.msCards[139]}) {
        EXPECT_EQ(card->miType, 0);
        EXPECT_EQ(card->mfAlpha, 0);
        // The reset does not touch the motion data or mbMovePause, so both keep their earlier
        // values, and code that reuses a card cannot count on them being cleared.
        EXPECT_EQ(card->msMotionS.Duration, 5);
        EXPECT_FALSE(card->mbGlory);
        EXPECT_TRUE(card->mbMovePause);
        EXPECT_FALSE(card->mbPaintAnimOver);
    }
    EXPECT_EQ(table.msCardLastGet.miType, 7);  // the last drawn card is not part of the table reset
}
