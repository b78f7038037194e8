// The seats and house rules of each career round, read both by the seat
// set-up that tells the rules server and by the match screen's table.
#pragma once

#include "CGameStateMatch.h"

struct tCareerRound {
    CGameStateMatch::EMatchMode layout;
    // CGame::mbCareerRule entries 0 to 4: 0 stacking draw twos, 1 stacking
    // wild draw fours, 2 and 3 seven-zero, 4 jump-in.
    bool rules[5];
};

// The round's record; nullptr for a value outside the career rounds.
const tCareerRound* CareerRound(int round);
