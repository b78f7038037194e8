// The service's one loop: the listening sockets of the web API and the game
// server (IPv4 and IPv6) and their connections, served with epoll on one
// thread: nothing a pass does costs the number of connections held. Web
// connections get one answer and are closed; game links stay until either
// side ends them. Password hashes are made on a pool of worker threads: the
// loop hands a request's hash work over and sends its answer once the work
// is done. The writes of one pass are one commit, synced off the loop's
// thread: a request that wrote is answered only once its commit is
// on the disk, and nothing else waits for that sync.
#pragma once

#include <csignal>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "ChatAuth.h"
#include "GameLink.h"
#include "HashPool.h"
#include "PeerAddress.h"
#include "RoomBoard.h"
#include "ServiceLog.h"
#include "ServiceSettings.h"
#include "ServiceStore.h"
#include "WebApi.h"

class ServiceLoop {
public:
    ServiceLoop(const ServiceSettings& settings, ServiceStore& store);
    ~ServiceLoop();

    // Opens the listeners and prints their ports; false on failure.
    bool Listen();
    // Serves until stop becomes non-zero.
    void Run(const volatile std::sig_atomic_t& stop);

private:
    struct Client {
        int fd = -1;
        int id = 0;
        bool web = false;
        bool closing = false;  // close once out has gone
        bool watchesOut = false;  // epoll asked for writability
        bool held = false;  // what it is sent waits for the group's commit
        bool grouped = false;  // it wrote in the group now open
        int syncTicket = 0;  // the sync of its last write, while it runs
        unsigned lastActive = 0;  // web: the connect; game: the last frame heard
        unsigned sessionChecked = 0;  // game: when its account's session was last seen live
        PeerAddress address;
        std::string present;  // game: the account its login made online
        std::string in, out;
        GameLink link;
    };
    struct Listener {
        int fd;
        bool web;
    };

    bool OpenListeners(const std::string& host, int port, bool web, int& boundPort);
    void Accept(const Listener& listener);
    bool TakesAnother(const PeerAddress& address) const;
    void Refuse(int fd, bool web);
    Client* Find(int id);
    void Read(Client& client);
    void ServeWeb(Client& client);
    void ServeChatServer(Client& client, const HttpRequest& request);
    void Answer(Client& client, PendingAnswer answer);
    void Write(Client& client);
    void Queued(Client& client);
    void Served(Client& client, long long changesBefore);
    void Release();
    void Close(Client& client);
    void Reap();
    void Sweep(unsigned now);
    void DeliverRoomFrames();
    void FinishHashes();
    void FinishSyncs();
    void Unhold(Client& client, bool kept);

    const ServiceSettings& mSettings;
    ServiceStore& mStore;
    WebApi mApi;
    ChatAuth mChatAuth;
    PeerAddress mChatAuthFrom;  // none: no address may ask
    RoomBoard mRooms;
    ServiceLog mLog;
    int miEpoll = -1;
    int miNextId = 1;
    std::vector<Listener> mListeners;
    unsigned muSwept = 0;
    unsigned muSessionsSwept = 0;
    std::unordered_map<int, std::unique_ptr<Client>> mClients;
    // Open connections by LimitKey() of their address.
    std::unordered_map<PeerAddress, int> mPerAddress;
    // Clients closed this pass, taken out of mClients at its end.
    std::vector<int> mClosed;
    // Clients whose requests wrote: answered once the writes are committed.
    std::vector<int> mHeld;
    // Requests whose hash work is queued or running, by ticket: the client
    // that asked, and what makes the answer once the work is done.
    struct Hashing {
        int clientId;
        std::function<std::string()> finish;
    };
    std::unordered_map<int, Hashing> mHashing;
    int miNextTicket = 1;
    HashPool mPool;
    // The syncs of committed groups, by ticket: the clients whose answers
    // wait for it, and whether it succeeded (set by the worker).
    struct Syncing {
        std::vector<int> clientIds;
        std::shared_ptr<bool> synced;
    };
    std::unordered_map<int, Syncing> mSyncing;
    int miNextSync = 1;
    long long mllSyncedChanges = 0;
    bool mbDeferredSyncs = false;  // false: commits are synced as made
    HashPool mSyncer;
};
