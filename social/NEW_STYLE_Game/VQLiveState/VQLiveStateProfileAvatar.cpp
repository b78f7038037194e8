// The profile screen's avatar page: the avatar list with its downloads,
// the choice, delete mode and the delete question.
#include "VQLiveStateProfile.h"

#include "CGLImage.h"
#include "CVQLiveASprite.h"
#include "CVQLiveFont.h"
#include "CVQLiveGraphics.h"
#include "CVQLiveMessageBox.h"
#include "Online/Common/VQZephnetRequestId.h"
#include "Online/Common/ZNApi.h"
#include "Online/Web/VQZephnetUser.h"
#include "StringManager.h"
#include "VQLiveMenu.h"
#include "VQLiveStateHandler.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <strings.h>

namespace {

using vqlive::GetString;

const int kErrorTitle = 22;
const int kConfirmTitle = 38;
const int kAvatarTitle = 236;
const int kWaitingApproval = 212;
const int kNotApproved = 213;
const int kDeleteQuestion = 214;
const int kPhotoCell = 6;
const int kDeleteMark = 243;
const int kStateWaiting = 1;
const int kStateRefused = 2;
const unsigned kDimTint = 0x80000000u;

// A null or empty first id matches nothing, so an entry without an id is never taken for the
// picked, chosen or awaited avatar. Letter case is ignored.
bool SameId(const char* a, const char* b) { return a && b && *a && strcasecmp(a, b) == 0; }

}  // namespace

void VQLiveStateProfile::FreePictures() {
    for (int i = 0; i < m_iPictureCount; ++i)
        delete m_ppPictures[i];
    delete[] m_ppPictures;
    m_ppPictures = nullptr;
    m_iPictureCount = 0;
}

// Leaves m_iPictureCount at 0, so GetPicture answers null until the caller has set the new count.
void VQLiveStateProfile::NewPictures(int count) {
    FreePictures();
    // The trailing parentheses set each slot to null, which CheckAvatarList reads as "still to be
    // downloaded". An empty list still gets an array of one slot.
    m_ppPictures = new vqlive::CGLImage*[count > 0 ? count : 1]();
}

void VQLiveStateProfile::LoadAvatarListFromLocal() {
    const int n = m_vq_user->getNumberAvatarList();
    NewPictures(n);
    m_iPictureCount = n;
    for (int i = 0; i < n; ++i)
        m_ppPictures[i] = LoadPicFromLocal(m_vq_user->getUserAvatarId(i));
    m_iDownloadIndex = -1;
    m_iDownloadTries = 0;
}

void VQLiveStateProfile::InitSelAvatarData() {
    // Coming from another page or from the photo browser, the pick starts again at the chosen
    // avatar. When the list is reloaded while this page is current or previous, as after a
    // deletion, the user's pick is kept.
    if ((m_eSubState != PROFILE_SEL_AVATAR && m_ePrevSubState != PROFILE_SEL_AVATAR) ||
        m_eSubState == PROFILE_BROWSE_AVATAR) {
        // Grid item 0 is the photo cell, so avatar i sits at item i + 1: index 2 is item 3, and
        // index -1 (no avatar found) becomes item 0.
        m_iSelItem = m_iAvatarIndex + 1;
        snprintf(m_szPickedAvatarId, sizeof m_szPickedAvatarId, "%s", m_szAvatarId);
    }
    SetGridColumn(GRID_AVATAR, m_iPictureCount + 1);
    m_iPage = 0;
    m_iScroll = 0;
    m_iLastTouchX = 0;
    ResetGridMotion();
    m_bDeleteMode = m_bLeaveDeleteMode = false;
    // Set last, because the test at the top needs the state being left.
    m_eSubState = PROFILE_SEL_AVATAR;
}

// Keeps one download going at a time: it requests the first empty slot and returns false, and the
// reply handlers call it again for the next one. True means that no slot is empty.
bool VQLiveStateProfile::CheckAvatarList() {
    for (int i = 0; i < m_iPictureCount; ++i) {
        if (m_ppPictures[i])
            continue;
        if (i == m_iDownloadIndex && m_iDownloadTries >= kDownloadTries) {
            // Given up on: the placeholder, and on to the next one.
            m_ppPictures[i] = new vqlive::CGLImage();
            m_iDownloadIndex = -1;
            continue;
        }
        // A new slot starts with a fresh count, while asking again for the same slot keeps the
        // count, which is what bounds the retries.
        if (i != m_iDownloadIndex)
            m_iDownloadTries = 0;
        m_iDownloadIndex = i;
        m_vq_user->sendDownloadAvatar(m_vq_user->getUserAvatarId(i));
        return false;
    }
    return true;
}

void VQLiveStateProfile::OnDownloadOk(char* data, int length) {
    vqlive::ZN_DEBUG_OUT("[VQLiveStateProfile] Download avatar data OK!\n");
    const int i = m_iDownloadIndex;
    m_iDownloadIndex = -1;
    m_iDownloadTries = 0;
    // The slot may be gone or already filled when the reply arrives; the data is then dropped.
    if (i >= 0 && i < m_iPictureCount && !m_ppPictures[i]) {
        const char* id = m_vq_user->getUserAvatarId(i);
        m_ppPictures[i] = PicFromReply(data, length, id);
        // The picture of a newly uploaded avatar has arrived, so the shared avatar picture can
        // follow. Clearing the awaited id first makes this happen once per upload.
        if (SameId(id, m_strAwaitedAvatar.c_str())) {
            m_strAwaitedAvatar.clear();
            ShowOwnAvatar(id);
        }
    }
    CheckAvatarList();
}

// A refusal shows the placeholder at once; a time-out or a network error
// asks again, a bounded number of times.
void VQLiveStateProfile::OnDownloadFailed(int code) {
    const int i = m_iDownloadIndex;
    const bool transient = code == kTimeoutError || code == kNetworkError;
    // The count grows only for transient errors. With a limit of 3, the first two time-outs leave
    // the slot empty, so CheckAvatarList asks again; the third fills in the placeholder.
    if (i >= 0 && i < m_iPictureCount && !m_ppPictures[i] && (!transient || ++m_iDownloadTries >= kDownloadTries)) {
        m_ppPictures[i] = new vqlive::CGLImage();
        m_iDownloadIndex = -1;
    }
    m_bUploading = false;
    CheckAvatarList();
}

// Marks the avatars of the list whose ids equal the picked and the chosen
// one; a later match wins.
void VQLiveStateProfile::SearchAvatarList(bool& foundPicked, bool& foundChosen) {
    // The flags are only ever set to true here, so the caller must pass them in as false to learn
    // whether this pass found anything.
    for (int i = 0; i < m_vq_user->getNumberAvatarList(); ++i) {
        const char* id = m_vq_user->getUserAvatarId(i);
        if (SameId(id, m_szPickedAvatarId)) {
            m_iSelItem = i + 1;
            foundPicked = true;
        }
        if (SameId(id, m_szAvatarId)) {
            m_iAvatarIndex = i;
            foundChosen = true;
        }
    }
}

// The own avatar that the last list did not have is the uploaded one: it
// becomes the chosen and the picked avatar, as the service made it.
void VQLiveStateProfile::AdoptUploadedAvatar() {
    // Cleared even if no new id turns up, so that a later list reload does not take some other
    // avatar for the upload.
    m_bAdoptUpload = false;
    for (int i = 0; i < m_vq_user->getNumberAvatarList(); ++i) {
        const char* id = m_vq_user->getUserAvatarId(i);
        // Ids starting with 's' are not own avatars and are passed over, as are those noted before
        // the upload.
        if (!id || !*id || id[0] == 's' ||
            std::find(m_vecIdsBeforeUpload.begin(), m_vecIdsBeforeUpload.end(), id) != m_vecIdsBeforeUpload.end())
            continue;
        snprintf(m_szAvatarId, sizeof m_szAvatarId, "%s", id);
        snprintf(m_szPickedAvatarId, sizeof m_szPickedAvatarId, "%s", id);
        m_vq_user->setAvatarId(id);
        m_strAwaitedAvatar = id;
        break;
    }
    m_vecIdsBeforeUpload.clear();
}

void VQLiveStateProfile::OnAvatarListOk() {
    vqlive::ZN_DEBUG_OUT("[VQLiveStateProfile] Load avatar info list OK!\n");
    // Must come before the search, which looks for the ids that the adoption replaces.
    if (m_bAdoptUpload)
        AdoptUploadedAvatar();
    bool foundPicked = false, foundChosen = false;
    SearchAvatarList(foundPicked, foundChosen);
    // The avatar chosen on this screen is no longer listed: fall back to the stored one, and to
    // index -1 if that is missing too.
    if (!foundChosen) {
        const char* stored = m_vq_user->getAvatarId();
        snprintf(m_szAvatarId, sizeof m_szAvatarId, "%s", stored ? stored : "");
        bool ignored = true;
        SearchAvatarList(ignored, foundChosen);
        if (!foundChosen)
            m_iAvatarIndex = -1;
    }
    // The picked avatar is gone, for instance just deleted, so the pick returns to the chosen one.
    if (!foundPicked) {
        m_iSelItem = m_iAvatarIndex + 1;
        snprintf(m_szPickedAvatarId, sizeof m_szPickedAvatarId, "%s", m_szAvatarId);
    }
    // The order matters: the grid is sized from the picture count set here, and the downloads then
    // fill the slots left null.
    LoadAvatarListFromLocal();
    InitSelAvatarData();
    CheckAvatarList();
}

bool VQLiveStateProfile::CanDeleteAvatar(int i) const {
    const char* id = m_vq_user->getUserAvatarId(i);
    const char* stored = m_vq_user->getAvatarId();
    // Compares with the user object's id, not with m_szAvatarId, so a choice not yet stored there
    // does not protect an avatar from deletion.
    return id && *id && id[0] != 's' && strcasecmp(id, stored ? stored : "") != 0;
}

int VQLiveStateProfile::OwnAvatarCount() const {
    int own = 0;
    for (int i = 0; i < m_vq_user->getNumberAvatarList(); ++i) {
        const char* id = m_vq_user->getUserAvatarId(i);
        own += id && id[0] != 's' ? 1 : 0;
    }
    return own;
}

void VQLiveStateProfile::OnAvatarTap(int item, int column, int row) {
    if (m_bDeleteMode) {
        // Taps on the photo cell, on avatars that may not be deleted and on those without a
        // picture yet do nothing in delete mode.
        if (item >= 1 && CanDeleteAvatar(item - 1) && GetPicture(item - 1)) {
            m_pMessageBox->SetTitle(GetString(kConfirmTitle, -1));
            m_pMessageBox->SetText(GetString(kDeleteQuestion, -1));
            m_pMessageBox->SetButtonType(1);
            m_eSubState = PROFILE_DEL_CONFIRM;
            // Carries the item over to EndDeleteQuestion, which deletes it on yes.
            m_iPickItem = item;
        }
        return;
    }
    if (item == 0) {
        // Photo cells draw from the same picture array, where a late avatar reply could otherwise
        // fill an empty slot.
        CancelRequest();
        m_eSubState = PROFILE_BROWSE_AVATAR;
        InitBrowseAvatar();
        return;
    }
    if (!GetPicture(item - 1))
        return;
    const int state = m_vq_user->getUserAvatarState(item - 1);
    // An avatar awaiting approval or refused cannot be picked; the message leads back to this
    // page.
    if (state == kStateWaiting || state == kStateRefused) {
        ShowError(kErrorTitle, GetString(state == kStateWaiting ? kWaitingApproval : kNotApproved, -1),
                  PROFILE_SEL_AVATAR);
        return;
    }
    StartPick(item, column, row);
}

// Two questions end here, and isAvatarChanged tells them apart: set, it was the upload question;
// clear, the delete question.
void VQLiveStateProfile::EndDeleteQuestion(bool yes) {
    const int item = m_iPickItem;
    m_iPickItem = -1;
    if (isAvatarChanged) {
        // The upload question: yes leads to the replace page.
        isAvatarChanged = false;
        m_bCellArmed = false;
        m_eSubState = yes ? PROFILE_REPLACE : PROFILE_SEL_AVATAR;
        return;
    }
    if (!yes || item < 1) {
        m_eSubState = PROFILE_SEL_AVATAR;
        return;
    }
    m_vq_user->sendDelCustomAvatar(m_vq_user->getUserAvatarId(item - 1));
    // With this as the previous page, InitSelAvatarData keeps the user's pick when the list is
    // reloaded.
    m_ePrevSubState = PROFILE_SEL_AVATAR;
    m_eSubState = PROFILE_PROCESS;
}

bool VQLiveStateProfile::HandleEventSelAvatar(vqlive::_event e) {
    const vqlive::_TouchRect gridArea = MakeRect(22, 86, 437, 158);
    if (e.phase == vqlive::TOUCH_DOWN) {
        if (GridPress(e))
            return true;
        // A press outside the grid only arms leaving delete mode. The release carries it out, and
        // sliding back into the grid before that disarms it.
        if (m_bDeleteMode && !Inside(gridArea, e.x, e.y)) {
            m_bLeaveDeleteMode = true;
            return true;
        }
    } else if (e.phase == vqlive::TOUCH_HELD) {
        if (GridHeld(e))
            return true;
        if (m_bDeleteMode && Inside(gridArea, e.x, e.y)) {
            m_bLeaveDeleteMode = false;
            return true;
        }
    } else if (e.phase == vqlive::TOUCH_UP) {
        const ReleaseKind kind = GridRelease(e);
        if (kind == RELEASE_DRAG_TAKEN)
            return true;
        // An arrow press or a drag of the grid does not end delete mode, even when leaving was
        // armed.
        if (kind == RELEASE_NONE && m_bDeleteMode && m_bLeaveDeleteMode)
            m_bDeleteMode = m_bLeaveDeleteMode = false;
    }
    return VQLiveState::HandleEvent(e);
}

void VQLiveStateProfile::PaintListAvatar(int item, int x, int y, int width, int height, bool photo) {
    if (item < 0)
        return;
    vqlive::CVQLiveGraphics* g = m_pHandler->GetGraphics();
    CVQLiveASprite* sprite = m_pHandler->GetASprite(0);
    // A width or height of 0 means no scaling here, as when PaintShakingAvatar has already opened
    // its own. Otherwise 64 is the unscaled size: a width of 32 gives a factor of 0.5.
    const bool scale = width >= 1 && height >= 1;
    if (scale)
        g->BeginScale(width / 64.0f, height / 64.0f, x, y);
    if (item == 0) {
        sprite->PaintFrame(g, kPhotoCell, x, y, 0);
    } else {
        PaintAvatar(GetPicture(item - 1), x, y, 0, 0);
        // A photo's item number does not refer to the avatar list, so no approval state is looked
        // up for it.
        const int state = photo ? 0 : m_vq_user->getUserAvatarState(item - 1);
        if (state == kStateWaiting || state == kStateRefused)
            sprite->PaintFrame(g, state == kStateWaiting ? 281 : 280, x, y, 0);
    }
    if (scale)
        g->EndScale();
}

// Delete mode: each cell shakes by a pixel; deletable ones carry a mark.
void VQLiveStateProfile::PaintShakingAvatar(int item, int x, int y) {
    vqlive::CVQLiveGraphics* g = m_pHandler->GetGraphics();
    // Over four frames the x offset runs 0, 0, 1, 1 and the y offset 0, 1, 0, 1. Adding the item
    // number puts neighbouring cells out of step.
    const int px = x + ((m_frameCount + item) % 4) / 2;
    const int py = y + (m_frameCount + item) % 2;
    g->BeginScale(m_fCellScale, m_fCellScale, x, y);
    PaintListAvatar(item, px, py, 0, 0, false);
    if (item >= 1 && CanDeleteAvatar(item - 1))
        m_pHandler->GetASprite(0)->PaintFrame(g, kDeleteMark, px - 8, py - 8, 0);
    g->EndScale();
}

void VQLiveStateProfile::PaintPreview() {
    // With the photo cell or nothing selected, the preview shows the user's current avatar.
    PaintAvatar(m_iSelItem >= 1 ? GetPicture(m_iSelItem - 1) : g_pAvatarImage, 28, 18, 53, 53);
    const char* name = m_vq_user->getUserName();
    m_pHandler->GetFont(6)->DrawString(m_pHandler->GetGraphics(), name ? name : "", 88, 60, 20);
}

void VQLiveStateProfile::PaintSelAvatar() {
    PaintFrames({0, 5, 1});
    PaintTitle(kAvatarTitle, 2, 180);
    PaintPreview();
    PaintGridCells();
    PaintGridTail(true);
}

void VQLiveStateProfile::PaintDelConfirm() {
    // Painted back to front: the page, the dimming over it, then the box and its buttons.
    PaintSelAvatar();
    PaintDim(kDimTint);
    m_pMessageBox->Repaint(m_pHandler);
    m_pConfirmMenu->Repaint(m_pHandler);
}
