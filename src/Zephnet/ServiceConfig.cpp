/*
 * Turns the text of the service settings into a ServiceConfig and hands it to the facade and the
 * web worker. The line reader calls ApplyLine for the keys it finds, with a Reading as context
 * that starts from the defaults and collects the warnings. The Read functions write their target
 * only after the whole value has passed, so a bad value cannot leave a half-changed setting.
 * ApplyServiceConfig has to run before the facade is first created.
 */
#include "ServiceConfig.h"

#include <cstdlib>
#include <cstring>

#include "API/HttpThread.h"
#include "Online/Common/ConfigLines.h"
#include "Online/Web/VQZephnetHttp.h"
#include "Zephnet.h"

namespace {

const size_t HOST_MAX = 253;
const size_t PRODUCT_ID_MAX = 10;

struct Reading {
    ServiceConfig config;
    std::string warnings;
};

void Warn(Reading& r, const char* key, const char* value) {
    r.warnings += std::string("oconf.bar: ") + key + " \"" + value + "\" cannot be read; the default is kept\n";
}

bool ReadPort(const std::string& digits, int& port) {
    // The limit of five digits keeps atoi from overflowing; 99999 still gets through and fails the
    // range test below. Signs and spaces are refused.
    if (digits.empty() || digits.size() > 5 || digits.find_first_not_of("0123456789") != std::string::npos)
        return false;
    int value = atoi(digits.c_str());
    if (value < 1 || value > 65535)
        return false;
    port = value;
    return true;
}

// A host name or an IPv4 address: letters, digits, '-' and '.' only, so
// that it goes into a request's Host line as it is.
bool IsHostName(const std::string& host) {
    return !host.empty() && host.size() <= HOST_MAX &&
           host.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.-") ==
               std::string::npos;
}

// "scheme://host[:port]/...": the host, and the port (80 when none).
bool ReadUrl(const char* url, ServiceConfig& config) {
    std::string host;
    int port = 0;
    if (!vqlive::UrlHostPort(url, host, port))
        return false;
    if (!IsHostName(host))
        return false;
    // Host and port are stored together after both checks, so a refused URL cannot pair a new host
    // with the old port.
    config.host = host;
    config.webPort = port;
    return true;
}

bool ReadProductId(const char* text, std::string& id) {
    size_t n = strlen(text);
    // strspn counts the leading digits: "12a" gives 2 against a length of 3 and is refused. The id
    // stays text, so leading zeros are kept.
    if (n == 0 || n > PRODUCT_ID_MAX || strspn(text, "0123456789") != n)
        return false;
    id = text;
    return true;
}

void ApplyLine(void* context, const char* key, const char* value) {
    Reading& r = *static_cast<Reading*>(context);
    // An unknown key leaves this true and passes without a warning, since the file also holds keys
    // for other readers.
    bool ok = true;
    if (strcmp(key, "ZephnetURL") == 0)
        ok = ReadUrl(value, r.config);
    else if (strcmp(key, "ZephnetGamePort") == 0)
        ok = ReadPort(value, r.config.gamePort);
    else if (strcmp(key, "TGI") == 0)
        ok = ReadProductId(value, r.config.productId);
    if (!ok)
        Warn(r, key, value);
}

}  // namespace

ServiceConfig ReadServiceConfig(const char* folder, std::string& warnings) {
    Reading r;
    vqlive::ReadConfigFile(folder, ApplyLine, &r);
    warnings = r.warnings;
    return r.config;
}

ServiceConfig ParseServiceConfig(const char* text, int length, std::string& warnings) {
    Reading r;
    vqlive::ReadConfigLines(text, length, ApplyLine, &r);
    warnings = r.warnings;
    return r.config;
}

void ApplyServiceConfig(const ServiceConfig& config) {
    Zephnet::SetServiceAddress(config.host.c_str(), config.gamePort);
    Zephnet::SetProductId(config.productId.c_str());
    // The current settings are read, changed and written back, so the fields not named here keep
    // their values.
    HttpSettings web = HttpThread::Settings();
    web.gameHost = config.host;
    web.socialHost = config.host;
    web.port = config.webPort;
    HttpThread::SetSettings(web);
}
