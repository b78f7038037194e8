// Where the game looks for the online service: the settings file's keys,
// what cannot be read, and the defaults it shares with the service.
#include <gtest/gtest.h>

#include <fstream>

#include "API/HttpThread.h"
#include "ServiceConfig.h"
#include "ServiceSettings.h"
#include "support/TempDir.h"

namespace {

// Parses settings texts and compares each result field by field, together with the warnings text
// the parser fills in. A second path writes a real file to a temporary folder, reads it, applies
// it and looks at the web worker's settings. Those settings outlive a test, so they are put back
// to the defaults at its end. The remaining tests set a default-built game configuration beside a
// default-built service configuration, and read a folder that has no file.
struct ConfigCase {
    const char* text;
    const char* host;
    int webPort;
    int gamePort;
    const char* productId;
    const char* warnedKey;  // null: no warning
};

}  // namespace

TEST(ServiceConfigTest, KeysOfTheSettingsFile) {
    const ConfigCase cases[] = {
        {"", "127.0.0.1", 8080, 5710, "1", nullptr},
        {"ZephnetURL: http://10.0.0.2:9000/ope/x.php\nZephnetGamePort: 6000\nTGI: 4711\n", "10.0.0.2", 9000, 6000,
         "4711", nullptr},
        {"ZephnetURL: http://games.example/\n", "games.example", 80, 5710, "1", nullptr},
        {"TGI: 4711\r\nChatServer: chat.example\r\n", "127.0.0.1", 8080, 5710, "4711", nullptr},
        // Values that cannot be read leave the defaults, and are named.
        {"ZephnetURL: games.example:9000\n", "127.0.0.1", 8080, 5710, "1", "ZephnetURL"},
        {"ZephnetURL: http://host:0/\n", "127.0.0.1", 8080, 5710, "1", "ZephnetURL"},
        {"ZephnetURL: http://host:65536/\n", "127.0.0.1", 8080, 5710, "1", "ZephnetURL"},
        {"ZephnetURL: http://ho st\r\nX: y/\n", "127.0.0.1", 8080, 5710, "1", "ZephnetURL"},
        {"ZephnetURL: http://a\rHost: b/\n", "127.0.0.1", 8080, 5710, "1", "ZephnetURL"},
        {"ZephnetGamePort: 5710x\n", "127.0.0.1", 8080, 5710, "1", "ZephnetGamePort"},
        {"ZephnetGamePort: -1\n", "127.0.0.1", 8080, 5710, "1", "ZephnetGamePort"},
        {"TGI: 47|11\n", "127.0.0.1", 8080, 5710, "1", "TGI"},
        {"TGI: 12345678901\n", "127.0.0.1", 8080, 5710, "1", "TGI"},
        // The first empty line ends the settings.
        {"TGI: 7\n\nTGI: 8\n", "127.0.0.1", 8080, 5710, "7", nullptr},
    };
    for (const ConfigCase& c : cases) {
        std::string warnings;
        // The length goes in separately and leaves out the terminator.
        ServiceConfig config = ParseServiceConfig(c.text, int(strlen(c.text)), warnings);
        EXPECT_EQ(config.host, c.host) << c.text;
        EXPECT_EQ(config.webPort, c.webPort) << c.text;
        EXPECT_EQ(config.gamePort, c.gamePort) << c.text;
        EXPECT_EQ(config.productId, c.productId) << c.text;
        if (c.warnedKey) {
            // The warning's wording is free as long as it contains the key.
            EXPECT_NE(warnings.find(c.warnedKey), std::string::npos) << c.text << warnings;
        } else {
            EXPECT_EQ(warnings, "") << c.text;
        }
    }
}

TEST(ServiceConfigTest, TheFileInTheFolderPointsTheWebWorkerAtTheService) {
    TempDir dir;
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before it is read.
    std::ofstream(dir.Path() + "oconf.bar") << "ZephnetURL: http://192.0.2.7:8123/x\nTGI: 4711\n";
    std::string warnings;
    ServiceConfig config = ReadServiceConfig(dir.Path().c_str(), warnings);
    EXPECT_EQ(warnings, "");
    ApplyServiceConfig(config);
    HttpSettings web = HttpThread::Settings();
    // One URL feeds both hosts, so the game and social requests go to the same service.
    EXPECT_EQ(web.gameHost, "192.0.2.7");
    EXPECT_EQ(web.socialHost, "192.0.2.7");
    EXPECT_EQ(web.port, 8123);
    ApplyServiceConfig(ServiceConfig());
}

// With no settings at all, the game reaches a service started with none.
TEST(ServiceConfigTest, TheGameAndTheServiceShareTheirDefaults) {
    ServiceConfig game;
    ServiceSettings service;
    // The service's "localhost" listens on 127.0.0.1 (and ::1 where there is one).
    auto listensOn = [](const std::string& listen, const std::string& host) {
        return listen == host || (listen == "localhost" && host == "127.0.0.1");
    };
    EXPECT_TRUE(listensOn(service.webHost, game.host)) << service.webHost << " / " << game.host;
    EXPECT_TRUE(listensOn(service.gameHost, game.host)) << service.gameHost << " / " << game.host;
    EXPECT_EQ(game.webPort, service.webPort);
    EXPECT_EQ(game.gamePort, service.gamePort);
    EXPECT_EQ(game.productId, service.productId);
    // HttpSettings carries a default port of its own, so a new default has to be set there too.
    EXPECT_EQ(HttpSettings().port, service.webPort);
    EXPECT_GE(service.webPort, 1024);  // no root needed to listen
}

// A missing file is a normal case and gives no warning, unlike a value that cannot be read.
TEST(ServiceConfigTest, AMissingFileKeepsTheDefaults) {
    TempDir dir;
    std::string warnings;
    ServiceConfig config = ReadServiceConfig(dir.Path().c_str(), warnings);
    EXPECT_EQ(config.host, "127.0.0.1");
    EXPECT_EQ(config.webPort, 8080);
    EXPECT_EQ(warnings, "");
}
