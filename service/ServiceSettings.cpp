#include "ServiceSettings.h"

#include <cstdlib>
#include <cstring>

namespace {

bool ParsePort(const char* text, int& port) {
    char* end = nullptr;
    long value = strtol(text, &end, 10);
    if (*text == '\0' || *end != '\0' || value < 0 || value > 65535)
        return false;
    port = int(value);
    return true;
}

}  // namespace

bool ParseServiceSettings(int argc, char** argv, ServiceSettings& out, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        std::string flag = argv[i];
        if (i + 1 >= argc) {
            error = "missing value after " + flag;
            return false;
        }
        const char* value = argv[++i];
        bool ok = true;
        if (flag == "--web-host")
            out.webHost = value;
        else if (flag == "--web-port")
            ok = ParsePort(value, out.webPort);
        else if (flag == "--game-host")
            out.gameHost = value;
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
        else
            ok = false;
        if (!ok) {
            error = "bad setting " + flag + " " + value;
            return false;
        }
    }
    return true;
}
