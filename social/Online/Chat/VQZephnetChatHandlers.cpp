/*
 * Passes the bare sender address and text of a one-to-one message on to the chat client, and
 * traces message events without acting on them.
 */
#include "VQZephnetChatHandlers.h"

#include <gloox/message.h>

#include <string>

#include "Online/Chat/VQZephnetChat.h"
#include "Online/Common/ZNApi.h"

namespace vqlive {

void VQZephnetChatMessageHandler::handleMessage(const gloox::Message& msg, gloox::MessageSession*) {
    std::string subject = msg.subject();
    std::string body = msg.body();
    ZN_DEBUG_OUT("[VQZephnetChatMessageHandler] handleMessage type=%d, subject %d bytes, body %d bytes\n",
                 static_cast<int>(msg.subtype()), static_cast<int>(subject.size()), static_cast<int>(body.size()));
    // bare() drops the resource, so a user has one address on all devices; both pointers refer to
    // local strings and hold only during the call.
    std::string sender = msg.from().bare();
    mpChat->OnChatMessageArrived(&sender[0], &body[0]);
}

void VQZephnetChatEventHandler::handleMessageEvent(const gloox::JID& from, gloox::MessageEventType event) {
    ZN_DEBUG_OUT("[VQZephnetChatEventHandler] handleMessageEvent %d from %s\n", static_cast<int>(event),
                 from.full().c_str());
}

}  // namespace vqlive
