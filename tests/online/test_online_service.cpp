// The project's own online service program over loopback: its HTTP answers to
// requests packed as the game packs them, the game-server login by the user
// id that the web login gives, and its accounts kept across a restart.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <cstring>
#include <fstream>
#include <sstream>
#include <memory>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <utility>
#include <vector>

#include "API/Connection.h"
#include "API/DataPacket.h"
#include "API/HttpThread.h"
#include "Online/Common/SSEncDec.h"
#include "support/OnlineService.h"
#include "support/TempDir.h"

namespace {

// Waits (bounded, 10 s) until a loopback connection to port is established.
bool WaitForClientOf(int port) {
    char wanted[16];
    // The port is written the way /proc/net/tcp shows it, as four upper-case hex digits, and the
    // state 01 there means established. For port 8080 the wanted text is ":1F90 01".
    snprintf(wanted, sizeof(wanted), ":%04X 01", port);
    for (int i = 0; i < 1000; ++i) {
        // The table is opened anew on every pass, since each reading gives the connections of that
        // moment only.
        std::ifstream table("/proc/net/tcp");
        std::string line;
        while (std::getline(table, line)) {
            // "sl local_address rem_address st ...": the caller's end has the port remote.
            std::istringstream fields(line);
            std::string sl, local, remote, state;
            fields >> sl >> local >> remote >> state;
            // The table's heading row has no colon in its third column, so the check for one keeps
            // substr from throwing on it. A row such as "0100007F:1F90" with state "01" is reduced
            // to ":1F90 01" before the comparison, which leaves the address out.
            if (remote.find(':') != std::string::npos && (remote.substr(remote.find(':')) + " " + state) == wanted)
                return true;
        }
        usleep(10000);
    }
    return false;
}

// Name and password go in as they are, so a '|' inside either one would shift the fields behind
// it.
std::string LoginText(const std::string& name, const std::string& password) {
    return std::string("f|15|i|") + OnlineService::PRODUCT_ID + "|u|" + name + "|p|" + password + "|n|0|";
}

// Each test gets its own service on a new database in its own temporary directory, with the one
// account "ann" added before the program starts.
class OnlineServiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        service.reset(new OnlineService(dir.Path() + "service.db"));
        ASSERT_TRUE(service->AddAccount("ann", "s3cret-pw"));
        ASSERT_TRUE(service->Start()) << service->Output();
    }
    // The user id of a web login, or "" when it failed.
    std::string LoginUid(const std::string& name, const std::string& password) {
        // The id runs from the end of the head to the next separator: in "f|15|r|s|u|abc|t|..."
        // the head is 11 characters long, the next '|' is at 14, and the three characters from 11
        // on are returned. An empty line already fails the compare, so back() is not called on it.
        std::string line = ServiceWebReply(service->WebPort(), LoginText(name, password));
        const std::string head = "f|15|r|s|u|";
        if (line.compare(0, head.size(), head) != 0 || line.back() != '|')
            return "";
        // The session's "t" follows the user id.
        return line.substr(head.size(), line.find('|', head.size()) - head.size());
    }
    // Declared before the service so that it is destroyed after it: the directory must outlast the
    // program that keeps its database there.
    TempDir dir;
    std::unique_ptr<OnlineService> service;
};

}  // namespace

// A wrong password and an unknown name must give the same reply, so the answer does not tell which
// names exist.
TEST_F(OnlineServiceTest, AnswersOriginAndAbsoluteTargetsWithOneReplyLine) {
    std::string origin = ServiceApiTarget(LoginText("ann", "wrong"));
    std::string absolute = "http://127.0.0.1:" + std::to_string(service->WebPort()) + origin;
    EXPECT_EQ(ServiceReplyLine(ServiceHttpGet(service->WebPort(), origin)), "f|15|r|e|49|");
    EXPECT_EQ(ServiceReplyLine(ServiceHttpGet(service->WebPort(), absolute)), "f|15|r|e|49|");
    EXPECT_EQ(ServiceWebReply(service->WebPort(), LoginText("nobody", "x")), "f|15|r|e|49|");
}

TEST_F(OnlineServiceTest, RefusesWhatIsNotAnApiRequest) {
    const char* targets[] = {"/other.php?v=4&b=AAAA", "/ope/GenericZephnet_v1.php?v=4",
                             "/ope/GenericZephnet_v1.php?v=4&b=a.b", "/ope/GenericZephnet_v1.php?v=4&b=AAAA"};
    // Only the first 24 characters are compared, which is exactly the status line without its line
    // end; headers and body are left open.
    for (const char* target : targets)
        EXPECT_EQ(ServiceHttpGet(service->WebPort(), target).compare(0, 24, "HTTP/1.1 400 Bad Request"), 0) << target;
}

TEST_F(OnlineServiceTest, TheLoginChainAnswersTheGamesRequests) {
    std::string uid = LoginUid("ann", "s3cret-pw");
    ASSERT_FALSE(uid.empty());
    // The three requests share this middle part. With "f|61" in front and "a|0|" behind, the text
    // reads f, 61, i, product, u, user id, a, 0.
    std::string i = std::string("|i|") + OnlineService::PRODUCT_ID + "|u|" + uid + "|";
    EXPECT_EQ(ServiceWebReply(service->WebPort(), "f|61" + i + "a|0|"), "f|61|r|s|c|0|l|");
    EXPECT_EQ(ServiceWebReply(service->WebPort(), "f|12" + i + "p|50|t|1|l|0|"), "f|12|r|s|n|");
    EXPECT_EQ(ServiceWebReply(service->WebPort(), "f|70" + i + "n|ann|d|1|"), "f|70|r|s|n|ann|d|");
}

TEST_F(OnlineServiceTest, NamesOutsideAsciiSurviveThePacking) {
    // This account is added while the service is already running. The name is valid UTF-8, but the
    // lone E9 byte in the password is not, so the packing has to carry plain bytes. The login with
    // "pw" must fail, which shows that the last byte was not dropped on the way.
    ASSERT_TRUE(service->AddAccount("J\xC3\xB8rn", "pw\xE9"));
    EXPECT_FALSE(LoginUid("J\xC3\xB8rn", "pw\xE9").empty());
    EXPECT_TRUE(LoginUid("J\xC3\xB8rn", "pw").empty());
}

namespace {

// The game's side: a connection whose web requests go to the service.
class GameOnService : public OnlineServiceTest {
protected:
    void SetUp() override {
        OnlineServiceTest::SetUp();
        // A failed ASSERT in the base SetUp returns from that function only, so without this check
        // the setup would go on with a service that did not start.
        if (HasFatalFailure())
            return;
        conn.reset(new Connection("127.0.0.1", "/ope/GenericZephnet_v1.php", service->GamePort()));
        conn->SetProductId(OnlineService::PRODUCT_ID);
        // The connection itself is given the game port; the web requests have a port of their own,
        // set here.
        PointWebAtLoopback(service->WebPort());
    }
    void TearDown() override {
        // The job goes first because LoginJob reaches the connection through a plain pointer, so
        // the slot must not still hold it when the connection is destroyed. The default settings
        // are put back last, for tests that run later in the same process.
        HttpThread::SetJob(nullptr);
        conn.reset();
        HttpThread::SetSettings(HttpSettings());
    }
    // Frame updates (bounded, about 10 s) until `wanted` web replies came;
    // each reply with the update that delivered it.
    std::vector<std::pair<int, std::string>> Replies(size_t wanted) {
        // The result is shorter than wanted when the time runs out, so callers check its size
        // first. It can also be longer, as each update's packets are drained completely. The
        // packets belong to the caller once fetched, hence the delete.
        std::vector<std::pair<int, std::string>> out;
        for (int update = 0; update < 10000 && out.size() < wanted; ++update) {
            conn->HttpUpdate();
            while (DataPacket* p = conn->getNextIncomingPacket()) {
                out.emplace_back(update, std::string(reinterpret_cast<const char*>(p->getMessageBody()),
                                                     size_t(p->getMessageLen())));
                delete p;
            }
            usleep(1000);
        }
        return out;
    }
    // On a timeout this gives "", so the caller's comparison fails instead of reading past the end
    // of an empty vector.
    std::string OneReply() {
        auto replies = Replies(1);
        return replies.empty() ? "" : replies[0].second;
    }
    std::unique_ptr<Connection> conn;
};

// The job is a plain function without arguments, so its inputs travel through these two. They must
// be set before SetJob, and what they point to must live until the job slot is empty.
Connection* gJobConnection = nullptr;
const char* gJobUid = nullptr;

// The facade's login job, as the worker runs it: connect, then log in.
void LoginJob() {
    // When the connect fails nothing is sent and the job simply ends; the test then notices that
    // the expected bodies are absent.
    if (gJobConnection->Connect()) {
        gJobConnection->set_connected(true);
        gJobConnection->sendLoginPackage("ann", gJobUid);
    }
}

}  // namespace

TEST_F(GameOnService, TheWholeLoginChainLeavesNoSecretInAnyOutput) {
    testing::internal::CaptureStdout();
    ASSERT_TRUE(conn->sendHttpLoginPackage("ann", "s3cret-pw"));
    // The reply is put into a packet again so that its fields are read with the packet's own
    // readers. They have to be called in the order of the text, and the && chain stops at the
    // first field that cannot be read.
    DataPacket login;
    std::string loginReply = OneReply();
    login.setMessageBody(reinterpret_cast<const uint8_t*>(loginReply.data()), int(loginReply.size()));
    uint8_t f = 0, r = 0, status = 0, u = 0;
    int function = 0;
    char uid[128] = "";
    ASSERT_TRUE(login.getByte(f) && login.getIntFromString(function) && login.getByte(r) && login.getByte(status) &&
                login.getByte(u) && login.getString(uid, sizeof(uid)))
        << loginReply;
    EXPECT_EQ(std::string({char(f), char(r), char(status), char(u)}), "frsu");
    EXPECT_EQ(function, 15);
    ASSERT_GT(strlen(uid), 0u);

    conn->sendGetFriendPackage(uid);
    EXPECT_EQ(OneReply(), "f|61|r|s|c|0|l|");
    conn->sendRequestScore(uid);
    EXPECT_EQ(OneReply(), "f|12|r|s|n|");
    conn->sendGetAvatarPacket(uid, "ann");
    EXPECT_EQ(OneReply(), "f|70|r|s|n|ann|d|");

    // The game-server login runs on the worker; the frame waits for the job.
    gJobConnection = conn.get();
    gJobUid = uid;
    HttpThread::SetJob(LoginJob);
    // The test's thread leaves the connection alone until the slot is empty, because the worker is
    // using it until then.
    for (int i = 0; i < 10000 && !HttpThread::JobSlotEmpty(); ++i)
        usleep(1000);
    ASSERT_TRUE(HttpThread::JobSlotEmpty());
    std::string bodies;
    // Stops at the body "gris", at the time limit, or when the connection reports false. A space
    // follows each body, so the two packets "ss" and "gris" give "ss gris " and a merged or extra
    // packet would show.
    for (int i = 0; i < 10000 && bodies.find("gris") == std::string::npos && conn->TestAndReceiveData(); ++i) {
        while (DataPacket* p = conn->getNextIncomingPacket()) {
            bodies.append(reinterpret_cast<const char*>(p->getMessageBody()), size_t(p->getMessageLen()));
            bodies += ' ';
            delete p;
        }
        usleep(1000);
    }
    std::string traces = testing::internal::GetCapturedStdout();
    EXPECT_EQ(bodies, "ss gris ");
    // The checks below look for text that must be absent, and an empty capture would pass them
    // all. This one proves that traces were really captured.
    EXPECT_NE(traces.find("gri"), std::string::npos) << traces;
    service->Stop();
    // The same login text in packed form, so that a trace of the whole request would be found as
    // well as one of the bare password.
    std::string blob = ServiceBlob(LoginText("ann", "s3cret-pw"));
    for (const std::string& output : {traces, service->Output()}) {
        EXPECT_EQ(output.find(uid), std::string::npos) << output;
        EXPECT_EQ(output.find("s3cret-pw"), std::string::npos) << output;
        EXPECT_EQ(output.find(blob), std::string::npos) << output;
    }
}

TEST_F(GameOnService, TwoRequestsOfOneFrameAreAnsweredOnePerUpdateInOrder) {
    conn->sendHttpLoginPackage("ann", "wrong");
    conn->sendHttpLoginPackage("nobody", "x");
    auto replies = Replies(2);
    ASSERT_EQ(replies.size(), 2u);
    EXPECT_EQ(replies[0].second, "f|15|r|e|49|");
    EXPECT_EQ(replies[1].second, "f|15|r|e|49|");
    // Both requests were queued before the first update, so a strictly later update for the second
    // reply shows that one update hands out only one.
    EXPECT_LT(replies[0].first, replies[1].first);
}

TEST_F(GameOnService, AValueHoldingTheSeparatorIsAnsweredWithTheFailureNotSent) {
    // Packed as it is, this name would read as user "ann" with password "x". The call returns
    // false, yet a failure reply still arrives through the normal packet queue.
    EXPECT_FALSE(conn->sendHttpLoginPackage("ann|p|x", "pw"));
    EXPECT_EQ(OneReply(), "f|11|r|t|");
}

TEST_F(GameOnService, StoppingTheServiceMidExchangeGivesTheFailure) {
    // Pausing first makes sure that no answer can come before the stop. The system completes the
    // TCP handshake even for a paused program, so the wait below can still succeed.
    service->Pause();
    conn->sendHttpLoginPackage("ann", "s3cret-pw");
    // The exchange is under way (the system accepted it) when the service ends.
    ASSERT_TRUE(WaitForClientOf(service->WebPort()));
    service->Stop();
    EXPECT_EQ(OneReply(), "f|11|r|t|");
}

TEST_F(OnlineServiceTest, AnAccountOutlivesARestart) {
    std::string before = LoginUid("ann", "s3cret-pw");
    ASSERT_FALSE(before.empty());
    service->Stop();
    ASSERT_TRUE(service->Start()) << service->Output();
    // The user id must be the same one as before, not just any valid id.
    EXPECT_EQ(LoginUid("ann", "s3cret-pw"), before);
}
