// An IPv4 address and port in the standard socket-address layout, with text
// forms; and the TCP port of the match protocol, a setting so that several
// servers can run side by side.
#pragma once

#include <netinet/in.h>
#include <sys/socket.h>

const int GAME_PORT_DEFAULT = 8111;
const int ROOM_BROADCAST_PORT = 8112;
// The TCP port the rules server listens on and the clients connect to. 0 lets
// the next server take a free port, which it then stores here.
int NET_GetGamePort();
void NET_SetGamePort(int port);
// The UDP port of the room broadcast and the address it is sent to (host
// order; every device of the local network by default). A port of 0 lets the
// next room listener take a free port, which it then stores here.
int NET_GetRoomPort();
void NET_SetRoomPort(int port);
unsigned long NET_GetRoomBroadcastAddress();
void NET_SetRoomBroadcastAddress(unsigned long address);

class EndPoint {
public:
    EndPoint();
    EndPoint(unsigned long address, int port, int family = AF_INET);
    EndPoint(const char* address, int port, int family = AF_INET);

    void Clear();
    int Family(int family);
    int Port(int port);
    int GetPort() const;
    // A host-order address.
    int Address(unsigned long address);
    // A dotted quad, or a host name to resolve: -1 when it does not resolve,
    // -2 when it is not an IPv4 address.
    int Address(const char* address);
    // The address as stored (network byte order).
    unsigned long GetIP() const { return end_point_.sin_addr.s_addr; }
    bool IsLoopback() const;
    // The same address and port.
    bool SameAs(const EndPoint& other) const;
    // The local end of a socket (the address and port it is bound to).
    static EndPoint LocalOf(int fd);
    operator sockaddr*() { return reinterpret_cast<sockaddr*>(&end_point_); }
    operator const sockaddr*() const { return reinterpret_cast<const sockaddr*>(&end_point_); }
    // "a.b.c.d:port" and "a.b.c.d", each in a static buffer of its own that
    // the next call overwrites.
    const char* GetString() const;
    const char* GetStringIP() const;

private:
    sockaddr_in end_point_;
};
