/*
 * Builds and reads the XMPP messages by which a user is invited to a chat room or declines. On the
 * way out, invite sends what MakeRoomInvitation builds, with the inviter's name in a child element
 * beside the standard room element. On the way in, gloox turns that child into a VQInvitorName,
 * and ReadRoomInvitation joins it with the library's MUCUser once the sender has passed IsRoomOf.
 * The claimed name is then held against the address the room service gave, and IsOccupantOf
 * decides whether that address is a nickname or a real account.
 */
#include "RoomInvitation.h"

#include <gloox/clientbase.h>
#include <gloox/gloox.h>

#include <strings.h>

namespace vqlive {

namespace {
// Matches the element only as a direct child of the message; one nested inside x or invite is not
// picked up.
const std::string kInvitorNameFilter = "/message/invitorName";
}

VQInvitorName::VQInvitorName(const gloox::Tag* tag) : gloox::StanzaExtension(kType) {
    // Without a tag, as for the instance Login registers with the client, the name stays empty.
    if (tag)
        msName = tag->cdata();
}

const std::string& VQInvitorName::filterString() const { return kInvitorNameFilter; }

gloox::StanzaExtension* VQInvitorName::newInstance(const gloox::Tag* tag) const {
    return new VQInvitorName(tag);
}

gloox::Tag* VQInvitorName::tag() const { return new gloox::Tag("invitorName", msName); }

gloox::StanzaExtension* VQInvitorName::clone() const { return new VQInvitorName(*this); }

gloox::Tag* MakeRoomInvitation(const gloox::JID& room, const gloox::JID& invitee,
                               const std::string& reason, bool cont,
                               const std::string& inviterName) {
    // Tags made with a parent belong to it, so deleting message frees the whole tree.
    gloox::Tag* message = new gloox::Tag("message");
    message->addAttribute("to", room.bare());
    gloox::Tag* x = new gloox::Tag(message, "x");
    x->setXmlns(gloox::XMLNS_MUC_USER);
    gloox::Tag* invite = new gloox::Tag(x, "invite");
    invite->addAttribute("to", invitee.bare());
    if (!reason.empty())
        new gloox::Tag(invite, "reason", reason);
    if (cont)
        new gloox::Tag(invite, "continue");
    if (!inviterName.empty())
        new gloox::Tag(message, "invitorName", inviterName);
    return message;
}

namespace {
// For room r@conf, r@conf/bob is an occupant; r@conf itself and bob@chat/phone are not.
bool IsOccupantOf(const gloox::JID& room, const gloox::JID& jid) {
    return !jid.resource().empty() && jid.bare() == room.bare();
}
}  // namespace

std::string VouchedInviter(const gloox::JID& room, const gloox::JID& inviter) {
    return IsOccupantOf(room, inviter) ? inviter.resource() : inviter.username();
}

const char kUnverifiedInviterMark[] = " (?)";

std::string InviterUserName(const std::string& shown) {
    // The mark is 4 characters, so "Bob (?)" gives "Bob". A name that is nothing but the mark is
    // returned whole, never cut to an empty one.
    const size_t mark = sizeof kUnverifiedInviterMark - 1;
    if (shown.size() > mark && shown.compare(shown.size() - mark, mark, kUnverifiedInviterMark) == 0)
        return shown.substr(0, shown.size() - mark);
    return shown;
}

std::string ShownInviterName(const gloox::JID& room, const gloox::JID& inviter, const std::string& claimed) {
    std::string vouched = VouchedInviter(room, inviter);
    // A claim of "BOB" against a vouched "bob" is shown as "BOB": the claim can change only the
    // letter case.
    std::string shown = !claimed.empty() && strcasecmp(claimed.c_str(), vouched.c_str()) == 0 ? claimed : vouched;
    return IsOccupantOf(room, inviter) ? shown + kUnverifiedInviterMark : shown;
}

gloox::Tag* MakeRoomDecline(const gloox::JID& room, const gloox::JID& inviter) {
    gloox::Tag* message = new gloox::Tag("message");
    message->addAttribute("to", room.bare());
    gloox::Tag* x = new gloox::Tag(message, "x");
    x->setXmlns(gloox::XMLNS_MUC_USER);
    gloox::Tag* decline = new gloox::Tag(x, "decline");
    decline->addAttribute("to", IsOccupantOf(room, inviter) ? inviter.full() : inviter.bare());
    return message;
}

bool IsRoomOf(const gloox::JID& jid, const std::string& roomDomain) {
    return !roomDomain.empty() && !jid.username().empty() && jid.resource().empty() &&
           strcasecmp(jid.server().c_str(), roomDomain.c_str()) == 0;
}

bool ReadRoomInvitation(const gloox::Message& msg, const std::string& roomDomain, RoomInvitation& out) {
    const auto* user = msg.findExtension<gloox::MUCRoom::MUCUser>(gloox::ExtMUCUser);
    if (!user || user->operation() != gloox::MUCRoom::OpInviteFrom || !IsRoomOf(msg.from(), roomDomain))
        return false;
    // out is written only from here on, so it keeps its old content when false is returned.
    out.room = msg.from();
    out.inviter = user->jid() ? gloox::JID(*user->jid()) : gloox::JID();
    out.reason = user->reason() ? *user->reason() : std::string();
    out.body = msg.body();
    out.password = user->password() ? *user->password() : std::string();
    out.cont = user->continued();
    const auto* name = msg.findExtension<VQInvitorName>(VQInvitorName::kType);
    out.inviterName = ShownInviterName(out.room, out.inviter, name ? name->Name() : std::string());
    return true;
}

void VQZephnetMUCRoom::invite(const gloox::JID& invitee, const std::string& reason, bool cont,
                              const std::string& inviterName) {
    if (!IsJoined())
        return;
    // m_nick is the room address with the own nickname as resource; MakeRoomInvitation uses its
    // bare part.
    m_parent->send(MakeRoomInvitation(m_nick, invitee, reason, cont, inviterName));
}

void VQZephnetMUCRoom::disconnectLeave(const std::string&) { m_joined = false; }

}  // namespace vqlive
