// Whole-hand playouts: a hand played to its end against three computer
// seats, once for every rule set and seed. The rule set and seed are the
// test's parameter, so each hand is a test of its own that CTest can run
// beside the others. Whatever plays seat 0, a playout checks the same
// invariants: after every server message the plays are legal and this
// device's table equals the server's; the hand never falls silent and ends
// with exactly one seat out.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "support/PlayOracle.h"

class RecordingServer;

struct tHandRules {
    bool stacking, sevenZero, jumpIn, drawType, forcedPlay;
};

struct tPlayout {
    const char* name;  // of the rule set, as a test name part
    tHandRules rules;
    unsigned seed;
};
std::ostream& operator<<(std::ostream& out, const tPlayout& p);

// The seeds; under the address sanitizer, where a hand runs many times
// slower, the first `sanitized` of them only.
std::vector<unsigned> PlayoutSeeds(const std::vector<unsigned>& seeds, size_t sanitized);
// Every rule set with each of PlayoutSeeds(seeds, sanitized).
std::vector<tPlayout> Playouts(const std::vector<unsigned>& seeds, size_t sanitized);
// "stacking_seed3".
std::string PlayoutName(const testing::TestParamInfo<tPlayout>& info);

// Plays a hand frame by frame and checks it.
class PlayoutRun {
public:
    // `first` is the card turned up at the deal; server messages before
    // `from` are taken as read. `checkTables` adds a failure when the two
    // tables differ.
    PlayoutRun(const RecordingServer& server, bool stacking, size_t from, std::function<void()> checkTables);

    // Runs `frame` until `over` holds; the frames it took, or -1 (with a
    // failure) past `limit` frames or after `stall` frames without a server
    // message. Stops early on a failure.
    int Run(const std::function<void()>& frame, const std::function<bool()>& over, int limit, int stall);
    // Checks the messages sent since the last look; whether any but
    // keep-alives came.
    bool Look();
    // The hand is over: the last messages checked, one seat out on the
    // server's table; the seat out, or -1.
    int ExpectOneWinner();
    int Plays() const { return mOracle.Plays(); }

private:
    const RecordingServer& mServer;
    PlayOracle mOracle;
    std::function<void()> mCheckTables;
    size_t mHeard;
    bool mFresh;  // a look since the last frame heard the server
};
