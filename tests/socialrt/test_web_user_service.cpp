// The user service component against the online service program on
// loopback: registration, login, the profile, games and trophies, a picture
// uploaded and downloaded, countries, kept texts and advert pictures.
#include <gtest/gtest.h>

#include <unistd.h>

#include <functional>
#include <memory>

#include "AccountStore.h"
#include "support/QuickAccountStore.h"
#include "Online/Web/CDozaSocket.h"
#include "Online/Web/VQZephnetLogin.h"
#include "Online/Web/VQZephnetUser.h"
#include "ProfileStore.h"
#include "UserApi.h"
#include "UserDataStore.h"
#include "support/OnlineService.h"
#include "support/WebFakes.h"

using namespace vqlive;
using webtest::RecordingObserver;

namespace {

// Each test runs against its own database file and its own service, and Ask turns one request into
// one string. Those strings start with "success" or "failure", then the function number, then the
// returned text in brackets or an error code: "failure 11 48" is function 11 refused with error
// 48. Tests inside a TEST_F share nothing with each other, but the steps within one build on the
// earlier ones.
class WebUserService : public ::testing::Test {
protected:
    void SetUp() override {
        CDozaSocket::Startup();
        dbPath = dir.Path() + "service.db";
        service.reset(new OnlineService(dbPath));
        // The account and the trophies go into the database before the service starts, so it finds
        // them from its first request on.
        ASSERT_TRUE(service->AddAccount("ann", "s3cret"));
        SeedTrophies();
        ASSERT_TRUE(service->Start()) << service->Output();
        // The address needs the port, which is asked for once the service is up, and the config
        // has to lie in the folder before the component is created with that folder.
        webtest::WriteConfig(dir, "http://127.0.0.1:" + std::to_string(service->WebPort()) + WEB_PATH,
                             OnlineService::PRODUCT_ID);
        webtest::g_testNow = 100000;
        user.reset(new VQZephnetUser(dir.Path().c_str()));
        user->RegisterObserver(&observer);
        user->SetClock(webtest::TestClock);
    }
    // Reverse order of SetUp: the component goes while the service and the socket layer still
    // exist, and Clearup comes after the last user of sockets.
    void TearDown() override {
        user.reset();
        service.reset();
        CDozaSocket::Clearup();
    }
    void SeedTrophies() {
        QuickAccountStore store;
        ASSERT_TRUE(store.Open(dbPath));
        ProfileStore profiles(store);
        // GamesAndTrophies relies on this picture text: the icon of trophy 1 must come back as
        // QUJD, while the request for the icon of trophy 2 must fail.
        ASSERT_TRUE(profiles.AddTrophy(OnlineService::PRODUCT_ID, {1, "Win", "Win one game", 10, "x"}, "QUJD"));
        ASSERT_TRUE(profiles.AddTrophy(OnlineService::PRODUCT_ID, {2, "Sweep", "Win ten games", 50, ""}, ""));
        ASSERT_TRUE(profiles.SetText(AdvertPictureKey(3), "iVBO"));
    }
    // Sends with op and steps the component until the observer has heard
    // of it (at most 10 s); the last event.
    std::string Ask(const std::function<int(VQZephnetUser&)>& op) {
        // An answer is recognised by the event list growing, not by its content, so only one
        // request may be under way at a time.
        size_t before = observer.events.size();
        // A return of 0 means nothing is under way, so there is no waiting. An event raised during
        // the call itself is still passed on, and "not sent" is returned only when there was none.
        if (op(*user) == 0)
            return observer.events.size() > before ? observer.events.back() : "not sent";
        for (int i = 0; i < 5000 && observer.events.size() == before; i++) {
            user->Update();
            usleep(2000);
        }
        return observer.events.size() > before ? observer.events.back() : "no answer";
    }
    // Logs in through the login component and hands its user id on.
    bool LogIn(const char* name, const char* password) {
        RecordingObserver loginObserver;
        VQZephnetLogin login(dir.Path().c_str());
        login.RegisterObserver(&loginObserver);
        login.SendLogin(name, password, 0, 1, false, nullptr, "EN", nullptr);
        for (int i = 0; i < 5000 && loginObserver.events.empty(); i++) {
            login.Update();
            usleep(2000);
        }
        // The whole list is compared, so exactly one event with this text counts as a login. A
        // refusal and a missing answer both give false, and the user component then keeps the id
        // and password it had.
        if (loginObserver.events != std::vector<std::string>{"success 15 [gct||]"})
            return false;
        // The login component is local and ends with this function, so what later requests need is
        // copied into the user component here.
        user->SetUID(login.GetUID());
        user->setPassword(password);
        return true;
    }

    static constexpr const char* WEB_PATH = "/ope/GenericZephnet_v1.php";
    TempDir dir;
    std::string dbPath;
    std::unique_ptr<OnlineService> service;
    RecordingObserver observer;
    std::unique_ptr<VQZephnetUser> user;
};

}  // namespace

TEST_F(WebUserService, RegisterLogInAndKeepAProfile) {
    // The address, the country DE and the flag true given here are read back from the profile
    // after bob has logged in.
    EXPECT_EQ(Ask([](VQZephnetUser& u) { return u.sendRegister("bob", "pw1", "b@x.org", "DE", true, nullptr, "EN", nullptr); }),
              "success 11 []");
    // The name ann is taken since SetUp, so the service refuses it, and the component offers a
    // free variant made from it.
    EXPECT_EQ(Ask([](VQZephnetUser& u) { return u.sendRegister("ann", "pw", "a@x.org", "FR", false, nullptr, "EN", nullptr); }),
              "failure 11 48");
    EXPECT_STREQ(user->getSuggestedName(), "ann1");

    // Without a session the service answers nothing about anyone.
    user->SetUID("0123456789abcdef");
    EXPECT_EQ(Ask([](VQZephnetUser& u) { return u.sendGetUserInfo(nullptr); }), "failure 81 67");

    ASSERT_TRUE(LogIn("bob", "pw1"));
    // Only the first 10 characters, the length of "success 81", are compared. The profile text
    // behind them is checked through the getters that follow.
    EXPECT_EQ(Ask([](VQZephnetUser& u) { return u.sendGetUserInfo(nullptr); }).compare(0, 10, "success 81"), 0);
    EXPECT_STREQ(user->getUserName(), "bob");
    EXPECT_STREQ(user->getEmail(), "b@x.org");
    EXPECT_TRUE(user->getEmailFlag());
    EXPECT_STREQ(user->getCountry(), "DE");
    EXPECT_GT(user->getUserNumber(), 0);

    // The reply carries no data, so the getters show the new values only after the profile is
    // fetched again. Address, flag and country all differ from those at registration, so a stale
    // profile would be noticed.
    EXPECT_EQ(Ask([](VQZephnetUser& u) { return u.sendUpdateUserInfo("new@x.org", 0, "AT", "Bob", "Stone", 1, "1990-01-02"); }),
              "success 82 []");
    Ask([](VQZephnetUser& u) { return u.sendGetUserInfo(nullptr); });
    EXPECT_STREQ(user->getEmail(), "new@x.org");
    EXPECT_FALSE(user->getEmailFlag());
    EXPECT_STREQ(user->getCountry(), "AT");
    EXPECT_STREQ(user->getFirstName(), "Bob");
    EXPECT_STREQ(user->getLastName(), "Stone");
    EXPECT_TRUE(user->getSex());
    EXPECT_STREQ(user->getBirthday(), "1990-01-02");

    // Another user's profile keeps the address private.
    Ask([](VQZephnetUser& u) { return u.sendGetUserInfo("ann"); });
    // The component holds one profile at a time: after this request getUserName gives ann,
    // although bob is logged in. The address must also be emptied, as bob's was there just before.
    EXPECT_STREQ(user->getOtherUserName(), "ann");
    EXPECT_STREQ(user->getUserName(), "ann");
    EXPECT_STREQ(user->getEmail(), "");

    EXPECT_EQ(Ask([](VQZephnetUser& u) { return u.sendPointUserReputation("ann", 5); }), "success 68 []");
    Ask([](VQZephnetUser& u) { return u.sendGetReputation("ann"); });
    // A single vote of 5 gives a reputation of 5.0 and counts as one good vote and no bad one.
    EXPECT_DOUBLE_EQ(user->getUserReputation(), 5.0);
    EXPECT_EQ(user->getUserGoodReputationCount(), 1);
    EXPECT_EQ(user->getUserBadReputationCount(), 0);

    EXPECT_EQ(Ask([](VQZephnetUser& u) { return u.sendChangePassword("bob", "pw1", "pw2", "pw2"); }), "success 50 []");
    // False would also come from a service that no longer answers. The login with the new password
    // on the next line rules that out.
    EXPECT_FALSE(LogIn("bob", "pw1"));
    EXPECT_TRUE(LogIn("bob", "pw2"));
}

// A service without a mail command says that no mail can be sent (error
// 71, which the login screen shows so), for any name alike.
TEST_F(WebUserService, AForgottenPasswordWithoutMailSaysSo) {
    // There is no LogIn before this request, since someone who has forgotten the password has no
    // session.
    EXPECT_EQ(Ask([](VQZephnetUser& u) { return u.sendRetrievalPassword("ann"); }), "failure 52 71");
    EXPECT_EQ(Ask([](VQZephnetUser& u) { return u.sendRetrievalPassword("nobody"); }), "failure 52 71");
    // Looks into the database beside the running service: the refused request must not have been
    // counted as a password mail for ann.
    QuickAccountStore store;
    ASSERT_TRUE(store.Open(dbPath));
    ProfileStore profiles(store);
    std::string uid;
    ASSERT_TRUE(profiles.UidOf("ann", uid));
    EXPECT_EQ(profiles.MailCount(uid, "password"), 0);
}

TEST_F(WebUserService, GamesAndTrophies) {
    ASSERT_TRUE(LogIn("ann", "s3cret"));
    // With nullptr as the name the request is about the logged-in user, here ann.
    Ask([](VQZephnetUser& u) { return u.sendGetUserGameList(nullptr, 0, 0); });
    ASSERT_EQ(user->getNumberUserGameList(), 1);
    EXPECT_STREQ(user->getUserGamePID(0), OnlineService::PRODUCT_ID);
    EXPECT_EQ(user->getUserGameTrophy(0), 0);

    // Trophies are parted by '|' and their fields by '^', so {1, "Win", "Win one game", 10, "x"}
    // becomes 1^Win^Win one game^10^x.
    EXPECT_EQ(Ask([](VQZephnetUser& u) { return u.sendGetGameTrophyList(-1); }),
              "success 86 [1^Win^Win one game^10^x|2^Sweep^Win ten games^50^]");
    // Having won nothing is a success with an empty list, not a failure.
    EXPECT_EQ(Ask([](VQZephnetUser& u) { return u.sendGetUserGameTrophyList(-1, nullptr); }), "success 87 []");
    const int won[] = {1};
    EXPECT_EQ(Ask([&](VQZephnetUser& u) { return u.sendAwardTrophy(won, 1); }), "success 85 []");
    EXPECT_EQ(Ask([](VQZephnetUser& u) { return u.sendGetUserGameTrophyList(-1, "ann"); }),
              "success 87 [1^Win^Win one game^10^x]");
    EXPECT_EQ(Ask([](VQZephnetUser& u) { return u.sendGetTrophyIcon(1); }), "success 84 [QUJD]");
    EXPECT_EQ(Ask([](VQZephnetUser& u) { return u.sendGetTrophyIcon(2); }), "failure 84 0");
    Ask([](VQZephnetUser& u) { return u.sendGetUserGameList(nullptr, 0, 0); });
    // Winning trophy 1 moves this value from 0 to 1. It does not follow the 10 stored with the
    // trophy.
    EXPECT_EQ(user->getUserGameTrophy(0), 1);
    Ask([](VQZephnetUser& u) { return u.sendGetUserTrophy(nullptr); });
    EXPECT_EQ(user->getUserTrophy(), 1);
}

TEST_F(WebUserService, APictureGoesUpAndComesBack) {
    ASSERT_TRUE(LogIn("ann", "s3cret"));
    std::string picture;
    // 1500 times 4 characters make 6000, and the leading quote makes 6001. The download further
    // down is compared with the whole text, so a cut or a changed '/' would show.
    for (int i = 0; i < 1500; i++)
        picture += "iVB/";
    std::string upload = "\"" + picture;
    EXPECT_EQ(Ask([&](VQZephnetUser& u) { return u.sendUploadUserPhoto(upload.c_str()); }), "success 71 []");

    Ask([](VQZephnetUser& u) { return u.sendGetUserPhoto(nullptr); });
    // Checked first because building a std::string from a null pointer is undefined. The id is
    // then copied, since getAvatarId gives another one once the built-in avatar is chosen.
    ASSERT_NE(user->getAvatarId(), nullptr);
    std::string id = user->getAvatarId();
    EXPECT_FALSE(id.empty());
    Ask([](VQZephnetUser& u) { return u.sendGetAvatarList(); });
    ASSERT_EQ(user->getNumberAvatarList(), 1);
    EXPECT_EQ(user->getUserAvatarId(0), id);

    EXPECT_EQ(Ask([&](VQZephnetUser& u) { return u.sendDownloadAvatar(id.c_str()); }), "success 101 [" + upload + "]");

    // A built-in avatar is chosen by its id; the own picture can then go.
    EXPECT_EQ(Ask([](VQZephnetUser& u) { return u.sendUploadUserPhoto("s4-2010-01-01 00@00@00"); }), "success 71 []");
    Ask([](VQZephnetUser& u) { return u.sendGetUserPhoto(nullptr); });
    EXPECT_STREQ(user->getAvatarId(), "s4-2010-01-01 00@00@00");
    // The id saved earlier still names the uploaded picture. After the deletion the list is empty
    // and downloading by that id fails.
    EXPECT_EQ(Ask([&](VQZephnetUser& u) { return u.sendDelCustomAvatar(id.c_str()); }), "success 102 []");
    Ask([](VQZephnetUser& u) { return u.sendGetAvatarList(); });
    EXPECT_EQ(user->getNumberAvatarList(), 0);
    EXPECT_EQ(Ask([&](VQZephnetUser& u) { return u.sendDownloadAvatar(id.c_str()); }), "failure 101 0");
}

TEST_F(WebUserService, CountryUsedGamesAndUserNumber) {
    ASSERT_TRUE(LogIn("ann", "s3cret"));
    std::string uid = user->GetUID();
    // A null name asks by user id alone, and a given name also sets the last argument to true. The
    // inner lambda holds uid by reference, so it may only run while uid lives, as it does inside
    // Ask.
    auto country = [&uid](const char* name) {
        return [&uid, name](VQZephnetUser& u) { return u.sendGetCountry(uid.c_str(), name, name != nullptr); };
    };
    EXPECT_EQ(Ask(country(nullptr)), "success 53 [ann||]");
    EXPECT_EQ(Ask([](VQZephnetUser& u) { return u.sendChangeCountry("ann", "s3cret", "DE"); }), "success 54 []");
    // The wrong password gives error 49, and the next query must still show DE, not FR.
    EXPECT_EQ(Ask([](VQZephnetUser& u) { return u.sendChangeCountry("ann", "wrong", "FR"); }), "failure 54 49");
    EXPECT_EQ(Ask(country(nullptr)), "success 53 [ann|DE|]");
    EXPECT_STREQ(user->getCountry(), "DE");
    EXPECT_EQ(Ask(country("ann")), "success 53 [ann|DE|]");
    EXPECT_EQ(Ask(country("zed")), "failure 53 67");

    EXPECT_EQ(Ask([](VQZephnetUser& u) { return u.sendGetUsedApp(nullptr); }),
              "success 57 [" + std::string(OnlineService::PRODUCT_ID) + "^ZAX^0]");
    // The number, never the user id that opens the account.
    std::string number = Ask([](VQZephnetUser& u) { return u.sendGetUserUID("ann"); });
    // The reply is made of pairs: n with the name ann, un with her number 1. She is the only
    // account added to this database.
    EXPECT_EQ(number, "success 58 [n|ann|un|1|]");
    EXPECT_EQ(number.find(uid), std::string::npos);
    EXPECT_EQ(Ask([](VQZephnetUser& u) { return u.sendGetUserUID("zed"); }), "failure 58 67");
}

TEST_F(WebUserService, KeptTextsTrophyNumberAndAdvertPicture) {
    ASSERT_TRUE(LogIn("ann", "s3cret"));
    EXPECT_EQ(Ask([](VQZephnetUser& u) { return u.sendSetUserStoreData("deck", "red backs"); }), "success 66 []");
    EXPECT_EQ(Ask([](VQZephnetUser& u) { return u.sendGetUserStoreData("deck", nullptr); }), "success 65 [red backs]");
    EXPECT_STREQ(user->getUserData(), "red backs");
    // Asked for by name, the text comes back with the owner in front, yet getUserData gives the
    // bare text in both forms.
    EXPECT_EQ(Ask([](VQZephnetUser& u) { return u.sendGetUserStoreData("deck", "ann"); }),
              "success 65 [n|ann|red backs]");
    EXPECT_STREQ(user->getOtherUserName(), "ann");
    EXPECT_STREQ(user->getUserData(), "red backs");
    EXPECT_EQ(Ask([](VQZephnetUser& u) { return u.sendDelUserStoreData("deck"); }), "success 72 []");
    // Deleting a text that is already gone fails, whereas reading it succeeds with nothing in it,
    // and getUserData then turns null instead of keeping "red backs".
    EXPECT_EQ(Ask([](VQZephnetUser& u) { return u.sendDelUserStoreData("deck"); }), "failure 72 0");
    EXPECT_EQ(Ask([](VQZephnetUser& u) { return u.sendGetUserStoreData("deck", nullptr); }), "success 65 []");
    EXPECT_EQ(user->getUserData(), nullptr);

    EXPECT_EQ(Ask([](VQZephnetUser& u) { return u.sendSetUserTrophy(7); }), "success 80 []");
    Ask([](VQZephnetUser& u) { return u.sendGetUserTrophy(nullptr); });
    EXPECT_EQ(user->getUserTrophy(), 7);

    // SeedTrophies stored a picture under number 3 and none under 4.
    EXPECT_EQ(Ask([](VQZephnetUser& u) { return u.sendGetAdvAttachment(3); }), "success 89 [iVBO]");
    EXPECT_EQ(Ask([](VQZephnetUser& u) { return u.sendGetAdvAttachment(4); }), "failure 89 0");

    // Kept in the service's database.
    QuickAccountStore store;
    ASSERT_TRUE(store.Open(dbPath));
    UserDataStore data(store);
    // Starts at 0 so that the 7 can only have come from the database, where it is looked up by
    // user id and product.
    int trophy = 0;
    ASSERT_TRUE(data.TrophyNumber(user->GetUID(), OnlineService::PRODUCT_ID, trophy));
    EXPECT_EQ(trophy, 7);
}
