// zaxservice: the game's online service. One process serves the web API over
// HTTP/1.1 and the game server's framed TCP link, with the accounts in SQLite.
//   zaxservice [--web-port N] [--game-port N] [--web-host A] [--game-host A]
//              [--db PATH] [--product ID] [--terms FILE|FOLDER] [--catalogue FILE]
//   zaxservice --db PATH --add-account NAME   (password on the first line of stdin)
#include <csignal>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <climits>
#include <sys/stat.h>
#include <unistd.h>

#include "AccountStore.h"
#include "Catalogue.h"
#include "ProfileStore.h"
#include "ServiceLoop.h"
#include "ServiceSettings.h"

namespace {

volatile std::sig_atomic_t gStop = 0;

void OnStopSignal(int) { gStop = 1; }

int AddAccount(AccountStore& store, const std::string& name) {
    std::string password;
    std::getline(std::cin, password);
    if (!password.empty() && password.back() == '\r')
        password.pop_back();
    if (!store.CreateAccount(name, password)) {
        fprintf(stderr, "zaxservice: the account cannot be made (name taken or not acceptable)\n");
        return 1;
    }
    printf("zaxservice: account made\n");
    return 0;
}

// One language's terms from a text file into the store; the stamp moves only
// when they differ from the terms held.
bool LoadTermsFile(ProfileStore& profiles, const std::string& language, const std::string& path) {
    const size_t kTermsMax = 64 * 1024;
    std::ifstream in(path, std::ios::binary);
    if (!in.is_open())
        return false;
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad() || text.size() > kTermsMax)
        return false;
    return profiles.OfferTerms(language, text);
}

// The terms of use: a file holds the English ones; a folder one file a
// language, <CODE>.txt (the build's terms folder), English among them.
bool LoadTerms(AccountStore& store, const std::string& path) {
    ProfileStore profiles(store);
    struct stat info {};
    if (stat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
        return LoadTermsFile(profiles, "EN", path);
    static const char* const kLanguages[] = {"EN", "DE", "FR", "ES", "IT", "JP", "KR"};
    for (const char* language : kLanguages) {
        const std::string file = path + "/" + language + ".txt";
        const bool english = std::string(language) == "EN";
        if ((english || access(file.c_str(), F_OK) == 0) && !LoadTermsFile(profiles, language, file))
            return false;
    }
    return true;
}

// The catalogue named, else the one the build puts beside the program (none
// there: the service serves no trophies, built-in avatars or game icon);
// "none" keeps what the database holds.
bool TakeCatalogue(AccountStore& store, const ServiceSettings& settings) {
    std::string path = settings.cataloguePath, error;
    if (path == "none")
        return true;
    if (path.empty()) {
        char self[PATH_MAX];
        ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
        std::string program = n > 0 ? std::string(self, size_t(n)) : std::string();
        path = program.substr(0, program.rfind('/') + 1) + "service_catalogue.txt";
        if (access(path.c_str(), F_OK) != 0) {
            printf("zaxservice: no catalogue at %s: no trophies, built-in avatars or game icon\n", path.c_str());
            return true;
        }
    }
    if (!LoadCatalogue(store, settings.productId, path, error)) {
        fprintf(stderr, "zaxservice: %s\n", error.c_str());
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    ServiceSettings settings;
    std::string error;
    if (!ParseServiceSettings(argc, argv, settings, error)) {
        fprintf(stderr, "zaxservice: %s\n", error.c_str());
        return 2;
    }
    AccountStore store;
    store.SetHashCost(settings.hashCost);  // checked by the parse
    store.SetSessionSeconds(settings.sessionSeconds);
    store.SetQuotas(settings.quotas);
    if (!store.Open(settings.dbPath)) {
        fprintf(stderr, "zaxservice: cannot open the database %s\n", settings.dbPath.c_str());
        return 1;
    }
    if (!settings.addAccount.empty())
        return AddAccount(store, settings.addAccount);
    if (!settings.termsPath.empty() && !LoadTerms(store, settings.termsPath)) {
        fprintf(stderr, "zaxservice: cannot take the terms from %s\n", settings.termsPath.c_str());
        return 1;
    }
    if (!TakeCatalogue(store, settings))
        return 1;
    signal(SIGTERM, OnStopSignal);
    signal(SIGINT, OnStopSignal);
    signal(SIGPIPE, SIG_IGN);
    ServiceLoop loop(settings, store);
    if (!loop.Listen()) {
        fprintf(stderr, "zaxservice: cannot listen on the web or game port\n");
        return 1;
    }
    loop.Run(gStop);
    return 0;
}
