/*
 * A constant table indexed by round number, read through one bounds-checked lookup that hands out
 * pointers into it.
 */
#include "CareerRounds.h"

namespace {
// The row order is the round number, so rows must not be moved; row 4, for example, is three seats
// with both stacking rules on.
const tCareerRound kCareerRounds[CGameState::eRound_Count] = {
    {CGameStateMatch::eTWO_PLAYER, {0, 0, 0, 0, 0}},   {CGameStateMatch::eTWO_PLAYER, {0, 0, 0, 0, 0}},
    {CGameStateMatch::eTHIRD_PLAYER, {0, 0, 0, 0, 0}}, {CGameStateMatch::eTHIRD_PLAYER, {0, 0, 0, 0, 0}},
    {CGameStateMatch::eTHIRD_PLAYER, {1, 1, 0, 0, 0}}, {CGameStateMatch::eTHIRD_PLAYER, {0, 0, 1, 1, 0}},
    {CGameStateMatch::eTHIRD_PLAYER, {0, 0, 0, 0, 1}}, {CGameStateMatch::eFOUR_PLAYER, {0, 0, 0, 0, 0}},
    {CGameStateMatch::eFOUR_PLAYER, {1, 1, 0, 0, 0}},  {CGameStateMatch::eFOUR_PLAYER, {0, 0, 1, 1, 0}},
    {CGameStateMatch::eFOUR_PLAYER, {0, 0, 0, 0, 1}},  {CGameStateMatch::eFOUR_PLAYER, {1, 1, 1, 1, 0}},
    {CGameStateMatch::eFOUR_PLAYER, {0, 0, 1, 1, 1}},  {CGameStateMatch::eFOUR_PLAYER, {1, 1, 0, 0, 1}},
    {CGameStateMatch::eFOUR_PLAYER, {1, 1, 1, 1, 1}},
};
}  // namespace

const tCareerRound* CareerRound(int round) {
    if (round < CGameState::eRound_1 || round >= CGameState::eRound_Count)
        return nullptr;
    // Points into static storage, so the caller must not free it.
    return &kCareerRounds[round];
}
