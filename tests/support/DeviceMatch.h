// The match screen of a headless device program (the LAN and online checks):
// made as the frame loop makes it when a room starts, run a frame at a time
// with this device's turns played at once, and its table written out by
// seat, the same on every device of the match.
#pragma once

#include <string>

class CGame;
class CGameStateMatch;
class Client;

class DeviceMatch {
public:
    // Draws nothing: the match canvas records into a sink. Call once.
    static void QuietCanvas();
    static void CloseCanvas();

    explicit DeviceMatch(CGame* game);
    ~DeviceMatch();
    DeviceMatch(const DeviceMatch&) = delete;
    DeviceMatch& operator=(const DeviceMatch&) = delete;

    CGameStateMatch* Match() const { return mpMatch; }
    // This device's copy of the match by seat: hand sizes, turn, direction,
    // colour, pile ends and sizes.
    std::string Table(const Client& c) const;
    // The match screen's frame; on this device's turn it plays the first card
    // that follows, else a wild, as if tapped; without one its time runs out
    // at once and the screen draws or takes what is owed. The seat whose hand
    // is empty, once, when the hand is over; -1 otherwise.
    int Frame(Client* own);
    bool Over() const { return mbOver; }

private:
    int EmptyHand(const Client& own) const;

    CGameStateMatch* mpMatch;
    bool mbOver = false;
};
