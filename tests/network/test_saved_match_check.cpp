// The check a saved match passes before it is resumed: a damaged or foreign
// record of any kind is refused as a whole.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <memory>
#include <utility>

#include "CCard.h"
#include "CGame.h"
#include "CGameProfile.h"
#include "CGameStateMatch.h"
#include "CPlayer.h"
#include "Server.h"
#include "ServerRecord.h"
#include "support/SavedMatch.h"

namespace {
// Each call fills a new record on the heap, so a case can damage its copy and the next one still
// starts from a sound match.
std::unique_ptr<sMatch> SoundMatch() {
    auto m = std::make_unique<sMatch>();
    FillSoundSavedMatch(*m);
    return m;
}

// Hands back a reference into the match itself, so assigning to the result changes the record
// under test. Cards with owner 0 are passed over. A case has to name a card the sound match holds,
// since a miss yields slot 139 and the damage would land there.
sCard& FirstOf(sMatch& m, int type, int color) {
    for (sCard& c : m.msCardManager.msCards)
        if (c.miOwner && c.miType == type && c.miColor == color)
            return c;
    return m.msCardManager.msCards[139];
}
}  // namespace

TEST(SavedMatchCheck, AWholeDeckAndSoundRecordPass) {
    auto m = SoundMatch();
    EXPECT_TRUE(SavedMatchIsValid(*m));
    // Unknown owners are skipped by the resume, so they do not count here.
    m->msCardManager.msCards[120].miOwner = 9;
    // Slot 120 is not one of the cards the deck needs, so even a nonsense type there must not
    // matter. The same kind of owner change on a needed card is refused below, because the deck is
    // then one short.
    m->msCardManager.msCards[120].miType = 99;
    EXPECT_TRUE(SavedMatchIsValid(*m));
    // The mode is stored in the match and again in the server's record, and both are set together
    // because a record whose two copies differ is refused.
    m->meGameMode = m->miServerSaveData[ServerRecord::eGameMode] = CGame::eMultiPlayerMode;
    EXPECT_TRUE(SavedMatchIsValid(*m));
}

TEST(SavedMatchCheck, DamagedOrForeignMatchesAreRefused) {
    // Each entry pairs a label with one kind of damage. The doubled card keeps the total
    // unchanged: a red 1 becomes a second red 0, so counting cards alone would not catch it. The
    // LAN and online cases set both copies of the mode, so the refusal comes from the mode and not
    // from a mismatch.
    const std::pair<const char*, std::function<void(sMatch&)>> cases[] = {
        {"a card missing", [](sMatch& m) { FirstOf(m, 5, CCard::eColorRed).miOwner = 0; }},
        {"a card lost to an unknown owner", [](sMatch& m) { FirstOf(m, 5, CCard::eColorRed).miOwner = 7; }},
        {"a card doubled", [](sMatch& m) { FirstOf(m, 0, CCard::eColorRed).miType = 0; FirstOf(m, 1, CCard::eColorRed).miType = 0; }},
        {"a 109th card", [](sMatch& m) { m.msCardManager.msCards[130] = FirstOf(m, 3, CCard::eColorBlue); }},
        {"type unknown", [](sMatch& m) { FirstOf(m, 7, CCard::eColorBlue).miType = 15; }},
        {"negative type", [](sMatch& m) { FirstOf(m, 7, CCard::eColorBlue).miType = -1; }},
        {"coloured card without colour", [](sMatch& m) { FirstOf(m, 7, CCard::eColorBlue).miColor = 0; }},
        {"colour unknown", [](sMatch& m) { FirstOf(m, CCard::eTypeWild, 0).miColor = 5; }},
        {"locations not a permutation", [](sMatch& m) { m.miServerSaveData[ServerRecord::eLocation + 2] = 0; }},
        {"server state unknown", [](sMatch& m) { m.miServerSaveData[ServerRecord::eState] = 9; }},
        {"turn out of range", [](sMatch& m) { m.miServerSaveData[ServerRecord::eTurn] = 4; }},
        {"player at another location", [](sMatch& m) { std::swap(m.msPlayer[1], m.msPlayer[2]); }},
        {"player type unknown", [](sMatch& m) { m.msPlayer[3].mePlayerType = 3; }},
        {"display location unknown", [](sMatch& m) { m.msPlayer[0].meDisplayLocation = -1; }},
        {"match state unknown", [](sMatch& m) { m.meCrtState = CGameStateMatch::eCount; }},
        {"match turn unknown", [](sMatch& m) { m.meCrtTurn = 4; }},
        {"match direction unknown", [](sMatch& m) { m.meCrtDirection = -1; }},
        {"record of another game mode", [](sMatch& m) { m.miServerSaveData[ServerRecord::eGameMode] = CGame::eCustomMode; }},
        {"a LAN match", [](sMatch& m) { m.meGameMode = m.miServerSaveData[ServerRecord::eGameMode] = CGame::eMultiPlayer_Wifi; }},
        {"an online match", [](sMatch& m) { m.meGameMode = m.miServerSaveData[ServerRecord::eGameMode] = CGame::eMultiPlayer_Online; }},
        {"a blank record", [](sMatch& m) { m = sMatch(); }},
    };
    for (const auto& c : cases) {
        auto m = SoundMatch();
        c.second(*m);
        EXPECT_FALSE(SavedMatchIsValid(*m)) << c.first;
    }
}

// The fuzz target's sound seed is made by a script that lays the record out
// by hand; it must be a match the check lets through, or the fuzzer never
// reaches the checks behind it.
TEST(SavedMatchCheck, TheFuzzSeedOfASoundMatchPasses) {
    std::string path = std::string(ZAX_SOURCE_DIR) + "tests/fuzz/corpus/fuzz_match_record/sound";
    std::ifstream in(path, std::ios::binary);
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration. A file that cannot be opened gives an empty string.
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Checked before deserialize, and fatally, so a missing or short seed never reaches it with
    // fewer bytes than a record takes.
    ASSERT_EQ(bytes.size(), (size_t)sMatch::getSerializedSize()) << path;
    auto m = std::make_unique<sMatch>();
    m->deserialize(bytes.data(), 0);
    EXPECT_TRUE(SavedMatchIsValid(*m));
    EXPECT_EQ(m->meCrtState, CGameStateMatch::ePlayCards);
}
