// The room invitation that carries the inviter's display name: the stanza
// sent for a mediated invitation, the reader of received ones, and the
// library room with the two operations the chat needs beyond gloox's own.
#pragma once

#include <gloox/jid.h>
#include <gloox/message.h>
#include <gloox/mucroom.h>
#include <gloox/stanzaextension.h>
#include <gloox/tag.h>

#include <string>

namespace vqlive {

// The <invitorName> child of a message (not inside <invite>).
class VQInvitorName : public gloox::StanzaExtension {
public:
    static const int kType = gloox::ExtUser + 1;

    explicit VQInvitorName(const gloox::Tag* tag = nullptr);
    const std::string& Name() const { return msName; }

    const std::string& filterString() const override;
    gloox::StanzaExtension* newInstance(const gloox::Tag* tag) const override;
    gloox::Tag* tag() const override;
    gloox::StanzaExtension* clone() const override;

private:
    std::string msName;
};

// The mediated invitation message to the room's bare JID; the reason, the
// continue mark and the name only when given. The caller owns the result.
gloox::Tag* MakeRoomInvitation(const gloox::JID& room, const gloox::JID& invitee,
                               const std::string& reason, bool cont,
                               const std::string& inviterName);

// What an invitation received through a room service holds.
struct RoomInvitation {
    gloox::JID room;
    gloox::JID inviter;
    std::string reason;
    std::string body;
    std::string password;
    bool cont = false;
    std::string inviterName;
};

// Who the room service says invited: the nickname when it names the inviter
// by the occupant JID (room@service/nick, as in rooms that hide real JIDs),
// else the local part of the real JID.
std::string VouchedInviter(const gloox::JID& room, const gloox::JID& inviter);

// Appended to an inviter's name that the room service cannot vouch for: a
// nickname, which any occupant picks for itself.
extern const char kUnverifiedInviterMark[];

// The name shown for an inviter: the claimed name when it spells the
// vouched one (case aside), else the vouched one; a nickname carries
// kUnverifiedInviterMark. The claim comes from the sender and proves nothing.
std::string ShownInviterName(const gloox::JID& room, const gloox::JID& inviter, const std::string& claimed);

// The user name within a shown inviter name: without kUnverifiedInviterMark,
// which is only for the eye (the avatar is looked up by the name).
std::string InviterUserName(const std::string& shown);

// The decline of a mediated invitation, without a reason, sent to the room.
// The inviter is addressed by its bare JID, or by its occupant JID when the
// room service named it so (the service routes that one to the occupant).
gloox::Tag* MakeRoomDecline(const gloox::JID& room, const gloox::JID& inviter);

// True when jid is a room's own (bare) address on roomDomain: the only
// sender whose mediated invitation is taken.
bool IsRoomOf(const gloox::JID& jid, const std::string& roomDomain);

// Fills out from a message that is a mediated invitation sent by a room of
// roomDomain (the chat settings' room service); false for any other message,
// whatever its <invite> claims. The client must know both extensions
// (MUCUser, VQInvitorName).
bool ReadRoomInvitation(const gloox::Message& msg, const std::string& roomDomain, RoomInvitation& out);

// gloox's room with an invitation that names the inviter and a way to give
// the room up without sending anything once the connection is gone. A
// gloox room must never outlive its client: the owner deletes it first.
class VQZephnetMUCRoom : public gloox::MUCRoom {
public:
    VQZephnetMUCRoom(gloox::ClientBase* client, const gloox::JID& nick, gloox::MUCRoomHandler* handler,
                     gloox::MUCRoomConfigHandler* configHandler)
        : gloox::MUCRoom(client, nick, handler, configHandler) {}

    bool IsJoined() const { return m_joined && m_parent; }
    // Sends nothing unless the room is joined.
    void invite(const gloox::JID& invitee, const std::string& reason, bool cont,
                const std::string& inviterName);
    // Marks the room left, so that neither this nor deleting it sends a word.
    void disconnectLeave(const std::string& message);
};

}  // namespace vqlive
