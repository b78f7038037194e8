/*
 * Runs a scrolling friends list as a small state machine. Touches, animation ticks and request
 * replies all meet in m_iSubState: the list state scrolls and takes taps, a request moves it to
 * the process state, and a reply or failure leads on to m_iReturnState or to the error box.
 * Avatars are loaded beside this, one slot at a time, where a null slot in m_pAvatars means still
 * to be fetched. The scrolling code is shared by three lists, whose offset, velocity and geometry
 * live in arrays indexed by FriendScroll.
 */
#include "VQLiveStateFriends.h"

#include "CGLImage.h"
#include "CVQLiveASprite.h"
#include "CVQLiveFont.h"
#include "CVQLiveGraphics.h"
#include "CVQLiveMessageBox.h"
#include "Online/Common/ZNApi.h"
#include "Online/Web/VQZephnetUser.h"
#include "Online/Web/VQZephnetUserFriend.h"
#include "StringManager.h"
#include "VQLiveFriendsLinks.h"
#include "VQLiveMenu.h"
#include "VQLiveStateEdit.h"
#include "VQLiveStateHandler.h"

#include <strings.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

// Paint indexes this table with m_iSubState, so the names must stay in the order of the
// FriendsSubState enum.
const char* const VQLiveStateFriends::szFriendsSubState[FRIENDS_SUBSTATES] = {
    "FRIENDS_NULL",   "FRIENDS_LIST",    "FRIENDS_DETAIL",         "FRIENDS_PROCESS",  "FRIENDS_DELETE",
    "FRIENDS_EVALUATE", "FRIENDS_COMPARE", "FRIENDS_COMPARE_DETAIL", "FRIENDS_GAME_SET", "FRIENDS_ERROR"};

namespace {

const int kTitleText = 29;
const int kErrorTitle = 22;
const int kAddMessageText = 151;
const int kAddTitleText = 168;
const int kOwnNameText = 175;
const int kUnknownNameCode = 67;
const int kAlreadyFriendCode = 1005;

// Rows shown, row height, list top and scroll bar x of the three lists.
const struct {
    // The first entry gives 4 rows of 50 from y 58, so the list ends at 258. PaintList draws with
    // these numbers written out, and both places must change together or taps land on the wrong
    // row. Its bar x is 0 because the friends list has no thumb to drag.
    int rows, height, top, bar;
} k_listGeometry[VQLiveStateFriends::FRIEND_SCROLLS] = {{4, 50, 58, 0}, {4, 30, 164, 368}, {3, 48, 138, 368}};

// A friend's state: its frame and text; state 4 is waiting for an answer.
const int kStateWaiting = 4;
// A state without an entry here is painted with neither frame nor text.
const struct {
    int state, frame, text;
} k_friendStates[] = {{1, 93, 32}, {2, 94, 31}, {3, 94, 30}, {4, 93, 187}};
const int kPlayingState = 3;

const int kTapLeft = 34;
const int kTapWidth = 413;
// Pixels a finger may move between two touch events and still count as a tap.
const int kDragStep = 2;
const int kStars = 5;

}  // namespace

VQLiveStateFriends::VQLiveStateFriends(VQLiveStateHandler* handler, char* target)
    : VQLiveState(handler, true),
      m_iAvatarIndex(-1),
      m_pAddMenu(nullptr),
      m_szNewFriend(),
      m_iSubState(FRIENDS_LIST),
      m_iReturnState(FRIENDS_LIST),
      m_iTapIndex(-1),
      m_iDetailFriend(-1),
      m_pTarget(target),
      m_pAvatars(nullptr),
      m_bThumbDrag(false) {
    EnableGo(false);
    if (VQLiveMenuItem* back = m_pMenu->GetItemById(kBackId)) {
        back->SetTitle("");
        back->SetPic(0, 11, 0, 2);
        back->SetSelPic(0, 12, 0, 2);
    }
    BuildAddMenu();
    // The geometry must be set before ChangeFriendCount, which reads the rows shown and relies on
    // initialised counts.
    SetListGeometry();
    if (!m_pMessageBox)
        m_pMessageBox = new CVQLiveMessageBox("", "");
    // Starts from the list the friends component already holds, without a request. A null
    // component gives a count of 0, so the avatar loops never reach it.
    ChangeFriendCount(m_vq_userFriend ? m_vq_userFriend->GetFriendsCount() : 0);
}

VQLiveStateFriends::~VQLiveStateFriends() {
    delete m_pAddMenu;
    DeleteAvatars();
}

// The menu is built for the picker as well, but there it is not updated, painted or given events.
void VQLiveStateFriends::BuildAddMenu() {
    m_pAddMenu = new VQLiveMenu(0, 0);
    vqlive::_TouchRect r;
    r.Set(336, 0, 62, 65);
    m_pAddMenu->AddMenuItem(this, kAddId, "", r);
    VQLiveMenuItem* add = m_pAddMenu->GetItemById(kAddId);
    add->SetPic(0, 131, 0, -33);
    add->SetSelPic(0, 132, 0, -33);
}

void VQLiveStateFriends::SetListGeometry() {
    for (int i = 0; i < FRIEND_SCROLLS; ++i) {
        m_iCount[i] = 0;
        m_iRowsShown[i] = k_listGeometry[i].rows;
        m_iRowHeight[i] = k_listGeometry[i].height;
        m_iListTop[i] = k_listGeometry[i].top;
        m_iBarX[i] = k_listGeometry[i].bar;
        m_iThumbPos[i] = m_iOffset[i] = m_iLastOffset[i] = m_iTouchY[i] = m_iVelocity[i] = 0;
        m_bDragging[i] = m_bMoved[i] = false;
    }
}

// Null means either an index out of range or a picture not loaded yet. The page keeps ownership of
// the image.
vqlive::CGLImage* VQLiveStateFriends::GetAvatar(int i) const {
    return m_pAvatars && i >= 0 && i < m_iCount[FRIEND_SCROLL_LIST] ? m_pAvatars[i] : nullptr;
}

// The array's length is m_iCount of the friends list, so this has to run before that count
// changes.
void VQLiveStateFriends::DeleteAvatars() {
    if (m_pAvatars) {
        for (int i = 0; i < m_iCount[FRIEND_SCROLL_LIST]; ++i)
            delete m_pAvatars[i];
    }
    delete[] m_pAvatars;
    m_pAvatars = nullptr;
}

// Takes ownership of image in every case: it replaces and frees the slot's old picture, or is
// itself deleted when the index is out of range. A null image leaves the slot marked as still to
// be fetched.
void VQLiveStateFriends::SetAvatar(int index, vqlive::CGLImage* image) {
    if (!m_pAvatars || index < 0 || index >= m_iCount[FRIEND_SCROLL_LIST]) {
        delete image;
        return;
    }
    delete m_pAvatars[index];
    m_pAvatars[index] = image;
}

// Drops all pictures and starts again for a list of the new length. The old array is freed first,
// while m_iCount still matches it.
void VQLiveStateFriends::ChangeFriendCount(int count) {
    DeleteAvatars();
    if (count < 0)
        count = 0;
    // The empty parentheses set the slots to null, which SetAvatar needs before it deletes an old
    // picture and UpdateFriendAvatar needs to find the missing ones.
    if (count > 0)
        m_pAvatars = new vqlive::CGLImage*[count]();
    // Has to precede the loading below, since SetAvatar refuses an index beyond this count.
    m_iCount[FRIEND_SCROLL_LIST] = count;
    m_iAvatarIndex = -1;
    if (count > m_iRowsShown[FRIEND_SCROLL_LIST])
        m_iThumbPos[FRIEND_SCROLL_LIST] = 0;
    LoadAllFriendAvatar();
    UpdateFriendAvatar();
}

void VQLiveStateFriends::LoadAllFriendAvatar() {
    for (int i = 0; i < m_iCount[FRIEND_SCROLL_LIST]; ++i)
        SetAvatar(i, LoadPicFromLocal(m_vq_userFriend->GetAvatarId(i)));
}

// One download at a time: the first friend without a picture.
void VQLiveStateFriends::UpdateFriendAvatar() {
    for (int i = 0; i < m_iCount[FRIEND_SCROLL_LIST]; ++i) {
        if (m_pAvatars[i])
            continue;
        // The reply carries only picture data, so this index is what ties it to a friend in
        // OnAvatarArrived and OnRequestFailure.
        m_iAvatarIndex = i;
        const char* id = m_vq_userFriend->GetAvatarId(i);
        SetAvatar(i, LoadPicFromLocal(id));
        if (!m_pAvatars[i])
            m_vq_user->sendDownloadAvatar(id);
        return;
    }
}

void VQLiveStateFriends::OnAvatarArrived(const char* data, int length) {
    const int i = m_iAvatarIndex;
    // With the index at -1 no slot is waiting, and the reply is dropped.
    if (i >= 0 && i < m_iCount[FRIEND_SCROLL_LIST])
        SetAvatar(i, PicFromReply(data, length, m_vq_userFriend->GetAvatarId(i)));
}

// Compares without regard to case, so "Anna" is found when "anna" is typed. Friends with a null
// name are passed over.
bool VQLiveStateFriends::CheckExist(const char* name) const {
    for (int i = 0; i < m_iCount[FRIEND_SCROLL_LIST]; ++i) {
        const char* friendName = m_vq_userFriend->GetName(i);
        if (friendName && strcasecmp(friendName, name) == 0)
            return true;
    }
    return false;
}

void VQLiveStateFriends::SwitchState() { UpdateFriendAvatar(); }

// Only sends the request. The process state lasts until OnRequestSuccess rebuilds the list and
// shows returnTo; after a failure, returnTo comes up once the error box is dismissed.
void VQLiveStateFriends::RefreshFriends(FriendsSubState returnTo) {
    m_vq_userFriend->sendGetUserFriends(0, 0);
    m_iReturnState = returnTo;
    m_iSubState = FRIENDS_PROCESS;
}

// Ten friends give (10 - 4) * 50 = 300. A list shorter than its window gives a negative value,
// which callers have to expect.
int VQLiveStateFriends::MaxOffset(FriendScroll list) const {
    return (m_iCount[list] - m_iRowsShown[list]) * m_iRowHeight[list];
}

// Keeps the offset between 0 and MaxOffset, and at 0 when the rows do not fill the window.
void VQLiveStateFriends::ChangeOffset(int offset, FriendScroll list) {
    const int n = m_iCount[list];
    const int s = m_iRowsShown[list];
    const int max = MaxOffset(list);
    int o = offset;
    if (o < 0 || n < s)
        o = 0;
    else if (o > max)
        o = max;
    m_iOffset[list] = o;
    // More rows than the window holds also means max is above 0, so the division is defined. With
    // ten friends and an offset of 150, the thumb stands at 50 * 4 * 150 / 300 = 100, halfway down
    // the 200 pixel window.
    if (n > s)
        m_iThumbPos[list] = m_iRowHeight[list] * s * o / max;
}

// One step of the list's motion. During a drag it measures speed as the change of offset since the
// last step, so a finger that rests before lifting leaves no glide. Afterwards the rows shown
// serve as friction: with 4 rows, a speed of 10 moves 10, then 6, then 2, and from there creeps a
// pixel at a time to a row boundary. Both ends of the range are multiples of the row height, so
// the creep also stops there.
void VQLiveStateFriends::UpdateAnimationList(FriendScroll list) {
    int& v = m_iVelocity[list];
    const int s = m_iRowsShown[list];
    if (m_bDragging[list]) {
        v = m_iOffset[list] - m_iLastOffset[list];
        m_iLastOffset[list] = m_iOffset[list];
    } else if (v != 0 && abs(v) <= s) {
        ChangeOffset(m_iOffset[list] + v, list);
        // Creep to the next row boundary, then stop.
        if (m_iOffset[list] % m_iRowHeight[list] != 0)
            v = abs(v) > 1 ? v - (v > 0 ? 1 : -1) : v;
        else
            v = 0;
    } else if (abs(v) > s) {
        ChangeOffset(m_iOffset[list] + v, list);
        v -= v > 0 ? s : -s;
    }
    if (!m_pTarget)
        m_pAddMenu->Update();
    // A filled buffer is the signal that a name was entered; it is picked up on the next update.
    if (m_szNewFriend[0])
        CheckNewFriend();
}

// Only fills the box. It becomes visible when the caller sets FRIENDS_ERROR, which Paint looks at.
void VQLiveStateFriends::ShowError(const char* text) {
    m_pMessageBox->SetTitle(vqlive::GetString(kErrorTitle, -1));
    m_pMessageBox->SetText(text);
}

// The name the text entry wrote: checked, then asked for.
void VQLiveStateFriends::CheckNewFriend() {
    // The tests run from own name to malformed name to existing friend, and the first that applies
    // gives the message. Nothing is sent in these cases.
    const char* own = m_vq_user->getUserName();
    const char* error = nullptr;
    if (own && strcasecmp(own, m_szNewFriend) == 0)
        error = vqlive::GetString(kOwnNameText, -1);
    else if (!CheckInput(m_szNewFriend))
        error = GetErrorString(kUnknownNameCode);
    else if (CheckExist(m_szNewFriend))
        error = GetErrorString(kAlreadyFriendCode);
    if (error) {
        ShowError(error);
        m_iSubState = FRIENDS_ERROR;
        m_iReturnState = FRIENDS_LIST;
    } else {
        m_vq_userFriend->sendAddUserFriend(m_szNewFriend, vqlive::GetString(kAddMessageText, -1));
        // The present state must be saved before it is overwritten, or there would be nothing to
        // return to after the request.
        m_iReturnState = m_iSubState;
        m_iSubState = FRIENDS_PROCESS;
    }
    // Emptying the buffer marks the name as dealt with; left filled, it would be checked and sent
    // again on a later update.
    memset(m_szNewFriend, 0, sizeof m_szNewFriend);
}

// In the process and error states the lists stand still. Their velocity is kept, so a glide goes
// on when the list state returns.
void VQLiveStateFriends::UpdateAnimation() {
    switch (m_iSubState) {
    case FRIENDS_LIST:
        UpdateAnimationList(FRIEND_SCROLL_LIST);
        break;
    case FRIENDS_COMPARE:
        UpdateAnimationList(FRIEND_SCROLL_GAMES);
        break;
    case FRIENDS_COMPARE_DETAIL:
        UpdateAnimationList(FRIEND_SCROLL_TROPHIES);
        break;
    default:
        break;
    }
    VQLiveState::UpdateAnimation();
}

// While a request runs, touches are dropped here and do not even reach the base class menu.
bool VQLiveStateFriends::HandleEvent(vqlive::_event event) {
    switch (m_iSubState) {
    case FRIENDS_LIST:
        return HandleEventList(event, FRIEND_SCROLL_LIST);
    case FRIENDS_COMPARE:
        return HandleEventList(event, FRIEND_SCROLL_GAMES);
    case FRIENDS_COMPARE_DETAIL:
        return HandleEventList(event, FRIEND_SCROLL_TROPHIES);
    case FRIENDS_ERROR:
        // Any release, wherever it falls, closes the error box.
        if (event.phase == vqlive::TOUCH_UP)
            m_iSubState = m_iReturnState;
        return false;
    default:
        return false;
    }
}

// Touches the rows do not use are offered to the add button; the picker has none.
bool VQLiveStateFriends::ListFallback(vqlive::_event event) {
    return m_pTarget ? false : m_pAddMenu->HandleEvent(event);
}

// The base class gets the event first. What is left is a thumb drag, a drag of the rows or a tap,
// told apart by m_bThumbDrag, m_bDragging and m_bMoved between touch down and touch up.
bool VQLiveStateFriends::HandleEventList(vqlive::_event event, FriendScroll list) {
    if (VQLiveState::HandleEvent(event))
        return true;
    const int t = m_iListTop[list];
    const int area = m_iRowHeight[list] * m_iRowsShown[list];
    const bool barred = list != FRIEND_SCROLL_LIST;
    switch (event.phase) {
    case vqlive::TOUCH_DOWN: {
        vqlive::_TouchRect thumb;
        // The touch area starts 5 pixels left of and above the point where PaintScrollBar draws
        // the thumb.
        thumb.Set(static_cast<int16_t>(m_iBarX[list] - 10), static_cast<int16_t>(t + m_iThumbPos[list] - 11), 30,
                  30);
        if (barred && thumb.Contain(vqlive::_TouchPoint{event.x, event.y})) {
            m_bThumbDrag = true;
            return true;
        }
        if (event.y < t || event.y > t + area)
            return ListFallback(event);
        // Beside the rows of a barred list the touch is used up without starting a drag.
        if (barred && (event.x <= 24 || event.x > 435))
            return true;
        m_iTouchY[list] = event.y;
        m_bDragging[list] = true;
        return true;
    }
    case vqlive::TOUCH_HELD: {
        if (barred && m_bThumbDrag) {
            // Maps the finger's height in the window to an offset. For the games list, y 228 gives
            // (228 - 164 - 4) / 120, half of MaxOffset. ChangeOffset clamps positions beyond
            // either end.
            ChangeOffset(MaxOffset(list) * (event.y - t - 4) / area, list);
            return true;
        }
        if (!m_bDragging[list])
            return ListFallback(event);
        // Positive when the finger moves up, which moves the list on to later rows.
        const int step = m_iTouchY[list] - event.y;
        m_iLastOffset[list] = m_iOffset[list];
        ChangeOffset(m_iOffset[list] + step, list);
        if (abs(step) > kDragStep)
            m_bMoved[list] = true;
        m_iTouchY[list] = event.y;
        return true;
    }
    case vqlive::TOUCH_UP:
        if (m_bThumbDrag) {
            m_bThumbDrag = false;
            return true;
        }
        if (!m_bDragging[list])
            return ListFallback(event);
        m_bDragging[list] = false;
        // A release after scrolling is not a tap. The velocity stays, and UpdateAnimationList lets
        // the list glide on.
        if (m_bMoved[list]) {
            m_bMoved[list] = false;
            return false;
        }
        return list == FRIEND_SCROLL_TROPHIES ? true : TapList(event, list);
    default:
        return ListFallback(event);
    }
}

bool VQLiveStateFriends::TapList(vqlive::_event event, FriendScroll list) {
    const int t = m_iListTop[list];
    vqlive::_TouchRect rows;
    rows.Set(kTapLeft, static_cast<int16_t>(t), kTapWidth, static_cast<int16_t>(m_iRowHeight[list] * m_iRowsShown[list]));
    if (!rows.Contain(vqlive::_TouchPoint{event.x, event.y}))
        return true;
    // Turns the touch into a row: y 130 with an offset of 70 gives (130 - 58 + 70) / 50 = 2, the
    // third friend.
    m_iTapIndex = (event.y - t + m_iOffset[list]) / m_iRowHeight[list];
    // Catches taps on the empty space below a short list.
    if (m_iTapIndex < 0 || m_iTapIndex >= m_iCount[list])
        return true;
    if (list == FRIEND_SCROLL_LIST) {
        // A friend who has yet to answer can be neither opened nor picked.
        if (m_vq_userFriend->GetState(m_iTapIndex) == kStateWaiting)
            return true;
        ChooseFriend(m_iTapIndex);
    }
    m_iVelocity[list] = 0;
    return true;
}

// The picker hands the name back; the friends page opens the detail.
void VQLiveStateFriends::ChooseFriend(int index) {
    if (m_pTarget) {
        // A name cut to fit would name someone else: such a friend is not
        // picked.
        const char* name = m_vq_userFriend->GetName(index);
        // Fifteen characters and the terminator just fill the 16 bytes.
        if (!name || strlen(name) >= kNameBytes)
            return;
        snprintf(m_pTarget, kNameBytes, "%s", name);
        m_pHandler->PopVQLiveState(true);
        return;
    }
    m_iDetailFriend = index;
    VQLiveState* detail = NewFriendDetailScreen(m_pHandler, this, index);
    // A refused push leaves the new screen with this method, which must free it.
    if (detail && !m_pHandler->PushVQLiveState(detail))
        delete detail;
}

void VQLiveStateFriends::OnMenuItemClicked(int id) {
    if (id == kAddId) {
        if (m_iSubState != FRIENDS_LIST || m_pTarget)
            return;
        memset(m_szNewFriend, 0, sizeof m_szNewFriend);
        // The edit screen gets the member buffer itself, which lasts as long as this page. The
        // limit of 15 characters leaves room for the terminator.
        VQLiveState* edit = new VQLiveStateEdit(m_pHandler, vqlive::GetString(kAddTitleText, -1), m_szNewFriend,
                                                false, kNameBytes - 1, false);
        if (!m_pHandler->PushVQLiveState(edit))
            delete edit;
        return;
    }
    VQLiveState::OnMenuItemClicked(id);
}

void VQLiveStateFriends::OnRequestSuccess(int id, char* data, int length) {
    switch (id) {
    case kGetFriends:
        vqlive::ZN_DEBUG_OUT("[VQLiveStateFriends] Reget friends OK!\n");
        ChangeFriendCount(m_vq_userFriend->GetFriendsCount());
        m_iSubState = m_iReturnState;
        break;
    case kAddFriend:
        vqlive::ZN_DEBUG_OUT("[VQLiveStateFriends] Add friend OK!\n");
        // The page stays in the process state from the add request through to the new list, so the
        // user sees one wait.
        RefreshFriends(FRIENDS_LIST);
        break;
    case kDownloadAvatar:
        vqlive::ZN_DEBUG_OUT("[VQLiveStateFriends] Get user avatar OK!\n");
        OnAvatarArrived(data, length);
        // Must follow the storing of the picture: the filled slot is then passed over, and the
        // next missing one is requested.
        UpdateFriendAvatar();
        break;
    default:
        VQLiveState::OnRequestSuccess(id, data, length);
        break;
    }
}

void VQLiveStateFriends::OnRequestFailure(int id, int code) {
    // Keep-alive and avatar failures do not interrupt the user with a box.
    if (id != kKeepAliveRequest && id != kDownloadAvatar) {
        ShowError(GetErrorString(code));
        // Process and error are not states to go back to; in them, the return state set earlier is
        // kept.
        if (m_iSubState != FRIENDS_PROCESS && m_iSubState != FRIENDS_ERROR)
            m_iReturnState = m_iSubState;
        m_iSubState = FRIENDS_ERROR;
    }
    switch (id) {
    case kAddFriend:
        vqlive::ZN_DEBUG_OUT("[VQLiveStateFriends] Add friend failed!\n");
        return;
    case kGetFriends:
        vqlive::ZN_DEBUG_OUT("[VQLiveStateFriends] Reget friends failed!\n");
        return;
    case kDownloadAvatar:
        // After a timeout the slot stays null, so the UpdateFriendAvatar call below comes to the
        // same friend again.
        if (code == kTimeoutError) {
            vqlive::ZN_DEBUG_OUT("[VQLiveStateFriends] Download user avatar failed!TimeOut -> Retry!\n");
        } else {
            vqlive::ZN_DEBUG_OUT(
                "[VQLiveStateFriends] Download user avatar failed!Server Error -> user default avatar!\n");
            // An empty image fills the slot, so this friend counts as done and the downloads move
            // on to the next one.
            SetAvatar(m_iAvatarIndex, new vqlive::CGLImage());
        }
        UpdateFriendAvatar();
        return;
    case 0:
        UpdateFriendAvatar();
        break;
    default:
        break;
    }
    VQLiveState::OnRequestFailure(id, code);
}

void VQLiveStateFriends::PaintFriendState(int i, int y) {
    const int state = m_vq_userFriend->GetState(i);
    for (const auto& s : k_friendStates) {
        if (s.state != state)
            continue;
        vqlive::CVQLiveGraphics* g = m_pHandler->GetGraphics();
        m_pHandler->GetASprite(0)->PaintFrame(g, s.frame, 369, y + 17, 0);
        char text[64];
        const char* game = m_vq_userFriend->GetCurrentGame(i);
        // The playing text is a format string that takes the game's name; a null name is shown as
        // empty. The other texts are printed as they are.
        if (state == kPlayingState)
            snprintf(text, sizeof text, vqlive::GetString(s.text, -1), game ? game : "");
        else
            snprintf(text, sizeof text, "%s", vqlive::GetString(s.text, -1));
        CVQLiveFont* font = m_pHandler->GetFont(3);
        font->InitPage(text, 88);
        font->DrawPage(g, text, 327, y + 30, vqlive::kAnchorHCenter | vqlive::kAnchorVCenter, 0);
        return;
    }
}

// Counts up while n is below the reputation: 2.5 passes at 0, 1 and 2 and stops at 3. Zero or less
// gives no stars, and anything above 4 gives five.
int VQLiveStateFriends::FilledStars(double reputation) {
    int n = 0;
    while (n < kStars && n < reputation)
        ++n;
    return n;
}

// y is the top of the row on screen and may lie above the window while scrolling; the clip set in
// PaintList cuts off the rest.
void VQLiveStateFriends::PaintFriendRow(int i, int y) {
    vqlive::CVQLiveGraphics* g = m_pHandler->GetGraphics();
    CVQLiveASprite* menu = m_pHandler->GetASprite(0);
    PaintAvatar(m_pAvatars[i], 90, y + 5, 46, 46);
    // Scaling about the point where the flag is drawn halves its size without moving it.
    g->BeginScale(0.5f, 0.5f, 24, y + 6);
    m_pHandler->GetASprite(1)->PaintFrame(g, CountryToIndex(m_vq_userFriend->GetCountry(i)), 24, y + 6, 0);
    g->EndScale();
    const int stars = FilledStars(m_vq_userFriend->GetReputation(i));
    for (int j = 0; j < kStars; ++j)
        menu->PaintFrame(g, j < stars ? 272 : 273, 5 + 15 * j, y + 35, 0);
    CVQLiveFont* font = m_pHandler->GetFont(3);
    font->DrawString(g, m_vq_userFriend->GetName(i), 145, y + 40, vqlive::kAnchorLeft | vqlive::kAnchorBottom, 80);
    font->DrawNumber(g, m_vq_userFriend->GetTotalTrophyScore(i), 266, y + 40,
                     vqlive::kAnchorRight | vqlive::kAnchorBottom);
    menu->PaintFrame(g, 271, 268, y + 18, 0);
    PaintFriendState(i, y);
}

void VQLiveStateFriends::PaintList() {
    vqlive::CVQLiveGraphics* g = m_pHandler->GetGraphics();
    CVQLiveASprite* menu = m_pHandler->GetASprite(0);
    menu->PaintFrame(g, 0, 0, 0, 0);
    menu->PaintFrame(g, 96, 1, -1, 0);
    m_pHandler->GetFont(1)->DrawString(g, vqlive::GetString(kTitleText, -1), 65, 39,
                                       vqlive::kAnchorLeft | vqlive::kAnchorVCenter);
    if (!m_pTarget)
        m_pAddMenu->Repaint(m_pHandler);
    const int o = m_iOffset[FRIEND_SCROLL_LIST];
    g->SetClip(0, 58, 400, 200);
    for (int i = 0; i < m_iCount[FRIEND_SCROLL_LIST]; ++i) {
        const int y = 58 - o + 50 * i;
        menu->PaintFrame(g, 97, 0, y + 50, 0);
        // Rows from here on lie below the window, so the loop ends.
        if (y >= 258)
            break;
        // Skips rows wholly above the screen. With an offset of 150 the first friend has y = 58 -
        // 150 = -92 and is left out.
        if (y + 50 < 0)
            continue;
        PaintFriendRow(i, y);
    }
    // The marks and the base class drawing that follow lie outside the rows and would be cut off
    // by the clip.
    g->ResetClip();
    // One mark shows that rows are hidden above, the other that rows are hidden below. A short
    // list has a negative MaxOffset and gets neither.
    if (o > 0)
        menu->PaintFrame(g, 155, 0, 0, 0);
    if (o < MaxOffset(FRIEND_SCROLL_LIST))
        menu->PaintFrame(g, 157, 0, 40, 0);
    VQLiveState::Paint();
}

void VQLiveStateFriends::PaintScrollBar(FriendScroll list) {
    if (list == FRIEND_SCROLL_LIST || m_iCount[list] <= m_iRowsShown[list])
        return;
    vqlive::CVQLiveGraphics* g = m_pHandler->GetGraphics();
    CVQLiveASprite* menu = m_pHandler->GetASprite(0);
    menu->PaintFrame(g, list == FRIEND_SCROLL_GAMES ? 285 : 286, 0, 0, 0);
    menu->PaintFrame(g, 101, m_iBarX[list] - 5, m_iListTop[list] + m_iThumbPos[list] - 6, 0);
}

// The detail, comparison and game choice are screens of their own above
// this one; here only the list shows.
void VQLiveStateFriends::Paint() {
    printf("%s\n", szFriendsSubState[m_iSubState]);
    m_pHandler->ClearScreen();
    // The list is drawn first so that the loading sign or the error box lies on top of it.
    PaintList();
    if (m_iSubState == FRIENDS_PROCESS) {
        PaintLoading();
    } else if (m_iSubState == FRIENDS_ERROR) {
        m_pMessageBox->Repaint(m_pHandler);
    }
}
