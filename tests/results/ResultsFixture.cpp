/*
 * Sets up and steps the results state without a window. SetUp puts a reset profile, a headless
 * game and a canvas recorder in place, Hand writes a finished hand's outcome into the game and the
 * match record, and Open or OpenLoaded creates the state. Frame then steps it, and the tap helpers
 * are built on Frame, so a board must be open before they are used. mLoaded decides whether the
 * game object or the test steps the board and owns it.
 */
#include "ResultsFixture.h"

#include <cstdlib>
#include <cstring>

#include "ASprite.h"
#include "CPlayer.h"
#include "FrameLoop.h"
#include "SocialEntry.h"
#include "cString.h"
#include "support/HeadlessMatch.h"

std::vector<int> ResultsTest::trophies;

namespace {
void RecordTrophy(int id) { ResultsTest::trophies.push_back(id); }
}  // namespace

void ResultsTest::SetUp() {
    HeadlessGameTest::SetUp();
    // A skip in the base SetUp only returns from that function, so it has to be checked here
    // before the game is used.
    if (IsSkipped())
        return;
    trophies.clear();
    CGameProfile::mpfnNotifyTrophy = RecordTrophy;
    ResetProfile();
    CGameProfile::mpActiveProfile = CGameProfile::getInstance();
    sUserProfile& u = User();
    u.ResetUserProfile();
    snprintf(u.Name, sizeof(u.Name), "Alice");
    u.IconID = 1;
    u.IconColor = 2;
    game = StartHeadlessGame();
    game->GetLanguageName();
    game->SetMenuTextPack(new cString(langTextFilename[0]));
    game->mbRebornScreen = false;
    CMatchCanvas::SetRecorder(&canvas, true);
}

void ResultsTest::TearDown() {
    CMatchCanvas::SetRecorder(nullptr, true);
    CGameProfile::mpfnNotifyTrophy = NotifyTrophy;
    // Only a board made by Open is deleted here; after OpenLoaded the pointer is the game's own
    // current state.
    if (board && !mLoaded)
        delete board;
    board = nullptr;
    HeadlessGameTest::TearDown();
}

sUserProfile& ResultsTest::User() { return CGameProfile::mpActiveProfile->msProfile.msUserData[0]; }

sMatch& ResultsTest::Record() { return CGameProfile::mpActiveProfile->msProfile.msMatchSave[0]; }

void ResultsTest::Hand(CGame::EGameMode mode, int winner, std::vector<int> last, int seats) {
    game->meGameMode = mode;
    game->miLastWinner = winner;
    for (int s = 0; s < 4; s++)
        game->miLastScore[s] = s < (int)last.size() ? last[s] : 0;
    const bool present[3][4] = {{true, false, true, false}, {true, false, true, true}, {true, true, true, true}};
    // Two seats or fewer take the first row and four or more the last; 3 gives {true, false, true,
    // true}, so seat 1 becomes eNonePlayer.
    const bool* occupied = present[seats <= 2 ? 0 : seats == 3 ? 1 : 2];
    const char* names[4] = {"Alice", "Bob", "Carol", "Dave"};
    for (int s = 0; s < 4; s++) {
        sPlayer& p = Record().msPlayer[s];
        p.mePlayerType = !occupied[s] ? CPlayer::eNonePlayer : s == 0 ? CPlayer::eHumanPlayer : CPlayer::eNPCPlayer;
        snprintf(p.msName, sizeof(p.msName), "%s", names[s]);
        p.IconID = 4 + s;
        p.IconColor = s % 4;
    }
}

// Overwrites `board` without freeing an earlier one, so a test that opens several must delete each
// first. A negative initState hands over no sub-state.
CGameStateScoreBoard* ResultsTest::Open(int initState) {
    board = new CGameStateScoreBoard(game, CGameState::GameStateScoreBoard);
    if (initState >= 0)
        board->ExecInitState(initState);
    board->Initialize();
    return board;
}

CGameStateScoreBoard* ResultsTest::OpenLoaded(int initState) {
    mLoaded = true;
    game->SetGameState(CGameState::GameStateScoreBoard);
    game->miTarSubState = initState;
    game->ExecuteChangeGameState();
    // The bound makes a load that never finishes return null instead of hanging the test.
    for (int i = 0; i < 300; i++) {
        CGameState* s = game->GetCtrGameStatePointer();
        if (s && s->mbIsInit)
            break;
        game->Update(0);
        game->Paint();
    }
    board = static_cast<CGameStateScoreBoard*>(game->GetCtrGameStatePointer());
    return board && board->mbIsInit ? board : nullptr;
}

bool ResultsTest::Frame() {
    if (mbNeedRefreshSprite) {
        mbNeedRefreshSprite = false;
        ASprite::RefreshGSprite();
    }
    g_dwCurrentFrm++;
    if (mLoaded) {
        game->Update(0);
    } else {
        board->OnInput(KSL_IC_NOKEY, KSL_IT_NOTYPE, 0, 0);
        board->Update(0);
    }
    // Checked between update and paint, so a state that asked to leave is not painted. The flag
    // stays set, and later calls return false too until a test clears it.
    if (game->mbNeedChangeState)
        return false;
    if (mLoaded)
        game->Paint();
    else
        board->Paint();
    return true;
}

void ResultsTest::Frames(int n) {
    for (int i = 0; i < n && Frame(); i++) {
    }
}

bool ResultsTest::TapAt(int x, int y) {
    // Overlapping buttons are all marked. The far edges are excluded: x 10 with width 20 covers 10
    // to 29.
    for (int id = 0; id < BN_COUNT; id++)
        if (gBnG[id] == 0 && gBnW[id] > 0 && gBnH[id] > 0 && x >= gBnX[id] && x < gBnX[id] + gBnW[id] &&
            y >= gBnY[id] && y < gBnY[id] + gBnH[id])
            gBnActive[id] = true;
    game->mbTouchOver = true;
    game->mbCanResponse = true;
    bool going = Frame();
    // Clearing the marks after one frame keeps a tap from being seen again by the next.
    memset(gBnActive, 0, sizeof(gBnActive));
    game->mbTouchOver = false;
    return going;
}

bool ResultsTest::TapButton(int id) { return TapAt(gBnX[id] + gBnW[id] / 2, gBnY[id] + gBnH[id] / 2); }

bool ResultsTest::RunToExit(int limit) {
    for (int i = 0; i < limit; i++)
        if (!Frame())
            return true;
    return false;
}

bool ResultsTest::TapUntil(CGameStateScoreBoard::EScoreState state, int limit) {
    for (int i = 0; i < limit; i++) {
        if (board->meScoreState == state)
            return true;
        if (!Tap())
            return board->meScoreState == state;
        Frames(2);
    }
    return board->meScoreState == state;
}

bool ResultsTest::LeavesFor(CGameState::EState state) const {
    return game->mbNeedChangeState && game->meTarState == state;
}

std::unique_ptr<sProfile> ResultsTest::SavedProfile() const {
    std::string bytes = saves.Read("ZAXSetting.sav");
    auto p = std::make_unique<sProfile>();
    // A missing file or one of another size leaves the fresh records unfilled.
    if (bytes.size() == (size_t)SAVE_SETTING_FILE_SIZE)
        p->deserializeSetting(bytes.data(), 0);
    return p;
}
