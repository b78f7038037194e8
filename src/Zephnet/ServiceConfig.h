// Where the online service is: one host for the web API and the game
// server, their two ports, and the product id every request carries. Read
// from the application folder's "oconf.bar", the file whose ZephnetURL and
// TGI the social layer reads too, so that one file points both at one
// service.
#pragma once

#include <string>

struct ServiceConfig {
    // The service's own defaults: this machine, ports no root is needed for.
    std::string host = "127.0.0.1";
    int webPort = 8080;
    int gamePort = 5710;
    std::string productId = "1";
};

// The service keys of "oconf.bar" in folder: ZephnetURL ("http://host[:port]/
// ...", the web port 80 when none is given), ZephnetGamePort and TGI (the
// product id, decimal digits). A missing file or key keeps the default; a
// value that cannot be read keeps it too, and is named in warnings (one line
// each).
ServiceConfig ReadServiceConfig(const char* folder, std::string& warnings);

// The same, from the file's text.
ServiceConfig ParseServiceConfig(const char* text, int length, std::string& warnings);

// Points the online service facade and its web worker at config.
void ApplyServiceConfig(const ServiceConfig& config);
