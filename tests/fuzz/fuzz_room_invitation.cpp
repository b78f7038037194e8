// A received message on any bytes, read as a room invitation: only a room of
// the room service is taken as the sender, and the name shown is always the
// one the sender's address vouches for (the occupant's nick, marked as not
// verified, when the invitation names the inviter from inside the room, else
// the user part).
#include <strings.h>

#include <cstdint>
#include <string>

#include "Online/Chat/RoomInvitation.h"
#include "support/XmlStanza.h"

// gloox's own reader of the room element loses a few bytes when an element
// repeats (a second invite or reason): the library's, not this reader's.
extern "C" const char* __lsan_default_suppressions() { return "leak:gloox::MUCRoom::MUCUser::MUCUser\n"; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 65536)
        return 0;
    gloox::Tag* tag = ParseXml(std::string(reinterpret_cast<const char*>(data), size));
    if (!tag)
        return 0;
    if (tag->name() != "message") {
        delete tag;
        return 0;
    }
    ReceivedMessage msg(tag);
    vqlive::RoomInvitation inv;
    if (!vqlive::ReadRoomInvitation(msg, "conference.chat", inv))
        return 0;
    if (!vqlive::IsRoomOf(inv.room, "conference.chat"))
        __builtin_trap();
    std::string vouched = vqlive::VouchedInviter(inv.room, inv.inviter);
    const std::string mark = vqlive::kUnverifiedInviterMark;
    if (!inv.inviter.resource().empty() && inv.inviter.bare() == inv.room.bare())
        vouched += mark;
    if (strcasecmp(inv.inviterName.c_str(), vouched.c_str()) != 0)
        __builtin_trap();
    return 0;
}
