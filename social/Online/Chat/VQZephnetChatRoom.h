// Multi-user chat rooms of the chat client: one room this user joins (or
// declines), with its participants, and a list of rooms by key.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace vqlive {

class VQZephnetChat;
class VQZephnetMUCRoom;

struct _VQZephnetChatRoomParticipant {
    std::string nickname;
    int presence;
};

class VQZephnetChatRoom {
public:
    // The library room is made for jid "/" nick with the chat's client; a
    // room whose JID the library refuses stays inert.
    VQZephnetChatRoom(VQZephnetChat* chat, const char* jid, const char* name, const char* nick);
    ~VQZephnetChatRoom();
    VQZephnetChatRoom(const VQZephnetChatRoom&) = delete;
    VQZephnetChatRoom& operator=(const VQZephnetChatRoom&) = delete;

    void Join();
    // Connected: the library's leave. Otherwise the room is given up and
    // nothing is sent.
    void Leave();
    // 1 when the line went out; 0 (traced) when it is refused: no text, or
    // the room is not joined, as after a lost link.
    int SendChatMessage(const char* text);
    void Invite(const char* user, const char* reason, const char* inviterName);
    void Decline(const char* roomJid, const char* inviterJid, const char* nick);
    // Drops the library room without a word and forgets the chat; the chat
    // calls it before its client goes.
    void GiveUp();
    // The link is gone: the room is no longer joined, and nothing is sent
    // for it, now or when it goes. Safe inside the library's callbacks.
    void LinkLost();
    bool IsJoined() const;

    const char* GetName() const { return msName.c_str(); }
    const char* GetJid() const { return msJid.c_str(); }
    const char* SetName(const char* name);

    int GetParticipantCount() const { return static_cast<int>(mParticipants.size()); }
    _VQZephnetChatRoomParticipant* GetParticipant(int index);
    _VQZephnetChatRoomParticipant* FindParticipant(const char* nick);
    int RemoveParticipant(const char* nick);
    void OnParticipantPresence(const char* nick, int code);

private:
    VQZephnetChat* mpChat;
    VQZephnetMUCRoom* mpRoom = nullptr;
    std::string msName;
    std::string msJid;
    std::vector<_VQZephnetChatRoomParticipant> mParticipants;
};

// Rooms by key in byte order; the list owns them.
class VQZephnetChatRoomList {
public:
    VQZephnetChatRoomList() = default;
    ~VQZephnetChatRoomList() { Clear(); }
    VQZephnetChatRoomList(const VQZephnetChatRoomList&) = delete;
    VQZephnetChatRoomList& operator=(const VQZephnetChatRoomList&) = delete;

    // A room already under the key is replaced, not deleted: Find first.
    int Add(const char* key, VQZephnetChatRoom* room);
    VQZephnetChatRoom* Find(const char* key) const;
    // Deletes the room; returns the one after the key, else the first, else null.
    VQZephnetChatRoom* Remove(const char* key);
    VQZephnetChatRoom* Get(int index) const;
    int Count() const { return static_cast<int>(mRooms.size()); }
    void Clear();

private:
    std::map<std::string, VQZephnetChatRoom*> mRooms;
};

}  // namespace vqlive
