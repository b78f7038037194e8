/*
 * Keeps an IPv4 address and port in network byte order and converts at the edges, so an end point
 * can be handed straight to the socket calls. The address comes from a host-order number, from
 * dotted text or from a name lookup, which can block. The port and broadcast settings are
 * process-wide variables beside it; changing one does not touch end points built earlier.
 */
#include "EndPoint.h"

#include <arpa/inet.h>
#include <cstdio>
#include <cstring>
#include <netdb.h>

#include "Socket.h"

namespace {
int gGamePort = GAME_PORT_DEFAULT;
int gRoomPort = ROOM_BROADCAST_PORT;
unsigned long gRoomAddress = INADDR_BROADCAST;

bool IsDottedText(const char* text) {
    for (const char* p = text; *p; p++)
        if (!((*p >= '0' && *p <= '9') || *p == '.'))
            return false;
    return true;
}
}  // namespace

int NET_GetGamePort() { return gGamePort; }
void NET_SetGamePort(int port) { gGamePort = port; }
int NET_GetRoomPort() { return gRoomPort; }
void NET_SetRoomPort(int port) { gRoomPort = port; }
unsigned long NET_GetRoomBroadcastAddress() { return gRoomAddress; }
void NET_SetRoomBroadcastAddress(unsigned long address) { gRoomAddress = address; }

EndPoint::EndPoint() { Clear(); }

EndPoint::EndPoint(unsigned long address, int port, int family) {
    Clear();
    Address(address);
    Port(port);
    Family(family);
}

// The port is set after the address because a failed lookup clears the whole end point, port
// included. The lookup's result is not passed on: an unresolved name leaves address 0 with the
// given port.
EndPoint::EndPoint(const char* address, int port, int family) {
    Clear();
    Address(address);
    Port(port);
    Family(family);
}

void EndPoint::Clear() {
    memset(&end_point_, 0, sizeof(end_point_));
    end_point_.sin_family = AF_INET;
}

int EndPoint::Family(int family) {
    end_point_.sin_family = (sa_family_t)family;
    return 0;
}

int EndPoint::Port(int port) {
    end_point_.sin_port = htons((uint16_t)port);
    return 0;
}

int EndPoint::GetPort() const { return ntohs(end_point_.sin_port); }

bool EndPoint::SameAs(const EndPoint& other) const {
    return end_point_.sin_addr.s_addr == other.end_point_.sin_addr.s_addr &&
           end_point_.sin_port == other.end_point_.sin_port;
}

EndPoint EndPoint::LocalOf(int fd) {
    EndPoint local;
    // A negative descriptor or a failed query gives address 0 and port 0.
    if (fd < 0 || ff_sockname(fd, local) < 0)
        local.Clear();
    return local;
}

int EndPoint::Address(unsigned long address) {
    printf("\n--connect addr 0x%lx\n", address);
    // 0x7f000001 is stored as the bytes 127, 0, 0, 1.
    end_point_.sin_addr.s_addr = htonl((uint32_t)address);
    return 0;
}

int EndPoint::Address(const char* address) {
    if (!address)
        address = "";
    if (IsDottedText(address)) {
        end_point_.sin_addr.s_addr = inet_addr(address);
        return 0;
    }
    addrinfo hints = {};
    hints.ai_family = AF_INET;
    addrinfo* found = nullptr;
    if (getaddrinfo(address, nullptr, &hints, &found) != 0 || !found) {
        Clear();
        return -1;
    }
    int result = -2;
    // The length is checked before the cast, and only the first address found is used.
    if (found->ai_addrlen == sizeof(sockaddr_in)) {
        end_point_.sin_addr = reinterpret_cast<sockaddr_in*>(found->ai_addr)->sin_addr;
        result = 0;
    }
    freeaddrinfo(found);
    return result;
}

bool EndPoint::IsLoopback() const { return (ntohl(end_point_.sin_addr.s_addr) >> 24) == 127; }

const char* EndPoint::GetString() const {
    static char text[1024];
    // Network order puts the first number of the quad at the lowest address, whatever the host's
    // byte order.
    const unsigned char* a = reinterpret_cast<const unsigned char*>(&end_point_.sin_addr.s_addr);
    snprintf(text, sizeof(text), "%d.%d.%d.%d:%d", a[0], a[1], a[2], a[3], GetPort());
    return text;
}

const char* EndPoint::GetStringIP() const {
    static char text[1024];
    const unsigned char* a = reinterpret_cast<const unsigned char*>(&end_point_.sin_addr.s_addr);
    snprintf(text, sizeof(text), "%d.%d.%d.%d", a[0], a[1], a[2], a[3]);
    return text;
}
