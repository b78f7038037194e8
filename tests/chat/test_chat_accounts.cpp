// Chat accounts are the service's accounts: the project's chat server
// (scripts/chat-server.sh, prosody asking the service at each login) takes
// a new account's password at once, and after a change the new password
// alone. The game's own chat client logs in over TLS.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <csignal>
#include <ctime>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <memory>
#include <string>

#include "ChatTestSupport.h"
#include "support/NetTestSupport.h"
#include "support/OnlineService.h"
#include "support/TempDir.h"

using vqlive::VQZephnetChat;

namespace {

int FreePort() {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    int port = 0;
    if (fd >= 0 && bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) == 0)
        port = ntohs(a.sin_port);
    if (fd >= 0)
        close(fd);
    return port;
}

// The project's script in a folder of the test's own, stopped with SIGTERM.
class ScriptChatServer {
public:
    ~ScriptChatServer() {
        if (mPid <= 0)
            return;
        kill(mPid, SIGTERM);
        waitpid(mPid, nullptr, 0);
    }
    // Starts it on a free port for the service's web port and waits (at
    // most 120 s: making its certificates is slow on a loaded machine)
    // until it takes connections.
    bool Start(int webPort) {
        miPort = FreePort();
        const std::string script = std::string(ZAX_SOURCE_DIR) + "scripts/chat-server.sh";
        const std::string port = std::to_string(miPort);
        const std::string url = "http://127.0.0.1:" + std::to_string(webPort) + "/chat-auth";
        const std::string out = mDir.Path() + "script.out";
        mPid = fork();
        if (mPid == 0) {
            if (freopen(out.c_str(), "w", stdout))
                dup2(fileno(stdout), 2);
            execlp("bash", "bash", script.c_str(), (mDir.Path() + "chat").c_str(), "--port", port.c_str(),
                   "--service-url", url.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        for (int i = 0; mPid > 0 && i < 1200; ++i) {
            int fd = RawConnect(miPort);
            if (fd >= 0) {
                close(fd);
                return true;
            }
            if (waitpid(mPid, nullptr, WNOHANG) == mPid) {
                mPid = -1;
                return false;
            }
            timespec t{0, 100 * 1000 * 1000};
            nanosleep(&t, nullptr);
        }
        return false;
    }
    int Port() const { return miPort; }
    std::string CACert() const { return mDir.Path() + "chat/certs/ca.pem"; }
    std::string Log() const { return mDir.Read("script.out") + mDir.Read("chat/prosody.log"); }

private:
    TempDir mDir;
    pid_t mPid = -1;
    int miPort = 0;
};

class ChatAccountsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        smDir = new TempDir();
        smService = new OnlineService(smDir->Path() + "service.db");
        smChat = new ScriptChatServer();
        smUp = smService->Start() && smChat->Start(smService->WebPort());
    }
    static void TearDownTestSuite() {
        delete smChat;
        delete smService;
        delete smDir;
        smChat = nullptr;
        smService = nullptr;
        smDir = nullptr;
    }
    void SetUp() override { ASSERT_TRUE(smUp) << smService->Output() << smChat->Log(); }

    // "connected" or "disconnect", whichever the chat login came to.
    static std::string LogIn(const char* name, const char* password) {
        RecordingObserver observer;
        VQZephnetChat chat;
        chat.SetServer("127.0.0.1");
        chat.SetServerPort(smChat->Port());
        chat.SetDomain("localhost");
        chat.SetConferenceDomain("conference.localhost");
        chat.SetCACertPath(smChat->CACert().c_str());
        chat.RegisterChatObserver(&observer);
        EXPECT_TRUE(chat.Login(name, password));
        EXPECT_TRUE(PumpUntil({&chat}, [&observer] {
            return observer.Count("connected") + observer.Count("disconnect") > 0;
        }));
        return observer.Count("connected") > 0 ? "connected" : "disconnect";
    }
    static std::string Web(const std::string& text) { return ServiceWebReply(smService->WebPort(), text); }

    static TempDir* smDir;
    static OnlineService* smService;
    static ScriptChatServer* smChat;
    static bool smUp;
};

TempDir* ChatAccountsTest::smDir = nullptr;
OnlineService* ChatAccountsTest::smService = nullptr;
ScriptChatServer* ChatAccountsTest::smChat = nullptr;
bool ChatAccountsTest::smUp = false;

}  // namespace

TEST_F(ChatAccountsTest, ARegisteredAccountLogsInToTheChatWithItsPassword) {
    const std::string i = OnlineService::PRODUCT_ID;
    ASSERT_EQ(Web("f|11|i|" + i + "|u|Dora|p|dora_pw|e|d@e|c|DE|ef|1|o|1|l|EN|"), "f|11|r|s|");
    EXPECT_EQ(LogIn("dora", "dora_pw"), "connected") << smChat->Log();
    EXPECT_EQ(LogIn("dora", "dora_px"), "disconnect");
    EXPECT_EQ(LogIn("nobody", "dora_pw"), "disconnect");
}

TEST_F(ChatAccountsTest, APasswordChangeChangesTheChatsToo) {
    const std::string i = OnlineService::PRODUCT_ID;
    ASSERT_TRUE(smService->AddAccount("eve", "eve_old")) << smService->Output();
    EXPECT_EQ(LogIn("eve", "eve_old"), "connected") << smChat->Log();
    ASSERT_EQ(Web("f|50|i|" + i + "|u|eve|p|eve_old|np|eve_new|vp|eve_new|"), "f|50|r|s|");
    EXPECT_EQ(LogIn("eve", "eve_new"), "connected");
    EXPECT_EQ(LogIn("eve", "eve_old"), "disconnect");
}

// The friend list shows a friend on line while his chat session lives: the
// chat server tells the service as he connects and as he leaves. A web
// session alone does not count, and a restarted service shows no one on
// line until the chat server says so again.
TEST_F(ChatAccountsTest, AFriendIsOnLineWhileHisChatSessionLives) {
    const std::string i = OnlineService::PRODUCT_ID;
    ASSERT_TRUE(smService->AddAccount("gus", "gus_pw")) << smService->Output();
    ASSERT_TRUE(smService->AddAccount("hal", "hal_pw")) << smService->Output();
    auto logIn = [&i](const char* name, const char* password) {
        const std::string reply = Web("f|15|i|" + i + "|u|" + name + "|p|" + password + "|n|0|t|0|");
        const size_t at = reply.find("|u|");
        return at == std::string::npos ? std::string() : reply.substr(at + 3, reply.find('|', at + 3) - at - 3);
    };
    std::string gus = logIn("gus", "gus_pw"), hal = logIn("hal", "hal_pw");
    ASSERT_FALSE(gus.empty());
    ASSERT_FALSE(hal.empty());
    ASSERT_EQ(Web("f|59|i|" + i + "|u|" + gus + "|n|hal|"), "f|59|r|s|");
    // "on", "off", or what the friend list said instead.
    auto halState = [&i, &gus] {
        const std::string list = Web("f|61|i|" + i + "|u|" + gus + "|a|0|c|0|");
        return list.find("^hal^^0.0,0,0^0^2^") != std::string::npos   ? std::string("on")
               : list.find("^hal^^0.0,0,0^0^1^") != std::string::npos ? std::string("off")
                                                                      : list;
    };
    // Polls (at most 10 s) until hal's state is want.
    auto becomes = [&halState](const std::string& want) {
        for (int round = 0; round < 100; round++) {
            if (halState() == want)
                return true;
            timespec t{0, 100 * 1000 * 1000};
            nanosleep(&t, nullptr);
        }
        return halState() == want;
    };
    EXPECT_EQ(halState(), "off");  // his web session is no live link

    RecordingObserver observer;
    auto chat = std::make_unique<VQZephnetChat>();
    auto connect = [&chat, &observer] {
        chat = std::make_unique<VQZephnetChat>();
        chat->SetServer("127.0.0.1");
        chat->SetServerPort(smChat->Port());
        chat->SetDomain("localhost");
        chat->SetConferenceDomain("conference.localhost");
        chat->SetCACertPath(smChat->CACert().c_str());
        chat->RegisterChatObserver(&observer);
        int before = observer.Count("connected");
        return chat->Login("hal", "hal_pw") &&
               PumpUntil({chat.get()}, [&observer, before] { return observer.Count("connected") > before; });
    };
    ASSERT_TRUE(connect()) << smChat->Log();
    EXPECT_TRUE(becomes("on")) << smChat->Log();
    chat->Logout();
    chat.reset();
    EXPECT_TRUE(becomes("off")) << smChat->Log();

    // A restart forgets who was on line, however long their web sessions
    // run: hal leaves the chat while the service is down, and the restarted
    // one shows him off line until he connects again.
    ASSERT_TRUE(connect());
    ASSERT_TRUE(becomes("on"));
    smService->AddFlags({"--web-port", std::to_string(smService->WebPort())});
    smService->Stop();
    chat->Logout();
    chat.reset();
    ASSERT_TRUE(smService->Start()) << smService->Output();
    gus = logIn("gus", "gus_pw");
    EXPECT_EQ(halState(), "off");
    ASSERT_TRUE(connect());
    EXPECT_TRUE(becomes("on")) << smChat->Log();
}
