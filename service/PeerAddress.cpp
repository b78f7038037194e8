/*
 * Converts between socket addresses, text, numbers and the one sixteen-byte form that comparison
 * and hashing use. IPv4 input goes through Mapped, which writes the prefix that IsV4 later looks
 * for. Numbers are in host order at the interface, so the socket calls' network order is converted
 * at each crossing.
 */
#include "PeerAddress.h"

#include <arpa/inet.h>
#include <cstring>
#include <netinet/in.h>

namespace {

// ::ffff:0:0/96, the IPv4-mapped prefix.
const uint8_t MAPPED_PREFIX[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff};

}  // namespace

PeerAddress::PeerAddress(uint32_t v4) {
    // 0 leaves all bytes zero, which IsNone reports; Mapped(0) has the prefix and is not none.
    if (v4 != 0)
        *this = Mapped(v4);
}

PeerAddress PeerAddress::Mapped(uint32_t v4) {
    PeerAddress address;
    memcpy(address.mBytes.data(), MAPPED_PREFIX, sizeof(MAPPED_PREFIX));
    // Highest byte first: 0x7F000001 gives 127, 0, 0, 1 in bytes 12 to 15.
    for (int i = 0; i < 4; ++i)
        address.mBytes[size_t(12 + i)] = uint8_t(v4 >> (24 - 8 * i));
    return address;
}

bool PeerAddress::Parse(const std::string& text, PeerAddress& out) {
    in_addr v4 = {};
    in6_addr v6 = {};
    if (text.size() > INET6_ADDRSTRLEN)
        return false;
    if (inet_pton(AF_INET, text.c_str(), &v4) == 1) {
        out = Mapped(ntohl(v4.s_addr));
        return true;
    }
    if (inet_pton(AF_INET6, text.c_str(), &v6) != 1)
        return false;
    memcpy(out.mBytes.data(), v6.s6_addr, 16);
    return true;
}

PeerAddress PeerAddress::FromSocket(const sockaddr* address) {
    PeerAddress peer;
    if (address->sa_family == AF_INET) {
        sockaddr_in v4;
        // Copied out instead of cast, which avoids alignment and aliasing trouble. The port is
        // dropped.
        memcpy(&v4, address, sizeof(v4));
        peer = Mapped(ntohl(v4.sin_addr.s_addr));
    } else if (address->sa_family == AF_INET6) {
        sockaddr_in6 v6;
        memcpy(&v6, address, sizeof(v6));
        memcpy(peer.mBytes.data(), v6.sin6_addr.s6_addr, 16);
    }
    return peer;
}

bool PeerAddress::IsV4() const { return memcmp(mBytes.data(), MAPPED_PREFIX, sizeof(MAPPED_PREFIX)) == 0; }

uint32_t PeerAddress::V4() const {
    if (!IsV4())
        return 0;
    return uint32_t(mBytes[12]) << 24 | uint32_t(mBytes[13]) << 16 | uint32_t(mBytes[14]) << 8 | mBytes[15];
}

PeerAddress PeerAddress::LimitKey() const {
    // Must come first: mapped addresses share their first eight bytes, so the clearing below would
    // make all IPv4 callers one.
    if (IsV4())
        return *this;
    PeerAddress network = *this;
    // 2001:db8:1:2:3:4:5:6 becomes 2001:db8:1:2::.
    for (size_t i = 8; i < 16; ++i)
        network.mBytes[i] = 0;
    return network;
}

std::string PeerAddress::Text() const {
    char text[INET6_ADDRSTRLEN] = {};
    if (IsV4()) {
        in_addr v4 = {htonl(V4())};
        inet_ntop(AF_INET, &v4, text, sizeof(text));
    } else {
        inet_ntop(AF_INET6, mBytes.data(), text, sizeof(text));
    }
    return text;
}

size_t std::hash<PeerAddress>::operator()(const PeerAddress& address) const {
    // FNV-1a over the sixteen bytes.
    uint64_t hash = 1469598103934665603ull;
    // Reads the same bytes operator== compares, so equal addresses hash alike.
    for (uint8_t b : address.Bytes())
        hash = (hash ^ b) * 1099511628211ull;
    return size_t(hash);
}
