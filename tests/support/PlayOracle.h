// Follows the plays the rules server announces to seat 0 and checks each
// against the card it lands on: the same colour or type, or a wild; a jump-in
// only with the same card (any colour for a wild); and while a draw penalty
// stands, only a card that stacks on it, and only with stacking on. A draw
// ends a standing penalty. Failures are reported as test failures.
#pragma once

#include <cstddef>

#include "GameMessages.h"
#include "support/RoomTestSupport.h"

class CCard;

class PlayOracle {
public:
    // `first` is the card turned up at the deal; messages before `from` are
    // taken as read.
    PlayOracle(bool stacking, const CCard* first, size_t from = 0);

    // Checks every message the server has sent since the last call.
    void Read(const RecordingServer& server);
    // The plays checked so far.
    int Plays() const { return mPlays; }

private:
    bool Legal(const tPlayResultMsg& v) const;

    bool mStacking;
    int mType, mColor;
    bool mDrawTwo = false, mDrawFour = false;
    size_t mRead;
    int mPlays = 0;
};
