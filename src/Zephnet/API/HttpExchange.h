// One exchange of the online service's web API: the request text packed
// into a request line, sent over TCP, and the last line of the response read
// back. Every failure answers with the network-failure reply. Runs on the
// web worker; nothing here touches the game's state.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

struct HttpSettings {
    // The service's own defaults: the web API on this machine's port 8080
    // (a port an ordinary user may listen on).
    std::string gameHost = "127.0.0.1";   // web API host of the game service
    std::string socialHost = "127.0.0.1"; // host of the service configuration request
    int port = 8080;
    // Limit of each of connect, send and receive: a silent server costs at
    // most this long.
    int timeoutMs = 15000;
};

// Request-line templates: every web API request, and the configuration one.
extern const char HTTP_TEMPLATE[];
extern const char HTTP_CONFIG_TEMPLATE[];

const int HTTP_REQUEST_TEXT_MAX = 1024;
const int HTTP_REQUEST_LINE_MAX = 1023;
const int HTTP_RESPONSE_MAX = 25599;

// The reply that stands for any network failure: "f|11|r|t|".
std::string NewNetErrorMsg();

// Formats a request text; the format knows "%d" (int) and "%s" (text) only.
// False, with out empty, when a text value is null or holds "|" (it would
// forge fields), or when the text passes HTTP_REQUEST_TEXT_MAX characters.
bool FormatWebRequest(std::string& out, const char* format, ...);

// The request line for a request text and one of the two templates; false
// when the template is another or the line would pass HTTP_REQUEST_LINE_MAX
// characters (a request is never sent cut).
bool BuildRequestLine(const std::string& text, const char* tmpl, const HttpSettings& settings,
                      std::string& line);

// The value behind the first "Content-Length:" among the first len bytes;
// -1 when there is none or it is negative; huge values saturate.
int64_t getcontentlenfromline(const char* text, int len);
// Total bytes of a response whose first held bytes are given: -1 while its
// header is incomplete; the header alone without a length; never more than
// HTTP_RESPONSE_MAX.
int ExpectedResponseLength(const char* held, int len);
// The reply line of a held, zero-terminated response: the text behind its
// last line break (a break among its last two bytes does not count).
bool FindReplyLine(const char* held, std::string& line);

// Performs one exchange; gives up with the failure reply once running is
// cleared.
std::string DealHttpSendMsg(const std::string& text, const std::string& tmpl,
                            const HttpSettings& settings, const std::atomic<bool>& running);

// The synchronous exchange: one send and one read of at most
// HTTP_REQUEST_LINE_MAX bytes. False, reply untouched, on any failure or a
// response without a reply line.
bool HttpSendOnce(const std::string& text, const HttpSettings& settings, std::string& reply);
