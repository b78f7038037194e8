// Online points kept in the game profile when their post fails, against the
// project's own service: a post that is not confirmed leaves them in the
// saved profile, the account's next login posts them on top of the
// service's score and clears them, another account's login leaves them.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <sqlite3.h>
#include <string>
#include <unistd.h>

#include "API/HttpThread.h"
#include "AccountStore.h"
#include "AppPath.h"
#include "CGameProfile.h"
#include "CredentialStore.h"
#include "Zephnet.h"
#include "ZephnetGameHooks.h"
#include "support/OnlineService.h"
#include "support/QuickAccountStore.h"
#include "support/TempDir.h"

namespace {

// A post's exchange with a silent service gives up after this long.
const int kSilentServiceTimeoutMs = 1000;

class KeptPointsOnService : public ::testing::Test {
protected:
    void SetUp() override {
        strcpy(sav_path, dir.Path().c_str());
        CredentialStore::GetInstance()->SetFolder((dir.Path() + "credentials/").c_str());
        previousProfile = CGameProfile::mpActiveProfile;
        profile = std::make_unique<CGameProfile>();
        profile->msProfile.miUserCount = 1;
        profile->msProfile.miCurUser = 0;
        CGameProfile::mpActiveProfile = profile.get();
        ZephnetHooks hooks;
        hooks.keptPoints = ZephnetGameHooks().keptPoints;
        Zephnet::SetHooks(hooks);
        service = std::make_unique<OnlineService>(dir.Path() + "service.db");
        ASSERT_TRUE(service->AddAccount("ann", "ann-pw"));
        ASSERT_TRUE(service->AddAccount("bob", "bob-pw"));
        ASSERT_TRUE(StartService());
        annUid = Uid("ann", "ann-pw");
    }
    void TearDown() override {
        Zephnet::release();
        Zephnet::SetHooks(ZephnetHooks());
        HttpThread::SetJob(nullptr);
        HttpThread::SetSettings(HttpSettings());
        service.reset();
        CGameProfile::mpActiveProfile = previousProfile;
        profile.reset();
        sav_path[0] = '\0';
        CredentialStore::GetInstance()->SetFolder("/nonexistent-zax-test/");
    }

    bool StartService() {
        if (!service->Start())
            return false;
        PointWebAtLoopback(service->WebPort());
        return true;
    }
    // A new facade's web login, until every answer it waits for is in. The
    // worker is stopped first, so no exchange of an earlier test or facade
    // can answer in the new one's place.
    void LogIn(const char* name, const char* password) {
        Zephnet::release();
        HttpThread::StopThread();
        zephnet = Zephnet::GetInstance();
        zephnet->GetData()->m_connection.SetProductId(OnlineService::PRODUCT_ID);
        ASSERT_EQ(zephnet->HttpLogin(name, password), ZN_RESULT_DOING);
        ASSERT_TRUE(ZephnetUpdateUntil([&] { return zephnet->GetHttpLoginResult() != ZN_RESULT_DOING; }));
        ASSERT_EQ(zephnet->GetHttpLoginResult(), ZN_RESULT_OK);
        ASSERT_TRUE(ZephnetUpdateUntil([&] { return Kept().Waiting() == 0; }));
    }
    // A hand of ann's with points ends; its post goes out.
    void HandEnds(int points) {
        zephnet->BeginAddScore();
        Zephnet::EndAddScore(points);
        ASSERT_EQ(Kept().Waiting(), 1);
    }
    const KeptPoints& Kept() { return zephnet->GetData()->mKeptPoints; }

    std::string Uid(const std::string& name, const std::string& password) {
        QuickAccountStore store;
        std::string uid;
        EXPECT_TRUE(store.Open(dir.Path() + "service.db"));
        EXPECT_EQ(store.Login(name, password, uid), AccountStore::eLoginOk) << name;
        return uid;
    }
    // Runs SQL on the service's database (kept by the service meanwhile).
    void Sql(const std::string& sql) {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open((dir.Path() + "service.db").c_str(), &db), SQLITE_OK);
        sqlite3_busy_timeout(db, 2000);
        EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sql;
        sqlite3_close(db);
    }
    void SetAnnsScore(int score) {
        Sql("INSERT OR REPLACE INTO scores (uid, score) VALUES ('" + annUid + "', " + std::to_string(score) + ")");
    }
    int AnnsScore() {
        QuickAccountStore store;
        AccountStore::ScoreRow own;
        EXPECT_TRUE(store.Open(dir.Path() + "service.db"));
        return store.OwnScore(annUid, own) ? own.score : -1;
    }
    // The service answers every score post with an error while set.
    void RefusePosts(bool refuse) {
        if (refuse)
            Sql("CREATE TRIGGER refuse_update BEFORE UPDATE ON scores BEGIN SELECT RAISE(ABORT, 'refused'); END;"
                "CREATE TRIGGER refuse_insert BEFORE INSERT ON scores BEGIN SELECT RAISE(ABORT, 'refused'); END;");
        else
            Sql("DROP TRIGGER refuse_update; DROP TRIGGER refuse_insert;");
    }
    size_t Posts() {
        service->ReadPrinted();
        return Occurrences(service->Output(), "web function 0\n");
    }
    // Ann's kept points as the saved profile holds them: points, posted total.
    std::pair<int, int> SavedKept() {
        CGameProfile saved;
        EXPECT_TRUE(saved.LoadSettingFile());
        const sKeptScore* kept = saved.msProfile.msUserData[0].KeptScore("ann");
        return kept ? std::make_pair(kept->points, kept->postedTotal) : std::make_pair(0, 0);
    }
    // Ann's kept points as a profile saved by an earlier failure.
    void KeepForAnn(int points, int postedTotal) {
        ASSERT_TRUE(profile->msProfile.msUserData[0].SetKeptScore("ann", points, postedTotal));
        ASSERT_TRUE(profile->Flush());
    }

    TempDir dir;
    std::unique_ptr<OnlineService> service;
    std::unique_ptr<CGameProfile> profile;
    CGameProfile* previousProfile = nullptr;
    Zephnet* zephnet = nullptr;
    std::string annUid;
};

} // namespace

// Whatever keeps the post from succeeding, the points are in the saved
// profile; the next login of the account posts them and clears them.
TEST_F(KeptPointsOnService, APostThatFailsKeepsThePointsForTheNextLogin) {
    enum EFailure { eStopped, eSilent, eRefused };
    const struct {
        const char* what;
        EFailure failure;
    } cases[] = {{"service stopped", eStopped}, {"service silent", eSilent}, {"error answer", eRefused}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetAnnsScore(120);
        LogIn("ann", "ann-pw");
        ASSERT_EQ(zephnet->GetScore(), 120);
        if (c.failure == eStopped) {
            service->Stop();
        } else if (c.failure == eSilent) {
            PointWebAtLoopback(service->WebPort(), kSilentServiceTimeoutMs);
            service->Pause();
        } else {
            RefusePosts(true);
        }
        zephnet->SetHttpResult(ZN_RESULT_NONE);
        HandEnds(30);
        EXPECT_EQ(SavedKept(), std::make_pair(30, 150)) << "saved before the post went out";
        // A failed exchange's answer is the network failure, which names no
        // request; the refusal answers the post.
        if (c.failure == eRefused)
            ASSERT_TRUE(ZephnetUpdateUntil([&] { return Kept().Waiting() == 0; }));
        else
            ASSERT_TRUE(ZephnetUpdateUntil([&] { return zephnet->GetHttpResult() == ZN_RESULT_NET_ERROR; }));
        EXPECT_EQ(Kept().Points(), 30);
        EXPECT_EQ(SavedKept(), std::make_pair(30, 150));

        if (c.failure == eRefused) {
            RefusePosts(false);
        } else {
            service->Stop();
            ASSERT_TRUE(StartService());
        }
        EXPECT_EQ(AnnsScore(), 120);
        size_t posts = Posts();
        LogIn("ann", "ann-pw");
        EXPECT_EQ(Posts(), posts + 1);
        EXPECT_EQ(AnnsScore(), 150);
        EXPECT_EQ(zephnet->GetScore(), 150);
        EXPECT_EQ(Kept().Points(), 0);
        EXPECT_EQ(profile->msProfile.msUserData[0].KeptScore("ann"), nullptr);
        EXPECT_EQ(SavedKept(), std::make_pair(0, 0));
    }
}

// Kept points belong to their account: another account's login posts
// nothing and leaves them, and a repost the service refuses keeps them.
TEST_F(KeptPointsOnService, OnlyTheirOwnAccountsLoginPostsKeptPoints) {
    SetAnnsScore(120);
    KeepForAnn(30, 150);
    LogIn("bob", "bob-pw");
    HandEnds(40);
    ASSERT_TRUE(ZephnetUpdateUntil([&] { return Kept().Waiting() == 0; }));
    EXPECT_EQ(Posts(), 1u);
    EXPECT_EQ(AnnsScore(), 120);
    EXPECT_EQ(SavedKept(), std::make_pair(30, 150));

    RefusePosts(true);
    LogIn("ann", "ann-pw");
    EXPECT_EQ(Posts(), 2u);
    EXPECT_EQ(AnnsScore(), 120);
    EXPECT_EQ(SavedKept(), std::make_pair(30, 150));

    RefusePosts(false);
    LogIn("ann", "ann-pw");
    EXPECT_EQ(Posts(), 3u);
    EXPECT_EQ(AnnsScore(), 150);
    EXPECT_EQ(SavedKept(), std::make_pair(0, 0));
}

// The game stopped after the post arrived and before its confirmation was
// saved: the service holds the total posted with the points, and the login
// clears them without posting them twice.
TEST_F(KeptPointsOnService, PointsThatArrivedBeforeAStopAreNotPostedAgain) {
    SetAnnsScore(150);
    KeepForAnn(30, 150);
    LogIn("ann", "ann-pw");
    EXPECT_EQ(Posts(), 0u);
    EXPECT_EQ(AnnsScore(), 150);
    EXPECT_EQ(SavedKept(), std::make_pair(0, 0));
}
