// A whole quick-play hand run headless, frame by frame as the frame loop runs
// it: the touch tracker, the match state's input step, the connection step
// (rules server and client 0 over loopback), the match state's update and its
// paint. Seats 1 to 3 are the server's computer seats; seat 0 is played by a
// scripted player that only touches the screen, through the touch tracker,
// so every decision goes the way a person's would.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "CMatchCanvas.h"
#include "support/Playout.h"

class CGame;
class CGameStateMatch;
class CPlayer;
class RecordingServer;

// What the scripted player did in a hand.
struct tHandScenarios {
    int stackedDrawTwo = 0, acceptedDrawFour = 0, challengedDrawFour = 0, jumpedIn = 0, sevenTarget = 0,
        drawnAndKept = 0, refusedWithWarning = 0, called = 0, caught = 0, wildColour = 0;
};

class HeadlessHand {
public:
    // Painting goes to a recorder that keeps it from GL, or (real) to the
    // current GL context with the table's resources loaded.
    enum EPaint { ePaintRecorded, ePaintReal };

    HeadlessHand(const tHandRules& rules, unsigned seed, EPaint paint = ePaintRecorded);
    ~HeadlessHand();
    HeadlessHand(const HeadlessHand&) = delete;
    HeadlessHand& operator=(const HeadlessHand&) = delete;

    // The room is set up and dealt; empty when not, else why.
    const std::string& Problem() const { return mProblem; }
    // One frame; then the scripted player's touches for the next one.
    void Frame();
    // The hand has been closed on this device (the winner is known).
    bool Over() const;
    // Frames until the hand is over, at most limit; -1 past it.
    int PlayOut(int limit, const std::function<void()>& afterFrame = nullptr);

    // The server's table and this device's table hold the same cards in the
    // same places, 108 in all; else the first difference.
    std::string TableDifference() const;
    // Every message the rules server has sent so far.
    const RecordingServer& Rules() const { return *mServer; }

    CGame* Game() const { return mGame; }
    CGameStateMatch* Match() const { return mMatch; }
    const tHandScenarios& Scenarios() const { return mDone; }
    int Frames() const { return mFrames; }

private:
    bool SetUpRoom(const tHandRules& rules);
    bool LoadTable();
    void Pump(int frames);
    // The scripted player.
    void Decide();
    bool DecideTurn(CPlayer* me);
    void Tap(int button);
    void DragCard(int index);
    void MoveToCard(int index);
    bool ReadyForTurn(CPlayer* me) const;
    int ColourToName(CPlayer* me) const;
    int IllegalCard(CPlayer* me) const;
    bool Busy();

    CGame* mGame = nullptr;
    RecordingServer* mServer = nullptr;
    CGameStateMatch* mMatch = nullptr;
    CMatchCanvas::Recorder* mRecorder = nullptr;
    EPaint mPaint;
    unsigned mSeed;
    std::string mProblem;
    std::string mSavedPath;
    int mFrames = 0;
    // The gesture in progress: steps run one a frame; a step that returns
    // false is run again in the next frame, at most until the deadline.
    std::vector<std::function<bool()>> mSteps;
    int mStepDeadline = 0;
    int mWaitUntilFrame = 0;
    int mActedAtNumber = -1;
    int mActedAtFrame = 0;
    bool mTriedIllegal = false;
    int mDrawNumber = -1;
    tHandScenarios mDone;
};
