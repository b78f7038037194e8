/*
 * Runs a blocking name look-up and connect on a worker and passes the socket to the polling thread
 * through a shared job. Start fills in the job before the worker exists, so host, port and timeout
 * are read without the lock; result, socket and abandoned change only under the mutex. The socket
 * has one owner at a time: the worker, then the job, then whoever Poll gave it to.
 */
#include "ChatConnector.h"

#include <fcntl.h>
#include <netdb.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <mutex>

#include "Online/Common/ConnectBefore.h"
#include "Online/Common/DetachedJob.h"

namespace vqlive {

struct ChatConnectJob {
    std::mutex mutex;
    std::string host;
    int port = 0;
    int timeoutMs = 0;
    bool abandoned = false;
    ChatConnector::State result = ChatConnector::Pending;
    int socket = -1;
};

namespace {

const int kDefaultPort = 5222;

// One address tried until the deadline: the connected socket or -1.
int ConnectOne(const addrinfo* ai, std::chrono::steady_clock::time_point deadline) {
    int fd = ConnectBefore(ai->ai_addr, ai->ai_addrlen, deadline);
    // The XMPP library reads and writes a blocking socket.
    if (fd >= 0 && fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

void* ConnectThread(void* arg) {
    std::shared_ptr<ChatConnectJob> job = TakeDetachedJob<ChatConnectJob>(arg);
    int fd = ConnectWithin(job->host, job->port, job->timeoutMs);
    // The abandoned check and the hand-over share one lock, so a socket is closed either here or
    // by Abandon, never by both and never by neither.
    std::lock_guard<std::mutex> lock(job->mutex);
    if (job->abandoned) {
        if (fd >= 0)
            close(fd);
        return nullptr;
    }
    job->socket = fd;
    job->result = fd >= 0 ? ChatConnector::Done : ChatConnector::Failed;
    return nullptr;
}

}  // namespace

int ConnectWithin(const std::string& host, int port, int timeoutMs) {
    // Set before the look-up, so the look-up uses up part of the time: with 5000 ms and a look-up
    // of 3000, all addresses together have 2000 left.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* list = nullptr;
    std::string service = std::to_string(port < 0 ? kDefaultPort : port);
    if (getaddrinfo(host.c_str(), service.c_str(), &hints, &list) != 0)
        return -1;
    int fd = -1;
    for (const addrinfo* ai = list; ai && fd < 0 && std::chrono::steady_clock::now() < deadline; ai = ai->ai_next)
        fd = ConnectOne(ai, deadline);
    freeaddrinfo(list);
    return fd;
}

bool ChatConnector::Start(const std::string& host, int port, int timeoutMs) {
    Abandon();
    mpJob = std::make_shared<ChatConnectJob>();
    mpJob->host = host;
    mpJob->port = port;
    mpJob->timeoutMs = timeoutMs;
    // The worker may outlive this connector.
    if (!StartDetachedJob(mpJob, ConnectThread)) {
        mpJob.reset();
        return false;
    }
    return true;
}

ChatConnector::State ChatConnector::Poll(int* socket) {
    if (!mpJob)
        return Idle;
    std::lock_guard<std::mutex> lock(mpJob->mutex);
    State result = mpJob->result;
    if (result == Done) {
        *socket = mpJob->socket;
        // Abandon closes any socket still in the job, so it must be cleared here or the caller's
        // connection would be closed later. A Failed result is not cleared and is reported until
        // the next Start or Abandon.
        mpJob->socket = -1;
        mpJob->result = Idle;  // handed over once
    }
    return result;
}

void ChatConnector::Abandon() {
    if (!mpJob)
        return;
    {
        // The inner block releases the lock before the reset below, which may free the job and its
        // mutex.
        std::lock_guard<std::mutex> lock(mpJob->mutex);
        mpJob->abandoned = true;
        if (mpJob->socket >= 0)
            close(mpJob->socket);
        mpJob->socket = -1;
    }
    mpJob.reset();
}

}  // namespace vqlive
