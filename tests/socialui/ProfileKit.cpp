/*
 * Profile screen tests run here against a live online service on loopback. SetUp fills a data
 * folder, starts the service, writes its address into the layer's settings and creates the
 * application object last, so that everything it reads is in place. A test then logs in, pushes
 * the screen and pumps frames while the service answers from its own process. What happened is
 * checked from outside the screen: the service's printed lines tell which web functions it saw,
 * and a second opening of its database file seeds or reads rows.
 */
#include "ProfileKit.h"

#include "AccountStore.h"
#include "support/QuickAccountStore.h"
#include "CredentialStore.h"
#include "NEW_STYLE_Game/CVQLive.h"
#include "Online/Common/Base64.h"
#include "Online/Web/CDozaSocket.h"
#include "Online/Web/VQZephnetLogin.h"
#include "Online/Web/VQZephnetUser.h"
#include "ProfileStore.h"
#include "support/TestPictures.h"
#include "support/WebFakes.h"

#include <dirent.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>

extern char* g_vqliveAdsolutePath;

namespace {

const char kWebPath[] = "/ope/GenericZephnet_v1.php";
// The function number follows this prefix directly, which Functions() relies on when it parses
// from the prefix's end.
const char kFunctionLine[] = "zaxservice: web function ";

// An 8-pixel checkerboard: (8, 0) gives 1, odd, and the blue value; (8, 8) gives 2, even, and the
// other one.
unsigned Stripes(int x, int y) { return ((x / 8 + y / 8) % 2) ? 0xFF2060C0u : 0xFFE0A020u; }

// Links every file of the application folder into dir, so the layer finds
// its packs there while its settings and saved files stay the test's.
void LinkAppFiles(const std::string& dir) {
    DIR* d = opendir(ZAX_APP_DIR);
    if (!d)
        return;
    while (dirent* e = readdir(d)) {
        // oconf.bar stays out because a link would let a write to that name in dir go through to
        // the application's own file.
        if (e->d_name[0] == '.' || strcmp(e->d_name, "oconf.bar") == 0)
            continue;
        std::string from = std::string(ZAX_APP_DIR) + e->d_name;
        // Both folders are joined to the name without a separator, so dir and ZAX_APP_DIR have to
        // end in '/'.
        std::string to = dir + e->d_name;
        if (symlink(from.c_str(), to.c_str()) != 0)
            ADD_FAILURE() << "cannot link " << from;
    }
    closedir(d);
}

}  // namespace

void ProfileTest::SetUp() {
    SocialUiTest::SetUp();
    if (IsSkipped())
        return;
    vqlive::CDozaSocket::Startup();
    LinkAppFiles(data.Path());
    // Saved passwords stay in the test's folder, never in the user's store.
    CredentialStore::GetInstance()->SetFolder((data.Path() + "credentials/").c_str());
    // WithStore() opens this same file, so the name has to match there.
    service.reset(new OnlineService(data.Path() + "service.db"));
    for (const char* name : {"ann", "bob", "cid", "dan", "eve"})
        ASSERT_TRUE(service->AddAccount(name, "s3cret"));
    ASSERT_TRUE(service->Start()) << service->Output();
    webtest::WriteConfig(data, "http://127.0.0.1:" + std::to_string(service->WebPort()) + kWebPath,
                         OnlineService::PRODUCT_ID);
    // The data folder without its trailing '/': the layer adds its own.
    msDataPath = data.Path().substr(0, data.Path().size() - 1);
    // The global borrows msDataPath's buffer: the string must not change while the layer uses it.
    // The base's TearDown puts the earlier pointer back.
    g_vqliveAdsolutePath = const_cast<char*>(msDataPath.c_str());
    // setenv copies its value, so the temporary string may die here.
    setenv("ZAX_MEDIA_FOLDER", media.Path().substr(0, media.Path().size() - 1).c_str(), 1);
    isAvatarChanged = false;
    Start();
}

// The base goes first because it deletes the application object, which may still use the service
// and the sockets. This branch also runs after a failed ASSERT in SetUp, since gtest calls
// TearDown then too; a skipped test has set up nothing of this class.
void ProfileTest::TearDown() {
    if (!IsSkipped()) {
        SocialUiTest::TearDown();
        service.reset();
        vqlive::CDozaSocket::Clearup();
        unsetenv("ZAX_MEDIA_FOLDER");
        CredentialStore::GetInstance()->SetFolder("/nonexistent-zax-test/");
        return;
    }
    SocialUiTest::TearDown();
}

// The condition is tested before each frame and once more after the last, so even frames = 0 gives
// it one chance. The default of 4000 naps of 1 ms bounds the wait at a little over four seconds.
bool ProfileTest::Pump(const std::function<bool()>& done, int frames) {
    for (int i = 0; i < frames; ++i) {
        if (done())
            return true;
        Frames(1);
        usleep(1000);
    }
    return done();
}

// The login runs on a component of its own, pumped here without application frames; its uid and
// the password are then copied into the shared user record. That record must already exist, so
// Start() comes before this.
bool ProfileTest::LogIn(const std::string& name, const std::string& password, bool seed) {
    webtest::RecordingObserver observer;
    vqlive::VQZephnetLogin login(data.Path().c_str());
    login.RegisterObserver(&observer);
    login.SendLogin(name.c_str(), password.c_str(), 0, 1, false, nullptr, "EN", nullptr);
    // Up to 5000 rounds of 2 ms, about ten seconds, for the first event of either kind.
    for (int i = 0; i < 5000 && observer.events.empty(); i++) {
        login.Update();
        usleep(2000);
    }
    // The reply's payload (the terms stamp) is the post-login chain's business.
    if (observer.events.size() != 1 || observer.events[0].compare(0, 11, "success 15 ") != 0)
        return false;
    vqlive::VQZephnetUser* user = VQLiveState::m_vq_user;
    user->SetUID(login.GetUID());
    user->setPassword(password.c_str());
    std::string email = name + "@example.org";
    if (seed) {
        // The update has to be finished before the same user component is asked for the details,
        // hence the Settle() between the two requests.
        user->sendUpdateUserInfo(email.c_str(), 0, "DE", nullptr, nullptr, -1, nullptr);
        if (!Settle())
            return false;
    }
    user->sendGetUserInfo(nullptr);
    // An idle service alone does not prove success, so the name that was loaded is compared as
    // well.
    return Settle() && user->getUserName() && name == user->getUserName();
}

VQLiveStateProfile* ProfileTest::OpenProfile() {
    VQLiveStateProfile* p = new VQLiveStateProfile(app);
    EXPECT_TRUE(app->PushVQLiveState(p));
    Frames(2);
    return p;
}

std::vector<int> ProfileTest::Functions() {
    // Whatever the service printed by now (a wait that cannot succeed).
    service->WaitForOutput(kFunctionLine, size_t(-1), 1);
    std::vector<int> out;
    const std::string& text = service->Output();
    // atoi stops at the first non-digit, so "web function 15" and a line end yield 15. The search
    // resumes one character on, which keeps the service's order.
    for (size_t at = text.find(kFunctionLine); at != std::string::npos; at = text.find(kFunctionLine, at + 1))
        out.push_back(atoi(text.c_str() + at + strlen(kFunctionLine)));
    return out;
}

// The wait's result is dropped: after a timeout the list is shorter than count, and it may also be
// longer. With mark 2 and 15, 17, 59, 61 seen, the result is 59, 61; a mark past the end gives an
// empty list.
std::vector<int> ProfileTest::FunctionsAfter(size_t mark, size_t count) {
    service->WaitForOutput(kFunctionLine, mark + count, 50);
    std::vector<int> all = Functions();
    return mark < all.size() ? std::vector<int>(all.begin() + long(mark), all.end()) : std::vector<int>();
}

// Both stores live only for this call, so use must not keep references to them. The result is
// false when the file does not open, when a given name is unknown, or when use itself says so.
bool ProfileTest::WithStore(const std::string& name, const std::function<bool(ProfileStore&, const std::string&)>& use) {
    QuickAccountStore accounts;
    ProfileStore profiles(accounts);
    std::string uid;
    if (!accounts.Open(data.Path() + "service.db") || (!name.empty() && !profiles.UidOf(name, uid)))
        return false;
    return use(profiles, uid);
}

std::string ProfileTest::AddOwnAvatar(const std::string& name, int w, int h) {
    std::vector<unsigned char> png = MakePng(w, h, true, Stripes);
    char* text = nullptr;
    int length = 0;
    vqlive::base64_encode(reinterpret_cast<const char*>(png.data()), int(png.size()), text, length);
    const std::string base64(text, size_t(length));
    // The encoder allocates the text and the caller releases it with delete[]; the copy above is
    // made first.
    delete[] text;
    ProfileStore::CustomAvatar made;
    WithStore(name, [&](ProfileStore& profiles, const std::string& uid) { return profiles.AddCustomAvatar(uid, base64, made); });
    // WithStore's verdict is dropped, so after a failure this is the id of an untouched record.
    return made.id;
}

std::vector<std::string> ProfileTest::OwnAvatars(const std::string& name) {
    std::vector<ProfileStore::CustomAvatar> avatars;
    WithStore(name, [&](ProfileStore& profiles, const std::string& uid) { return profiles.CustomAvatars(uid, avatars); });
    std::vector<std::string> ids;
    for (const auto& a : avatars)
        ids.push_back(a.id);
    return ids;
}

std::string ProfileTest::AvatarPicture(const std::string& id) {
    std::string picture;
    // The picture is looked up by its own id, so no user name is needed.
    WithStore("", [&](ProfileStore& profiles, const std::string&) { return profiles.CustomAvatarPicture(id, picture); });
    return picture;
}

std::string FromBase64(const std::string& text) {
    char* bytes = nullptr;
    int length = 0;
    vqlive::base64_decode(text.data(), int(text.size()), bytes, length);
    // The explicit length keeps zero bytes in the picture, and a null result becomes an empty
    // string.
    std::string out(bytes ? bytes : "", bytes ? size_t(length) : 0);
    delete[] bytes;
    return out;
}

bool PngHeader(const std::string& png, int& width, int& height, int& colourType) {
    // 26 bytes reach through the colour type: signature at 0, chunk length at 8, "IHDR" at 12,
    // width at 16, height at 20, bit depth at 24, colour type at 25. The size test comes first so
    // that the later reads stay in range; on false the outputs are left untouched.
    if (png.size() < 26 || png.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0 || png.compare(12, 4, "IHDR") != 0)
        return false;
    // PNG stores its numbers with the high byte first: 00 00 00 40 is 64.
    auto be32 = [&](size_t at) {
        return int((unsigned char)png[at]) << 24 | int((unsigned char)png[at + 1]) << 16 |
               int((unsigned char)png[at + 2]) << 8 | int((unsigned char)png[at + 3]);
    };
    width = be32(16);
    height = be32(20);
    colourType = (unsigned char)png[25];
    return true;
}
