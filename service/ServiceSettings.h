// The service's settings, all from the command line.
#pragma once

#include <string>

#include "AccountStore.h"
#include "LoginGuard.h"

struct ServiceSettings {
    // The addresses the web API and the game server listen on: an IPv4 or
    // IPv6 address ("::" takes both families), "localhost" (127.0.0.1, and
    // ::1 where the machine has it) or "any" (every address of both
    // families, IPv4 alone on a machine without IPv6).
    std::string webHost = "localhost";
    int webPort = 8080;                  // 0: any free port
    std::string gameHost = "localhost";
    int gamePort = 5710;                 // 0: any free port
    std::string dbPath = "zaxservice.db";
    std::string productId = "1";         // the "i" every web request must carry
    std::string addAccount;              // make this account (password on stdin) and stop
    std::string termsPath;               // file of the English terms of use, or folder of <CODE>.txt
    // What hashing a password costs (--hash-ops passes, --hash-mem-kib KiB).
    AccountStore::HashCost hashCost = AccountStore::INTERACTIVE_COST;
    // Hashing runs on hashWorkers threads beside the loop (--hash-workers);
    // past hashQueue requests waiting for one (--hash-queue), a request that
    // needs a hash is answered 503, as it is past an eighth of hashQueue
    // (at least one) queued or running for its address or its account.
    int hashWorkers = 4;
    int hashQueue = 64;
    // Guessing passwords: wrong ones free an address (--login-address-tries)
    // and a name (--login-account-tries), then a wait of --login-backoff-seconds
    // that doubles with each further wrong one, to --login-backoff-max-seconds.
    LoginLimits login;
    // Connections: a web request must arrive whole within requestSeconds of
    // its connect; a game link that sends nothing the service knows for
    // idleSeconds is closed; one address holds at most perAddress links and
    // requests at once, the service at most maxConnections.
    int requestSeconds = 15;
    int idleSeconds = 60;
    int perAddress = 32;
    int maxConnections = 4096;
    // The one address (IPv4 or IPv6) the chat server's password checks may
    // come from (--chat-auth-from; "none" takes none).
    std::string chatAuthFrom = "127.0.0.1";
    // A web session ends sessionSeconds after the last request made in it.
    int sessionSeconds = AccountStore::DEFAULT_SESSION_SECONDS;
    // Avatar pictures an account keeps (--picture-quota), messages its
    // in-box and its sent box hold each (--message-quota), names on its
    // friend list (--friend-quota) and keys it stores texts under
    // (--store-key-quota).
    AccountStore::Quotas quotas;
    // The mail transfer agent (--mail-command: a sendmail-style program's
    // path, run as "PATH -i -- ADDRESS" with the message on its input; none:
    // no mail is sent) and the sender's address (--mail-from).
    std::string mailCommand;
    std::string mailFrom = "zaxservice@localhost";
    // The game's catalogue file (--catalogue); empty: service_catalogue.txt
    // beside the program, when it is there; "none": none.
    std::string cataloguePath;
};

// Reads the flags (--web-host, --web-port, --game-host, --game-port, --db,
// --product, --add-account, --terms, --hash-ops, --hash-mem-kib, --hash-workers,
// --hash-queue, --login-address-tries, --login-account-tries,
// --login-backoff-seconds, --login-backoff-max-seconds, --request-seconds,
// --idle-seconds, --per-address, --max-connections, --chat-auth-from,
// --session-seconds, --picture-quota, --message-quota, --friend-quota,
// --store-key-quota, --mail-command, --mail-from, --catalogue); false with
// a message
// in error on a bad one.
bool ParseServiceSettings(int argc, char** argv, ServiceSettings& out, std::string& error);
