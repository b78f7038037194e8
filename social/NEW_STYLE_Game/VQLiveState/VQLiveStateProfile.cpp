// The profile screen's main page, password page, save chain, replies,
// failures and message box.
#include "VQLiveStateProfile.h"

#include "CGLImage.h"
#include "CVQLive.h"
#include "CVQLiveASprite.h"
#include "CVQLiveFont.h"
#include "CVQLiveGraphics.h"
#include "CVQLiveMessageBox.h"
#include "Online/Chat/VQZephnetChat.h"
#include "Online/Common/VQZephnetRequestId.h"
#include "Online/Common/ZNApi.h"
#include "Online/Web/VQZephnetUser.h"
#include "StringManager.h"
#include "VQLiveMenu.h"
#include "VQLiveStateEdit.h"
#include "VQLiveStateHandler.h"

#include <cstdio>
#include <cstring>
#include <strings.h>

// Raised when Go confirms a picked photo on the browse page. While it is set, UpdateAnimation
// calls AskUpload as soon as the avatar page is current, and CloseMessageBox calls StartUpload
// instead of going back to the previous page.
bool isAvatarChanged = false;

// Paint indexes this table with m_eSubState, so the names must stay in the order of the sub-state
// enum, and a new sub-state needs its entry here.
const char* const VQLiveStateProfile::szProfileSubState[] = {
    "PROFILE_NULL",        "PROFILE_EDIT",       "PROFILE_SEL_AVATAR", "PROFILE_BROWSE_AVATAR", "PROFILE_SEL_COUNTRY",
    "PROFILE_CHANGE_PWD",  "PROFILE_DEL_CONFIRM", "PROFILE_REPLACE",   "PROFILE_PROCESS",       "PROFILE_ERROR"};

namespace {

using vqlive::GetString;
using vqlive::ZN_DEBUG_OUT;

// These are text numbers for GetString, unlike the codes further down, which go through
// GetErrorString. The two sets must not be mixed, although their values lie close together.
const int kErrorTitle = 22;
const int kNoticeTitle = 241;
const int kPasswordChanged = 191;
const int kWrongPassword = 142;
const int kProfileTitle = 135;
const int kPasswordTitle = 47;
const int kNameLabel = 44;
const int kPasswordLabel = 45;
const int kEmailLabel = 43;
const int kEmailFlagText = 14;
const int kPasswordOkText = 51;
const int kBackText = 0;
// Codes of the local checks, read by GetErrorString.
const int kNoName = 46;
const int kNoEmail = 54;
const int kBadEmail = 55;
const int kBadPasswordMatch = 1000;
const int kNoOldPassword = 1001;
const int kNoNewPassword = 1002;
const int kBadInput = 1003;

const int kValueWidth = 190;
const int kLeftTop = 6;

// Cuts a longer text to size - 1 characters and still terminates it; a null source gives an empty
// text.
void CopyText(char* to, size_t size, const char* from) { snprintf(to, size, "%s", from ? from : ""); }

// Null and empty count as equal, so a field the user record does not hold is no change while its
// edit copy is empty. The comparison is case-sensitive.
bool Same(const char* a, const char* b) { return strcmp(a ? a : "", b ? b : "") == 0; }

// One '*' a character, at most size - 1 of them.
void Stars(char* out, size_t size, const char* text) {
    size_t n = text ? strlen(text) : 0;
    // With a 16-byte buffer, a text of 20 characters gives 15 stars and the terminator. size must
    // be at least 1.
    if (n >= size)
        n = size - 1;
    memset(out, '*', n);
    out[n] = '\0';
}

// A menu item's font, pictures (a negative frame leaves one out) and title
// placement.
struct ItemLook {
    int font;
    int pic, picX, picY;
    int sel, selX, selY;
    int titleX, titleY, anchor, width;
};

void Dress(VQLiveMenuItem* item, const ItemLook& look) {
    item->SetFont(look.font, 0);
    item->SetPic(0, look.pic, look.picX, look.picY);
    // Without a selected frame SetSelPic is not called; the password fields pass -1 for this. Only
    // sel is tested, so pic must be a real frame.
    if (look.sel >= 0)
        item->SetSelPic(0, look.sel, look.selX, look.selY);
    item->SetTitlePos(look.titleX, look.titleY, look.anchor, look.width);
}

}  // namespace

// The screen edits its own copies of the user's fields. Nothing is sent until Go runs SaveChain,
// which compares these copies with m_vq_user to find what changed. An avatar index of -1 means no
// avatar has been chosen here.
VQLiveStateProfile::VQLiveStateProfile(VQLiveStateHandler* handler)
    : VQLiveState(handler, true),
      m_pMainMenu(nullptr),
      m_pPasswordMenu(nullptr),
      m_pConfirmMenu(nullptr),
      m_iCountry(1),
      m_szAvatarId(),
      m_iAvatarIndex(-1),
      m_szEmail(),
      m_szUserName(),
      m_bEmailFlag(false),
      m_szOldPassword(),
      m_szNewPassword(),
      m_szConfirmPassword(),
      m_bReturnToMain(false),
      m_bNameChanged(false),
      m_eSubState(PROFILE_EDIT),
      m_ePrevSubState(PROFILE_EDIT),
      m_iScroll(0), m_iLastScroll(0), m_iSelItem(0), m_iGridX(0), m_iGridY(0),
      m_bDragList(false), m_bDragThumb(false), m_bBarPressed(false),
      m_iBarTop(0), m_iBarBottom(0), m_iThumbX(0), m_iThumbY(0), m_iThumbHeight(0), m_iThumbWidth(0),
      m_bLoading(false), m_iLoadPercent(0), m_iLoadLinger(0), m_iFileCount(0), m_iFilesTried(0),
      m_iFolderSel(-1), m_iListMaxScroll(0), m_iListScroll(0), m_iListX(20), m_iListY(90), m_iLineHeight(22),
      m_iGridWidth(0), m_iPageWidth(0), m_iTotalWidth(0), m_iItemCount(0), m_iCellSize(0), m_iCellGap(0),
      m_iLastTouchX(0), m_bDragging(false), m_bDragMoved(false), m_iPageCount(0), m_iPage(0), m_iDotsX(0),
      m_iDotsY(0), m_iStillFrames(0), m_iVelocity(0), m_iPerPage(0), m_fPickX(0), m_fPickY(0), m_fPickDX(0),
      m_fPickDY(0), m_bPickFlying(false), m_iPickItem(-1), m_fPickScale(0), m_bPickPop(false), m_fCellScale(1),
      m_bLeftArrow(false), m_bRightArrow(false), m_bDeleteMode(false), m_bLeaveDeleteMode(false),
      m_bCellArmed(false), m_iHoldFrames(0),
      m_ppPictures(nullptr),
      m_iPictureCount(0),
      m_iDownloadIndex(-1),
      m_iDownloadTries(0),
      m_bUploading(false),
      m_szPickedAvatarId(),
      m_iPickedPhoto(-1),
      m_iReplaceTapX(0),
      m_iReplaceTapY(0) {
    CopyText(m_szEmail, sizeof m_szEmail, m_vq_user->getEmail());
    CopyText(m_szUserName, sizeof m_szUserName, m_vq_user->getUserName());
    CopyText(m_szAvatarId, sizeof m_szAvatarId, m_vq_user->getAvatarId());
    // The avatar page has its own picked id. It reaches m_szAvatarId only when that page is left
    // with Go, so Back keeps the earlier choice.
    CopyText(m_szPickedAvatarId, sizeof m_szPickedAvatarId, m_vq_user->getAvatarId());
    m_iCountry = CountryToIndex(m_vq_user->getCountry());
    m_rcPickTarget.Set(28, 18, 0, 0);
    m_rcFlagTarget = m_rcPickTarget;
    BuildMainMenu();
    BuildPasswordMenu();
    // Must follow BuildMainMenu, as it changes the picture of the check box. m_bEmailFlag is still
    // false here and the box was built with the matching "off" frame, so a stored false needs no
    // work.
    SetEmailFlag(m_vq_user->getEmailFlag());
    m_pConfirmMenu = CVQLiveMessageBox::GenerateConfirmMenu(this);
    m_pMenu->GetItemById(kBackId)->SetTitle("");
    m_pMenu->GetItemById(kGoId)->SetTitle("");
    // ShowMessage uses the box without a null check, so one has to exist before the first message.
    if (!m_pMessageBox)
        m_pMessageBox = new CVQLiveMessageBox("", "");
}

VQLiveStateProfile::~VQLiveStateProfile() {
    delete m_pPasswordMenu;
    delete m_pMainMenu;
    delete m_pConfirmMenu;
    FreePictures();
}

void VQLiveStateProfile::BuildMainMenu() {
    struct Button {
        int id, x, y;
    };
    const Button buttons[] = {{kAvatarButton, 144, 80},
                              {kCountryButton, 312, 80},
                              {kNameButton, 312, 139},
                              {kPasswordButton, 312, 173},
                              {kEmailButton, 312, 207}};
    // The buttons' pictures are lettered per picture language (five).
    const int lang = g_pVQLiveInstance ? g_pVQLiveInstance->getLang() : 0;
    m_pMainMenu = new VQLiveMenu(0, 0);
    for (const Button& b : buttons) {
        m_pMainMenu->AddMenuItem(this, b.id, "", MakeRect(b.x, b.y, 79, 26));
        // With lang 2 the button shows frame 142, and 147 when selected. lang has to stay within 0
        // to 4, because 5 would already reach the selected frames. The selected picture starts 7
        // pixels further left and up, while the touch area stays the same.
        Dress(m_pMainMenu->GetItemById(b.id), {5, 140 + lang, b.x, b.y, 145 + lang, b.x - 7, b.y - 7, 25, 13, 6, 0});
    }
    m_pMainMenu->AddMenuItem(this, kEmailFlagBox, GetString(kEmailFlagText, -1), MakeRect(75, 250, 200, 32));
    // Frame 20 is the "off" picture that SetEmailFlag also uses, so the box agrees with the
    // initial m_bEmailFlag.
    Dress(m_pMainMenu->GetItemById(kEmailFlagBox), {3, 20, 75, 250, 21, 70, 245, 30, 13, 6, 220});
}

// The three fields must be added first and in the order old, new, confirm: PaintChangePwd takes
// items 0 to 2 and pairs them with PasswordBuffer(0) to PasswordBuffer(2).
void VQLiveStateProfile::BuildPasswordMenu() {
    const int fields[][2] = {{kOldPasswordField, 74}, {kNewPasswordField, 130}, {kConfirmPasswordField, 186}};
    // The same numbers are worked out as 48 plus the field's offset when a field is clicked, so
    // both places must change together.
    const int titles[] = {48, 49, 50};
    m_pPasswordMenu = new VQLiveMenu(0, 0);
    for (int i = 0; i < 3; ++i) {
        const int id = fields[i][0], y = fields[i][1];
        m_pPasswordMenu->AddMenuItem(this, id, GetString(titles[i], -1), MakeRect(16, y, 368, 54));
        Dress(m_pPasswordMenu->GetItemById(id), {6, 86, 16, y + 22, -1, 0, 0, 8, 5, 20, 0});
    }
    m_pPasswordMenu->AddMenuItem(this, kPasswordOk, GetString(kPasswordOkText, -1), MakeRect(288, 277, 113, 38));
    // The OK button's title keeps the item's own placement.
    VQLiveMenuItem* ok = m_pPasswordMenu->GetItemById(kPasswordOk);
    ok->SetFont(5, 0);
    ok->SetPic(0, 102, 0, 0);
    ok->SetSelPic(0, 103, 0, 0);
}

// Keeps the check box picture and m_bEmailFlag in step; setting the member directly would leave
// the old picture. The early return makes it cheap enough for UpdateAnimation to call on every
// tick while the email is empty.
void VQLiveStateProfile::SetEmailFlag(bool on) {
    if (on == m_bEmailFlag)
        return;
    VQLiveMenuItem* box = m_pMainMenu->GetItemById(kEmailFlagBox);
    box->SetPic(0, on ? 19 : 20, box->GetRect().x, box->GetRect().y);
    m_bEmailFlag = on;
}

// Leaves m_ePrevSubState alone, so the caller must already have set the page that is painted under
// the box and returned to. ShowError does both.
void VQLiveStateProfile::ShowMessage(int titleId, const char* text) {
    m_pMessageBox->SetTitle(GetString(titleId, -1));
    m_pMessageBox->SetText(text ? text : "");
    m_eSubState = PROFILE_ERROR;
}

void VQLiveStateProfile::ShowError(int titleId, const char* text, ProfileSubState prev) {
    m_ePrevSubState = prev;
    ShowMessage(titleId, text);
}

// The edit screen gets the target buffer itself, so the buffer has to outlive it; the callers pass
// members of this screen. maxLength is the buffer size less one, which leaves room for the
// terminator. If the handler refuses the push, the new screen is still owned here and is deleted.
void VQLiveStateProfile::PushEdit(int titleId, char* target, bool password, unsigned maxLength) {
    VQLiveStateEdit* edit = new VQLiveStateEdit(m_pHandler, GetString(titleId, -1), target, password, maxLength, false);
    if (!m_pHandler->PushVQLiveState(edit))
        delete edit;
}

// Back and Go have the same ids on every page, so the sub-state is looked at first. Only the main
// page goes on to the second switch; the other pages finish in their own case, and clicks during a
// request or a message are dropped.
void VQLiveStateProfile::OnMenuItemClicked(int id) {
    switch (m_eSubState) {
    case PROFILE_EDIT:
        break;
    case PROFILE_CHANGE_PWD:
        // The field ids must be consecutive, since the offset from kOldPasswordField selects both
        // the title and the buffer. The new password has offset 1, which gives title 49 and
        // PasswordBuffer(1).
        if (id == kBackId)
            ReturnFromPasswordPage();
        else if (id >= kOldPasswordField && id <= kConfirmPasswordField)
            PushEdit(48 + id - kOldPasswordField, PasswordBuffer(id - kOldPasswordField), true, kNameBytes - 1);
        else if (id == kPasswordOk)
            CheckPassword();
        return;
    case PROFILE_SEL_AVATAR:
        if (id == kBackId || id == kGoId) {
            CancelRequest();
            if (id == kGoId) {
                // Cell 0 of the grid is not an avatar, so cell 3 means list index 2. Confirming
                // cell 0 gives -1, which SendChangeAvatar takes as nothing to send.
                m_iAvatarIndex = m_iSelItem - 1;
                CopyText(m_szAvatarId, sizeof m_szAvatarId, m_szPickedAvatarId);
            }
            m_eSubState = PROFILE_EDIT;
        }
        return;
    case PROFILE_SEL_COUNTRY:
        // The selection becomes the profile's country only on Go; Back leaves m_iCountry as it
        // was.
        if (id == kGoId)
            m_iCountry = m_iSelItem;
        if (id == kBackId || id == kGoId)
            m_eSubState = PROFILE_EDIT;
        return;
    case PROFILE_BROWSE_AVATAR:
        if (id == kBackId || id == kGoId) {
            // Go without a picked photo just returns. With one, the flag is raised here and the
            // question follows from UpdateAnimation once the avatar page is current.
            if (id == kGoId && m_iPickedPhoto >= 0)
                isAvatarChanged = true;
            BackToAvatarPage();
        }
        return;
    case PROFILE_DEL_CONFIRM:
        if (id == CVQLiveMessageBox::kConfirmYes || id == CVQLiveMessageBox::kConfirmNo)
            EndDeleteQuestion(id == CVQLiveMessageBox::kConfirmYes);
        return;
    default:
        return;
    }
    switch (id) {
    case kNameButton: PushEdit(kNameLabel, m_szUserName, false, kNameBytes - 1); break;
    case kEmailButton: PushEdit(kEmailLabel, m_szEmail, false, kEmailBytes - 1); break;
    // The flag can be switched on only while an email is entered; switching it off always works.
    case kEmailFlagBox: SetEmailFlag(!m_bEmailFlag && m_szEmail[0] != '\0'); break;
    case kPasswordButton:
        m_szOldPassword[0] = m_szNewPassword[0] = m_szConfirmPassword[0] = '\0';
        // Go has no role on the password page, which has its own OK button. ReturnFromPasswordPage
        // undoes this and the Back title, so the page must be left through it.
        EnableGo(false);
        m_pMenu->GetItemById(kBackId)->SetTitle(GetString(kBackText, -1));
        m_eSubState = PROFILE_CHANGE_PWD;
        break;
    case kCountryButton: OpenSelCountry(); break;
    case kAvatarButton:
        // The main page stays painted under the loading sign, and a failure message returns to it,
        // because m_ePrevSubState is set to PROFILE_EDIT.
        m_vq_user->sendGetAvatarList();
        m_ePrevSubState = PROFILE_EDIT;
        m_eSubState = PROFILE_PROCESS;
        break;
    case kBackId: m_pHandler->PopVQLiveState(true); break;
    case kGoId: SaveChain(); break;
    default: break;
    }
}

void VQLiveStateProfile::ReturnFromPasswordPage() {
    EnableGo(true);
    m_pMenu->GetItemById(kBackId)->SetTitle("");
    m_eSubState = PROFILE_EDIT;
}

// Reports the first failing check only. An empty name together with a malformed email gives code
// 46; the email's code appears on the next try. Empty fields are tested before their format.
bool VQLiveStateProfile::CheckProfile() {
    int code = 0;
    if (!m_szUserName[0])
        code = kNoName;
    else if (!m_szEmail[0])
        code = kNoEmail;
    else if (!CheckEmail(m_szEmail))
        code = kBadEmail;
    else if (!CheckInput(m_szUserName))
        code = kBadInput;
    if (code != 0)
        ShowError(kErrorTitle, GetErrorString(code), PROFILE_EDIT);
    return code == 0;
}

// Saving runs as a chain of single requests: name, profile fields, avatar, then reading the user
// record back. Each success reply starts the next step, and a step with nothing to change is
// skipped. If only the email differs, the update is sent, its reply finds no new avatar, the
// record is read back and the screen closes. With no change at all, the record is still read back.
void VQLiveStateProfile::SaveChain() {
    if (!CheckProfile())
        return;
    m_ePrevSubState = PROFILE_EDIT;
    m_eSubState = PROFILE_PROCESS;
    if (!SendChangeUsername())
        ContinueAfterName();
}

// The rest of the chain after the name: profile fields, avatar, read back.
void VQLiveStateProfile::ContinueAfterName() {
    // The avatar is tried here only when the profile fields needed no request. Otherwise the reply
    // to eUpdateUserInfo takes over, so two requests never start together from this point.
    if (!SendChangeUserInfo() && !SendChangeAvatar())
        m_vq_user->sendGetUserInfo(nullptr);
}

// Returns whether a request went out, as the other two Send methods do; false tells the caller to
// go on to the next step itself.
bool VQLiveStateProfile::SendChangeUsername() {
    if (Same(m_szUserName, m_vq_user->getUserName()))
        return false;
    m_vq_user->sendChangeUserName(m_vq_user->getUserName(), m_vq_user->getPassword(), m_szUserName);
    return true;
}

bool VQLiveStateProfile::SendChangeUserInfo() {
    // The stored country is compared as an index, the form in which the screen keeps its choice,
    // and turned back by IndexToCountry for sending.
    if (Same(m_szEmail, m_vq_user->getEmail()) && m_bEmailFlag == m_vq_user->getEmailFlag() &&
        m_iCountry == CountryToIndex(m_vq_user->getCountry()))
        return false;
    m_vq_user->sendUpdateUserInfo(m_szEmail, m_bEmailFlag ? 1 : 0, IndexToCountry(m_iCountry), nullptr, nullptr, -1,
                                  nullptr);
    return true;
}

bool VQLiveStateProfile::SendChangeAvatar() {
    // Covers both the -1 of no choice and an index beyond the current list.
    if (m_iAvatarIndex < 0 || m_iAvatarIndex >= m_vq_user->getNumberAvatarList())
        return false;
    const char* id = m_vq_user->getUserAvatarId(m_iAvatarIndex);
    const char* stored = m_vq_user->getAvatarId();
    // Ids differing only in letter case are the same avatar and cause no request.
    if (!id || strcasecmp(id, stored ? stored : "") == 0)
        return false;
    // A photo upload uses this same request. m_bUploading is what tells the two success replies
    // apart in OnRequestSuccess.
    m_vq_user->sendUploadUserPhoto(vqlive::VQZephnetServiceAvatarId(id).c_str());
    return true;
}

// Carries the local gcTime_ file over to a changed user name: "ann" to "bob" copies gcTime_ann to
// gcTime_bob. Returns false if a name is refused, the old file cannot be loaded or is empty, or a
// write fails.
bool VQLiveStateProfile::MoveTermsStamp(const char* oldName, const char* newName) {
    // Names from the service become file names only when they are plain.
    if (!oldName || !newName || !*oldName || !*newName || !CheckInput(oldName) || !CheckInput(newName))
        return false;
    char oldFile[64], newFile[64];
    snprintf(oldFile, sizeof oldFile, "gcTime_%s", oldName);
    snprintf(newFile, sizeof newFile, "gcTime_%s", newName);
    char* data = nullptr;
    int length = 0;
    if (!LoadFileFromLocal(oldFile, data, length))
        return false;
    // The order matters: the old file is cut to its first byte only after the new one has been
    // written, so a failed write leaves the old data whole. The length test comes first so that
    // there is a byte to write.
    bool moved = length > 0 && SaveFileToLocal(newFile, data, length) && SaveFileToLocal(oldFile, data, 1);
    delete[] data;
    return moved;
}

// The new login is saved before the rest of the chain runs, so a later failure does not leave the
// old name stored on the device.
void VQLiveStateProfile::OnChangeNameOk() {
    ZN_DEBUG_OUT("[VQLiveStateProfile] Change username OK!\n");
    CVQLive::SaveUserInfo(m_bAutoLogin, m_szUserName, m_vq_user->getPassword(), 0);
    // The old name is read from the user record, so this has to run before the record is read back
    // with the new name.
    MoveTermsStamp(m_vq_user->getUserName(), m_szUserName);
    m_bNameChanged = true;
    ContinueAfterName();
}

// The user's own picture, shown by the menus and the chat, from the local copy.
void VQLiveStateProfile::ShowOwnAvatar(const char* id) {
    // The global owns the picture, so the old one is deleted before the pointer is replaced.
    vqlive::DeleteAndClear(g_pAvatarImage);
    g_pAvatarImage = LoadPicFromLocal(id);
}

void VQLiveStateProfile::OnChangeAvatarOk() {
    ZN_DEBUG_OUT("[VQLiveStateProfile] Change avatar OK!\n");
    const char* id = m_vq_user->getUserAvatarId(m_iAvatarIndex);
    ShowOwnAvatar(id);
    // The record takes the chosen id until request 81 reads it back.
    m_vq_user->setAvatarId(id);
    m_vq_user->sendGetUserInfo(nullptr);
}

// Last step of the save chain. If the name is unchanged the screen closes here. After a name
// change the chat session still belongs to the old name, so it logs out and in again with the
// record just read, and OnChatConnected closes the screen.
void VQLiveStateProfile::OnUserInfoOk() {
    ZN_DEBUG_OUT("[VQLiveStateProfile] Reget user info OK!\n");
    if (!m_bNameChanged) {
        m_pHandler->PopVQLiveState(true);
        return;
    }
    m_vq_chat->Logout();
    m_vq_chat->Login(m_vq_user->getUserName(), m_vq_user->getPassword());
}

void VQLiveStateProfile::OnChatConnected() {
    ZN_DEBUG_OUT("[VQLiveStateProfile] Relogin chat server OK!\n");
    m_pHandler->PopVQLiveState(true);
}

void VQLiveStateProfile::OnChangePasswordOk() {
    ZN_DEBUG_OUT("[VQLiveStateProfile] Change password OK!\n");
    // CheckPassword compares the old password with this record, and the save chain sends it, so it
    // must take the new one at once.
    m_vq_user->setPassword(m_szNewPassword);
    CVQLive::SaveUserInfo(m_bAutoLogin, m_vq_user->getUserName(), m_szNewPassword, 0);
    ShowMessage(kNoticeTitle, GetString(kPasswordChanged, -1));
    // Makes closing the notice lead to the main page instead of back to the password page.
    m_bReturnToMain = true;
}

void VQLiveStateProfile::OnRequestSuccess(int fun_id, char* data, int length) {
    switch (fun_id) {
    case vqlive::eChangeUserName: OnChangeNameOk(); return;
    case vqlive::eUpdateUserInfo:
        ZN_DEBUG_OUT("[VQLiveStateProfile] Change user info OK!\n");
        // Continues the save chain; the record is read back at once if there is no new avatar to
        // wait for.
        if (!SendChangeAvatar())
            m_vq_user->sendGetUserInfo(nullptr);
        return;
    case vqlive::eUploadUserPhoto:
        if (m_bUploading)
            OnUploadOk();
        else
            OnChangeAvatarOk();
        return;
    case vqlive::eGetUserInfo: OnUserInfoOk(); return;
    case vqlive::eChangePassword: OnChangePasswordOk(); return;
    case vqlive::eGetAvatarList: OnAvatarListOk(); return;
    case vqlive::eDownloadAvatar: OnDownloadOk(data, length); return;
    case vqlive::eDelCustomAvatar:
        ZN_DEBUG_OUT("[VQLiveStateProfile] Delete avatar data OK!\n");
        // During an upload the deletion was a first step, and the prepared payload goes out now.
        // Otherwise the user deleted an avatar, and the list is fetched again to show what is
        // left.
        if (m_bUploading) {
            m_vq_user->sendUploadUserPhoto(m_strUploadPayload.c_str());
        } else {
            m_vq_user->sendGetAvatarList();
        }
        return;
    default: VQLiveState::OnRequestSuccess(fun_id, data, length); return;
    }
}

// A failure that arrives while a page is shown (a network error of the
// keep-alive) closes back to that page.
void VQLiveStateProfile::KeepPageUnderFailure() {
    if (m_eSubState == PROFILE_DEL_CONFIRM || m_eSubState == PROFILE_REPLACE) {
        // The question is gone with its box: nothing is uploaded.
        m_ePrevSubState = PROFILE_SEL_AVATAR;
        // If the flag stayed set, closing the failure box would call StartUpload.
        isAvatarChanged = false;
    } else if (m_eSubState != PROFILE_PROCESS && m_eSubState != PROFILE_ERROR && m_eSubState != PROFILE_NULL) {
        // A failure on the country page, for example, returns to the country page. During a
        // request or an open message m_ePrevSubState already names the page and must not be
        // overwritten.
        m_ePrevSubState = m_eSubState;
    }
}

// A failed picture download goes to its own handler and does not reach the message code here.
// Other failures, apart from the keep-alive, open the message box. The named requests at the end
// are just logged, and the remaining ids go on to the base class.
void VQLiveStateProfile::OnRequestFailure(int fun_id, int code) {
    if (fun_id == vqlive::eDownloadAvatar) {
        OnDownloadFailed(code);
        return;
    }
    if (fun_id != kKeepAliveRequest) {
        // Must come before ShowMessage, which sets the sub-state to PROFILE_ERROR and so loses the
        // page that was showing.
        KeepPageUnderFailure();
        ShowMessage(kErrorTitle, GetErrorString(code));
        ZN_DEBUG_OUT("[VQLiveStateProfile] OnRequestFailure.\n");
        // A network error may have ended a picture download: it counts as
        // one of its tries.
        if (fun_id == 0 && m_iDownloadIndex >= 0)
            ++m_iDownloadTries;
        // A failed keep-alive ends none of this screen's requests, so the
        // downloads resume only after a failure of our own.
        CheckAvatarList();
    }
    m_bUploading = false;
    switch (fun_id) {
    case vqlive::eChangeUserName: ZN_DEBUG_OUT("[VQLiveStateProfile] Change username failed!\n"); return;
    case vqlive::eChangePassword: ZN_DEBUG_OUT("[VQLiveStateProfile] Change password failed!\n"); return;
    case vqlive::eUploadUserPhoto: ZN_DEBUG_OUT("[VQLiveStateProfile] Change avatar failed!\n"); return;
    case vqlive::eUpdateUserInfo: ZN_DEBUG_OUT("[VQLiveStateProfile] Change user info failed!\n"); return;
    default: VQLiveState::OnRequestFailure(fun_id, code); return;
    }
}

// Checks from the old password to the new one and shows the first problem. The old password is
// compared with the stored one locally, so a wrong one costs no request.
void VQLiveStateProfile::CheckPassword() {
    const char* text = nullptr;
    if (!m_szOldPassword[0])
        text = GetErrorString(kNoOldPassword);
    else if (!Same(m_szOldPassword, m_vq_user->getPassword()))
        text = GetString(kWrongPassword, -1);
    else if (!m_szNewPassword[0])
        text = GetErrorString(kNoNewPassword);
    else if (!CheckInput(m_szNewPassword) || !CheckInput(m_szOldPassword) || !CheckInput(m_szConfirmPassword))
        text = GetErrorString(kBadInput);
    else if (!Same(m_szNewPassword, m_szConfirmPassword))
        text = GetErrorString(kBadPasswordMatch);
    if (text) {
        ShowError(kErrorTitle, text, PROFILE_CHANGE_PWD);
        return;
    }
    // Nothing would change, so the success notice is shown without a request. This comes after the
    // checks, so the confirmation must match here too.
    if (Same(m_szOldPassword, m_szNewPassword)) {
        ShowError(kNoticeTitle, GetString(kPasswordChanged, -1), PROFILE_CHANGE_PWD);
        m_bReturnToMain = true;
        return;
    }
    m_ePrevSubState = PROFILE_CHANGE_PWD;
    m_eSubState = PROFILE_PROCESS;
    m_vq_user->sendChangePassword(m_vq_user->getUserName(), m_szOldPassword, m_szNewPassword, m_szConfirmPassword);
}

void VQLiveStateProfile::CloseMessageBox() {
    // Cleared as it is used, otherwise the next message box would also lead to the main page. It
    // is tested before the upload flag, so a password notice never starts an upload.
    if (m_bReturnToMain) {
        m_bReturnToMain = false;
        ReturnFromPasswordPage();
    } else if (isAvatarChanged) {
        StartUpload();
    } else {
        m_eSubState = m_ePrevSubState;
    }
}

bool VQLiveStateProfile::HandleEventMessage(vqlive::_event event) {
    // The box closes on release, and the other phases are swallowed, so the page beneath gets no
    // part of the touch.
    if (event.phase == vqlive::TOUCH_UP)
        CloseMessageBox();
    return true;
}

bool VQLiveStateProfile::HandleEventMain(vqlive::_event event) {
    // The page's own menu is asked first; the base class with Back and Go sees only what that menu
    // did not take.
    return m_pMainMenu->HandleEvent(event) || VQLiveState::HandleEvent(event);
}

bool VQLiveStateProfile::HandleEventChangePwd(vqlive::_event event) {
    return m_pPasswordMenu->HandleEvent(event) || VQLiveState::HandleEvent(event);
}

bool VQLiveStateProfile::HandleEvent(vqlive::_event event) {
    switch (m_eSubState) {
    case PROFILE_EDIT: return HandleEventMain(event);
    case PROFILE_SEL_AVATAR: return HandleEventSelAvatar(event);
    case PROFILE_BROWSE_AVATAR: return HandleEventBrowseAvatar(event);
    case PROFILE_REPLACE: return HandleEventReplace(event);
    case PROFILE_SEL_COUNTRY: return HandleEventSelCountry(event);
    case PROFILE_CHANGE_PWD: return HandleEventChangePwd(event);
    case PROFILE_DEL_CONFIRM: return m_pConfirmMenu->HandleEvent(event);
    // Input is consumed while a request runs, so a second tap on Go cannot start another save
    // chain.
    case PROFILE_PROCESS: return true;
    case PROFILE_ERROR: return HandleEventMessage(event);
    default: return false;
    }
}

void VQLiveStateProfile::SwitchState() { CheckAvatarList(); }

void VQLiveStateProfile::UpdateAnimation() {
    // While a folder is being loaded, the whole tick goes to loading; grid, menus and base class
    // wait until m_bLoading drops.
    if (m_eSubState == PROFILE_BROWSE_AVATAR && m_bLoading) {
        LoadAvatarInCurrentFolder();
        return;
    }
    if (m_eSubState == PROFILE_SEL_AVATAR || m_eSubState == PROFILE_BROWSE_AVATAR ||
        m_eSubState == PROFILE_SEL_COUNTRY)
        UpdateGrid();
    // The email may have been emptied in the edit screen, and the flag must not stay on without
    // one.
    if (m_eSubState == PROFILE_EDIT && !m_szEmail[0])
        SetEmailFlag(false);
    if (m_eSubState == PROFILE_DEL_CONFIRM)
        m_pConfirmMenu->Update();
    if (m_eSubState == PROFILE_SEL_AVATAR && isAvatarChanged)
        AskUpload();
    m_pMainMenu->Update();
    m_pPasswordMenu->Update();
    VQLiveState::UpdateAnimation();
}

// PROFILE_PROCESS and PROFILE_ERROR have no page of their own: Paint passes the page kept in
// m_ePrevSubState for them, and nothing is drawn for other values.
void VQLiveStateProfile::PaintPage(ProfileSubState page) {
    switch (page) {
    case PROFILE_EDIT: PaintMain(); break;
    case PROFILE_SEL_AVATAR: PaintSelAvatar(); break;
    case PROFILE_DEL_CONFIRM: PaintDelConfirm(); break;
    case PROFILE_BROWSE_AVATAR: PaintBrowseAvatar(); break;
    case PROFILE_REPLACE: PaintReplace(); break;
    case PROFILE_SEL_COUNTRY: PaintSelCountry(); break;
    case PROFILE_CHANGE_PWD: PaintChangePwd(); break;
    default: break;
    }
}

void VQLiveStateProfile::Paint() {
    puts(szProfileSubState[m_eSubState]);
    m_pHandler->ClearScreen();
    if (m_eSubState == PROFILE_PROCESS) {
        PaintPage(m_ePrevSubState);
        PaintLoading();
    } else if (m_eSubState == PROFILE_ERROR) {
        // The browser's crowded page stays out from under the box.
        if (m_ePrevSubState != PROFILE_BROWSE_AVATAR)
            PaintPage(m_ePrevSubState);
        m_pMessageBox->Repaint(m_pHandler);
    } else {
        PaintPage(m_eSubState);
    }
}

// Draws in list order, so later frames cover earlier ones.
void VQLiveStateProfile::PaintFrames(std::initializer_list<int> frames) {
    CVQLiveASprite* sprite = m_pHandler->GetASprite(0);
    for (int f : frames)
        sprite->PaintFrame(m_pHandler->GetGraphics(), f, 0, 0, 0);
}

void VQLiveStateProfile::PaintTitle(int textId, int font, int x) {
    m_pHandler->GetFont(font)->DrawString(m_pHandler->GetGraphics(), GetString(textId, -1), x, 35, kLeftTop);
}

void VQLiveStateProfile::PaintMain() {
    vqlive::CVQLiveGraphics* g = m_pHandler->GetGraphics();
    CVQLiveASprite* sprite = m_pHandler->GetASprite(0);
    sprite->PaintFrame(g, 0, 0, 0, 0);
    sprite->PaintFrame(g, 5, -15, 0, 0);
    PaintTitle(kProfileTitle, 1, m_pHandler->GetLanguage() == 3 ? 113 : 145);
    // The chosen avatar is previewed before it is saved. The index is checked against the picture
    // count because m_ppPictures may hold fewer entries; without a choice the user's current
    // picture is shown.
    const bool chosen = m_iAvatarIndex >= 0 && m_iAvatarIndex < m_iPictureCount;
    PaintAvatar(chosen ? m_ppPictures[m_iAvatarIndex] : g_pAvatarImage, 23, 28, 92, 92);
    if (CVQLiveASprite* flags = m_pHandler->GetASprite(1)) {
        // Halves the width, and brings a height of 53 down to 26, the height of the country button
        // beside it.
        g->BeginScale(0.5f, 26.0f / 53.0f, 250, 80);
        flags->PaintFrame(g, m_iCountry, 250, 80, 0);
        g->EndScale();
    }
    // Lines at y 135, 169, 203 and 237 enclose the three rows, whose texts stand at 154, 188 and
    // 222. The 34-pixel step has to match the rows and their buttons.
    for (int i = 0; i < 4; ++i)
        sprite->PaintFrame(g, 97, 0, 135 + 34 * i, 0);
    CVQLiveFont* label = m_pHandler->GetFont(6);
    label->DrawString(g, GetString(kNameLabel, -1), 23, 154, kLeftTop);
    label->DrawString(g, GetString(kPasswordLabel, -1), 23, 188, kLeftTop);
    label->DrawString(g, GetString(kEmailLabel, -1), 23, 222, kLeftTop);
    char stars[kNameBytes * 2];
    Stars(stars, sizeof stars, m_vq_user->getPassword());
    m_pHandler->GetFont(0)->DrawString(g, m_szUserName, 115, 154, kLeftTop, kValueWidth);
    label->DrawString(g, stars, 115, 188, kLeftTop, kValueWidth);
    label->DrawString(g, m_szEmail, 115, 222, kLeftTop, kValueWidth);
    m_pMainMenu->Repaint(m_pHandler);
    VQLiveState::Paint();
}

void VQLiveStateProfile::PaintChangePwd() {
    vqlive::CVQLiveGraphics* g = m_pHandler->GetGraphics();
    CVQLiveASprite* sprite = m_pHandler->GetASprite(0);
    sprite->PaintFrame(g, 0, 0, 0, 0);
    sprite->PaintFrame(g, 5, 0, 0, 0);
    PaintTitle(kPasswordTitle, 2, 180);
    m_pPasswordMenu->Repaint(m_pHandler);
    for (int i = 0; i < 3; ++i) {
        const vqlive::_TouchRect& r = m_pPasswordMenu->GetItem(i)->GetRect();
        // Holds up to 15 stars, the same limit that PushEdit is given for these fields.
        char stars[kNameBytes];
        Stars(stars, sizeof stars, PasswordBuffer(i));
        // For the first field, at x 16, y 74 and 54 high, the stars start at x 26 and y 74 + 27 +
        // 12 = 113, inside the picture that begins at y 96.
        m_pHandler->GetFont(3)->DrawString(g, stars, r.x + 10, r.y + r.height / 2 + 12, 2);
    }
    VQLiveState::Paint();
}
