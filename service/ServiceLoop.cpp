#include "ServiceLoop.h"

#include <algorithm>
#include <cassert>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/epoll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Connections taken from a listener in one pass of the loop.
const int ACCEPTS_A_PASS = 64;
// Events taken from epoll in one pass.
const int EVENTS_A_PASS = 256;
// What may wait to be sent to one link: a reader slower than this is dropped
// rather than grow the service.
const size_t SEND_QUEUE_LIMIT = 1 << 20;
// How often the sessions that ran out are deleted, and at most how often a
// game link's session is kept alive and checked.
const unsigned SESSION_SWEEP_SECONDS = 60;
const int SESSION_CHECK_SECONDS = 30;
// Tries at a free port shared by all of one host's listeners.
const int PORT_TRIES = 16;
// Epoll's tags beside the client ids (which are ints): a listener's index
// above LISTENER_TAG, and the hash pool's wake-up.
const uint64_t LISTENER_TAG = 1ull << 40;
const uint64_t WAKE_TAG = 1ull << 41;
const uint64_t SYNC_TAG = 1ull << 42;
// Syncs waiting for the syncer: far more than the passes one sync lasts.
const size_t SYNC_QUEUE_LIMIT = 1 << 16;
// Of the hash queue, what one caller or one account may hold: a flood from
// one address leaves room for everyone else's logins.
const int HASH_SHARES = 8;
// The hash workers yield to the loop: a hash is a tenth of a second of a
// core, and the loop's requests are a fraction of a millisecond.
const int HASH_NICENESS = 10;

unsigned NowSeconds() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return unsigned(ts.tv_sec);
}

void SetNonBlocking(int fd) { fcntl(fd, F_SETFL, fcntl(fd, F_GETFL, 0) | O_NONBLOCK); }

// A non-blocking listener on address:port (port 0: any free one); -1 on
// failure, with errno telling why. "::" takes IPv4 callers too.
int OpenListener(const PeerAddress& address, int port, int& boundPort) {
    sockaddr_storage storage = {};
    socklen_t len = 0;
    if (address.IsV4()) {
        auto* v4 = reinterpret_cast<sockaddr_in*>(&storage);
        v4->sin_family = AF_INET;
        v4->sin_port = htons(uint16_t(port));
        v4->sin_addr.s_addr = htonl(address.V4());
        len = sizeof(*v4);
    } else {
        auto* v6 = reinterpret_cast<sockaddr_in6*>(&storage);
        v6->sin6_family = AF_INET6;
        v6->sin6_port = htons(uint16_t(port));
        memcpy(v6->sin6_addr.s6_addr, address.Bytes().data(), 16);
        len = sizeof(*v6);
    }
    int fd = socket(storage.ss_family, SOCK_STREAM, 0);
    if (fd < 0)
        return -1;
    int one = 1, v6only = address.IsNone() ? 0 : 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof(one));
    if (!address.IsV4())
        setsockopt(fd, IPPROTO_IPV6, IPV6_V6ONLY, &v6only, sizeof(v6only));
    if (bind(fd, reinterpret_cast<sockaddr*>(&storage), len) != 0 || listen(fd, SOMAXCONN) != 0 ||
        getsockname(fd, reinterpret_cast<sockaddr*>(&storage), &len) != 0) {
        int error = errno;
        close(fd);
        errno = error;
        return -1;
    }
    SetNonBlocking(fd);
    boundPort = ntohs(storage.ss_family == AF_INET ? reinterpret_cast<sockaddr_in*>(&storage)->sin_port
                                                   : reinterpret_cast<sockaddr_in6*>(&storage)->sin6_port);
    return fd;
}

// The addresses a host setting listens on, and which of them the machine
// may lack (IPv6 ones where it has no IPv6).
struct Spot {
    PeerAddress address;
    bool optional;
};

std::vector<Spot> SpotsOf(const std::string& host) {
    PeerAddress any6, loopback6, loopback4(INADDR_LOOPBACK), literal;
    PeerAddress::Parse("::", any6);
    PeerAddress::Parse("::1", loopback6);
    if (host == "localhost")
        return {{loopback4, false}, {loopback6, true}};
    if (host == "any")
        return {{any6, true}};
    if (!PeerAddress::Parse(host, literal))
        return {};
    return {{literal, false}};
}

std::string HttpAnswer(const char* status, const std::string& body) {
    return std::string("HTTP/1.1 ") + status + "\r\nContent-Type: text/plain\r\nContent-Length: " +
           std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
}

}  // namespace

ServiceLoop::ServiceLoop(const ServiceSettings& settings, ServiceStore& store)
    : mSettings(settings),
      mStore(store),
      mApi(store, settings.productId, settings.login),
      mChatAuth(mApi.Gate()),
      mPool(settings.hashWorkers, size_t(settings.hashQueue), size_t(std::max(1, settings.hashQueue / HASH_SHARES)),
            HASH_NICENESS),
      mSyncer(1, SYNC_QUEUE_LIMIT) {
    PeerAddress::Parse(settings.chatAuthFrom, mChatAuthFrom);
    mApi.Mail().Configure(settings.mailCommand, settings.mailFrom);
    miEpoll = epoll_create1(EPOLL_CLOEXEC);
}

ServiceLoop::~ServiceLoop() {
    for (auto& client : mClients)
        if (client.second->fd >= 0)
            close(client.second->fd);
    for (const Listener& listener : mListeners)
        close(listener.fd);
    if (miEpoll >= 0)
        close(miEpoll);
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
    mbDeferredSyncs = mStore.DeferSyncs();
    mllSyncedChanges = mStore.Changes();
    epoll_event wake = {}, synced = {};
    wake.events = synced.events = EPOLLIN;
    wake.data.u64 = WAKE_TAG;
    synced.data.u64 = SYNC_TAG;
    int webPort = 0, gamePort = 0;
    if (miEpoll < 0 || epoll_ctl(miEpoll, EPOLL_CTL_ADD, mPool.WakeFd(), &wake) != 0 ||
        epoll_ctl(miEpoll, EPOLL_CTL_ADD, mSyncer.WakeFd(), &synced) != 0 ||
        !OpenListeners(mSettings.webHost, mSettings.webPort, true, webPort) ||
        !OpenListeners(mSettings.gameHost, mSettings.gamePort, false, gamePort))
        return false;
    for (size_t i = 0; i < mListeners.size(); ++i) {
        epoll_event ready = {};
        ready.events = EPOLLIN;
        ready.data.u64 = LISTENER_TAG + i;
        if (epoll_ctl(miEpoll, EPOLL_CTL_ADD, mListeners[i].fd, &ready) != 0)
            return false;
    }
    printf("zaxservice: web port %d\nzaxservice: game port %d\n", webPort, gamePort);
    fflush(stdout);
    return true;
}

// Every address of the host on one port. With port 0 the first listener
// picks it, and the rest take the same; one of those taken by another
// program means another try at a new port.
bool ServiceLoop::OpenListeners(const std::string& host, int port, bool web, int& boundPort) {
    std::vector<Spot> spots = SpotsOf(host);
    for (int attempt = 0; attempt < PORT_TRIES && !spots.empty(); ++attempt) {
        std::vector<int> opened;
        int bound = port;
        bool taken = false;
        for (const Spot& spot : spots) {
            int fd = OpenListener(spot.address, bound, bound);
            if (fd >= 0)
                opened.push_back(fd);
            else if (!spot.optional || errno == EADDRINUSE)
                taken = true;
        }
        // "any" on a machine without IPv6: every IPv4 address.
        if (!taken && opened.empty() && host == "any") {
            int fd = OpenListener(PeerAddress::Mapped(INADDR_ANY), bound, bound);
            taken = fd < 0;
            if (fd >= 0)
                opened.push_back(fd);
        }
        if (!taken && !opened.empty()) {
            for (int fd : opened)
                mListeners.push_back({fd, web});
            boundPort = bound;
            return true;
        }
        for (int fd : opened)
            close(fd);
        if (port != 0)
            return false;
    }
    return false;
}

void ServiceLoop::Run(const volatile std::sig_atomic_t& stop) {
    epoll_event events[EVENTS_A_PASS];
    while (!stop) {
        // Waiting log lines go out when the output takes them, never before
        // a client is served: soon, while some wait.
        int n = epoll_wait(miEpoll, events, EVENTS_A_PASS, mLog.Pending() ? 50 : 500);
        if (n < 0 && errno != EINTR)
            return;
        mLog.Flush();
        bool hashed = false, synced = false;
        for (int i = 0; i < n; ++i) {
            const uint64_t tag = events[i].data.u64;
            if (tag == WAKE_TAG) {
                hashed = true;
            } else if (tag == SYNC_TAG) {
                synced = true;
            } else if (tag >= LISTENER_TAG) {
                Accept(mListeners[size_t(tag - LISTENER_TAG)]);
            } else if (Client* client = Find(int(tag))) {
                if (events[i].events & (EPOLLIN | EPOLLHUP | EPOLLERR))
                    Read(*client);
                if (client->fd >= 0 && (events[i].events & EPOLLOUT))
                    Write(*client);
            }
        }
        if (synced)
            FinishSyncs();
        if (hashed)
            FinishHashes();
        Sweep(NowSeconds());
        Release();
        Reap();
        if (int failed = mApi.Mail().Reap())
            mLog.Line("zaxservice: " + std::to_string(failed) + " mail(s) not taken by the mail command");
    }
}

ServiceLoop::Client* ServiceLoop::Find(int id) {
    auto found = mClients.find(id);
    return found == mClients.end() || found->second->fd < 0 ? nullptr : found->second.get();
}

// Takes what waits on the listener, a bounded number a pass; past the caps
// a caller is told so and closed.
void ServiceLoop::Accept(const Listener& listener) {
    for (int i = 0; i < ACCEPTS_A_PASS; ++i) {
        sockaddr_storage peer = {};
        socklen_t len = sizeof(peer);
        int fd = accept4(listener.fd, reinterpret_cast<sockaddr*>(&peer), &len, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0)
            return;
        PeerAddress address = PeerAddress::FromSocket(reinterpret_cast<sockaddr*>(&peer));
        if (!TakesAnother(address)) {
            Refuse(fd, listener.web);
            continue;
        }
        auto client = std::make_unique<Client>();
        // Frames and answers go out as they are made, never held back to
        // gather a full packet.
        int one = 1;
        setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof(one));
        client->fd = fd;
        client->web = listener.web;
        client->address = address;
        client->lastActive = NowSeconds();
        client->id = miNextId++;
        client->link.Bind(&mRooms, client->id);
        epoll_event ready = {};
        ready.events = EPOLLIN;
        ready.data.u64 = uint64_t(client->id);
        if (epoll_ctl(miEpoll, EPOLL_CTL_ADD, fd, &ready) != 0) {
            close(fd);
            continue;
        }
        ++mPerAddress[address.LimitKey()];
        mClients[client->id] = std::move(client);
    }
}

bool ServiceLoop::TakesAnother(const PeerAddress& address) const {
    if (mClients.size() >= size_t(mSettings.maxConnections))
        return false;
    auto held = mPerAddress.find(address.LimitKey());
    return held == mPerAddress.end() || held->second < mSettings.perAddress;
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
        Close(client);
        return;
    }
    if (client.closing)
        return;
    unsigned heard = client.link.FramesHeard();
    mStore.BeginGroup();
    const long long changes = mStore.Changes();
    if (client.web) {
        client.in.append(reinterpret_cast<char*>(buf), size_t(n));
        ServeWeb(client);
    } else if (!client.link.Receive(buf, size_t(n), mStore, client.out)) {
        client.closing = true;
    }
    if (!client.web && client.present.empty() && client.link.IsLoggedIn()) {
        client.present = client.link.Uid();
        mApi.Presence().GameLinkUp(client.present);
    }
    if (client.link.FramesHeard() != heard)
        client.lastActive = NowSeconds();
    DeliverRoomFrames();
    Served(client, changes);
}

// A request that wrote waits for the commit of its group; one that only
// read is answered now. When the database ended the group itself, what the
// held requests wrote is gone: they learn it at once.
void ServiceLoop::Served(Client& client, long long changesBefore) {
    if (mStore.Changes() != changesBefore) {
        client.held = true;
        if (!client.grouped)
            mHeld.push_back(client.id);
        client.grouped = true;
    }
    Queued(client);
    if (!mStore.GroupOpen())
        Release();
}

// The pass's writes committed, then synced (one sync for them all) by the
// syncer while the loop goes on; the answers that wait for them go out once
// the sync is done. If the commit failed, the web requests among them are
// answered 503 at once, as nothing they wrote is kept.
void ServiceLoop::Release() {
    bool committed = mStore.CommitGroup();
    std::vector<int> held;
    held.swap(mHeld);
    for (int id : held)
        if (Client* client = Find(id))
            client->grouped = false;
    const bool changed = mStore.Changes() != mllSyncedChanges;
    mllSyncedChanges = mStore.Changes();
    if (committed && changed && mbDeferredSyncs) {
        auto synced = std::make_shared<bool>(false);
        std::function<bool()> sync = mStore.SyncWork();
        if (sync && mSyncer.Submit(miNextSync, [synced, sync] { *synced = sync(); })) {
            for (int id : held)
                if (Client* client = Find(id))
                    client->syncTicket = miNextSync;
            mSyncing[miNextSync++] = {std::move(held), synced};
            return;
        }
        // No sync to be had: what was written is not told as kept.
        committed = false;
    }
    for (int id : held)
        if (Client* client = Find(id); client && client->syncTicket == 0)
            Unhold(*client, committed);
}

// The answers whose writes are on the disk now; a client that wrote again
// meanwhile waits for the later sync.
void ServiceLoop::FinishSyncs() {
    for (int ticket : mSyncer.TakeDone()) {
        auto found = mSyncing.find(ticket);
        if (found == mSyncing.end())
            continue;
        Syncing syncing = std::move(found->second);
        mSyncing.erase(found);
        for (int id : syncing.clientIds) {
            Client* client = Find(id);
            if (client && client->syncTicket == ticket && !client->grouped)
                Unhold(*client, *syncing.synced);
        }
    }
}

// A failed sync may have lost what was written: the web caller is told.
void ServiceLoop::Unhold(Client& client, bool kept) {
    client.held = false;
    client.syncTicket = 0;
    if (!kept && client.web)
        client.out = HttpAnswer("503 Service Unavailable", "");
    Queued(client);
}

// Hands the room board's frames to their links; a link gone drops its own.
void ServiceLoop::DeliverRoomFrames() {
    for (auto& frame : mRooms.TakeOutbox()) {
        Client* client = Find(frame.first);
        if (client && !client->closing) {
            client->out += frame.second;
            Queued(*client);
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
    if (parsed == eHttpOk && (request.path == CHAT_AUTH_PATH || request.path == CHAT_PRESENCE_PATH)) {
        ServeChatServer(client, request);
    } else if (parsed == eHttpOk && DecodeWebRequest(request, text)) {
        mLog.Line("zaxservice: web function " + std::to_string(text.function));
        Answer(client, mApi.Begin(text, client.address));
    } else {
        client.out = HttpAnswer("400 Bad Request", "");
    }
    client.closing = true;
}

// The chat server's password checks and presence reports, taken only from
// the one address named for it.
void ServiceLoop::ServeChatServer(Client& client, const HttpRequest& request) {
    std::vector<std::string> names;
    if (client.address != mChatAuthFrom || mChatAuthFrom.IsNone())
        client.out = HttpAnswer("403 Forbidden", "");
    else if (request.path == CHAT_AUTH_PATH)
        Answer(client, mChatAuth.Begin(request.query));
    else if (ParseChatPresence(request.query, names) && mApi.Presence().TakeChatReport(names))
        client.out = HttpAnswer("200 OK", "ok");
    else
        client.out = HttpAnswer("400 Bad Request", "");
}

// An answer ready now goes out; one that waits on its hash work is queued,
// as the caller's when it names no owner.
void ServiceLoop::Answer(Client& client, PendingAnswer answer) {
    if (!answer.Waits()) {
        client.out = HttpAnswer("200 OK", answer.text);
        return;
    }
    if (answer.owners.empty())
        answer.owners.push_back(PendingAnswer::AddressOwner(client.address));
    if (mPool.Submit(miNextTicket, std::move(answer.work), answer.owners)) {
        mHashing[miNextTicket++] = {client.id, std::move(answer.finish)};
        return;
    }
    // The queue full, or the caller's share of it: the overload's refusal.
    if (answer.abandon)
        answer.abandon();
    client.out = HttpAnswer("503 Service Unavailable", "");
}

// The answers whose hash work is done. Each is made even when its caller has
// gone, so that what the request changes does not hang on the connection.
void ServiceLoop::FinishHashes() {
    for (int ticket : mPool.TakeDone()) {
        auto found = mHashing.find(ticket);
        if (found == mHashing.end())
            continue;
        mStore.BeginGroup();
        const long long changes = mStore.Changes();
        std::string reply = found->second.finish();
        Client* client = Find(found->second.clientId);
        mHashing.erase(found);
        if (client) {
            client->out = HttpAnswer("200 OK", reply);
            Served(*client, changes);
        } else if (!mStore.GroupOpen()) {
            Release();
        }
    }
}

// What was queued for a client goes out as far as its socket takes it; the
// rest waits for writability. A link that lets more pile up than the cap is
// a reader too slow to keep: it is dropped.
void ServiceLoop::Queued(Client& client) {
    if (client.fd < 0 || client.held)
        return;
    if (client.out.size() > SEND_QUEUE_LIMIT) {
        Close(client);
        return;
    }
    if (!client.out.empty())
        Write(client);
    if (client.fd < 0 || client.watchesOut == !client.out.empty())
        return;
    client.watchesOut = !client.out.empty();
    epoll_event ready = {};
    ready.events = client.watchesOut ? EPOLLIN | EPOLLOUT : EPOLLIN;
    ready.data.u64 = uint64_t(client.id);
    epoll_ctl(miEpoll, EPOLL_CTL_MOD, client.fd, &ready);
}

void ServiceLoop::Write(Client& client) {
    ssize_t n = client.out.empty() ? 0 : send(client.fd, client.out.data(), client.out.size(), MSG_NOSIGNAL);
    if (n < 0 && (errno == EAGAIN || errno == EINTR))
        return;
    if (n < 0) {
        Close(client);
        return;
    }
    client.out.erase(0, size_t(n));
    if (client.out.empty() && client.closing)
        Close(client);
    else if (client.out.empty() && client.watchesOut)
        Queued(client);
}

// Closed now; taken out of the loop's tables at the end of the pass, so that
// no event of this pass finds a client freed under it.
void ServiceLoop::Close(Client& client) {
    assert(client.fd >= 0);
    close(client.fd);  // also takes it out of the epoll set
    client.fd = -1;
    auto held = mPerAddress.find(client.address.LimitKey());
    assert(held != mPerAddress.end());
    if (--held->second == 0)
        mPerAddress.erase(held);
    mClosed.push_back(client.id);
}

// A closed game link leaves its room and its account's presence; what the room then tells the others
// goes out.
void ServiceLoop::Reap() {
    while (!mClosed.empty()) {
        std::vector<int> closed;
        closed.swap(mClosed);
        for (int id : closed) {
            auto found = mClients.find(id);
            if (found == mClients.end())
                continue;
            if (!found->second->web)
                mRooms.Closed(id);
            // Its account is offline unless another link holds it.
            if (!found->second->present.empty())
                mApi.Presence().GameLinkDown(found->second->present);
            mClients.erase(found);
        }
        DeliverRoomFrames();
    }
}

// Once a second: web callers get one deadline for the whole request; game
// links must keep saying something the service knows; a logged-in game link
// keeps its account's session alive while it plays, and one whose session
// has ended (a logout, a password changed elsewhere) is closed, as its login
// would now be refused.
void ServiceLoop::Sweep(unsigned now) {
    if (now == muSwept)
        return;
    muSwept = now;
    // The disk's reserve is tended between groups: the writes so far are
    // committed first.
    Release();
    mStore.Tend();
    mStore.BeginGroup();
    // Often enough that the session cannot run out between two checks.
    const unsigned every = unsigned(std::clamp(mSettings.sessionSeconds / 16, 1, SESSION_CHECK_SECONDS));
    for (auto& entry : mClients) {
        Client& client = *entry.second;
        unsigned limit = unsigned(client.web ? mSettings.requestSeconds : mSettings.idleSeconds);
        if (client.fd < 0)
            continue;
        if (now - client.lastActive > limit) {
            Close(client);
        } else if (!client.web && client.link.IsLoggedIn() && now - client.sessionChecked >= every) {
            client.sessionChecked = now;
            if (!mStore.ActInSession(client.link.Uid()))
                Close(client);
        }
    }
    if (now - muSessionsSwept >= SESSION_SWEEP_SECONDS) {
        muSessionsSwept = now;
        mStore.DropEndedSessions();
    }
}
