/*
 * Sets up a server, client 0 and a match screen, then steps them a frame at a time while a
 * scripted player works the touch screen. Frame ends in Decide, which reads the state of the table
 * and queues a gesture in mSteps; Busy then runs its steps, whose touches the tracker takes up in
 * the next frame. The server, client, touch tracker, random generator and recorder are shared by
 * the whole program, so only one hand can exist at a time.
 */
#include "HeadlessHand.h"

#include <cstdio>
#include <cstring>

#include "ASprite.h"
#include "AppPath.h"
#include "CCard.h"
#include "CCardList.h"
#include "CCardManager.h"
#include "CGame.h"
#include "CGameProfile.h"
#include "CGameStateMatch.h"
#include "CPlayer.h"
#include "CRandom.h"
#include "CResFile.h"
#include "CStream.h"
#include "CTouchScreen.h"
#include "Client.h"
#include "EndPoint.h"
#include "FrameLoop.h"
#include "GameMessages.h"
#include "Graphics.h"
#include "Memory.h"
#include "Server.h"
#include "TextureManager.h"
#include "cString.h"
#include "fontManager.h"
#include "support/RoomTestSupport.h"
#include "support/TouchSupport.h"

namespace {
// The limit for a single step, not for the whole gesture: Busy renews the deadline after each step
// that succeeds.
const int kGestureFrames = 90;
// A person taps again when the table has not answered for this long.
const int kRetryFrames = 45;
const int kTableX = 200, kTableY = 100;
const int kHandX = 200, kHandY = 290;  // on the circle over the hand and the hand strip
const int kSlotY = 260;

class QuietCanvas : public CMatchCanvas::Recorder {
public:
    void OnOp(const CMatchCanvas::tOp&) override {}
};

// The cards of a list; a wild on the pile shows the colour named for it on
// this device only, so wilds compare by type.
std::vector<std::pair<int, int>> Ids(const CCardList* list) {
    // Keeps the order of the list, so the same cards in another order count as a difference. A
    // null list gives the same result as an empty one.
    std::vector<std::pair<int, int>> out;
    for (CCardListNode* n = list ? list->GetLeftHead() : nullptr; n; n = n->right) {
        int type = n->data->miType;
        out.push_back({type, type >= CCard::eTypeWild ? 0 : n->data->miColor});
    }
    return out;
}

}  // namespace

HeadlessHand::HeadlessHand(const tHandRules& rules, unsigned seed, EPaint paint)
    : mPaint(paint), mSeed(seed) {
    // Seeded before anything is set up, so that random numbers drawn during the set-up follow the
    // seed too.
    CRandom::GetInstance()->Seed(seed);
    CGameProfile::mpfnNotifyTrophy = [](int) {};
    mSavedPath = g_moudlePath;
    mGame = OpenTestGame("test");
    CTouchScreen::GetInstance()->ClearTouchData();
    mRecorder = paint == ePaintRecorded ? new QuietCanvas() : nullptr;
    CMatchCanvas::SetRecorder(mRecorder, false);
    // SetUpRoom writes a problem before it starts and leaves it, or a more exact one, on failure;
    // only full success clears it.
    if (SetUpRoom(rules))
        mProblem.clear();
}

HeadlessHand::~HeadlessHand() {
    // The recorder is unhooked before it is deleted, so the canvas keeps no pointer to it.
    CMatchCanvas::SetRecorder(nullptr, true);
    delete mRecorder;
    delete mMatch;
    Client::ReleaseClientInstance(-1);
    Server::ReleaseServerInstance();
    delete CGameState::m_textString;
    // The pointer is static and outlives this hand, so it must not be left on the freed object.
    CGameState::m_textString = nullptr;
    if (mPaint == ePaintReal) {
        CCard::unloadAllCard();
        ASprite::ReleaseAllAsprite();
        fontManager::getInstance()->reset();
        CResFile::UnloadAllPack();
    }
    CCard::release();
    delete mGame;
    gp_GameApp = nullptr;
    CTouchScreen::GetInstance()->ClearTouchData();
    std::strcpy(g_moudlePath, mSavedPath.c_str());
}

bool HeadlessHand::SetUpRoom(const tHandRules& r) {
    mProblem = "room not set up";
    mGame->meGameMode = CGame::eQuickPlay;
    NET_SetGamePort(0);
    mServer = new RecordingServer("Alexander");
    Server::pServer = mServer;
    mServer->SetGameMode(CGame::eQuickPlay);
    Client::CreateClientInstance(Client::JS_LOCAL_GAME, 0);
    Pump(3);
    Client* c = Client::GetClientInstance(0);
    if (!c || c->GetSlotID() != 0)
        return false;
    // Each message gets a frame of its own to travel before the next is built, so the seats and
    // the rules are sent ahead of the start.
    auto send = [&](const std::function<void(Message&)>& build) {
        Message m(true);
        build(m);
        c->SendMsg(m);
        Pump(1);
    };
    for (int seat = 1; seat < 4; seat++)
        send([&](Message& m) { MSG_BuildSeatType(m, {seat, CPlayer::eNPCPlayer}); });
    tRoomInfoMsg info = {true, "Alexander", 3, {r.stacking, r.sevenZero, r.jumpIn, r.drawType, r.forcedPlay}};
    send([&](Message& m) { MSG_BuildRoomInfo(m, info); });
    send([](Message& m) { MSG_Begin(m, eCMsgStartGame); });
    Pump(2);
    mMatch = new CGameStateMatch(mGame, CGameState::GameStateMatch);
    // The real table needs its resources before Initialize; LoadTable names its own problem when
    // they do not load.
    if (mPaint == ePaintReal && !LoadTable())
        return false;
    mMatch->Initialize();
    Pump(3);
    if (mServer->meServerState != Server::eServerPlay || !mMatch->mbCanDealCards) {
        mProblem = "no deal";
        return false;
    }
    return true;
}

// The table's packs and sprites, through the match state's own loading steps.
bool HeadlessHand::LoadTable() {
    // The packs are read from the application folder; the destructor puts the saved path back.
    std::strcpy(g_moudlePath, ZAX_APP_DIR);
    GFX_Initialize();
    TextureManager::getInstance()->Init();
    mGame->GetLanguageName();
    // Loading goes in steps; the limit of 20 keeps a pack that never becomes ready from hanging
    // the test.
    for (int i = 0; i < 20 && !mMatch->IsResPackReady(); i++)
        mMatch->InitializeResPack();
    mMatch->ClassInitialize();
    fontManager::getInstance()->reset();
    if (!mMatch->IsClassReady()) {
        mProblem = "table resources not loaded";
        return false;
    }
    return true;
}

void HeadlessHand::Pump(int frames) { PumpLoopback(frames); }

void HeadlessHand::Frame() {
    // Runs first, so that touches sent by Decide at the end of the last frame are known to the
    // input step of this one.
    CTouchScreen::GetInstance()->Update();
    mMatch->OnInput(KSL_IC_NOKEY, KSL_IT_NOTYPE, 0, 0);
    if (mGame->miSelectCardMoveTime > 0)
        mGame->miSelectCardMoveTime--;
    mGame->updateTouch();
    mGame->UpdateWarning();
    Pump(1);
    mMatch->Update(0);
    mMatch->Paint();
    mGame->paintDebugTouch();
    mFrames++;
    // Comes last, so the player judges the table as just updated and painted.
    Decide();
}

bool HeadlessHand::Over() const { return mGame->miLastWinner >= 0; }

// The callback also sees the frame that ends the hand, since it runs before the check. A limit of
// 0 gives -1 without running a frame.
int HeadlessHand::PlayOut(int limit, const std::function<void()>& afterFrame) {
    for (int frame = 1; frame <= limit; frame++) {
        Frame();
        if (afterFrame)
            afterFrame();
        if (Over())
            return frame;
    }
    return -1;
}

std::string HeadlessHand::TableDifference() const {
    CCardManager* truth = mServer->mpServerCardManager;
    CCardManager* mine = mMatch->mpCardManager;
    if (Ids(mine->mpDrawPile) != Ids(truth->mpDrawPile))
        return "draw pile";
    if (Ids(mine->mpDiscardPile) != Ids(truth->mpDiscardPile))
        return "discard pile";
    // Only the server's cards are counted, as this device's lists have to equal them anyway. The
    // count finds a card lost on both sides alike: hands of 7, 7, 7 and 7 with piles of 79 and 1
    // make 108, and one card fewer returns "cards counted: 107".
    int total = truth->mpDrawPile->GetLength() + truth->mpDiscardPile->GetLength();
    Client* c = Client::GetClientInstance(0);
    for (int seat = 0; seat < 4; seat++) {
        CPlayer* p = c->GetPlayerInfo(seat).mpBindPlayer;
        CCardList* server = mServer->GetCardListOfSlot(seat);
        if (!p || Ids(p->mpCardList) != Ids(server))
            return "hand of seat " + std::to_string(seat);
        total += server->GetLength();
    }
    return total == CCardManager::DECK_SIZE ? "" : "cards counted: " + std::to_string(total);
}

// ---- The scripted player ------------------------------------------------------------

void HeadlessHand::Tap(int button) {
    int x = 0, y = 0;
    ButtonPoint(button, x, y);
    // Press and release are separate steps, so the tracker gets a frame with the finger down. The
    // steps run after Tap has returned, hence the captures by value.
    mSteps = {[=] {
                  SendTouch(eTestTouchBegin, x, y);
                  return true;
              },
              [=] {
                  SendTouch(eTestTouchEnd, x, y);
                  return true;
              }};
}

// Onto the enlarged hand, onto the card, over the table, and let go.
void HeadlessHand::DragCard(int index) {
    // Steps that return a flag of the game wait for it to react, so the drag goes on only once the
    // hand is enlarged and, later, once the card is ready to be played.
    mSteps = {[=] {
                  SendTouch(eTestTouchBegin, kHandX, kHandY);
                  return true;
              },
              [=] { return mGame->mbSelectBigCard; },
              [=] {
                  // Run again each frame until the card is selected, because the selection and the
                  // scrolling change which slot is the right one.
                  MoveToCard(index);
                  CPlayer* me = mMatch->GetSoutchPlayer();
                  return me->miCardSelect == index && mMatch->mbAttachCard;
              },
              [=] {
                  SendTouch(eTestTouchMove, kTableX, kTableY);
                  return true;
              },
              [=] { return mGame->mbMoveCardsToPlay; },
              [=] {
                  SendTouch(eTestTouchEnd, kTableX, kTableY);
                  return true;
              }};
}

// The slot that selects the card: a slot right of the selection shows the
// card before the one its number names. Out of view, an arrow scrolls.
void HeadlessHand::MoveToCard(int index) {
    CPlayer* me = mMatch->GetSoutchPlayer();
    // With card 3 selected, card 5 gives p = 6 and card 2 gives p = 2; if miCardBeginAt is 0 and
    // miPosIndexBegin is 2, the slots are 8 and 4.
    int p = me->miCardSelect <= index ? index + 1 : index;
    int slot = p - mGame->miCardBeginAt + mGame->miPosIndexBegin;
    if (slot < 0) {
        SendTouch(eTestTouchMove, 30, kSlotY);
        return;
    }
    if (slot >= MAX_CARDS_TO_SHOW_BIG) {
        SendTouch(eTestTouchMove, 397, kSlotY);
        return;
    }
    SendTouch(eTestTouchMove, gBnX[240 + slot] + gBnW[240 + slot] / 2, kSlotY);
}

// A gesture in progress runs its next step; true while one runs or the
// player waits for the table to answer.
bool HeadlessHand::Busy() {
    if (!mSteps.empty()) {
        // The step is called from inside mSteps, so it must not change that list itself.
        if (mSteps.front()()) {
            mSteps.erase(mSteps.begin());
            mStepDeadline = mFrames + kGestureFrames;
        } else if (mFrames > mStepDeadline) {
            // Without the release the screen would still count as touched, and Busy would hold the
            // player back for good.
            SendTouch(eTestTouchEnd, kTableX, kTableY);  // give the gesture up
            mSteps.clear();
        }
        // A short pause for the table to react: a gesture that ends at frame 100 lets the next
        // decision come at frame 103.
        if (mSteps.empty())
            mWaitUntilFrame = mFrames + 3;
        return true;
    }
    return mFrames < mWaitUntilFrame || CTouchScreen::GetInstance()->IsScreenTouch();
}

void HeadlessHand::Decide() {
    if (Busy())
        return;
    // Gives the first step of whatever is queued below its full time. The checks that follow are
    // in order of priority, and at most one gesture is queued a frame. The counts in mDone go up
    // when a gesture is queued, not when the table accepts it.
    mStepDeadline = mFrames + kGestureFrames;
    CGameStateMatch* m = mMatch;
    if (m->meCrtState == CGameStateMatch::eDealCards && m->mbPaintInIDLE) {
        Tap(m->mbShowContrl ? 49 : 0);
        return;
    }
    if (m->meCrtState != CGameStateMatch::ePlayCards)
        return;
    CPlayer* me = m->GetSoutchPlayer();
    if (m->miColorSelectCtrl == 16 && me->miChooseToPlay >= 0) {
        // Indexed by colour 1 to 4, so entry 0 is a filler: colour 1 taps button 201 and colour 3
        // button 200.
        const int buttons[5] = {0, 201, 202, 200, 203};
        Tap(buttons[ColourToName(me)]);
        mDone.wildColour++;
        return;
    }
    if (m->miSwitchCardCtrl == 41 && m->miSwitchSelectCount > 14) {
        int target = m->GetNextCrtTurn(me->mePlayerLocation);
        // The buttons follow the place where a seat is shown, not its number: display location 2
        // is button 237.
        Tap(235 + m->mpPlayerList[target]->meDisplayLocation);
        mDone.sevenTarget++;
        return;
    }
    if (m->mbCanJump && m->miSbPlaySameTime > 10 && !m->mbAlreadyJump) {
        Tap(345);
        mDone.jumpedIn++;
        return;
    }
    // The range is checked because the value indexes the player list.
    if (m->mbCanPaintDoubt && m->miClientNotZAX >= 0 && m->miClientNotZAX < 4) {
        Tap(354 + m->mpPlayerList[m->miClientNotZAX]->meDisplayLocation);
        mDone.caught++;
        return;
    }
    if (m->mbCanPaintZAX && !me->mbHaveCallZAX && !me->mbHaveZAXWhenGet2) {
        Tap(215);
        mDone.called++;
        return;
    }
    if (ReadyForTurn(me) && DecideTurn(me)) {
        // Noted only when the turn was really acted on, so that ReadyForTurn does not act twice on
        // the same card number.
        mActedAtNumber = Client::miClientCardID;
        mActedAtFrame = mFrames;
    }
}

// The human's turn as the table offers it: everything has landed and every
// result of the server has arrived.
bool HeadlessHand::ReadyForTurn(CPlayer* me) const {
    CGameStateMatch* m = mMatch;
    // Equal card numbers mean that no result is still on its way. After acting at number 12 in
    // frame 300, the player acts again at once when the number changes, but at number 12 only from
    // frame 346.
    return me == m->mpPlayerList[m->meCrtTurn] && me->IsInTurn() && !me->mbIsPlayed && !me->mbDecide &&
           m->miMatchThinkTime == 0 && m->IsPlayCardAnimOver() && CGameStateMatch::miLogTimeCtrl == 0 &&
           m->miDoubtAnimCtrl == 0 && m->miColorSelectCtrl == 0 && m->miSwitchCardCtrl == 0 && m->mbUpdateOver &&
           Client::miClientCardID == ::Server::miServerCardID && !mServer->mbGameOver &&
           (Client::miClientCardID != mActedAtNumber || mFrames > mActedAtFrame + kRetryFrames);
}

bool HeadlessHand::DecideTurn(CPlayer* me) {
    CGameStateMatch* m = mMatch;
    int lit = m->GetFirstPlay(me->mpCardList);
    // A draw that moved the card number on by exactly one and left the turn here with a playable
    // card: drawn at number 20, seen again at 21.
    if (mDrawNumber >= 0 && Client::miClientCardID == mDrawNumber + 1 && lit >= 0)
        mDone.drawnAndKept++;
    mDrawNumber = -1;
    if (m->mbPlayedDrawFour && !m->mbHaveUsePlayedDrawFour) {
        if (lit >= 0 && me->mpCardList->CardAt(lit)->miType == CCard::eTypeWildDrawFour) {
            DragCard(lit);
            return true;
        }
        // Both answers occur across seeds and frames, yet a run can be repeated: seed 7 challenges
        // in frame 101 (108 is even) and accepts in frame 102.
        bool challenge = (mSeed + mFrames) % 2 == 0;
        Tap(challenge ? 217 : 218);
        (challenge ? mDone.challengedDrawFour : mDone.acceptedDrawFour)++;
        return true;
    }
    if (m->mbPlayedDrawTwo) {
        if (lit < 0)
            return false;  // the turn step takes the penalty itself
        DragCard(lit);
        mDone.stackedDrawTwo++;
        return true;
    }
    // Tried once a hand, and only when no penalty is waiting to be answered.
    int bad = mTriedIllegal ? -1 : IllegalCard(me);
    if (bad >= 0) {
        mTriedIllegal = true;
        bool before = mGame->mbWarningActive;
        DragCard(bad);
        // Added after DragCard, which replaces the whole list. It runs a frame after the release,
        // when the game has handled it; a warning that was already showing before the drag is not
        // counted.
        mSteps.push_back([this, before] {
            if (mGame->mbWarningActive && !before)
                mDone.refusedWithWarning++;
            return true;
        });
        return false;  // the turn is still to be played
    }
    if (lit < 0) {
        if (m->mbCanPaintDraw) {
            Tap(220);
            mDrawNumber = Client::miClientCardID;
            return true;
        }
        return false;
    }
    DragCard(lit);
    return true;
}

// A card the pile does not take, to be refused with the warning.
int HeadlessHand::IllegalCard(CPlayer* me) const {
    // The index counts from the left end, as DragCard expects; -1 when every card is lit or the
    // hand is empty.
    int i = 0;
    for (CCardListNode* n = me->mpCardList->GetLeftHead(); n; n = n->right, i++)
        if (n->data->miBright <= 0)
            return i;
    return -1;
}

// The colour the hand holds most of.
int HeadlessHand::ColourToName(CPlayer* me) const {
    int count[5] = {};
    for (CCardListNode* n = me->mpCardList->GetLeftHead(); n; n = n->right)
        count[n->data->miColor]++;
    // Starts at 1, so cards of colour 0 are counted but never named. On a tie the lower colour
    // wins: counts of 2, 3, 3 and 0 give colour 2, and an empty hand gives colour 1.
    int best = 1;
    for (int c = 2; c <= 4; c++)
        if (count[c] > count[best])
            best = c;
    return best;
}
