#include "ServiceLoop.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Connections taken from a listener in one pass of the loop.
const int ACCEPTS_A_PASS = 64;
// What may wait to be sent to one link: a reader slower than this is dropped
// rather than grow the service.
const size_t SEND_QUEUE_LIMIT = 1 << 20;
// How often the sessions that ran out are deleted, and at most how often a
// game link's session is kept alive and checked.
const unsigned SESSION_SWEEP_SECONDS = 60;
const int SESSION_CHECK_SECONDS = 30;

unsigned NowSeconds() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return unsigned(ts.tv_sec);
}

void SetNonBlocking(int fd) { fcntl(fd, F_SETFL, fcntl(fd, F_GETFL, 0) | O_NONBLOCK); }

// A non-blocking listener on host:port (port 0: any free one); -1 on failure.
int OpenListener(const std::string& host, int port, int& boundPort) {
    sockaddr_in addr = {};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(uint16_t(port));
    if (inet_pton(AF_INET, host.c_str(), &addr.sin_addr) != 1)
        return -1;
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    int one = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof(one));
    socklen_t len = sizeof(addr);
    if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0 || listen(fd, SOMAXCONN) != 0 ||
        getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
        if (fd >= 0)
            close(fd);
        return -1;
    }
    SetNonBlocking(fd);
    boundPort = ntohs(addr.sin_port);
    return fd;
}

std::string HttpAnswer(const char* status, const std::string& body) {
    return std::string("HTTP/1.1 ") + status + "\r\nContent-Type: text/plain\r\nContent-Length: " +
           std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
}

}  // namespace

ServiceLoop::ServiceLoop(const ServiceSettings& settings, AccountStore& store)
    : mSettings(settings),
      mStore(store),
      mApi(store, settings.productId, settings.login),
      mChatAuth(mApi.Gate()),
      mPool(settings.hashWorkers, size_t(settings.hashQueue)) {
    in_addr from = {};
    if (inet_pton(AF_INET, settings.chatAuthFrom.c_str(), &from) == 1)
        miChatAuthFrom = ntohl(from.s_addr);
}

ServiceLoop::~ServiceLoop() {
    for (auto& client : mClients)
        close(client->fd);
    if (miWebListener >= 0)
        close(miWebListener);
    if (miGameListener >= 0)
        close(miGameListener);
}

bool ServiceLoop::Listen() {
    if (!mApi.Prepare()) {
        fprintf(stderr, "zaxservice: cannot make the tables in the database\n");
        return false;
    }
    // Room for every connection allowed, as far as the system lets the service.
    rlimit files = {};
    rlim_t want = rlim_t(mSettings.maxConnections) + 64;
    if (getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur != RLIM_INFINITY && files.rlim_cur < want) {
        files.rlim_cur = files.rlim_max == RLIM_INFINITY ? want : std::min(want, files.rlim_max);
        setrlimit(RLIMIT_NOFILE, &files);
    }
    int webPort = 0, gamePort = 0;
    miWebListener = OpenListener(mSettings.webHost, mSettings.webPort, webPort);
    miGameListener = OpenListener(mSettings.gameHost, mSettings.gamePort, gamePort);
    if (miWebListener < 0 || miGameListener < 0)
        return false;
    printf("zaxservice: web port %d\nzaxservice: game port %d\n", webPort, gamePort);
    fflush(stdout);
    return true;
}

void ServiceLoop::Run(const volatile std::sig_atomic_t& stop) {
    while (!stop) {
        std::vector<pollfd> fds = {{miWebListener, POLLIN, 0}, {miGameListener, POLLIN, 0}};
        for (auto& client : mClients)
            fds.push_back({client->fd, short(client->out.empty() ? POLLIN : POLLIN | POLLOUT), 0});
        // Waiting log lines go out when the output takes them, never before a
        // client is served.
        fds.push_back({mLog.Pending() ? mLog.Fd() : -1, POLLOUT, 0});
        fds.push_back({mPool.WakeFd(), POLLIN, 0});
        if (poll(fds.data(), fds.size(), 500) < 0 && errno != EINTR)
            return;
        bool hashed = fds.back().revents & POLLIN;
        fds.pop_back();
        mLog.Flush();
        fds.pop_back();
        if (fds[0].revents & POLLIN)
            Accept(miWebListener, true);
        if (fds[1].revents & POLLIN)
            Accept(miGameListener, false);
        // Clients accepted just now are not in fds: they wait for the next pass.
        for (size_t i = 2; i < fds.size(); ++i) {
            Client& client = *mClients[i - 2];
            if (fds[i].revents & (POLLIN | POLLHUP | POLLERR))
                Read(client);
            if (client.fd >= 0 && (fds[i].revents & POLLOUT))
                Write(client);
        }
        if (hashed)
            FinishHashes();
        KeepSessions(NowSeconds());
        DropIdle(NowSeconds());
    }
}

// Takes what waits on the listener, a bounded number a pass; past the caps
// a caller is told so and closed.
void ServiceLoop::Accept(int listener, bool web) {
    for (int i = 0; i < ACCEPTS_A_PASS; ++i) {
        sockaddr_in peer = {};
        socklen_t len = sizeof(peer);
        int fd = accept(listener, reinterpret_cast<sockaddr*>(&peer), &len);
        if (fd < 0)
            return;
        SetNonBlocking(fd);
        uint32_t address = ntohl(peer.sin_addr.s_addr);
        if (!TakesAnother(address)) {
            Refuse(fd, web);
            continue;
        }
        auto client = std::make_unique<Client>();
        client->fd = fd;
        client->web = web;
        client->address = address;
        client->lastActive = NowSeconds();
        client->id = miNextId++;
        client->link.Bind(&mRooms, client->id);
        mClients.push_back(std::move(client));
    }
}

bool ServiceLoop::TakesAnother(uint32_t address) const {
    if (mClients.size() >= size_t(mSettings.maxConnections))
        return false;
    int fromAddress = 0;
    for (const auto& client : mClients)
        fromAddress += client->address == address;
    return fromAddress < mSettings.perAddress;
}

// A refusal fits any socket's empty send buffer, so one try is enough.
void ServiceLoop::Refuse(int fd, bool web) {
    std::string answer;
    if (web)
        answer = HttpAnswer("503 Service Unavailable", "");
    else
        AppendFrame(answer, "se");
    send(fd, answer.data(), answer.size(), MSG_NOSIGNAL);
    close(fd);
}

void ServiceLoop::Read(Client& client) {
    unsigned char buf[4096];
    ssize_t n = recv(client.fd, buf, sizeof(buf), 0);
    if (n < 0 && (errno == EAGAIN || errno == EINTR))
        return;
    if (n <= 0) {
        close(client.fd);
        client.fd = -1;
        return;
    }
    if (client.closing)
        return;
    unsigned heard = client.link.FramesHeard();
    if (client.web) {
        client.in.append(reinterpret_cast<char*>(buf), size_t(n));
        ServeWeb(client);
    } else if (!client.link.Receive(buf, size_t(n), mStore, client.out)) {
        client.closing = true;
    }
    if (client.link.FramesHeard() != heard)
        client.lastActive = NowSeconds();
    DeliverRoomFrames();
    if (client.fd >= 0 && !client.out.empty())
        Write(client);
}

// Hands the room board's frames to their links; a link gone drops its own.
void ServiceLoop::DeliverRoomFrames() {
    for (auto& frame : mRooms.TakeOutbox()) {
        for (auto& client : mClients) {
            if (client->id == frame.first && client->fd >= 0 && !client->closing)
                client->out += frame.second;
        }
    }
}

// The request's one reply line, or 400 for what is not a web API request.
// The line has no line end: the game takes the text behind the last line
// break as the reply and would keep a trailing one.
void ServiceLoop::ServeWeb(Client& client) {
    HttpRequest request;
    EHttpParse parsed = ParseHttpRequest(client.in.data(), client.in.size(), request);
    if (parsed == eHttpIncomplete)
        return;
    RequestText text;
    if (parsed == eHttpOk && request.path == CHAT_AUTH_PATH) {
        if (client.address == miChatAuthFrom && miChatAuthFrom != 0)
            Answer(client, mChatAuth.Begin(request.query));
        else
            client.out = HttpAnswer("403 Forbidden", "");
    } else if (parsed == eHttpOk && DecodeWebRequest(request, text)) {
        mLog.Line("zaxservice: web function " + std::to_string(text.function));
        Answer(client, mApi.Begin(text, client.address));
    } else {
        client.out = HttpAnswer("400 Bad Request", "");
    }
    client.closing = true;
}

// An answer ready now goes out; one that waits on its hash work is queued.
void ServiceLoop::Answer(Client& client, PendingAnswer answer) {
    if (!answer.Waits()) {
        client.out = HttpAnswer("200 OK", answer.text);
    } else if (mPool.Submit(miNextTicket, std::move(answer.work))) {
        mHashing[miNextTicket++] = {client.id, std::move(answer.finish)};
    } else {
        // Every worker busy and the queue full: the overload's refusal.
        client.out = HttpAnswer("503 Service Unavailable", "");
    }
}

// The answers whose hash work is done. Each is made even when its caller has
// gone, so that what the request changes does not hang on the connection.
void ServiceLoop::FinishHashes() {
    for (int ticket : mPool.TakeDone()) {
        auto found = mHashing.find(ticket);
        if (found == mHashing.end())
            continue;
        std::string reply = found->second.finish();
        int id = found->second.clientId;
        mHashing.erase(found);
        for (auto& client : mClients) {
            if (client->id == id && client->fd >= 0) {
                client->out = HttpAnswer("200 OK", reply);
                Write(*client);
            }
        }
    }
}

void ServiceLoop::Write(Client& client) {
    ssize_t n = send(client.fd, client.out.data(), client.out.size(), MSG_NOSIGNAL);
    if (n < 0 && (errno == EAGAIN || errno == EINTR))
        return;
    if (n < 0) {
        close(client.fd);
        client.fd = -1;
        return;
    }
    client.out.erase(0, size_t(n));
    if (client.out.empty() && client.closing) {
        close(client.fd);
        client.fd = -1;
    }
}

// A logged-in game link keeps its account's web session alive while it plays;
// one whose session has ended (a logout, a password changed elsewhere) is
// closed, as its login would now be refused.
void ServiceLoop::KeepSessions(unsigned now) {
    // Often enough that the session cannot run out between two checks.
    const unsigned every = unsigned(std::clamp(mSettings.sessionSeconds / 16, 1, SESSION_CHECK_SECONDS));
    for (auto& client : mClients) {
        if (client->web || client->fd < 0 || !client->link.IsLoggedIn() || now - client->sessionChecked < every)
            continue;
        client->sessionChecked = now;
        if (!mStore.ActInSession(client->link.Uid())) {
            close(client->fd);
            client->fd = -1;
        }
    }
    if (now - muSessionsSwept >= SESSION_SWEEP_SECONDS) {
        muSessionsSwept = now;
        mStore.DropEndedSessions();
    }
}

// Web callers get one deadline for the whole request; game links must keep
// saying something the service knows; a link that does not read what it is
// sent is dropped before that grows without end.
void ServiceLoop::DropIdle(unsigned now) {
    for (auto& client : mClients) {
        unsigned limit = unsigned(client->web ? mSettings.requestSeconds : mSettings.idleSeconds);
        if (client->fd >= 0 && (now - client->lastActive > limit || client->out.size() > SEND_QUEUE_LIMIT)) {
            close(client->fd);
            client->fd = -1;
        }
    }
    // A closed game link leaves its room.
    for (auto& client : mClients) {
        if (client->fd < 0 && !client->web)
            mRooms.Closed(client->id);
    }
    mClients.erase(std::remove_if(mClients.begin(), mClients.end(),
                                  [](const std::unique_ptr<Client>& c) { return c->fd < 0; }),
                   mClients.end());
    DeliverRoomFrames();
}
