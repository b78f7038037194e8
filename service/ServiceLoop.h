// The service's one loop: two listening sockets (web API and game server) and
// their connections, served with poll() on one thread. Web connections get
// one answer and are closed; game links stay until either side ends them.
// Password hashes are made on a pool of worker threads: the loop hands a
// request's hash work over and sends its answer once the work is done.
#pragma once

#include <csignal>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "AccountStore.h"
#include "ChatAuth.h"
#include "GameLink.h"
#include "HashPool.h"
#include "RoomBoard.h"
#include "ServiceLog.h"
#include "ServiceSettings.h"
#include "WebApi.h"

class ServiceLoop {
public:
    ServiceLoop(const ServiceSettings& settings, AccountStore& store);
    ~ServiceLoop();

    // Opens both listeners and prints their ports; false on failure.
    bool Listen();
    // Serves until stop becomes non-zero.
    void Run(const volatile std::sig_atomic_t& stop);

private:
    struct Client {
        int fd = -1;
        int id = 0;
        bool web = false;
        bool closing = false;  // close once out has gone
        unsigned lastActive = 0;  // web: the connect; game: the last frame heard
        unsigned sessionChecked = 0;  // game: when its account's session was last seen live
        uint32_t address = 0;
        std::string in, out;
        GameLink link;
    };

    void Accept(int listener, bool web);
    bool TakesAnother(uint32_t address) const;
    void Refuse(int fd, bool web);
    void Read(Client& client);
    void ServeWeb(Client& client);
    void Answer(Client& client, PendingAnswer answer);
    void Write(Client& client);
    void DropIdle(unsigned now);
    void KeepSessions(unsigned now);
    void DeliverRoomFrames();
    void FinishHashes();

    const ServiceSettings& mSettings;
    AccountStore& mStore;
    WebApi mApi;
    ChatAuth mChatAuth;
    uint32_t miChatAuthFrom = 0;  // none when 0
    RoomBoard mRooms;
    ServiceLog mLog;
    int miNextId = 1;
    int miWebListener = -1;
    int miGameListener = -1;
    unsigned muSessionsSwept = 0;
    std::vector<std::unique_ptr<Client>> mClients;
    // Requests whose hash work is queued or running, by ticket: the client
    // that asked, and what makes the answer once the work is done.
    struct Hashing {
        int clientId;
        std::function<std::string()> finish;
    };
    std::unordered_map<int, Hashing> mHashing;
    int miNextTicket = 1;
    HashPool mPool;
};
