// The service's one loop: two listening sockets (web API and game server) and
// their connections, served with poll() on one thread. Web connections get
// one answer and are closed; game links stay until either side ends them.
#pragma once

#include <csignal>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "AccountStore.h"
#include "GameLink.h"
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
        uint32_t address = 0;
        std::string in, out;
        GameLink link;
    };

    void Accept(int listener, bool web);
    bool TakesAnother(uint32_t address) const;
    void Refuse(int fd, bool web);
    void Read(Client& client);
    void ServeWeb(Client& client);
    void Write(Client& client);
    void DropIdle(unsigned now);
    void DeliverRoomFrames();

    const ServiceSettings& mSettings;
    AccountStore& mStore;
    WebApi mApi;
    RoomBoard mRooms;
    ServiceLog mLog;
    int miNextId = 1;
    int miWebListener = -1;
    int miGameListener = -1;
    std::vector<std::unique_ptr<Client>> mClients;
};
