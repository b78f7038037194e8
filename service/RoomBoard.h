// The game server's rooms and the match relay. A room is named after its
// creator, holds up to four links and, once started, keeps each member at the
// seat the start push gave it (the creator at seat 0). Every frame the board
// sends, to the asking link or to others, goes to the outbox keyed by link id.
//
// Rooms live in memory only: they are made of open links, a closed link
// counts as a leave, so a restart (which closes every link) empties them.
#pragma once

#include <string>
#include <utility>
#include <vector>

class RoomBoard {
public:
    static constexpr int MAX_SEATS = 4;
    static constexpr int SETTINGS_BYTES = 24;
    static constexpr int MAX_LIST = 12;

    // One request body ("g r <op> ...") of a logged-in link named nickname;
    // the reply and any pushes go to the outbox.
    void Request(int link, const std::string& nickname, const unsigned char* body, int len);
    // A relay body ("g g ..."): forwarded with the sender byte set to the
    // link's seat, or dropped.
    void Relay(int link, const unsigned char* body, int len);
    // The link closed: a leave without a reply.
    void Closed(int link);

    // Frames waiting to be sent: (link, framed bytes), in order.
    std::vector<std::pair<int, std::string>> TakeOutbox();

private:
    struct Member {
        int link;
        std::string nickname;
        int seat;  // -1 before the start
    };
    struct Room {
        std::string name;
        std::string settings;
        bool started = false;
        std::vector<Member> members;  // the creator first, then in join order
    };

    void Create(int link, const std::string& nickname, const std::string& name, const std::string& settings);
    void List(int link, int count, int start);
    void Join(int link, const std::string& nickname, const std::string& name);
    void Details(int link, const std::string& name);
    void Kick(int link, const std::string& name);
    void Start(int link);
    void Leave(int link, char push);

    Room* FindRoom(const std::string& name);
    Room* RoomOf(int link, size_t* memberIndex = nullptr);
    void Send(int link, const std::string& body);
    void Push(const Room& room, int exceptLink, const std::string& body);

    std::vector<Room> mRooms;  // in creation order
    std::vector<std::pair<int, std::string>> mOutbox;
};
