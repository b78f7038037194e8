/*
 * Turns the library's room and discovery callbacks into calls on the chat client. Participant
 * presence, messages, declines and configuration results carry the room as name@service, rebuilt
 * from the room object because one handler serves all rooms. Invitations take another way: they
 * are recognised among plain messages and forwarded from there. Discovered rooms are handed on one
 * by one, while the remaining callbacks only trace, apart from room creation, which also has to
 * give an answer.
 */
#include "VQZephnetChatRoomHandler.h"

#include <gloox/dataform.h>
#include <gloox/message.h>
#include <gloox/mucroom.h>
#include <gloox/tag.h>

#include "Online/Chat/RoomInvitation.h"
#include "Online/Chat/VQZephnetChat.h"
#include "Online/Common/ZNApi.h"

namespace vqlive {

namespace {
const char* YesNo(bool b) { return b ? "yes" : "no"; }

std::string RoomJid(const gloox::MUCRoom* room) { return room->name() + "@" + room->service(); }
}  // namespace

// Away and extended away share code 3, so the observer cannot tell them apart. Types such as probe
// or error fall to 0, which the chat client does not report.
int RoomPresenceCode(gloox::Presence::PresenceType presence) {
    switch (presence) {
    case gloox::Presence::Available: return 1;
    case gloox::Presence::Chat: return 2;
    case gloox::Presence::Away:
    case gloox::Presence::XA: return 3;
    case gloox::Presence::DND: return 4;
    case gloox::Presence::Unavailable: return 5;
    default: return 0;
    }
}

// Not a library callback: handleMessage calls it with the parts it has read from a message.
void VQZephnetChatRoomHandler::handleMUCInvitation(const gloox::JID& room, const gloox::JID& inviter,
                                                   const std::string& reason, const std::string& body,
                                                   const std::string& password, bool cont,
                                                   const std::string& inviterName) {
    ZN_DEBUG_OUT("[VQZephnetChatMUCHandler] handleMUCInvitation\n");
    mpChat->OnChatMUCInvitation(room, inviter, reason, body, password, cont, inviterName);
}

void VQZephnetChatRoomHandler::handleMessage(const gloox::Message& msg, gloox::MessageSession*) {
    RoomInvitation inv;
    // The domain may be null, and the fallback keeps that null out of ReadRoomInvitation. A
    // message that is not an invitation is dropped here without a trace.
    const char* roomDomain = mpChat->GetConferenceDomain();
    if (ReadRoomInvitation(msg, roomDomain ? roomDomain : "", inv))
        handleMUCInvitation(inv.room, inv.inviter, inv.reason, inv.body, inv.password, inv.cont,
                            inv.inviterName);
}

void VQZephnetChatRoomHandler::handleMUCParticipantPresence(gloox::MUCRoom* room,
                                                            const gloox::MUCRoomParticipant participant,
                                                            const gloox::Presence& presence) {
    // The library gives the participant as a JID of the form room@service/nick, so the nick is its
    // resource. Without that JID the nick stays empty, and the event is still passed on.
    std::string nick = participant.nick ? participant.nick->resource() : std::string();
    gloox::Presence::PresenceType type = presence.presence();
    if (type == gloox::Presence::Available)
        ZN_DEBUG_OUT("[VQZephnetChatRoomHandler] handleMUCParticipantPresence ! %s is in the room, too\n",
                     nick.c_str());
    else if (type == gloox::Presence::Unavailable)
        ZN_DEBUG_OUT("[VQZephnetChatRoomHandler] handleMUCParticipantPresence ! %s left the room\n", nick.c_str());
    else
        ZN_DEBUG_OUT("[VQZephnetChatRoomHandler] handleMUCParticipantPresence Presence is %d of %s\n",
                     ChatPresenceNumber(type), nick.c_str());
    // The code sent here comes from RoomPresenceCode, while the trace above uses
    // ChatPresenceNumber, so the two numbers should not be compared.
    mpChat->OnChatMUCParticipantPresence(RoomJid(room), nick, RoomPresenceCode(type));
}

void VQZephnetChatRoomHandler::handleMUCMessage(gloox::MUCRoom* room, const gloox::Message& msg, bool priv) {
    // Room messages come from room@service/nick. One sent by the room itself has no resource and
    // gives an empty nick.
    std::string nick = msg.from().resource();
    std::string body = msg.body();
    // when() is set only on messages delivered late, such as the history a room replays on
    // joining. That mark and the private flag are only traced: the chat client receives replayed,
    // private and ordinary lines in the same way.
    ZN_DEBUG_OUT("[VQZephnetChatRoomHandler] handleMUCMessage %s said %d bytes (history: %s, private: %s)\n",
                 nick.c_str(), static_cast<int>(body.size()), YesNo(msg.when() != nullptr), YesNo(priv));
    mpChat->OnChatMUCMessage(RoomJid(room), nick, body);
}

bool VQZephnetChatRoomHandler::handleMUCRoomCreation(gloox::MUCRoom* room) {
    ZN_DEBUG_OUT("[VQZephnetChatRoomHandler] handleMUCRoomCreation %s didn't exist, beeing created.\n",
                 room->name().c_str());
    // True accepts the new room with the service's default configuration; with false it would stay
    // locked until it was configured.
    return true;
}

void VQZephnetChatRoomHandler::handleMUCSubject(gloox::MUCRoom*, const std::string& nick,
                                                const std::string& subject) {
    ZN_DEBUG_OUT("[VQZephnetChatRoomHandler] handleMUCSubject by %s, %d bytes\n", nick.c_str(),
                 static_cast<int>(subject.size()));
}

void VQZephnetChatRoomHandler::handleMUCInviteDecline(gloox::MUCRoom* room, const gloox::JID& invitee,
                                                      const std::string& reason) {
    ZN_DEBUG_OUT("[VQZephnetChatRoomHandler] handleMUCInviteDecline Invitee %s declined, reason of %d bytes\n",
                 invitee.full().c_str(), static_cast<int>(reason.size()));
    // The room goes out as name@service, but the invitee keeps the full JID once the chat client
    // passes it to the observer.
    mpChat->OnChatMUCInviteDecline(RoomJid(room), invitee, reason);
}

// The error ends here as a trace; the chat client is not told.
void VQZephnetChatRoomHandler::handleMUCError(gloox::MUCRoom*, gloox::StanzaError error) {
    ZN_DEBUG_OUT("[VQZephnetChatRoomHandler] handleMUCError !!!!!!!!got an error: %d", static_cast<int>(error));
}

void VQZephnetChatRoomHandler::handleMUCInfo(gloox::MUCRoom*, int features, const std::string& name,
                                             const gloox::DataForm* infoForm) {
    std::string xml;
    if (infoForm) {
        // tag() builds a new tag that the caller owns, so it is deleted once its text has been
        // copied. Without a form the traced xml is empty.
        gloox::Tag* t = infoForm->tag();
        if (t)
            xml = t->xml();
        delete t;
    }
    ZN_DEBUG_OUT("[VQZephnetChatRoomHandler] handleMUCInfo features: %d, name: %s, form xml: %s\n", features,
                 name.c_str(), xml.c_str());
}

// These are the items of a single room and are only traced; the rooms of the conference service
// arrive in handleDiscoItems.
void VQZephnetChatRoomHandler::handleMUCItems(gloox::MUCRoom*, const gloox::Disco::ItemList& items) {
    for (const gloox::Disco::Item* item : items)
        ZN_DEBUG_OUT("[VQZephnetChatRoomHandler] handleMUCItems %s -- %s is an item here\n",
                     item->jid().full().c_str(), item->name().c_str());
}

void VQZephnetChatRoomHandler::handleMUCConfigList(gloox::MUCRoom*, const gloox::MUCListItemList&,
                                                   gloox::MUCOperation) {
    ZN_DEBUG_OUT("[VQZephnetChatRoomHandler] handleMUCConfigList\n");
}

void VQZephnetChatRoomHandler::handleMUCConfigForm(gloox::MUCRoom*, const gloox::DataForm&) {
    ZN_DEBUG_OUT("[VQZephnetChatRoomHandler] handleMUCConfigForm\n");
}

void VQZephnetChatRoomHandler::handleMUCConfigResult(gloox::MUCRoom* room, bool success, gloox::MUCOperation) {
    ZN_DEBUG_OUT("[VQZephnetChatRoomHandler] handleMUCConfigResult\n");
    // The operation is not passed on, so the observer learns whether a request succeeded but not
    // which one.
    mpChat->OnChatMUCConfigResult(RoomJid(room), success);
}

void VQZephnetChatRoomHandler::handleMUCRequest(gloox::MUCRoom*, const gloox::DataForm&) {
    ZN_DEBUG_OUT("[VQZephnetChatRoomHandler] handleMUCRequest\n");
}

void VQZephnetChatDiscoverHandler::handleDiscoInfo(const gloox::JID&, const gloox::Disco::Info&, int) {
    ZN_DEBUG_OUT("[VQZephnetChatDiscoverHandler] handleDiscoInfoResult\n");
}

void VQZephnetChatDiscoverHandler::handleDiscoItems(const gloox::JID&, const gloox::Disco::Items& items, int) {
    ZN_DEBUG_OUT("[VQZephnetChatDiscoverHandler] handleDiscoItemsResult\n");
    // Makes one call per room found, with its JID and name. An empty answer makes no call, so the
    // observer gets no sign that a listing has ended.
    for (const gloox::Disco::Item* item : items.items())
        mpChat->OnChatMUCDiscover(item->jid().full(), item->name());
}

// A failed listing is only traced, so to the observer it looks the same as one that found no
// rooms.
void VQZephnetChatDiscoverHandler::handleDiscoError(const gloox::JID&, const gloox::Error*, int) {
    ZN_DEBUG_OUT("[VQZephnetChatDiscoverHandler] handleDiscoError\n");
}

}  // namespace vqlive
