/*
 * Runs a menu test against a live online service with two accounts, reached over loopback, and
 * drives the screens by simulated touches. SetUp starts the service before it points the web and
 * game clients at its ports, and ends on the multiplayer mode screen. From there TapOnline and
 * LogIn lead on to the action menu. Uid and Sql open the service's database file directly, while
 * OtherPlayer talks to the game port over its own link. TearDown resets the global pointers and
 * settings, which would otherwise outlast the fixture.
 */
#include "OnlineMenuFixture.h"

// The menu's fixture (with the shell's) is built into each program that uses it.
#include "mainmenu/MenuFixture.cpp"

#include <sqlite3.h>
#include <unistd.h>

#include "API/HttpThread.h"
#include "AccountStore.h"
#include "support/QuickAccountStore.h"
#include "CMatchCanvas.h"
#include "SocialEntry.h"
#include "cString.h"
#include "support/TouchSupport.h"

namespace {
const int kMultiplayer = 69;

// One length byte goes before the text, so "room" is sent as 4 and its four letters; above 255
// characters the length would wrap.
std::string Str(const std::string& text) { return char(text.size()) + text; }

// Highest byte first: 4321 becomes 00 00 10 E1 in hex.
std::string Int(int v) { return std::string{char(v >> 24), char(v >> 16), char(v >> 8), char(v)}; }

// Letters map to buttons 10 to 35 and digits to 36 to 45, so '7' gives 43. Other characters fall
// into the letter sum: 'A' would give -22.
int KeyOf(char c) {
    if (c == '_')
        return 415;
    if (c >= '0' && c <= '9')
        return 36 + (c - '0');
    return 10 + (c - 'a');
}
}  // namespace

void OnlineMenuFixture::SetUp() {
    MenuFixture::SetUp();
    // A skip in the base SetUp only returns from that call, so it has to be checked again here.
    if (IsSkipped())
        return;
    msDbDir = saves.Path() + "service/";
    msSocialDir = saves.Path();
    ASSERT_EQ(system(("mkdir -p " + msDbDir).c_str()), 0);
    // The global points into msSocialDir's own buffer, so that string must not change until
    // TearDown clears the pointer.
    g_vqliveAdsolutePath = &msSocialDir[0];
    service.reset(new OnlineService(DbPath()));
    ASSERT_TRUE(service->AddAccount("ann", "pw_123"));
    ASSERT_TRUE(service->AddAccount("bob", "bob_pw"));
    ASSERT_TRUE(service->Start()) << service->Output();
    PointWebAtLoopback(service->WebPort());
    Zephnet::SetServiceAddress("127.0.0.1", service->GamePort());
    Zephnet::SetProductId(OnlineService::PRODUCT_ID);
    AddUser("Ann");
    CGameProfile::getInstance()->msProfile.miCurUser = 0;
    CMatchCanvas::SetRecorder(&canvas, true);
    OpenMode();
}

void OnlineMenuFixture::TearDown() {
    CMatchCanvas::SetRecorder(nullptr, true);
    Zephnet::release();
    HttpThread::SetJob(nullptr);
    HttpThread::SetSettings(HttpSettings());
    Zephnet::SetProductId("1");
    g_vqliveAdsolutePath = nullptr;
    // Still null when SetUp returned early on a skip, since TearDown runs even then.
    if (service)
        service->Stop();
    MenuFixture::TearDown();
}

// Frames pace at no more than 100 a second, so that the screens' frame-counted
// time-outs (1800 frames for a login) stay far above what a loaded machine
// needs to answer.
void OnlineMenuFixture::Nap() { usleep(10000); }

CGameStateMainMenu* OnlineMenuFixture::OpenMode() {
    menu = Enter();
    game->SetMenuTextPack(new cString(langTextFilename[0]));
    Frame();
    Tap(kMultiplayer);
    Settle();
    EXPECT_EQ(menu->meMenuCtrlState, CGameState::eMainMenu_MUltiplayMode);
    return menu;
}

void OnlineMenuFixture::TapOnline() {
    Tap(kOnline);
    Settle(40);
}

void OnlineMenuFixture::Touch(int button) {
    int x = 0, y = 0;
    ButtonPoint(button, x, y);
    SendTouch(eTestTouchBegin, x, y);
    for (int i = 0; i < 2; i++) {
        CTouchScreen::GetInstance()->Update();
        Frame();
    }
    SendTouch(eTestTouchEnd, x, y);
    for (int i = 0; i < 2; i++) {
        CTouchScreen::GetInstance()->Update();
        Frame();
    }
}

void OnlineMenuFixture::Type(const char* text) {
    for (const char* c = text; *c; c++)
        Tap(KeyOf(*c));
}

bool OnlineMenuFixture::LogIn(const char* name, const char* password, bool remember) {
    Touch(kNameField);
    Type(name);
    Touch(kPswField);
    Type(password);
    if (remember)
        Tap(kRemember);
    Tap(kLogin);
    // A refused login returns false only after all 4000 frames, well past the form's own time-out.
    return FramesUntil([this] { return menu->meMenuCtrlState == CGameState::eMainMenu_OnlineAction; });
}

bool OnlineMenuFixture::PaintsText(int id) {
    // Without this, text from an earlier paint would count as a match.
    canvas.Clear();
    game->Paint();
    return canvas.HasText(CGameState::MenuText(id));
}

std::string OnlineMenuFixture::Uid(const std::string& name, const std::string& password) {
    QuickAccountStore store;
    std::string uid;
    EXPECT_TRUE(store.Open(DbPath()));
    EXPECT_EQ(store.Login(name, password, uid), AccountStore::eLoginOk) << name;
    // With a live web session, as the game's own login gives.
    int stamp = 0;
    EXPECT_TRUE(store.StartSession(uid, stamp)) << name;
    return uid;
}

void OnlineMenuFixture::Sql(const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(DbPath().c_str(), &db), SQLITE_OK);
    // The running service may hold a lock on the file; wait up to two seconds for it instead of
    // failing at once.
    sqlite3_busy_timeout(db, 2000);
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sql;
    sqlite3_close(db);
}

OtherPlayer::OtherPlayer(int port, const std::string& uid) : mLink(port) {
    // Both opening messages go out before the single "ss" is awaited. The chain stops at the first
    // failure and leaves mbOk false.
    mbOk = mLink.Send("sw" + Int(4321)) && mLink.Send("sr" + Int(4321)) && mLink.Next() == "ss" &&
           mLink.Send("gri" + Str(uid) + Int(0)) && mLink.Next() == "gris";
}

bool OtherPlayer::CreateRoom() { return mLink.Send("grc" + Str("room") + Str("")) && mLink.Next() == "grcs"; }

bool OtherPlayer::Join(const std::string& room) { return mLink.Send("grj" + Str(room)) && mLink.Next() == "grjs"; }

// True means only that the request was sent, as no reply is read.
bool OtherPlayer::Kick(const std::string& name) { return mLink.Send("grk" + Str(name)); }

bool OtherPlayer::Leave() { return mLink.Send("grq"); }
