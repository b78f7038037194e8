#include "OnlineService.h"

#include <algorithm>
#include <arpa/inet.h>
#include <memory>
#include <netinet/in.h>
#include <sys/socket.h>

#include "API/HttpThread.h"
#include "Zephnet.h"
#include "NetTestSupport.h"
#include "Online/Common/SSEncDec.h"

#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <map>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

const char* const OnlineService::PRODUCT_ID = "4711";

std::string OnlineServicePath() { return std::string(ZAX_APP_DIR) + "zaxservice"; }

bool OnlineService::Start() {
    int pipeFds[2];
    if (pipe(pipeFds) != 0)
        return false;
    mPid = fork();
    if (mPid == 0) {
        dup2(pipeFds[1], STDOUT_FILENO);
        close(pipeFds[0]);
        close(pipeFds[1]);
        std::string path = OnlineServicePath();
        std::vector<std::string> args = {path,      "--web-port", "0",          "--game-port", "0", "--db",
                                         msDbPath,  "--product",  PRODUCT_ID,   "--hash-ops",  "1", "--hash-mem-kib",
                                         "8"};
        // Tests seed their own trophies and avatars: the build's catalogue
        // only when a test names one.
        if (std::find(mFlags.begin(), mFlags.end(), "--catalogue") == mFlags.end())
            args.insert(args.end(), {"--catalogue", "none"});
        args.insert(args.end(), mFlags.begin(), mFlags.end());
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(&a[0]);
        argv.push_back(nullptr);
        execv(path.c_str(), argv.data());
        _exit(127);
    }
    close(pipeFds[1]);
    miOut = pipeFds[0];
    if (mPid < 0)
        return false;
    miWebPort = miGamePort = 0;
    size_t from = msOutput.size();  // a restart's lines come after the last run's
    // Bounded: 100 waits of at most 100 ms for the two port lines.
    for (int i = 0; i < 100 && (miWebPort == 0 || miGamePort == 0); ++i) {
        ReadOutput(100);
        const char* web = strstr(msOutput.c_str() + from, "web port ");
        const char* game = strstr(msOutput.c_str() + from, "game port ");
        if (web && game && strchr(game, '\n')) {
            miWebPort = atoi(web + 9);
            miGamePort = atoi(game + 10);
        }
    }
    if (miWebPort == 0 || miGamePort == 0) {
        Stop();
        return false;
    }
    return true;
}

void OnlineService::ReadOutput(int waitMs) {
    pollfd p = {miOut, POLLIN, 0};
    if (miOut < 0 || poll(&p, 1, waitMs) <= 0)
        return;
    char buf[4096];
    ssize_t n = read(miOut, buf, sizeof(buf));
    if (n > 0)
        msOutput.append(buf, size_t(n));
}

size_t Occurrences(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

bool OnlineService::WaitForOutput(const std::string& text, size_t count, int rounds) {
    for (int i = 0; i < rounds; ++i) {
        if (Occurrences(msOutput, text) >= count)
            return true;
        ReadOutput(100);
    }
    return false;
}

void OnlineService::ReadPrinted() {
    for (size_t before = ~size_t(0); before != msOutput.size();) {
        before = msOutput.size();
        ReadOutput(0);
    }
}

void OnlineService::Stop() {
    if (mPid > 0) {
        kill(mPid, SIGTERM);
        kill(mPid, SIGCONT);
        // Its output is read meanwhile, so a program stuck writing it ends
        // too; one that does not end in 10 s is killed.
        bool ended = false;
        for (int i = 0; i < 100 && !ended; ++i) {
            ended = waitpid(mPid, nullptr, WNOHANG) == mPid;
            if (!ended)
                ReadOutput(100);
        }
        if (!ended) {
            kill(mPid, SIGKILL);
            waitpid(mPid, nullptr, 0);
        }
        mPid = -1;
    }
    if (miOut >= 0) {
        // What it printed before ending; the write end is closed, so this ends.
        for (int i = 0; i < 100; ++i) {
            size_t before = msOutput.size();
            ReadOutput(0);
            if (msOutput.size() == before)
                break;
        }
        close(miOut);
        miOut = -1;
    }
}

void OnlineService::Pause() {
    if (mPid > 0)
        kill(mPid, SIGSTOP);
}

namespace {

// The whole file, or nothing when it is missing.
std::string FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Each account costs the service a process, and a program's tests make the
// same few on fresh databases again and again. The database after each run
// of accounts made on a fresh one, keyed by that run.
std::map<std::string, std::string>& SeededDatabases() {
    static std::map<std::string, std::string> seeded;
    return seeded;
}

}  // namespace

bool OnlineService::AddAccount(const std::string& name, const std::string& password) {
    std::map<std::string, std::string>& seeded = SeededDatabases();
    // Only a stopped service's database that holds the run and nothing else
    // may be replaced.
    const std::string now = FileBytes(msDbPath);
    const auto was = seeded.find(msSeedKey);
    const bool fresh = mPid <= 0 && (msSeedKey.empty() ? now.empty() : was != seeded.end() && was->second == now);
    const std::string key = msSeedKey + name + '\n' + password + '\n';
    const auto made = seeded.find(key);
    if (fresh && made != seeded.end()) {
        std::ofstream(msDbPath, std::ios::binary | std::ios::trunc) << made->second;
        msSeedKey = key;
        return FileBytes(msDbPath) == made->second;
    }
    if (!RunAddAccount(name, password))
        return false;
    if (fresh) {
        seeded[key] = FileBytes(msDbPath);
        msSeedKey = key;
    }
    return true;
}

bool OnlineService::RunAddAccount(const std::string& name, const std::string& password) const {
    // The least hash cost, as the running service uses: a login's check
    // costs what the stored hash was made with.
    std::string command = "'" + OnlineServicePath() + "' --db '" + msDbPath + "' --hash-ops 1 --hash-mem-kib 8" +
                          " --add-account '" + name + "' >/dev/null";
    FILE* p = popen(command.c_str(), "w");
    if (!p)
        return false;
    fprintf(p, "%s\n", password.c_str());
    return pclose(p) == 0;
}

std::string ServiceBlob(const std::string& text) {
    std::unique_ptr<char[]> blob(vqlive::SSEncDec_String2Blob(text.c_str()));
    return blob ? blob.get() : "";
}

std::string ServiceHttpGet(int port, const std::string& target, int waitMs) {
    return ServiceHttpExchange(port, "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n", nullptr, waitMs);
}

std::string ServiceHttpExchange(int port, const std::string& request, const char* from, int waitMs) {
    int fd = RawConnect(port, from);
    std::string response;
    if (fd < 0)
        return response;
    send(fd, request.data(), request.size(), MSG_NOSIGNAL);
    for (int i = 0; i < waitMs / 100; ++i) {
        pollfd p = {fd, POLLIN, 0};
        if (poll(&p, 1, 100) <= 0)
            continue;
        char buf[1024];
        ssize_t n = recv(fd, buf, sizeof(buf), 0);
        if (n <= 0)
            break;
        response.append(buf, size_t(n));
    }
    close(fd);
    return response;
}

std::string ServiceApiTarget(const std::string& text) {
    return "/ope/GenericZephnet_v1.php?v=4&b=" + ServiceBlob(text);
}

std::string ServiceReplyLine(const std::string& response) {
    size_t head = response.find("\r\n\r\n");
    if (response.compare(0, 17, "HTTP/1.1 200 OK\r\n") != 0 || head == std::string::npos)
        return response;
    std::string body = response.substr(head + 4);
    if (response.find("Content-Length: " + std::to_string(body.size()) + "\r\n") == std::string::npos)
        return response;
    return body;
}

std::string ServiceWebReply(int port, const std::string& text, int waitMs) {
    return ServiceReplyLine(ServiceHttpGet(port, ServiceApiTarget(text), waitMs));
}

void PointWebAtLoopback(int webPort, int timeoutMs) {
    HttpSettings settings;
    settings.gameHost = settings.socialHost = "127.0.0.1";
    settings.port = webPort;
    settings.timeoutMs = timeoutMs;
    HttpThread::SetSettings(settings);
}

bool ZephnetUpdateUntil(const std::function<bool()>& done) {
    for (int i = 0; i < 10000; i++) {
        Zephnet::ZephnetUpdate();
        if (done())
            return true;
        usleep(1000);
    }
    return false;
}
