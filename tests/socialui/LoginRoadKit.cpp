/*
 * Drives the application's login screens by touch against servers on loopback. One chat server
 * serves the whole suite, while each test gets its own folder and online service from SetUp. Open
 * then creates the application and points its chat at that server, so it has to come after SetUp
 * and before any tapping or typing. What the screens asked of the service is read back from the
 * service's printed output.
 */
#include "LoginRoadKit.h"

#include "CredentialStore.h"
#include "NEW_STYLE_Game/VQLiveInputBox.h"
#include "NEW_STYLE_Game/VQLiveMenu.h"
#include "NEW_STYLE_Game/VQLiveStateEdit.h"
#include "Online/Chat/VQZephnetChat.h"
#include "support/WebFakes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>

extern char* g_vqliveAdsolutePath;

std::unique_ptr<ChatServer> LoginRoadTest::smChat;
bool LoginRoadTest::smChatUp = false;

namespace {
const char* const kPacks[] = {"vql_font.pak", "vql_res.pak", "vql_str.pak"};
}

void LoginRoadTest::SetUpTestSuite() {
    smChat.reset(new ChatServer());
    // The users are added only if the server started. The result is kept so that each test's SetUp
    // can fail with the server's log.
    smChatUp = smChat->Start() && smChat->AddUser("ann", "annpass") && smChat->AddUser("newbie", "newpass");
}

void LoginRoadTest::TearDownTestSuite() { smChat.reset(); }

void LoginRoadTest::SetUp() {
    SocialUiTest::SetUp();
    // A skip in the base's SetUp only leaves that function, so it has to be asked for here.
    if (IsSkipped())
        return;
    ASSERT_TRUE(smChatUp) << "prosody did not start:\n" << smChat->Log();
    // Still ends in '/', which the joined file names below rely on. The slash is dropped only
    // after the last of them.
    mFolder = dir.Path();
    for (const char* pack : kPacks)
        ASSERT_EQ(0, symlink((std::string(ZAX_APP_DIR) + pack).c_str(), (mFolder + pack).c_str())) << pack;
    service.reset(new OnlineService(mFolder + "service.db"));
    ASSERT_TRUE(service->AddAccount("ann", "annpass"));
    ASSERT_TRUE(service->Start()) << service->Output();
    webtest::WriteConfig(dir, "http://127.0.0.1:" + std::to_string(service->WebPort()) + "/ope/GenericZephnet_v1.php",
                         OnlineService::PRODUCT_ID);
    // The folder without its trailing '/'.
    mFolder.pop_back();
    // The global points into mFolder's own buffer, so mFolder must not be changed while the
    // application may read it.
    g_vqliveAdsolutePath = &mFolder[0];
    CredentialStore::GetInstance()->SetFolder(g_vqliveAdsolutePath);
}

// The base closes the application object and restores the data folder.
void LoginRoadTest::TearDown() {
    SocialUiTest::TearDown();
    service.reset();
}

void LoginRoadTest::Open(int lang) {
    app = new CVQLive(nullptr, nullptr, nullptr, lang, nullptr, true);
    app->Update();
    vqlive::VQZephnetChat* chat = VQLiveState::m_vq_chat;
    ASSERT_TRUE(chat);
    chat->SetServer("127.0.0.1");
    chat->SetServerPort(smChat->Port());
    chat->SetDomain(smChat->Domain());
    chat->SetConferenceDomain(smChat->RoomDomain());
    chat->SetRequireTls(false);
    // The cast gives null for any other screen, so a test stops here unless the application opens
    // on the login.
    mLogin = dynamic_cast<VQLiveStateLogin*>(app->GetCurState());
    ASSERT_TRUE(mLogin);
}

void LoginRoadTest::CloseApp() {
    delete app;
    // Cleared so that the base's TearDown does not close the same object again.
    app = nullptr;
}

VQLiveStateLogin* LoginRoadTest::Login() { return mLogin; }

void LoginRoadTest::TapItem(const vqlive::_TouchRect& r) {
    Tap(r.x + r.width / 2, r.y + r.height / 2);
    Frames(VQLiveMenu::kClickFrames + 2);
}

void LoginRoadTest::Type(const char* text) {
    VQLiveStateEdit* edit = dynamic_cast<VQLiveStateEdit*>(app->GetCurState());
    ASSERT_TRUE(edit) << "no text entry screen";
    VQLiveInputBox* keys = edit->GetKeyboard();
    for (const char* c = text; *c; ++c) {
        // Keys are counted with the row markers "|d" left out.
        int index = -1;
        int n = 0;
        for (const char* p = keys->GetLayout(); *p && index < 0; ++p, ++n) {
            // A marker takes two characters and no number: in "q|dw", q is key 0 and w is key 1.
            if (*p == '|' && p[1])
                ++p, --n;
            else if (*p == *c)
                index = n;
        }
        ASSERT_GE(index, 0) << "no key " << *c;
        const vqlive::_TouchRect& r = keys->GetKeyRect(index);
        Tap(r.x + r.width / 2, r.y + r.height / 2);
    }
    // The whole text is compared, so the box must be empty when typing starts.
    ASSERT_STREQ(text, edit->GetText());
    // The keyboard's OK.
    Tap(350, 300);
    Frames(1);
}


std::vector<int> LoginRoadTest::Requests() {
    service->WaitForOutput("\n", 1000000, 1);
    std::vector<int> out;
    std::istringstream lines(service->Output());
    const std::string mark = "zaxservice: web function ";
    for (std::string line; std::getline(lines, line);) {
        // "zaxservice: web function 15" yields 15. Other lines and function 16 are left out, while
        // order and repeats are kept.
        if (line.compare(0, mark.size(), mark) != 0)
            continue;
        const int f = atoi(line.c_str() + mark.size());
        if (f != 16)
            out.push_back(f);
    }
    return out;
}

std::vector<int> LoginRoadTest::RequestsSince(size_t from) {
    std::vector<int> all = Requests();
    // A start beyond the end is cut to the size: of 5 requests, 3 gives the last two and 9 gives
    // none.
    return std::vector<int>(all.begin() + static_cast<long>(from < all.size() ? from : all.size()), all.end());
}

vqlive::_TouchRect ItemRect(VQLiveMenu* menu, int id) {
    VQLiveMenuItem* item = menu ? menu->GetItemById(id) : nullptr;
    return item ? item->GetRect() : vqlive::_TouchRect();
}
