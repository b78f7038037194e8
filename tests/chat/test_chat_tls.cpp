// The chat client over required TLS: the server's certificate is vouched
// for by the authority named in the chat settings, and by no other.
#include <gtest/gtest.h>

#include "ChatTestSupport.h"
#include "support/ChatServer.h"

#include <fcntl.h>
#include <gnutls/gnutls.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

using vqlive::VQZephnetChat;

namespace {

bool WriteFile(const std::string& path, const std::string& text) {
    std::ofstream out(path);
    out << text;
    return static_cast<bool>(out.flush());
}

// In a user and mount namespace of this process's own: the system's
// authority store (the file GnuTLS reads) then holds the authority of
// caCert alone. False when no such namespace can be made here.
bool TrustOnlyInSystemStore(const std::string& caCert) {
    std::ifstream in(caCert);
    std::stringstream pem;
    pem << in.rdbuf();
    const std::string uid = std::to_string(getuid()), gid = std::to_string(getgid());
    return unshare(CLONE_NEWUSER | CLONE_NEWNS) == 0 && WriteFile("/proc/self/setgroups", "deny") &&
           WriteFile("/proc/self/uid_map", "0 " + uid + " 1") && WriteFile("/proc/self/gid_map", "0 " + gid + " 1") &&
           mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
           mount("tmpfs", "/etc/ssl/certs", "tmpfs", 0, nullptr) == 0 &&
           WriteFile("/etc/ssl/certs/ca-certificates.crt", pem.str());
}

// How many authorities GnuTLS takes from the system's store.
int SystemAuthorities() {
    gnutls_certificate_credentials_t credentials;
    if (gnutls_certificate_allocate_credentials(&credentials) != 0)
        return -1;
    int count = gnutls_certificate_set_x509_system_trust(credentials);
    gnutls_certificate_free_credentials(credentials);
    return count;
}

}  // namespace

class ChatTlsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        smServer = new ChatServer();
        smUp = smServer->UseTls() && smServer->AddUser("alice", "secret") && smServer->Start();
    }
    static void TearDownTestSuite() {
        delete smServer;
        smServer = nullptr;
    }
    void SetUp() override { ASSERT_TRUE(smUp) << "prosody with TLS did not start:\n" << smServer->Log(); }

    // "connected" or "disconnect", whichever the login came to.
    static std::string LogIn(const std::string& caCert) {
        RecordingObserver observer;
        VQZephnetChat chat;
        chat.SetServer("127.0.0.1");
        chat.SetServerPort(smServer->Port());
        chat.SetDomain(smServer->Domain());
        chat.SetConferenceDomain(smServer->RoomDomain());
        chat.SetCACertPath(caCert.c_str());
        chat.RegisterChatObserver(&observer);
        EXPECT_TRUE(chat.Login("alice", "secret"));
        const bool ended = PumpUntil({&chat}, [&observer] {
            return observer.Count("connected") + observer.Count("disconnect") > 0;
        });
        EXPECT_TRUE(ended);
        return observer.Count("connected") > 0 ? "connected" : "disconnect";
    }

    static ChatServer* smServer;
    static bool smUp;
};

ChatServer* ChatTlsTest::smServer = nullptr;
bool ChatTlsTest::smUp = false;

TEST_F(ChatTlsTest, ServerVouchedForByTheSettingsAuthorityIsTaken) {
    EXPECT_EQ("connected", LogIn(smServer->CACertPath())) << smServer->Log();
}

TEST_F(ChatTlsTest, OtherAuthorityOrMissingFileIsRefused) {
    ChatServer stranger;
    ASSERT_TRUE(stranger.UseTls());
    EXPECT_EQ("disconnect", LogIn(stranger.CACertPath()));
    EXPECT_EQ("disconnect", LogIn("/nonexistent/ca.pem"));
}

// The server's authority stands in the system's store (as a public one
// would) while the settings name another: the login is refused.
TEST_F(ChatTlsTest, SystemAuthoritiesDoNotVouch) {
    ChatServer stranger;
    ASSERT_TRUE(stranger.UseTls());
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (!TrustOnlyInSystemStore(smServer->CACertPath()))
            _exit(2);
        if (SystemAuthorities() != 1)
            _exit(3);
        _exit(LogIn(stranger.CACertPath()) == "disconnect" ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(child, waitpid(child, &status, 0));
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_NE(2, WEXITSTATUS(status)) << "no user and mount namespace could be made";
    ASSERT_NE(3, WEXITSTATUS(status)) << "GnuTLS does not read its system store from /etc/ssl/certs";
    EXPECT_EQ(0, WEXITSTATUS(status)) << "a certificate from a system authority was taken";
}
