/*
 * Social screens are tested here against a service process with five accounts. SetUp prepares the
 * service and the layer's folder but creates no application object; StartAs does that and logs the
 * shared services in. ServicePeer objects play the other people over the same folder, so a test
 * can have friends made or requests sent from the far side. Results are awaited by pumping frames,
 * or counted from the lines the service prints.
 */
#include "SocialServiceKit.h"

#include "NEW_STYLE_Game/VQLiveInputBox.h"
#include "NEW_STYLE_Game/VQLiveMenu.h"
#include "NEW_STYLE_Game/VQLiveStateEdit.h"
#include "Online/Web/CDozaSocket.h"
#include "Online/Web/VQZephnetUser.h"

#include <dirent.h>

#include <gtest/gtest.h>

extern char* g_vqliveAdsolutePath;

const char* const SocialServiceTest::kLongName = "a_sender_name_of_20c";

namespace {

// Links every file of from into to, so the layer finds its packs there.
void LinkFiles(const std::string& from, const std::string& to) {
    DIR* dir = opendir(from.c_str());
    if (!dir)
        return;
    while (dirent* e = readdir(dir)) {
        const std::string name = e->d_name;
        // oconf.bar is left out because SetUp has already written the test's own. The result of
        // symlink is deliberately discarded; a name that already exists simply stays as it is.
        if (name != "." && name != ".." && name != "oconf.bar")
            (void)!symlink((from + "/" + name).c_str(), (to + "/" + name).c_str());
    }
    closedir(dir);
}

}  // namespace

void SocialServiceTest::SetUp() {
    SocialUiTest::SetUp();
    if (IsSkipped())
        return;
    vqlive::CDozaSocket::Startup();
    service.reset(new OnlineService(folder.Path() + "service.db"));
    for (const char* name : {"ann", "bob", "carl", "dave", kLongName})
        ASSERT_TRUE(service->AddAccount(name, std::string(name) + "-pw"));
    ASSERT_TRUE(service->Start()) << service->Output();
    TempDir* layer = &folder;
    mFolderPath = layer->Path() + "layer";
    // This write precedes LinkFiles, which does not create the folder it links into.
    layer->Write("layer/oconf.bar", "TGI:" + std::string(OnlineService::PRODUCT_ID) + "\nZephnetURL:http://127.0.0.1:" +
                                        std::to_string(service->WebPort()) + "/ope/GenericZephnet_v1.php\nZNPHPVerNo:3\n");
    LinkFiles(ZAX_APP_DIR, mFolderPath);
    // The base's SetUp has already redirected the global, so the value saved here is the base's
    // path. TearDown restores it first, and the base then restores the one from before the test.
    mSavedPath = g_vqliveAdsolutePath;
    g_vqliveAdsolutePath = const_cast<char*>(mFolderPath.c_str());
}

void SocialServiceTest::TearDown() {
    if (!IsSkipped()) {
        // The application object goes while the service, the sockets and the path are still in
        // place. Setting app to null keeps the base from deleting it twice.
        delete app;
        app = nullptr;
        g_vqliveAdsolutePath = mSavedPath;
        service.reset();
        vqlive::CDozaSocket::Clearup();
    }
    SocialUiTest::TearDown();
}


bool SocialServiceTest::PumpWhileBusy() {
    // PlainScreen never reports itself busy, so with one on top this returns true without running
    // a frame.
    return PumpUntil([this] { return !app->GetCurState()->IsProcess(); });
}

PlainScreen* SocialServiceTest::StartAs(const char* name) {
    PlainScreen* screen = Start();
    const std::string password = std::string(name) + "-pw";
    VQLiveState::m_vq_login->SendLogin(name, password.c_str(), 0, 1, false, nullptr, "EN", "");
    EXPECT_TRUE(PumpUntil([] { return VQLiveState::m_vq_login->IsLoggedIn(); })) << name;
    const char* uid = VQLiveState::m_vq_login->GetUID();
    // Only the login component learns the uid by itself; the other three are given it before their
    // first request.
    VQLiveState::m_vq_message->SetUID(uid);
    VQLiveState::m_vq_user->SetUID(uid);
    VQLiveState::m_vq_userFriend->SetUID(uid);
    VQLiveState::m_vq_user->sendGetUserInfo(name);
    // EXPECT is used because gtest's ASSERT macros need a void function; after a failed login the
    // code therefore still runs on to here.
    EXPECT_TRUE(PumpUntil([name] {
        const char* own = VQLiveState::m_vq_user->getUserName();
        return own && std::string(own) == name;
    }));
    return screen;
}

void SocialServiceTest::EnterText(const char* text) {
    auto* edit = static_cast<VQLiveStateEdit*>(app->GetCurState());
    ASSERT_EQ(VQLIVE_STATE_EDIT, edit->State());
    // The keyboard's backspace hands the entry what the keyboard holds.
    edit->GetKeyboard()->setInputBoxString((std::string(text) + "x").c_str());
    Tap(380, 260);
    ASSERT_STREQ(text, edit->GetText());
    TapRect(edit->GetButtons()->GetItemById(VQLiveState::kGoId)->GetRect());
    Frames(8);
}

std::unique_ptr<ServicePeer> SocialServiceTest::Peer(const char* name) {
    std::unique_ptr<ServicePeer> peer(new ServicePeer(mFolderPath));
    EXPECT_TRUE(peer->LogIn(name, (std::string(name) + "-pw").c_str())) << name;
    return peer;
}

void SocialServiceTest::MakeFriends(const char* from, const char* to, int answer) {
    std::unique_ptr<ServicePeer> asker = Peer(from);
    asker->friends.sendAddUserFriend(to, "hello");
    ASSERT_EQ("success 59 []", asker->Await(asker->friends));
    // Only a negative answer stops here; 0, a refusal, is sent to the service just like 1.
    if (answer < 0)
        return;
    std::unique_ptr<ServicePeer> other = Peer(to);
    other->friends.sendConfirmUserFriend(from, answer);
    ASSERT_EQ("success 62 []", other->Await(other->friends));
}

size_t SocialServiceTest::Served(int function, size_t atLeast) {
    // The line end is part of the pattern, so that counting function 5 does not also count 59.
    const std::string line = "zaxservice: web function " + std::to_string(function) + "\n";
    if (atLeast > 0)
        service->WaitForOutput(line, atLeast, 20);
    else
        service->WaitForOutput(line, 1000000, 1);
    return Occurrences(service->Output(), line);
}
