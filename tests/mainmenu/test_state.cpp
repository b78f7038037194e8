// The main-menu state object: its sub-state hand-over, the first frame, the
// name-wheel places and the frame dispatch over all 41 sub-states.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "ASprite.h"
#include "CGameProfile.h"
#include "CMatchCanvas.h"
#include "CMenu.h"
#include "FrameDraw.h"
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

// A German first start presets the German word, and the language's packs
// are named before the splash screen loads them.
TEST_F(MenuState, NameEntryPresetsTheNameInTheMenusLanguage) {
    g_LanguageInternalId = LANG_DE;
    game->GetLanguageName();
    CGameStateMainMenu* m = Enter(S::eMainMenu_NameInput);
    g_LanguageInternalId = LANG_EN;
    ASSERT_NE(m, nullptr);
    EXPECT_STREQ(m->EnterName, "BESITZER");  // (ended by the painter)
    EXPECT_EQ(m->miEnterPos, 8);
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

// What one dispatch visibly did: the one menu it stepped (Update) or whose
// Back flash it started (HandleInput), the sub-state it left, a line it
// printed, and a mark of its own where a handler has one.
using M = CGameStateMainMenu;
constexpr int kStays = -99;
struct Effect {
    CMenu* M::*menu = nullptr;
    int to = kStays;
    const char* line = nullptr;
    bool (*mark)(const M&) = nullptr;
};
Effect Steps(CMenu* M::*menu, const char* line = nullptr, int to = kStays) { return {menu, to, line}; }
Effect Flashes(CMenu* M::*menu) { return {menu}; }
Effect To(int state) { return {nullptr, state}; }
Effect Marks(bool (*mark)(const M&), CMenu* M::*menu = nullptr) { return {menu, kStays, nullptr, mark}; }
const Effect kNone{};

struct NamedMenu {
    const char* name;
    CMenu* M::*menu;
};
const NamedMenu kMenus[] = {
    {"main", &M::mpMenuMain},       {"info", &M::mpMenuMainInfo},       {"mode", &M::mpMenuMode},
    {"difficulty", &M::mpDiffcultyChoose}, {"brief", &M::mpMenuBrief}, {"confirm", &M::mpMenuConfirmDia},
    {"rules", &M::mpRuleMenu},      {"options", &M::mpMenuOption},      {"profiles", &M::mpMenuProfileMaster},
    {"profile", &M::mpMenuProfile}, {"name", &M::mpMenuNameSelect},     {"icon", &M::mpMenuIcon},
    {"colour", &M::mpMenuAnim},     {"help", &M::mpMenuHelp},           {"cups", &M::mpMenuRewardCups},
    {"multi mode", &M::mpMenuMultiPlayMode}, {"seats", &M::mpMenuChoose}, {"wifi", &M::mpMenuWifiAction},
    {"rooms", &M::mpMenuRoomList},  {"room", &M::mpMenuRoomInfo},       {"room rules", &M::mpMenuRoomRule},
    {"online", &M::mpMenuOnlineAction}};

// Each dispatch value: what its Update does, the button a tap releases and
// what its HandleInput then does, and the painter whose picture its Paint
// shows (null: painted in the switch itself, not compared) with the
// sub-state Paint leaves.
struct DispatchCase {
    S::EMainMenuState state;
    Effect update;
    int tap;
    Effect input;
    void (*painter)(M&);
    int paintTo = kStays;
};

// Back is button 1 on every screen; the career texts go on with button 0.
const int kBack = 1, kNext = 0, kQuickPlayButton = 67, kConfirmNo = 228;
const DispatchCase kDispatch[] = {
    {S::eMainMenu_IDLE, To(S::eMainMenu_MM), kBack, kNone, [](M&) {}},
    {S::eMainMenu_MM,
     Marks([](const M&) { return CGameProfile::getInstance()->msProfile.miTest == 0; }, &M::mpMenuMain),
     kQuickPlayButton, Flashes(&M::mpMenuMain), [](M& m) { m.paintMM(); }},
    {S::eMainMenu_ConfirmDia, Steps(&M::mpMenuConfirmDia), kConfirmNo, Flashes(&M::mpMenuConfirmDia),
     [](M& m) { m.paintConfirmDia(); }},
    {S::eMainMenu_NameInput, Steps(&M::mpMenuNameSelect), kBack, Flashes(&M::mpMenuNameSelect),
     [](M& m) { m.paintNameSelect(); }},
    {S::eMainMenu_NameIcon, Steps(&M::mpMenuIcon), kBack, Flashes(&M::mpMenuIcon), [](M& m) { m.paintIconSelect(); }},
    {S::eMainMenu_NameColor, Steps(&M::mpMenuAnim), kBack, Flashes(&M::mpMenuAnim), [](M& m) { m.paintColorSelect(); }},
    {S::eMainMenu_Mode, Steps(&M::mpMenuMode), kBack, Flashes(&M::mpMenuMode), nullptr},
    {S::eMainMenu_Welcome, kNone, kNext, To(S::eMainMenu_Objective), [](M& m) { m.paintWelcome(); }},
    {S::eMainMenu_Objective, kNone, kNext, To(S::eMainMenu_ChooseHardEsay), [](M& m) { m.paintObjective(); }},
    {S::eMainMenu_QuickChooseHardEsay, Steps(&M::mpDiffcultyChoose), kBack, Flashes(&M::mpDiffcultyChoose),
     [](M& m) { m.paintDiffMenu(); }},
    {S::eMainMenu_ChooseHardEsay, Steps(&M::mpDiffcultyChoose), kBack, Flashes(&M::mpDiffcultyChoose),
     [](M& m) { m.paintDiffMenu(); }},
    {S::eMainMenu_Brief, Steps(&M::mpMenuBrief), kBack, Flashes(&M::mpMenuBrief), [](M& m) { m.paintBrief(); }},
    {S::eMainMenu_Help, Steps(&M::mpMenuHelp), kBack, To(S::eMainMenu_Mode), [](M& m) { m.paintHelp(); }},
    {S::eMainMenu_Entra, Marks([](const M& m) { return m.m_bVideoReady; }), kBack, kNone, [](M&) {}, S::eMainMenu_MM},
    {S::eMainMenu_RewardCups, Steps(&M::mpMenuRewardCups), kBack, Flashes(&M::mpMenuRewardCups),
     [](M& m) { m.CountRewardCups(); }},
    {S::eMainMenu_RewardGrids, kNone, kBack, To(S::eMainMenu_Brief), [](M& m) { m.eMainMenu_RewardGrids_paint(); }},
    {S::eMainMenu_Statics, Marks([](const M&) { return M::staticWaitFrame == 1; }), kBack, To(S::eMainMenu_Brief),
     [](M& m) { m.paintStatics(); }},
    {S::eMainMenu_Custom, Steps(&M::mpRuleMenu, "custom: rows from"), kBack, kNone, [](M& m) { m.paintCustom(); }},
    {S::eMainMenu_MultiPlay, Steps(&M::mpMenuChoose), kBack, To(S::eMainMenu_MUltiplayMode),
     [](M& m) { m.paintMultiPlay(); }},
    {S::eMainMenu_SelectProfile, Steps(&M::mpMenuMain), kBack, kNone, [](M& m) { m.paintSelectProfile(); }},
    {S::eMainMenu_About, Marks([](const M&) { return AboutWaitFrames == 1; }, &M::mpMenuMain), kBack,
     Flashes(&M::mpMenuMain), [](M& m) { m.paintAbout(); }},
    {S::eMainMenu_Count, kNone, kBack, kNone, [](M&) {}},
    {S::eMainMenu_MUltiplayMode, Steps(&M::mpMenuMultiPlayMode), kBack, Flashes(&M::mpMenuMultiPlayMode),
     [](M& m) { m.paintMultiPlayMode(); }},
    {S::eMainMenu_RoomList, Steps(&M::mpMenuRoomList), kBack, Flashes(&M::mpMenuRoomList),
     [](M& m) { m.paintRoomList(); }},
    {S::eMainMenu_RoomInfo, Steps(&M::mpMenuRoomInfo), kBack, Flashes(&M::mpMenuRoomInfo),
     [](M& m) { m.paintRoomInfo(); }},
    {S::eMainMenu_WifiAction, Steps(&M::mpMenuWifiAction), kBack, Flashes(&M::mpMenuWifiAction),
     [](M& m) { m.paintWifi(); }},
    {S::eMainMenu_VQLive, kNone, kBack, kNone, [](M&) {}},
    {S::eMainMenu_Disconnect, kNone, kBack, To(S::eMainMenu_RoomList), [](M&) {}},
    {S::eMainMenu_Language, kNone, kBack, To(S::eMainMenu_MM), [](M& m) { m.paintLanguage(); }},
    {S::eMainMenu_OnlineConfig, kNone, kBack, To(S::eMainMenu_MUltiplayMode), [](M& m) { m.PaintOnlineRegister(); }},
    {S::eMainMenu_OnlineRegister, kNone, kBack, To(S::eMainMenu_MUltiplayMode),
     [](M& m) { m.PaintOnlineRegister(); }},
    {S::eMainMenu_OnlineLogin, Steps(&M::mpMenuWifiAction), kBack, Flashes(&M::mpMenuWifiAction),
     [](M& m) { m.PaintOnlineLogin(); }},
    {S::eMainMenu_OnlineAction, Steps(&M::mpMenuOnlineAction), kBack, kNone, [](M& m) { m.PaintOnlineAction(); }},
    {S::eMainMenu_OnlineRoomList, Steps(&M::mpMenuRoomList, "online rooms: page"), kBack, Flashes(&M::mpMenuRoomList),
     [](M& m) { m.PaintOnlineRoomList(); }},
    {S::eMainMenu_OnlineRoomInfo, Steps(&M::mpMenuRoomInfo, "online room: closed before the start"), kBack,
     Flashes(&M::mpMenuRoomInfo), [](M& m) { m.PaintOnlineRoomInfo(); }},
    {S::eMainMenu_OnlineRoomRule, kNone, kBack, Flashes(&M::mpMenuRoomRule), [](M& m) { m.paintOnlineRoomRule(); }},
    {S::eMainMenu_OnlineHighScore, Steps(&M::mpMenuOnlineAction), kBack, kNone,
     [](M& m) { m.PaintOnlineHightScore(); }},
    {S::eMainMenu_OnlineFlag, kNone, kBack, kNone, nullptr},
    {S::eMainMenu_OnlineReJoinRoom, kNone, kBack, kNone, [](M&) {}},
    {S::eMainMenu_OnlineTest, Marks([](const M& m) { return m.miOnlineTestCalls == 1; }), kBack, kNone, [](M&) {}},
    {S::eMainMenu_Login, kNone, kBack, kNone, [](M& m) { m.paintLogin(); }},
};

// The menus' step counters, or whether each has its flash running.
std::vector<int> MenuMarks(const M& m, bool flash) {
    std::vector<int> marks;
    for (const NamedMenu& n : kMenus) {
        const CMenu* menu = m.*n.menu;
        marks.push_back(!menu ? 0 : flash ? menu->miShineTime != CMenu::SHINE_IDLE : menu->miCircleCtrl);
    }
    return marks;
}

size_t PixelsApart(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
    size_t n = 0;
    for (size_t i = 0; i < a.size(); i++)
        n += a[i] != b[i];
    return n;
}

// Values without an operation print their line; the others reach their own
// handler, told apart by what each visibly does. A painter's picture is told
// by being nearer to the dispatch's picture than every other painter's.
TEST_F(MenuState, EveryDispatchValueReachesItsHandlerOrItsWrongStateLine) {
    CGameStateMainMenu* m = Enter();
    Frame();
    const std::set<int> noUpdate = {20, 26, 28, 37, 39, 40, -2};
    const std::set<int> noPaint = {20, 26, 37, 38, 40, -2};
    const std::set<int> noInput = {16, 18, 20, 25, 37, 38, 40, -2};
    // The same start for every run: the title's menu current, no flash, the
    // one-shot marks cleared, the desk light full, no drawing transform.
    auto prepare = [&](int s) {
        m->meMenuCtrlState = (S::EMainMenuState)s;
        m->mpMenu = m->mpMenuMain;
        for (const NamedMenu& n : kMenus)
            if (m->*n.menu)
                (m->*n.menu)->ResetShine();
        m->miOnlineTestCalls = 0;
        m->mbRoomClosedNotice = false;
        m->miMenuHelpBakSelect = S::eMainMenu_Mode;  // where the help goes back to
        CGameProfile::getInstance()->msProfile.miTest = 1;
        AboutWaitFrames = 0;
        M::staticWaitFrame = 0;
        if (!M::_staticsStrings)
            m->initStatics();  // which the statistics painter needs
        m->mfLightChangeAngle = 0;
        m->miDeskLightTexColor = 0xFFFFFFFF;
        CMatchCanvas::ClearTransform();  // a painter may leave one for the next frame
        gl->Clear(0xFF000000);
    };
    auto paintAlone = [&](const DispatchCase& c) {
        prepare(c.state);
        FrameDraw::getInstance()->Clear();
        if (c.painter)
            Printed([&] { c.painter(*m); });
        return gl->ReadLogicalScreen();
    };
    std::vector<std::vector<uint32_t>> painted;
    for (const DispatchCase& c : kDispatch)
        painted.push_back(paintAlone(c));
    auto expectEffect = [&](const Effect& e, int s, const std::vector<int>& before, bool flash, const std::string& out,
                            const char* line) {
        const std::vector<int> after = MenuMarks(*m, flash);
        for (size_t i = 0; i < std::size(kMenus); i++) {
            bool hit = flash ? after[i] != 0 : after[i] != before[i];
            EXPECT_EQ(hit, e.menu == kMenus[i].menu) << line << " for sub-state " << s << ", menu " << kMenus[i].name;
        }
        EXPECT_EQ(m->meMenuCtrlState, e.to == kStays ? s : e.to) << line << " for sub-state " << s;
        if (e.line) {
            EXPECT_NE(out.find(e.line), std::string::npos) << e.line << " for sub-state " << s;
        }
        if (e.mark) {
            EXPECT_TRUE(e.mark(*m)) << line << " for sub-state " << s;
        }
    };
    for (int s = -2; s <= 40; s++) {
        const DispatchCase* c = nullptr;
        for (const DispatchCase& d : kDispatch)
            c = d.state == s ? &d : c;
        auto run = [&](const char* line, const std::set<int>& noneSet, std::function<void()> op) {
            prepare(s);
            std::string out = Printed(op);
            bool printed = out.find(line) != std::string::npos;
            EXPECT_EQ(printed, noneSet.count(s) == 1) << line << " for sub-state " << s;
            return out;
        };
        std::vector<int> before;
        std::string out = run("Wrong state in mainmenu update()", noUpdate, [&] {
            before = MenuMarks(*m, false);
            m->m_bVideoReady = false;  // the entry step's mark, which its Paint then reads
            m->Update(0);
        });
        expectEffect(c ? c->update : kNone, s, before, false, out, "update");
        // The painter's own picture is taken just before the dispatch's: what
        // the other rows' handlers changed shows in both alike.
        const std::vector<uint32_t> own = c ? paintAlone(*c) : std::vector<uint32_t>();
        std::vector<uint32_t> picture;
        run("Wrong state in mainmenu paint()", noPaint, [&] {
            m->Paint();
            picture = gl->ReadLogicalScreen();
        });
        if (c) {
            EXPECT_EQ(m->meMenuCtrlState, c->paintTo == kStays ? s : c->paintTo) << "paint for sub-state " << s;
            const size_t k = c - kDispatch, apart = PixelsApart(picture, own);
            for (size_t i = 0; i < painted.size() && c->painter; i++) {
                if (kDispatch[i].painter && painted[i] != painted[k]) {
                    EXPECT_LT(apart, PixelsApart(picture, painted[i]))
                        << "paint for sub-state " << s << " looks like sub-state " << kDispatch[i].state;
                }
            }
        }
        out = run("Wrong state in mainmenu handleinput()", noInput, [&] {
            ReleaseOver(c ? c->tap : kBack);
            m->HandleInput();
            ClearRelease(c ? c->tap : kBack);
        });
        expectEffect(c ? c->input : kNone, s, {}, true, out, "input");
    }
}

// A sub-state without a case is said once by each place, not on each frame
// it lasts; a later one is said again.
TEST_F(MenuState, AWrongStateIsSaidOnceByEachPlace) {
    CGameStateMainMenu* m = Enter();
    Frame();
    auto frames = [&](int state, int count) {
        m->meMenuCtrlState = (S::EMainMenuState)state;
        return Printed([&] {
            for (int i = 0; i < count; i++) {
                m->Update(0);
                m->Paint();
                m->HandleInput();
            }
        });
    };
    auto times = [](const std::string& out, const std::string& line) {
        size_t n = 0;
        for (size_t at = out.find(line); at != std::string::npos; at = out.find(line, at + 1))
            n++;
        return n;
    };
    std::string out = frames(S::eMainMenu_Count, 5) + frames(40, 3);
    for (const char* place : {"update()", "paint()", "handleinput()"})
        EXPECT_EQ(times(out, std::string("Wrong state in mainmenu ") + place), 2u) << place << out;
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
