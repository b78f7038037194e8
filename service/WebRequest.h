// Reading the web requests that reach the service: the HTTP head (request
// target in origin or absolute form), the packed request text in the "b"
// parameter, and its "|"-separated fields. Every reader takes any bytes.
#pragma once

#include <cstddef>
#include <map>
#include <string>

// Longest HTTP head the service reads; a longer one is refused.
const size_t HTTP_HEAD_LIMIT = 8192;
// Longest POST body the service reads (a picture upload).
const size_t POST_BODY_LIMIT = 512 * 1024;
// The web API's one path.
extern const char* const WEB_API_PATH;

enum EHttpParse { eHttpIncomplete, eHttpBad, eHttpOk };

struct HttpRequest {
    std::string path;
    std::string query;
};

// Looks at the bytes received so far: incomplete until the blank line that
// ends the head (and, for a POST, until its whole body, which becomes the
// query), bad for anything but a GET or POST with a well-formed request line.
EHttpParse ParseHttpRequest(const char* data, size_t len, HttpRequest& out);

// The value of the first parameter called key in a query; false when absent.
bool QueryValue(const std::string& query, const std::string& key, std::string& value);

// A request text "f|15|i|..|u|..|": its first key, the function number and the
// key/value pairs behind them (the first of a repeated key counts).
struct RequestText {
    char kind = 0;
    int function = -1;
    std::map<std::string, std::string> fields;

    // The value of key, or "" when the text has none.
    std::string Field(const std::string& key) const;
};

// A whole decimal number in int range, as request fields carry numbers;
// false for anything else.
bool ParseInt(const std::string& text, int& value);

// The text written as hex digits (either case), at most limit digits; false
// on an empty, odd, overlong or non-hex one.
bool FromHex(const std::string& hex, size_t limit, std::string& out);

// Splits a request text; false unless it starts with "f" or "g" and a
// function number and every field is ended by "|".
bool ParseRequestText(const std::string& text, RequestText& out);

// The request text of a web API request: the path must be the API's, the
// "b" parameter a blob text of the shared alphabet; false otherwise.
bool DecodeWebRequest(const HttpRequest& request, RequestText& out);
