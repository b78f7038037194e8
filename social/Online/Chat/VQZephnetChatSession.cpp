/*
 * Keeps one record per peer in a map and takes each record through two steps: Attach fills it
 * around a gloox session, Release tears it down and blanks it. An outgoing message builds the
 * session itself when the peer has no record yet, while a session handed in by gloox replaces
 * whatever its key already holds. Sending and releasing both reach the client through the chat
 * object, which must therefore still be usable when the destructor runs.
 */
#include "VQZephnetChatSession.h"

#include <gloox/chatstatefilter.h>
#include <gloox/client.h>
#include <gloox/messageeventfilter.h>
#include <gloox/messagesession.h>

#include "Online/Chat/VQZephnetChat.h"
#include "Online/Chat/VQZephnetChatHandlers.h"
#include "Online/Common/ZNApi.h"

namespace vqlive {

namespace {
// Peers are addressed at this resource until the session binds to the one
// that answers.
const char kPeerResource[] = "spark";
}

void VQZephnetChatStateHandler::handleChatState(const gloox::JID& from, gloox::ChatStateType state) {
    ZN_DEBUG_OUT("[VQZephnetChatStateHandler] handleChatState %d from %s\n", static_cast<int>(state),
                 from.full().c_str());
}

VQZephnetChatSessionHandler::~VQZephnetChatSessionHandler() {
    for (auto& entry : mSessions)
        Release(entry.second);
    mSessions.clear();
}

// The pointer leads into the map. It stays put while other peers are added, but its fields change
// when this peer's session is replaced.
const VQZephnetChatSession* VQZephnetChatSessionHandler::Find(const std::string& peer) const {
    auto it = mSessions.find(peer);
    return it == mSessions.end() ? nullptr : &it->second;
}

// The filters are the session's and go with it; the handlers are ours.
void VQZephnetChatSessionHandler::Release(VQZephnetChatSession& record) {
    gloox::Client* client = mpChat->GetClient();
    // The session goes first, because it and its filters still point at the handlers deleted
    // below.
    if (client && record.session)
        client->disposeMessageSession(record.session);
    delete record.eventHandler;
    delete record.stateHandler;
    delete record.messageHandler;
    // handleMessageSession fills the same record again right after this, so no old pointer may
    // stay behind.
    record = VQZephnetChatSession();
}

void VQZephnetChatSessionHandler::Attach(VQZephnetChatSession& record, gloox::MessageSession* session) {
    record.session = session;
    record.messageHandler = new VQZephnetChatMessageHandler(mpChat);
    session->registerMessageHandler(record.messageHandler);
    // gloox 1.0's event filter asks for offline, delivered, displayed and
    // composing events by itself.
    record.eventFilter = new gloox::MessageEventFilter(session);
    record.eventHandler = new VQZephnetChatEventHandler(mpChat);
    record.eventFilter->registerMessageEventHandler(record.eventHandler);
    record.stateFilter = new gloox::ChatStateFilter(session);
    record.stateHandler = new VQZephnetChatStateHandler(mpChat);
    record.stateFilter->registerChatStateHandler(record.stateHandler);
}

void VQZephnetChatSessionHandler::SendChatMessage(const char* peer, const char* text) {
    gloox::Client* client = mpChat->GetClient();
    if (!client || !peer || !text)
        return;
    auto it = mSessions.find(peer);
    if (it == mSessions.end()) {
        gloox::JID to(peer);
        // A peer that does not form a valid JID is dropped before a session or map entry exists.
        // Each record in the map is thus fully attached, and the code below uses its filters
        // without null checks.
        if (!to || !to.setResource(kPeerResource))
            return;
        gloox::MessageSession* session = new gloox::MessageSession(client, to, true, 0);
        it = mSessions.emplace(peer, VQZephnetChatSession()).first;
        Attach(it->second, session);
    }
    VQZephnetChatSession& record = it->second;
    record.eventFilter->raiseMessageEvent(gloox::MessageEventDisplayed);
    record.eventFilter->raiseMessageEvent(gloox::MessageEventComposing);
    record.stateFilter->setChatState(gloox::ChatStateComposing);
    record.session->send(text, "VQZephnet");
}

void VQZephnetChatSessionHandler::handleMessageSession(gloox::MessageSession* session) {
    std::string key = session->target().bare();
    ZN_DEBUG_OUT("[VQZephnetChatSessionHandler] handleMessageSession %s\n", key.c_str());
    auto it = mSessions.find(key);
    if (it != mSessions.end()) {
        // A replaced session is not announced; only a key that is new to the map reaches
        // OnChatSessionCreated.
        Release(it->second);
        Attach(it->second, session);
        return;
    }
    Attach(mSessions[key], session);
    // The pointer leads into a local string, so it is good only during this call.
    mpChat->OnChatSessionCreated(&key[0]);
}

}  // namespace vqlive
