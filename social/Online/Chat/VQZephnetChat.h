// The social layer's XMPP chat client: reads its server settings from
// "oconf.bar", logs one user in, polls once a frame with a whitespace
// keep-alive, and reports connection, roster, buddy, session and room
// events to two observers. Main thread only; callbacks arrive inside Update.
// The TCP connect and the name look-up run on a worker (ChatConnector): no
// call here waits on the network.
#pragma once

#include <gloox/connectionlistener.h>
#include <gloox/rosterlistener.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Online/Chat/ChatConnector.h"
#include "Online/Chat/ChatStreamGuard.h"

namespace gloox {
class Client;
}

namespace vqlive {

class VQZephnetObserver;
class VQZephnetChatSessionHandler;
class VQZephnetChatRoomHandler;
class VQZephnetChatDiscoverHandler;
class VQZephnetChatRoom;
class GuardedSocketData;
class GuardedTls;

struct _VQZephnetBuddyRequest {
    std::string jid;
    std::string name;
    std::string group;
};

// The presence numbers the observers receive: 0 none, 1 available, 2 free
// for chat, 3 away, 4 do not disturb, 5 extended away, 6 unavailable.
int ChatPresenceNumber(gloox::Presence::PresenceType presence);

class VQZephnetChat : public gloox::ConnectionListener, public gloox::RosterListener {
public:
    // Interval of the whitespace keep-alive, in ms; sent once it is exceeded.
    static const uint32_t KEEP_ALIVE_MS = 180000;
    // Bound of the TCP connect, name look-up included: a phone link that
    // loses the first SYNs still connects after the 1 s and 3 s resends.
    static const int CONNECT_TIMEOUT_MS = 10000;
    // Bound of the whole login, from Login to the library's onConnect: the
    // connect, then about eight round trips (stream, STARTTLS and its
    // handshake, SASL, bind, session); a server that accepted the connect
    // but stopped answering is given up after it.
    static const uint32_t LOGIN_TIMEOUT_MS = 30000;
    // A link that delivered nothing for this long is asked for an XMPP ping
    // (any reply, even an error, shows it alive) ...
    static const uint32_t PING_IDLE_MS = 60000;
    // ... and is taken as lost when nothing comes within this wait: a server
    // that stopped answering, or a link that went away without a word.
    static const uint32_t PING_WAIT_MS = 20000;
    typedef uint32_t (*ClockFn)();

    VQZephnetChat();
    ~VQZephnetChat() override;
    VQZephnetChat(const VQZephnetChat&) = delete;
    VQZephnetChat& operator=(const VQZephnetChat&) = delete;

    int RegisterChatObserver(VQZephnetObserver* observer);
    int RegisterChatRoomObserver(VQZephnetObserver* observer);
    int LoadConfig();
    int SetServer(const char* server);
    int SetDomain(const char* domain);
    int SetConferenceDomain(const char* domain);
    // Settings beyond the file: TLS required (the default), the CA file,
    // the server's port (-1: the library's choice) and the clock.
    void SetRequireTls(bool require) { mbRequireTls = require; }
    void SetCACertPath(const char* path);
    void SetServerPort(int port) { miPort = port; }
    void SetClock(ClockFn clock) { mpClock = clock; }
    // Other bounds than the two above (tests use short ones).
    void SetTimeouts(int connectMs, uint32_t loginMs) {
        miConnectTimeoutMs = connectMs;
        miLoginTimeoutMs = loginMs;
    }
    void SetLinkTimeouts(uint32_t pingIdleMs, uint32_t pingWaitMs) {
        miPingIdleMs = pingIdleMs;
        miPingWaitMs = pingWaitMs;
    }

    // False (with OnChatDisconnect) when no domain is set, the name cannot
    // be a JID's local part, a callback calls it or no connect worker could
    // start; else true at once, the outcome reported from a later Update
    // (OnChatConnected, or OnChatDisconnect within the login time-out). A
    // client of an earlier Login goes first.
    bool Login(const char* user, const char* password);
    void Update();
    // From a callback of Update, the client goes when Update returns.
    void Logout();
    bool IsConnected() const { return mbConnected; }
    bool IsError() const { return miLastPoll != 0; }

    gloox::Client* GetClient() const { return mpClient; }
    const char* GetDomain() const { return mpDomain; }
    const char* GetConferenceDomain() const { return mpConferenceDomain; }
    const char* GetServer() const { return mpServer; }
    const char* GetCACertPath() const { return mpCACert; }
    VQZephnetChatRoomHandler* GetRoomHandler() const { return mpRoomHandler; }
    VQZephnetChatSessionHandler* GetSessionHandler() const { return mpSessionHandler; }
    const std::vector<_VQZephnetBuddyRequest>& BuddyRequests() const { return mBuddyRequests; }

    static void ToLower(const char* src, char* dst);

    int AcceptBuddyRequest(const char* jid, const char* name, const char* group);
    int AddBuddy(const char* jid, const char* name, const char* group, const char* message);
    int RemoveBuddy(const char* jid);
    int RejectBuddyRequest(const char* jid);
    int AddGroup(const char* text, const char* group);
    // 1 when the message went out; 0 (traced) when it is refused: not
    // logged in (or the link is lost), no text or a bad user name.
    int SendChatMessage(const char* user, const char* text);
    void OnChatSessionCreated(char* peer);
    void OnChatMessageArrived(char* sender, char* text);

    // Rooms (owned by the caller); null when refused.
    VQZephnetChatRoom* CreateChatRoom(const char* name, const char* nick);
    VQZephnetChatRoom* AcceptRoomInvitation(const char* roomJid, const char* nick);
    int RejectRoomInvitation(const char* roomJid, const char* inviterJid, const char* nick);
    int ListChatRoom();
    // Live rooms of this client: given up before the client goes.
    void AttachRoom(VQZephnetChatRoom* room);
    void DetachRoom(VQZephnetChatRoom* room);

    void OnChatMUCInvitation(const gloox::JID& room, const gloox::JID& inviter, const std::string& reason,
                             const std::string& body, const std::string& password, bool cont,
                             const std::string& inviterName);
    void OnChatMUCParticipantPresence(const std::string& room, const std::string& nick, int code);
    void OnChatMUCMessage(const std::string& room, const std::string& nick, const std::string& message);
    void OnChatMUCInviteDecline(const std::string& room, const gloox::JID& invitee, const std::string& reason);
    void OnChatMUCConfigResult(const std::string& room, bool success);
    void OnChatMUCDiscover(const std::string& jid, const std::string& name);

    // gloox callbacks.
    void onConnect() override;
    void onDisconnect(gloox::ConnectionError e) override;
    bool onTLSConnect(const gloox::CertInfo& info) override;
    void handleItemAdded(const gloox::JID& jid) override;
    void handleItemSubscribed(const gloox::JID& jid) override;
    void handleItemRemoved(const gloox::JID& jid) override;
    void handleItemUpdated(const gloox::JID& jid) override;
    void handleItemUnsubscribed(const gloox::JID& jid) override;
    void handleRoster(const gloox::Roster& roster) override;
    void handleRosterPresence(const gloox::RosterItem& item, const std::string& resource,
                              gloox::Presence::PresenceType presence, const std::string& msg) override;
    void handleSelfPresence(const gloox::RosterItem& item, const std::string& resource,
                            gloox::Presence::PresenceType presence, const std::string& msg) override;
    bool handleSubscriptionRequest(const gloox::JID& jid, const std::string& msg) override;
    bool handleUnsubscriptionRequest(const gloox::JID& jid, const std::string& msg) override;
    void handleNonrosterPresence(const gloox::Presence& presence) override;
    void handleRosterError(const gloox::IQ& iq) override;

private:
    void RefuseLogin(const char* why);
    // Until the stream is up: hands the worker's socket to the library, or
    // ends a login past its time-out; true once the stream can be read.
    bool StepLogin();
    // Ends the client at once (no callback of the library is running) and
    // tells the observer why.
    void Fail(const char* why, gloox::ConnectionError error);
    bool UseTls();
    void TearDown();
    // Once the stream is up: pings a quiet server, ends a lost link; false
    // when the client went.
    bool WatchLink(uint32_t now);
    uint32_t Now() const { return mpClock(); }

    VQZephnetObserver* mpChatObserver = nullptr;
    VQZephnetObserver* mpRoomObserver = nullptr;
    char* mpDomain = nullptr;
    char* mpConferenceDomain = nullptr;
    char* mpServer = nullptr;
    char* mpCACert = nullptr;
    gloox::Client* mpClient = nullptr;
    int miLastPoll = 0;
    VQZephnetChatSessionHandler* mpSessionHandler = nullptr;
    VQZephnetChatRoomHandler* mpRoomHandler = nullptr;
    VQZephnetChatDiscoverHandler* mpDiscoverHandler = nullptr;
    std::vector<_VQZephnetBuddyRequest> mBuddyRequests;
    std::vector<VQZephnetChatRoom*> mRooms;
    bool mbConnected = false;
    // Inside the library's receive call the client must not be deleted: a
    // Logout from a callback waits until the call has returned.
    bool mbInRecv = false;
    bool mbLogoutPending = false;
    bool mbRequireTls = true;
    int miPort = -1;
    uint32_t miLastKeepAlive = 0;
    ClockFn mpClock;
    ChatConnector mConnector;
    // The worker's socket went to the library / the library's onConnect came.
    bool mbSocketHanded = false;
    bool mbStreamUp = false;
    uint32_t miLoginStart = 0;
    int miConnectTimeoutMs = CONNECT_TIMEOUT_MS;
    uint32_t miLoginTimeoutMs = LOGIN_TIMEOUT_MS;
    uint32_t miPingIdleMs = PING_IDLE_MS;
    uint32_t miPingWaitMs = PING_WAIT_MS;
    // When the server's bytes last arrived, how many there were, and when
    // the unanswered ping went out (0: none out).
    uint32_t miLastHeard = 0;
    unsigned long miHeardBytes = 0;
    uint32_t miPingSent = 0;
    bool mbPingOut = false;
    // Everything the server sends passes it before the library parses it.
    ChatStreamGuard mGuard;
    std::unique_ptr<GuardedSocketData> mpSocketData;
    GuardedTls* mpTls = nullptr;  // the client's TLS layer, owned by the client
};

}  // namespace vqlive
