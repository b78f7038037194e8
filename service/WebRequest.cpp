/*
 * Turns received bytes into a checked request in two stages. ParseHttpRequest checks the head and
 * leaves a path and a query, a POST's body taking the query's place; DecodeWebRequest then takes
 * the blob out of that query, unpacks it and splits the text into kind, function number and
 * fields. Nothing is kept between calls, so after eHttpIncomplete the caller passes all the bytes
 * again from the start of the request. Outputs count only on success, since several functions fill
 * them before their last check.
 */
#include "WebRequest.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "BlobText.h"

const char* const WEB_API_PATH = "/ope/GenericZephnet_v1.php";

namespace {

// A GET's text is bounded by the head; a POST carries pictures.
const size_t TEXT_LIMIT = POST_BODY_LIMIT / 2;

// Only text is folded to lower case, so a capital letter in prefix can never match.
bool StartsWithNoCase(const std::string& text, const char* prefix) {
    size_t n = strlen(prefix);
    if (text.size() < n)
        return false;
    for (size_t i = 0; i < n; ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
        if (c != prefix[i])
            return false;
    }
    return true;
}

// The path and query of a request target; an absolute target loses its
// scheme and authority (the service answers whatever host it was asked for).
bool SplitTarget(std::string target, HttpRequest& out) {
    if (StartsWithNoCase(target, "http://")) {
        size_t slash = target.find('/', 7);
        target = slash == std::string::npos ? "/" : target.substr(slash);
    }
    if (target.empty() || target[0] != '/')
        return false;
    size_t mark = target.find('?');
    out.path = target.substr(0, mark);
    out.query = mark == std::string::npos ? "" : target.substr(mark + 1);
    return true;
}

bool IsTargetByte(unsigned char c) { return c > 0x20 && c < 0x7F; }

// What the head's field lines say of the body: the value of its one
// "Content-Length" line (any case), -1 when it has none or it is not a number
// within the body limit; framed is false when the body's length is in doubt
// (two length lines, or a transfer coding, which the service does not read)
// so that no two readers of the request can take it differently.
struct BodyFraming {
    long length = -1;
    bool framed = true;
};

// The walk begins at the first line break, which skips the request line, so nothing in the target
// is taken for a field.
BodyFraming ReadFraming(const std::string& head) {
    BodyFraming out;
    int lengthLines = 0;
    size_t pos = 0;
    while ((pos = head.find("\r\n", pos)) != std::string::npos) {
        pos += 2;
        std::string line = head.substr(pos, head.find("\r\n", pos) - pos);
        if (StartsWithNoCase(line, "transfer-encoding:"))
            out.framed = false;
        if (!StartsWithNoCase(line, "content-length:"))
            continue;
        if (++lengthLines > 1)
            out.framed = false;
        std::string digits = line.substr(15);
        digits.erase(0, digits.find_first_not_of(' '));
        digits.erase(digits.find_last_not_of(' ') + 1);
        // Nine digits fit a 32-bit long, so strtol cannot overflow. "524288" is accepted, "524289"
        // gives -1, and a sign fails the digit test.
        if (digits.empty() || digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos) {
            out.length = -1;
            continue;
        }
        long value = strtol(digits.c_str(), nullptr, 10);
        out.length = size_t(value) <= POST_BODY_LIMIT ? value : -1;
    }
    return out;
}

}  // namespace

EHttpParse ParseHttpRequest(const char* data, size_t len, HttpRequest& out) {
    // Only the head's share is copied, as a POST can be far longer. A head whose blank line is not
    // within these 8192 bytes is refused instead of waited for.
    std::string head(data, len < HTTP_HEAD_LIMIT ? len : HTTP_HEAD_LIMIT);
    size_t end = head.find("\r\n\r\n");
    if (end == std::string::npos)
        return len >= HTTP_HEAD_LIMIT ? eHttpBad : eHttpIncomplete;
    size_t lineEnd = head.find("\r\n");
    std::string line = head.substr(0, lineEnd);
    bool post = line.compare(0, 5, "POST ") == 0;
    if (line.compare(0, 4, "GET ") != 0 && !post)
        return eHttpBad;
    size_t start = post ? 5 : 4;
    size_t space = line.find(' ', start);
    if (space == std::string::npos)
        return eHttpBad;
    // The leading space stays in version, so a target with a space in it, "/a b", leaves " b
    // HTTP/1.1" here and is refused.
    std::string version = line.substr(space);
    if (version != " HTTP/1.1" && version != " HTTP/1.0")
        return eHttpBad;
    std::string target = line.substr(start, space - start);
    for (unsigned char c : target) {
        if (!IsTargetByte(c))
            return eHttpBad;
    }
    if (!SplitTarget(target, out))
        return eHttpBad;
    // The line break that ends the last field is kept, as ReadFraming finds the end of a line by
    // it.
    BodyFraming framing = ReadFraming(head.substr(0, end + 2));
    if (!framing.framed)
        return eHttpBad;
    if (!post)
        return eHttpOk;
    // A POST's parameters are its body, which must arrive whole.
    long length = framing.length;
    // The body is about to replace the query, so a query in the target as well would be lost. A
    // missing or unusable length is -1 by now.
    if (length < 0 || !out.query.empty())
        return eHttpBad;
    size_t bodyStart = end + 4;
    // bodyStart is at most 8192 and length at most 524288, so the sum cannot overflow.
    if (len < bodyStart + size_t(length))
        return eHttpIncomplete;
    out.query.assign(data + bodyStart, size_t(length));
    return eHttpOk;
}

bool QueryValue(const std::string& query, const std::string& key, std::string& value) {
    size_t pos = 0;
    while (pos <= query.size()) {
        size_t amp = query.find('&', pos);
        std::string pair = query.substr(pos, amp == std::string::npos ? std::string::npos : amp - pos);
        // The size test keeps the index inside pair, and the '=' test stops key "b" from matching
        // "bb=1". "b=" is found, with an empty value.
        if (pair.size() > key.size() && pair.compare(0, key.size(), key) == 0 && pair[key.size()] == '=') {
            value = pair.substr(key.size() + 1);
            return true;
        }
        if (amp == std::string::npos)
            break;
        pos = amp + 1;
    }
    return false;
}

std::string RequestText::Field(const std::string& key) const {
    auto it = fields.find(key);
    return it == fields.end() ? std::string() : it->second;
}

bool ParseInt(const std::string& text, int& value) {
    if (text.empty() || text.size() > 11)
        return false;
    // strtol sets errno on overflow but never clears it, so an old error would refuse a good
    // number.
    errno = 0;
    char* end = nullptr;
    long v = strtol(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || v < INT_MIN || v > INT_MAX)
        return false;
    value = int(v);
    return true;
}

// Items are counted by index: "f|15|i|7|" gives kind 'f', function 15 and the field i = 7, ending
// with index 4. "f|15|i|" ends with 3, a key without its value, and is refused. The final "|"
// checked first means each find in the loop succeeds.
bool ParseRequestText(const std::string& text, RequestText& out) {
    out = RequestText();
    if (text.size() > TEXT_LIMIT || text.empty() || text.back() != '|')
        return false;
    std::string parts[2];
    size_t pos = 0;
    int index = 0;
    std::string key;
    while (pos < text.size()) {
        size_t bar = text.find('|', pos);
        std::string item = text.substr(pos, bar - pos);
        pos = bar + 1;
        if (index < 2) {
            parts[index] = item;
        } else if (index % 2 == 0) {
            key = item;
        } else {
            out.fields.emplace(key, item);
        }
        ++index;
    }
    if (index < 2 || index % 2 != 0 || (parts[0] != "f" && parts[0] != "g"))
        return false;
    // At most four digits, so stoi below cannot throw.
    if (parts[1].empty() || parts[1].size() > 4 || parts[1].find_first_not_of("0123456789") != std::string::npos)
        return false;
    out.kind = parts[0][0];
    out.function = std::stoi(parts[1]);
    return true;
}

bool DecodeWebRequest(const HttpRequest& request, RequestText& out) {
    std::string blob, text;
    if (request.path != WEB_API_PATH || !QueryValue(request.query, "b", blob))
        return false;
    if (blob.size() > TEXT_LIMIT * 2 || !UnpackBlobText(blob, text))
        return false;
    return ParseRequestText(text, out);
}

static int HexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// limit counts hex digits, two to a byte: "4a6F" gives the bytes 0x4A and 0x6F. After a bad digit
// out holds the bytes before it.
bool FromHex(const std::string& hex, size_t limit, std::string& out) {
    if (hex.empty() || hex.size() > limit || hex.size() % 2)
        return false;
    out.clear();
    for (size_t i = 0; i < hex.size(); i += 2) {
        int high = HexDigit(hex[i]), low = HexDigit(hex[i + 1]);
        if (high < 0 || low < 0)
            return false;
        out += char(high * 16 + low);
    }
    return true;
}
