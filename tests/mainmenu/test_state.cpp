// The main-menu state object: its sub-state hand-over, the first frame, the
// name-wheel places and the frame dispatch over all 41 sub-states.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "ASprite.h"
#include "CGameProfile.h"
#include "CMenu.h"
#include "CResFile.h"
#include "Client.h"
#include "Languages.h"
#include "Server.h"
#include "cString.h"
#include "MenuFixture.h"
#include "NEW_STYLE_Game/CVQLive.h"
#include "SocialEntry.h"

using S = CGameState;

class MenuState : public MenuFixture {};

TEST_F(MenuState, WithoutTargetTheFirstUpdateOpensTheTitle) {
    CGameStateMainMenu* m = Enter();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->meMenuCtrlState, S::eMainMenu_IDLE);
    EXPECT_EQ(m->mpMenu, m->mpMenuMain);
    Frame();
    EXPECT_EQ(m->meMenuCtrlState, S::eMainMenu_MM);
}

TEST_F(MenuState, OpenedAtNameEntryPresetsTheDefaultName) {
    std::string out = Printed([&] { Enter(S::eMainMenu_NameInput); });
    CGameStateMainMenu* m = Menu();
    ASSERT_NE(m, nullptr);
    EXPECT_NE(out.find("-------Enter mainmenu init state : 2"), std::string::npos);
    EXPECT_EQ(m->meMenuCtrlState, S::eMainMenu_NameInput);
    // (The painter ends the text at the entered count.)
    EXPECT_STREQ(m->EnterName, "OWNER");
    EXPECT_EQ(std::string(m->EnterName + 6, 4), "____");
    EXPECT_EQ(m->miEnterPos, 5);
}

TEST_F(MenuState, SetInitStateOnlyRecordsTheShellsTarget) {
    CGameStateMainMenu* m = Enter();
    Frame();
    m->SetInitState(S::eMainMenu_Brief);
    EXPECT_EQ(game->miTarSubState, S::eMainMenu_Brief);
    EXPECT_EQ(m->meMenuCtrlState, S::eMainMenu_MM);
    EXPECT_EQ(m->meMenuInitState, S::eMainMenu_IDLE);
}

TEST_F(MenuState, NameWheelGlyphsStandOnTheirCircle) {
    CGameStateMainMenu* m = Enter();
    const struct {
        int glyph, x, y;
    } places[] = {{0, 100, 67}, {3, 123, 7}, {7, 199, -27}, {14, 299, 66}, {21, 211, 171}, {28, 101, 88}};
    for (const auto& p : places) {
        EXPECT_EQ(m->miCharPosX[p.glyph], p.x) << p.glyph;
        EXPECT_EQ(m->miCharPosY[p.glyph], p.y) << p.glyph;
        EXPECT_EQ(m->miCurCharPosX[p.glyph], p.x) << p.glyph;
    }
}

TEST_F(MenuState, SoundSwitchesFollowTheUsersOptions) {
    struct Case {
        int music, effects;
        bool mbMusic, mbEffect;
    };
    for (const Case& c : {Case{1, 0, true, false}, Case{-1, 1, false, true}, Case{-1, -1, false, false}}) {
        sUserProfile& u = CGameProfile::getInstance()->msProfile.msUserData[0];
        u.GameOptionIn[2] = c.music;
        u.GameOptionIn[3] = c.effects;
        CGameStateMainMenu menu(game, S::GameStateMainMenu);
        EXPECT_EQ(menu.mbMusic, c.mbMusic) << c.music;
        EXPECT_EQ(menu.mbEffect, c.mbEffect) << c.effects;
    }
}

// Values without an operation print their line; the others reach a handler.
TEST_F(MenuState, EveryDispatchValueReachesItsHandlerOrItsWrongStateLine) {
    CGameStateMainMenu* m = Enter();
    Frame();
    const std::set<int> noUpdate = {20, 26, 28, 37, 39, 40, -2};
    const std::set<int> noPaint = {20, 26, 37, 38, 40, -2};
    const std::set<int> noInput = {16, 18, 20, 25, 35, 37, 38, 40, -2};
    for (int s = -2; s <= 40; s++) {
        auto run = [&](const char* line, const std::set<int>& none, std::function<void()> op) {
            m->meMenuCtrlState = (S::EMainMenuState)s;
            m->mpMenu = m->mpMenuMain;
            std::string out = Printed(op);
            bool printed = out.find(line) != std::string::npos;
            EXPECT_EQ(printed, none.count(s) == 1) << line << " for sub-state " << s;
        };
        run("Wrong state in mainmenu update()", noUpdate, [&] { m->Update(0); });
        run("Wrong state in mainmenu paint()", noPaint, [&] { m->Paint(); });
        run("Wrong state in mainmenu handleinput()", noInput, [&] { m->HandleInput(); });
    }
}

// The title's Friends entry opens the social layer in the game's language,
// counts the visit and leaves the title as the sub-state to come back to.
TEST_F(MenuState, FriendsEntryOpensTheSocialLayerOverTheTitle) {
    CGameStateMainMenu* m = Enter();
    Frame();
    Settle();
    const int visits = CGame::CurrentUser()->EnterKPBNum;
    Tap(70);
    Settle();
    ASSERT_NE(g_pVqlive, nullptr);
    EXPECT_EQ(g_LanguageInternalId, g_pVqlive->GetLanguage());
    EXPECT_EQ(visits + 1, CGame::CurrentUser()->EnterKPBNum);
    EXPECT_EQ(m->meMenuCtrlState, S::eMainMenu_MM);
    EXPECT_EQ(m->mpMenu, m->mpMenuMain);
    delete g_pVqlive;
    g_pVqlive = nullptr;
}

// Choosing German on the language screen replaces the language's packs and
// the texts: the yes/no dialog's buttons come back lettered in German.
TEST_F(MenuState, LanguageSwitchLettersTheAnswerButtonsAnew) {
    const int kDeutsch = 336, kYesFrame = 2;
    CGameStateMainMenu* m = Enter();
    Frame();
    auto yesButton = [&] {
        gl->Clear(0xFF000000);
        ASprite::gSprite[33]->PaintFrame(kYesFrame, 0, 0, 0, 0, 0);  // laid out for the whole screen
        std::vector<uint32_t> screen = gl->ReadLogicalScreen(), area;
        for (int y = 200; y < 243; y++)
            area.insert(area.end(), screen.begin() + y * 400 + 212, screen.begin() + y * 400 + 289);
        return area;
    };
    ASSERT_NE(ASprite::gSprite[33], nullptr);
    const std::vector<uint32_t> english = yesButton();
    m->meMenuCtrlState = S::eMainMenu_Language;
    Frame();
    Tap(kDeutsch);
    // The tap lets the lettered sprites go; the frames bring them back.
    EXPECT_EQ(ASprite::gSprite[33], nullptr);
    for (int i = 0; i < 200 && !ASprite::gSprite[33]; i++)
        Frame();
    EXPECT_EQ(g_LanguageInternalId, LANG_DE);
    EXPECT_NE(CResFile::IndexIsPackLoaded("title_DE.bin"), -1);
    EXPECT_EQ(CResFile::IndexIsPackLoaded("title_EN.bin"), -1);
    EXPECT_STREQ(S::m_textString->GetString(42), "Ja");
    ASSERT_NE(ASprite::gSprite[33], nullptr);
    const std::vector<uint32_t> german = yesButton();
    size_t differ = 0;
    for (size_t i = 0; i < english.size(); i++)
        differ += english[i] != german[i];
    EXPECT_GT(differ, 50u);
    g_LanguageInternalId = LANG_EN;
}

// Whatever the screens left of a match's links goes on the title, the
// multiplayer choice and the LAN choice; elsewhere they stay.
TEST_F(MenuState, ServerAndClientsAreReleasedEachFrameOnTheScreensBeforeAMatch) {
    CGameStateMainMenu* m = Enter();
    Frame();
    for (int s : {S::eMainMenu_MM, S::eMainMenu_MUltiplayMode, S::eMainMenu_WifiAction, S::eMainMenu_Mode,
                  S::eMainMenu_QuickChooseHardEsay, S::eMainMenu_NameInput}) {
        Server::CreateServerInstance("host", CGame::eQuickPlay);
        Client::CreateClientInstance(0, 0);
        Client::CreateClientInstance(0, 2);
        m->meMenuCtrlState = (S::EMainMenuState)s;
        m->Update(0);
        bool released = s == S::eMainMenu_MM || s == S::eMainMenu_MUltiplayMode || s == S::eMainMenu_WifiAction;
        EXPECT_EQ(Server::GetServerInstance() == nullptr, released) << s;
        EXPECT_EQ(Client::GetClientInstance(0) == nullptr, released) << s;
        EXPECT_EQ(Client::GetClientInstance(2) == nullptr, released) << s;
    }
}

TEST_F(MenuState, GameStartFlagIsConsumedOutsideTheRoomScreens) {
    CGameStateMainMenu* m = Enter();
    Frame();
    for (int s : {S::eMainMenu_QuickChooseHardEsay, S::eMainMenu_RoomInfo}) {
        Client* c = Client::CreateClientInstance(0, 0);
        c->mbGameStart = true;
        m->meMenuCtrlState = (S::EMainMenuState)s;
        game->mbNeedChangeState = false;
        m->Update(0);
        EXPECT_FALSE(c->GameStartNow()) << s;
        bool starts = s == S::eMainMenu_RoomInfo;
        EXPECT_EQ(game->mbNeedChangeState && game->meTarState == S::GameStateMatch, starts) << s;
    }
    // A flag consumed on another screen does not start a match later in a room.
    game->mbNeedChangeState = false;
    Frame();
    EXPECT_FALSE(game->mbNeedChangeState);
}

TEST_F(MenuState, EntryStepStartsTheMusicOnceThenShowsTheTitle) {
    CGameStateMainMenu* m = Enter();
    Frame();
    m->meMenuCtrlState = S::eMainMenu_Entra;
    m->m_bVideoReady = false;
    game->Update(0);
    EXPECT_TRUE(m->m_bVideoReady);
    EXPECT_EQ(m->meMenuCtrlState, S::eMainMenu_Entra);
    game->Paint();
    EXPECT_EQ(m->meMenuCtrlState, S::eMainMenu_MM);
}

TEST_F(MenuState, UnlockedPauseThrowsAwayAProfileBeingAddedOnTheIconStep) {
    AddUser("Ann");
    CGameStateMainMenu* m = Enter();
    Frame();
    sProfile& store = CGameProfile::getInstance()->msProfile;
    CGameProfile::getInstance()->SetMode(CGameProfile::eProModeAdd);
    store.miUserCount = 2;
    store.miCurUser = 1;
    m->meMenuCtrlState = S::eMainMenu_NameIcon;
    m->Pause(true);
    EXPECT_EQ(store.miUserCount, 2);
    m->Pause(false);
    EXPECT_EQ(store.miUserCount, 1);
    EXPECT_EQ(store.miCurUser, 0);
    m->meMenuCtrlState = S::eMainMenu_NameColor;
    m->Pause(false);
    EXPECT_EQ(store.miUserCount, 1);
}

// The dormant flag picker marks the last pressed cell's flag; past flag 83
// a press changes nothing.
TEST_F(MenuState, FlagPickerMarksThePressedCellsFlagUpTo83) {
    struct Case {
        int begin;
        std::vector<int> pressed;
        int marked;
    };
    CGameStateMainMenu* m = Enter();
    Frame();
    for (const Case& c : {Case{0, {5}, 5}, Case{30, {29}, 59}, Case{60, {23}, 83}, Case{60, {24}, 7},
                          Case{0, {2, 9}, 9}, Case{60, {3, 27}, 63}}) {
        m->miBeginFlagID = c.begin;
        m->miTempFlagID = 7;
        for (int n : c.pressed)
            gBnActive[360 + n] = true;
        m->UpdateFlag();
        for (int n : c.pressed)
            gBnActive[360 + n] = false;
        EXPECT_EQ(m->miTempFlagID, c.marked) << "first flag " << c.begin;
    }
}
