#include "RoomBoard.h"

#include <algorithm>
#include <cassert>
#include <strings.h>

#include "GameLink.h"

namespace {

// Error reasons the game knows ('j' full, 'c' closed, 's' no such room,
// 'l' no rooms) and one for every other refusal.
const char REASON_FULL = 'j';
const char REASON_CLOSED = 'c';
const char REASON_NO_ROOM = 's';
const char REASON_NO_ROOMS = 'l';
const char REASON_REFUSED = 'u';

// Longest frame body the link carries.
const size_t BODY_LIMIT = 255;
// The relay body's header: "g", "g", recipient, sender seat, length.
const int RELAY_HEADER = 5;
const unsigned char RECIPIENT_HOST = 0;

// Reads the fields of a request body behind its three letters.
class BodyReader {
public:
    BodyReader(const unsigned char* body, int len) : mpBody(body), miLen(len) {}
    bool Str(std::string& out) {
        if (miPos >= miLen || miPos + 1 + mpBody[miPos] > miLen)
            return false;
        int n = mpBody[miPos];
        out.assign(reinterpret_cast<const char*>(mpBody + miPos + 1), size_t(n));
        miPos += 1 + n;
        return true;
    }
    bool Int(int& out) {
        if (miPos + 4 > miLen)
            return false;
        const unsigned char* p = mpBody + miPos;
        out = int((unsigned(p[0]) << 24) | (unsigned(p[1]) << 16) | (unsigned(p[2]) << 8) | unsigned(p[3]));
        miPos += 4;
        return true;
    }
    bool Byte(int& out) {
        if (miPos >= miLen)
            return false;
        out = mpBody[miPos++];
        return true;
    }

private:
    const unsigned char* mpBody;
    int miLen;
    int miPos = 3;
};

std::string Str(const std::string& text) { return char(text.size()) + text; }

std::string Int(int value) {
    unsigned v = unsigned(value);
    return std::string{char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
}

std::string Error(char op, char reason) { return std::string("gr") + op + 'e' + reason; }
std::string Success(char op) { return std::string("gr") + op + 's'; }

// Settings as the list sends them: trailing zero bytes left out (the game
// fills them in again), so that more rooms fit one frame.
std::string Trimmed(const std::string& settings) {
    size_t end = settings.find_last_not_of('\0');
    return end == std::string::npos ? std::string() : settings.substr(0, end + 1);
}

}  // namespace

std::vector<std::pair<int, std::string>> RoomBoard::TakeOutbox() {
    std::vector<std::pair<int, std::string>> out;
    out.swap(mOutbox);
    return out;
}

void RoomBoard::Send(int link, const std::string& body) {
    std::string frame;
    AppendFrame(frame, body);
    mOutbox.emplace_back(link, frame);
}

void RoomBoard::Push(const Room& room, int exceptLink, const std::string& body) {
    for (const Member& m : room.members) {
        if (m.link != exceptLink)
            Send(m.link, body);
    }
}

// Names are compared case aside: a game invitation names the inviter by his
// chat address, which is lower-cased.
RoomBoard::Room* RoomBoard::FindRoom(const std::string& name) {
    for (Room& room : mRooms) {
        if (strcasecmp(room.name.c_str(), name.c_str()) == 0)
            return &room;
    }
    return nullptr;
}

RoomBoard::Room* RoomBoard::RoomOf(int link, size_t* memberIndex) {
    for (Room& room : mRooms) {
        for (size_t i = 0; i < room.members.size(); ++i) {
            if (room.members[i].link != link)
                continue;
            if (memberIndex)
                *memberIndex = i;
            return &room;
        }
    }
    return nullptr;
}

void RoomBoard::Request(int link, const std::string& nickname, const unsigned char* body, int len) {
    if (len < 3)
        return;
    BodyReader read(body, len);
    char op = char(body[2]);
    std::string name, settings;
    int count = 0, start = 0;
    switch (op) {
    case 'c':
        if (read.Str(name) && read.Str(settings) && settings.size() <= size_t(SETTINGS_BYTES))
            return Create(link, nickname, name, settings);
        break;
    case 'l':
        if (read.Byte(count) && read.Int(start))
            return List(link, count, start);
        break;
    case 'j':
        if (read.Str(name))
            return Join(link, nickname, name);
        break;
    case 'd':
        if (read.Str(name))
            return Details(link, name);
        break;
    case 'k':
        if (read.Str(name))
            return Kick(link, name);
        break;
    case 's':
        return Start(link);
    case 'q':
    case 'f':
        if (!RoomOf(link))
            break;
        Send(link, Success(op));
        return Leave(link, op == 'q' ? 'l' : 'f');
    default:
        break;
    }
    Send(link, Error(op, REASON_REFUSED));
}

// The room is named after its creator, whatever name the request carries.
void RoomBoard::Create(int link, const std::string& nickname, const std::string&, const std::string& settings) {
    Leave(link, 'l');
    if (FindRoom(nickname)) {
        Send(link, Error('c', REASON_REFUSED));
        return;
    }
    Room room;
    room.name = nickname;
    room.settings = settings;
    room.settings.resize(size_t(SETTINGS_BYTES), '\0');
    room.members.push_back({link, nickname, -1});
    mRooms.push_back(room);
    Send(link, Success('c'));
}

// Open rooms from the start index on, as many as asked (at most 12) and as
// fit one frame.
void RoomBoard::List(int link, int count, int start) {
    std::vector<const Room*> open;
    for (const Room& room : mRooms) {
        if (!room.started)
            open.push_back(&room);
    }
    std::string heads, tails;
    int listed = 0;
    for (size_t i = size_t(std::max(start, 0)); start >= 0 && i < open.size() && listed < std::min(count, MAX_LIST);
         ++i) {
        std::string head = Str(open[i]->name) + char(open[i]->members.size());
        std::string tail = Str(Trimmed(open[i]->settings));
        if (9 + heads.size() + tails.size() + head.size() + tail.size() > BODY_LIMIT)
            break;
        heads += head;
        tails += tail;
        ++listed;
    }
    if (listed == 0) {
        Send(link, Error('l', REASON_NO_ROOMS));
        return;
    }
    Send(link, Success('l') + char(listed) + Int(start) + heads + tails);
}

void RoomBoard::Join(int link, const std::string& nickname, const std::string& name) {
    // Rooms are found in any case, so "the same room" is the room found, not
    // the same spelling: leaving it below would delete it under the joiner.
    Room* current = RoomOf(link);
    Room* room = FindRoom(name);
    if (current && current == room) {
        Send(link, Success('j'));
        return;
    }
    char refusal = !room ? REASON_NO_ROOM
                   : room->started ? REASON_CLOSED
                   : room->members.size() >= size_t(MAX_SEATS) ? REASON_FULL
                                                                : 0;
    if (refusal) {
        Send(link, Error('j', refusal));
        return;
    }
    Leave(link, 'l');
    room = FindRoom(name);  // leaving may have moved the rooms
    assert(room);  // only the joiner's own room can go, and that is not this one
    Push(*room, -1, "gpj" + std::string(1, '\0') + Str(nickname));
    room->members.push_back({link, nickname, -1});
    Send(link, Success('j'));
}

void RoomBoard::Details(int link, const std::string& name) {
    const Room* room = FindRoom(name);
    if (!room) {
        Send(link, Error('d', REASON_NO_ROOM));
        return;
    }
    std::string body = Success('d') + char(room->members.size());
    for (const Member& m : room->members)
        body += Str(m.nickname);
    Send(link, body + Str(room->settings));
}

// Only the creator kicks, anyone but itself. The kicked link is told, the
// others see a leave; the kicker removes the player on its reply.
void RoomBoard::Kick(int link, const std::string& name) {
    size_t self = 0;
    Room* room = RoomOf(link, &self);
    auto target = room ? std::find_if(room->members.begin(), room->members.end(),
                                      [&](const Member& m) { return m.nickname == name; })
                       : std::vector<Member>::iterator();
    if (!room || self != 0 || target == room->members.end() || target->link == link) {
        Send(link, Error('k', REASON_REFUSED));
        return;
    }
    int kicked = target->link;
    room->members.erase(target);
    Send(link, Success('k'));
    Send(kicked, "gpk" + std::string(1, '\0'));
    Push(*room, link, "gpl" + Str(name));
}

// Only the creator starts; the members take seats in room order, so the
// creator is seat 0, and every member gets the names in seat order.
void RoomBoard::Start(int link) {
    size_t self = 0;
    Room* room = RoomOf(link, &self);
    if (!room || self != 0 || room->started) {
        Send(link, Error('s', room && room->started ? REASON_CLOSED : REASON_REFUSED));
        return;
    }
    room->started = true;
    std::string push = "gps" + std::string(1, char(room->members.size()));
    for (size_t i = 0; i < room->members.size(); ++i) {
        room->members[i].seat = int(i);
        push += Str(room->members[i].nickname);
    }
    Send(link, Success('s'));
    Push(*room, -1, push);
}

// The link leaves its room (if any); the others get the push kind given.
// A creator leaving before the start takes the room away: the others are
// told as if kicked, which ends their session.
void RoomBoard::Leave(int link, char push) {
    size_t index = 0;
    Room* room = RoomOf(link, &index);
    if (!room)
        return;
    std::string nickname = room->members[index].nickname;
    room->members.erase(room->members.begin() + long(index));
    bool deleted = room->members.empty() || (index == 0 && !room->started);
    if (deleted)
        Push(*room, -1, "gpk" + std::string(1, '\0'));
    else
        Push(*room, -1, std::string("gp") + push + Str(nickname));
    if (deleted)
        mRooms.erase(mRooms.begin() + (room - mRooms.data()));
}

void RoomBoard::Closed(int link) { Leave(link, 'l'); }

// Recipient 0 goes to the host (the lowest seat still in the room), a mask
// to the seats whose bits it sets; never back to the sender. A length of 0
// or past the body drops the relay; bytes behind the message are not sent.
void RoomBoard::Relay(int link, const unsigned char* body, int len) {
    size_t index = 0;
    Room* room = RoomOf(link, &index);
    if (!room || !room->started || len < RELAY_HEADER || body[4] == 0 || RELAY_HEADER + body[4] > len)
        return;
    int sender = room->members[index].seat;
    std::string relayed(reinterpret_cast<const char*>(body), size_t(RELAY_HEADER + body[4]));
    relayed[3] = char(sender);
    unsigned char recipient = body[2];
    const Member* host = &*std::min_element(room->members.begin(), room->members.end(),
                                            [](const Member& a, const Member& b) { return a.seat < b.seat; });
    for (const Member& m : room->members) {
        bool wanted = recipient == RECIPIENT_HOST ? &m == host : (recipient >> m.seat) & 1;
        if (wanted && m.seat != sender)
            Send(m.link, relayed);
    }
}
