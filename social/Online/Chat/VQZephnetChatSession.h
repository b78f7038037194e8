// One-to-one conversations: one gloox message session per peer, keyed by the
// peer's bare JID, each with message-event and chat-state filters.
#pragma once

#include <gloox/chatstatehandler.h>
#include <gloox/messagesessionhandler.h>

#include <map>
#include <string>

namespace gloox {
class ChatStateFilter;
class MessageEventFilter;
class MessageSession;
}  // namespace gloox

namespace vqlive {

class VQZephnetChat;
class VQZephnetChatEventHandler;
class VQZephnetChatMessageHandler;

// Traces the peer's chat states; nothing else.
class VQZephnetChatStateHandler : public gloox::ChatStateHandler {
public:
    explicit VQZephnetChatStateHandler(VQZephnetChat* chat) : mpChat(chat) {}
    void handleChatState(const gloox::JID& from, gloox::ChatStateType state) override;

private:
    [[maybe_unused]] VQZephnetChat* mpChat;
};

// The session and the filters belong to the client; the handlers to the record.
struct VQZephnetChatSession {
    gloox::MessageSession* session = nullptr;
    gloox::MessageEventFilter* eventFilter = nullptr;
    gloox::ChatStateFilter* stateFilter = nullptr;
    VQZephnetChatEventHandler* eventHandler = nullptr;
    VQZephnetChatStateHandler* stateHandler = nullptr;
    VQZephnetChatMessageHandler* messageHandler = nullptr;
};

class VQZephnetChatSessionHandler : public gloox::MessageSessionHandler {
public:
    explicit VQZephnetChatSessionHandler(VQZephnetChat* chat) : mpChat(chat) {}
    ~VQZephnetChatSessionHandler() override;

    // Opens a session toward the peer (a bare JID) on the first message.
    void SendChatMessage(const char* peer, const char* text);
    void handleMessageSession(gloox::MessageSession* session) override;

    int SessionCount() const { return static_cast<int>(mSessions.size()); }
    const VQZephnetChatSession* Find(const std::string& peer) const;

private:
    void Attach(VQZephnetChatSession& record, gloox::MessageSession* session);
    void Release(VQZephnetChatSession& record);

    VQZephnetChat* mpChat;
    std::map<std::string, VQZephnetChatSession> mSessions;
};

}  // namespace vqlive
