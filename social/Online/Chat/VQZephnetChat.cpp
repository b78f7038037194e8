/*
 * Runs one gloox client from login to its end. Login builds the client with its handlers and TLS
 * layer and starts the connect worker; repeated Update calls carry it on: StepLogin hands the
 * worker's socket to gloox, recv drives the stream, and WatchLink and the keep-alive tend a quiet
 * link. mbConnected is set from Login on, mbStreamUp only once onConnect has come. The library
 * calls back from inside recv and connect, so mbInRecv makes Login refuse and Logout wait until
 * that call is out. TearDown is the one place that deletes the client.
 */
#include "VQZephnetChat.h"

#include <gloox/client.h>
#include <gloox/connectiontcpclient.h>
#include <gloox/disco.h>
#include <gloox/glooxversion.h>
#include <gloox/mucroom.h>
#include <gloox/rostermanager.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "Online/Chat/ChatGuardedStream.h"
#include "Online/Common/ConfigLines.h"
#include "Online/Chat/ChatJid.h"
#include "Online/Chat/RoomInvitation.h"
#include "Online/Chat/VQZephnetChatRoom.h"
#include "Online/Chat/VQZephnetChatRoomHandler.h"
#include "Online/Chat/VQZephnetChatSession.h"
#include "Online/Common/VQZephnetObserver.h"
#include "Online/Common/ZNApi.h"

extern char* g_vqliveAdsolutePath;

namespace vqlive {

namespace {

const char kConfigFile[] = "oconf.bar";
const char kDefaultCACert[] = "/path/to/cacert.crt";
// What the version reply names as the operating system: nothing of the device.
const char kVersionOs[] = "unknown";
const char kResourceBase[] = "VQZephnetChat";

// Replaces *field with a copy of text; an empty text leaves none when
// emptyIsNone is set.
void Replace(char*& field, const char* text, bool emptyIsNone) {
    // The old copy is freed before the new one is made, so text must not point into the field it
    // replaces.
    delete[] field;
    field = nullptr;
    if (text && !(emptyIsNone && *text == '\0'))
        field = ZN_API_STRNEW(text);
}

// Each connection its own resource, so two connections of one user a few
// frames apart do not end each other's stream; peers use the bare JID.
std::string UniqueResource() {
    // For process 0x1234, first login, clock 0x5000, this gives "VQZephnetChat.1234.1.5000". The
    // longest result, with three 8-digit numbers, takes 41 bytes with its terminator and fits the
    // buffer.
    static unsigned counter = 0;
    char buf[64];
    snprintf(buf, sizeof buf, "%s.%x.%x.%x", kResourceBase, static_cast<unsigned>(getpid()), ++counter,
             static_cast<unsigned>(ZN_API_GET_TIME()));
    return buf;
}

// The library's TCP connection over a socket the connect worker opened: its
// connect only starts the stream, with no look-up and no wait.
class ConnectedSocket : public gloox::ConnectionTCPClient {
public:
    ConnectedSocket(gloox::ConnectionDataHandler* handler, const gloox::LogSink& log, const std::string& server,
                    int port, int socket)
        : gloox::ConnectionTCPClient(handler, log, server, port) {
        m_socket = socket;
    }
};

void ApplyConfigLine(void* context, const char* key, const char* value) {
    VQZephnetChat* chat = static_cast<VQZephnetChat*>(context);
    // The keys are compared exactly as spelled here, "Domian" included, so a settings file must
    // use the same spelling. Other keys are ignored.
    if (ZN_API_STRCMP(key, "ChatServer") == 0)
        chat->SetServer(value);
    else if (ZN_API_STRCMP(key, "ChatDomian") == 0)
        chat->SetDomain(value);
    else if (ZN_API_STRCMP(key, "ChatRoomDomian") == 0)
        chat->SetConferenceDomain(value);
    // The authority the chat server's certificate must come from: without
    // it no server can be vouched for, and a required TLS never connects.
    else if (ZN_API_STRCMP(key, "ChatCACert") == 0)
        chat->SetCACertPath(value);
}

}  // namespace

int ChatPresenceNumber(gloox::Presence::PresenceType presence) {
    switch (presence) {
    case gloox::Presence::Available: return 1;
    case gloox::Presence::Chat: return 2;
    case gloox::Presence::Away: return 3;
    case gloox::Presence::DND: return 4;
    case gloox::Presence::XA: return 5;
    case gloox::Presence::Unavailable: return 6;
    // Probe, error and invalid presences end here.
    default: return 0;
    }
}

VQZephnetChat::VQZephnetChat() : mpClock(ZN_API_GET_TIME) {
    // The default comes before the settings are read, so that a ChatCACert line can replace it.
    SetCACertPath(kDefaultCACert);
    LoadConfig();
}

VQZephnetChat::~VQZephnetChat() {
    // The client goes first, as it holds this object as its listener.
    TearDown();
    delete[] mpDomain;
    delete[] mpConferenceDomain;
    delete[] mpServer;
    delete[] mpCACert;
}

int VQZephnetChat::RegisterChatObserver(VQZephnetObserver* observer) {
    mpChatObserver = observer;
    return 1;
}

int VQZephnetChat::RegisterChatRoomObserver(VQZephnetObserver* observer) {
    mpRoomObserver = observer;
    return 1;
}

int VQZephnetChat::SetServer(const char* server) {
    Replace(mpServer, server, true);
    return 1;
}

int VQZephnetChat::SetDomain(const char* domain) {
    // Unlike the server and the CA file, an empty domain is kept as an empty string, so Login has
    // to test for both null and empty.
    Replace(mpDomain, domain, false);
    return 1;
}

int VQZephnetChat::SetConferenceDomain(const char* domain) {
    Replace(mpConferenceDomain, domain, false);
    return 1;
}

void VQZephnetChat::SetCACertPath(const char* path) { Replace(mpCACert, path, true); }

int VQZephnetChat::LoadConfig() {
    // When the read fails the settings keep what they held before, the defaults included.
    if (!ReadConfigFile(g_vqliveAdsolutePath, ApplyConfigLine, this)) {
        ZN_DEBUG_OUT("[VQZephnetChat] load config - %s not found \n", kConfigFile);
        return 0;
    }
    return 1;
}

// Changes only A to Z, so the bytes of a UTF-8 name beyond ASCII pass through untouched. dst needs
// room for the whole of src and its terminator; when either pointer is null, nothing is written.
void VQZephnetChat::ToLower(const char* src, char* dst) {
    if (!src || !dst)
        return;
    for (; *src; ++src, ++dst)
        *dst = (*src >= 'A' && *src <= 'Z') ? static_cast<char>(*src - 'A' + 'a') : *src;
    *dst = '\0';
}

// Reports a login that never got a client. Unlike Fail it tears nothing down, so it can be used
// while the library is still on the call stack.
void VQZephnetChat::RefuseLogin(const char* why) {
    ZN_DEBUG_OUT("[VQZephnetChat] login refused: %s\n", why);
    if (mpChatObserver)
        mpChatObserver->OnChatDisconnect(gloox::ConnNotConnected);
}

bool VQZephnetChat::Login(const char* user, const char* password) {
    // The tear-down below would delete the client whose receive or connect call is still running,
    // so this test has to come before it.
    if (mbInRecv) {
        RefuseLogin("called back from the receive step");
        return false;
    }
    // An earlier client ends even when the checks below then refuse the new login.
    TearDown();
    if (!mpDomain || !*mpDomain) {
        RefuseLogin("no chat domain");
        return false;
    }
    char lower[CHAT_NAME_MAX + 1];
    CopyLowerCut(user, lower, CHAT_NAME_MAX);
    gloox::JID jid;
    if (!MakeUserJid(jid, lower, mpDomain) || !jid.setResource(UniqueResource())) {
        RefuseLogin("bad user name");
        return false;
    }
    // Set before there is any link, because Update does nothing without it. Until onConnect,
    // IsConnected therefore means that a login is under way; code that needs a usable stream must
    // test mbStreamUp as well.
    mbConnected = true;
    miLastKeepAlive = Now();
    mpSessionHandler = new VQZephnetChatSessionHandler(this);
    mpRoomHandler = new VQZephnetChatRoomHandler(this);
    mpDiscoverHandler = new VQZephnetChatDiscoverHandler(this);
    mpClient = new gloox::Client(jid, password ? password : "", miPort);
    mpClient->setTls(mbRequireTls ? gloox::TLSRequired : gloox::TLSOptional);
    mpClient->setPresence(gloox::Presence::Available, 5, "");
    if (mpServer)
        mpClient->setServer(mpServer);
    mpClient->registerConnectionListener(this);
    mpClient->registerMessageSessionHandler(mpSessionHandler, gloox::Message::Chat | gloox::Message::Groupchat);
    // With false, gloox does not take the return value of handleSubscriptionRequest as the answer;
    // the answer is sent later through ackSubscriptionRequest, when the user has decided.
    mpClient->rosterManager()->registerRosterListener(this, false);
    // Invitations are read from the message stream, where the inviter's
    // name is still visible; the room extension must be known for that.
    mpClient->registerStanzaExtension(new gloox::MUCRoom::MUCUser());
    mpClient->registerStanzaExtension(new VQInvitorName());
    mpClient->registerMessageHandler(mpRoomHandler);
    mpClient->disco()->setVersion("Chat", gloox::GLOOX_VERSION, kVersionOs);
    mpClient->disco()->setIdentity("client", "zephnet");
    mpClient->disco()->registerDiscoHandler(mpDiscoverHandler);
    if (!UseTls()) {
        Fail("no TLS layer", gloox::ConnTlsFailed);
        return false;
    }
    // These describe one connection and must start afresh, or StepLogin would take the previous
    // login's stream for this one and never poll the worker.
    mbSocketHanded = false;
    mbStreamUp = false;
    mbPingOut = false;
    miHeardBytes = 0;
    miLoginStart = Now();
    // The server setting changes only where the socket connects. The certificate is still checked
    // against the chat domain, which UseTls passed to the TLS layer.
    if (!mConnector.Start(mpServer ? mpServer : mpDomain, miPort, miConnectTimeoutMs)) {
        Fail("no connect worker", gloox::ConnConnectionRefused);
        return false;
    }
    return true;
}

bool VQZephnetChat::StepLogin() {
    if (mbStreamUp)
        return true;
    // The unsigned difference stays right when the 32-bit clock wraps: from 0xFFFFFF00 to
    // 0x00000100 it gives 0x200, that is 512 ms. The error tells the observer how far the login
    // came: an I/O error once the socket was handed over, a refused connection before.
    if (Now() - miLoginStart > miLoginTimeoutMs) {
        Fail("timed out", mbSocketHanded ? gloox::ConnIoError : gloox::ConnConnectionRefused);
        return false;
    }
    // The stream is not up yet, but STARTTLS, login and binding advance only when Update calls
    // recv, so reading must go on.
    if (mbSocketHanded)
        return true;
    int socket = -1;
    switch (mConnector.Poll(&socket)) {
    case ChatConnector::Pending:
        return false;
    case ChatConnector::Done:
        break;
    default:
        Fail("no connection", gloox::ConnConnectionRefused);
        return false;
    }
    mbSocketHanded = true;
    // Clears what the guard kept of an earlier stream before the first byte of this one arrives.
    mGuard.Reset();
    // Must exist before the connection below, which keeps a bare pointer to it as its data
    // handler.
    mpSocketData.reset(new GuardedSocketData(mpClient, mGuard, mpTls));
    mpClient->setConnectionImpl(
        new ConnectedSocket(mpSocketData.get(), mpClient->logInstance(), mpClient->server(), miPort, socket));
    // The stream's first bytes go out from here: a callback may log out.
    mbInRecv = true;
    const bool started = mpClient->connect(false);
    mbInRecv = false;
    // A Logout from a callback only left its mark; connect has returned, so the client can go now.
    // The observer gets no disconnect report for an end it asked for.
    if (mbLogoutPending) {
        mbLogoutPending = false;
        TearDown();
        return false;
    }
    if (!started) {
        Fail("stream not started", gloox::ConnIoError);
        return false;
    }
    // A callback during connect may have reported the link lost; Update must not read then.
    return mbConnected;
}

// The client is gone before the observer hears of it, so the observer may start a new Login from
// this very call. For the same reason a caller must return at once afterwards and not touch the
// client.
void VQZephnetChat::Fail(const char* why, gloox::ConnectionError error) {
    ZN_DEBUG_OUT("[VQZephnetChat] client ended: %s\n", why);
    TearDown();
    if (mpChatObserver)
        mpChatObserver->OnChatDisconnect(error);
}

// The client's own TLS layer would also take the system's authorities: the
// layer is made here with the CA file alone, checking the chat domain's
// name, and guards what it decrypts. Without a CA file no server is
// vouched for. False when no layer could be made: the library must not
// fall back on its own.
bool VQZephnetChat::UseTls() {
    GuardedTls* tls = new GuardedTls(mpClient, mpDomain, mGuard);
    gloox::StringList authorities;
    if (mpCACert)
        authorities.push_back(mpCACert);
    // Until setEncryptionImpl the layer belongs to this method, which must delete it on failure;
    // afterwards the client owns it and mpTls is only a view of it.
    if (!tls->init("", "", authorities)) {
        delete tls;
        return false;
    }
    mpClient->setEncryptionImpl(tls);
    mpTls = tls;
    return true;
}

void VQZephnetChat::Update() {
    if (!mbConnected || !mpClient || !StepLogin())
        return;
    mbInRecv = true;
    // The wait is 10 microseconds at most, so a frame is not held up. The result is kept for
    // IsError.
    miLastPoll = mpClient->recv(10);
    mbInRecv = false;
    // A logout asked for by a callback takes precedence over the guard's verdict and ends the
    // client without a report.
    if (mGuard.Failed() && !mbLogoutPending) {
        Fail("stream past its bounds", gloox::ConnParseError);
        return;
    }
    if (mbLogoutPending) {
        mbLogoutPending = false;
        TearDown();
    }
    // onDisconnect may have come during recv. It leaves the client in place, and later Updates
    // stop at the first test until a Login, a Logout or the destructor clears it away.
    if (!mbConnected || !mpClient)
        return;
    uint32_t now = Now();
    if (!WatchLink(now))
        return;
    // SendChatMessage also restarts this interval, so the ping goes out only when no chat message
    // was sent for more than three minutes.
    if (now - miLastKeepAlive > KEEP_ALIVE_MS) {
        mpClient->whitespacePing();
        miLastKeepAlive = now;
    }
}

// Judges the link by the count of received bytes alone, so any traffic proves it alive, not just
// the ping's reply. With the default times, a link last heard at 100000 is pinged at 160001 and,
// if still silent, given up at 180002.
bool VQZephnetChat::WatchLink(uint32_t now) {
    const unsigned long heard = mpSocketData ? mpSocketData->Received() : 0;
    // While the login runs the link counts as heard, so the idle time starts only once the stream
    // is up; until then the login time-out watches over it.
    if (heard != miHeardBytes || !mbStreamUp) {
        miHeardBytes = heard;
        miLastHeard = now;
        mbPingOut = false;
        return true;
    }
    if (mbPingOut && now - miPingSent > miPingWaitMs) {
        Fail("the server stopped answering", gloox::ConnIoError);
        return false;
    }
    if (!mbPingOut && now - miLastHeard > miPingIdleMs) {
        // No handler is given for the reply: its bytes change the count above, and that is enough.
        mpClient->xmppPing(gloox::JID(mpDomain), nullptr);
        mbPingOut = true;
        miPingSent = now;
    }
    return true;
}

void VQZephnetChat::AttachRoom(VQZephnetChatRoom* room) { mRooms.push_back(room); }

// A room that is not listed changes nothing, as when TearDown has already taken the list.
void VQZephnetChat::DetachRoom(VQZephnetChatRoom* room) {
    mRooms.erase(std::remove(mRooms.begin(), mRooms.end(), room), mRooms.end());
}

// gloox rooms, sessions and handlers must go while their client exists, and
// nothing more may be sent on the way out.
void VQZephnetChat::TearDown() {
    mConnector.Abandon();
    // The loop runs over a list of its own, so a room that detaches itself inside GiveUp cannot
    // change the list being walked.
    std::vector<VQZephnetChatRoom*> rooms;
    rooms.swap(mRooms);
    for (VQZephnetChatRoom* room : rooms)
        room->GiveUp();
    if (mpClient) {
        // The client must forget this object and the handlers before the handlers are deleted, or
        // it would call freed memory. It also keeps the disconnect below from coming back through
        // onDisconnect, so Fail reports an end just once.
        mpClient->removeConnectionListener(this);
        mpClient->rosterManager()->removeRosterListener();
        mpClient->removeMessageHandler(mpRoomHandler);
        mpClient->registerMessageSessionHandler(nullptr, 0);
        mpClient->disco()->removeDiscoHandler(mpDiscoverHandler);
    }
    delete mpSessionHandler;
    mpSessionHandler = nullptr;
    delete mpRoomHandler;
    mpRoomHandler = nullptr;
    delete mpDiscoverHandler;
    mpDiscoverHandler = nullptr;
    if (mpClient)
        mpClient->disconnect();
    // Takes the TLS layer and the connection with it. The connection points to mpSocketData, which
    // is therefore released only after this.
    delete mpClient;
    mpClient = nullptr;
    mpTls = nullptr;
    mpSocketData.reset();
    mbConnected = false;
}

void VQZephnetChat::Logout() {
    // Clearing mbConnected at once makes SendChatMessage refuse for the rest of the callback,
    // though the client itself lives until the library's call returns.
    if (mbInRecv) {
        mbLogoutPending = true;
        mbConnected = false;
        return;
    }
    TearDown();
}

// Lets the peer see this user and asks to see the peer in return, so that the subscription can
// become mutual. Without a client nothing is sent, yet the result is still 1.
int VQZephnetChat::AcceptBuddyRequest(const char* jid, const char* name, const char* group) {
    if (!mpClient || !jid)
        return 1;
    gloox::JID peer(jid);
    mpClient->rosterManager()->ackSubscriptionRequest(peer, true);
    mpClient->rosterManager()->subscribe(peer, name ? name : "", gloox::StringList{group ? group : ""}, "");
    return 1;
}

int VQZephnetChat::AddBuddy(const char* jid, const char* name, const char* group, const char* message) {
    if (!jid)
        return 1;
    // Keeps one entry for each address, updated in place when the same buddy is added again.
    // handleSubscriptionRequest later looks for the peer's bare address by exact comparison, so
    // jid must be given without a resource to be found there.
    auto it = std::find_if(mBuddyRequests.begin(), mBuddyRequests.end(),
                           [&](const _VQZephnetBuddyRequest& r) { return r.jid == jid; });
    if (it != mBuddyRequests.end()) {
        it->name = name ? name : "";
        it->group = group ? group : "";
    } else {
        mBuddyRequests.push_back({jid, name ? name : "", group ? group : ""});
    }
    if (mpClient)
        mpClient->rosterManager()->subscribe(gloox::JID(jid), name ? name : "",
                                             gloox::StringList{group ? group : ""}, message ? message : "");
    return 1;
}

int VQZephnetChat::RemoveBuddy(const char* jid) {
    if (mpClient && jid)
        mpClient->rosterManager()->remove(gloox::JID(jid));
    return 1;
}

// An item with no address and no name in the one group: the roster manager
// has nothing to send for it. The text is not used.
int VQZephnetChat::AddGroup(const char*, const char* group) {
    if (mpClient && group)
        mpClient->rosterManager()->add(gloox::JID(), "", gloox::StringList(1, group));
    return 1;
}

int VQZephnetChat::RejectBuddyRequest(const char* jid) {
    if (mpClient && jid)
        mpClient->rosterManager()->ackSubscriptionRequest(gloox::JID(jid), false);
    return 1;
}

int VQZephnetChat::SendChatMessage(const char* user, const char* text) {
    gloox::JID peer;
    // mbStreamUp is needed too, since mbConnected is already true while the login is still
    // running.
    if (!mbConnected || !mbStreamUp || !mpSessionHandler || !text || !MakeUserJid(peer, user, mpDomain)) {
        ZN_DEBUG_OUT("[VQZephnetChat] message of %d bytes refused: not logged in or no such user\n",
                     text ? static_cast<int>(strlen(text)) : 0);
        return 0;
    }
    // Traces only the length, so that the text of a message stays out of the log.
    ZN_DEBUG_OUT("[VQZephnetChat] send %d bytes to %s\n", static_cast<int>(strlen(text)), peer.bare().c_str());
    mpSessionHandler->SendChatMessage(peer.bare().c_str(), text);
    miLastKeepAlive = Now();
    return 1;
}

void VQZephnetChat::OnChatSessionCreated(char* peer) {
    if (mpChatObserver)
        mpChatObserver->OnChatSession(peer);
}

// The null tests serve the trace alone; both pointers reach the observer as they came.
void VQZephnetChat::OnChatMessageArrived(char* sender, char* text) {
    ZN_DEBUG_OUT("[VQZephnetChat] received %d bytes from %s\n", text ? static_cast<int>(strlen(text)) : 0,
                 sender ? sender : "");
    if (mpChatObserver)
        mpChatObserver->OnChatMessage(sender, text);
}

void VQZephnetChat::onConnect() {
    // From here StepLogin no longer applies the login time-out, and WatchLink starts to measure
    // silence.
    mbStreamUp = true;
    ZN_DEBUG_OUT("[VQZephnetChat] Connected!!!\n");
    if (mpChatObserver)
        mpChatObserver->OnChatConnected();
}

void VQZephnetChat::onDisconnect(gloox::ConnectionError e) {
    ZN_DEBUG_OUT("[VQZephnetChat] Disconnected: %d\n", static_cast<int>(e));
    if (e == gloox::ConnAuthenticationFailed && mpClient)
        ZN_DEBUG_OUT("[VQZephnetChat] auth failed. reason: %d\n", static_cast<int>(mpClient->authError()));
    // The client is only marked as lost, not deleted, because the library is still running the
    // call that led here. The observer is told last, when IsConnected is already false and the
    // rooms know. LinkLost must not attach or detach a room, as the loop walks mRooms itself.
    mbConnected = false;
    // The rooms went with the link: none stays joined or sends a word.
    for (VQZephnetChatRoom* room : mRooms)
        room->LinkLost();
    if (mpChatObserver)
        mpChatObserver->OnChatDisconnect(e);
}

// The connection goes on only with a certificate the CA file vouches for.
bool VQZephnetChat::onTLSConnect(const gloox::CertInfo& info) {
    ZN_DEBUG_OUT("[VQZephnetChat] status: %d\nissuer: %s\npeer: %s\nprotocol: %s\nmac: %s\ncipher: %s\n"
                 "compression: %s\n",
                 info.status, info.issuer.c_str(), info.server.c_str(), info.protocol.c_str(), info.mac.c_str(),
                 info.cipher.c_str(), info.compression.c_str());
    // The status is a set of problem flags and CertOk means none, so a single flag is enough to
    // refuse the server.
    return info.status == gloox::CertOk;
}

void VQZephnetChat::handleItemAdded(const gloox::JID& jid) {
    ZN_DEBUG_OUT("[VQZephnetChat] added %s\n", jid.bare().c_str());
}

void VQZephnetChat::handleItemSubscribed(const gloox::JID& jid) {
    ZN_DEBUG_OUT("[VQZephnetChat] subscribed %s\n", jid.bare().c_str());
    if (mpChatObserver)
        mpChatObserver->OnChatAddBuddy(jid.full().c_str());
}

void VQZephnetChat::handleItemRemoved(const gloox::JID& jid) {
    ZN_DEBUG_OUT("[VQZephnetChat] removed %s\n", jid.bare().c_str());
    if (mpChatObserver)
        mpChatObserver->OnChatRemoveBuddy(jid.full().c_str());
}

void VQZephnetChat::handleItemUpdated(const gloox::JID& jid) {
    ZN_DEBUG_OUT("[VQZephnetChat] updated %s\n", jid.bare().c_str());
}

void VQZephnetChat::handleItemUnsubscribed(const gloox::JID& jid) {
    ZN_DEBUG_OUT("[VQZephnetChat] unsubscribed %s\n", jid.bare().c_str());
}

void VQZephnetChat::handleRoster(const gloox::Roster&) {}

void VQZephnetChat::handleRosterPresence(const gloox::RosterItem& item, const std::string& resource,
                                         gloox::Presence::PresenceType presence, const std::string&) {
    std::string jid = item.jidJID().bare();
    int number = ChatPresenceNumber(presence);
    ZN_DEBUG_OUT("[VQZephnetChat] presence received: %s/%s -- %d\n", jid.c_str(), resource.c_str(), number);
    if (!mpChatObserver)
        return;
    // Reports once per group: a contact in two groups gives two calls, one in no group gives none.
    for (const std::string& group : item.groups())
        mpChatObserver->OnChatRosterPresence(jid.c_str(), item.name().c_str(), group.c_str(), number);
}

void VQZephnetChat::handleSelfPresence(const gloox::RosterItem& item, const std::string& resource,
                                       gloox::Presence::PresenceType presence, const std::string&) {
    ZN_DEBUG_OUT("[VQZephnetChat] self presence received: %s/%s -- %d\n", item.jidJID().bare().c_str(),
                 resource.c_str(), ChatPresenceNumber(presence));
}

bool VQZephnetChat::handleSubscriptionRequest(const gloox::JID& jid, const std::string& msg) {
    std::string bare = jid.bare();
    ZN_DEBUG_OUT("[VQZephnetChat] subscription: %s\n", bare.c_str());
    // A peer this user has already asked for through AddBuddy is accepted without asking again; a
    // request from somebody else goes to the observer, who answers with AcceptBuddyRequest or
    // RejectBuddyRequest.
    auto it = std::find_if(mBuddyRequests.begin(), mBuddyRequests.end(),
                           [&](const _VQZephnetBuddyRequest& r) { return r.jid == bare; });
    if (it != mBuddyRequests.end()) {
        // Copied because erase destroys the entry, whose strings are still needed for the call
        // below. Once erased, the entry cannot accept a second request.
        _VQZephnetBuddyRequest request = *it;
        mBuddyRequests.erase(it);
        AcceptBuddyRequest(request.jid.c_str(), request.name.c_str(), request.group.c_str());
    } else if (mpChatObserver) {
        mpChatObserver->OnChatBuddyRequest(bare.c_str(), msg.c_str());
    }
    return true;
}

bool VQZephnetChat::handleUnsubscriptionRequest(const gloox::JID& jid, const std::string&) {
    ZN_DEBUG_OUT("[VQZephnetChat] unsubscription: %s\n", jid.bare().c_str());
    return true;
}

void VQZephnetChat::handleNonrosterPresence(const gloox::Presence& presence) {
    ZN_DEBUG_OUT("[VQZephnetChat] received presence from entity not in the roster: %s\n",
                 presence.from().full().c_str());
}

void VQZephnetChat::handleRosterError(const gloox::IQ&) {
    ZN_DEBUG_OUT("[VQZephnetChat] an roster-related error occured\n");
}

}  // namespace vqlive
