// Match state: construction and teardown, the set-up of a match for every
// game mode (players, names, icons, colours, computer levels, kept opponents,
// the binding of the rules server and the clients, the ready message), the
// seats of a match several people play on one device, and the next hand in
// the same object.
#include <algorithm>
#include <cassert>
#include <cstdio>
#include <cstring>

#include "CCard.h"
#include "CCardList.h"
#include "CGameProfile.h"
#include "CGameStateMatch.h"
#include "CMenu.h"
#include "CPlayer.h"
#include "CRandom.h"
#include "CareerRounds.h"
#include "Client.h"
#include "GameMessages.h"
#include "Graphics.h"
#include "MatchPaintKit.h"
#include "Server.h"
#include "cSoundMngSDL.h"
#include "cString.h"
#include "fontManager.h"

// Builds a match, runs its set-up and prepares the next hand. The constructor settles the language
// pack, the background and a first state. Initialize then hands the object to the server and
// clients, builds menus, cards and players, applies the mode, and either resumes a saved match or
// seats the people sharing a device. The profile from CGame::CurrentUser is read and written
// throughout, and most steps cope with it being null. The order matters: looks, kept scores and
// levels need the players, the players need the card manager's hands, and the ready message goes
// last. updateInit repeats the resets on the same object, and Release frees what was built.
char szWinLosePackName[32] = "WinLose_EN.bin";

namespace {
const int kBackgrounds = 8;
const int kComputerNames = 30;   // texts 306..335
const int kFirstComputerName = 306;
const int kDefaultName = 336;
const int kFirstSeatName = 375;  // one-device seats: 375 + seat
const int kComputerIcons = 13;



// A new hand starts without the results screen's marks and without a draw.
void ClearHandMarks() {
    // Both the match record and the profile may be null, and each is cleared without regard to the
    // other.
    if (sMatch* rec = CGame::CurrentMatch())
        rec->mbMatchSaveFirstWin = rec->mbMatchSaveWin10Times = rec->mbMatchSaveProcess10Times =
            rec->mbMatchSaveWinNoDraw = rec->mbMatchSaveWinRewardGrid = false;
    if (sUserProfile* u = CGame::CurrentUser())
        u->mbSaveHaveDraw = false;
}

// The range is the divisor of a modulo, so it must not be zero. The callers here pass 4, 13, 30 or
// a count already tested.
int Cosmetic(int range) { return CRandom::Rand(CRandom::eStreamCosmetic) % range; }

// A random background among those the user has unlocked; background 1 when a
// damaged record has none.
int RandomUnlockedBackground(const sUserProfile* u) {
    // Picture indexes start at 0 and background ids at 1, hence the added 1 at the end. With
    // pictures 0, 2 and 5 unlocked, count is 3, and a draw of 1 picks choices[1], which is 2, and
    // returns background 3.
    int choices[USER_PICTURES], count = 0;
    for (int p = 0; p < USER_PICTURES; p++)
        if (u->PictureUnlocked(p))
            choices[count++] = p;
    // An empty list must not reach Cosmetic, which would divide by zero.
    return count ? choices[Cosmetic(count)] + 1 : 1;
}

// Ids 1 to 8 pass unchanged; 0, 9 or a negative id all become 1.
int ClampBackground(int id) { return id >= 1 && id <= kBackgrounds ? id : 1; }

const char* WinLosePack(int language) {
    // The order follows g_LanguageInternalId, so a new language needs its entry at that index and
    // a larger bound in the test below.
    static const char* const kPacks[7] = {"WinLose_EN.bin", "WinLose_JP.bin", "WinLose_DE.bin", "WinLose_FR.bin",
                                          "WinLose_IT.bin", "WinLose_ES.bin", "WinLose_KR.bin"};
    return language >= 0 && language < 7 ? kPacks[language] : kPacks[0];
}
}  // namespace

// ---- Construction and teardown --------------------------------------------------------

CGameStateMatch::CGameStateMatch(CGame* game, CGameState::EState state)
    : CGameState(game, state, POOL_LEVEL_BOTTOM), meMatchMode(eFOUR_PLAYER), meTwoPlayerModeNPC(eNorth),
      meRound(CGameState::eRound_None), miDoubtAnimCtrl(0), meCrtTurn(eSouth), meOldCrtTurn(eSouth), mpPlayerList(),
      mpCardManager(nullptr), meCrtDirection(eClockwise), meSbForgotCall(eForgetCallZax_None), miForgotCallTime(0),
      mbPaintDoubt(false), miDoubtResult(-1), meDoubtOne(eDoubtOne_None), mbSwitchCard(false), miSwitchCardCtrl(0),
      meSpecialItem(eItemTypeNone), miItemFirstDeal(), mbItemView(), miChooseToSwap(-1), mbAlreadyJump(true) {
    // The name goes into a global buffer of 32 bytes, so it outlives this object; snprintf cuts a
    // longer name and still terminates it.
    snprintf(szWinLosePackName, sizeof(szWinLosePackName), "%s", WinLosePack(g_LanguageInternalId));
    beginTime = endTime = game ? (unsigned long)game->GetMilliTime() : 0;
    sUserProfile* u = CGame::CurrentUser();
    ChooseBackground();
    miBGSpriteLast = miBGSpriteCur = game ? game->msRandBG.miRandBGSprite : 0;
    mbHaveBG = false;
    bool resume = u && u->mbHaveMatchSave;
    // This is a first value. In the modes ApplyModeState knows, Initialize replaces it before a
    // saved match is resumed.
    meCrtState = resume ? eInGameMenu : eDealCards;
    // ApplyModeState opens the background choice when the profile's id is 0. Raising 0 to 1 here
    // sends a new career match straight to the deal, while a resumed one keeps its 0.
    if (!resume && u && MP_Mode() == CGame::eMatchMode && u->miBGID == 0)
        u->miBGID = 1;
    CGameState::miAnimCtr = 0;
    mbShowChangeColor = false;
    miLastEffectiveColor = 0;
    miLoseCount = u ? u->miLoseCount : 0;
    // An option counts as on only at exactly 1; without a profile both music and effects are off.
    mbMusic = u && u->GameOptionIn[2] == 1;
    mbEffect = u && u->GameOptionIn[3] == 1;
    mbPaintSwitch = false;
    ResetHelpPages();
    if (game)
        game->mbSelectBigCard = false;
}

// The saved background id is clamped before it names a pack; a quick or
// custom match draws among the unlocked backgrounds.
void CGameStateMatch::ChooseBackground() {
    sUserProfile* u = CGame::CurrentUser();
    int saved = u ? u->miBGID : 0;
    // Without a save the id starts at 1, and the mode tests below may replace it. Career mode
    // takes the profile's id whether or not a match was saved.
    miBGID = u && u->mbHaveMatchSave ? saved : 1;
    int mode = MP_Mode();
    // The second branch compares a range of enum values, so a mode inserted between
    // eMultiPlayerMode and eCustomMode would draw a random background too.
    if (mode == CGame::eMatchMode)
        miBGID = saved;
    else if (u && (mode == CGame::eQuickPlay || (mode >= CGame::eMultiPlayerMode && mode <= CGame::eCustomMode)))
        miBGID = RandomUnlockedBackground(u);
    // The clamp has to come before the file name is made, so that only ZAXBG1.bin to ZAXBG8.bin
    // can result.
    miBGID = ClampBackground(miBGID);
    miBGIDLeft = miBGIDRight = 1;
    miBGSpriteID = 111;
    miSelectBGSpriteID = 100;
    snprintf(BgNameBin, sizeof(BgNameBin), "ZAXBG%d.bin", miBGID);
}

CGameStateMatch::~CGameStateMatch() {
    // The players, cards and menus go first; after that the server and every client slot lose
    // their pointer to this match, which would otherwise dangle once the object is gone.
    Release();
    if (gp_GameApp)
        std::fill(gp_GameApp->mbCareerRule, gp_GameApp->mbCareerRule + 10, false);
    if (Server* server = Server::GetServerInstance())
        server->SetMatch(nullptr);
    for (int slot = 0; slot < Client::SLOT_COUNT; slot++)
        if (Client* client = Client::GetClientInstance(slot))
            client->SetMatch(nullptr);
}

void CGameStateMatch::Release() {
    // Each pointer is set to null after its delete, so a second call, such as the destructor's
    // after an earlier Release, deletes nothing twice.
    CMenu** menus[3] = {&mpMenuBG, &mpIGM_Main, &mpIGM_Option};
    for (CMenu** m : menus) {
        delete *m;
        *m = nullptr;
    }
    // mpIGM is set to mpIGM_Main in Initialize and owns nothing, so it is cleared and not deleted.
    mpIGM = nullptr;
    delete mpCardManager;
    mpCardManager = nullptr;
    for (CPlayer*& p : mpPlayerList) {
        delete p;
        p = nullptr;
    }
    // The players are gone by now, so the bindings of the clients and the server are cleared as
    // well.
    for (int slot = 0; slot < Client::SLOT_COUNT; slot++)
        if (Client* client = Client::GetClientInstance(slot))
            client->clearBindPlayer();
    if (Server* server = Server::GetServerInstance())
        server->clearBindPlayer();
}

void CGameStateMatch::CreateTable(tMemoryType playerMemType) {
    // Builds a bare table, with no menus, names or looks, and does not call the manager's
    // Initialize. The old pointers are overwritten without a delete, so call it on an empty object
    // or after Release.
    mpCardManager = new (POOL_DYNAMIC) CCardManager(POOL_DYNAMIC);
    mpCardManager->UpdateLeanMode(CARD_GetLeanMode());
    mpCardManager->SetMatch(this);
    // The players are built on the manager's own hand lists, so the manager must exist before
    // them.
    CCardList** hands = mpCardManager->mpPlayerCards;
    mpPlayerList[eSouth] = CPlayerFactory::CreateSouthHumanPlayer(mpCardManager, "", hands[eSouth], playerMemType);
    mpPlayerList[eWest] = CPlayerFactory::CreateWestNPCPlayer(mpCardManager, "", hands[eWest], playerMemType);
    mpPlayerList[eNorth] = CPlayerFactory::CreateNorthNPCPlayer(mpCardManager, "", hands[eNorth], playerMemType);
    mpPlayerList[eEast] = CPlayerFactory::CreateEastNPCPlayer(mpCardManager, "", hands[eEast], playerMemType);
    for (int i = 0; i < eLocationCount; ++i)
        mpPlayerList[i]->SetMatch(this);
}

// ---- Initialize --------------------------------------------------------------------------

void CGameStateMatch::Initialize() {
    // The server and the clients learn of this match before any of it is built, so until the end
    // of this method they point at a half-prepared object.
    if (Server* server = Server::GetServerInstance())
        server->SetMatch(this);
    for (int slot = 0; slot < Client::SLOT_COUNT; slot++)
        if (Client* client = Client::GetClientInstance(slot))
            client->SetMatch(this);
    sUserProfile* u = CGame::CurrentUser();
    ClearHandMarks();
    CGameState::Initialize();
    if (mpGame)
        mpGame->mSoundMng.FreeAllSFX();
    meCrtTurn = meOldCrtTurn = eSouth;
    if (mpGame)
        mpGame->miLastWinner = -1;
    DirectionZAngle = mfLightChangeAngle = 0;
    miDeskLightTexColor = 0x00FFFFFF;
    miDirectionChangeCount = -1;
    miInitSelect = 65535;
    ResetTableWindows();
    ResetBannerStatics();
    BuildMenus();
    mpIGM = mpIGM_Main;
    ResetInitAnimations();
    // The layout chosen below looks up meRound, so the round has to be repaired first.
    RepairRound();
    // In a custom match only the two-player rule changes the layout; otherwise it stays as the
    // constructor set it. A career round brings its own layout, with four players when the round
    // is not found.
    if (MP_Mode() == CGame::eCustomMode) {
        sMatch* rec = CGame::CurrentMatch();
        if (rec && rec->miCustomRule[1] == 1)
            meMatchMode = eTWO_PLAYER;
    } else {
        const tCareerRound* rule = CareerRound(meRound);
        meMatchMode = rule ? rule->layout : eFOUR_PLAYER;
    }
    // Quick and shared-device play ignore the career layout just looked up. InitMultiPlay may
    // still lower the shared-device layout to three or two.
    if (MP_Mode() == CGame::eQuickPlay || MP_Mode() == CGame::eMultiPlayerMode)
        meMatchMode = eFOUR_PLAYER;
    CARD_SetPilePose(0);
    mpCardManager = new (POOL_DYNAMIC) CCardManager(POOL_DYNAMIC);
    mpCardManager->UpdateLeanMode(CARD_GetLeanMode());
    // A saved match gets a manager that is not initialised here; ResumeSavedMatch runs later, once
    // the players exist.
    if (!(u && u->mbHaveMatchSave))
        mpCardManager->Initialize();
    mpCardManager->SetMatch(this);
    // The order of these three calls counts: the looks need the players, and the colours and
    // scores kept in the profile must overwrite the freshly drawn ones. UpdateData follows when
    // all are settled.
    CreatePlayers();
    GiveComputerLooks();
    KeepOpponentColours();
    for (CPlayer* p : mpPlayerList)
        p->UpdateData();
    SetStartTurn();
    initItemUseParam();
    mbIsInit = true;
    miBGRand = 0;
    ApplyModeState();
    miBGID = ClampBackground(miBGID);
    miArrowSpriteID = 110;
    // A saved match takes precedence over the seat set-up, so InitMultiPlay is not run for it
    // here.
    if (u && u->mbHaveMatchSave) {
        ResumeSavedMatch(*u);
    } else if (MP_Mode() == CGame::eMultiPlayerMode) {
        InitMultiPlay();
    }
    // The round is read from the profile once more, so that SetMatchRule below works with what the
    // profile holds after the resume or the seating.
    RepairRound();
    // The first match of a profile starts the counter at 0 and sets the flag, so later matches
    // start at 33.
    if (u && u->mbShowToturial) {
        miPlayBegin = 33;
    } else {
        miPlayBegin = 0;
        if (u)
            u->mbShowToturial = true;
    }
    miLoseCount = u ? u->miLoseCount : 0;
    // InitMultiPlay has its own SetMatchRule call with eRound_None, which a career round must not
    // replace.
    if (MP_Mode() != CGame::eMultiPlayerMode)
        SetMatchRule(meRound);
    int mode = MP_Mode();
    // In quick play this holds only while the user's and all three opponents' scores are zero.
    // KeepOpponentColours has already run, so a new set of opponents has had the user's quick
    // score reset by then.
    mbPaintInIDLE = mode == CGame::eCustomMode || mode == CGame::eMatchMode || mode == CGame::eMultiPlayerMode ||
                    (mode == CGame::eQuickPlay && u && !u->QuickUserScore && !u->OppQuickIconScore1 &&
                     !u->OppQuickIconScore2 && !u->OppQuickIconScore3);
    // The custom layout is taken again, now from the game's rule 1 and no longer from the match
    // record, and this last choice stands.
    if (mode == CGame::eCustomMode)
        meMatchMode = mpGame && mpGame->miRule[1] ? eTWO_PLAYER : eFOUR_PLAYER;
    // Sent last, because it reports that loading is done.
    SendReady();
}

void CGameStateMatch::RepairRound() {
    sUserProfile* u = CGame::CurrentUser();
    // With no profile there is no career round, and the lookup by round then depends on
    // eRound_None.
    if (!u) {
        meRound = eRound_None;
        return;
    }
    // An unset round is repaired in the profile itself, not just in this object: it becomes round
    // 0 and the finished mark is cleared.
    if (u->meRound == eRound_None) {
        u->meFinshAllRound = 0;
        u->meRound = 0;
    }
    meRound = (ERound)u->meRound;
}

void CGameStateMatch::ResetTableWindows() {
    mbPaintZAX = mbPaintDoubt = false;
    // Minus one means no challenge result yet. The zeroed times below keep the call and jump-in
    // windows closed until something opens them.
    miDoubtResult = -1;
    mbUpdateOver = false;
    meSbCatchZAX = eNone;
    mbSbForgotCall = false;
    meSbForgotCall = eForgetCallZax_None;
    miForgotCallTime = 0;
    mbSbPlaySame = false;
    meSbPlaySame = eNone;
    miSbPlaySameTime = 0;
    meDoubtOne = eDoubtOne_None;
}

void CGameStateMatch::ResetBannerStatics() {
    mpLog[0] = mpLogBak[0] = '\0';
    miLogTimeCtrl = miLOG_X = miLOG_Y = miLOG_DrawNum = miHandX = miHandY = miHandCtrl = 0;
    miLOG_type = eLogSkip;
    mbLogPaint = mbHandPaint = false;
}

namespace {
CMenu* NewMenu(tMemoryType memType) {
    // The same pool serves the menu object and is passed on for its own use. The caller still has
    // to call Initialize with the entries.
    CMenu* menu = new (memType) CMenu(CGameState::moKeypad, 0, Graphics::getInstance(), memType);
    menu->SetAllowDark(false);
    return menu;
}
}  // namespace

void CGameStateMatch::BuildMenus() {
    const char* blanks[9] = {" ", " ", " ", " ", " ", " ", " ", " ", " "};
    mpMenuBG = NewMenu(_memType);
    mpMenuBG->Initialize(9, blanks, false);
    mpMenuBG->SetSound(false);
    mpMenuBG->SetItemPos(3, 40, 245, 200, 245, 360, 245);
    mpMenuBG->SetPaintMenuBG(false);
    miBGAnimCtrl = 15;
    // The left and right ids were set to 1 in the constructor and become 0 here.
    miBGSelectBak = miBGSelect = miChoose = miBGIDLeft = miBGIDRight = 0;
    miBGChooseDirection = -1;
    miBGSpriteID = 111;
    miSelectBGSpriteID = 100;
    miSelectBGSpriteIDLeft = 99;
    miSelectBGSpriteIDRight = 101;
    // Network play changes the third entry of the main menu and drops the third row of the
    // options.
    bool network = IsNetworkPlay();
    const char* main[4] = {MenuText(57), MenuText(427), MenuText(network ? 12 : 59), MenuText(60)};
    mpIGM_Main = NewMenu(_memType);
    mpIGM_Main->Initialize(4, main, false);
    // The entries sit on the centres of button sprites 110 to 113, so the labels follow the
    // artwork. Without a game object the positions are left alone.
    for (int i = 0; i < 4; i++)
        if (mpGame)
            mpIGM_Main->ModifyItemPos(i, mpGame->GetBnCenterX(110 + i), mpGame->GetBnCenterY(110 + i));
    mpIGM_Main->SetFontAligh(0x220);
    mpIGM_Main->miSleekItemState = 0;
    const char* options[3] = {MenuText(16), MenuText(62), MenuText(58)};
    mpIGM_Option = NewMenu(_memType);
    mpIGM_Option->Initialize(network ? 2 : 3, options, false);
    // Three coordinate pairs are always passed, and the count tells how many are used: in network
    // play the pair 219, 200 is left over.
    mpIGM_Option->SetItemPos(network ? 2 : 3, 253, 86, 236, 143, 219, 200);
    mpIGM_Option->SetFontAligh(0x220);
    mpIGM_Option->SetHaveSub(true, 1);
    mpIGM_Option->addSubMenu(0, 2, MenuText(40), MenuText(41));
    mpIGM_Option->addSubMenu(1, 2, MenuText(40), MenuText(41));
    int lang = g_LanguageInternalId;
    // The first sub-entry moves left for some languages: 223 for id 3, 213 for ids 1 and 6, and
    // 253 for the rest.
    int x = lang == 3 ? 223 : (lang == 1 || lang == 6) ? 213 : 253;
    mpIGM_Option->SetSubItemPos(4, x, 86, 236, 143, 219, 200, 202, 257);
    mpIGM_Option->SetSubFontAligh(0x220);
    mpIGM_Option->SetSubFontScale(0.85f);
    // Sub-entry 0 stands for on, so the index is the reverse of the flag: music on selects 0,
    // music off selects 1. The flags must therefore be set before the menus are built.
    mpIGM_Option->miItemSubSelect[0] = mbMusic ? 0 : 1;
    mpIGM_Option->miItemSubSelect[1] = mbEffect ? 0 : 1;
    if (mpGame) {
        mpGame->enableChannel(1, mbMusic);  // music
        mpGame->enableChannel(0, mbEffect);  // effects
    }
    mpIGM_Option->miSleekItemState = 0;
}

// South is the device's player; the others are computer seats with three
// different names (or, on one device, the seat names).
void CGameStateMatch::CreatePlayers() {
    sUserProfile* u = CGame::CurrentUser();
    CCardList** hands = mpCardManager->mpPlayerCards;
    const char* names[4] = {"", "", "", ""};
    char southName[33] = {};
    if (MP_Mode() == CGame::eMultiPlayerMode) {
        // These names are provisional; InitMultiPlay writes them again once it knows which chosen
        // seat sits where.
        for (int s = 0; s < 4; s++)
            names[s] = MenuText(kFirstSeatName + s);
    } else {
        // The default name is written into the profile, so an empty name is filled for later
        // matches as well.
        if (u && !u->Name[0]) {
            snprintf(u->Name, sizeof(u->Name), "%s", MenuText(kDefaultName));
            printf("\n-----GetName-NULL--");
        }
        snprintf(southName, sizeof(southName), "%s", u ? u->Name : MenuText(kDefaultName));
        names[0] = southName;
        int drawn[4] = {-1, -1, -1, -1};
        for (int s = 1; s < 4; s++) {
            // Each seat is compared only with the seats drawn before it. If West draws 4 and North
            // draws 4 too, North draws again; with 9 the names are texts 310 and 315, and East
            // must then avoid both 4 and 9.
            do
                drawn[s] = Cosmetic(kComputerNames);
            while ((s > 1 && drawn[s] == drawn[1]) || (s > 2 && drawn[s] == drawn[2]));
            names[s] = MenuText(kFirstComputerName + drawn[s]);
        }
    }
    mpPlayerList[eSouth] = CPlayerFactory::CreateSouthHumanPlayer(mpCardManager, names[0], hands[eSouth], _memType);
    mpPlayerList[eWest] = CPlayerFactory::CreateWestNPCPlayer(mpCardManager, names[1], hands[eWest], _memType);
    mpPlayerList[eNorth] = CPlayerFactory::CreateNorthNPCPlayer(mpCardManager, names[2], hands[eNorth], _memType);
    mpPlayerList[eEast] = CPlayerFactory::CreateEastNPCPlayer(mpCardManager, names[3], hands[eEast], _memType);
    if (u)
        mpPlayerList[eSouth]->mtICON.IconID = u->IconID;
    for (CPlayer* p : mpPlayerList)
        p->SetMatch(this);
}

// Three computer icons unlike each other and the user's; the four seats hold
// the four ring colours.
void CGameStateMatch::GiveComputerLooks() {
    sUserProfile* u = CGame::CurrentUser();
    int userIcon = u ? u->IconID : -1;
    int userColour = u ? u->IconColor : 0;
    mpPlayerList[eSouth]->mtICON.IconColor = userColour;
    // The user comes first in both lists, so the draws avoid the user's icon and colour as well.
    // Without a profile the icon is -1, which no draw can equal.
    int icons[4] = {userIcon, -1, -1, -1}, colours[4] = {userColour, -1, -1, -1};
    for (int s = 1; s < 4; s++) {
        // The search covers just the first s entries, those already settled, and so never compares
        // the new draw with itself.
        auto used = [&](const int* list, int v) { return std::find(list, list + s, v) != list + s; };
        do
            icons[s] = Cosmetic(kComputerIcons);
        while (used(icons, icons[s]));
        // The loop can end because at most three colours are taken. With the user on 2, West on 0
        // and North on 3, East keeps drawing until it gets 1.
        do
            colours[s] = Cosmetic(4);
        while (used(colours, colours[s]));
        mpPlayerList[s]->mtICON.IconID = icons[s];
        mpPlayerList[s]->mtICON.IconColor = colours[s];
    }
}

void CGameStateMatch::KeepOpponentColours() {
    sUserProfile* u = CGame::CurrentUser();
    if (!u)
        return;
    // These point into the profile, so one pair of loops serves all three modes and every write
    // lands in the right mode's fields.
    int* ids[3];
    int* colours[3];
    int* scores[3];
    int mode = MP_Mode();
    if (mode == CGame::eQuickPlay) {
        int* q[9] = {&u->OppQuickIconID1, &u->OppQuickIconID2, &u->OppQuickIconID3,
                     &u->OppQuickIconColor1, &u->OppQuickIconColor2, &u->OppQuickIconColor3,
                     &u->OppQuickIconScore1, &u->OppQuickIconScore2, &u->OppQuickIconScore3};
        std::copy(q, q + 3, ids), std::copy(q + 3, q + 6, colours), std::copy(q + 6, q + 9, scores);
    } else if (mode == CGame::eMatchMode) {
        int* c[9] = {&u->OppIconID1, &u->OppIconID2, &u->OppIconID3, &u->OppIconColor1, &u->OppIconColor2,
                     &u->OppIconColor3, &u->OppIconScore1, &u->OppIconScore2, &u->OppIconScore3};
        std::copy(c, c + 3, ids), std::copy(c + 3, c + 6, colours), std::copy(c + 6, c + 9, scores);
    } else if (mode == CGame::eCustomMode) {
        int* c[9] = {&u->OppCustomIconID1, &u->OppCustomIconID2, &u->OppCustomIconID3,
                     &u->OppCustomIconColor1, &u->OppCustomIconColor2, &u->OppCustomIconColor3,
                     &u->OppCustomIconScore1, &u->OppCustomIconScore2, &u->OppCustomIconScore3};
        std::copy(c, c + 3, ids), std::copy(c + 3, c + 6, colours), std::copy(c + 6, c + 9, scores);
    } else {
        return;
    }
    // Opponents count as new only when all nine values are zero; a single colour of 2 is enough to
    // keep the set. The stored colours all differ, so at most one is 0 and the next match finds
    // the set as kept.
    bool fresh = true;
    for (int k = 0; k < 3; k++)
        fresh = fresh && !*ids[k] && !*colours[k] && !*scores[k];
    for (int k = 0; k < 3; k++) {
        // Entry 0 belongs to seat 1, West, since South is the user and has no place in these
        // fields.
        CPlayer* p = mpPlayerList[k + 1];
        if (!fresh) {
            p->mtICON.IconColor = *colours[k];
            p->miScore = *scores[k];
            continue;
        }
        *colours[k] = p->mtICON.IconColor;
        // New career opponents start level with the user's score and quick ones at 0; in custom
        // mode they keep the score the new player object came with.
        if (mode == CGame::eMatchMode)
            p->miScore = u->Score;
        else if (mode == CGame::eQuickPlay)
            p->miScore = 0;
        *scores[k] = p->miScore;
    }
    // New quick opponents start at 0, so the user's quick score goes back to 0 with them.
    if (fresh && mode == CGame::eQuickPlay)
        u->QuickUserScore = 0;
}

// Levels of West, North and East by the profile's difficulty.
void CGameStateMatch::SetComputerLevels(int difficulty, bool career) {
    static const int kQuick[3][3] = {{1, 1, 2}, {2, 2, 3}, {2, 3, 3}};
    static const int kCareer[3][3] = {{1, 1, 1}, {2, 2, 3}, {3, 3, 3}};
    // A missing profile arrives as 0 and ends here, which leaves the levels and meDifficulty as
    // they were.
    if (difficulty < 1 || difficulty > 3) {
        printf("\ndifficulty wrong.");
        return;
    }
    // Difficulty runs from 1 to 3 and the rows from 0. Quick play at 2 reads {2, 2, 3}: West 2,
    // North 2, East 3, and meDifficulty becomes 1.
    const int* levels = (career ? kCareer : kQuick)[difficulty - 1];
    for (int s = 1; s < 4; s++)
        mpPlayerList[s]->meAI = (CGameState::EMatchDifficulty)levels[s - 1];
    meDifficulty = (CGameState::EMatchDifficulty)(difficulty - 1);
}

void CGameStateMatch::ApplyModeState() {
    sUserProfile* u = CGame::CurrentUser();
    switch (MP_Mode()) {
    case CGame::eQuickPlay:
        SetComputerLevels(u ? u->miMatchDifficultyQuick : 0, false);
        meCrtState = eDealCards;
        break;
    case CGame::eMatchMode:
        // Only an id of 0 leads to the background choice. The constructor has already raised it to
        // 1 when no match is saved.
        meCrtState = u && u->miBGID ? eDealCards : eChooseBG;
        SetComputerLevels(u ? u->miMatchDifficultyCareer : 0, true);
        if (SoundEngine_StopBackgroundMusic(false) != 0)
            printf("\nstop music failed.");
        break;
    case CGame::eMultiPlayerMode:
    // Neither mode sets computer levels here.
    case CGame::eCustomMode:
        meCrtState = eDealCards;
        break;
    default:
        break;
    }
}

// The ready message goes through client 0 and, on a device several people
// share, through the client of every other human seat.
void CGameStateMatch::SendReady() {
    Client* first = Client::GetClientInstance(0);
    // Without client 0 nothing is sent at all, not even for the other seats.
    if (!first)
        return;
    Message ready(true);
    MSG_Begin(ready, eCMsgLoadResReady);
    first->SendMsg(ready);
    if (MP_Mode() != CGame::eMultiPlayerMode)
        return;
    // Seat 0 was served above. Client 0's player information decides which other seats are human,
    // and a seat without a client is passed over.
    for (int seat = 1; seat < Client::SLOT_COUNT; seat++) {
        Client* c = Client::GetClientInstance(seat);
        if (c && first->GetPlayerInfo(seat).playerType == CPlayer::eHumanPlayer) {
            Message again(true);
            MSG_Begin(again, eCMsgLoadResReady);
            c->SendMsg(again);
        }
    }
}

// ---- One-device seats ------------------------------------------------------------------

// The first human of the seat choices plays from the bottom; the other chosen
// seats keep their order around the table.
bool CGameStateMatch::MultiPlaySeatsAccepted(const int choose[4]) {
    int npcNum = 0, offNum = 0, humNum = 0;
    for (int s = 0; s < 4; s++) {
        npcNum += choose[s] == CPlayer::eNPCPlayer;
        offNum += choose[s] == CPlayer::eNonePlayer;
        humNum += choose[s] == CPlayer::eHumanPlayer;
    }
    // At least two seats must be taken and one of them by a person. The final sum rejects any
    // value that is none of the three kinds.
    return offNum <= 2 && humNum > 0 && npcNum < 4 && npcNum + offNum + humNum == 4;
}

void CGameStateMatch::InitMultiPlay() {
    static const int kDefaultSeats[4] = {CPlayer::eHumanPlayer, CPlayer::eNPCPlayer, CPlayer::eNPCPlayer,
                                         CPlayer::eNPCPlayer};
    const int* choose = mpGame ? mpGame->miMultiPlayChoose : kDefaultSeats;
    if (!MultiPlaySeatsAccepted(choose)) {
        // The seat screen lets no such set through; should one come, the
        // device's player sits against three computer seats.
        printf("\none-device seats refused, default seats used.");
        choose = kDefaultSeats;
    }
    // order lists the taken seats, and first is a position in that list, not a seat number. For
    // none, computer, human, human the list is 1, 2, 3 and first is 1; with seat 2 moved to the
    // front, seats 2, 3 and 1 take South, North and East.
    int order[4], count = 0, offNum = 0, first = -1;
    for (int s = 0; s < 4; s++) {
        int c = choose[s];
        offNum += c == CPlayer::eNonePlayer;
        if (c == CPlayer::eNonePlayer)
            continue;
        if (c == CPlayer::eHumanPlayer && first < 0)
            first = count;
        order[count++] = s;
    }
    MoveFrontCircle(order, count, first);
    // All four places are emptied first, so that a place no chosen seat takes stays out of play.
    for (int s = 0; s < 4; s++) {
        mpPlayerList[s]->mePlayerType = CPlayer::eNonePlayer;
        snprintf(mpPlayerList[s]->msName, sizeof(mpPlayerList[s]->msName), "%s", MenuText(kFirstSeatName + s));
    }
    static const EPlayerLocation kFour[4] = {eSouth, eWest, eNorth, eEast};
    static const EPlayerLocation kThree[3] = {eSouth, eNorth, eEast};
    static const EPlayerLocation kTwo[2] = {eSouth, eNorth};
    // Three players leave West empty, and two sit opposite each other at South and North.
    const EPlayerLocation* places = offNum == 0 ? kFour : offNum == 1 ? kThree : kTwo;
    meMatchMode = offNum == 0 ? eFOUR_PLAYER : offNum == 1 ? eTHIRD_PLAYER : eTWO_PLAYER;
    for (int i = 0; i < count; i++) {
        CPlayer* p = mpPlayerList[places[i]];
        p->mePlayerType = (CPlayer::EPlayerType)choose[order[i]];
        snprintf(p->msName, sizeof(p->msName), "%s", MenuText(kFirstSeatName + order[i]));
    }
    SetMatchRule(eRound_None);
    // Every card of the draw pile is put straight at the pile's position, so the manager must
    // exist before this method is called.
    for (CCardListNode* n = mpCardManager->mpDrawPile->GetLeftHead(); n; n = n->right)
        n->data->ForceMove(PILE_X, PILE_Y, PILE_ZANGLE, PILE_XANGLE, 0x9999, CCard::FIXED_ONE, CCard::FIXED_ONE);
    meCrtTurn = eSouth;
    AdjustCurHumanTurnDisplayLocation();
    meCrtState = eDealCards;
}

// ---- The next hand in the same object ---------------------------------------------------

int CGameStateMatch::updateInit() {
    sUserProfile* u = CGame::CurrentUser();
    if (u) {
        // These counters are cleared before the save so that it holds the zeros; the two cleared
        // after it are not part of this save.
        u->miSaveWild4Times = u->miSaveWDF4Times = u->miDoubtWDFCount = 0;
        CGameProfile::mpActiveProfile->Save();
    }
    meSbCallZAX = eNone;
    if (u)
        u->miCatchZAXCount = u->miCallZAXCount = 0;
    ResetInit();
    setSpecialItem(meSpecialItem);
    meCrtState = eDealCards;
    for (int s = 0; s < eLocationCount; s++) {
        if (mpPlayerList[s])
            mpPlayerList[s]->ResetInit();
        // Hands and both piles must be empty before the manager's Initialize makes the cards of
        // the new hand.
        if (mpCardManager)
            mpCardManager->mpPlayerCards[s]->RemoveAll();
        if (mpGame)
            mpGame->miLastScore[s] = 0;
    }
    if (mpCardManager) {
        mpCardManager->mpDiscardPile->RemoveAll();
        mpCardManager->mpDrawPile->RemoveAll();
        // The pointer would otherwise still name a card of the finished hand.
        mpCardManager->mpCardLastGet = nullptr;
        mpCardManager->Initialize();
    }
    meCrtTurn = eSouth;
    SetStartTurn();
    if (mpGame)
        mpGame->SetPlayerType();
    if (Server* server = Server::GetServerInstance())
        server->update();
    // As in Initialize, the ready message waits until the new hand is prepared.
    SendReady();
    return 0;
}

void CGameStateMatch::ResetInit() {
    ClearHandMarks();
    ResetInitLatches();
    ResetTableWindows();
    ResetBannerStatics();
    ResetInitAnimations();
    miLoseCount = CGame::CurrentUser() ? CGame::CurrentUser()->miLoseCount : 0;
    meSbCatchZAX = eNone;
    // Shared-device play gets its rule from InitMultiPlay further down.
    if (MP_Mode() != CGame::eMultiPlayerMode)
        SetMatchRule(meRound);
    mbFirstVideo = true;
    miPaintWinCtrl = 0;
    mbShowChangeColor = false;
    meIGMBakState = eIDLE;
    meSbJustPlaySame = eNone;
    miPunishNum = 0;
    miMulDelayChange = miColorSelectColor = 0;
    mbWillPaintDrawButton = false;
    miLastEffectiveColor = 0;
    mbPaintHandChall = mbPaintHandDoubt = mbPaintHandZax = false;
    mbPlayDrawFour = mbPlayDrawFourSelectColor = false;
    miPlayDrawFourCtrl = 0;
    mePlayDrawFour = eNone;
    mbTouchDebugRect = true;
    sUserProfile* u = CGame::CurrentUser();
    // The options may have changed since the last hand, so the flags are read from the profile
    // again and the sound channels set to match.
    mbEffect = u && u->GameOptionIn[3] == 1;
    mbMusic = u && u->GameOptionIn[2] == 1;
    if (mpGame) {
        mpGame->enableChannel(1, mbMusic);  // music
        mpGame->enableChannel(0, mbEffect);  // effects
    }
    ajustMusicVol = ajustSoundVol = false;
    if (MP_Mode() == CGame::eMultiPlayerMode)
        InitMultiPlay();
    ResetInitButtons();
}

void CGameStateMatch::ResetInitLatches() {
    meCrtDirection = eClockwise;
    mbDePause = true;
    mbLockLog = false;
    mbDeLog = true;
    mbDeChangeColor = false;
    mbShowCover = mbShowZAXCover = false;
    mfIGMCoverAlpha = mfZAXAlpha = 0;
    // Minus one stands for no seat chosen, since 0 is a valid seat.
    miChooseToSwap = -1;
    meCrtTurn = meOldCrtTurn = eSouth;
    miPaintBnChoose = miPaintBnZAXChoose = PosOff = 0;
    mbAlreadyDeal = false;
    if (mpGame)
        mpGame->miLastWinner = -1;
}

void CGameStateMatch::ResetInitAnimations() {
    mbSwitchIGM = false;
    mi_BG_Chang_Counter = miDoubtAnimCtrl = 0;
    miCurrentType = miCurrentColor = 0;
    mbRepaintNow = false;
    miNeedToMove = 0;
    miChangeHumanDisplayTurnCount = -1;
    miChangeHumanDisplayTurnMaxCount = 15;
    miChangeHumanDisplayTurnTurnIconStart = 10;
    miChangeHumanDisplayTurnTurnIconEnd = 5;
    mbSpecialCardAnimOver = false;
    miCardAnimCtrl = 0;
    miShineTime = miShineIdleTime = miBnShineTime = miBnShineIdleTime = miTurnAdd = miColorChangeCtrl = 0;
    mbShine = mbBnShine = false;
    mbSwitchCard = false;
    miSwitchCardCtrl = 0;
    // StepSevenSwap refuses negative seats, so no swap can run until both are set. The zeroed
    // counters here likewise keep the zero rotation and the challenge animation at rest.
    miSwitchCardSrc = miSwitchCardDes = -1;
    miSwitchSelectCount = miLastVolume = 0;
    mbPlayZero = false;
    meSbPlayZero = eNone;
    miPlayZero = miColorSelectCtrl = miRoundAnimCtrl = 0;
}

void CGameStateMatch::ResetInitButtons() {
    mbCanPaintZAX = mbCanPaintDraw = mbCanPaintChall = mbCanPaintDoubt = false;
    mbPlayedSkip = mbPlayedDrawTwo = mbPlayedDrawFour = mbHaveUsePlayedDrawFour = mbAwaitPenaltyCards = false;
    miDrawCardxoff = miDrawCardyoff = 0;
    mbDrawCard = mbAttachCard = false;
    miPlayCardTimer = 25;
    miPaintIGMWaing = 0;
    mbClientCanZAX = mbClientNotZAX = false;
    miClientNotZAX = 0;
    mbCanJump = false;
    mbWaitPaintLog = false;
    miWaitPaintLog = 0;
    miPaintDrawAnim = 10;
    if (mpGame)
        mpGame->mbSelectBigCard = false;
    // The call and jump-in windows count down only while this is 0, so a leftover value would hold
    // them open.
    miMatchThinkTime = 0;
    // True is the resting value, the same one StepWindows sets when the jump-in window runs out.
    mbAlreadyJump = true;
    miLeaveAnimCtrl = 0;
    memset(mcLeaveName, 0, sizeof(mcLeaveName));
    mbPaintWifiWaiting = true;
    miControlID = 0;
    mbShowContrl = false;
    mbPaintSwitch = false;
    ResetHelpPages();
    mbPaintingSwitch = false;
}
