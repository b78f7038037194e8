/*
 * Turns seeds into test parameters, one for each pairing with a rule set, and drives a hand while
 * listening to the server. Run calls the frame function and then Look, which moves mHeard past the
 * new entries of the server's sent list and sets the oracle and the table check to work on them.
 * mFresh carries news from a Look made inside the frame to the stall count in Run, which then
 * clears it. ExpectOneWinner comes after Run and reads the server's own hands.
 */
#include "support/Playout.h"

#include <algorithm>

#include "CCardList.h"
#include "CCardManager.h"
#include "GameMessages.h"
#include "support/RoomTestSupport.h"

#if defined(__SANITIZE_ADDRESS__)
#define ZAX_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZAX_ADDRESS_SANITIZER 1
#endif
#endif

namespace {
struct tRuleSet {
    const char* name;
    tHandRules rules;
};
const tRuleSet kRuleSets[] = {
    {"none", {false, false, false, false, false}},
    {"stacking", {true, false, false, false, false}},
    {"sevenZero", {false, true, false, false, false}},
    {"jumpIn", {false, false, true, false, false}},
    {"drawType", {false, false, false, true, false}},
    {"forcedPlay", {false, false, false, false, true}},
    {"all", {true, true, true, true, true}},
};
}  // namespace

std::ostream& operator<<(std::ostream& out, const tPlayout& p) { return out << p.name << " seed " << p.seed; }

std::vector<unsigned> PlayoutSeeds(const std::vector<unsigned>& seeds, size_t sanitized) {
    size_t count = seeds.size();
#ifdef ZAX_ADDRESS_SANITIZER
    count = std::min(count, sanitized);
#endif
    // The min keeps the end iterator within seeds. With seeds {1, 2, 3} and sanitized 2, an
    // address sanitizer build gives {1, 2} and other builds give all three.
    return std::vector<unsigned>(seeds.begin(), seeds.begin() + static_cast<long>(count));
}

std::vector<tPlayout> Playouts(const std::vector<unsigned>& seeds, size_t sanitized) {
    std::vector<tPlayout> out;
    for (const tRuleSet& set : kRuleSets)
        for (unsigned seed : PlayoutSeeds(seeds, sanitized))
            out.push_back({set.name, set.rules, seed});
    return out;
}

std::string PlayoutName(const testing::TestParamInfo<tPlayout>& info) {
    return std::string(info.param.name) + "_seed" + std::to_string(info.param.seed);
}

// The server must have dealt before this is built, since the first card is read from its discard
// pile here. The server is held by reference and must outlive the run.
PlayoutRun::PlayoutRun(const RecordingServer& server, bool stacking, size_t from, std::function<void()> checkTables)
    : mServer(server),
      mOracle(stacking, server.mpServerCardManager->mpDiscardPile->CardAt(0), from),
      mCheckTables(std::move(checkTables)),
      mHeard(from),
      mFresh(false) {}

bool PlayoutRun::Look() {
    bool heard = false;
    // Goes through to the end even after a hit, so mHeard ends at the size of the list and no
    // message is counted twice. Keep-alives are passed over too, but alone they trigger no check.
    for (; mHeard < mServer.sent.size(); mHeard++)
        heard = heard || mServer.sent[mHeard].code() != eSMsgKeepAlive;
    if (!heard)
        return false;
    mFresh = true;
    mOracle.Read(mServer);
    mCheckTables();
    return true;
}

int PlayoutRun::Run(const std::function<void()>& frame, const std::function<bool()>& over, int limit, int stall) {
    int quiet = 0;
    for (int n = 1; n <= limit && quiet < stall; n++) {
        frame();
        // The frame may have looked itself: what counts is whether the
        // server spoke since the last frame, whoever read it.
        Look();
        // With stall 3, three frames in a row without news bring quiet to 3 and end the loop; one
        // message in between starts the count at 0 again.
        quiet = mFresh ? 0 : quiet + 1;
        mFresh = false;
        if (over())
            return n;
        // Tested after over(), so a hand that ends in the same frame as a failure still gives its
        // frame count.
        if (testing::Test::HasFailure())
            return -1;
    }
    // When the limit and the stall are reached in the same frame, the stall is the one reported.
    ADD_FAILURE() << (quiet < stall ? "the hand did not end" : "the hand stalled");
    return -1;
}

int PlayoutRun::ExpectOneWinner() {
    Look();
    EXPECT_TRUE(mServer.mbGameOver);
    int winner = -1, out = 0;
    for (int seat = 0; seat < 4; seat++) {
        if (mServer.mpServerCardManager->mpPlayerCards[seat]->GetLength() == 0) {
            winner = seat;
            out++;
        }
    }
    EXPECT_EQ(out, 1);
    EXPECT_GT(mOracle.Plays(), 0);
    // winner holds the last empty hand found, so it means something only when exactly one was
    // found.
    return out == 1 ? winner : -1;
}
