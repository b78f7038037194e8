// A caller from an address outside the loopback range cannot sit down in a
// single-device match; in a LAN room it can. The test makes its own network
// namespace (in a child process) so that such an address exists at all.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <net/if.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>

#include "CPlayer.h"
#include "support/NetTestSupport.h"
#include "support/RoomTestSupport.h"

namespace {
const char* const kForeign = "192.0.2.1";  // a documentation address, only inside the namespace

bool SetUpNamespace() {
    if (!EnterLoopbackOnlyNamespace())
        return false;
    int fd = socket(AF_INET, SOCK_DGRAM, 0);
    bool ok = fd >= 0;
    ifreq alias = {};
    strcpy(alias.ifr_name, "lo:1");
    sockaddr_in* a = reinterpret_cast<sockaddr_in*>(&alias.ifr_addr);
    a->sin_family = AF_INET;
    inet_pton(AF_INET, kForeign, &a->sin_addr);
    ok = ok && ioctl(fd, SIOCSIFADDR, &alias) == 0;
    close(fd);
    return ok;
}

// Connects from the foreign address to the server's listening address.
int ForeignConnect(const char* to, int port) {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in from = {};
    from.sin_family = AF_INET;
    inet_pton(AF_INET, kForeign, &from.sin_addr);
    if (bind(fd, reinterpret_cast<sockaddr*>(&from), sizeof(from)) != 0) {
        close(fd);
        return -1;
    }
    sockaddr_in dst = {};
    dst.sin_family = AF_INET;
    dst.sin_port = htons((uint16_t)port);
    inet_pton(AF_INET, to, &dst.sin_addr);
    if (connect(fd, reinterpret_cast<sockaddr*>(&dst), sizeof(dst)) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}
}  // namespace

class ForeignCaller : public RoomTest {
protected:
    // Runs the scenario in a child in a fresh network namespace; its exit
    // code: 0 pass, 1 fail, 2 no namespace could be made.
    int InChild(CGame::EGameMode mode, bool expectSeat) {
        pid_t pid = fork();
        if (pid == 0) {
            if (!SetUpNamespace())
                _exit(2);
            StartRoom(mode, 0);
            int port = NET_GetGamePort();
            // Through the loopback listener and, in a LAN room, the address itself.
            int fd = ForeignConnect(mode == CGame::eQuickPlay ? "127.0.0.1" : kForeign, port);
            for (int i = 0; i < 20; i++) {
                usleep(1000);
                Pump();
            }
            bool seated = server->_player_slot[0]._player_type == CPlayer::eHumanPlayer;
            bool reachable = ForeignConnect(kForeign, port) >= 0;
            if (fd >= 0)
                close(fd);
            bool ok = fd >= 0 && seated == expectSeat && (mode != CGame::eQuickPlay || !reachable);
            _exit(ok ? 0 : 1);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
    }
};

TEST_F(ForeignCaller, CannotJoinASingleDeviceMatch) {
    int r = InChild(CGame::eQuickPlay, false);
    if (r == 2)
        SKIP_OR_FAIL_IN_CI("no network namespace can be made here");
    EXPECT_EQ(r, 0);
}

TEST_F(ForeignCaller, JoinsALanRoom) {
    int r = InChild(CGame::eMultiPlayer_Wifi, true);
    if (r == 2)
        SKIP_OR_FAIL_IN_CI("no network namespace can be made here");
    EXPECT_EQ(r, 0);
}
