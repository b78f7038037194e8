// A caller's address, IPv4 or IPv6, in one form: an IPv4 address is held as
// its IPv4-mapped IPv6 form, so that a caller counts as the same address
// whichever listener (IPv4, or IPv6 taking both) accepted it.
#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <cstdint>
#include <string>

struct sockaddr;

class PeerAddress {
public:
    PeerAddress() = default;
    // An IPv4 address as a number in host order (0: no address).
    PeerAddress(uint32_t v4);  // NOLINT: every IPv4 number is an address
    // The same, 0 being 0.0.0.0.
    static PeerAddress Mapped(uint32_t v4);

    // Dotted IPv4 or IPv6 text; false (out unchanged) for anything else.
    static bool Parse(const std::string& text, PeerAddress& out);
    // The address of an accepted or bound socket (IPv4 or IPv6); none for
    // another family.
    static PeerAddress FromSocket(const sockaddr* address);

    bool IsV4() const;
    // The IPv4 number (host order) of an IPv4 address; 0 for IPv6.
    uint32_t V4() const;
    bool IsNone() const { return *this == PeerAddress(); }
    // What the limits on one caller count: a whole IPv4 address, and an IPv6
    // address's /64 network, since one subscriber's line is given a whole one.
    PeerAddress LimitKey() const;
    const std::array<uint8_t, 16>& Bytes() const { return mBytes; }
    // Dotted IPv4 text, or IPv6 text.
    std::string Text() const;

    bool operator==(const PeerAddress& other) const { return mBytes == other.mBytes; }
    bool operator!=(const PeerAddress& other) const { return mBytes != other.mBytes; }

private:
    std::array<uint8_t, 16> mBytes{};
};

namespace std {
template <>
struct hash<PeerAddress> {
    size_t operator()(const PeerAddress& address) const;
};
}  // namespace std
