/*
 * Builds HTTP GET and POST requests as text, starts a socket to carry them and keeps the response
 * until it is taken. Each send method goes through Begin, which drops the previous request and
 * response and checks the arguments, then fills msRequest completely before starting the socket.
 * The response comes back through SetResponseData and leaves through TakeResponse. Request bytes
 * are zeroed as soon as they are answered, cancelled or replaced, so they do not linger in memory.
 */
#include "VQZephnetHttp.h"

#include <sodium.h>

#include <cstring>

#include "CDozaSocket.h"
#include "Online/Common/ZNApi.h"

#include <cstdlib>

namespace vqlive {

bool UrlHost(const char* url, std::string& host) {
    const char* first = url ? strchr(url, '/') : nullptr;
    if (first == nullptr || first[1] != '/')
        return false;
    const char* start = first + 2;
    size_t length = strcspn(start, "/");
    if (length == 0 || length > size_t(VQZEPHNET_HOST_MAX))
        return false;
    host.assign(start, length);
    return true;
}

// Splits "h:81" into "h" and 81, and uses 80 when there is no colon. On false the outputs may
// already have been changed, so use them only on true.
bool UrlHostPort(const char* url, std::string& host, int& port) {
    if (!UrlHost(url, host))
        return false;
    port = 80;
    size_t colon = host.rfind(':');
    if (colon == std::string::npos)
        return true;
    std::string digits = host.substr(colon + 1);
    char* end = nullptr;
    long value = strtol(digits.c_str(), &end, 10);
    // Refuses an empty port as in "h:", trailing characters as in "81x", and values outside 1 to
    // 65535.
    if (digits.empty() || *end != '\0' || value < 1 || value > 65535)
        return false;
    port = int(value);
    host.erase(colon);
    return true;
}

// The version text is kept as a pointer, not copied, so it must outlive this object.
VQZephnetHttp::VQZephnetHttp(const char* host, int port, const char* version)
    : mpSocket(VQZephnetSocketFactory::GetSocket(host, port, this)), mpVersion(version) {}

// This object is the socket's observer, so the socket is cancelled and deleted before the members
// go.
VQZephnetHttp::~VQZephnetHttp() {
    mpSocket->Cancel();
    delete mpSocket;
    WipeRequest();
}

void VQZephnetHttp::WipeRequest() {
    // Clearing a string only resets its length. The bytes are overwritten first, with a call that
    // the compiler may not drop as a dead store.
    if (!msRequest.empty())
        sodium_memzero(&msRequest[0], msRequest.size());
    msRequest.clear();
}

void VQZephnetHttp::Cancel() {
    mpSocket->Cancel();
    WipeRequest();
}

// The old request and response are gone even when the arguments are then refused.
bool VQZephnetHttp::Begin(const char* method, const char* url, const char* parameter, bool withVersion,
                          std::string& host) {
    ZN_DEBUG_OUT("VQZephnetHttp::%s()\n", method);
    WipeRequest();
    msResponse.clear();
    mbHasResponse = false;
    if (url == nullptr || parameter == nullptr || (withVersion && mpVersion == nullptr) || !UrlHost(url, host)) {
        ZN_DEBUG_OUT("VQZephnetHttp::%s() invalid parameters\n", method);
        return false;
    }
    return true;
}

namespace {

const char GET_PROTOCOL[] = " HTTP/1.1\r\nHost: ";
const char HEAD_END[] = "\r\n\r\n";

// Without a version the request carries no "&v=" part.
size_t GetLength(const char* url, const std::string& host, size_t parameterLength, const char* version) {
    size_t versionLength = version ? 3 + strlen(version) : 0;
    return 4 + strlen(url) + 1 + parameterLength + versionLength + sizeof(GET_PROTOCOL) - 1 + host.size() +
           sizeof(HEAD_END) - 1;
}

}  // namespace

// Takes only the parameter's length, so a caller can choose between GET and POST beforehand.
// Without a version it is false.
bool VQZephnetHttp::FitsGet(const char* url, size_t parameterLength) const {
    std::string host;
    return mpVersion && UrlHost(url, host) &&
           GetLength(url, host, parameterLength, mpVersion) <= size_t(VQZEPHNET_GET_MAX);
}

bool VQZephnetHttp::sendByGet(const char* url, const char* parameter) {
    return StartGet("sendByGet", url, parameter, true);
}

bool VQZephnetHttp::sendByGetWithNoVer(const char* url, const char* parameter) {
    return StartGet("sendByGetWithNoVer", url, parameter, false);
}

// The request is built by appending into one buffer: no temporary copy of
// the packed parameter is left behind unwiped.
bool VQZephnetHttp::StartGet(const char* method, const char* url, const char* parameter, bool withVersion) {
    std::string host;
    if (!Begin(method, url, parameter, withVersion, host))
        return false;
    const char* version = withVersion ? mpVersion : nullptr;
    size_t length = GetLength(url, host, strlen(parameter), version);
    if (length > size_t(VQZEPHNET_GET_MAX)) {
        ZN_DEBUG_OUT("VQZephnetHttp::%s() request too long\n", method);
        return false;
    }
    // The exact size is reserved up front, because a growing string would move and leave part of
    // the parameter in freed memory.
    msRequest.reserve(length);
    msRequest.append("GET ").append(url).append("?").append(parameter);
    if (version)
        msRequest.append("&v=").append(version);
    msRequest.append(GET_PROTOCOL).append(host).append(HEAD_END);
    mpSocket->Start();
    return true;
}

bool VQZephnetHttp::sendByPost(const char* url, const char* parameter) {
    std::string host;
    if (!Begin("sendByPost", url, parameter, true, host))
        return false;
    // The 3 is for "&v=": parameter "p=1" and version "2" give 7, the length of "p=1&v=2".
    size_t bodyLength = strlen(parameter) + 3 + strlen(mpVersion);
    // Temporary strings are acceptable for the head, since it does not contain the parameter.
    std::string head = std::string("POST ") + url + " HTTP/1.1\r\nHost: " + host +
                       "\r\nContent-type: application/x-www-form-urlencoded\r\nContent-length: " +
                       std::to_string(bodyLength) + "\r\n\r\n";
    msRequest.reserve(head.size() + bodyLength);
    msRequest.append(head).append(parameter).append("&v=").append(mpVersion);
    mpSocket->Start();
    return true;
}

// A length of zero or less stores an empty response, which still counts as received.
void VQZephnetHttp::SetResponseData(const char* data, int length) {
    msResponse.assign(data, size_t(length > 0 ? length : 0));
    mbHasResponse = true;
    // The request has been answered: its bytes are no longer needed.
    WipeRequest();
}

void VQZephnetHttp::TakeResponse(std::string& out) {
    // After the swap msResponse holds the caller's old text, so it is cleared.
    out.swap(msResponse);
    msResponse.clear();
    mbHasResponse = false;
}

}  // namespace vqlive
