// The invitation stanza that names the inviter, and the reading of received
// invitations, without a server.
#include <gtest/gtest.h>

#include <gloox/gloox.h>
#include <gloox/message.h>
#include <gloox/mucroom.h>
#include <gloox/tag.h>

#include <memory>
#include <string>

#include "Online/Chat/RoomInvitation.h"
#include "support/XmlStanza.h"

using vqlive::MakeRoomInvitation;
using vqlive::ReadRoomInvitation;
using vqlive::RoomInvitation;

namespace {

const char kRoom[] = "lobby@conference.chat/alice";
const char kInvitee[] = "bob@chat/home";
const char kRoomDomain[] = "conference.chat";

// The caller owns the tag that MakeRoomInvitation returns, so the unique_ptr frees it once xml()
// has produced its own string. The tests compare that serialised text, where the order of elements
// counts too.
std::string Invitation(const std::string& reason, bool cont, const std::string& name) {
    std::unique_ptr<gloox::Tag> tag(MakeRoomInvitation(gloox::JID(kRoom), gloox::JID(kInvitee), reason, cont, name));
    return tag->xml();
}

}  // namespace

// The name stands beside <x>, directly under the message. ReadRoomInvitation takes it from that
// same spot and passes over one placed inside <invite>, so writer and reader must change together.
TEST(RoomInvitationStanza, NameIsAChildOfTheMessageAfterX) {
    EXPECT_EQ(
        "<message to='lobby@conference.chat'><x xmlns='http://jabber.org/protocol/muc#user'>"
        "<invite to='bob@chat'><reason>come</reason></invite></x><invitorName>Alice</invitorName></message>",
        Invitation("come", false, "Alice"));
}

// An empty reason or name gives no element at all, not an empty one, and an <invite> with nothing
// inside closes itself. In the second row <continue/> appears without a reason, and the & of "A&B"
// must come out as &amp; or the stanza would not be well-formed XML.
TEST(RoomInvitationStanza, EmptyPartsAreLeftOut) {
    const struct {
        std::string reason;
        bool cont;
        std::string name;
        std::string want;
    } cases[] = {
        {"", false, "", "<message to='lobby@conference.chat'><x xmlns='http://jabber.org/protocol/muc#user'>"
                        "<invite to='bob@chat'/></x></message>"},
        {"", true, "A&B", "<message to='lobby@conference.chat'><x xmlns='http://jabber.org/protocol/muc#user'>"
                          "<invite to='bob@chat'><continue/></invite></x><invitorName>A&amp;B</invitorName></message>"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.want, Invitation(c.reason, c.cont, c.name));
}

// The stanza goes to the bare room address in both rows; only the decline's own address depends on
// the inviter. An account loses its resource, alice@chat/home becoming alice@chat, while an
// occupant of this room keeps it, because without the nick Alice the address would name just the
// room.
TEST(RoomInvitationStanza, DeclineGoesToTheInviterAsTheRoomNamedIt) {
    const struct {
        const char* inviter;
        const char* to;
    } cases[] = {
        {"alice@chat/home", "alice@chat"},
        {"lobby@conference.chat/Alice", "lobby@conference.chat/Alice"},
    };
    for (const auto& c : cases) {
        std::unique_ptr<gloox::Tag> tag(vqlive::MakeRoomDecline(gloox::JID(kRoom), gloox::JID(c.inviter)));
        EXPECT_EQ(std::string("<message to='lobby@conference.chat'><x xmlns='http://jabber.org/protocol/muc#user'>"
                              "<decline to='") + c.to + "'/></x></message>",
                  tag->xml());
    }
}

// A claimed name is shown only if it equals, apart from letter case, the name in the inviter's
// address. For alice@chat/home that is the node alice, so ALICE is shown as written while Mallory
// gives way to alice. For an occupant of the sending room the nick is compared instead, and " (?)"
// is added to the result. The last row's address belongs to a different room than the sender, so
// its nick is ignored and the node "other" is shown.
TEST(RoomInvitationRead, ShowsTheClaimedNameOnlyWhenItIsTheInviter) {
    const struct {
        const char* inviter;  // as the room service writes it
        const char* nameElement;
        const char* want;
    } cases[] = {
        {"alice@chat/home", "<invitorName>Alice</invitorName>", "Alice"},
        {"alice@chat/home", "<invitorName>ALICE</invitorName>", "ALICE"},
        {"alice@chat/home", "<invitorName>Mallory</invitorName>", "alice"},
        {"alice@chat/home", "<invitorName/>", "alice"},
        {"alice@chat/home", "", "alice"},
        // Rooms that hide real JIDs name the inviter by its nickname, which
        // any occupant picks: shown as not verified.
        {"lobby@conference.chat/Alice", "<invitorName>alice</invitorName>", "alice (?)"},
        {"lobby@conference.chat/Alice", "<invitorName>Mallory</invitorName>", "Alice (?)"},
        {"other@conference.chat/Alice", "<invitorName>Alice</invitorName>", "other"},
    };
    for (const auto& c : cases) {
        ReceivedMessage msg(ParseXml(std::string("<message from='lobby@conference.chat' to='bob@chat/x'>"
                                                 "<x xmlns='http://jabber.org/protocol/muc#user'><invite from='") +
                                     c.inviter + "'><reason>r</reason></invite><password>pw</password></x>" +
                                     c.nameElement + "<body>b</body></message>"));
        RoomInvitation inv;
        ASSERT_TRUE(ReadRoomInvitation(msg, kRoomDomain, inv)) << c.nameElement;
        EXPECT_EQ(c.want, inv.inviterName) << c.inviter << " " << c.nameElement;
        EXPECT_EQ("lobby@conference.chat", inv.room.full());
        // The inviter's address survives whole, whatever name is shown: MakeRoomDecline needs the
        // nick in it to answer an occupant.
        EXPECT_EQ(c.inviter, inv.inviter.full());
        EXPECT_EQ("r", inv.reason);
        EXPECT_EQ("b", inv.body);
        EXPECT_EQ("pw", inv.password);
        EXPECT_FALSE(inv.cont);
    }
}

TEST(RoomInvitationRead, NameInsideInviteIsNotTaken) {
    ReceivedMessage msg(ParseXml("<message from='lobby@conference.chat'><x xmlns='http://jabber.org/protocol/muc#user'>"
                                 "<invite from='alice@chat/home'><invitorName>Alice</invitorName></invite></x>"
                                 "</message>"));
    RoomInvitation inv;
    ASSERT_TRUE(ReadRoomInvitation(msg, kRoomDomain, inv));
    // The claimed "Alice" would match this inviter, so reading it would give a capital A. The
    // lower-case result shows that the name came from the address.
    EXPECT_EQ("alice", inv.inviterName);
}

TEST(RoomInvitationRead, OtherMessagesAreNotInvitations) {
    // The first two come from the room itself, so they are refused for lacking an <invite>, not
    // for their sender. The third has a name element and a body but no <x>.
    const char* cases[] = {
        "<message from='lobby@conference.chat'><x xmlns='http://jabber.org/protocol/muc#user'/></message>",
        ("<message from='lobby@conference.chat'><x xmlns='http://jabber.org/protocol/muc#user'>"
         "<decline from='bob@chat'/></x></message>"),
        "<message from='alice@chat/home' type='chat'><body>hi</body><invitorName>A</invitorName></message>",
    };
    for (const char* xml : cases) {
        ReceivedMessage msg(ParseXml(xml));
        RoomInvitation inv;
        EXPECT_FALSE(ReadRoomInvitation(msg, kRoomDomain, inv)) << xml;
    }
}

// Only a room of the configured room service vouches for an invitation: any
// other sender's <invite> is a forgery, whoever it names.
TEST(RoomInvitationRead, OnlyARoomOfTheRoomServiceSendsInvitations) {
    // The rows share one <invite>, so the sender alone decides. Letter case is ignored, but the
    // domain must match as a whole: evilconference.chat ends in conference.chat and would pass a
    // plain suffix comparison.
    const struct {
        const char* from;
        bool taken;
    } cases[] = {
        {"lobby@conference.chat", true},
        {"Lobby@Conference.Chat", true},
        // A user, directly or from one of its connections.
        {"mallory@chat", false},
        {"mallory@chat/home", false},
        // An occupant of a room (a nick), not the room.
        {"lobby@conference.chat/mallory", false},
        // The room service itself, the user server, another service.
        {"conference.chat", false},
        {"chat", false},
        {"lobby@conference.evil", false},
        {"lobby@chat", false},
        {"lobby@evilconference.chat", false},
        {"", false},
    };
    for (const auto& c : cases) {
        ReceivedMessage msg(ParseXml(std::string("<message from='") + c.from +
                                     "' to='bob@chat/x'><x xmlns='http://jabber.org/protocol/muc#user'>"
                                     "<invite from='ann@chat/home'><reason>r</reason></invite></x></message>"));
        RoomInvitation inv;
        EXPECT_EQ(c.taken, ReadRoomInvitation(msg, kRoomDomain, inv)) << c.from;
    }
    // Without a room service in the settings nothing is an invitation.
    ReceivedMessage msg(ParseXml("<message from='lobby@conference.chat'><x xmlns='http://jabber.org/protocol/muc#user'>"
                                 "<invite from='ann@chat/home'/></x></message>"));
    // The sender is one the table above accepts, and an invitation needs no reason, so the empty
    // room domain alone causes the refusal.
    RoomInvitation inv;
    EXPECT_FALSE(ReadRoomInvitation(msg, "", inv));
}
