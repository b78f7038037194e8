// The table background chooser reached through the in-game options of a
// running quick match: the carousel moved by dragging, locked and unlocked
// tables, the random tile, and the way back to the table through the server.
#include "GameFixture.h"

#include "ASprite.h"
#include "CMenu.h"
#include "MatchPaintKit.h"
#include "GameMessages.h"
#include "Server.h"

namespace {

const int BN_CHOOSE = 2, BN_PREVIEW = 61, BN_BACK = 1;
const int TILE_Y = 185;

class ChooserTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        if (IsSkipped())
            return;
        sUserProfile& u = User();
        u.mbUnLockPic0 = u.mbUnLockPic1 = u.mbUnLockPic2 = true;  // tables 1 to 3
        ASSERT_TRUE(ReachPlay());
    }
    CGameStateMatch* m() { return Match(); }

    // In-game menu, options, the background entry, and the chooser loaded.
    void OpenChooser() {
        ASSERT_TRUE(OpenMenu());
        Tap(72);
        ASSERT_EQ(m()->mpIGM, m()->mpIGM_Option);
        Choose(152);
        ASSERT_EQ(m()->meCrtState, CGameStateMatch::eChooseBG);
        ASSERT_TRUE(FinishLoading());
        Frame();
    }
    int Selection() { return m()->mpMenuBG->miCurrentSelect; }
    // Drags the carousel until the tile of table bg (0 the random tile) stands
    // in the middle.
    void Centre(int bg) {
        for (int tries = 0; tries < 6 && Selection() != bg; tries++) {
            int d = bg - Selection();
            d = d > 2 ? 2 : d < -2 ? -2 : d;
            Drag(200 + 80 * d, TILE_Y, 200 - 80 * d, TILE_Y);
            RunUntil([&] { return gBnGroupOffX[3] == 0; }, 40);
            Frame();
        }
        ASSERT_EQ(Selection(), bg);
    }
};

TEST_F(ChooserTest, OpensOnTheTableInUseWithTheTableSpritesUnloaded) {
    const int table = m()->miBGID;
    OpenChooser();
    EXPECT_EQ(Selection(), table);
    EXPECT_EQ(m()->miBGID, table);
    EXPECT_EQ(ASprite::gSprite[10], nullptr) << "the card sprites make room";
    EXPECT_TRUE(PackLoaded("ZAXBG.bin"));
    EXPECT_FALSE(PackLoaded("card.bin"));
}

TEST_F(ChooserTest, ALockedTableCannotBeChosen) {
    OpenChooser();
    Centre(5);
    EXPECT_EQ(m()->miBGID, 5);
    EXPECT_EQ(log.Count(CMatchCanvas::eFrame, 107, 5), 1) << "the large lock over the preview";
    EXPECT_TRUE(log.HasText(CGameState::MenuText(212)));
    const int resumes = ServerSent(eSMsgResumeGame);
    Tap(BN_CHOOSE);
    Tap(BN_PREVIEW);
    for (int i = 0; i < 15; i++)
        Frame();
    EXPECT_FALSE(m()->mBGChoosed);
    EXPECT_EQ(ServerSent(eSMsgResumeGame), resumes);
    EXPECT_EQ(m()->meCrtState, CGameStateMatch::eChooseBG);
}

// The choice goes to the server as a resume; its answer brings the table
// back, in play or in the deal, with only the chosen table's pack.
TEST_F(ChooserTest, AChosenTableComesBackThroughTheServersResumeWithOnlyItsPack) {
    for (bool dealt : {true, false}) {
        SCOPED_TRACE(dealt);
        OpenChooser();
        Centre(3);
        m()->mbAlreadyDeal = dealt;
        const int resumes = ServerSent(eSMsgResumeGame);
        Tap(dealt ? BN_PREVIEW : BN_CHOOSE);
        EXPECT_TRUE(m()->mBGChoosed);
        ASSERT_TRUE(RunUntil([&] { return m()->meCrtState != CGameStateMatch::eChooseBG; }, 30));
        EXPECT_EQ(ServerSent(eSMsgResumeGame), resumes + 1);
        EXPECT_EQ(server->meServerState, Server::eServerPlay);
        EXPECT_EQ(m()->meCrtState, dealt ? CGameStateMatch::ePlayCards : CGameStateMatch::eDealCards);
        EXPECT_EQ(User().miBGID, 3);
        EXPECT_FALSE(saves.Read("ZAXSetting.sav").empty()) << "the choice is saved";
        ASSERT_TRUE(FinishLoading());
        EXPECT_EQ(m()->miBGID, 3);
        EXPECT_NE(ASprite::gSprite[CGameStateMatch::BinToSprite(3, 0)], nullptr);
        for (int n = 1; n <= 8; n++) {
            char pack[16];
            snprintf(pack, sizeof(pack), "ZAXBG%d.bin", n);
            EXPECT_EQ(PackLoaded(pack), n == 3) << pack;
        }
        EXPECT_FALSE(PackLoaded("ZAXBG.bin"));
        m()->mbAlreadyDeal = true;
        m()->meCrtState = CGameStateMatch::ePlayCards;
        ASSERT_TRUE(FinishLoading());
    }
}

TEST_F(ChooserTest, DraggingTheCarouselAndLiftingOverOkChoosesNothing) {
    OpenChooser();
    Centre(2);
    const int resumes = ServerSent(eSMsgResumeGame);
    // Along the carousel, then down onto the OK button, and let go there.
    Drag(200, TILE_Y, 352, 300);
    for (int i = 0; i < 20; i++)
        Frame();
    EXPECT_FALSE(m()->mBGChoosed);
    EXPECT_EQ(ServerSent(eSMsgResumeGame), resumes);
}

TEST_F(ChooserTest, BackRestoresTheSavedTableNotTheOneLastCentred) {
    OpenChooser();
    User().miBGID = 2;
    Centre(3);
    ASSERT_EQ(m()->miBGID, 3);
    const int resumes = ServerSent(eSMsgResumeGame);
    Tap(BN_BACK);
    EXPECT_EQ(m()->meCrtState, CGameStateMatch::eInGameMenu);
    EXPECT_EQ(m()->miBGID, 2);
    EXPECT_EQ(ServerSent(eSMsgResumeGame), resumes);
    ASSERT_TRUE(FinishLoading());
    EXPECT_NE(ASprite::gSprite[CGameStateMatch::BinToSprite(2, 0)], nullptr);
}

// The random tile offers the unlocked tables in turn, five frames each;
// choosing it takes the one offered when the choice is applied.
TEST_F(ChooserTest, RandomTileCyclesThroughTheUnlockedTablesOnly) {
    sUserProfile& u = User();
    u.mbUnLockPic1 = u.mbUnLockPic2 = false;
    u.mbUnLockPic0 = u.mbUnLockPic3 = u.mbUnLockPic5 = true;  // tables 1, 4 and 6
    OpenChooser();
    Centre(0);
    EXPECT_EQ(log.Count(CMatchCanvas::eAnim, 107, 0), 0) << "no left arrow on the random tile";
    std::vector<int> offered;
    for (int i = 0; i < 30; i++) {
        Frame();
        if (offered.empty() || offered.back() != m()->miBGRand + 1)
            offered.push_back(m()->miBGRand + 1);
        EXPECT_TRUE(m()->miBGRand == 0 || m()->miBGRand == 3 || m()->miBGRand == 5) << m()->miBGRand;
    }
    EXPECT_GE(offered.size(), 5u);
    for (size_t i = 1; i < offered.size(); i++) {
        const int next = offered[i - 1] == 1 ? 4 : offered[i - 1] == 4 ? 6 : 1;
        EXPECT_EQ(offered[i], next) << "in table order";
    }
    Tap(BN_PREVIEW);
    ASSERT_TRUE(RunUntil([&] { return m()->meCrtState != CGameStateMatch::eChooseBG; }, 30));
    EXPECT_EQ(u.miBGID, m()->miBGRand + 1);
    EXPECT_EQ(m()->miBGID, u.miBGID);
}

TEST_F(ChooserTest, TheLastTableHasNoRightArrow) {
    User().mbUnLockPic7 = true;
    OpenChooser();
    Centre(8);
    for (int i = 0; i < 16; i++)
        Frame();
    EXPECT_EQ(log.Count(CMatchCanvas::eAnim, 107, 1), 0);
    EXPECT_EQ(log.Count(CMatchCanvas::eAnim, 107, 0), 1);
    Centre(7);
    for (int i = 0; i < 16; i++)
        Frame();
    EXPECT_EQ(log.Count(CMatchCanvas::eAnim, 107, 1), 1);
}

}  // namespace
