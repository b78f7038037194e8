/*
 * Drives the social layer against a separately started service and reports which requests reached
 * it. SetUp links the application's files into a temporary folder and places the service's
 * database there; accounts and friendships are seeded before StartService launches the service and
 * writes its port into the settings. StartLoggedIn then brings up the application, logs in and
 * discards the requests this caused, so a test counts from its own first action. The counts are
 * parsed from the service's printed output, with mSeen marking how far it has been read.
 */
#include "DetailKit.h"

#include "NEW_STYLE_Game/VQLiveState.h"
#include "Online/Common/Base64.h"
#include "Online/Web/VQZephnetLogin.h"
#include "Online/Web/VQZephnetMessage.h"
#include "Online/Web/VQZephnetUser.h"
#include "Online/Web/VQZephnetUserFriend.h"
#include "support/TestPictures.h"
#include "support/WebFakes.h"


#include <filesystem>

extern char* g_vqliveAdsolutePath;

namespace fs = std::filesystem;

DetailTest::Stores::Stores(const std::string& path) {
    // The other two stores are built over accounts, so it is opened before social is prepared.
    accounts.Open(path);
    social.Prepare();
}

std::string DetailTest::Stores::Uid(const std::string& name) {
    std::string uid;
    social.UidOf(name, uid);
    return uid;
}

// The packs the layer reads come from the application folder; the service
// settings and the picture cache are the test's own.
void DetailTest::SetUp() {
    SocialUiTest::SetUp();
    // A skip in the base class returns only from the base's SetUp, so it has to be checked again
    // here.
    if (IsSkipped())
        return;
    for (const auto& entry : fs::directory_iterator(ZAX_APP_DIR)) {
        const std::string name = entry.path().filename().string();
        // These are links, not copies: writing through one would change the application's own
        // file, so a file the test sets for itself must not be linked. Subfolders are left out.
        if (name != "oconf.bar" && entry.is_regular_file())
            fs::create_symlink(entry.path(), dir.Path() + name);
    }
    mDbPath = dir.Path() + "service.db";
    service.reset(new OnlineService(mDbPath));
    // The global only borrows this text; it must not be freed, nor used after the string behind it
    // is gone.
    g_vqliveAdsolutePath = const_cast<char*>(dir.Path().c_str());
}

void DetailTest::TearDown() {
    if (!IsSkipped()) {
        // The application goes while the service still exists, and the null keeps the base class
        // from seeing a dead pointer.
        delete app;
        app = nullptr;
        service.reset();
    }
    SocialUiTest::TearDown();
}

void DetailTest::AddAccounts(const std::vector<std::string>& names) {
    for (const auto& n : names)
        ASSERT_TRUE(service->AddAccount(n, "pw")) << n;
}

void DetailTest::MakeFriends(const std::string& a, const std::string& b) {
    auto s = OpenStores();
    ASSERT_TRUE(s->social.RequestFriend(s->Uid(a), s->Uid(b)));
    // The answer comes from b, so the uids swap places.
    ASSERT_TRUE(s->social.AnswerFriend(s->Uid(b), s->Uid(a), true));
}

bool DetailTest::StartService() {
    if (!service->Start())
        return false;
    // The port is known only once the service runs, so the settings are written after Start and
    // before the application is created.
    webtest::WriteConfig(dir, "http://127.0.0.1:" + std::to_string(service->WebPort()) + "/ope/GenericZephnet_v1.php",
                         OnlineService::PRODUCT_ID);
    return true;
}


bool DetailTest::StartLoggedIn(const std::string& name) {
    Start();
    webtest::RecordingObserver rec;
    const bool done = LogInAs(name, rec);
    // The loop runs only after a failed login and turns each recorded event into a failure
    // message.
    for (size_t i = 0; !done && i < rec.events.size(); ++i)
        ADD_FAILURE() << "while logging in: " << rec.events[i].substr(0, 200);
    // The services must not keep the recorder once it is gone.
    app->GetCurState()->RegisterOnlineObject();
    NewRequests();
    return done;
}

// The login, the profile and the friend list, each answered to rec.
bool DetailTest::LogInAs(const std::string& name, webtest::RecordingObserver& rec) {
    // The keep-alive (16) may answer in between; it is left out.
    auto answered = [&](size_t n, const char* head) {
        return PumpUntil([&] {
                   // Erasing at index 0 wraps i to the largest size_t, and the loop's ++i brings
                   // it back to 0, so no event is passed over.
                   for (size_t i = 0; i < rec.events.size(); ++i)
                       if (rec.events[i].find(" 16 ") == 7)  // "success 16 ..." or "failure 16 ..."
                           rec.events.erase(rec.events.begin() + long(i--));
                   return rec.events.size() >= n;
               }) &&
               rec.events[n - 1].compare(0, 10, head) == 0;
    };
    VQLiveState::m_vq_login->RegisterObserver(&rec);
    VQLiveState::m_vq_user->RegisterObserver(&rec);
    VQLiveState::m_vq_userFriend->RegisterObserver(&rec);
    VQLiveState::m_vq_login->SendLogin(name.c_str(), "pw", 0, 1, false, nullptr, "EN", nullptr);
    if (!answered(1, "success 15"))
        return false;
    // The uid exists only after a successful login, so the other services get it here, before the
    // profile and friend list are requested.
    const char* uid = VQLiveState::m_vq_login->GetUID();
    VQLiveState::m_vq_user->SetUID(uid);
    VQLiveState::m_vq_userFriend->SetUID(uid);
    VQLiveState::m_vq_message->SetUID(uid);
    VQLiveState::m_vq_user->sendGetUserInfo(nullptr);
    if (!answered(2, "success 81"))
        return false;
    VQLiveState::m_vq_userFriend->sendGetUserFriends(0, 0);
    return answered(3, "success 61");
}

std::vector<int> DetailTest::NewRequests(bool settle) {
    const std::string mark = "zaxservice: web function ";
    const std::string& out = service->Output();
    // The service prints before it answers: what was answered is in the pipe.
    // Settling also gives a request still on its way 100 ms to show.
    for (size_t before = ~size_t(0); settle && before != out.size();) {
        before = out.size();
        // No output can satisfy ~size_t(0), so the call waits out its time while gathering output.
        // The loop ends once a wait adds nothing.
        service->WaitForOutput(mark, ~size_t(0), 1);
    }
    service->ReadPrinted();
    std::vector<int> numbers;
    for (size_t at = out.find(mark, mSeen); at != std::string::npos; at = out.find(mark, at + 1)) {
        const int number = atoi(out.c_str() + at + mark.size());
        // The keep-alive comes on its own clock.
        if (number != VQLiveState::kKeepAliveRequest)
            numbers.push_back(number);
        // One past the start of the last mark, so the next call cannot count it twice: a mark at
        // 40 leaves 41. Keep-alives move it too.
        mSeen = at + 1;
    }
    return numbers;
}

std::vector<int> DetailTest::Requests(size_t n) {
    std::vector<int> got;
    PumpUntil([&] {
        // No settling here, since that would hold up the frames being pumped.
        for (int r : NewRequests(false))
            got.push_back(r);
        return got.size() >= n;
    });
    Frames(20);
    // The frames may have set off further requests, so the list can be longer than n; after a
    // timeout it is shorter. Requests(0) thus shows that nothing was sent.
    for (int r : NewRequests())
        got.push_back(r);
    return got;
}

bool DetailTest::LocalFile(const std::string& name) const { return fs::exists(dir.Path() + name); }

std::string DetailTest::PictureText() {
    const std::vector<unsigned char> png = MakePng(4, 4, true, [](int x, int y) { return 0xFF000000u | unsigned(x * 60 + y); });
    char* text = nullptr;
    int length = 0;
    vqlive::base64_encode(reinterpret_cast<const char*>(png.data()), int(png.size()), text, length);
    std::string out(text, size_t(length));
    // The encoder allocates the text and the caller frees it with delete[].
    delete[] text;
    return out;
}
