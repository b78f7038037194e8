/*
 * Judges whether a saved match hangs together, from the server's integer record down to the single
 * cards, and changes nothing while doing so. SavedMatchIsValid joins the checks with a
 * short-circuiting chain: the record comes first, then the mode, players and turn state, and the
 * deck count last. One failed check rejects the whole save; no value is repaired or clamped.
 */
#include "ServerRecord.h"

#include "CCard.h"
#include "CGame.h"
#include "CGameProfile.h"
#include "CGameStateMatch.h"
#include "CPlayer.h"
#include "Server.h"

namespace {

// Both ends count as inside.
bool In(int v, int lo, int hi) { return v >= lo && v <= hi; }

bool LocationsArePermutation(const int* rec) {
    bool seen[eLocationCount] = {};
    for (int k = 0; k < Server::SLOT_COUNT; k++) {
        int loc = rec[ServerRecord::eLocation + k];
        // The range test must come first, since loc then indexes seen; a location that two seats
        // claim fails on the second.
        if (!In(loc, eSouth, eEast) || seen[loc])
            return false;
        seen[loc] = true;
    }
    return true;
}

bool IsSingleDeviceMode(int mode) {
    return mode == CGame::eQuickPlay || mode == CGame::eMatchMode || mode == CGame::eMultiPlayerMode ||
           mode == CGame::eCustomMode;
}

// Index of a card's kind in the deck count: wilds by type alone, the others
// by type and colour.
int DeckKind(int type, int color) {
    // A wild may carry a named colour or none and is the same kind either way.
    if (CCard::IsWildType(type))
        return In(color, CCard::eColorNone, CCard::eColorYellow) ? type - CCard::eTypeWild : -1;
    if (!In(type, 0, CCard::eTypeDrawTwo) || !In(color, CCard::eColorBlue, CCard::eColorYellow))
        return -1;
    // Kinds 0 and 1 are the wilds, then comes one block per colour: type 0 of colour 1 is kind 2,
    // type 5 of colour 1 is kind 7.
    return 2 + (color - 1) * (CCard::eTypeDrawTwo + 1) + type;
}

const int kKinds = 2 + 4 * (CCard::eTypeDrawTwo + 1);

int DeckCopies(int kind) {
    if (kind < 2)
        return 4;  // wild, wild draw four
    return (kind - 2) % (CCard::eTypeDrawTwo + 1) == 0 ? 1 : 2;  // one zero a colour
}

bool PlayersAreSound(const sMatch& match) {
    for (int i = 0; i < eLocationCount; i++) {
        const sPlayer& p = match.msPlayer[i];
        if (!In(p.mePlayerType, CPlayer::eHumanPlayer, CPlayer::eNonePlayer) || p.mePlayerLocation != i ||
            !In(p.meDisplayLocation, eSouth, eEast))
            return false;
    }
    return true;
}

}  // namespace

// The null test leads because all later terms read rec. Where -1 is let through it can mean no
// seat, as with the uncalled seat once its catch window closes.
bool ServerRecord::IsValid(const int* rec) {
    return rec && In(rec[ePlayerNum], 0, Server::SLOT_COUNT) && LocationsArePermutation(rec) &&
           rec[eCardID] >= 0 && In(rec[eTurn], 0, 3) && In(rec[eLastTurn], 0, 3) && In(rec[eClientID], -1, 3) &&
           In(rec[ePunish], 0, CCardManager::DECK_SIZE) &&
           In(rec[eDirection], Server::eClockwise, Server::eCounterClockwise) &&
           In(rec[eState], Server::eServerCreateRoom, Server::eServerIGM) &&
           In(rec[eCardType], 0, CCard::eTypeWildDrawFour) &&
           In(rec[eCardColor], CCard::eColorNone, CCard::eColorYellow) && In(rec[eMode], -1, CGame::eCount - 1) &&
           In(rec[eDifficulty], CGameState::eNoChoice, CGameState::eHard) && In(rec[eNotCalled], -1, 3) &&
           In(rec[eGameMode], CGame::eQuickPlay, CGame::eCount - 1) && In(rec[eRoomHost], -1, 3);
}

bool SavedDeckIsValid(const sCardManager& cards) {
    int count[kKinds] = {};
    for (const sCard& c : cards.msCards) {
        // Cards with an owner outside 1 to 6 are not counted, so a real card lost that way shows
        // up as a shortage below.
        if (!In(c.miOwner, 1, 6))
            continue;
        int kind = DeckKind(c.miType, c.miColor);
        // A negative kind must be refused before it indexes count.
        if (kind < 0 || ++count[kind] > DeckCopies(kind))
            return false;
    }
    // Surplus copies have already failed, so this finds kinds that are short.
    for (int kind = 0; kind < kKinds; kind++)
        if (count[kind] != DeckCopies(kind))
            return false;
    return true;
}

bool SavedMatchIsValid(const sMatch& match) {
    const int* rec = match.miServerSaveData;
    // The mode is stored twice, and both copies must agree.
    return ServerRecord::IsValid(rec) && rec[ServerRecord::eGameMode] == match.meGameMode &&
           IsSingleDeviceMode(match.meGameMode) && PlayersAreSound(match) &&
           In(match.meCrtState, CGameStateMatch::eIDLE, CGameStateMatch::eCount - 1) &&
           In(match.meCrtTurn, eSouth, eEast) && In(match.meOldCrtTurn, eSouth, eEast) &&
           In(match.meCrtDirection, CGameStateMatch::eClockwise, CGameStateMatch::eCounterClockwise) &&
           SavedDeckIsValid(match.msCardManager);
}
