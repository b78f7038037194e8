// Logins a second while two callers guess one account's password at full
// speed, each from its own loopback address, and what another user's cheap
// request (a keep-alive of its session, one every 20 ms) waits meanwhile
// (p50, p99, slowest). The service program is started on loopback with the
// default hash cost; its limits on guessing are turned off, so that every
// guess costs a hash, unless --limits keeps the program's own.
//   bench_service_logins [--seconds N] [--program PATH] [--limits] [-- service flags...]
// --program runs another build of zaxservice (say, the one before a change:
// it has no limits to turn off, so give it --limits).
#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "support/OnlineService.h"
#include "support/TempDir.h"

namespace {

using Clock = std::chrono::steady_clock;

std::string LoginText(const std::string& name, const std::string& password) {
    return "f|15|i|" + std::string(OnlineService::PRODUCT_ID) + "|u|" + name + "|p|" + password + "|n|0|";
}

// What the guessers were answered: the reply line's error part, or the HTTP status.
std::string Kind(const std::string& line) {
    if (line.rfind("f|15|r|", 0) == 0)
        return line.substr(5);
    return line.substr(0, std::min<size_t>(line.size(), 12));
}

// The program run with args, its output read until it names its web port;
// pid and port are 0 when it does not come up.
void StartProgram(std::vector<std::string> args, pid_t& pid, int& port) {
    int out[2];
    port = 0;
    if (pipe(out) != 0 || (pid = fork()) < 0) {
        pid = 0;
        return;
    }
    if (pid == 0) {
        dup2(out[1], STDOUT_FILENO);
        close(out[0]);
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(&a[0]);
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    close(out[1]);
    std::string text;
    char buf[256];
    for (int i = 0; i < 100 && !strstr(text.c_str(), "game port"); ++i) {
        pollfd p = {out[0], POLLIN, 0};
        ssize_t n = poll(&p, 1, 100) == 1 ? read(out[0], buf, sizeof buf) : 0;
        if (n > 0)
            text.append(buf, size_t(n));
    }
    const char* web = strstr(text.c_str(), "web port ");
    port = web ? atoi(web + 9) : 0;
    // The output is no longer read: the service drops its log lines then.
    close(out[0]);
}

// An account made by the program's own --add-account.
bool AddAccount(const std::string& program, const std::string& db, const std::string& name,
                const std::string& password) {
    std::string command = "'" + program + "' --db '" + db + "' --add-account " + name + " >/dev/null";
    FILE* p = popen(command.c_str(), "w");
    if (!p)
        return false;
    fprintf(p, "%s\n", password.c_str());
    return pclose(p) == 0;
}

// One request text's reply line, sent from a loopback address of its own.
std::string ReplyFrom(int port, const std::string& text, const char* from) {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in src = {}, to = {};
    src.sin_family = to.sin_family = AF_INET;
    to.sin_port = htons(uint16_t(port));
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    inet_pton(AF_INET, from, &src.sin_addr);
    if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&src), sizeof src) != 0 ||
        connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0) {
        if (fd >= 0)
            close(fd);
        return "";
    }
    std::string request = "GET " + ServiceApiTarget(text) + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n", response;
    send(fd, request.data(), request.size(), MSG_NOSIGNAL);
    char buf[1024];
    for (int i = 0; i < 300; ++i) {
        pollfd p = {fd, POLLIN, 0};
        if (poll(&p, 1, 100) <= 0)
            continue;
        ssize_t n = recv(fd, buf, sizeof buf, 0);
        if (n <= 0)
            break;
        response.append(buf, size_t(n));
    }
    close(fd);
    return ServiceReplyLine(response);
}

double Percentile(std::vector<double> values, double p) {
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, size_t(p * double(values.size())))];
}

}  // namespace

int main(int argc, char** argv) {
    int seconds = 10;
    bool limits = false;
    std::string program = OnlineServicePath();
    std::vector<std::string> flags = {"--hash-ops", "2", "--hash-mem-kib", "65536"};
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--seconds" && i + 1 < argc)
            seconds = std::max(1, atoi(argv[++i]));
        else if (arg == "--program" && i + 1 < argc)
            program = argv[++i];
        else if (arg == "--limits")
            limits = true;
        else if (arg == "--")
            flags.insert(flags.end(), argv + i + 1, argv + argc), i = argc;
        else {
            fprintf(stderr, "usage: %s [--seconds N] [--program PATH] [--limits] [-- service flags...]\n", argv[0]);
            return 2;
        }
    }
    if (!limits)
        flags.insert(flags.end(), {"--login-address-tries", "1000000", "--login-account-tries", "1000000"});
    TempDir dir;
    const std::string db = dir.Path() + "service.db";
    if (!AddAccount(program, db, "ann", "ann-secret") || !AddAccount(program, db, "bob", "bob-secret")) {
        fprintf(stderr, "cannot make the accounts with %s\n", program.c_str());
        return 1;
    }
    std::vector<std::string> args = {program, "--web-port", "0", "--game-port", "0", "--db", db,
                                     "--product", OnlineService::PRODUCT_ID};
    args.insert(args.end(), flags.begin(), flags.end());
    pid_t pid = 0;
    int port = 0;
    StartProgram(args, pid, port);
    if (port == 0) {
        fprintf(stderr, "cannot start %s\n", program.c_str());
        if (pid > 0)
            kill(pid, SIGKILL), waitpid(pid, nullptr, 0);
        return 1;
    }
    // Bob logs in before the guessing starts; his keep-alive is the cheap request.
    std::string bob = ReplyFrom(port, LoginText("bob", "bob-secret"), "127.0.0.1");
    size_t uidAt = bob.find("|u|"), stampAt = bob.find("|t|");
    if (bob.rfind("f|15|r|s|", 0) != 0 || uidAt == std::string::npos || stampAt == std::string::npos) {
        fprintf(stderr, "bob cannot log in: %s\n", bob.c_str());
        return 1;
    }
    std::string keepAlive = "f|16|i|" + std::string(OnlineService::PRODUCT_ID) + "|u|" +
                            bob.substr(uidAt + 3, bob.find('|', uidAt + 3) - uidAt - 3) + "|t|" +
                            bob.substr(stampAt + 3, bob.find('|', stampAt + 3) - stampAt - 3) + "|";

    std::atomic<bool> stop{false};
    std::map<std::string, int> answers[2];
    std::vector<std::thread> guessers;
    const char* from[2] = {"127.0.0.2", "127.0.0.3"};
    Clock::time_point start = Clock::now();
    for (int g = 0; g < 2; ++g)
        guessers.emplace_back([&, g] {
            for (int n = 0; !stop; ++n) {
                answers[g][Kind(ReplyFrom(port, LoginText("ann", "guess" + std::to_string(n)), from[g]))]++;
            }
        });
    std::vector<double> waits;
    int unanswered = 0;
    while (Clock::now() - start < std::chrono::seconds(seconds)) {
        Clock::time_point asked = Clock::now();
        std::string reply = ReplyFrom(port, keepAlive, "127.0.0.1");
        if (reply.rfind("f|16|r|s|", 0) == 0)
            waits.push_back(std::chrono::duration<double, std::milli>(Clock::now() - asked).count());
        else
            unanswered++;
        std::this_thread::sleep_until(asked + std::chrono::milliseconds(20));
    }
    stop = true;
    for (auto& guesser : guessers)
        guesser.join();
    double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);

    std::map<std::string, int> all;
    for (auto& each : answers)
        for (auto& kind : each)
            all[kind.first] += kind.second;
    int logins = 0;
    for (auto& kind : all)
        logins += kind.second;
    printf("program: %s\nlimits on guessing: %s\n", program.c_str(), limits ? "the program's own" : "off");
    printf("guessed logins answered: %.1f a second (%d in %.1f s)\n", logins / elapsed, logins, elapsed);
    for (auto& kind : all)
        printf("  %-14s %d\n", kind.first.c_str(), kind.second);
    printf("another user's keep-alive meanwhile: %zu answered, %d not; p50 %.1f ms, p99 %.1f ms, slowest %.1f ms\n",
           waits.size(), unanswered, Percentile(waits, 0.5), Percentile(waits, 0.99), Percentile(waits, 1.0));
    return 0;
}
