/*
 * Runs a prosody process out of a temporary folder: it writes certificates and config, forks the
 * server, polls its port and reaps it at the end. The TLS choice must be made before the config is
 * written, by Start or by an AddUser that comes earlier. Start writes the config again with a new
 * port, but the data folder stays the same, so accounts registered before it remain. A positive
 * miPid means a child that has yet to be reaped.
 */
#include "ChatServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "NetTestSupport.h"

namespace {

// A port the kernel just handed out on 127.0.0.1, free again when returned.
int FreeLoopbackPort() {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        return 0;
    // The port is left at 0, which lets the kernel choose one; getsockname then reads the choice
    // back. A result of 0 means failure.
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    int port = 0;
    if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) == 0)
        port = ntohs(a.sin_port);
    close(fd);
    return port;
}

bool Accepts(int port) {
    int fd = RawConnect(port);
    if (fd < 0)
        return false;
    close(fd);
    return true;
}

void Pause10ms() {
    timespec t{0, 10 * 1000 * 1000};
    nanosleep(&t, nullptr);
}

// Runs a program with its output in the log; its exit status, -1 when it
// could not run.
int RunQuiet(const char* const* argv, const std::string& log) {
    pid_t pid = fork();
    if (pid < 0)
        return -1;
    if (pid == 0) {
        // Appends, since the three openssl runs share one log; standard error is sent to the same
        // file.
        FILE* f = freopen(log.c_str(), "a", stdout);
        if (f)
            dup2(fileno(stdout), 2);
        // Returns only on failure. _exit then ends the child without running the test program's
        // exit handlers, and the caller sees 127, which counts as a failure like any status but 0.
        execvp(argv[0], const_cast<char* const*>(argv));
        _exit(127);
    }
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

}  // namespace

// Members are destroyed after this body, so the server has ended before its folder goes.
ChatServer::~ChatServer() { Stop(); }

// Without TLS, plain-text logins have to be allowed expressly, or clients could not sign in over
// the bare connection.
std::string ChatServer::TlsConfig() const {
    if (!mbTls)
        return "c2s_require_encryption = false\n"
               "allow_unencrypted_plain_auth = true\n"
               "modules_enabled = { \"roster\", \"saslauth\", \"disco\", \"presence\", \"ping\" }\n"
               "modules_disabled = { \"s2s\", \"tls\", \"offline\" }\n";
    const std::string certs = mDir.Path() + "certs/";
    return "c2s_require_encryption = true\n"
           "modules_enabled = { \"roster\", \"saslauth\", \"tls\", \"disco\", \"presence\", \"ping\" }\n"
           "modules_disabled = { \"s2s\", \"offline\" }\n"
           "ssl = { certificate = \"" + certs + "localhost.crt\", key = \"" + certs + "localhost.key\" }\n";
}

bool ChatServer::UseTls() {
    const std::string d = mDir.Path() + "certs/";
    const std::string log = mDir.Path() + "openssl.log";
    // Clients match the host name against this alternative name. It is handed over at the signing
    // step through -extfile.
    mDir.Write("certs/ext", "subjectAltName=DNS:localhost\n");
    const std::string ca = d + "ca.pem", caKey = d + "ca.key", key = d + "localhost.key", csr = d + "localhost.csr",
                      crt = d + "localhost.crt", ext = d + "ext";
    const char* makeCa[] = {"openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2",
                            "-subj", "/CN=chat-test-authority", "-keyout", caKey.c_str(), "-out", ca.c_str(),
                            nullptr};
    const char* makeRequest[] = {"openssl", "req", "-newkey", "rsa:2048", "-nodes", "-subj", "/CN=localhost",
                                 "-keyout", key.c_str(), "-out", csr.c_str(), nullptr};
    const char* sign[] = {"openssl", "x509", "-req", "-in", csr.c_str(), "-CA", ca.c_str(), "-CAkey", caKey.c_str(),
                          "-CAcreateserial", "-days", "2", "-extfile", ext.c_str(), "-out", crt.c_str(), nullptr};
    // Each step needs the files of the one before: the authority, then the server's key and
    // request, then the signature. The first failure ends the chain and leaves mbTls false.
    mbTls = RunQuiet(makeCa, log) == 0 && RunQuiet(makeRequest, log) == 0 && RunQuiet(sign, log) == 0;
    return mbTls;
}

bool ChatServer::WriteConfig() {
    miPort = FreeLoopbackPort();
    if (miPort == 0)
        return false;
    const std::string& d = mDir.Path();
    std::string cfg =
        "run_as_root = true\n"
        "daemonize = false\n"
        "pidfile = \"" + d + "prosody.pid\"\n"
        "data_path = \"" + d + "data\"\n"
        "certificates = \"" + d + "certs\"\n"
        "log = { info = \"" + d + "prosody.log\" }\n"
        "interfaces = { \"127.0.0.1\" }\n"
        "local_interfaces = { \"127.0.0.1\" }\n"
        "c2s_ports = { " + std::to_string(miPort) + " }\n"
        "c2s_interfaces = { \"127.0.0.1\" }\n"
        "authentication = \"internal_hashed\"\n"
        "storage = \"internal\"\n"
        "muc_room_locking = false\n"
        "muc_room_default_public = true\n" +
        TlsConfig() +
        "VirtualHost \"localhost\"\n"
        "Component \"conference.localhost\" \"muc\"\n"
        "    muc_room_locking = false\n"
        "    muc_room_default_public = true\n"
        "    muc_room_default_public_jids = true\n";
    msConfig = mDir.Write("prosody.cfg.lua", cfg);
    mDir.Write("data/.keep", "");
    mDir.Write("certs/.keep", "");
    return true;
}

bool ChatServer::Start() {
    if (miPid > 0 || !WriteConfig())
        return false;
    pid_t pid = fork();
    if (pid < 0)
        return false;
    if (pid == 0) {
        std::string out = mDir.Path() + "prosody.out";
        FILE* f = freopen(out.c_str(), "w", stdout);
        if (f)
            dup2(fileno(stdout), 2);
        // -F keeps prosody in the foreground, so the forked child is the server itself and miPid
        // reaches it with signals and waitpid.
        execlp("prosody", "prosody", "--config", msConfig.c_str(), "-F", static_cast<char*>(nullptr));
        _exit(127);
    }
    miPid = pid;
    if (WaitUntilUp())
        return true;
    // Ends a server that is running but never took a connection. After an early exit miPid is
    // already -1 and this does nothing.
    Stop();
    return false;
}

// Up means its c2s port takes connections; a server that refused to start
// (it then ignores SIGTERM) is seen here as an early exit or a time-out.
bool ChatServer::WaitUntilUp() {
    // 1500 rounds with a 10 ms pause give the server about 15 seconds.
    for (int i = 0; i < 1500; ++i) {
        int status = 0;
        // WNOHANG gives 0 while the child runs. Once it is reaped its number may go to another
        // process, so miPid is cleared before Stop could signal it.
        if (waitpid(miPid, &status, WNOHANG) == miPid) {
            miPid = -1;
            return false;
        }
        if (Accepts(miPort))
            return true;
        Pause10ms();
    }
    return false;
}

bool ChatServer::AddUser(const std::string& user, const std::string& password) {
    // Registering needs only the config and the data folder, so it works before Start.
    if (msConfig.empty() && !WriteConfig())
        return false;
    const char* argv[] = {"prosodyctl", "--config", msConfig.c_str(), "register",
                          user.c_str(), Domain(), password.c_str(), nullptr};
    return RunQuiet(argv, mDir.Path() + "prosodyctl.log") == 0;
}

void ChatServer::Freeze() {
    // The check matters: kill with -1 would signal every process the user may reach.
    if (miPid > 0)
        kill(miPid, SIGSTOP);
}

void ChatServer::Thaw() {
    if (miPid > 0)
        kill(miPid, SIGCONT);
}

void ChatServer::Stop() {
    if (miPid <= 0)
        return;
    // A stopped process takes SIGTERM only once it goes on.
    kill(miPid, SIGCONT);
    kill(miPid, SIGTERM);
    // A server that does not end on SIGTERM within five seconds is killed.
    for (int i = 0; i < 500; ++i) {
        if (waitpid(miPid, nullptr, WNOHANG) == miPid) {
            miPid = -1;
            return;
        }
        Pause10ms();
    }
    // SIGKILL cannot be ignored, so the blocking wait that follows comes to an end.
    kill(miPid, SIGKILL);
    waitpid(miPid, nullptr, 0);
    miPid = -1;
}
