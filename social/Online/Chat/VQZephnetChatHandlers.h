// The two handlers attached to each one-to-one message session: incoming
// messages go to the chat client, message events are only traced.
#pragma once

#include <gloox/messageeventhandler.h>
#include <gloox/messagehandler.h>

namespace vqlive {

class VQZephnetChat;

class VQZephnetChatMessageHandler : public gloox::MessageHandler {
public:
    explicit VQZephnetChatMessageHandler(VQZephnetChat* chat) : mpChat(chat) {}
    void handleMessage(const gloox::Message& msg, gloox::MessageSession* session) override;

private:
    VQZephnetChat* mpChat;
};

class VQZephnetChatEventHandler : public gloox::MessageEventHandler {
public:
    explicit VQZephnetChatEventHandler(VQZephnetChat* chat) : mpChat(chat) {}
    void handleMessageEvent(const gloox::JID& from, gloox::MessageEventType event) override;

private:
    [[maybe_unused]] VQZephnetChat* mpChat;
};

}  // namespace vqlive
