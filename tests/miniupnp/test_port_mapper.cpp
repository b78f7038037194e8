// The port mapper where no gateway answers: the program runs in a network
// namespace of its own with only the loopback up, so discovery reaches
// nothing outside it and finds nothing.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <net/if.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cstring>

#include "miniupnp/PortMapper.h"
#include "support/NetTestSupport.h"

namespace {
const ::testing::Environment* const gNamespace = ::testing::AddGlobalTestEnvironment(new LoopbackOnlyEnvironment);

// Gives the loopback an alias "lo:<n>" with this address.
bool AddLoopbackAlias(int n, const char* address) {
    int fd = socket(AF_INET, SOCK_DGRAM, 0);
    if (fd < 0)
        return false;
    ifreq alias = {};
    snprintf(alias.ifr_name, sizeof(alias.ifr_name), "lo:%d", n);
    sockaddr_in* a = reinterpret_cast<sockaddr_in*>(&alias.ifr_addr);
    a->sin_family = AF_INET;
    inet_pton(AF_INET, address, &a->sin_addr);
    bool ok = ioctl(fd, SIOCSIFADDR, &alias) == 0;
    close(fd);
    return ok;
}

class PortMapperTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!LoopbackOnlyEnvironment::Made())
            SKIP_OR_FAIL_IN_CI("no network namespace can be made here");
    }
    void TearDown() override { PortMapper::ForceDestroy(); }
};
}  // namespace

TEST_F(PortMapperTest, NoGatewayFailsCleanly) {
    PortMapper* pm = PortMapper::GetInstance();
    EXPECT_EQ(pm, PortMapper::GetInstance());
    EXPECT_FALSE(pm->IsInited());
    EXPECT_EQ(pm->GetPort(), 59679);
    pm->Init();
    EXPECT_TRUE(pm->IsInited());
    EXPECT_FALSE(pm->IsIGDFound());
    EXPECT_FALSE(pm->AddPortMapping());
    EXPECT_FALSE(pm->IsPortMapped());
    char ext[16] = "unchanged";
    EXPECT_FALSE(pm->GetExternIP(ext));
    EXPECT_TRUE(pm->RemovePortMapping()) << "nothing mapped: nothing to remove";
    PortMapper::ForceDestroy();
    EXPECT_FALSE(PortMapper::GetInstance()->IsInited()) << "a fresh instance after ForceDestroy";
}

// With only the loopback the address is left alone; an alias of an up
// interface counts as that interface.
TEST_F(PortMapperTest, LocalAddressSkipsTheLoopback) {
    char ip[INET_ADDRSTRLEN] = "none";
    GetLocalIP(ip);
    EXPECT_STREQ(ip, "none");
    ASSERT_TRUE(AddLoopbackAlias(1, "192.0.2.7"));  // a documentation address, inside the namespace only
    GetLocalIP(ip);
    EXPECT_STREQ(ip, "192.0.2.7");
}
