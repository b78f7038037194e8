// The online service program's figures, side by side in one run, each from a
// service of its own on loopback with a database in a temporary folder:
//   held:     game links held at once (up to --links, default 10,000) and
//             what another user's web request costs meanwhile;
//   logins:   right-password logins a second at the default hash cost;
//   web:      web reads (keep-alives) and writes (score posts) a second;
//   relay:    relay latency p50/p99 at 100 rooms x 20 messages a second,
//             alone and while web callers write;
//   guessing: another user's request p50/p99 while two callers guess one
//             account's password at full speed (the limits on guessing off,
//             so that every guess costs a hash);
//   board:    the leaderboard request among 1,000,000 posted scores.
//   bench_service [--seconds N] [--program PATH] [--only SECTION] [--links N] [--scores N]
// --program runs another build of zaxservice (say, the one before a change).
#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sqlite3.h>
#include <string>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "support/OnlineService.h"
#include "support/TempDir.h"

namespace {

using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double Percentile(std::vector<double> values, double p) {
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, size_t(p * double(values.size())))];
}

std::string Spread(const std::vector<double>& ms) {
    char text[128];
    snprintf(text, sizeof text, "p50 %.2f ms, p99 %.2f ms, slowest %.2f ms (%zu)", Percentile(ms, 0.5),
             Percentile(ms, 0.99), Percentile(ms, 1.0), ms.size());
    return text;
}

// One service program on free loopback ports, its output read until it
// names its ports, then left unread (the service drops its log lines then).
class Service {
public:
    Service(const std::string& program, const std::string& db, std::vector<std::string> flags) {
        std::vector<std::string> args = {program, "--web-port", "0", "--game-port", "0", "--db", db, "--product",
                                         OnlineService::PRODUCT_ID};
        args.insert(args.end(), flags.begin(), flags.end());
        int out[2];
        if (pipe(out) != 0 || (mPid = fork()) < 0)
            return;
        if (mPid == 0) {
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
        for (int i = 0; i < 300 && !strstr(text.c_str(), "game port"); ++i) {
            pollfd p = {out[0], POLLIN, 0};
            ssize_t n = poll(&p, 1, 100) == 1 ? read(out[0], buf, sizeof buf) : 0;
            if (n > 0)
                text.append(buf, size_t(n));
        }
        const char* web = strstr(text.c_str(), "web port ");
        const char* game = strstr(text.c_str(), "game port ");
        webPort = web ? atoi(web + 9) : 0;
        gamePort = game ? atoi(game + 10) : 0;
        close(out[0]);
    }
    ~Service() {
        if (mPid > 0) {
            kill(mPid, SIGTERM);
            waitpid(mPid, nullptr, 0);
        }
    }
    bool Up() const { return webPort > 0 && gamePort > 0; }
    int webPort = 0, gamePort = 0;

private:
    pid_t mPid = 0;
};

// Flags that let one machine's loopback play a crowd: no cap per address,
// room for the held links, and no limits on guessing unless asked.
std::vector<std::string> CrowdFlags(std::vector<std::string> more = {}) {
    std::vector<std::string> flags = {"--per-address", "100000", "--max-connections", "19000", "--idle-seconds",
                                      "600", "--login-address-tries", "1000000", "--login-account-tries", "1000000"};
    flags.insert(flags.end(), more.begin(), more.end());
    return flags;
}

// A connection from a loopback address of its own (127.0.0.x), blocking.
int Connect(int port, int from) {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in src = {}, to = {};
    src.sin_family = to.sin_family = AF_INET;
    src.sin_addr.s_addr = htonl(INADDR_LOOPBACK + uint32_t(from));
    to.sin_port = htons(uint16_t(port));
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // As the game's own sockets: each frame goes out when it is sent.
    int one = 1;
    if (fd >= 0)
        setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&src), sizeof src) != 0 ||
        connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0) {
        if (fd >= 0)
            close(fd);
        return -1;
    }
    return fd;
}

// One request text's reply line (or the HTTP status line), within 30 s.
std::string Reply(int port, const std::string& text, int from = 0) {
    int fd = Connect(port, from);
    if (fd < 0)
        return "";
    std::string request = "GET " + ServiceApiTarget(text) + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n", response;
    send(fd, request.data(), request.size(), MSG_NOSIGNAL);
    char buf[4096];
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
    std::string line = ServiceReplyLine(response);
    return line.rfind("HTTP/", 0) == 0 ? line.substr(0, line.find('\r')) : line;
}

std::string Text(const std::string& function, const std::string& rest) {
    return "f|" + function + "|i|" + OnlineService::PRODUCT_ID + "|" + rest;
}

// The database seeded straight, without the service: accounts "p0".."pN-1"
// with the ids "id-p0".., each with a live web session (stamp 1), and with
// scores when asked. The service program makes its tables first.
bool Seed(const std::string& program, const std::string& db, int count, bool scores) {
    std::string command = "echo seed-secret | '" + program + "' --db '" + db + "' --add-account seed >/dev/null";
    if (system(command.c_str()) != 0)
        return false;
    sqlite3* handle = nullptr;
    if (sqlite3_open(db.c_str(), &handle) != SQLITE_OK)
        return false;
    // One transaction, no journal and no syncs, the whole file in memory
    // until it is written: a million rows in seconds, not minutes. The
    // service sets its own journal again when it opens the file.
    sqlite3_exec(handle, "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF; PRAGMA cache_size=-2000000", nullptr,
                 nullptr, nullptr);
    sqlite3_exec(handle, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt *account = nullptr, *session = nullptr, *score = nullptr;
    sqlite3_prepare_v2(handle, "INSERT INTO accounts (uid, nickname, pwhash) VALUES (?1, ?2, '-')", -1, &account,
                       nullptr);
    sqlite3_prepare_v2(handle, "INSERT INTO sessions (uid, stamp, seen) VALUES (?1, 1, strftime('%s', 'now'))", -1,
                       &session, nullptr);
    sqlite3_prepare_v2(handle, "INSERT INTO scores (uid, score) VALUES (?1, ?2)", -1, &score, nullptr);
    bool ok = account && session && score;
    for (int i = 0; ok && i < count; ++i) {
        std::string name = "p" + std::to_string(i), uid = "id-" + name;
        sqlite3_bind_text(account, 1, uid.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(account, 2, name.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(session, 1, uid.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(score, 1, uid.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(score, 2, int((int64_t(i) * 7919) % 1000003));
        ok = sqlite3_step(account) == SQLITE_DONE && sqlite3_step(session) == SQLITE_DONE &&
             (!scores || sqlite3_step(score) == SQLITE_DONE);
        sqlite3_reset(account);
        sqlite3_reset(session);
        sqlite3_reset(score);
    }
    sqlite3_finalize(account);
    sqlite3_finalize(session);
    sqlite3_finalize(score);
    ok = ok && sqlite3_exec(handle, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(handle);
    return ok;
}

std::string Frame(const std::string& body) { return char(body.size()) + body; }
std::string Str(const std::string& text) { return char(text.size()) + text; }
std::string Int4(int v) { return std::string{char(v >> 24), char(v >> 16), char(v >> 8), char(v)}; }

// A game link's frames, read without waiting.
struct Link {
    int fd = -1;
    std::string in;
    bool Send(const std::string& body) {
        std::string frame = Frame(body);
        return send(fd, frame.data(), frame.size(), MSG_NOSIGNAL) == ssize_t(frame.size());
    }
    // The next whole frame's body, reading what waits for at most ms.
    bool Next(std::string& body, int ms) {
        for (;;) {
            if (!in.empty() && in.size() >= 1 + size_t((unsigned char)in[0])) {
                size_t len = (unsigned char)in[0];
                body = in.substr(1, len);
                in.erase(0, 1 + len);
                return true;
            }
            pollfd p = {fd, POLLIN, 0};
            char buf[4096];
            if (poll(&p, 1, ms) <= 0)
                return false;
            ssize_t n = recv(fd, buf, sizeof buf, 0);
            if (n <= 0)
                return false;
            in.append(buf, size_t(n));
        }
    }
    std::string Next(int ms = 5000) {
        std::string body;
        return Next(body, ms) ? body : "";
    }
};

bool Handshake(Link& link) { return link.Send("sw" + Int4(4321)) && link.Send("sr" + Int4(4321)); }

// Game links opened in batches and taken through the handshake; then one
// logged-in user's keep-alive timed while they are all held.
void Held(const std::string& program, int links) {
    TempDir dir;
    std::string db = dir.Path() + "service.db";
    if (!Seed(program, db, 1, false))
        return void(printf("held: cannot seed the database\n"));
    Service service(program, db, CrowdFlags());
    if (!service.Up())
        return void(printf("held: the service did not start\n"));
    std::vector<Link> held;
    Clock::time_point start = Clock::now();
    for (int batch = 0; int(held.size()) < links && batch < links / 250 + 1; ++batch) {
        std::vector<Link> fresh;
        for (int i = 0; i < 250 && int(held.size() + fresh.size()) < links; ++i) {
            Link link;
            link.fd = Connect(service.gamePort, 1 + int(held.size() + fresh.size()) % 200);
            if (link.fd < 0 || !Handshake(link))
                break;
            fresh.push_back(link);
        }
        for (Link& link : fresh) {
            if (link.Next(10000) == "ss")
                held.push_back(link);
            else
                close(link.fd);
        }
        if (fresh.size() < 250)
            break;
    }
    double opening = MsSince(start) / 1000.0;
    std::string keepAlive = Text("16", "u|id-p0|t|1|");
    std::vector<double> ms;
    int refused = 0;
    for (int i = 0; i < 100; ++i) {
        Clock::time_point asked = Clock::now();
        if (Reply(service.webPort, keepAlive, 250).rfind("f|16|r|s|", 0) == 0)
            ms.push_back(MsSince(asked));
        else
            refused++;
    }
    int alive = 0;
    for (Link& link : held)
        alive += link.Send("ga");
    for (Link& link : held)
        alive -= link.Next(10000) != "ga";
    printf("held: %zu game links held of %d asked (opened in %.1f s), %d answered a keep-alive afterwards\n",
           held.size(), links, opening, alive);
    printf("held: another user's keep-alive meanwhile: %s, %d unanswered\n", Spread(ms).c_str(), refused);
    for (Link& link : held)
        close(link.fd);
}

// Requests from threads, each from its own loopback address, for seconds:
// how many were answered as wanted, a second.
double Rate(int threads, int seconds, const std::function<bool(int thread, int n)>& request) {
    std::atomic<int> done{0};
    std::atomic<bool> stop{false};
    std::vector<std::thread> callers;
    Clock::time_point start = Clock::now();
    for (int t = 0; t < threads; ++t)
        callers.emplace_back([&, t] {
            for (int n = 0; !stop; ++n)
                done += request(t, n);
        });
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    stop = true;
    for (auto& caller : callers)
        caller.join();
    return done / (MsSince(start) / 1000.0);
}

bool AddAccount(const std::string& program, const std::string& db, const std::string& name,
                const std::string& password) {
    std::string command = "echo '" + password + "' | '" + program + "' --db '" + db + "' --add-account " + name +
                          " >/dev/null";
    return system(command.c_str()) == 0;
}

std::string LoginText(const std::string& name, const std::string& password) {
    return Text("15", "u|" + name + "|p|" + password + "|n|0|");
}

void Logins(const std::string& program, int seconds) {
    TempDir dir;
    std::string db = dir.Path() + "service.db";
    if (!AddAccount(program, db, "ann", "ann-secret"))
        return void(printf("logins: cannot make the account\n"));
    Service service(program, db, CrowdFlags());
    if (!service.Up())
        return void(printf("logins: the service did not start\n"));
    double rate = Rate(8, seconds, [&](int t, int) {
        return Reply(service.webPort, LoginText("ann", "ann-secret"), 1 + t).rfind("f|15|r|s|", 0) == 0;
    });
    printf("logins: %.1f right-password logins a second (8 callers, the default hash cost)\n", rate);
}

void Web(const std::string& program, int seconds) {
    TempDir dir;
    std::string db = dir.Path() + "service.db";
    const int callers = 16;
    if (!Seed(program, db, callers, true))
        return void(printf("web: cannot seed the database\n"));
    Service service(program, db, CrowdFlags());
    if (!service.Up())
        return void(printf("web: the service did not start\n"));
    double reads = Rate(callers, seconds, [&](int t, int) {
        return Reply(service.webPort, Text("16", "u|id-p" + std::to_string(t) + "|t|1|"), 1 + t)
                   .rfind("f|16|r|s|", 0) == 0;
    });
    double writes = Rate(callers, seconds, [&](int t, int n) {
        return Reply(service.webPort, Text("0", "u|id-p" + std::to_string(t) + "|s|" + std::to_string(n) + "|"),
                     1 + t) == "f|0|r|s|";
    });
    printf("web: %.0f reads a second (keep-alives), %.0f writes a second (score posts), %d callers\n", reads, writes,
           callers);
}

// 100 rooms of two started players; each room's second seat relays to the
// host 20 times a second, its send time inside; the host's arrival times.
void Relay(const std::string& program, int seconds) {
    TempDir dir;
    std::string db = dir.Path() + "service.db";
    const int rooms = 100;
    if (!Seed(program, db, rooms * 2, false))
        return void(printf("relay: cannot seed the database\n"));
    Service service(program, db, CrowdFlags());
    if (!service.Up())
        return void(printf("relay: the service did not start\n"));
    std::vector<Link> links(rooms * 2);
    for (int i = 0; i < rooms * 2; ++i) {
        links[size_t(i)].fd = Connect(service.gamePort, 1 + i % 200);
        std::string uid = "id-p" + std::to_string(i);
        if (links[size_t(i)].fd < 0 || !Handshake(links[size_t(i)]) || links[size_t(i)].Next() != "ss" ||
            !links[size_t(i)].Send("gri" + Str(uid) + Int4(0)) || links[size_t(i)].Next() != "gris")
            return void(printf("relay: player %d cannot log in\n", i));
    }
    for (int r = 0; r < rooms; ++r) {
        Link &host = links[size_t(2 * r)], &guest = links[size_t(2 * r + 1)];
        std::string name = "p" + std::to_string(2 * r);
        std::string settings(24, '\0');
        settings[0] = 0x15;
        if (!host.Send("grc" + Str(name) + Str(settings)) || host.Next() != "grcs" ||
            !guest.Send("grj" + Str(name)) || guest.Next() != "grjs" || host.Next().empty() || !host.Send("grs") ||
            host.Next() != "grss" || host.Next().empty() || guest.Next().empty())
            return void(printf("relay: room %d cannot start\n", r));
    }
    // One measured run: each room's guest sends 20 times a second, its send
    // time inside; the host's arrival times.
    auto measure = [&](int& lost) {
        std::vector<double> ms;
        int sent = 0;
        Clock::time_point start = Clock::now();
        const double every = 50.0;  // ms between one room's messages
        std::vector<double> due(rooms);
        for (int r = 0; r < rooms; ++r)
            due[size_t(r)] = every * r / rooms;
        std::vector<pollfd> hosts(rooms);
        for (int r = 0; r < rooms; ++r)
            hosts[size_t(r)] = {links[size_t(2 * r)].fd, POLLIN, 0};
        while (MsSince(start) < seconds * 1000.0) {
            for (int r = 0; r < rooms; ++r) {
                if (MsSince(start) < due[size_t(r)])
                    continue;
                due[size_t(r)] += every;
                double stamp = MsSince(start);
                std::string message(reinterpret_cast<const char*>(&stamp), sizeof stamp);
                sent += links[size_t(2 * r + 1)].Send("gg" + std::string(1, '\0') + '\1' + char(message.size()) +
                                                      message);
            }
            if (poll(hosts.data(), hosts.size(), 1) <= 0)
                continue;
            for (int r = 0; r < rooms; ++r) {
                if (!(hosts[size_t(r)].revents & POLLIN))
                    continue;
                std::string body;
                while (links[size_t(2 * r)].Next(body, 0)) {
                    double stamp = 0;
                    if (body.size() == 5 + sizeof stamp && body.compare(0, 2, "gg") == 0) {
                        memcpy(&stamp, body.data() + 5, sizeof stamp);
                        ms.push_back(MsSince(start) - stamp);
                    }
                }
            }
        }
        // What is still on its way arrives now, not counted.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        for (int r = 0; r < rooms; ++r) {
            std::string body;
            while (links[size_t(2 * r)].Next(body, 0))
                ;
        }
        lost = sent - int(ms.size());
        return ms;
    };
    int lost = 0;
    std::vector<double> ms = measure(lost);
    printf("relay: %d rooms x 20 messages a second: %s, %d not arrived by the end\n", rooms, Spread(ms).c_str(),
           lost);
    fflush(stdout);
    // The same while web callers write (score posts) as fast as they are
    // answered: each pass of the service's loop then commits and syncs.
    std::atomic<bool> stop{false};
    std::atomic<int> writes{0};
    std::vector<std::thread> writers;
    for (int w = 0; w < 8; ++w)
        writers.emplace_back([&, w] {
            for (int n = 0; !stop; ++n)
                writes += Reply(service.webPort, Text("0", "u|id-p" + std::to_string(w) + "|s|" + std::to_string(n) + "|"),
                                1 + w) == "f|0|r|s|";
        });
    ms = measure(lost);
    stop = true;
    for (auto& writer : writers)
        writer.join();
    printf("relay: the same while 8 callers post scores (%.0f writes a second): %s, %d not arrived by the end\n",
           writes / double(seconds), Spread(ms).c_str(), lost);
    for (Link& link : links)
        close(link.fd);
}

void Guessing(const std::string& program, int seconds) {
    TempDir dir;
    std::string db = dir.Path() + "service.db";
    if (!AddAccount(program, db, "ann", "ann-secret") || !Seed(program, db, 1, false))
        return void(printf("guessing: cannot make the accounts\n"));
    Service service(program, db, CrowdFlags());
    if (!service.Up())
        return void(printf("guessing: the service did not start\n"));
    std::atomic<bool> stop{false};
    std::atomic<int> guesses{0};
    std::vector<std::thread> guessers;
    for (int g = 0; g < 2; ++g)
        guessers.emplace_back([&, g] {
            for (int n = 0; !stop; ++n)
                guesses += !Reply(service.webPort, LoginText("ann", "guess" + std::to_string(n)), 2 + g).empty();
        });
    std::vector<double> ms;
    int unanswered = 0;
    Clock::time_point start = Clock::now();
    const std::string keepAlive = Text("16", "u|id-p0|t|1|");
    while (MsSince(start) < seconds * 1000.0) {
        Clock::time_point asked = Clock::now();
        if (Reply(service.webPort, keepAlive, 1).rfind("f|16|r|s|", 0) == 0)
            ms.push_back(MsSince(asked));
        else
            unanswered++;
        std::this_thread::sleep_until(asked + std::chrono::milliseconds(20));
    }
    stop = true;
    for (auto& guesser : guessers)
        guesser.join();
    printf("guessing: %.1f guesses answered a second; another user's keep-alive meanwhile: %s, %d unanswered\n",
           guesses / (MsSince(start) / 1000.0), Spread(ms).c_str(), unanswered);
}

void Board(const std::string& program, int scores) {
    TempDir dir;
    std::string db = dir.Path() + "service.db";
    Clock::time_point seeding = Clock::now();
    if (!Seed(program, db, scores, true))
        return void(printf("board: cannot seed the database\n"));
    double seeded = MsSince(seeding) / 1000.0;
    Service service(program, db, CrowdFlags());
    if (!service.Up())
        return void(printf("board: the service did not start\n"));
    // The best 50 and the asker's own row: one near the top, one far down.
    std::vector<double> ms;
    std::string reply;
    for (int i = 0; i < 40; ++i) {
        std::string asker = "id-p" + std::to_string(i % 2 ? 126 : scores - 1);
        Clock::time_point asked = Clock::now();
        reply = Reply(service.webPort, Text("12", "u|" + asker + "|p|50|"), 1);
        if (reply.rfind("f|12|r|s|y|", 0) == 0)
            ms.push_back(MsSince(asked));
    }
    printf("board: leaderboard among %d scores (seeded in %.0f s): %s; the first %.2f ms\n", scores, seeded,
           Spread(ms).c_str(), ms.empty() ? 0.0 : ms[0]);
}

}  // namespace

int main(int argc, char** argv) {
    int seconds = 5, links = 10000, scores = 1000000;
    std::string program = OnlineServicePath(), only;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--seconds" && i + 1 < argc)
            seconds = std::max(1, atoi(argv[++i]));
        else if (arg == "--program" && i + 1 < argc)
            program = argv[++i];
        else if (arg == "--only" && i + 1 < argc)
            only = argv[++i];
        else if (arg == "--links" && i + 1 < argc)
            links = std::max(1, atoi(argv[++i]));
        else if (arg == "--scores" && i + 1 < argc)
            scores = std::max(200, atoi(argv[++i]));
        else {
            fprintf(stderr, "usage: %s [--seconds N] [--program PATH] [--only SECTION] [--links N] [--scores N]\n",
                    argv[0]);
            return 2;
        }
    }
    signal(SIGPIPE, SIG_IGN);
    // Room for the held links on this side too.
    rlimit files = {};
    if (getrlimit(RLIMIT_NOFILE, &files) == 0) {
        files.rlim_cur = files.rlim_max;
        setrlimit(RLIMIT_NOFILE, &files);
    }
    printf("program: %s\n", program.c_str());
    fflush(stdout);
    // The request texts' encoding sets itself up on first use: not a cost
    // of the first timed request.
    ServiceApiTarget(Text("16", "u|id-p0|t|1|"));
    const std::pair<const char*, std::function<void()>> sections[] = {
        {"held", [&] { Held(program, links); }},
        {"logins", [&] { Logins(program, seconds); }},
        {"web", [&] { Web(program, seconds); }},
        {"relay", [&] { Relay(program, seconds); }},
        {"guessing", [&] { Guessing(program, seconds); }},
        {"board", [&] { Board(program, scores); }},
    };
    for (const auto& section : sections) {
        if (only.empty() || only == section.first) {
            section.second();
            fflush(stdout);
        }
    }
    return 0;
}
