/*
 * Speaks the service's framing over a plain socket. Send puts a length byte before each body, and
 * Next collects received bytes in msIn until a whole frame is there, leaving the rest for the next
 * call.
 */
#include "ServiceLink.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "NetTestSupport.h"

RawLink::RawLink(int port, const char* from) : miFd(RawConnect(port, from)) {}

void RawLink::Close() {
    if (miFd >= 0)
        close(miFd);
    miFd = -1;
}

bool RawLink::Send(const std::string& body) {
    // The length is one byte, so a body can have at most 255: "ga" goes out as 2, 'g', 'a'.
    std::string frame = char(body.size()) + body;
    return miFd >= 0 && send(miFd, frame.data(), frame.size(), MSG_NOSIGNAL) == ssize_t(frame.size());
}

bool RawLink::Establish() {
    // Four bytes, highest first: 4321 is 16 * 256 + 225, giving 0, 0, 16, 225.
    const std::string number = {0, 0, char(4321 >> 8), char(4321 & 0xff)};
    return Send("sw" + number) && Send("sr" + number) && Next() == "ss";
}

std::string RawLink::Next() {
    for (int i = 0; i < 50; ++i) {
        if (!msIn.empty() && msIn.size() >= 1 + size_t(static_cast<unsigned char>(msIn[0]))) {
            size_t len = static_cast<unsigned char>(msIn[0]);
            std::string body = msIn.substr(1, len);
            msIn.erase(0, 1 + len);
            return body;
        }
        pollfd p = {miFd, POLLIN, 0};
        if (miFd < 0 || poll(&p, 1, 100) <= 0)
            continue;
        char buf[1024];
        ssize_t n = recv(miFd, buf, sizeof(buf), 0);
        // A closed link and an error give the same "" as a timeout.
        if (n <= 0)
            return "";
        msIn.append(buf, size_t(n));
    }
    return "";
}

bool RawLink::ClosedWithin(int ms) {
    // Each turn counts as 50 ms, even when data came sooner. What is read here does not go to
    // msIn, so Next will not see it.
    for (int waited = 0; miFd >= 0 && waited < ms; waited += 50) {
        pollfd p = {miFd, POLLIN, 0};
        if (poll(&p, 1, 50) <= 0)
            continue;
        char buf[1024];
        if (recv(miFd, buf, sizeof(buf), 0) <= 0)
            return true;
    }
    return false;
}
