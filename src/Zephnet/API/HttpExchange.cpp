/*
 * Turns a request text into one HTTP GET on a non-blocking socket and takes the reply line out of
 * the response. The text is encoded into a blob and set into a template with path and host; then
 * the code connects, sends, reads and searches what it read for the last line. DealHttpSendMsg
 * runs these steps under a stop flag and turns each failure into the net error text, while
 * HttpSendOnce reads a single time and reports failure as false. Each exchange opens and closes
 * its own socket, and nothing is kept between calls.
 */
#include "HttpExchange.h"

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

#include "Online/Common/SSEncDec.h"
#include "Online/Common/ZNApi.h"

using vqlive::ZN_DEBUG_OUT;

// Both templates take path, blob and host in this order, which lets BuildRequestLine use one
// argument list for either.
const char HTTP_TEMPLATE[] = "GET %s?v=4&b=%s HTTP/1.1\r\nHost: %s\r\n\r\n";
const char HTTP_CONFIG_TEMPLATE[] = "GET %s?b=%s HTTP/1.1\r\nHost: %s\r\n\r\n";

namespace {

using Clock = std::chrono::steady_clock;

const char WEB_PATH[] = "/ope/GenericZephnet_v1.php";
const char CONFIG_PATH[] = "/ope/ServerConfig.php";
// How often a wait looks at the stop flag.
const int STOP_POLL_MS = 50;

// Waits until fd is ready for events; false once the deadline passes or the
// worker stops.
bool WaitFor(int fd, short events, Clock::time_point deadline, const std::atomic<bool>& running) {
    // The wait is cut into slices of at most STOP_POLL_MS, so a cleared flag is noticed within
    // about 50 ms even when the deadline is far off.
    while (running.load()) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0)
            return false;
        pollfd p = {fd, events, 0};
        int ready = poll(&p, 1, int(left < STOP_POLL_MS ? left : STOP_POLL_MS));
        if (ready > 0)
            return true; // errors and hang-ups show in the call that follows
        // An interrupted poll is no failure: the loop goes round again and works out the time left
        // anew.
        if (ready < 0 && errno != EINTR)
            return false;
    }
    return false;
}

// Connecting, sending and receiving each take a fresh deadline, so with timeoutMs at 5000 an
// exchange may wait up to 15 seconds in all, besides the name lookup.
Clock::time_point Deadline(const HttpSettings& settings) {
    return Clock::now() + std::chrono::milliseconds(settings.timeoutMs);
}

// A connected, non-blocking socket to host, or -1 (the reason is logged).
int Connect(const char* host, const HttpSettings& settings, const std::atomic<bool>& running) {
    addrinfo hints = {};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    char port[12];
    snprintf(port, sizeof(port), "%d", settings.port);
    if (getaddrinfo(host, port, &hints, &found) != 0 || found == nullptr) {
        ZN_DEBUG_OUT("\nERROR: http get the host by name failed.");
        return -1;
    }
    // Non-blocking, so that connect, send and recv return at once and all waiting happens in
    // WaitFor, where the deadline and the stop flag count.
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        freeaddrinfo(found);
        ZN_DEBUG_OUT("\nERROR: http socket initialize failed.");
        return -1;
    }
    int rc = connect(fd, found->ai_addr, found->ai_addrlen);
    freeaddrinfo(found);
    int error = rc == 0 ? 0 : errno;
    // The usual result of connect on a non-blocking socket. Becoming writable only says that the
    // attempt has ended; SO_ERROR then overwrites error with the outcome, 0 meaning connected.
    if (error == EINPROGRESS) {
        socklen_t size = sizeof(error);
        if (!WaitFor(fd, POLLOUT, Deadline(settings), running) ||
            getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) != 0)
            error = ETIMEDOUT;
    }
    if (error != 0) {
        ZN_DEBUG_OUT("\nERROR: http connected failed.");
        close(fd);
        return -1;
    }
    return fd;
}

bool SendAll(int fd, const std::string& line, const HttpSettings& settings, const std::atomic<bool>& running) {
    // One deadline covers the whole line, so a peer that takes it in small pieces cannot stretch
    // the time.
    Clock::time_point deadline = Deadline(settings);
    size_t sent = 0;
    while (sent < line.size()) {
        // send may accept only part of the line, hence the offset. MSG_NOSIGNAL makes a closed
        // connection an error return instead of a SIGPIPE, which by default ends the process.
        ssize_t n = send(fd, line.data() + sent, line.size() - sent, MSG_NOSIGNAL);
        if (n > 0) {
            sent += size_t(n);
        } else if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
            return false;
        } else if (!WaitFor(fd, POLLOUT, deadline, running)) {
            return false;
        }
    }
    return true;
}

// Reads the response into held (HTTP_RESPONSE_MAX bytes and a terminator)
// until its announced length, the peer's close or the buffer's end.
bool Receive(int fd, std::vector<char>& held, const HttpSettings& settings, const std::atomic<bool>& running) {
    Clock::time_point deadline = Deadline(settings);
    int count = 0;
    int expected = -1;
    // expected stays -1 until the blank line after the headers has arrived; until then only a
    // close, a full buffer or a failure ends the loop.
    while (expected < 0 || count < expected) {
        // A full buffer counts as success, and so does a close by the peer, even before the
        // announced length; whether the bytes hold a reply is left to FindReplyLine.
        if (count >= HTTP_RESPONSE_MAX)
            return true;
        if (!WaitFor(fd, POLLIN, deadline, running))
            return false;
        ssize_t n = recv(fd, held.data() + count, size_t(HTTP_RESPONSE_MAX - count), 0);
        if (n == 0)
            return true;
        if (n < 0) {
            if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)
                continue;
            return false;
        }
        count += int(n);
        if (expected < 0)
            expected = ExpectedResponseLength(held.data(), count);
    }
    return true;
}

} // namespace

// Gives "f|11|r|t|", a text with the same separators as a web reply, so a failure can be read by
// the same field readers.
std::string NewNetErrorMsg() {
    char reply[16];
    snprintf(reply, sizeof(reply), "%c|%d|%c|%c|", 'f', 11, 'r', 't');
    return reply;
}

// Knows only %d, which needs an int, and %s, which needs a const char*; other characters, a lone %
// included, are copied. On failure out is left empty.
bool FormatWebRequest(std::string& out, const char* format, ...) {
    out.clear();
    va_list args;
    va_start(args, format);
    bool ok = true;
    // A failure ends the loop through ok and not by a return, so that va_end is always reached.
    for (const char* p = format; *p != '\0' && ok; p++) {
        if (p[0] == '%' && p[1] == 'd') {
            out += std::to_string(va_arg(args, int));
            p++;
        } else if (p[0] == '%' && p[1] == 's') {
            const char* value = va_arg(args, const char*);
            // Null is tested before strchr reads the value. A '|' inside a value is refused
            // because it would split one field into two and shift those behind it.
            ok = value != nullptr && strchr(value, '|') == nullptr;
            if (ok)
                out += value;
            p++;
        } else {
            out += *p;
        }
        ok = ok && out.size() <= size_t(HTTP_REQUEST_TEXT_MAX);
    }
    va_end(args);
    if (!ok)
        out.clear();
    return ok;
}

bool BuildRequestLine(const std::string& text, const char* tmpl, const HttpSettings& settings,
                      std::string& line) {
    line.clear();
    // Compared by content, since DealHttpSendMsg passes the characters of a std::string and not
    // the constant's own address. A template that is neither of the two is refused.
    bool config = strcmp(tmpl, HTTP_CONFIG_TEMPLATE) == 0;
    if (!config && strcmp(tmpl, HTTP_TEMPLATE) != 0)
        return false;
    std::unique_ptr<char[]> blob(vqlive::SSEncDec_String2Blob(text.c_str()));
    if (blob == nullptr || text.size() > size_t(HTTP_REQUEST_TEXT_MAX))
        return false;
    const char* host = config ? settings.socialHost.c_str() : settings.gameHost.c_str();
    char buffer[HTTP_REQUEST_LINE_MAX + 1];
    // The format is always one of the two constants and never tmpl itself. snprintf returns the
    // length the full line would have, so the test below catches a line that was cut in the
    // buffer.
    int len = snprintf(buffer, sizeof(buffer), config ? HTTP_CONFIG_TEMPLATE : HTTP_TEMPLATE,
                       config ? CONFIG_PATH : WEB_PATH, blob.get(), host);
    if (len < 0 || len > HTTP_REQUEST_LINE_MAX)
        return false;
    line.assign(buffer, size_t(len));
    return true;
}

// Returns -1 when there is no length or a negative one. "Content-Length: 42" gives 42, and a key
// without digits gives 0.
int64_t getcontentlenfromline(const char* text, int len) {
    static const char key[] = "Content-Length:";
    const char* found = static_cast<const char*>(memmem(text, size_t(len), key, sizeof(key) - 1));
    if (found == nullptr)
        return -1;
    const char* p = found + sizeof(key) - 1;
    const char* end = text + len;
    while (p < end && (*p == ' ' || *p == '\t'))
        p++;
    if (p < end && *p == '-')
        return -1;
    if (p < end && *p == '+')
        p++;
    int64_t value = 0;
    // Stops growing at INT64_MAX instead of overflowing, however many digits follow.
    for (; p < end && *p >= '0' && *p <= '9'; p++)
        value = value > (INT64_MAX - 9) / 10 ? INT64_MAX : value * 10 + (*p - '0');
    return value;
}

int ExpectedResponseLength(const char* held, int len) {
    const char* blank = static_cast<const char*>(memmem(held, size_t(len), "\r\n\r\n", 4));
    if (blank == nullptr)
        return -1;
    int64_t header = blank - held + 4;
    // The search covers the headers only, so the same words in the body are not taken for a
    // length. With the blank line at offset 80 the header is 84 bytes, and a length of 20 gives a
    // total of 104.
    int64_t body = getcontentlenfromline(held, int(header));
    // The body is limited before the addition, because header plus a length of INT64_MAX would
    // overflow.
    int64_t total = body < 0 ? header : header + (body < HTTP_RESPONSE_MAX ? body : HTTP_RESPONSE_MAX);
    return int(total < HTTP_RESPONSE_MAX ? total : HTTP_RESPONSE_MAX);
}

// Takes everything behind the last line break that still has at least two characters after it. The
// bound i + 2 < len passes over a closing "\r\n", so a body of "f|11|r|t|\r\n" yields that text
// with its line end and not an empty line. held must be terminated.
bool FindReplyLine(const char* held, std::string& line) {
    size_t len = strlen(held);
    const char* candidate = nullptr;
    for (size_t i = 0; i + 2 < len; i++) {
        if (held[i] == '\r' || held[i] == '\n')
            candidate = held + i + 1;
    }
    if (candidate == nullptr)
        return false;
    line = candidate;
    return true;
}

// Returns a text in every case: each failure, a stop through running included, gives the net error
// reply, so the caller needs no separate error path.
std::string DealHttpSendMsg(const std::string& text, const std::string& tmpl,
                            const HttpSettings& settings, const std::atomic<bool>& running) {
    std::string line;
    if (!BuildRequestLine(text, tmpl.c_str(), settings, line)) {
        ZN_DEBUG_OUT("\nERROR: http request of %d bytes does not fit.", int(text.size()));
        return NewNetErrorMsg();
    }
    // The blob carries the request's fields, the password among them: only
    // its size is logged.
    ZN_DEBUG_OUT("\nHttp Command: request text of %d bytes.", int(text.size()));
    bool config = tmpl == HTTP_CONFIG_TEMPLATE;
    int fd = Connect(config ? settings.socialHost.c_str() : settings.gameHost.c_str(), settings, running);
    if (fd < 0)
        return NewNetErrorMsg();
    if (!SendAll(fd, line, settings, running)) {
        ZN_DEBUG_OUT("\nERROR: Register => send Failed.");
        close(fd);
        return NewNetErrorMsg();
    }
    // Zero-filled with one byte more than Receive may write, which keeps the text terminated for
    // FindReplyLine.
    std::vector<char> held(HTTP_RESPONSE_MAX + 1, 0);
    bool received = Receive(fd, held, settings, running);
    close(fd);
    std::string reply;
    if (!received || !FindReplyLine(held.data(), reply))
        return NewNetErrorMsg();
    ZN_DEBUG_OUT("\nHttp reply: %d bytes.", int(reply.size()));
    return reply;
}

bool HttpSendOnce(const std::string& text, const HttpSettings& settings, std::string& reply) {
    std::string line;
    if (!BuildRequestLine(text, HTTP_TEMPLATE, settings, line))
        return false;
    ZN_DEBUG_OUT("\nHttp Command: request text of %d bytes.", int(text.size()));
    // Never cleared, so here only the deadlines end a wait.
    const std::atomic<bool> running{true};
    int fd = Connect(settings.gameHost.c_str(), settings, running);
    if (fd < 0)
        return false;
    // A single recv fills this buffer, and the reply line is looked for in what that one call
    // returned. The extra zero byte terminates it.
    char held[HTTP_REQUEST_LINE_MAX + 1] = {};
    bool read = SendAll(fd, line, settings, running) && WaitFor(fd, POLLIN, Deadline(settings), running) &&
                recv(fd, held, HTTP_REQUEST_LINE_MAX, 0) > 0;
    close(fd);
    if (!read) {
        ZN_DEBUG_OUT("\nERROR: Register => recv Failed.");
        return false;
    }
    return FindReplyLine(held, reply);
}
