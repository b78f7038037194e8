// A game's link to the online service's game server, byte for byte: the
// frames a test writes and the frames it reads back, every wait bounded.
#pragma once

#include <string>

class RawLink {
public:
    explicit RawLink(int port, const char* from = nullptr);
    ~RawLink() { Close(); }
    RawLink(const RawLink&) = delete;
    RawLink& operator=(const RawLink&) = delete;

    void Close();
    bool Send(const std::string& body);
    // The connect handshake ("s w", "s r" with one number, answered "s s").
    bool Establish();
    // The next frame's body; "" when none comes within 5 s.
    std::string Next();
    // Nothing else came before the echo of a keep-alive sent now.
    bool NothingWaiting() { return Send("ga") && Next() == "ga"; }
    // The service closed the link within ms (frames before the close are
    // skipped).
    bool ClosedWithin(int ms);

private:
    int miFd;
    std::string msIn;
};
