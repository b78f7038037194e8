// Match state: the players' icons and names, the online turn timer and the
// bottom player's action buttons with their pressed look.
#include "CGameStateMatch.h"

#include "CMatchCanvas.h"
#include "Client.h"
#include "CPlayer.h"
#include "CTouchScreen.h"
#include "Graphics.h"
#include "MatchPaintKit.h"
#include "Utf8Text.h"

#include <cmath>
#include <cstdio>

namespace {

// Places by lean mode x 4 + display position; lean modes 2 and 3 use row 0.
const int iconPosX[16] = {320, 30, 106, 368, 369, 101, 35, 101, 320, 30, 106, 368, 320, 30, 106, 368};
// Icon centres for one mode sit in four neighbouring entries, so lean mode 1 at display position 2
// reads entry 6 and puts the icon at 35, 54. The name and timer tables share this layout and must
// keep all 16 entries.
const int iconPosY[16] = {290, 231, 41, 70, 42, 283, 54, 31, 290, 231, 41, 70, 290, 231, 41, 70};
const int namePosX[16] = {323, 34, 106, 358, 336, 70, 8, 73, 323, 34, 106, 358, 323, 34, 106, 358};
const int namePosY[16] = {252, 265, 74, 31, 40, 283, 58, 32, 252, 265, 74, 31, 252, 265, 74, 31};
// All four rows hold the same places, so the timer's spot depends on the display position alone.
const int timePosX[16] = {320, 250, 37, 250, 320, 250, 37, 250, 320, 250, 37, 250, 320, 250, 37, 250};
const int timePosY[16] = {160, 244, 245, 74, 160, 244, 245, 74, 160, 244, 245, 74, 160, 244, 245, 74};

const int BN_JUMP = 345;
const int BN_CALL = 215;
const int BN_CHALLENGE = 217;
const int BN_ACCEPT = 218;
const int BN_CATCH_BASE = 354;
const int SHINE_FRAMES = 5;

// The mask keeps the index within 0 to 15 whatever lean mode or position comes in, so no table is
// read past its end. Without a game object the first row is used.
int PlaceIndex(int pos) {
    const int lean = gp_GameApp != nullptr ? gp_GameApp->GetLeanMode() : 0;
    return (lean * 4 + pos) & 15;
}

bool TouchedInside(int button) {
    if (!CTouchScreen::GetInstance()->IsScreenTouch())
        return false;
    // A button's own place is relative to its group, so the group offset must be added before the
    // touch is tested against it.
    const int g = gBnG[button];
    return CTouchScreen::PointInRect(static_cast<float>(gp_GameApp->gBnTouchX),
                                     static_cast<float>(gp_GameApp->gBnTouchY), gBnX[button] + gBnGroupOffX[g],
                                     gBnY[button] + gBnGroupOffY[g], gBnW[button], gBnH[button]);
}

}  // namespace

// ---- Icons and names ----

void CGameStateMatch::paintIcon() {
    if (mbPaintWifiWaiting)
        return;
    // Every seat gets its place before anything is painted, because the player on turn may be
    // painted ahead of the loop below, and the shine and the timer read the stored place too.
    for (int i = 0; i < eLocationCount; ++i) {
        if (CPlayer* p = mpPlayerList[i]) {
            p->mtICON.IconX = iconPosX[PlaceIndex(p->meDisplayLocation)];
            p->mtICON.IconY = iconPosY[PlaceIndex(p->meDisplayLocation)];
        }
    }
    CPlayer* onTurn = OnTurnPlayer();
    const bool southOnTurn = onTurn != nullptr && onTurn->meDisplayLocation == eSouth;
    if (southOnTurn) {
        // Half a sine wave over 40 frames: the scale is 1 at frame 0, 1.2 at frame 20 and back
        // near 1 at frame 39.
        const float scale = 1 + 0.2f * sinf(MP_PI * (miFrameCounter % 40) / 40);
        paintIconOf(onTurn, onTurn->mtICON.IconX, onTurn->mtICON.IconY, scale);
    }
    for (int i = 0; i < eLocationCount; ++i) {
        CPlayer* p = mpPlayerList[i];
        if (p == nullptr || (p->mePlayerType != CPlayer::eHumanPlayer && p->mePlayerType != CPlayer::eNPCPlayer))
            continue;
        // The bottom player on turn already has the pulsing icon, so only the name is still
        // painted here. A second icon at normal size would cover the pulse.
        if (!(southOnTurn && p == onTurn)) {
            paintIconOf(p, p->mtICON.IconX, p->mtICON.IconY, 1.0f);
            if (p->mbIsSkipped)
                CMatchCanvas::Frame(miArrowSpriteID, 6, p->mtICON.IconX, p->mtICON.IconY);
        }
        paintPlayerName(p);
    }
    // Painted after the loop so that it lies over the icons. The bottom player pulses instead, and
    // the shine countdown stands still during that turn.
    if (mbShine && onTurn != nullptr && !southOnTurn)
        paintShine(onTurn);
}

void CGameStateMatch::paintPlayerName(CPlayer* p) {
    // Five characters and a point after a longer name; one-device play shows
    // its seat names ("Player 2") whole.
    char name[40];
    const bool passAndPlay = MP_PassAndPlay();
    UTF8_Shorten(p->msName, sizeof(p->msName), passAndPlay ? PASS_AND_PLAY_NAME_CHARS : 5, true, name, sizeof(name));
    const int place = PlaceIndex(p->meDisplayLocation);
    const bool turned = MP_Turned();
    if (turned) {
        // String rotation is switched on for this one text and must be switched off again, or
        // later texts would come out rotated.
        CMatchCanvas::SetRotString(true);
        CMatchCanvas::Text(fontManager::fontSmall, name, MP_WHITE, namePosX[place], namePosY[place],
                           Graphics::HV_CENTER);
        CMatchCanvas::SetRotString(false);
    } else if (MP_Online() && p->mePlayerType == CPlayer::eHumanPlayer) {
        CMatchCanvas::Text(fontManager::fontSmall, name, MP_WHITE, namePosX[place] - 10, namePosY[place],
                           Graphics::LEFT | Graphics::VCENTER);
    } else {
        CMatchCanvas::Text(fontManager::fontSmall, name, MP_WHITE, namePosX[place], namePosY[place],
                           Graphics::HV_CENTER);
    }
    if (MP_Online() && p->mePlayerType == CPlayer::eHumanPlayer && p->meDisplayLocation != eSouth) {
        const int state = FriendState(p->msName);
        // Each friend state owns three consecutive frames, one for each display seat from 1 to 3.
        // State 1 at seat 3 takes the mapped frame 102 plus 2.
        const int base = state == 2 ? 105 : state == 1 ? 102 : 99;
        CMatchCanvas::Frame(63, MP_Map(63, base) + p->meDisplayLocation - 1, 0, 0);
    }
}

// The turn shine runs for its frames while painted; the move step restarts it.
void CGameStateMatch::paintShine(CPlayer* onTurn) {
    CMatchCanvas::Anim(0, 0, onTurn->mtICON.IconX, onTurn->mtICON.IconY);
    // Starting from 5, five calls count down to 0 and the sixth ends the shine, refills the
    // counter and rewinds the animation for the next turn.
    if (miShineTime > 0) {
        --miShineTime;
        return;
    }
    mbShine = false;
    miShineTime = SHINE_FRAMES;
    CMatchCanvas::ResetAnim(0, 0);
}

// ---- Online turn timer ----

void CGameStateMatch::paintTimer() {
    // Nothing shows at 25 or more. From 24 to 10 an animation marks the player on turn, except at
    // the bottom seat, and from 9 down the number itself is painted for everyone.
    CPlayer* p = OnTurnPlayer();
    if (miPlayCardTimer >= 25 || p == nullptr)
        return;
    const bool turned = MP_Turned();
    const int x = turned ? timePosX[PlaceIndex(p->meDisplayLocation)] : p->mtICON.IconX;
    const int y = turned ? timePosY[PlaceIndex(p->meDisplayLocation)] : p->mtICON.IconY;
    if (miPlayCardTimer > 9) {
        if (p->meDisplayLocation != eSouth)
            CMatchCanvas::Anim(17, turned ? 1 : 0, x, y);
        return;
    }
    const int phase = miFrameCounter % 30;
    float scale = 1.0f;
    int alpha = 255;
    // The last six of every 30 frames swell and fade the number. Phase 24 still gives scale 1 and
    // alpha 255, while phase 27 gives about 1.06 and 180.
    if (phase > 23) {
        const float s = sinf((30 - phase) / 6.0f * 1.570796325f);
        scale = 1 + 0.2f * (1 - s);
        alpha = static_cast<int>(255 * s);
    }
    // Painted before the tint and scale are set, so this frame keeps its full size and opacity
    // while the number fades.
    CMatchCanvas::Frame(17, MP_Map(17, 10), x, y);
    CMatchCanvas::Tint(alpha);
    CMatchCanvas::Scale(scale);
    CMatchCanvas::Frame(17, MP_Map(17, 0) + miPlayCardTimer, x, y);
    CMatchCanvas::Frame(17, MP_Map(17, 11), x, y);
}

// ---- Action buttons ----

void CGameStateMatch::paintButton() {
    Graphics::getInstance()->ResetClip();
    CPlayer* south = GetSoutchPlayer();
    const int focus = south != nullptr ? south->miInterfaceSelect : 0;
    if (gBnShowDebug[BN_JUMP] && focus != 3 && focus != 4 && focus != 5 && miChangeHumanDisplayTurnCount < 0 &&
        miColorSelectCtrl == 0)
        CMatchCanvas::Frame(33, MP_Map(33, 9), 0, 0);
    // Cleared ahead of the state check, so neither flag stays set from an earlier frame once the
    // table is left.
    mbWillPaintDrawButton = false;
    mbPaintHandDoubt = false;
    if (meCrtState != ePlayCards)
        return;
    if (mbCanPaintZAX && mbClientCanZAX && !MP_PassAndPlay())
        paintPressed(BN_CALL, 2, mbShowZAXCover, mfZAXAlpha, true);
    // A running zero or card switch, or a winner, holds back the challenge prompt and the catch
    // button, but not the call button above.
    if (miPlayZero > 0 || miSwitchCardCtrl > 0 || AnyWinner())
        return;
    OpenChallengePrompt();
    if (mbCanPaintChall) {
        paintPressed(BN_ACCEPT, 6, mbShowDrawCover, mfDrawAlpha, false);
        paintPressed(BN_CHALLENGE, 4, mbShowChallCover, mfChallAlpha, false);
    }
    if (mbCanPaintDoubt && !MP_PassAndPlay())
        paintCatchButton();
}

// The victim of a wild draw four gets the challenge prompt when the button
// painter first finds it undecided; the prompt opens only while painted.
void CGameStateMatch::OpenChallengePrompt() {
    // Interface state 5 is what ReleaseCard needs to take a tap on the challenge button as a
    // doubt. Leaving early at 4 or 5 keeps an open prompt from being set again each frame.
    CPlayer* p = OnTurnPlayer();
    if (miCurrentType != 14 || p == nullptr || p->meWillDoubt != CPlayer::eDoubtInit || p->miInterfaceSelect == 4 ||
        p->miInterfaceSelect == 5 || !p->mbIsPunishWDF || p->mbChallengeOver)
        return;
    p->miInterfaceSelect = 5;
    printf("\nselect doubt----------------3");
}

void CGameStateMatch::paintCatchButton() {
    // The slot is turned into a player index, which is checked before it reaches the player list.
    // Only display seats 1 to 3 have a catch button, so seat 2 uses button 356.
    const int player = Client::GetPlayerViaSlotID(miClientNotZAX);
    if (player < 0 || player >= eLocationCount || mpPlayerList[player] == nullptr)
        return;
    const int d = mpPlayerList[player]->meDisplayLocation;
    if (d < 1 || d > 3)
        return;
    // The cover flag and alpha are the same pair the call button uses, so both buttons share one
    // pressed state.
    paintPressed(BN_CATCH_BASE + d, 8, mbShowZAXCover, mfZAXAlpha, false);
}

// A button's normal frame (mapped, of sprite 44) at its centre and its
// pressed frame (the next one) over it.
void CGameStateMatch::paintPressed(int button, int frame, bool& cover, float& alpha, bool turned) {
    // The normal frame is painted every time and the pressed one is tinted over it, so the normal
    // look shows through as alpha drops. The caller's cover and alpha come in by reference because
    // the fade runs over several frames.
    const int x = gp_GameApp->GetBnCenterX(button), y = gp_GameApp->GetBnCenterY(button);
    const int angle = turned ? MP_LeanAngle() : 0;
    CMatchCanvas::SpecialFrame(44, MP_Map(44, frame), x, y, 1.0f, angle);
    if (!MP_StepPressedLook(TouchedInside(button), cover, alpha))
        return;
    CMatchCanvas::Tint(static_cast<int>(alpha));
    CMatchCanvas::SpecialFrame(44, MP_Map(44, frame + 1), x, y, 1.0f, angle);
}
