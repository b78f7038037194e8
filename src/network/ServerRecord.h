// The rules server's hand state as 40 ints: what a saved match keeps of the
// server, and what a new LAN host rebuilds its server from. The checks here
// run before any record is used, for the record may come from a damaged or
// foreign save file.
#pragma once

struct sCardManager;
struct sMatch;

namespace ServerRecord {

const int SIZE = 40;

enum EIndex {
    ePlayerNum = 0,
    eLocation = 1,    // 4 values: the location bound to seats 0 to 3
    eCalled = 5,      // 4 flags: the one-card call of seats 0 to 3
    eCardID = 9,
    eTurn = 10,
    eLastTurn = 11,
    eClientID = 12,
    ePunish = 13,
    eDirection = 14,
    eState = 15,
    eCardType = 16,
    eCardColor = 17,
    eSkip = 18,
    eDrawTwo = 19,
    eDrawFour = 20,
    eMode = 21,
    eDifficulty = 22,
    eCanCatch = 23,
    eNotCalled = 24,
    eCanJumpIn = 25,
    eDoJump = 26,
    eGameMode = 27,
    eRoomHost = 28,
    eRules = 29,  // 10 flags
    eGameOver = 39
};

// Every value lies where the server can hold it: the four locations are a
// permutation of the table's four, seats, turns, state, card and modes in
// range. Flags are any value (non-zero reads as true).
bool IsValid(const int* rec);

}  // namespace ServerRecord

// The saved card table holds exactly the deck's 108 cards in its used slots
// (owners 1 to 6), each of a known type and colour; a wild may carry the
// colour chosen for it. Slots of other owners are ignored here: the resume
// skips them.
bool SavedDeckIsValid(const sCardManager& cards);

// A saved single-device match that can be resumed without harm: its server
// record valid and of the match's own single-device game mode, its players at
// their own locations with known types, the match's own state, turn and
// direction in range, and its card table the whole deck.
bool SavedMatchIsValid(const sMatch& match);
