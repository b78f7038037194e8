#include "CDozaSocket.h"

#include <pthread.h>

#include <cstring>
#include <mutex>
#include <string>

#include "Online/Common/ZNApi.h"

namespace vqlive {

struct DozaConnectJob {
    std::mutex mutex;
    std::string host;
    int port = 0;
    bool abandoned = false;
    int result = ZCONNECT_PENDING;
    TCPsocket socket = nullptr;
};

namespace {

struct HostRecord {
    bool used = false;
    VQZephnetAddress address;
    char name[DOZA_HOST_NAME_MAX + 1] = {};
};

// Connect workers of several sockets resolve at once: the cache is locked.
std::mutex l_hostMutex;
HostRecord l_host[DOZA_HOST_CACHE_SLOTS];
int l_count = 0;

VQZephnetSocketFactory::Maker l_maker = nullptr;

void ClearHostCache() {
    std::lock_guard<std::mutex> lock(l_hostMutex);
    for (HostRecord& record : l_host)
        record = HostRecord();
    l_count = 0;
}

bool FindCached(const char* name, VQZephnetAddress& out) {
    for (int i = 0; i < l_count; i++) {
        if (l_host[i].used && strcmp(l_host[i].name, name) == 0) {
            ZN_DEBUG_OUT("GetHostByName() Existed %s \n", name);
            out = l_host[i].address;
            return true;
        }
    }
    return false;
}

void InsertCached(const char* name, const VQZephnetAddress& address) {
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

void* ConnectWorker(void* arg) {
    std::shared_ptr<DozaConnectJob> job = *static_cast<std::shared_ptr<DozaConnectJob>*>(arg);
    delete static_cast<std::shared_ptr<DozaConnectJob>*>(arg);
    VQZephnetAddress address;
    TCPsocket socket = nullptr;
    if (CDozaSocket::GetHostByName(job->host.c_str(), job->port, address)) {
        IPaddress ip;
        ip.host = address.host;
        ip.port = address.port;
        socket = SDLNet_TCP_Open(&ip);
    }
    std::lock_guard<std::mutex> lock(job->mutex);
    if (job->abandoned) {
        if (socket)
            SDLNet_TCP_Close(socket);
        return nullptr;
    }
    job->socket = socket;
    job->result = socket ? ZCONNECT_DONE : ZCONNECT_FAILED;
    return nullptr;
}

}  // namespace

CDozaSocket::CDozaSocket(const char* host, int port, VQZephnetSocketObserver* observer)
    : VQZephnetSocket(host, port, observer), mSet(SDLNet_AllocSocketSet(10)) {}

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

bool CDozaSocket::GetHostByName(const char* name, int port, VQZephnetAddress& out) {
    if (name == nullptr || strlen(name) > size_t(DOZA_HOST_NAME_MAX))
        return false;
    {
        std::lock_guard<std::mutex> lock(l_hostMutex);
        if (FindCached(name, out))
            return true;
    }
    // The name service is asked without the lock: it may take seconds.
    IPaddress ip;
    if (SDLNet_ResolveHost(&ip, name, uint16_t(port)) != 0)
        return false;
    out.host = ip.host;
    out.port = ip.port;
    const unsigned char* b = reinterpret_cast<const unsigned char*>(&ip.host);
    char dotted[16];
    snprintf(dotted, sizeof(dotted), "%u.%u.%u.%u", b[0], b[1], b[2], b[3]);
    ZN_DEBUG_OUT("CDozaSocket::GetHostByName: Resolve host: %s [%s], port [%d] \n", name, dotted, port);
    std::lock_guard<std::mutex> lock(l_hostMutex);
    InsertCached(name, out);
    return true;
}

int CDozaSocket::CachedHostCount() {
    std::lock_guard<std::mutex> lock(l_hostMutex);
    return l_count;
}

bool CDozaSocket::StartWorker() {
    mpJob = std::make_shared<DozaConnectJob>();
    mpJob->host = GetHost() ? GetHost() : "";
    mpJob->port = GetPort();
    // The worker holds its own reference: it may outlive this socket.
    auto* ref = new std::shared_ptr<DozaConnectJob>(mpJob);
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
    pthread_t thread;
    int rc = pthread_create(&thread, &attr, ConnectWorker, ref);
    pthread_attr_destroy(&attr);
    ZN_DEBUG_OUT("Create thread %d\n", rc);
    if (rc != 0) {
        delete ref;
        mpJob.reset();
        return false;
    }
    return true;
}

void CDozaSocket::PollWorker() {
    std::lock_guard<std::mutex> lock(mpJob->mutex);
    if (mpJob->result == ZCONNECT_PENDING)
        return;
    miConnectState = mpJob->result;
    mTcp = mpJob->socket;
    mpJob->socket = nullptr;
    if (mTcp)
        SDLNet_TCP_AddSocket(mSet, mTcp);
}

bool CDozaSocket::Connect() {
    if (miConnectState == ZCONNECT_IDLE) {
        // A socket left open by an unfinished exchange is not reused.
        if (mTcp || mpJob)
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

bool CDozaSocket::CloseSocket() {
    if (mpJob) {
        std::lock_guard<std::mutex> lock(mpJob->mutex);
        mpJob->abandoned = true;
        if (mpJob->socket)
            SDLNet_TCP_Close(mpJob->socket);
        mpJob->socket = nullptr;
    }
    mpJob.reset();
    if (mTcp) {
        SDLNet_TCP_DelSocket(mSet, mTcp);
        SDLNet_TCP_Close(mTcp);
        mTcp = nullptr;
    }
    if (mSet)
        SDLNet_FreeSocketSet(mSet);
    mSet = SDLNet_AllocSocketSet(10);
    if (miConnectState == ZCONNECT_PENDING)
        miConnectState = ZCONNECT_IDLE;
    return true;
}

bool CDozaSocket::IsReadyForRW() {
    if (!mTcp || !mSet || SDLNet_CheckSockets(mSet, 0) <= 0)
        return false;
    return SDLNet_SocketReady(mTcp) != 0;
}

int CDozaSocket::Send(const char* data, int length) {
    if (!mTcp)
        return 0;
    // SDL_net sends everything or reports a failure with a shorter count.
    int sent = SDLNet_TCP_Send(mTcp, data, length);
    return sent < length || sent == 0 ? -1 : sent;
}

int CDozaSocket::Recv(char* buffer, int size) {
    if (!mTcp)
        return 0;
    int count = SDLNet_TCP_Recv(mTcp, buffer, size);
    return count <= 0 ? -1 : count;
}

VQZephnetSocket* VQZephnetSocketFactory::GetSocket(const char* host, int port, VQZephnetSocketObserver* observer) {
    if (l_maker)
        return l_maker(host, port, observer);
    return new CDozaSocket(host, port, observer);
}

void VQZephnetSocketFactory::SetMaker(Maker maker) { l_maker = maker; }

}  // namespace vqlive
