// How a computer seat plays: the hand statistics every decision starts from,
// the percent draws of its tables and the house-rule switches it reads. The
// decisions themselves are CPlayer operations (GetBestChoose, GetRandomChoose,
// GetWillDoubt, ChooseNormalCard), written in CComputerStrategy.cpp.
#pragma once

class CPlayer;
class CGameStateMatch;

// Counts of one player's hand by colour (0..4) and type (0..14), lit cards
// apart, with the seat-0 player's colours beside them (the strategy reads
// that hand when it helps the human). Ties between colours go to the higher
// colour; "lit" is a card the legality rule has lit (miBright above 0).
struct tHandStats {
    static const int COLORS = 5;
    static const int TYPES = 15;

    int colorBright[COLORS];
    int numberBright[TYPES];
    int colorAll[COLORS];
    int numberAll[TYPES];
    int usercolorAll[COLORS];
    int maxBright;           // colour 1..4 with most lit cards, -1 when none is lit
    int maxAll;              // colour 1..4 with most cards (4 when none)
    int maxColorBright;      // among colours with a lit card, the one held most; -1 for none
    int usermaxAll;          // the human's colour 1..4 held most
    int usermaxColorBright;  // among colours with a lit card, the one the human holds most; -1

    void Compute(const CPlayer* player, const CGameStateMatch* match);
    bool AnyColorLit() const { return maxBright != -1; }
};

namespace ComputerStrategy {

// A number 0..99 from the strategy's own random stream.
int PercentDraw();
// A fresh draw below percent.
bool Chance(int percent);
// A colour 1..4 at random.
int RandomColor();
// Row of a per-level table for a computer level 1..3 (anything lower reads row 0).
int LevelIndex(int level);
// Row of the help tables for the match's difficulty (easy 0, normal 1, hard 2).
int HelpIndex(const CGameStateMatch* match);

// House rules as the strategy sees them: the room's switch, the career
// round's, or a custom match's option (0 meaning on).
bool JumpInOn();
bool StackDrawTwoOn();
bool StackDrawFourOn();

}  // namespace ComputerStrategy
