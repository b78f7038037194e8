// The profile screen's photo browser (folder list, scroll bar, photo grid,
// loading one file a frame), the upload question, the replace page and the
// upload of a photo as a new avatar.
#include "VQLiveStateProfile.h"

#include "CGLImage.h"
#include "CVQLiveASprite.h"
#include "CVQLiveFont.h"
#include "CVQLiveGraphics.h"
#include "CVQLiveMessageBox.h"
#include "Online/Common/Base64.h"
#include "Online/Common/ZNApi.h"
#include "Online/Web/VQZephnetUser.h"
#include "PictureScale.h"
#include "StringManager.h"
#include "VQLiveStateHandler.h"

#include <cstdio>
#include <cstdlib>

namespace {

using vqlive::GetString;

const char kPhotoFolder[] = "/DCIM/100DOZA";
// Calls spent with a full loading bar after the call that tried the last file.
const int kLoadLinger = 5;
const int kListHeight = 150;
const int kListWidth = 120;
const int kBarLength = 135;
const int kBarStep = 5;
const int kConfirmTitle = 38;
const int kErrorTitle = 22;
const int kUploadNotice = 211;
const int kReplaceQuestion = 215;
const int kReplaceTitle = 216;
const int kLoadingText = 21;
const int kAvatarTitle = 236;
const int kGeneralError = 136;
const unsigned kThumbColour = 0x878787u;
const unsigned kBarColour = 0xC3C7C8u;

// The state of one touch on the folder list and its scroll bar, shared by
// every profile screen.
int oldMouseX = 0;
int oldMouseY = 0;
int oldOffsetY = 0;
int oldScrollY = 0;
int oldItemSelect = -1;

// The whole file; false when it cannot be opened or read.
bool ReadWholeFile(const std::string& path, std::vector<char>& bytes) {
    const int file = vqlive::ZN_API_FILE_OPEN(path.c_str(), "rb");
    if (file == 0) {
        vqlive::ZN_DEBUG_OUT("LoadFile(), Error creating file %s \n", path.c_str());
        return false;
    }
    const int length = vqlive::ZN_API_FILE_GET_LENGTH(file);
    bytes.assign(length > 0 ? static_cast<size_t>(length) : 0, '\0');
    // Element size 1 makes the result a number of bytes, so it can be compared with the length.
    const bool read = length > 0 && vqlive::ZN_API_FILE_READ(bytes.data(), 1, length, file) == length;
    vqlive::ZN_API_FILE_CLOSE(file);
    return read;
}

int Clamp(int v, int lo, int hi) { return v < lo ? lo : v > hi ? hi : v; }

}  // namespace

int VQLiveStateProfile::PictureType(const std::string& path) {
    // The comparison is exact, so this depends on getExtFile giving the extension in capitals.
    // Anything else gives 0.
    const std::string ext = CFileBrowseManager::getExtFile(path);
    if (ext == "BMP")
        return 1;
    if (ext == "JPG")
        return 2;
    return ext == "TGA" ? 4 : 0;
}

// Reads the file, shrinks it to a PNG and turns that into base64 text. The payload is written only
// when every step has worked, so a false result leaves it untouched. Both buffers handed back on
// the way belong to this method and are freed on each path after they are made.
bool VQLiveStateProfile::MakeUploadPayload(const std::string& path, std::string& payload) {
    std::vector<char> bytes;
    if (!ReadWholeFile(path, bytes))
        return false;
    void* png = nullptr;
    int pngLength = 0;
    if (!vqlive::createSmallPNG(bytes.data(), static_cast<int>(bytes.size()), PictureType(path), png, &pngLength))
        return false;
    char* text = nullptr;
    int textLength = 0;
    vqlive::base64_encode(static_cast<const char*>(png), pngLength, text, textLength);
    delete[] static_cast<unsigned char*>(png);
    if (!text || textLength < 1) {
        delete[] text;
        return false;
    }
    payload = "\"" + std::string(text, static_cast<size_t>(textLength));
    delete[] text;
    return true;
}

bool VQLiveStateProfile::AtRoot() const { return m_strFolder == m_fileBrowser.getRootFolder(); }

// Entry 0 of the folder list is the way up, drawn as "..", and is hidden at the root. Five entries
// are therefore 4 lines at the root and 5 elsewhere. OpenFolderEntry and PaintFolderList shift
// their indexes in the same way.
int VQLiveStateProfile::DrawnFolderLines() const {
    return static_cast<int>(m_vecFolders.size()) - (AtRoot() ? 1 : 0);
}

// Two folder names are kept from here on: m_strFolder is the one whose sub-folders are listed,
// m_strShownFolder the one whose photos are in the grid. They part when a folder without
// sub-folders is opened.
void VQLiveStateProfile::InitBrowseAvatar() {
    m_strFolder = m_fileBrowser.getRootFolder() + kPhotoFolder;
    m_fileBrowser.getChildsFolder(m_strFolder, m_vecFolders);
    m_vecImageFiles.clear();
    m_fileBrowser.getImageFiles(m_strFolder, m_vecImageFiles);
    m_strShownFolder = m_strFolder;
    BeginLoadAvatarInCurrentFolder();
}

// One more item than there are pictures, because item 0 of the photo grid is not drawn.
void VQLiveStateProfile::SetPhotoGrid() { SetGridColumn(GRID_PHOTO, m_iPictureCount + 1); }

// Resets the browser and sets up loading for the files in m_vecImageFiles, which must be filled
// first. No file is read here; LoadAvatarInCurrentFolder does that, one a call.
void VQLiveStateProfile::BeginLoadAvatarInCurrentFolder() {
    FreePictures();
    m_vecLoadedFiles.clear();
    m_iSelItem = 0;
    m_iItemCount = 1;
    m_iPage = 0;
    m_iPickedPhoto = -1;
    ResetGridMotion();
    m_bLoading = true;
    m_iLoadPercent = 0;
    m_iFileCount = static_cast<int>(m_vecImageFiles.size());
    m_iFilesTried = 0;
    m_iLoadLinger = kLoadLinger;
    // Room for every file, the most that can turn out to be pictures. The loader relies on this
    // and adds without a bounds check.
    NewPictures(m_iFileCount);
}

// Tries one file a call, so the bar can be redrawn in between. A file that cannot be read or
// decoded is skipped but still counts as tried, so the percentage always reaches 100. With 3 of 8
// files tried it is 37.
void VQLiveStateProfile::LoadAvatarInCurrentFolder() {
    if (m_iFilesTried < m_iFileCount) {
        const std::string& path = m_vecImageFiles[static_cast<size_t>(m_iFilesTried)];
        std::vector<char> bytes;
        if (ReadWholeFile(path, bytes)) {
            auto* picture = new vqlive::CGLImage(bytes.data(), static_cast<int>(bytes.size()), true, PictureType(path));
            if (picture->IsNull()) {
                delete picture;
            } else {
                // The picture and its path are added together, so both lists share an index;
                // OnPickLanded and the upload use it to find the file behind a picture.
                m_ppPictures[m_iPictureCount++] = picture;
                m_vecLoadedFiles.push_back(path);
            }
        }
        ++m_iFilesTried;
    }
    m_iLoadPercent = m_iFileCount > 0 ? m_iFilesTried * 100 / m_iFileCount : 100;
    if (m_iFilesTried >= m_iFileCount) {
        // The call that tries the last file takes the count from 5 to 4, and the fifth call after
        // it finds 0 and ends the loading. An empty folder goes through the same wait.
        if (m_iLoadLinger == 0) {
            m_bLoading = false;
            SetPhotoGrid();
            printf("photo browser: %d pictures in %s\n", m_iPictureCount, m_strShownFolder.c_str());
        }
        --m_iLoadLinger;
    }
}

void VQLiveStateProfile::BackToAvatarPage() {
    LoadAvatarListFromLocal();
    InitSelAvatarData();
    CheckAvatarList();
}

// A press can highlight a folder line and grab the scroll bar, and it is then offered to the grid
// as well. The result is the grid's answer alone.
bool VQLiveStateProfile::BrowsePress(vqlive::_event e) {
    if (e.x >= m_iListX - 10 && e.x <= m_iListX + kListWidth && e.y >= m_iListY && e.y <= m_iListY + kListHeight) {
        m_bDragList = true;
        oldMouseX = e.x;
        oldMouseY = e.y;
        oldOffsetY = m_iListScroll;
        // The line highlighted before this press. BrowseRelease opens a folder only if the press
        // hit that same line, so the first tap highlights and the second opens.
        oldItemSelect = m_iFolderSel;
        m_iFolderSel = (m_iListScroll + e.y - m_iListY) / m_iLineHeight;
        if (m_iFolderSel < 0 || m_iFolderSel >= DrawnFolderLines())
            m_iFolderSel = -1;
    } else {
        m_bDragList = false;
    }
    // The bar exists only when the list can scroll. Its position and size come from the last
    // PaintFolderList.
    if (m_iListMaxScroll > 0) {
        m_bDragThumb = m_bBarPressed = false;
        // The touch zone is 30 pixels wide for a thumb drawn 10 wide. m_iBarBottom is the lowest
        // place of the thumb's top edge, so the thumb's height is added to reach the end of the
        // bar.
        if (e.x >= m_iThumbX && e.x < m_iThumbX + 30 && e.y >= m_iBarTop && e.y < m_iBarBottom + m_iThumbHeight) {
            if (e.y >= m_iThumbY && e.y < m_iThumbY + m_iThumbHeight) {
                m_bDragThumb = true;
                oldMouseX = e.x;
                oldMouseY = e.y;
                oldScrollY = m_iThumbY;
            } else {
                m_bBarPressed = true;
                puts("Drag scroll");
            }
        }
    }
    return GridPress(e);
}

void VQLiveStateProfile::BrowseHeld(vqlive::_event e) {
    // Both drags work from the values saved at the press, so rounding does not build up from one
    // event to the next. If both are on, the thumb comes later and its scroll wins.
    if (m_bDragList)
        m_iListScroll = Clamp(oldOffsetY + (oldMouseY - e.y), 0, m_iListMaxScroll);
    // The comparison also keeps the division below from dividing by zero. The thumb travels 135
    // pixels: with a largest scroll of 270, a thumb 45 pixels down gives 90.
    if (m_bDragThumb && m_iBarBottom > m_iBarTop) {
        m_iThumbY = Clamp(oldScrollY + (e.y - oldMouseY), m_iBarTop, m_iBarBottom);
        m_iListScroll = m_iListMaxScroll * (m_iThumbY - m_iBarTop) / (m_iBarBottom - m_iBarTop);
    }
    // A press on the bar beside the thumb moves the list 5 pixels for each held event, and stops
    // once the thumb lies under the finger.
    if (m_bBarPressed) {
        if (e.y < m_iThumbY)
            m_iListScroll = Clamp(m_iListScroll - kBarStep, 0, m_iListMaxScroll);
        else if (e.y > m_iThumbY + m_iThumbHeight)
            m_iListScroll = Clamp(m_iListScroll + kBarStep, 0, m_iListMaxScroll);
    }
}

// The highlighted line's folder: its sub-folders listed and its photos
// loaded; a folder without sub-folders leaves the list where it was.
void VQLiveStateProfile::OpenFolderEntry() {
    const int index = AtRoot() ? m_iFolderSel + 1 : m_iFolderSel;
    if (index < 0 || index >= static_cast<int>(m_vecFolders.size()))
        return;
    // A copy, not a reference: getChildsFolder refills the vector that the entry lives in.
    const std::string entry = m_vecFolders[static_cast<size_t>(index)];
    printf("Browse folder: %s \n", entry.c_str());
    if (entry == m_strFolder)
        return;
    const std::string kept = m_strFolder;
    m_strFolder = entry;
    m_fileBrowser.getChildsFolder(m_strFolder, m_vecFolders);
    m_vecImageFiles.clear();
    m_fileBrowser.getImageFiles(entry, m_vecImageFiles);
    // Photos already in the grid are not loaded again.
    if (m_strShownFolder != entry)
        BeginLoadAvatarInCurrentFolder();
    m_strShownFolder = entry;
    // At most the way up is listed, so there is nothing below to choose from. The earlier list
    // comes back with its highlight and scroll, while the grid goes on to the photos of the opened
    // folder.
    if (m_vecFolders.size() <= 1 && !AtRoot()) {
        m_strFolder = kept;
        m_fileBrowser.getChildsFolder(m_strFolder, m_vecFolders);
    } else {
        m_iFolderSel = -1;
        m_iListScroll = 0;
    }
    UpdateListMetrics();
}

bool VQLiveStateProfile::BrowseRelease(vqlive::_event e) {
    // Kept before the flags are cleared, as it tells whether the touch began on the list.
    const bool wasList = m_bDragList;
    m_bDragList = m_bBarPressed = m_bDragThumb = false;
    const int moved = m_iListScroll - oldOffsetY;
    // Squaring compares sizes without regard to sign: the list must have scrolled by less than one
    // line for the touch to count as a tap.
    if (wasList && moved * moved < m_iLineHeight * m_iLineHeight && e.x > m_iListX && e.x < m_iListX + kListWidth &&
        m_iFolderSel >= 0 && m_iFolderSel == oldItemSelect) {
        OpenFolderEntry();
        return true;
    }
    return GridRelease(e) == RELEASE_DRAG_TAKEN;
}

bool VQLiveStateProfile::HandleEventBrowseAvatar(vqlive::_event e) {
    // All touches are swallowed until loading ends, those for the bottom bar too. The photo grid
    // has no valid layout before then.
    if (m_bLoading)
        return true;
    bool taken = false;
    if (e.phase == vqlive::TOUCH_DOWN) {
        taken = BrowsePress(e);
    } else if (e.phase == vqlive::TOUCH_HELD) {
        BrowseHeld(e);
        taken = GridHeld(e);
    } else if (e.phase == vqlive::TOUCH_UP) {
        taken = BrowseRelease(e);
    }
    return taken || VQLiveState::HandleEvent(e);
}

// Must run after each change of m_vecFolders. A result of 0 turns the scroll bar off for both
// touch and drawing.
void VQLiveStateProfile::UpdateListMetrics() {
    m_iListMaxScroll = (static_cast<int>(m_vecFolders.size()) - 1) * m_iLineHeight - kListHeight;
    if (m_iListMaxScroll < 0)
        m_iListMaxScroll = 0;
}

// Draws the lines and also works out the bar's geometry, which BrowsePress and BrowseHeld then
// use. Touches are thus judged against the bar as last painted.
void VQLiveStateProfile::PaintFolderList() {
    vqlive::CVQLiveGraphics* g = m_pHandler->GetGraphics();
    CVQLiveASprite* sprite = m_pHandler->GetASprite(0);
    const int firstY = m_iListY - m_iListScroll;
    UpdateListMetrics();
    g->SetClip(m_iListX - 10, m_iListY, 106, kListHeight);
    if (m_iFolderSel >= 0)
        sprite->PaintFrame(g, 4, m_iListX - 10, firstY + m_iFolderSel * m_iLineHeight, 0);
    g->SetClip(m_iListX - 10, m_iListY, 115, kListHeight);
    const size_t first = AtRoot() ? 1 : 0;
    for (size_t k = first; k < m_vecFolders.size(); ++k) {
        // Entry 0 is reached only below the root.
        const std::string name = k == 0 ? std::string("..") : CFileBrowseManager::getFileName(m_vecFolders[k]);
        const int line = static_cast<int>(k - first);
        m_pHandler->GetFont(3)->DrawString(g, name.c_str(), m_iListX, firstY + line * m_iLineHeight + 4, 20);
    }
    g->ResetClip();
    sprite->PaintFrame(g, 3, -1, 0, 0);
    if (m_iListMaxScroll <= 0)
        return;
    m_iBarTop = m_iListY - 2;
    m_iBarBottom = m_iBarTop + kBarLength;
    m_iThumbX = 121;
    // Places the thumb in proportion to the scroll: 90 of 270 puts it 45 of 135 pixels down.
    m_iThumbY = m_iBarTop + static_cast<int>(static_cast<float>(m_iListScroll) / static_cast<float>(m_iListMaxScroll) *
                                              static_cast<float>(m_iBarBottom - m_iBarTop));
    m_iThumbHeight = 20;
    m_iThumbWidth = 10;
    g->SetColor(kThumbColour);
    g->FillRect(m_iThumbX, m_iThumbY, m_iThumbWidth, m_iThumbHeight);
}

void VQLiveStateProfile::PaintBrowseAvatar() {
    vqlive::CVQLiveGraphics* g = m_pHandler->GetGraphics();
    PaintFrames({0, 5, 2});
    PaintTitle(kAvatarTitle, 1, 180);
    PaintPreview();
    PaintFolderList();
    if (m_bLoading) {
        m_pHandler->GetFont(3)->DrawString(g, GetString(kLoadingText, -1), 270, 145, 17);
        g->SetColor(kBarColour);
        g->FillRect(170, 160, 200, 10);
        g->SetColor(kThumbColour);
        // The bar is 194 pixels long when full; 37 percent gives 71.
        g->FillRect(173, 162, m_iLoadPercent * 194 / 100, 6);
        VQLiveState::Paint();
        // Leaves before the grid is laid out or drawn, as its pictures are still being added.
        return;
    }
    SetPhotoGrid();
    PaintGridCells();
    PaintGridTail(false);
}

// Chooses between two questions by the number of own avatars: below the limit the box announces
// the upload, at the limit it asks about replacing one. The earlier sub-state is set to the avatar
// page, so that page's grid is the one beneath the box.
void VQLiveStateProfile::AskUpload() {
    if (m_iPickedPhoto < 0 || m_iPickedPhoto >= static_cast<int>(m_vecLoadedFiles.size())) {
        isAvatarChanged = false;
        return;
    }
    m_pMessageBox->SetTitle(GetString(kConfirmTitle, -1));
    m_ePrevSubState = PROFILE_SEL_AVATAR;
    if (OwnAvatarCount() < kOwnAvatarLimit) {
        std::string text = std::string("\n") + GetString(kUploadNotice, -1);
        m_pMessageBox->SetText(text.c_str());
        m_eSubState = PROFILE_ERROR;
        return;
    }
    m_pMessageBox->SetText(GetString(kReplaceQuestion, -1));
    m_pMessageBox->SetButtonType(1);
    m_eSubState = PROFILE_DEL_CONFIRM;
}

// Builds the payload from the file on disk, not from the picture in the grid. It is emptied first,
// so a failure cannot leave an older photo waiting to be sent.
bool VQLiveStateProfile::PrepareUpload() {
    m_strUploadPayload.clear();
    if (m_iPickedPhoto < 0 || m_iPickedPhoto >= static_cast<int>(m_vecLoadedFiles.size()))
        return false;
    return MakeUploadPayload(m_vecLoadedFiles[static_cast<size_t>(m_iPickedPhoto)], m_strUploadPayload);
}

// Nothing was deleted or sent: the error box over the avatar page.
void VQLiveStateProfile::UploadFailedLocally() {
    isAvatarChanged = false;
    ShowError(kErrorTitle, GetString(kGeneralError, -1), PROFILE_SEL_AVATAR);
}

void VQLiveStateProfile::StartUpload() {
    isAvatarChanged = false;
    if (m_iPickedPhoto >= 0 && m_iPickedPhoto < static_cast<int>(m_vecLoadedFiles.size()))
        printf("upload avatar %s to server\n", m_vecLoadedFiles[static_cast<size_t>(m_iPickedPhoto)].c_str());
    // The payload has to be ready before the page turns to waiting, since a failure here sends no
    // request that could end the wait.
    if (!PrepareUpload()) {
        UploadFailedLocally();
        return;
    }
    m_vq_user->sendUploadUserPhoto(m_strUploadPayload.c_str());
    m_ePrevSubState = PROFILE_SEL_AVATAR;
    m_eSubState = PROFILE_PROCESS;
    m_bUploading = true;
}

void VQLiveStateProfile::OnUploadOk() {
    vqlive::ZN_DEBUG_OUT("[VQLiveStateProfile] Upload avatar OK!\n");
    // The ids are copied before the new list is asked for, so they describe the list as it stood
    // at this point. A missing id is kept as an empty string, which keeps the positions in line
    // with the list.
    m_vecIdsBeforeUpload.clear();
    for (int i = 0; i < m_vq_user->getNumberAvatarList(); ++i) {
        const char* id = m_vq_user->getUserAvatarId(i);
        m_vecIdsBeforeUpload.push_back(id ? id : "");
    }
    m_bAdoptUpload = true;
    m_vq_user->sendGetAvatarList();
    m_bUploading = false;
    LoadAvatarListFromLocal();
    InitSelAvatarData();
    // The downloads wait for the list: a download now would replace it.
}

// List indexes of the avatars that may be replaced: not the selected one, none without an id, and
// none whose id begins with 's'. PaintReplace and OnReplaceTap each build this list, and a tap
// finds the right avatar only because both get the same order.
std::vector<int> VQLiveStateProfile::ReplaceCandidates() const {
    std::vector<int> list;
    for (int i = 0; i < m_vq_user->getNumberAvatarList(); ++i) {
        const char* id = m_vq_user->getUserAvatarId(i);
        if (i != m_iSelItem - 1 && id && id[0] != 's')
            list.push_back(i);
    }
    return list;
}

void VQLiveStateProfile::OnReplaceTap(int x, int y) {
    // Undoes the layout of PaintReplace: columns 78 apart from x 60, two rows 66 apart from y 100,
    // cells of 56. A tap at (150, 180) leaves 90 and 80, so column 1, row 1 and candidate 3. Taps
    // in the gaps are dropped.
    const int dx = x - 60, dy = y - 100;
    if (dx % 78 > 56 || dy % 66 > 56 || dy / 66 > 1)
        return;
    const int n = (dx / 78) * 2 + dy / 66;
    const std::vector<int> candidates = ReplaceCandidates();
    // An avatar whose picture is not loaded cannot be chosen.
    if (n < 0 || n >= static_cast<int>(candidates.size()) || !GetPicture(candidates[static_cast<size_t>(n)]))
        return;
    // The photo is made ready before anything is deleted.
    if (!PrepareUpload()) {
        UploadFailedLocally();
        return;
    }
    // Only the deletion is sent here. The payload stays in m_strUploadPayload.
    m_vq_user->sendDelCustomAvatar(m_vq_user->getUserAvatarId(candidates[static_cast<size_t>(n)]));
    m_ePrevSubState = PROFILE_SEL_AVATAR;
    m_eSubState = PROFILE_PROCESS;
    m_bUploading = true;
}

// Takes every event, so nothing beneath the replace page reacts. Here the movement is measured
// from the press, unlike in GridHeld, and more than 2 pixels on either axis cancels the tap for
// good.
bool VQLiveStateProfile::HandleEventReplace(vqlive::_event e) {
    if (e.phase == vqlive::TOUCH_DOWN && Inside(MakeRect(37, 48, 408, 200), e.x, e.y)) {
        m_bCellArmed = true;
        m_iReplaceTapX = e.x;
        m_iReplaceTapY = e.y;
    } else if (e.phase == vqlive::TOUCH_HELD && m_bCellArmed &&
               (abs(e.x - m_iReplaceTapX) > 2 || abs(e.y - m_iReplaceTapY) > 2)) {
        m_bCellArmed = false;
    } else if (e.phase == vqlive::TOUCH_UP && m_bCellArmed) {
        m_bCellArmed = false;
        OnReplaceTap(e.x, e.y);
    }
    return true;
}

void VQLiveStateProfile::PaintReplace() {
    PaintSelAvatar();
    PaintDim(0x80000000u);
    m_pHandler->GetASprite(0)->PaintFrame(m_pHandler->GetGraphics(), 282, 0, 0, 0);
    m_pHandler->GetFont(6)->DrawString(m_pHandler->GetGraphics(), GetString(kReplaceTitle, -1), 240, 70, 3);
    const std::vector<int> candidates = ReplaceCandidates();
    for (size_t n = 0; n < candidates.size(); ++n) {
        const int i = static_cast<int>(n);
        // PaintListAvatar takes item numbers, one ahead of the list index.
        PaintListAvatar(candidates[n] + 1, 60 + 78 * (i / 2), 100 + 66 * (i % 2), 56, 56, false);
    }
}
