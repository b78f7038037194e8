// Receivers of gloox's multi-user chat and discovery callbacks, one each per
// login, handing what matters to the chat client. The room handler also
// reads room invitations from the message stream (gloox's own invitation
// handler cannot see the inviter's name).
#pragma once

#include <gloox/discohandler.h>
#include <gloox/messagehandler.h>
#include <gloox/mucroomconfighandler.h>
#include <gloox/mucroomhandler.h>

#include <string>

namespace vqlive {

class VQZephnetChat;

// The room code reported for a participant's presence: 1 available, 2 free
// for chat, 3 away or extended away, 4 do not disturb, 5 left; 0 for none.
int RoomPresenceCode(gloox::Presence::PresenceType presence);

class VQZephnetChatRoomHandler : public gloox::MessageHandler,
                                 public gloox::MUCRoomHandler,
                                 public gloox::MUCRoomConfigHandler {
public:
    explicit VQZephnetChatRoomHandler(VQZephnetChat* chat) : mpChat(chat) {}

    void handleMUCInvitation(const gloox::JID& room, const gloox::JID& inviter, const std::string& reason,
                             const std::string& body, const std::string& password, bool cont,
                             const std::string& inviterName);

    void handleMessage(const gloox::Message& msg, gloox::MessageSession* session) override;

    void handleMUCParticipantPresence(gloox::MUCRoom* room, const gloox::MUCRoomParticipant participant,
                                      const gloox::Presence& presence) override;
    void handleMUCMessage(gloox::MUCRoom* room, const gloox::Message& msg, bool priv) override;
    bool handleMUCRoomCreation(gloox::MUCRoom* room) override;
    void handleMUCSubject(gloox::MUCRoom* room, const std::string& nick, const std::string& subject) override;
    void handleMUCInviteDecline(gloox::MUCRoom* room, const gloox::JID& invitee,
                                const std::string& reason) override;
    void handleMUCError(gloox::MUCRoom* room, gloox::StanzaError error) override;
    void handleMUCInfo(gloox::MUCRoom* room, int features, const std::string& name,
                       const gloox::DataForm* infoForm) override;
    void handleMUCItems(gloox::MUCRoom* room, const gloox::Disco::ItemList& items) override;

    void handleMUCConfigList(gloox::MUCRoom* room, const gloox::MUCListItemList& items,
                             gloox::MUCOperation operation) override;
    void handleMUCConfigForm(gloox::MUCRoom* room, const gloox::DataForm& form) override;
    void handleMUCConfigResult(gloox::MUCRoom* room, bool success, gloox::MUCOperation operation) override;
    void handleMUCRequest(gloox::MUCRoom* room, const gloox::DataForm& form) override;

private:
    VQZephnetChat* mpChat;
};

class VQZephnetChatDiscoverHandler : public gloox::DiscoHandler {
public:
    explicit VQZephnetChatDiscoverHandler(VQZephnetChat* chat) : mpChat(chat) {}
    void handleDiscoInfo(const gloox::JID& from, const gloox::Disco::Info& info, int context) override;
    void handleDiscoItems(const gloox::JID& from, const gloox::Disco::Items& items, int context) override;
    void handleDiscoError(const gloox::JID& from, const gloox::Error* error, int context) override;

private:
    VQZephnetChat* mpChat;
};

}  // namespace vqlive
