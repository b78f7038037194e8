// A hostile member of an online room for the online checks: a raw link to
// the service's game server, written here frame by frame, that joins a room
// and relays what an honest game never sends. Commands from standard input,
// one a line:
//   join ROOM    log in (web, then the game server) and join ROOM
//   fake         relay server messages down (a deal, a turn) to everyone and
//                to seat 1, claim other sender seats, send bad lengths, and
//                relay moves for seats 0 and 1 up to the host
//   ready        tell the host this seat has loaded (2109)
//   moves        relay moves for seats 0 and 1 up to the host, with action
//                numbers around the last turn's the host announced
//   leave        close the link
//   quit         end
// Usage: online_rogue NAME PASSWORD GAME_PORT WEB_PORT PRODUCT (more arguments
// are not used)
// Prints: ready | joined | join failed | join refused | started seat N | sent WHAT | turn N SEAT (each
// turn the host announces) | closed.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "GameMessages.h"
#include "support/NetTestSupport.h"
#include "support/OnlineService.h"

namespace {

const int kWebWaitMs = 60000;

std::string Str(const std::string& text) { return char(text.size()) + text; }

std::string Int(int v) { return std::string{char(v >> 24), char(v >> 16), char(v >> 8), char(v)}; }

std::string Bytes(Message& m) {
    m.setHeader();
    return std::string(reinterpret_cast<const char*>(m.data()), size_t(m.length()));
}

// A relay body as the game builds it, with any sender and length bytes.
std::string Relay(int recipient, int sender, const std::string& msg, int length) {
    return std::string("gg") + char(recipient) + char(sender) + char(length) + msg;
}

struct Rogue {
    std::string name, password, product;
    int gamePort = 0, webPort = 0;
    int fd = -1;
    std::string in;
    int seat = -1;
    int lastN = 0;
    bool quit = false;
};

void Say(const std::string& line) {
    printf("%s\n", line.c_str());
    fflush(stdout);
}

bool Send(Rogue& r, const std::string& body) {
    std::string frame = char(body.size()) + body;
    return r.fd >= 0 && body.size() <= 255 && send(r.fd, frame.data(), frame.size(), MSG_NOSIGNAL) == ssize_t(frame.size());
}

std::string WebUid(const Rogue& r) {
    std::string text = "f|15|i|" + r.product + "|u|" + r.name + "|p|" + r.password + "|n|0|";
    // A loaded machine hashes the password slowly.
    std::string line = ServiceWebReply(r.webPort, text, kWebWaitMs);
    const std::string head = "f|15|r|s|u|";
    if (line.compare(0, head.size(), head) != 0 || line.back() != '|')
        return "";
    return line.substr(head.size(), line.find('|', head.size()) - head.size());
}

void Join(Rogue& r, const std::string& room) {
    std::string uid = WebUid(r);
    r.fd = RawConnect(r.gamePort);
    if (uid.empty() || r.fd < 0) {
        Say("join failed");
        return;
    }
    Send(r, "sw" + Int(4321));
    Send(r, "sr" + Int(4321));
    Send(r, "gri" + Str(uid) + Int(0));
    Send(r, "grj" + Str(room));
}

// Moves an honest client sends only for its own seat: 48 relays, for action
// numbers around the last one announced (the deal announces none).
void MovesForOthers(Rogue& r) {
    for (int n = r.lastN - 1; n <= r.lastN + 2; n++) {
        for (int seat = 0; seat < 2; seat++) {
            Message draw(true), pass(true), play(true);
            MSG_BuildDrawRequest(draw, {n, seat, 1, 0});
            MSG_BuildPassTurn(pass, {n, seat});
            MSG_BuildPlayCard(play, {n, seat, 0, 0, 0, 0, -1});
            for (Message* m : {&draw, &pass, &play}) {
                Send(r, Relay(0, r.seat, Bytes(*m), m->length()));
                Send(r, Relay(0, seat, Bytes(*m), m->length()));  // a sender byte that is not its own
            }
        }
    }
}

// Server messages from a seat that does not host, and lengths that lie.
void Fake(Rogue& r) {
    tDealMsg deal = {};
    for (int seat = 0; seat < MSG_SEATS; seat++) {
        deal.hands[seat].seat = seat;
        deal.hands[seat].count = 3;
        for (int k = 0; k < 3; k++)
            deal.hands[seat].cards[k] = {k, k + 1, seat % 4};
    }
    deal.pile = {0, 5, 1};
    Message dealMsg(true), turn(true);
    MSG_BuildDeal(dealMsg, deal);
    MSG_BuildChangeTurn(turn, {7, 1});
    for (Message* m : {&dealMsg, &turn}) {
        std::string bytes = Bytes(*m);
        for (int recipient : {0x7F, 0x02, 0x01}) {
            Send(r, Relay(recipient, r.seat, bytes, m->length()));
            Send(r, Relay(recipient, 0, bytes, m->length()));  // claims the host's seat
        }
    }
    Message passMsg(true);
    MSG_BuildPassTurn(passMsg, {0, 0});
    std::string pass = Bytes(passMsg);
    Send(r, Relay(0x7F, 0, pass, 0));
    Send(r, Relay(0x7F, 0, pass, 200));
    Send(r, Relay(0, 0, pass, 0));
    Send(r, Relay(0, 0, pass, 200));
    MovesForOthers(r);
}

void Command(Rogue& r, const std::string& line) {
    if (line.rfind("join ", 0) == 0) {
        Join(r, line.substr(5));
    } else if (line == "fake") {
        Fake(r);
        Say("sent fake");
    } else if (line == "ready") {
        Message ready(true);
        MSG_Begin(ready, eCMsgLoadResReady);
        Send(r, Relay(0, r.seat, Bytes(ready), ready.length()));
        Say("sent ready");
    } else if (line == "moves") {
        MovesForOthers(r);
        Say("sent moves");
    } else if (line == "leave") {
        close(r.fd);
        r.fd = -1;
        Say("closed");
    } else if (line == "quit") {
        r.quit = true;
    }
}

// A start push names this seat; the host's turns give the action number.
void Frame(Rogue& r, const std::string& body) {
    if (body == "grjs") {
        Say("joined");
    } else if (body.compare(0, 4, "grie") == 0 || body.compare(0, 4, "grje") == 0) {
        Say("join refused");
    } else if (body.compare(0, 3, "gps") == 0 && body.size() >= 4) {
        size_t at = 4;
        for (int i = 0; i < (unsigned char)body[3] && at < body.size(); i++) {
            size_t len = (unsigned char)body[at];
            if (body.compare(at + 1, len, r.name) == 0 && len == r.name.size())
                r.seat = i;
            at += 1 + len;
        }
        Say("started seat " + std::to_string(r.seat));
    } else if (body.compare(0, 2, "gg") == 0 && body.size() > 5) {
        Message m(false);
        m.setData(body.data() + 5, int(body.size()) - 5);
        tNumberSeatMsg turn;
        if (MSG_ReadCode(m) == eSMsgChangeTurn && MSG_ReadNumberSeat(m, turn)) {
            r.lastN = turn.n;
            Say("turn " + std::to_string(turn.n) + " " + std::to_string(turn.seat));
        }
    }
}

void ReadLink(Rogue& r) {
    char buf[2048];
    ssize_t n = recv(r.fd, buf, sizeof buf, MSG_DONTWAIT);
    if (n <= 0)
        return;
    r.in.append(buf, size_t(n));
    while (!r.in.empty() && r.in.size() >= 1 + size_t((unsigned char)r.in[0])) {
        size_t len = (unsigned char)r.in[0];
        std::string body = r.in.substr(1, len);
        r.in.erase(0, 1 + len);
        Frame(r, body);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 6) {
        fprintf(stderr, "usage: online_rogue NAME PASSWORD GAME_PORT WEB_PORT PRODUCT\n");
        return 2;
    }
    Rogue r;
    r.name = argv[1];
    r.password = argv[2];
    r.gamePort = atoi(argv[3]);
    r.webPort = atoi(argv[4]);
    r.product = argv[5];
    Say("ready");
    std::string pending;
    // Ends by itself after twenty minutes at most.
    for (int tick = 0; tick < 12000 && !r.quit; tick++) {
        pollfd p[2] = {{0, POLLIN, 0}, {r.fd, POLLIN, 0}};
        int ready = poll(p, r.fd >= 0 ? 2 : 1, 100);
        if (ready > 0 && (p[0].revents & (POLLIN | POLLHUP))) {
            char c;
            if (read(0, &c, 1) != 1)
                break;
            if (c == '\n') {
                Command(r, pending);
                pending.clear();
            } else {
                pending += c;
            }
        }
        if (r.fd >= 0) {
            ReadLink(r);
            if (tick % 10 == 0)
                Send(r, "ga");
        }
    }
    if (r.fd >= 0)
        close(r.fd);
    return 0;
}
