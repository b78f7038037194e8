/*
 * Turns the command line into a filled ServiceSettings, reading it as pairs of a flag and its
 * value. Each value that has a form to keep goes through a small parser or check that reports
 * success as a bool, while paths and names are stored as given. The first bad pair ends the parse
 * with a message in error. Settings stored before that point stay in the output, so a caller
 * should use it only after a true result.
 */
#include "ServiceSettings.h"

#include "PeerAddress.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

#include "MailSender.h"

namespace {

// Accepts 0 to 65535 and leaves port alone on failure. The test for empty text is needed because
// strtol would read it as 0 with end at the terminator. A number too big for long comes back as
// LONG_MAX and fails the range test.
bool ParsePort(const char* text, int& port) {
    char* end = nullptr;
    long value = strtol(text, &end, 10);
    if (*text == '\0' || *end != '\0' || value < 0 || value > 65535)
        return false;
    port = int(value);
    return true;
}

// Digits only, from the first character on. The count is written even when the result is false:
// "12x" stores 12 and fails, so callers must check the result first.
bool ParseCount(const char* text, unsigned long long& count) {
    char* end = nullptr;
    // strtoull skips leading blanks and takes a sign, turning "-1" into the largest value; asking
    // for a digit first rules that out.
    if (*text < '0' || *text > '9')
        return false;
    // strtoull sets errno on overflow but does not clear it on success, so an older error would
    // otherwise fail a good number.
    errno = 0;
    count = strtoull(text, &end, 10);
    return *end == '\0' && errno == 0;
}

// A memory size given in KiB, as bytes.
bool ParseKib(const char* text, size_t& bytes) {
    unsigned long long kib = 0;
    // The cap of 2^30 KiB is 1 TiB, which keeps the multiplication below from overflowing a 64-bit
    // size_t. For example, 65536 becomes 67108864 bytes.
    if (!ParseCount(text, kib) || kib > (1ull << 30))
        return false;
    bytes = size_t(kib) * 1024;
    return true;
}

// A whole number from 1 to most.
bool ParseLimit(const char* text, int most, int& value) {
    unsigned long long n = 0;
    if (!ParseCount(text, n) || n < 1 || n > (unsigned long long)most)
        return false;
    // The cast loses nothing, since n is at most most, itself an int.
    value = int(n);
    return true;
}

// An IPv4 or IPv6 address, or "none".
bool ParseAddressOrNone(const char* text, std::string& out) {
    PeerAddress parsed;
    // The parsed address is only a test and is dropped; the setting keeps the text as typed.
    if (strcmp(text, "none") != 0 && !PeerAddress::Parse(text, parsed))
        return false;
    out = text;
    return true;
}

// An address to listen on, "localhost" or "any".
bool ParseHost(const char* text, std::string& out) {
    PeerAddress parsed;
    if (strcmp(text, "localhost") != 0 && strcmp(text, "any") != 0 && !PeerAddress::Parse(text, parsed))
        return false;
    out = text;
    return true;
}

// A program to run as it stands (no shell reads it): a path to an executable.
bool ParseCommand(const char* text, std::string& out) {
    // The slash makes the value a path, not a name to look up in PATH. The whole text is taken as
    // that path, so a command with arguments fails unless a file has that very name.
    if (strchr(text, '/') == nullptr || access(text, X_OK) != 0)
        return false;
    out = text;
    return true;
}

}  // namespace

// A flag given twice keeps its last value, as later pairs overwrite earlier ones.
bool ParseServiceSettings(int argc, char** argv, ServiceSettings& out, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        std::string flag = argv[i];
        // Checked before the flag is recognised, so an unknown flag at the very end is also
        // reported as missing its value.
        if (i + 1 >= argc) {
            error = "missing value after " + flag;
            return false;
        }
        // Steps past the value, so the loop's own increment lands on the next flag. A value that
        // starts with dashes is still taken as a value.
        const char* value = argv[++i];
        bool ok = true;
        // Both hash flags test the whole cost, with the other half as it stands at that moment, so
        // their order can decide whether a pair is accepted.
        if (flag == "--web-host")
            ok = ParseHost(value, out.webHost);
        else if (flag == "--web-port")
            ok = ParsePort(value, out.webPort);
        else if (flag == "--game-host")
            ok = ParseHost(value, out.gameHost);
        else if (flag == "--game-port")
            ok = ParsePort(value, out.gamePort);
        else if (flag == "--db")
            out.dbPath = value;
        else if (flag == "--product")
            out.productId = value;
        else if (flag == "--add-account")
            out.addAccount = value;
        else if (flag == "--terms")
            out.termsPath = value;
        else if (flag == "--hash-ops")
            ok = ParseCount(value, out.hashCost.ops) && AccountStore::IsAcceptableCost(out.hashCost);
        else if (flag == "--hash-mem-kib")
            ok = ParseKib(value, out.hashCost.memBytes) && AccountStore::IsAcceptableCost(out.hashCost);
        else if (flag == "--hash-workers")
            ok = ParseLimit(value, 256, out.hashWorkers);
        else if (flag == "--hash-queue")
            ok = ParseLimit(value, 1 << 20, out.hashQueue);
        else if (flag == "--login-address-tries")
            ok = ParseLimit(value, 1 << 20, out.login.addressTries);
        else if (flag == "--login-account-tries")
            ok = ParseLimit(value, 1 << 20, out.login.accountTries);
        else if (flag == "--login-backoff-seconds")
            ok = ParseLimit(value, 86400, out.login.backoffSeconds);
        else if (flag == "--login-backoff-max-seconds")
            ok = ParseLimit(value, 86400, out.login.backoffMaxSeconds);
        else if (flag == "--request-seconds")
            ok = ParseLimit(value, 3600, out.requestSeconds);
        else if (flag == "--idle-seconds")
            ok = ParseLimit(value, 86400, out.idleSeconds);
        else if (flag == "--per-address")
            ok = ParseLimit(value, 1 << 20, out.perAddress);
        else if (flag == "--max-connections")
            ok = ParseLimit(value, 1 << 20, out.maxConnections);
        else if (flag == "--chat-auth-from")
            ok = ParseAddressOrNone(value, out.chatAuthFrom);
        else if (flag == "--session-seconds")
            ok = ParseLimit(value, 30 * 86400, out.sessionSeconds);
        else if (flag == "--picture-quota")
            ok = ParseLimit(value, 1 << 16, out.quotas.pictures);
        else if (flag == "--message-quota")
            ok = ParseLimit(value, 1 << 20, out.quotas.messages);
        else if (flag == "--friend-quota")
            ok = ParseLimit(value, 1 << 20, out.quotas.friends);
        else if (flag == "--store-key-quota")
            ok = ParseLimit(value, 1 << 20, out.quotas.storeKeys);
        else if (flag == "--mail-command")
            ok = ParseCommand(value, out.mailCommand);
        else if (flag == "--catalogue")
            out.cataloguePath = value;
        else if (flag == "--mail-from")
            ok = IsMailAddress(out.mailFrom = value);
        else
            ok = false;
        if (!ok) {
            error = "bad setting " + flag + " " + value;
            return false;
        }
    }
    return true;
}
