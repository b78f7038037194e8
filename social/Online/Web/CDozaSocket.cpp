/*
 * Connects a social-layer socket without blocking its user, moves TCP bytes and SDL_net datagrams,
 * and caches resolved host names. Connect starts a worker on its first call; later calls poll a
 * shared job until the worker hands over a socket, fails or runs past the deadline. Whoever holds
 * a descriptor closes it: the job until the hand-over, the socket object afterwards, or the worker
 * itself once the job is abandoned. The host cache is shared by every socket and thread and
 * guarded by one mutex, while each job has its own.
 */
#include "CDozaSocket.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <pthread.h>
#include <unistd.h>

#include <cassert>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>

#include "Online/Common/ConnectBefore.h"
#include "Online/Common/DetachedJob.h"
#include "Online/Common/ZNApi.h"
#include "PDL.h"

namespace vqlive {

// One connect attempt, shared by the socket and its worker. The fields host to udp are filled in
// before the thread starts and then only read, so they need no lock; the later ones are touched by
// both sides and only under mutex.
struct DozaConnectJob {
    std::mutex mutex;
    std::string host;
    int port = 0;
    int timeoutMs = 0;
    bool udp = false;
    // Tells the worker that nobody will collect its result, so it must close what it opened.
    bool abandoned = false;
    int result = ZCONNECT_PENDING;
    // An open descriptor here still belongs to the job. The side that takes or closes it sets the
    // field back to -1, which prevents a second close.
    int socket = -1;
    UDPsocket udpSocket = nullptr;
};

namespace {

// A resolved name. The array is one byte longer than the longest accepted name, so a copied name
// stays terminated.
struct HostRecord {
    bool used = false;
    VQZephnetAddress address;
    char name[DOZA_HOST_NAME_MAX + 1] = {};
};

// Connect workers of several sockets resolve at once: the cache is locked.
std::mutex g_mutex;
HostRecord l_host[DOZA_HOST_CACHE_SLOTS];
// Number of leading slots that a search covers; it stops at 3 although 4 slots exist.
int l_count = 0;

// Null selects CDozaSocket in GetSocket.
VQZephnetSocketFactory::Maker l_maker = nullptr;

// Takes g_mutex itself, so it must not be called with that mutex held.
void ClearHostCache() {
    std::lock_guard<std::mutex> lock(g_mutex);
    for (HostRecord& record : l_host)
        record = HostRecord();
    l_count = 0;
}

// The searched slot holding name, or -1.
int FindSlot(const char* name) {
    // The caller holds g_mutex. Names compare byte by byte, so two spellings that differ in case
    // occupy two slots; with duplicates the newest record wins, as it lies in front.
    for (int i = 0; i < l_count; i++)
        if (l_host[i].used && strcmp(l_host[i].name, name) == 0)
            return i;
    return -1;
}

bool FindCached(const char* name, VQZephnetAddress& out) {
    int slot = FindSlot(name);
    if (slot < 0)
        return false;
    ZN_DEBUG_OUT("GetHostByName() Existed %s \n", name);
    out = l_host[slot].address;
    return true;
}

// The port is 0 because only the host part is printed.
void DottedText(uint32_t host, char* out) {
    IPaddress ip = {host, 0};
    CDozaSocket::getStringIP(&ip, out);
}

// Copies a dotted address into text, or empties it when it does not fit.
void WriteDotted(const char* dotted, char* text, int size) {
    if (strlen(dotted) < size_t(size))
        memcpy(text, dotted, strlen(dotted) + 1);
    else
        text[0] = '\0';
}

// Puts the newest record in slot 0; the caller holds g_mutex and has checked the length of name.
void InsertCached(const char* name, const VQZephnetAddress& address) {
    // Runs from the back so that each record is copied before it is overwritten: slot 2 goes to 3,
    // then 1 to 2, then 0 to 1.
    for (int i = DOZA_HOST_CACHE_SLOTS - 1; i > 0; i--)
        l_host[i] = l_host[i - 1];
    l_host[0] = HostRecord();
    l_host[0].used = true;
    l_host[0].address = address;
    strncpy(l_host[0].name, name, DOZA_HOST_NAME_MAX);
    // A lookup searches three records: the fourth only waits to be dropped.
    if (l_count < DOZA_HOST_CACHE_SLOTS - 1)
        l_count++;
}

}  // namespace

namespace {

// The TCP socket to address before the deadline, or -1.
int ConnectTcp(const VQZephnetAddress& address, std::chrono::steady_clock::time_point deadline) {
    // Host and port come from SDL_net already in network byte order, so they are stored without
    // conversion.
    sockaddr_in peer = {};
    peer.sin_family = AF_INET;
    peer.sin_addr.s_addr = address.host;
    peer.sin_port = address.port;
    return ConnectBefore(reinterpret_cast<const sockaddr*>(&peer), sizeof peer, deadline);
}

}  // namespace

void* CDozaSocket::connectThread(void* arg) {
    std::shared_ptr<DozaConnectJob> job = TakeDetachedJob<DozaConnectJob>(arg);
    ZN_DEBUG_OUT("Thread connect run \n");
    // The clock starts before the name look-up, so a slow look-up shortens the time left for the
    // TCP handshake.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(job->timeoutMs);
    int socket = -1;
    UDPsocket udp = nullptr;
    VQZephnetAddress address;
    // Datagram mode needs no peer yet: port 0 lets the system choose a free local port, and no
    // name is resolved.
    if (job->udp)
        udp = SDLNet_UDP_Open(0);
    else if (CDozaSocket::GetHostByName(job->host.c_str(), job->port, address))
        socket = ConnectTcp(address, deadline);
    // The abandoned check and the hand-over share one locked section. CloseSocket therefore either
    // finds the descriptor in the job or has set abandoned before this point, and no descriptor is
    // lost between the two.
    std::lock_guard<std::mutex> lock(job->mutex);
    if (job->abandoned) {
        if (socket >= 0)
            close(socket);
        if (udp)
            SDLNet_UDP_Close(udp);
        return nullptr;
    }
    job->socket = socket;
    job->udpSocket = udp;
    // One of the two is enough: in TCP mode udp stays null, in datagram mode socket stays -1.
    job->result = socket >= 0 || udp ? ZCONNECT_DONE : ZCONNECT_FAILED;
    ZN_DEBUG_OUT("Thread connect end \n");
    return nullptr;
}

CDozaSocket::CDozaSocket(const char* host, int port, VQZephnetSocketObserver* observer)
    : VQZephnetSocket(host, port, observer), mSet(SDLNet_AllocSocketSet(10)) {}

// CloseSocket leaves a fresh, empty socket set behind, which is why the set is still freed here.
CDozaSocket::~CDozaSocket() {
    CloseSocket();
    if (mSet)
        SDLNet_FreeSocketSet(mSet);
}

void CDozaSocket::Startup() {
    SDLNet_Init();
    ClearHostCache();
}

void CDozaSocket::Clearup() {
    SDLNet_Quit();
    ClearHostCache();
}

// Looks in the cache first and asks the name service only on a miss; a failed look-up is not
// remembered, so the next call asks again.
bool CDozaSocket::GetHostByName(const char* name, int port, VQZephnetAddress& out) {
    if (name == nullptr || strlen(name) > size_t(DOZA_HOST_NAME_MAX))
        return false;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        if (FindCached(name, out))
            return true;
    }
    // The name service is asked without the lock: it may take seconds.
    IPaddress ip;
    if (SDLNet_ResolveHost(&ip, name, uint16_t(port)) != 0)
        return false;
    out.host = ip.host;
    out.port = ip.port;
    char dotted[DOZA_IP_TEXT_SIZE];
    getStringIP(&ip, dotted);
    ZN_DEBUG_OUT("CDozaSocket::GetHostByName: Resolve host: %s [%s], port [%d] \n", name, dotted, port);
    // Another thread may have resolved the same name in the meantime. Both results are then
    // inserted, which costs a slot but does not disturb the search.
    std::lock_guard<std::mutex> lock(g_mutex);
    InsertCached(name, out);
    return true;
}

int CDozaSocket::CachedHostCount() {
    std::lock_guard<std::mutex> lock(g_mutex);
    return l_count;
}

// Fills a new job from the socket's current settings and starts its thread. When the thread does
// not start the job is dropped, and Connect reports the failure.
bool CDozaSocket::StartWorker() {
    mpJob = std::make_shared<DozaConnectJob>();
    mpJob->host = GetHost() ? GetHost() : "";
    mpJob->port = GetPort();
    mpJob->timeoutMs = miConnectTimeoutMs;
    // Taken before the worker computes its own deadline, so this one normally passes first. A
    // connect that uses up the whole time may be given up here while the worker is still
    // finishing; the abandoned flag covers that case.
    mConnectDeadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(miConnectTimeoutMs);
    mpJob->udp = !mbTcpMode;
    // The worker may outlive this socket.
    const bool started = StartDetachedJob(mpJob, connectThread);
    ZN_DEBUG_OUT("Create thread %d\n", started ? 0 : 1);
    if (!started)
        mpJob.reset();
    return started;
}

// Needs a job in mpJob. Returns without change while the worker is busy; otherwise it copies the
// outcome and moves the descriptors into this object.
void CDozaSocket::PollWorker() {
    std::lock_guard<std::mutex> lock(mpJob->mutex);
    // A name look-up has no bound of its own: past the deadline the worker
    // is left to end by itself and closes what it opens.
    if (mpJob->result == ZCONNECT_PENDING && std::chrono::steady_clock::now() > mConnectDeadline) {
        mpJob->abandoned = true;
        mpJob->result = ZCONNECT_FAILED;
    }
    if (mpJob->result == ZCONNECT_PENDING)
        return;
    miConnectState = mpJob->result;
    miTcp = mpJob->socket;
    mUdp = mpJob->udpSocket;
    // Ownership has moved to this object. Without these resets CloseSocket would close the same
    // descriptor through the job and again through miTcp or mUdp.
    mpJob->socket = -1;
    mpJob->udpSocket = nullptr;
    if (mUdp)
        SDLNet_UDP_AddSocket(mSet, mUdp);
}

// Meant to be called repeatedly: the first call from idle returns false even when all goes well,
// and true comes only once the state is done. A failed state is kept, so further calls return
// false without starting a new worker.
bool CDozaSocket::Connect() {
    if (miConnectState == ZCONNECT_IDLE) {
        // A socket left open by an unfinished exchange is not reused.
        if (IsOpen() || mpJob)
            CloseSocket();
        if (!StartWorker()) {
            miConnectState = ZCONNECT_FAILED;
            return false;
        }
        miConnectState = ZCONNECT_PENDING;
        return false;  // the worker's outcome is read from the next call on
    }
    if (miConnectState == ZCONNECT_PENDING && mpJob)
        PollWorker();
    if (miConnectState != ZCONNECT_DONE)
        return false;
    mpJob.reset();
    ZN_DEBUG_OUT("Finish\n");
    return true;
}

// Safe to repeat, as each handle is cleared once closed. A connect still pending goes back to
// idle, so the next Connect starts afresh; done and failed states are left as they are.
bool CDozaSocket::CloseSocket() {
    // The guard's block ends before the reset below: that reset may destroy the job, and a mutex
    // must not be destroyed while locked.
    if (mpJob) {
        std::lock_guard<std::mutex> lock(mpJob->mutex);
        mpJob->abandoned = true;
        if (mpJob->socket >= 0)
            close(mpJob->socket);
        if (mpJob->udpSocket)
            SDLNet_UDP_Close(mpJob->udpSocket);
        mpJob->socket = -1;
        mpJob->udpSocket = nullptr;
    }
    mpJob.reset();
    if (miTcp >= 0) {
        close(miTcp);
        miTcp = -1;
    }
    if (mUdp) {
        // The socket leaves the set before it is closed, so the set does not keep a pointer to a
        // freed socket.
        SDLNet_UDP_DelSocket(mSet, mUdp);
        SDLNet_UDP_Close(mUdp);
        mUdp = nullptr;
    }
    if (mSet)
        SDLNet_FreeSocketSet(mSet);
    mSet = SDLNet_AllocSocketSet(10);
    if (miConnectState == ZCONNECT_PENDING)
        miConnectState = ZCONNECT_IDLE;
    return true;
}

// Despite the name, only incoming data is tested, and without waiting. In TCP mode poll also
// reports a hang-up or an error, so a true result may be followed by a failing Recv.
bool CDozaSocket::IsReadyForRW() {
    if (mbTcpMode) {
        pollfd p = {miTcp, POLLIN, 0};
        return miTcp >= 0 && poll(&p, 1, 0) == 1;
    }
    return mUdp && mSet && SDLNet_CheckSockets(mSet, 0) > 0 && SDLNet_SocketReady(mUdp) != 0;
}

// What fits into the system's buffer goes; 0 when nothing fits now.
int CDozaSocket::Send(const char* data, int length) {
    if (!mbTcpMode || miTcp < 0)
        return 0;
    // MSG_NOSIGNAL turns a write to a closed connection into an error return instead of a SIGPIPE
    // that would end the process.
    ssize_t sent = send(miTcp, data, size_t(length), MSG_NOSIGNAL | MSG_DONTWAIT);
    if (sent < 0)
        return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR ? 0 : -1;
    return sent == 0 && length > 0 ? -1 : int(sent);
}

// The result -1 stands for a closed peer, an error and no waiting data alike, so ask IsReadyForRW
// first to tell an idle connection from an ended one.
int CDozaSocket::Recv(char* buffer, int size) {
    if (!mbTcpMode || miTcp < 0)
        return 0;
    ssize_t count = recv(miTcp, buffer, size_t(size), MSG_DONTWAIT);
    return count <= 0 ? -1 : int(count);
}

void CDozaSocket::TransToIp(char* text, int size) {
    // Requires a terminator within the first size bytes, so that the string functions below stay
    // inside the buffer.
    if (text == nullptr || size <= 0 || memchr(text, '\0', size_t(size)) == nullptr)
        return;
    char dotted[DOZA_IP_TEXT_SIZE];
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        int slot = FindSlot(text);
        if (slot >= 0) {
            ZN_DEBUG_OUT("TransToIp Existed %s \n", text);
            DottedText(l_host[slot].address.host, dotted);
            WriteDotted(dotted, text, size);
        }
    }
    VQZephnetAddress address;
    if (!GetHostByName(text, 0, address)) {
        text[0] = '\0';
        return;
    }
    DottedText(address.host, dotted);
    WriteDotted(dotted, text, size);
}

bool CDozaSocket::ResolveHost(const char* name, int port, IPaddress* out) {
    return name && out && SDLNet_ResolveHost(out, name, uint16_t(port)) == 0;
}

// The thread borrows the socket, which must outlive it. The outcome is seen only through the
// cache; a failed look-up is not reported.
void* CDozaSocket::gethostThread(void* socket) {
    CDozaSocket* self = static_cast<CDozaSocket*>(socket);
    ZN_DEBUG_OUT("Thread get host run \n");
    VQZephnetAddress address;
    GetHostByName(self->GetHost(), self->GetPort(), address);
    ZN_DEBUG_OUT("Thread get host end \n");
    return nullptr;
}

void CDozaSocket::getStringIP(const IPaddress* address, char* out) {
    // The host lies in network order: its bytes in memory read left to right.
    const unsigned char* b = reinterpret_cast<const unsigned char*>(&address->host);
    snprintf(out, DOZA_IP_TEXT_SIZE, "%d.%d.%d.%d", b[0], b[1], b[2], b[3]);
}

uint32_t CDozaSocket::getIpFromString(const char* text) {
    int n[4] = {0, 0, 0, 0};
    if (text)
        sscanf(text, "%d.%d.%d.%d", &n[0], &n[1], &n[2], &n[3]);
    unsigned char b[4];
    for (int i = 0; i < 4; i++)
        b[i] = static_cast<unsigned char>(n[i] & 0xff);
    uint32_t host;
    memcpy(&host, b, sizeof(host));
    return host;
}

uint16_t CDozaSocket::HostToNet16(int value) { return htons(uint16_t(value)); }

uint32_t CDozaSocket::HostToNet32(unsigned long value) { return htonl(uint32_t(value)); }

bool CDozaSocket::GetHostByName(const char* name, VQZephnetAddress& out) {
    return GetHostByName(name, GetPort(), out);
}

// SDL_net's own reverse lookup of 0.0.0.0 with this socket's port.
static const char* LocalName(int port) {
    IPaddress any = {INADDR_ANY, CDozaSocket::HostToNet16(port)};
    return SDLNet_ResolveIP(&any);
}

// Finds the machine's own name by reverse look-up, then resolves that name to an address; out is
// written only on success.
bool CDozaSocket::GetLocalIP(char* out, int size) {
    const char* found = LocalName(GetPort());
    if (out == nullptr || size <= 0 || found == nullptr)
        return false;
    // Copied first, because the next look-up may reuse the resolver's storage that found points
    // to.
    std::string name(found);
    IPaddress ip;
    if (!ResolveHost(name.c_str(), GetPort(), &ip))
        return false;
    char dotted[DOZA_IP_TEXT_SIZE];
    getStringIP(&ip, dotted);
    if (strlen(dotted) >= size_t(size))
        return false;
    memcpy(out, dotted, strlen(dotted) + 1);
    return true;
}

// The new text belongs to the caller, who releases it with delete[]; on failure *out is left
// untouched.
char* CDozaSocket::GetHostName(char** out) {
    const char* name = LocalName(GetPort());
    if (out == nullptr || name == nullptr)
        return nullptr;
    *out = ZN_API_STRNEW(name);
    return *out;
}

// The string is a member, so the pointer passed on stays valid until the next SetOwnHost or the
// end of this socket.
void CDozaSocket::SetOwnHost(const char* name, int port) {
    msOwnHost = name ? name : "";
    SetHostAndPort(msOwnHost.c_str(), port);
}

// Binds no system socket: it stores the host and port and resolves the name into the cache. The
// look-up result is ignored, so an unknown name also returns true.
bool CDozaSocket::Bind(const char* name, unsigned short port) {
    ZN_DEBUG_OUT("CDozaSocket::Bind: %s \n", name ? name : "");
    SetOwnHost(name, port);
    VQZephnetAddress address;
    GetHostByName(GetHost(), address);
    return true;
}

// A name that does not resolve fails at once: nothing would retry it.
bool CDozaSocket::ConnectByName(const char* name) {
    if (miConnectState != ZCONNECT_IDLE)
        return Connect();
    SetOwnHost(name, GetPort());
    VQZephnetAddress address;
    if (!GetHostByName(GetHost(), address)) {
        CloseSocket();
        SetErrorState();
        miConnectState = ZCONNECT_FAILED;
        return false;
    }
    Connect();
    return false;
}

bool CDozaSocket::CreateTcpSocket() {
    CloseSocket();
    mbTcpMode = true;
    return true;
}

// Opens the datagram socket at once on the local port from GetPort, without a worker; Connect in
// datagram mode uses a system-chosen port instead.
bool CDozaSocket::CreateUdpSocket() {
    CloseSocket();
    mbTcpMode = false;
    mUdp = SDLNet_UDP_Open(uint16_t(GetPort()));
    if (!mUdp)
        return false;
    SDLNet_UDP_AddSocket(mSet, mUdp);
    ZN_DEBUG_OUT("Create UDP Port: %d \n", GetPort());
    return true;
}

int CDozaSocket::RecvFrom(char* buffer, int length) {
    if (mbTcpMode || !mUdp)
        return 0;
    if (buffer == nullptr || length <= 0)
        return -1;
    UDPpacket* packet = SDLNet_AllocPacket(length);
    if (!packet)
        return -1;
    int got = SDLNet_UDP_Recv(mUdp, packet);
    int count = -1;
    // SDL_net reads at most the packet's size; the length is checked again.
    if (got > 0 && packet->len >= 0 && packet->len <= length) {
        memcpy(buffer, packet->data, size_t(packet->len));
        // Kept only for an accepted datagram, so a failed receive leaves the previous sender in
        // place.
        mLastSender = packet->address;
        count = packet->len;
    }
    SDLNet_FreePacket(packet);
    return count;
}

int CDozaSocket::SendTo(const char* data, int length, const IPaddress* address) {
    if (mbTcpMode || !mUdp)
        return 0;
    if (data == nullptr || address == nullptr || length <= 0)
        return -1;
    UDPpacket* packet = SDLNet_AllocPacket(length);
    if (!packet)
        return -1;
    memcpy(packet->data, data, size_t(length));
    packet->len = length;
    packet->address = *address;
    // Channel -1 makes SDL_net send to packet->address. It returns the number of destinations
    // reached, hence the conversion to a byte length.
    int sent = SDLNet_UDP_Send(mUdp, -1, packet);
    SDLNet_FreePacket(packet);
    return sent > 0 ? length : -1;
}

// Host must be a dotted address, as no name is resolved here. The null check repeats the result
// order of the other overload: 0 without a datagram socket, else -1.
int CDozaSocket::SendTo(const char* data, int length, const char* host, int port) {
    if (host == nullptr)
        return mbTcpMode || !mUdp ? 0 : -1;
    IPaddress address = {getIpFromString(host), HostToNet16(port)};
    return SendTo(data, length, &address);
}

int CDozaSocket::SendBroadcast(const char* data, int length, int port) {
    PDL_SetFirewallPortStatus(port, true);
    // The broadcast address has all bits set, so it reads the same in either byte order; only the
    // port is converted.
    IPaddress address = {INADDR_BROADCAST, HostToNet16(port)};
    return SendTo(data, length, &address);
}

// A negated string literal is false, so the assert fires and shows its text. With NDEBUG the call
// does nothing, and the unsupported methods below just return -1.
void CDozaSocket::SetNonBlocking() { assert(!"CDozaSocket::SetNonBlocking is not supported"); }

int CDozaSocket::Accept() {
    assert(!"CDozaSocket::Accept is not supported");
    return -1;
}

int CDozaSocket::RecvFrom(char*, int, const char*, int) {
    assert(!"CDozaSocket::RecvFrom with an address is not supported");
    return -1;
}

int CDozaSocket::RecvFromUnkownIP(char*, int, char**, int*) {
    assert(!"CDozaSocket::RecvFromUnkownIP is not supported");
    return -1;
}

int CDozaSocket::Listen(int) {
    assert(!"CDozaSocket::Listen is not supported");
    return -1;
}

int CDozaSocket::ConnectTo(const char*, int) {
    assert(!"CDozaSocket::ConnectTo is not supported");
    return -1;
}

int CDozaSocket::GetSocketAddr() {
    assert(!"CDozaSocket::GetSocketAddr is not supported");
    return -1;
}

// The caller owns the returned socket and deletes it, whichever maker produced it.
VQZephnetSocket* VQZephnetSocketFactory::GetSocket(const char* host, int port, VQZephnetSocketObserver* observer) {
    if (l_maker)
        return l_maker(host, port, observer);
    return new CDozaSocket(host, port, observer);
}

void VQZephnetSocketFactory::SetMaker(Maker maker) { l_maker = maker; }

}  // namespace vqlive
