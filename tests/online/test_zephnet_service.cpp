// The online facade against the project's own service: the web login chain
// and the game-server login, driven by frame updates as the menus drive them.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <unistd.h>

#include "API/HttpThread.h"
#include "Zephnet.h"
#include "support/OnlineService.h"
#include "support/TempDir.h"

namespace {

class ZephnetOnService : public ::testing::Test {
protected:
    void SetUp() override {
        service.reset(new OnlineService(dir.Path() + "service.db"));
        ASSERT_TRUE(service->AddAccount("ann", "s3cret-pw"));
        ASSERT_TRUE(service->Start()) << service->Output();
        HttpSettings settings;
        settings.gameHost = settings.socialHost = "127.0.0.1";
        settings.port = service->WebPort();
        settings.timeoutMs = 5000;
        HttpThread::SetSettings(settings);
        Zephnet::SetServiceAddress("127.0.0.1", service->GamePort());
        zephnet = Zephnet::GetInstance();
        zephnet->GetData()->m_connection.SetProductId(OnlineService::PRODUCT_ID);
    }
    void TearDown() override {
        Zephnet::release();
        HttpThread::SetJob(nullptr);
        HttpThread::SetSettings(HttpSettings());
    }
    // Frame updates (bounded, about 10 s) while done() is false.
    template <typename Done> bool UpdateUntil(Done done) {
        for (int i = 0; i < 10000; i++) {
            Zephnet::ZephnetUpdate();
            if (done())
                return true;
            usleep(1000);
        }
        return false;
    }

    TempDir dir;
    std::unique_ptr<OnlineService> service;
    Zephnet* zephnet = nullptr;
};

} // namespace

TEST_F(ZephnetOnService, WebLoginRunsItsChainInOrderThenTheGameServerLogin) {
    EXPECT_EQ(zephnet->HttpLogin("ann", "s3cret-pw"), ZN_RESULT_DOING);
    ASSERT_TRUE(UpdateUntil([&] { return zephnet->GetHttpLoginResult() != ZN_RESULT_DOING; }));
    EXPECT_EQ(zephnet->GetHttpLoginResult(), ZN_RESULT_OK);
    EXPECT_STRNE(zephnet->GetData()->msUid, "");

    EXPECT_EQ(zephnet->login("ann", "s3cret-pw"), ZN_RESULT_DOING);
    ASSERT_TRUE(UpdateUntil([&] { return zephnet->GetLoginResult() != ZN_RESULT_DOING; }));
    EXPECT_EQ(zephnet->GetLoginResult(), ZN_RESULT_OK);
    EXPECT_FALSE(zephnet->IsDisconnection());
    EXPECT_TRUE(Zephnet::canExit());

    service->Stop();
    const std::string& out = service->Output();
    size_t login = out.find("web function 15\n"), friends = out.find("web function 61\n"),
           ranking = out.find("web function 12\n"), avatar = out.find("web function 70\n");
    ASSERT_NE(avatar, std::string::npos) << out;
    EXPECT_LT(login, friends);
    EXPECT_LT(friends, ranking);
    EXPECT_LT(ranking, avatar);
}

TEST_F(ZephnetOnService, AWrongPasswordEndsTheWebLoginWithItsCode) {
    zephnet->HttpLogin("ann", "wrong");
    ASSERT_TRUE(UpdateUntil([&] { return zephnet->GetHttpLoginResult() != ZN_RESULT_DOING; }));
    EXPECT_EQ(zephnet->GetHttpLoginResult(), ZN_RESULT_ERROR_INVALID_USERNAMEORPASSWORD);
}

TEST_F(ZephnetOnService, AGameServerLoginToAStoppedServiceFails) {
    service->Stop();
    zephnet->login("ann", "");
    ASSERT_TRUE(UpdateUntil([&] { return zephnet->GetLoginResult() != ZN_RESULT_DOING; }));
    EXPECT_EQ(zephnet->GetLoginResult(), ZN_RESULT_ERROR);
}
