// zaxservice: the game's online service. One process serves the web API over
// HTTP/1.1 and the game server's framed TCP link, with the accounts in SQLite.
//   zaxservice [--web-port N] [--game-port N] [--web-host A] [--game-host A]
//              [--db PATH] [--product ID] [--terms FILE]
//   zaxservice --db PATH --add-account NAME   (password on the first line of stdin)
#include <csignal>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

#include "AccountStore.h"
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

// The English terms from a text file, held from now on; the stamp moves only
// when they differ from the terms held.
bool LoadTerms(AccountStore& store, const std::string& path) {
    const size_t kTermsMax = 64 * 1024;
    std::ifstream in(path, std::ios::binary);
    if (!in.is_open())
        return false;
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad() || text.size() > kTermsMax)
        return false;
    ProfileStore profiles(store);
    return profiles.OfferTerms("EN", text);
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
