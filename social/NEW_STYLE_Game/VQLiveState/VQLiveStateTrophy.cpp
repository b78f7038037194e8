/*
 * Shows the user's games as covers dragged sideways, each with a trophy grid that scrolls. The
 * first UpdateAnimation starts a chain of requests: game pictures, earned lists, full lists, then
 * trophy pictures. Each reply is stored, its cursor (m_iIconGame, m_iListGame or m_iIconTrophy)
 * moves on, and the next request goes out. m_pUserGames holds the earned trophies and
 * m_pGameTrophies the full lists; both share the game index with the scroll and selection arrays.
 * A press stays pending until Move makes it a drag or Release takes it as a tap, and painting
 * reads the resulting positions.
 */
#include "VQLiveStateTrophy.h"

#include "CGLImage.h"
#include "CVQLiveASprite.h"
#include "CVQLiveFont.h"
#include "CVQLiveGraphics.h"
#include "Online/Common/VQZephnetRequestId.h"
#include "Online/Common/ZNApi.h"
#include "Online/Web/VQZephnetUser.h"
#include "VQLiveGameInfo.h"
#include "VQLiveMenu.h"
#include "VQLiveStateHandler.h"

#include <GLES/gl.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {
const int kTopLeft = 20;
const int kTopRight = 24;
const int kLeftMiddle = 6;
const int kLoadingFrame = 235;
// A game or trophy whose picture the service did not give.
const int kNoPicture = 319;
// The grid shows two rows of cells.
const int kGridTop = 130;
const int kGridHeight = 148;

// Left and top edges count as inside, right and bottom ones do not, so areas that touch do not
// overlap.
bool In(int x, int y, int w, int h, const vqlive::_event& e) {
    return x <= e.x && e.x < x + w && y <= e.y && e.y < y + h;
}
}  // namespace

VQLiveStateTrophy::VQLiveStateTrophy(VQLiveStateHandler* handler) : VQLiveState(handler, true) {
    CancelRequest();
    RegisterOnlineObject();
    EnableGo(false);
    if (VQLiveMenuItem* back = m_pMenu->GetItemById(kBackId))
        back->SetTitle("");
    m_pUserGames = MakeGameTable(*m_vq_user, m_iGames);
    // Without games the arrays below are not made, so code that indexes them has to be kept from
    // running; the event and request handlers test m_iGames for that.
    if (m_iGames < 1)
        return;
    m_pGameTrophies = new VQLiveGameInfo[m_iGames];
    // The brackets set all entries to zero: each list starts at the top with its first trophy
    // selected.
    m_pListScroll = new int[m_iGames]();
    m_pSelTrophy = new int[m_iGames]();
}

VQLiveStateTrophy::~VQLiveStateTrophy() {
    delete[] m_pListScroll;
    delete[] m_pSelTrophy;
    delete[] m_pUserGames;
    delete[] m_pGameTrophies;
}

TrophyInfo* VQLiveStateTrophy::processTrophyList(char* text, int length, int& count) {
    return ParseTrophyList(text, length, count);
}

bool VQLiveStateTrophy::HasTheTrophy(TrophyInfo* list, int count, int id) { return ListHasTrophy(list, count, id); }

// Covers lie on both sides of game 0: positions 0, 1, 2 hold games 0, 2, 4 and positions -1, -2
// hold games 1, 3. A position past either end gives -1.
int VQLiveStateTrophy::GameAtPosition(int position, int games) {
    const int game = position >= 0 ? 2 * position : -2 * position - 1;
    return game < games ? game : -1;
}

// Rounds a dragged offset to the nearest cover and keeps it within the existing ones. Four games
// allow positions -2 to 1, five allow -2 to 2, and none leaves just 0.
int VQLiveStateTrophy::SnapCoverPos(int p, int games) {
    p = p < 0 ? (p - 60) / kCoverWidth * kCoverWidth : (p + 60) / kCoverWidth * kCoverWidth;
    const int low = -(games / 2) * kCoverWidth;
    const int high = games > 0 ? (games - 1) / 2 * kCoverWidth : 0;
    return p < low ? low : (p > high ? high : p);
}

// The x at which to draw something k pixels into a cover that is c away from the centre. The
// centre cover starts at -163, so k = 8 gives -155; at c = -400 the start is 0. All parts of a
// cover use the same c, which keeps them together while it moves.
int VQLiveStateTrophy::CoverX(int c, int k) {
    const float x0 = 163.0f * float(c) / -400.0f - 163.0f;
    return int(x0 + float(k));
}

// An index out of range gives -1, the same value as no selection.
int VQLiveStateTrophy::SelTrophy(int game) const {
    return game >= 0 && game < m_iGames ? m_pSelTrophy[game] : -1;
}

int VQLiveStateTrophy::ListScroll(int game) const {
    return game >= 0 && game < m_iGames ? m_pListScroll[game] : 0;
}

const VQLiveGameInfo* VQLiveStateTrophy::UserGame(int game) const {
    return game >= 0 && game < m_iGames ? &m_pUserGames[game] : nullptr;
}

const VQLiveGameInfo* VQLiveStateTrophy::GameTrophies(int game) const {
    return game >= 0 && game < m_iGames ? &m_pGameTrophies[game] : nullptr;
}

// Rows of four, rounded up: 9 trophies need 3 rows. The index is not checked, so it must be that
// of an existing game.
int VQLiveStateTrophy::GetPageLines(int game) const {
    const int n = m_pGameTrophies[game].m_iTrophyCount;
    return n / 4 + (n % 4 ? 1 : 0);
}

// ---- loading chain: game pictures, earned lists, full lists, trophy
// pictures; each step sends at most one request ----

void VQLiveStateTrophy::UpdateAnimation() {
    // The flag makes the chain start once, on the first frame with games.
    if (m_iGames > 0 && !m_bLoadStarted) {
        m_bLoadStarted = true;
        LoadGameIcon();
    }
    VQLiveState::UpdateAnimation();
}

// Takes pictures from the cache until one is missing, then asks for that one and returns. The
// reply, good or bad, moves m_iIconGame on and calls this again, so the loop carries on where it
// stopped.
void VQLiveStateTrophy::LoadGameIcon() {
    for (; m_iIconGame < m_iGames; ++m_iIconGame) {
        VQLiveGameInfo& game = m_pUserGames[m_iIconGame];
        vqlive::CGLImage* icon = gamepictures::LoadCached(gamepictures::kGameFile, game.m_iProductId);
        if (!icon) {
            m_vq_user->sendGetGameIcon(game.m_iProductId);
            return;
        }
        game.SetIcon(icon);
    }
    // The trophy pictures use the same cursor later and need it back at the first game.
    m_iIconGame = 0;
    m_bGameIconsDone = true;
    SendUserTrophies();
}

void VQLiveStateTrophy::SendUserTrophies() {
    m_vq_user->sendGetUserGameTrophyList(m_pUserGames[m_iListGame].m_iProductId, m_vq_user->getUserName());
}

// Works like LoadGameIcon with two cursors, the game and the trophy within it. It covers earned
// trophies only, and a game without any is stepped over. It runs after all lists are in, because
// it counts on their lengths.
void VQLiveStateTrophy::LoadCurTrophyIcon() {
    while (m_iIconGame < m_iGames) {
        VQLiveGameInfo& game = m_pUserGames[m_iIconGame];
        if (m_iIconTrophy >= game.m_iTrophyCount) {
            ++m_iIconGame;
            m_iIconTrophy = 0;
            continue;
        }
        TrophyInfo& t = game.m_pTrophies[m_iIconTrophy];
        if (!gamepictures::TakeCachedTrophy(t)) {
            m_vq_user->sendGetTrophyIcon(t.m_iTrophyId);
            return;
        }
        ++m_iIconTrophy;
    }
    m_bTrophyIconsDone = true;
    // The page has stopped loading: its spinners give way to pictures.
    printf("trophy page: pictures loaded\n");
}

void VQLiveStateTrophy::OnRequestSuccess(int requestId, char* data, int length) {
    VQLiveState::OnRequestSuccess(requestId, data, length);
    if (m_iGames < 1)
        return;
    int count = 0;
    switch (requestId) {
    case vqlive::eGetGameIcon:
        // When the walk is over the cursor equals m_iGames, so a late reply must not be used as an
        // index.
        if (m_iIconGame < m_iGames) {
            VQLiveGameInfo& game = m_pUserGames[m_iIconGame];
            // If no picture comes back the game keeps none, yet the cursor still moves on;
            // otherwise the same picture would be asked for again and again.
            if (vqlive::CGLImage* icon = gamepictures::KeepGameIcon(data, game.m_iProductId))
                game.SetIcon(icon);
            ++m_iIconGame;
        }
        LoadGameIcon();
        return;
    case vqlive::eGetUserGameTrophyList: {
        TrophyInfo* list = processTrophyList(data, length, count);
        m_pUserGames[m_iListGame].SetTrophies(list, count);
        if (++m_iListGame < m_iGames) {
            SendUserTrophies();
            return;
        }
        // The same cursor now runs through the games a second time, for the full lists.
        m_iListGame = 0;
        m_vq_user->sendGetGameTrophyList(m_pUserGames[0].m_iProductId);
        return;
    }
    case vqlive::eGetGameTrophyList: {
        TrophyInfo* list = processTrophyList(data, length, count);
        m_pGameTrophies[m_iListGame].SetTrophies(list, count);
        if (++m_iListGame < m_iGames) {
            m_vq_user->sendGetGameTrophyList(m_pUserGames[m_iListGame].m_iProductId);
            return;
        }
        LoadCurTrophyIcon();
        return;
    }
    case vqlive::eGetTrophyIcon:
        if (m_iIconGame < m_iGames && m_iIconTrophy < m_pUserGames[m_iIconGame].m_iTrophyCount) {
            TrophyInfo& t = m_pUserGames[m_iIconGame].m_pTrophies[m_iIconTrophy];
            gamepictures::ReplaceTrophyIcon(t, gamepictures::KeepTrophyIcon(data, t.m_iTrophyId));
        }
        ++m_iIconTrophy;
        LoadCurTrophyIcon();
        return;
    default: return;
    }
}

// Pictures that fail are skipped; a failed list ends the chain.
void VQLiveStateTrophy::OnRequestFailure(int requestId, int errorCode) {
    if (requestId == vqlive::eGetGameIcon && m_iGames > 0) {
        vqlive::ZN_DEBUG_OUT("[VQLiveStateTrophy] Get game icon fail!\n");
        ++m_iIconGame;
        LoadGameIcon();
    } else if (requestId == vqlive::eGetTrophyIcon && m_iGames > 0) {
        vqlive::ZN_DEBUG_OUT("[VQLiveStateTrophy] Get trophy icon fail!\n");
        ++m_iIconTrophy;
        LoadCurTrophyIcon();
    } else if (requestId == vqlive::eGetUserGameTrophyList) {
        vqlive::ZN_DEBUG_OUT("[VQLiveStateTrophy] Get user game trophy list fail!\n");
    } else {
        VQLiveState::OnRequestFailure(requestId, errorCode);
    }
}

// ---- touch ----

bool VQLiveStateTrophy::HandleEvent(vqlive::_event event) { return HandleEventView(event); }

// With no game there is nothing to drag, scroll or select: only the bottom
// bar answers.
bool VQLiveStateTrophy::HandleEventView(vqlive::_event e) {
    if (m_iGames < 1)
        return VQLiveState::HandleEvent(e);
    switch (e.phase) {
    case vqlive::TOUCH_DOWN:
        // The two areas leave out the lowest 70 by 70 pixels on the left, which go to the base
        // state together with anything further right than 400.
        if (In(0, 0, 400, 250, e) || In(70, 250, 330, 70, e)) {
            Press(e);
            return true;
        }
        break;
    case vqlive::TOUCH_HELD: Move(e); break;
    case vqlive::TOUCH_UP:
        // Only the end of a cover drag is kept from the base state; taps and list drags reach it
        // as well.
        if (Release(e))
            return true;
        break;
    default: break;
    }
    return VQLiveState::HandleEvent(e);
}

void VQLiveStateTrophy::Press(const vqlive::_event& e) {
    m_iTouchX = e.x;
    m_iTouchY = e.y;
    m_bTouchPending = true;
}

// How far the thumb is down its 134 pixels of travel. The scroll is zero or negative: with 148
// pixels of hidden rows, a scroll of -74 gives 67. If nothing is hidden the result is 0, which
// also avoids dividing by zero.
int VQLiveStateTrophy::Thumb(int game) const {
    const int rows = GetPageLines(game);
    const int range = rows * kCell - kGridHeight;
    return range > 0 ? int(float(-134 * m_pListScroll[game]) / float(range)) : 0;
}

// For lists of more than two rows only, which is when Move starts a list or thumb drag. With one
// row the lower limit would be positive and push the grid down.
void VQLiveStateTrophy::ClampScroll(int game) {
    const int low = (2 - GetPageLines(game)) * kCell;
    int& offset = m_pListScroll[game];
    if (offset > 0)
        offset = 0;
    if (offset < low)
        offset = low;
}

void VQLiveStateTrophy::Move(const vqlive::_event& e) {
    const int game = m_iCurGame;
    const int rows = GetPageLines(game);
    const int dx = e.x - m_iTouchX;
    const int dy = e.y - m_iTouchY;
    // The kind of drag is settled once, at the first movement of more than 2 pixels, and holds
    // until the release. Sideways moves the covers; otherwise the place of the press, not of the
    // finger now, chooses between thumb and list. A list of two rows or fewer does not scroll.
    if (m_bTouchPending && (abs(dx) > 2 || abs(dy) > 2)) {
        m_bTouchPending = false;
        if (abs(dx) > abs(dy)) {
            m_bDragCovers = true;
        } else if (rows > 2) {
            vqlive::_event start = e;
            start.x = m_iTouchX;
            start.y = m_iTouchY;
            if (In(315, 121 + Thumb(game), 30, 30, start))
                m_bDragThumb = true;
            else if (In(20, 130, 300, 150, start))
                m_bDragList = true;
        }
    }
    if (m_bDragCovers) {
        m_iDragOffset = dx;
    } else if (m_bDragThumb) {
        // The reverse of Thumb: a finger at y 136 is the top of the list and at 270 the end. With
        // 148 hidden pixels, y 203 gives -67 * 148 / 134 = -74.
        m_pListScroll[game] = int(float(136 - e.y) * float(rows * kCell - kGridHeight) / 134.0f);
        ClampScroll(game);
    } else if (m_bDragList) {
        // Adds the movement since the last event, so the touch point has to follow the finger.
        m_pListScroll[game] += e.y - m_iTouchY;
        m_iTouchY = e.y;
        ClampScroll(game);
    }
}

// True when the release is the flow's alone.
bool VQLiveStateTrophy::Release(const vqlive::_event& e) {
    if (m_bTouchPending) {
        m_bTouchPending = false;
        int sel = -1;
        if (e.x > 30 && e.x <= 319 && e.y > 130 && e.y <= 279)
            sel = (e.x - 30) / kCell + ((e.y - m_pListScroll[m_iCurGame] - 130) / kCell) * 4;
        m_pSelTrophy[m_iCurGame] = sel;
        return false;
    }
    if (m_bDragList || m_bDragThumb) {
        m_bDragList = false;
        m_bDragThumb = false;
        return false;
    }
    if (!m_bDragCovers)
        return false;
    m_bDragCovers = false;
    // The drag becomes part of the resting position before it is cleared. The snapped value is a
    // whole number of cover widths, so the division below is exact.
    m_iCoverPos = SnapCoverPos(m_iCoverPos + m_iDragOffset, m_iGames);
    m_iDragOffset = 0;
    m_iTouchX = e.x;
    m_iCurGame = GameAtPosition(m_iCoverPos / kCoverWidth, m_iGames);
    return true;
}

// ---- painting ----

void VQLiveStateTrophy::Paint() {
    m_pHandler->ClearScreen();
    vqlive::CVQLiveGraphics* g = m_pHandler->GetGraphics();
    m_pHandler->GetASprite(0)->PaintFrame(g, 0, 0, 0, 0);
    PaintCover(-1);
    PaintCover(1);
    PaintCover(0);
    // Each cover changes the clip, so it is opened to the page again before the bottom bar is
    // drawn.
    g->SetClip(0, 0, 400, 320);
    VQLiveState::Paint();
}

// The centre cover is painted last, over its neighbours; a cover further
// from the centre is smaller and deeper.
void VQLiveStateTrophy::PaintCover(int slot) {
    const int p = m_iCoverPos + m_iDragOffset;
    // Splits the position into the nearest cover q and a remainder r from -60 to 60. Integer
    // division truncates towards zero and can miss by one on either side, which the two
    // corrections put right. During a drag this may be another game than m_iCurGame.
    int q = p / kCoverWidth;
    int r = p - kCoverWidth * q;
    if (r <= -61) {
        --q;
        r += kCoverWidth;
    } else if (r > 60) {
        ++q;
        r -= kCoverWidth;
    }
    const int game = GameAtPosition(q + slot, m_iGames);
    // Past the ends of the row there is no cover. This return comes before BeginDraw3D, so that
    // call keeps its matching end.
    if (game < 0)
        return;
    const int c = r - kCoverWidth * slot;
    const int ac = abs(c);
    const int x0 = CoverX(c, 0);
    vqlive::CVQLiveGraphics* g = m_pHandler->GetGraphics();
    g->BeginDraw3D();
    // Grows with the distance from the centre: 60 pixels away gives 40 + 345.68 = 385.68.
    const float z = float(double(float(ac) / 1.5f) + 415.68 - 70.0);
    glTranslatef(float(c + 20), float(-160 - ac / 20), z);
    g->SetClip(x0, 0, 400, 320);
    m_pHandler->GetASprite(0)->PaintFrame(g, 150, x0, 20, 0);
    PaintCoverHead(game, c);
    PaintSelected(game, c);
    // The centre grid is always drawn. A neighbour's waits until the picture cursor has passed its
    // game, so while the lists load, with the cursor at 0, neighbours have none.
    if (slot == 0 || game < m_iIconGame)
        PaintGrid(game, c);
    g->ResetClip();
    g->EndDraw3D();
}

void VQLiveStateTrophy::PaintCoverHead(int game, int c) {
    vqlive::CVQLiveGraphics* g = m_pHandler->GetGraphics();
    CVQLiveASprite* menu = m_pHandler->GetASprite(0);
    const VQLiveGameInfo& info = m_pUserGames[game];
    if (info.m_pIcon) {
        g->DrawRegion(info.m_pIcon, 0, 0, 57, 57, 1, CoverX(c, 8), 30, 0);
    } else {
        // 0.890625 is 57 / 64, which brings a frame of 64 pixels to the size of a game picture.
        // Until the game pictures are done, one of eight loading frames is shown in turn.
        g->BeginScaleIn3D(0.890625f, 0.890625f, CoverX(c, 8), 30);
        menu->PaintFrame(g, m_bGameIconsDone ? kNoPicture : kLoadingFrame + FrameCount() % 8, CoverX(c, 8), 30, 0);
        g->EndScaleIn3D();
    }
    m_pHandler->GetFont(1)->DrawString(g, info.m_szName, CoverX(c, 95), 35, kTopLeft, 125);
    CVQLiveFont* font = m_pHandler->GetFont(13);
    // The text "score/2000" is built from right to left: each part is drawn, measured, and x moved
    // left by its width. The measuring must come before GetStringSize, which gives the size last
    // worked out.
    int x = CoverX(c, 298);
    font->DrawNumber(g, 2000, x, 37, kTopRight);
    font->UpdateStringSize(2000);
    x -= font->GetStringSize();
    font->DrawString(g, "/", x, 37, kTopRight);
    font->UpdateStringSize("/", false);
    x -= font->GetStringSize();
    font->DrawNumber(g, m_vq_user->getUserGameTrophy(game), x, 37, kTopRight);
    menu->PaintFrame(g, 271, CoverX(c, 301), 29, 0);
}

void VQLiveStateTrophy::PaintSelected(int game, int c) {
    const VQLiveGameInfo& full = m_pGameTrophies[game];
    const int s = m_pSelTrophy[game];
    // Covers a list that has not arrived, a cleared selection and a tap past the last trophy.
    if (!full.m_pTrophies || s < 0 || s >= full.m_iTrophyCount)
        return;
    vqlive::CVQLiveGraphics* g = m_pHandler->GetGraphics();
    const TrophyInfo& t = full.m_pTrophies[s];
    CVQLiveFont* font5 = m_pHandler->GetFont(5);
    font5->UpdateStringSize(t.m_pName, false);
    // A name wider than 190 pixels scrolls within that width instead of running into the points.
    if (font5->GetStringSize() > 190)
        font5->DrawScrollString(g, t.m_pName, CoverX(c, 72), 70, 190);
    else
        font5->DrawString(g, t.m_pName, CoverX(c, 72), 70, kTopLeft);
    m_pHandler->GetFont(13)->DrawNumber(g, t.m_iPoints, CoverX(c, 298), 72, kTopRight);
    m_pHandler->GetASprite(0)->PaintFrame(g, 271, CoverX(c, 301), 64, 0);
    CVQLiveFont* font3 = m_pHandler->GetFont(3);
    font3->InitPage(t.m_pDescription, 315);
    font3->DrawPage(g, t.m_pDescription, CoverX(c, 10), 106, kLeftMiddle, 2);
    // The marker is held to the grid area, as it scrolls with the list. It is drawn before
    // PaintGrid and so lies beneath the trophy pictures.
    g->SetClip(CoverX(c, 0), kGridTop, 400, kGridHeight);
    m_pHandler->GetASprite(0)->PaintFrame(g, 151, CoverX(c, 8 + (s % 4) * kCell + 6),
                                          kGridTop + (s / 4) * kCell + m_pListScroll[game] + 8, 0);
}

void VQLiveStateTrophy::PaintGrid(int game, int c) {
    const VQLiveGameInfo& full = m_pGameTrophies[game];
    const VQLiveGameInfo& earned = m_pUserGames[game];
    vqlive::CVQLiveGraphics* g = m_pHandler->GetGraphics();
    CVQLiveASprite* menu = m_pHandler->GetASprite(0);
    g->SetClip(CoverX(c, 0), kGridTop, 400, kGridHeight);
    for (int i = 0; i < full.m_iTrophyCount; ++i) {
        const int x = CoverX(c, 8 + (i % 4) * kCell);
        const int y = kGridTop + (i / 4) * kCell + m_pListScroll[game];
        // The full list sets the order and the places; the earned list only decides whether a
        // place shows a picture or the frame for a trophy not yet won.
        const int id = full.m_pTrophies[i].m_iTrophyId;
        if (!ListHasTrophy(earned.m_pTrophies, earned.m_iTrophyCount, id)) {
            menu->PaintFrame(g, 261, x + 10, y + 13, 0);
            continue;
        }
        const TrophyInfo* mine = nullptr;
        // Finds the earned entry, since only those get pictures in LoadCurTrophyIcon. The check
        // above is what lets mine be used without a null test, so the two must agree on what
        // counts as a match.
        for (int k = 0; k < earned.m_iTrophyCount && !mine; ++k)
            if (earned.m_pTrophies[k].m_iTrophyId == id)
                mine = &earned.m_pTrophies[k];
        if (mine->m_pIcon) {
            g->DrawRegion(mine->m_pIcon, 0, 0, 48, 48, 1, x + 13, y + 13, 0);
        } else {
            // 0.75 brings a frame of 64 pixels to the 48 of a trophy picture.
            g->BeginScaleIn3D(0.75f, 0.75f, x + 13, y + 13);
            menu->PaintFrame(g, m_bTrophyIconsDone ? kNoPicture : kLoadingFrame + FrameCount() % 8, x + 13, y + 13, 0);
            g->EndScaleIn3D();
        }
    }
    // More than 8 trophies means more than two rows, the same condition under which Move lets the
    // list scroll.
    if (full.m_iTrophyCount > 8) {
        menu->PaintFrame(g, 152, CoverX(c, 308), 132, 0);
        menu->PaintFrame(g, 101, CoverX(c, 302), 126 + Thumb(game), 0);
    }
    g->ResetClip();
}
