// A match table in the middle of a hand, ready to be painted from the
// generated data: the table's packs and sprites loaded from the application
// folder through the match state's own loading steps, seven cards dealt to
// each seat and laid out, a card on the discard pile, the west seat on turn.
// Needs the application object (gp_GameApp) and a current GL context.
#pragma once

#include <string>

class CGame;
class CGameStateMatch;

class MatchPaintScene {
public:
    explicit MatchPaintScene(CGame* game);
    ~MatchPaintScene();
    MatchPaintScene(const MatchPaintScene&) = delete;
    MatchPaintScene& operator=(const MatchPaintScene&) = delete;

    // Every sprite the table paints is loaded.
    bool Ready() const { return mReady; }
    CGameStateMatch* Match() const { return mMatch; }

private:
    void Deal();

    CGameStateMatch* mMatch = nullptr;
    bool mReady = false;
    std::string mSavedPath;
};
