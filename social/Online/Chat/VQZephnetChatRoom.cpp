/*
 * Runs chat rooms on top of the library's room object and implements the chat client's room
 * operations. Creating a room or accepting an invitation prepares the name, builds a room that
 * attaches itself to the chat, joins it and returns the pointer. Events travel the other way, from
 * the room handler through the chat client's OnChatMUC methods to an optional observer; that path
 * does not touch a room's own participant list. A room without a library object is inert, which is
 * why joining, leaving and sending test for it first.
 */
#include "VQZephnetChatRoom.h"

#include <gloox/client.h>
#include <gloox/disco.h>
#include <gloox/message.h>

#include <cstring>

#include "Online/Chat/ChatJid.h"
#include "Online/Chat/RoomInvitation.h"
#include "Online/Chat/VQZephnetChat.h"
#include "Online/Chat/VQZephnetChatRoomHandler.h"
#include "Online/Common/VQZephnetObserver.h"
#include "Online/Common/ZNApi.h"

namespace vqlive {

namespace {

// room@service/nick, or false when the library refuses a part.
bool MakeRoomNick(gloox::JID& out, const char* jid, const char* nick) {
    gloox::JID room;
    // The JID must name a room and carry no nick yet, so both "service" and "room@service/bob" are
    // refused.
    if (!jid || !room.setJID(jid) || room.username().empty() || !room.resource().empty())
        return false;
    if (!nick || !*nick || !room.setResource(nick))
        return false;
    // Written only once every part has passed, so a refused JID leaves the caller's value as it
    // was.
    out = room;
    return true;
}

// The text before the first '@' (the whole text without one).
std::string NameOfJid(const char* jid) {
    const char* at = strchr(jid, '@');
    return at ? std::string(jid, at) : std::string(jid);
}

}  // namespace

VQZephnetChatRoom::VQZephnetChatRoom(VQZephnetChat* chat, const char* jid, const char* name, const char* nick)
    : mpChat(chat), msName(name ? name : ""), msJid(jid ? jid : "") {
    gloox::JID roomNick;
    // Returning here leaves mpRoom null and the room unattached, while its name, JID and chat
    // pointer stay set.
    if (!mpChat || !mpChat->GetClient() || !MakeRoomNick(roomNick, jid, nick))
        return;
    VQZephnetChatRoomHandler* handler = mpChat->GetRoomHandler();
    // The same handler object takes both the room and the configuration callbacks, for every room
    // of this chat, and tells rooms apart by the room pointer passed in.
    mpRoom = new VQZephnetMUCRoom(mpChat->GetClient(), roomNick, handler, handler);
    mpChat->AttachRoom(this);
}

// A room still joined on a live connection is left by the library here.
VQZephnetChatRoom::~VQZephnetChatRoom() {
    // GiveUp clears mpChat, so a room given up earlier does not call a chat that may be gone.
    // DetachRoom also runs for a room the constructor never attached.
    if (mpChat)
        mpChat->DetachRoom(this);
    delete mpRoom;
}

// disconnectLeave comes before the delete, since deleting a room that is still joined would make
// the library leave it. With both pointers null afterwards, later joins and leaves do nothing,
// sending returns 0, and a second GiveUp is harmless.
void VQZephnetChatRoom::GiveUp() {
    if (mpRoom)
        mpRoom->disconnectLeave("");
    delete mpRoom;
    mpRoom = nullptr;
    mpChat = nullptr;
}

// Unlike GiveUp, this keeps the library room and the chat pointer: nothing is deleted under a
// running callback, and the destructor still detaches.
void VQZephnetChatRoom::LinkLost() {
    if (mpRoom)
        mpRoom->disconnectLeave("");
}

bool VQZephnetChatRoom::IsJoined() const { return mpRoom && mpRoom->IsJoined(); }

void VQZephnetChatRoom::Join() {
    if (mpRoom)
        mpRoom->join();
}

void VQZephnetChatRoom::Leave() {
    if (!mpRoom)
        return;
    // mpChat needs no test: a library room is made only with a chat, and GiveUp clears both
    // together.
    if (mpChat->IsConnected()) {
        mpRoom->leave("");
        return;
    }
    // Detaching has to come first, because GiveUp sets mpChat to null.
    mpChat->DetachRoom(this);
    GiveUp();
}

int VQZephnetChatRoom::SendChatMessage(const char* text) {
    if (!IsJoined() || !text) {
        ZN_DEBUG_OUT("[VQZephnetChatRoom] line of %d bytes refused: room not joined\n",
                     text ? static_cast<int>(strlen(text)) : 0);
        return 0;
    }
    mpRoom->send(text);
    return 1;
}

void VQZephnetChatRoom::Invite(const char* user, const char* reason, const char* inviterName) {
    gloox::JID invitee;
    // IsJoined implies a library room and so a chat, which makes the GetDomain call on its right
    // valid.
    if (!IsJoined() || !MakeUserJid(invitee, user, mpChat->GetDomain()))
        return;
    mpRoom->invite(invitee, reason ? reason : "", false, inviterName ? inviterName : "");
}

// A decline never carries a reason.
void VQZephnetChatRoom::Decline(const char* roomJid, const char* inviterJid, const char* nick) {
    // Works without a library room: only the chat's client and the arguments are used, not this
    // room's own JID. If a part is refused, nothing is sent and the caller is not told.
    gloox::JID roomNick;
    gloox::JID inviter;
    if (!mpChat || !mpChat->GetClient() || !MakeRoomNick(roomNick, roomJid, nick) || !inviterJid ||
        !inviter.setJID(inviterJid))
        return;
    mpChat->GetClient()->send(MakeRoomDecline(roomNick, inviter));
}

// Changes only the local name. The returned pointer holds until the next SetName or the room's
// end.
const char* VQZephnetChatRoom::SetName(const char* name) {
    msName = name ? name : "";
    return msName.c_str();
}

_VQZephnetChatRoomParticipant* VQZephnetChatRoom::GetParticipant(int index) {
    if (index < 0 || index >= GetParticipantCount())
        return nullptr;
    return &mParticipants[index];
}

// Nicks must match exactly, including case, and a null nick matches nobody. The pointer leads into
// the vector, so adding or removing a participant can invalidate it.
_VQZephnetChatRoomParticipant* VQZephnetChatRoom::FindParticipant(const char* nick) {
    for (auto& p : mParticipants)
        if (nick && p.nickname == nick)
            return &p;
    return nullptr;
}

int VQZephnetChatRoom::RemoveParticipant(const char* nick) {
    _VQZephnetChatRoomParticipant* p = FindParticipant(nick);
    if (!p)
        return 0;
    // The pointer difference is the index: for the third participant it is 2, so begin() + 2 is
    // erased and later entries move down.
    mParticipants.erase(mParticipants.begin() + (p - mParticipants.data()));
    return 1;
}

// Takes the codes of RoomPresenceCode. Only 1 adds a nick; 1 to 4 update one already listed, 5
// removes it, and other codes change nothing. A 3 for an unlisted nick is therefore ignored.
void VQZephnetChatRoom::OnParticipantPresence(const char* nick, int code) {
    _VQZephnetChatRoomParticipant* p = FindParticipant(nick);
    if (code == 1 && !p && nick)
        mParticipants.push_back({nick, 1});
    else if (code >= 1 && code <= 4 && p)
        p->presence = code;
    else if (code == 5)
        RemoveParticipant(nick);
}

int VQZephnetChatRoomList::Add(const char* key, VQZephnetChatRoom* room) {
    mRooms[key ? key : ""] = room;
    return 1;
}

VQZephnetChatRoom* VQZephnetChatRoomList::Find(const char* key) const {
    auto it = mRooms.find(key ? key : "");
    return it == mRooms.end() ? nullptr : it->second;
}

// With keys a, b and c, removing b returns c's room and removing c returns a's. Null means either
// that the key was not found or that the list is now empty.
VQZephnetChatRoom* VQZephnetChatRoomList::Remove(const char* key) {
    auto it = mRooms.find(key ? key : "");
    if (it == mRooms.end())
        return nullptr;
    delete it->second;
    it = mRooms.erase(it);
    if (it != mRooms.end())
        return it->second;
    return mRooms.empty() ? nullptr : mRooms.begin()->second;
}

VQZephnetChatRoom* VQZephnetChatRoomList::Get(int index) const {
    if (index < 0 || index >= Count())
        return nullptr;
    auto it = mRooms.begin();
    // Indexes follow key order, so adding or removing a room can shift them.
    std::advance(it, index);
    return it->second;
}

void VQZephnetChatRoomList::Clear() {
    // A room's destructor calls its chat unless the room was given up, so the chat must still
    // exist here for the others.
    for (auto& entry : mRooms)
        delete entry.second;
    mRooms.clear();
}

// The chat client's room operations.

VQZephnetChatRoom* VQZephnetChat::CreateChatRoom(const char* name, const char* nick) {
    gloox::JID room;
    char lower[CHAT_NAME_MAX + 1];
    CopyLowerCut(name, lower, CHAT_NAME_MAX);
    if (!mpClient || !MakeUserJid(room, lower, mpConferenceDomain))
        return nullptr;
    // A nick the library refuses still yields a non-null room, but an inert one whose Join does
    // nothing.
    VQZephnetChatRoom* r = new VQZephnetChatRoom(this, room.bare().c_str(), lower, nick);
    r->Join();
    return r;
}

VQZephnetChatRoom* VQZephnetChat::AcceptRoomInvitation(const char* roomJid, const char* nick) {
    char lower[CHAT_NAME_MAX + 1];
    CopyLowerCut(roomJid, lower, CHAT_NAME_MAX);
    if (!mpClient || !roomJid)
        return nullptr;
    VQZephnetChatRoom* r = new VQZephnetChatRoom(this, lower, NameOfJid(lower).c_str(), nick);
    r->Join();
    return r;
}

int VQZephnetChat::RejectRoomInvitation(const char* roomJid, const char* inviterJid, const char* nick) {
    char room[CHAT_NAME_MAX + 1];
    char inviter[CHAT_NAME_MAX + 1];
    CopyLowerCut(roomJid, room, CHAT_NAME_MAX);
    CopyLowerBareCut(inviterJid, inviter, CHAT_NAME_MAX);
    // This room exists only to send the decline. It is never joined, and its destructor detaches
    // it at the end of the call.
    VQZephnetChatRoom temporary(this, room, NameOfJid(room).c_str(), nick);
    temporary.Decline(room, inviter, nick);
    return 1;
}

// Only starts the query; the rooms come in later through the discovery handler. The result is 1
// even when there is no client or conference domain and nothing was asked.
int VQZephnetChat::ListChatRoom() {
    if (mpClient && mpConferenceDomain)
        mpClient->disco()->getDiscoItems(gloox::JID(mpConferenceDomain), "", mpDiscoverHandler, 0);
    return 1;
}

void VQZephnetChat::OnChatMUCInvitation(const gloox::JID& room, const gloox::JID& inviter,
                                        const std::string& reason, const std::string& body,
                                        const std::string& password, bool, const std::string& inviterName) {
    ZN_DEBUG_OUT("[VQZephnetChat] invitation to %s from %s (%s), reason %d bytes, body %d bytes\n",
                 room.full().c_str(), inviterName.c_str(), inviter.full().c_str(), static_cast<int>(reason.size()),
                 static_cast<int>(body.size()));
    if (mpRoomObserver)
        mpRoomObserver->OnChatRoomInvitation(room.full().c_str(), inviter.full().c_str(), reason.c_str(),
                                             password.c_str(), inviterName.c_str());
}

void VQZephnetChat::OnChatMUCParticipantPresence(const std::string& room, const std::string& nick, int code) {
    // Code 0 means a presence type without a room code, and it stops here.
    if (mpRoomObserver && code != 0)
        mpRoomObserver->OnChatRoomPresence(room.c_str(), nick.c_str(), code);
}

void VQZephnetChat::OnChatMUCMessage(const std::string& room, const std::string& nick,
                                     const std::string& message) {
    // A longer room JID is cut to its first 255 bytes. The cut copy is a temporary that lives only
    // until the observer returns.
    if (mpRoomObserver)
        mpRoomObserver->OnChatRoomMessage(room.substr(0, 255).c_str(), nick.c_str(), message.c_str());
}

void VQZephnetChat::OnChatMUCInviteDecline(const std::string& room, const gloox::JID& invitee,
                                           const std::string& reason) {
    if (mpRoomObserver)
        mpRoomObserver->OnChatRoomInvitationDecline(room.c_str(), invitee.full().c_str(), reason.c_str());
}

void VQZephnetChat::OnChatMUCConfigResult(const std::string& room, bool success) {
    if (mpRoomObserver)
        mpRoomObserver->OnChatRoomConfigResult(room.c_str(), success);
}

void VQZephnetChat::OnChatMUCDiscover(const std::string& jid, const std::string& name) {
    if (mpRoomObserver)
        mpRoomObserver->OnChatRoomFound(jid.c_str(), name.c_str());
}

}  // namespace vqlive
