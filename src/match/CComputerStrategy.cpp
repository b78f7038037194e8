// The computer seats' decisions. The strategy is open-handed: it reads the
// real hands of the next seat, of the opponent closest to going out and of the
// seat-0 player. Its strength comes from per-level percentage tables; on an
// easy match it may help the human (name the human's colours, spare him).
// Every decision draws its own number from the strategy's random stream, so a
// seeded match repeats exactly.
#include "CComputerStrategy.h"

#include "CCard.h"
#include "CCardList.h"
#include "CGame.h"
#include "CGameStateMatch.h"
#include "CPlayer.h"
#include "CRandom.h"

#include <algorithm>

namespace {

using namespace ComputerStrategy;

const int LEVELS = 3;
const int SIZE_COLUMNS = 9;  // hand sizes 0..8, larger hands read column 8

// Turn decision, per computer level 1, 2, 3 (help tables: per match difficulty).
const int BOAST_HUMAN_CHANCE[LEVELS] = {80, 50, 20};
const int BOAST_NPC_CHANCE[LEVELS] = {60, 50, 0};
const int MAX_COLOR_IN_ONE_CHANCE[LEVELS] = {0, 70, 100};
const int MAX_COLOR_IN_USER_CHANCE[LEVELS] = {100, 0, 0};
const int DRAW_FOUR_FIRST_CHANCE[LEVELS] = {50, 70, 100};
const int NUMBER_FIRST_CHANCE[LEVELS] = {80, 30, 0};
const int SMART_PLAY_CHANCE[LEVELS] = {80, 80, 100};
const int HELP_SOUTH_CHANCE[LEVELS] = {100, 0, 0};
const int BLOCK_FAST_PLAYER_CHANCE[SIZE_COLUMNS] = {70, 60, 60, 60, 50, 50, 25, 0, 0};
const int BLOCK_NEXT_CHANCE[LEVELS][SIZE_COLUMNS] = {
    {70, 60, 0, 0, 0, 0, 0, 0, 0},
    {70, 60, 40, 40, 40, 40, 30, 20, 0},
    {70, 60, 50, 40, 40, 40, 30, 30, 0},
};
// Careless play.
const int RANDOM_MAX_COLOR_IN_ONE_CHANCE[LEVELS] = {0, 70, 100};
const int RANDOM_MAX_COLOR_IN_USER_CHANCE[LEVELS] = {90, 0, 0};
const int RANDOM_HELP_SOUTH_CHANCE[LEVELS] = {50, 0, 0};
// Challenge of a wild draw four: when it was a bluff, when it was fair.
const int DOUBT_CHANCE_BOAST[LEVELS] = {50, 75, 100};
const int DOUBT_CHANCE_NORMAL[LEVELS] = {50, 25, 0};

const int FIRST_COLOR = CCard::eColorBlue;
const int LAST_COLOR = CCard::eColorYellow;
const int LAST_NUMBER = 9;


bool IsCountable(const CCard* c) {
    return c->miColor >= 0 && c->miColor < tHandStats::COLORS && c->miType >= 0 && c->miType < tHandStats::TYPES;
}

int HandSize(const CPlayer* p) { return p && p->mpCardList ? p->mpCardList->GetLength() : 0; }

// The colour 1..4 with the largest count, ties to the higher colour.
int ArgMaxColor(const int* counts) {
    int best = FIRST_COLOR;
    for (int q = FIRST_COLOR; q <= LAST_COLOR; ++q)
        if (counts[q] >= counts[best])
            best = q;
    return best;
}

// Among the colours in which lit[] is set, the one with the largest count; -1 for none.
int ArgMaxLitColor(const int* lit, const int* counts) {
    int best = -1;
    for (int q = FIRST_COLOR; q <= LAST_COLOR; ++q)
        if (lit[q] > 0 && (best == -1 || counts[q] >= counts[best]))
            best = q;
    return best;
}

// Leftmost card of that type and colour, -1 when the hand holds none.
int Find(const CCardList* hand, int type, int color) {
    int pos = -1;
    return hand->Search(type, color, pos) ? pos : -1;
}

int FindLit(const CCardList* hand, int type, int color) {
    int pos = Find(hand, type, color);
    return pos >= 0 && hand->CardAt(pos)->miBright > 0 ? pos : -1;
}

// A whole hand counted by colour and type, read when the strategy blocks a seat.
struct tOpponent {
    int color[tHandStats::COLORS] = {};
    int type[tHandStats::TYPES] = {};

    explicit tOpponent(const CPlayer* p) {
        if (!p || !p->mpCardList)
            return;
        for (CCardListNode* n = p->mpCardList->GetLeftHead(); n; n = n->right) {
            if (!IsCountable(n->data))
                continue;
            ++color[n->data->miColor];
            ++type[n->data->miType];
        }
    }
    // A wild, all four colours or every number leaves no colour or number to cut it off with.
    bool Unblockable() const {
        bool allColors = true, allNumbers = true;
        for (int q = FIRST_COLOR; q <= LAST_COLOR; ++q)
            allColors = allColors && color[q] > 0;
        for (int t = 0; t <= LAST_NUMBER; ++t)
            allNumbers = allNumbers && type[t] > 0;
        return color[CCard::eColorNone] > 0 || allColors || allNumbers;
    }
};

// The blocking choice: a candidate of colour q replaces it when there is none
// yet or this player holds more cards of q than of the colour chosen so far.
struct tChoice {
    int pos = -1;
    int best = 0;
    int wildColor = 0;  // colour a chosen wild names, 0 for a coloured card

    void Offer(int cardPos, int q, const tHandStats& st, bool wild) {
        if (cardPos < 0 || (pos >= 0 && st.colorAll[q] <= best))
            return;
        pos = cardPos;
        best = st.colorAll[q];
        wildColor = wild ? q : 0;
    }
};

// A wild names the favourite colour with the given chance, else a random one.
int NameColor(int chance, int favourite, const char* favouriteLine, const char* randomLine) {
    if (Chance(chance)) {
        CARD_Log("%s", favouriteLine);
        return favourite;
    }
    CARD_Log("%s", randomLine);
    return RandomColor();
}

// Leaves the player's flags consistent with the chosen card: a wild always
// names a colour 1..4 (a wild sent with colour 0 is refused by the server),
// a wild draw four carries its bluff flag, anything else names no colour.
int FinishChoice(CPlayer* p, int pos, int fallbackColor) {
    CCard* card = p->mpCardList ? p->mpCardList->CardAt(pos) : nullptr;
    if (!card)
        return -1;
    if (!CCard::IsWildType(card->miType))
        p->miWildColor = 0;
    else if (p->miWildColor < FIRST_COLOR || p->miWildColor > LAST_COLOR)
        p->miWildColor = fallbackColor;
    if (card->miType == CCard::eTypeWildDrawFour)
        p->mbIsBoast = !p->mbCanBoast;
    return pos;
}

// A random lit card; a wild draw four counts only when no coloured card is lit.
int RandomCandidate(const CCardList* hand, bool colorLit) {
    auto candidate = [colorLit](const CCard* c) {
        return c->miBright > 0 && (c->miType != CCard::eTypeWildDrawFour || !colorLit);
    };
    int count = 0;
    for (CCardListNode* n = hand->GetLeftHead(); n; n = n->right)
        count += candidate(n->data) ? 1 : 0;
    if (count == 0)
        return -1;
    int k = CRandom::Rand(CRandom::eStreamStrategy) % count + 1;
    int pos = 0;
    for (CCardListNode* n = hand->GetLeftHead(); n; n = n->right, ++pos)
        if (candidate(n->data) && --k == 0)
            return pos;
    CARD_Log("can't find the one");
    return -1;
}

// ---- The turn decision -----------------------------------------------------

class BestChooser {
public:
    BestChooser(CPlayer* player, CGameStateMatch* match, int curColor, int curType);
    int Run();
    int Favourite() const { return mHelp ? mStats.usermaxAll : mStats.maxAll; }

private:
    CPlayer* Seat(int seat) const;
    void FindFastest();
    int ChooseWdf(int colour);
    int SameCard() const;
    int StackDrawTwo() const;
    int StackDrawFour();
    int Boast();
    int BlockFast();
    int FastBlocker(int q, const tOpponent& opp) const;
    int BlockNext();
    void OfferWilds(tChoice& choice, const tOpponent& opp) const;
    int Chosen(const tChoice& choice, const char* line, int seat);
    int OrdinaryPlay();
    int PlayOnlyWild(int wild, int wdf);
    int TargetColorPlay(int target);
    int SpecialOfPile(int target, int a);
    int MatchPileType(int target) const;
    int LastResort() const;
    bool SparesHuman(int seat) const { return mHelp && seat == eSouth; }

    CPlayer* mPlayer;
    CCardList* mHand;
    CGameStateMatch* mMatch;
    int mColor, mType, mLevel;
    tHandStats mStats;
    bool mHelp = false;
    int mNext = 0, mPrev = 0, mFast = 0;
    bool mBlockFast = false, mBlockNext = false;
};

BestChooser::BestChooser(CPlayer* player, CGameStateMatch* match, int curColor, int curType)
    : mPlayer(player), mHand(player->mpCardList), mMatch(match), mColor(curColor), mType(curType),
      mLevel(LevelIndex(player->meAI)) {}

CPlayer* BestChooser::Seat(int seat) const {
    return seat >= 0 && seat < eLocationCount ? mMatch->mpPlayerList[seat] : nullptr;
}

int BestChooser::Run() {
    mNext = mMatch->GetNextCrtTurn(-1);
    mPrev = mMatch->GetPrevCrtTurn(-1);
    FindFastest();
    mStats.Compute(mPlayer, mMatch);
    mHelp = Chance(HELP_SOUTH_CHANCE[HelpIndex(mMatch)]);
    mPlayer->miWildColor = Favourite();
    int pos = SameCard();
    if (pos < 0)
        pos = StackDrawTwo();
    if (pos < 0)
        pos = StackDrawFour();
    if (pos >= 0)
        return pos;
    if (PercentDraw() > SMART_PLAY_CHANCE[mLevel])
        return mPlayer->GetRandomChoose(mColor, mType, mMatch);
    if ((pos = Boast()) >= 0)
        return pos;
    mBlockFast = Chance(BLOCK_FAST_PLAYER_CHANCE[std::min(HandSize(Seat(mFast)), SIZE_COLUMNS - 1)]);
    mBlockNext = Chance(BLOCK_NEXT_CHANCE[mLevel][std::min(HandSize(Seat(mNext)), SIZE_COLUMNS - 1)]);
    if ((pos = BlockFast()) >= 0 || (pos = BlockNext()) >= 0)
        return pos;
    return OrdinaryPlay();
}

// The opponent closest to going out: the three seat positions from the next
// seat on in the direction of play (in a two-seat match that walk reaches this
// player itself, which then counts like any other seat).
void BestChooser::FindFastest() {
    mFast = mNext;
    int fewest = HandSize(Seat(mNext));
    bool clockwise = mMatch->meCrtDirection == CGameStateMatch::eClockwise;
    for (int i = 0; i < 3; ++i) {
        int t = clockwise ? (mNext + i) % eLocationCount : (mNext + eLocationCount - i) % eLocationCount;
        CPlayer* p = Seat(t);
        if (!p || p->mePlayerType == CPlayer::eNonePlayer)
            continue;
        if (HandSize(p) < fewest) {
            mFast = t;
            fewest = HandSize(p);
        }
    }
}

int BestChooser::ChooseWdf(int colour) {
    mPlayer->mbIsBoast = !mPlayer->mbCanBoast;
    mPlayer->miWildColor = colour;
    return Find(mHand, CCard::eTypeWildDrawFour, CCard::eColorNone);
}

int BestChooser::SameCard() const {
    if (!JumpInOn())
        return -1;
    int pos = Find(mHand, mType, mColor);
    if (pos >= 0)
        CARD_Log("-----------------------Play same card , c %d, t%d, pos %d, wild color %d", mColor, mType, pos,
                 mPlayer->miWildColor);
    return pos;
}

int BestChooser::StackDrawTwo() const {
    if (!StackDrawTwoOn() || mType != CCard::eTypeDrawTwo)
        return -1;
    static const int kOrder[4] = {CCard::eColorBlue, CCard::eColorRed, CCard::eColorGreen, CCard::eColorYellow};
    for (int q : kOrder) {
        int pos = Find(mHand, CCard::eTypeDrawTwo, q);
        if (pos >= 0)
            return pos;
    }
    return -1;
}

int BestChooser::StackDrawFour() {
    if (!StackDrawFourOn() || mType != CCard::eTypeWildDrawFour ||
        Find(mHand, CCard::eTypeWildDrawFour, CCard::eColorNone) < 0)
        return -1;
    return ChooseWdf(mStats.maxAll);
}

// A wild draw four although a coloured card could go: a bluff by design.
int BestChooser::Boast() {
    int wdf = Find(mHand, CCard::eTypeWildDrawFour, CCard::eColorNone);
    if (wdf < 0 || mStats.maxColorBright == -1)
        return -1;
    if (!SparesHuman(mNext)) {
        CPlayer* next = Seat(mNext);
        bool human = next && next->mePlayerType == CPlayer::eHumanPlayer;
        if (Chance(human ? BOAST_HUMAN_CHANCE[mLevel] : BOAST_NPC_CHANCE[mLevel])) {
            int pos = ChooseWdf(Favourite());
            CARD_Log("cheat color %d pos is %d---------------can boast %d, is boast %d", mPlayer->miWildColor, pos,
                     mPlayer->mbCanBoast, mPlayer->mbIsBoast);
            return pos;
        }
    }
    mPlayer->miWildColor = 0;
    return -1;
}

int BestChooser::BlockFast() {
    if (mFast == mNext || !mBlockFast || SparesHuman(mFast))
        return -1;
    tOpponent opp(Seat(mFast));
    if (opp.Unblockable())
        return -1;
    tChoice choice;
    int wdf = Find(mHand, CCard::eTypeWildDrawFour, CCard::eColorNone);
    if (!mStats.AnyColorLit() && wdf >= 0) {
        for (int q = FIRST_COLOR; q <= LAST_COLOR; ++q)
            if (opp.color[q] == 0)
                choice.Offer(wdf, q, mStats, true);
        if (choice.pos >= 0) {
            ChooseWdf(choice.wildColor);
            CARD_Log("_____________________________%d BLOCK FAST PLAYER %d", mMatch->meCrtTurn, mFast);
            return choice.pos;
        }
    }
    for (int q = FIRST_COLOR; q <= LAST_COLOR; ++q)
        if (opp.color[q] == 0 && mStats.colorBright[q] > 0)
            choice.Offer(FastBlocker(q, opp), q, mStats, false);
    OfferWilds(choice, opp);
    return Chosen(choice, "BLOCK FAST PLAYER", mFast);
}

// The first lit card of colour q the fast opponent cannot answer by type:
// a draw two, a skip, a reverse that turns play towards the seat with more
// cards, then the lowest number it lacks.
int BestChooser::FastBlocker(int q, const tOpponent& opp) const {
    int pos = -1;
    if (opp.type[CCard::eTypeDrawTwo] == 0)
        pos = FindLit(mHand, CCard::eTypeDrawTwo, q);
    if (pos < 0 && opp.type[CCard::eTypeSkip] == 0)
        pos = FindLit(mHand, CCard::eTypeSkip, q);
    bool twoSeats = mMatch->meMatchMode == CGameStateMatch::eTWO_PLAYER;
    if (pos < 0 && !twoSeats && HandSize(Seat(mNext)) < HandSize(Seat(mPrev)) && opp.type[CCard::eTypeReverse] == 0)
        pos = FindLit(mHand, CCard::eTypeReverse, q);
    for (int t = 0; pos < 0 && t <= LAST_NUMBER; ++t)
        if (opp.type[t] == 0)
            pos = FindLit(mHand, t, q);
    return pos;
}

int BestChooser::BlockNext() {
    bool wanted = mBlockNext || (mBlockFast && mFast == mNext);
    if (!wanted || SparesHuman(mNext))
        return -1;
    tOpponent opp(Seat(mNext));
    if (opp.Unblockable())
        return -1;
    if (!mStats.AnyColorLit() && Find(mHand, CCard::eTypeWildDrawFour, CCard::eColorNone) >= 0) {
        int pos = ChooseWdf(mStats.maxAll);
        CARD_Log("_____________________________%d BLOCK NEXT PLAYER %d", mMatch->meCrtTurn, mNext);
        return pos;
    }
    tChoice choice;
    for (int q = FIRST_COLOR; q <= LAST_COLOR; ++q) {
        if (opp.color[q] != 0 || mStats.colorBright[q] == 0)
            continue;
        int pos = FindLit(mHand, CCard::eTypeDrawTwo, q);
        for (int t = 0; pos < 0 && t <= LAST_NUMBER; ++t)
            if (opp.type[t] == 0)
                pos = FindLit(mHand, t, q);
        choice.Offer(pos, q, mStats, false);
        choice.Offer(FindLit(mHand, CCard::eTypeSkip, q), q, mStats, false);
    }
    OfferWilds(choice, opp);
    return Chosen(choice, "BLOCK NEXT PLAYER", mNext);
}

// A plain wild naming each colour the blocked seat lacks.
void BestChooser::OfferWilds(tChoice& choice, const tOpponent& opp) const {
    int wild = Find(mHand, CCard::eTypeWild, CCard::eColorNone);
    if (wild < 0)
        return;
    for (int q = FIRST_COLOR; q <= LAST_COLOR; ++q)
        if (opp.color[q] == 0)
            choice.Offer(wild, q, mStats, true);
}

int BestChooser::Chosen(const tChoice& choice, const char* line, int seat) {
    if (choice.pos < 0) {
        mPlayer->miWildColor = 0;
        return -1;
    }
    if (choice.wildColor != 0)
        mPlayer->miWildColor = choice.wildColor;
    CARD_Log("_____________________________%d %s %d", mMatch->meCrtTurn, line, seat);
    return choice.pos;
}

// Without a block: a wild when only wilds can go or when it switches to the
// colour held most; otherwise a card of the best lit colour. Helping the
// human, the colours counted are the human's.
int BestChooser::OrdinaryPlay() {
    int wild = Find(mHand, CCard::eTypeWild, CCard::eColorNone);
    int wdf = Find(mHand, CCard::eTypeWildDrawFour, CCard::eColorNone);
    if (!mStats.AnyColorLit()) {
        int pos = PlayOnlyWild(wild, wdf);
        if (pos >= 0)
            return pos;
    }
    const int* counts = mHelp ? mStats.usercolorAll : mStats.colorAll;
    int target = mHelp ? mStats.usermaxColorBright : mStats.maxColorBright;
    if (wild >= 0 && (!mStats.AnyColorLit() || counts[Favourite()] > counts[target])) {
        CARD_Log(mHelp ? "****PLAY WILD FOR MAX COLOR IN USER" : "****PLAY WILD FOR MAX COLOR IN ONE");
        mPlayer->miWildColor =
            NameColor(mHelp ? MAX_COLOR_IN_USER_CHANCE[mLevel] : MAX_COLOR_IN_ONE_CHANCE[mLevel], Favourite(),
                      mHelp ? "****Select miWildColor Max In User" : "****Select miWildColor Max In One",
                      "****Select miWildColor Random");
        CARD_Log("****Play CARD_WILD");
        return wild;
    }
    CARD_Log(mHelp ? "****Select Color Help User" : "****Select Color Help One");
    return TargetColorPlay(target);
}

int BestChooser::PlayOnlyWild(int wild, int wdf) {
    CARD_Log("****MUST PLAY WILD or DRAW FOUR");
    mPlayer->miWildColor =
        NameColor(mHelp ? MAX_COLOR_IN_USER_CHANCE[mLevel] : MAX_COLOR_IN_ONE_CHANCE[mLevel], Favourite(),
                  mHelp ? "****Select miWildColor Max In User" : "****Select miWildColor Max In One",
                  "****Select miWildColor Random");
    bool fourFirst = Chance(DRAW_FOUR_FIRST_CHANCE[mLevel]) && !SparesHuman(mNext);
    int order[2] = {fourFirst ? wdf : wild, fourFirst ? wild : wdf};
    for (int pos : order) {
        if (pos < 0)
            continue;
        bool four = pos == wdf;
        if (four)
            mPlayer->mbIsBoast = !mPlayer->mbCanBoast;
        CARD_Log(four ? "****Play CARD_DRAW_FOUR" : "****Play CARD_WILD");
        return pos;
    }
    mPlayer->miWildColor = 0;
    return -1;
}

int BestChooser::TargetColorPlay(int target) {
    int a = 0, b = 0;
    for (CCardListNode* n = mHand->GetLeftHead(); n; n = n->right) {
        const CCard* c = n->data;
        if (target < FIRST_COLOR || c->miColor != target || c->miBright <= 0)
            continue;
        if (c->miType <= LAST_NUMBER)
            ++a;
        else if (c->miType <= CCard::eTypeDrawTwo)
            ++b;
    }
    CARD_Log("Target Color Normal Card Count: %d, Target Color Special Card Count: %d", a, b);
    if (a == 0 && b > 0) {
        CARD_Log("Must Choose Special");
        return SpecialOfPile(target, 0);
    }
    if (b == 0 && a > 0) {
        CARD_Log("Must Choose Normal");
        return mPlayer->ChooseNormalCard(a, target);
    }
    if (a > 0 && b > 0) {
        CARD_Log("Can Choose Normal or Special");
        bool number = Chance(NUMBER_FIRST_CHANCE[mLevel]);
        if (number || SparesHuman(mNext))
            return mPlayer->ChooseNormalCard(a, target);
        return SpecialOfPile(target, a);
    }
    return LastResort();
}

// An action card of the pile's colour, then a card of the pile's type. With
// number cards to fall back on (a > 0), a reverse in a four-seat match goes
// only when it turns play towards the seat with more cards.
int BestChooser::SpecialOfPile(int target, int a) {
    static const int kHurt[3] = {CCard::eTypeDrawTwo, CCard::eTypeSkip, CCard::eTypeReverse};
    static const int kSpare[3] = {CCard::eTypeReverse, CCard::eTypeSkip, CCard::eTypeDrawTwo};
    const int* order = a == 0 && SparesHuman(mNext) ? kSpare : kHurt;
    for (int i = 0; i < 3; ++i) {
        int pos = Find(mHand, order[i], mColor);
        if (pos < 0)
            continue;
        if (a > 0 && order[i] == CCard::eTypeReverse && mMatch->meMatchMode == CGameStateMatch::eFOUR_PLAYER) {
            if (HandSize(Seat(mNext)) >= HandSize(Seat(mPrev)))
                return mPlayer->ChooseNormalCard(a, target);
            CARD_Log("Play CARD_REVERSE let nextturn is a more card side");
        }
        return pos;
    }
    int pos = MatchPileType(target);
    return pos >= 0 ? pos : LastResort();
}

int BestChooser::MatchPileType(int target) const {
    int pos = Find(mHand, mType, target);
    for (int q = CCard::eColorNone; pos < 0 && q <= LAST_COLOR; ++q)
        pos = Find(mHand, mType, q);
    return pos;
}

int BestChooser::LastResort() const {
    for (int t = 0; mPlayer->miBrightSum > 0 && t < tHandStats::TYPES; ++t) {
        int pos = Find(mHand, t, mColor);
        if (pos >= 0)
            return pos;
    }
    CARD_Log("Get best choose fail.");
    return -1;
}

}  // namespace

// ---- Shared pieces -------------------------------------------------------------

namespace ComputerStrategy {

int PercentDraw() { return ((CRandom::Rand(CRandom::eStreamStrategy) % 100) + 100) % 100; }

bool Chance(int percent) { return PercentDraw() < percent; }

int RandomColor() { return ((CRandom::Rand(CRandom::eStreamStrategy) % 4) + 4) % 4 + 1; }

int LevelIndex(int level) { return std::min(std::max(level - 1, 0), LEVELS - 1); }

// Only quick play and career have a difficulty; in every other mode no seat is
// helped, so a shared or network table stays fair to all its humans.
bool ModeHasDifficulty() {
    return gp_GameApp && (gp_GameApp->meGameMode == CGame::eQuickPlay || gp_GameApp->meGameMode == CGame::eMatchMode);
}

int HelpIndex(const CGameStateMatch* match) {
    if (!match || !ModeHasDifficulty())
        return LEVELS - 1;
    return std::min(std::max(static_cast<int>(match->meDifficulty), 0), LEVELS - 1);
}

// A house rule is on by the room's switch, the career round's, or a custom
// match's option (0 meaning on).
static bool RuleOn(int room, int career, int custom) {
    const CGame* g = gp_GameApp;
    return g && (g->roomRules[room] || g->mbCareerRule[career] ||
                 (g->meGameMode == CGame::eCustomMode && g->miRule[custom] == 0));
}

bool JumpInOn() { return RuleOn(2, 4, 7); }

bool StackDrawTwoOn() { return RuleOn(0, 0, 3); }

bool StackDrawFourOn() { return RuleOn(0, 1, 3); }

}  // namespace ComputerStrategy

void tHandStats::Compute(const CPlayer* player, const CGameStateMatch* match) {
    std::fill(colorBright, colorBright + COLORS, 0);
    std::fill(numberBright, numberBright + TYPES, 0);
    std::fill(colorAll, colorAll + COLORS, 0);
    std::fill(numberAll, numberAll + TYPES, 0);
    std::fill(usercolorAll, usercolorAll + COLORS, 0);
    for (CCardListNode* n = player && player->mpCardList ? player->mpCardList->GetLeftHead() : nullptr; n; n = n->right) {
        const CCard* c = n->data;
        if (!IsCountable(c))
            continue;
        ++colorAll[c->miColor];
        ++numberAll[c->miType];
        if (c->miBright > 0) {
            ++colorBright[c->miColor];
            ++numberBright[c->miType];
        }
    }
    const CPlayer* human = match ? match->mpPlayerList[eSouth] : nullptr;
    for (CCardListNode* n = human && human->mpCardList ? human->mpCardList->GetLeftHead() : nullptr; n; n = n->right)
        if (IsCountable(n->data))
            ++usercolorAll[n->data->miColor];
    maxBright = ArgMaxColor(colorBright);
    maxAll = ArgMaxColor(colorAll);
    maxColorBright = ArgMaxLitColor(colorBright, colorAll);
    usermaxAll = ArgMaxColor(usercolorAll);
    usermaxColorBright = ArgMaxLitColor(colorBright, usercolorAll);
    if (colorBright[maxBright] == 0)
        maxBright = maxColorBright = usermaxColorBright = -1;
}

// ---- Player operations -----------------------------------------------------------

int CPlayer::GetBestChoose(int curColor, int curType, CGameStateMatch* match) {
    if (miChooseToPlay >= 0)
        return miChooseToPlay;
    if (!match || !mpCardList)
        return -1;
    BestChooser chooser(this, match, curColor, curType);
    int pos = chooser.Run();
    return pos < 0 ? -1 : FinishChoice(this, pos, chooser.Favourite());
}

int CPlayer::GetRandomChoose(int, int, CGameStateMatch* match) {
    if (miChooseToPlay >= 0)
        return miChooseToPlay;
    if (mePlayerType == eHumanPlayer) {
        CARD_Log("human must choose by himself.");
        return -1;
    }
    if (!mpCardList)
        return -1;
    tHandStats st;
    st.Compute(this, match);
    CARD_Log("****Random Choose");
    bool help = Chance(RANDOM_HELP_SOUTH_CHANCE[HelpIndex(match)]);
    int pos = RandomCandidate(mpCardList, st.AnyColorLit());
    CCard* card = mpCardList->CardAt(pos);
    if (!card)
        return -1;
    if (CCard::IsWildType(card->miType)) {
        int level = LevelIndex(meAI);
        miWildColor = help ? NameColor(RANDOM_MAX_COLOR_IN_USER_CHANCE[level], st.usermaxAll,
                                       "****Choose miWildColor HELP USER", "****Choose miWildColor Random")
                           : NameColor(RANDOM_MAX_COLOR_IN_ONE_CHANCE[level], st.maxAll,
                                       "****Choose miWildColor HELP ONE", "****Choose miWildColor Random");
    }
    return FinishChoice(this, pos, help ? st.usermaxAll : st.maxAll);
}

int CPlayer::GetWillDoubt(CPlayer* lastPlayer, CGameStateMatch*) {
    if (mePlayerType == eHumanPlayer)
        return meWillDoubt;
    int level = LevelIndex(meAI);
    bool bluff = lastPlayer && lastPlayer->mbIsBoast;
    meWillDoubt = Chance(bluff ? DOUBT_CHANCE_BOAST[level] : DOUBT_CHANCE_NORMAL[level]) ? eDoubtYes : eDoubtNo;
    // Nothing to win against a player who has just gone out.
    if (!lastPlayer || lastPlayer->mbIsLastWinner || HandSize(lastPlayer) == 0)
        meWillDoubt = eDoubtNo;
    CARD_Log("-------doubt? %d---------", meWillDoubt);
    return meWillDoubt;
}

int CPlayer::ChooseNormalCard(int all, int color) {
    if (all <= 0 || !mpCardList)
        return -1;
    int k = CRandom::Rand(CRandom::eStreamStrategy) % all + 1;
    int pos = 0;
    for (CCardListNode* n = mpCardList->GetLeftHead(); n; n = n->right, ++pos) {
        if (n->data->miBright > 0 && n->data->miColor == color && --k == 0)
            return pos;
    }
    CARD_Log("can't find the one");
    return -1;
}
