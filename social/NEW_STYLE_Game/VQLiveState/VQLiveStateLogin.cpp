/*
 * Drives the login screen of the social layer as a state machine: forms for login, registration, a
 * forgotten password and the terms, plus a busy state and a message box. A click on a form edits a
 * text or sends a request. After a login the replies send the next requests in turn, from
 * attention and counts through trophies, user info, avatar and advert to the chat login, and a
 * chat connection opens the main menu. The forms share one set of name and password buffers. The
 * previous sub-state tells where the box returns to, and m_iRequestTime must hold a time for chain
 * replies to be accepted.
 */
#include "VQLiveStateLogin.h"

#include "CGLImage.h"
#include "CVQLive.h"
#include "CVQLiveASprite.h"
#include "CVQLiveFont.h"
#include "CVQLiveGraphics.h"
#include "CVQLiveMessageBox.h"
#include "Online/Chat/VQZephnetChat.h"
#include "Online/Common/Base64.h"
#include "Online/Common/ZNApi.h"
#include "Online/Web/VQZephnetLogin.h"
#include "Online/Web/VQZephnetMessage.h"
#include "Online/Web/VQZephnetUser.h"
#include "Online/Web/VQZephnetUserFriend.h"
#include "Online/Web/VQZephnetWebComponent.h"
#include "StringManager.h"
#include "VQLiveItems.h"
#include "VQLiveMenu.h"
#include "VQLiveScreens.h"
#include "VQLiveStateEdit.h"
#include "VQLiveStateHandler.h"
#include "VQLiveStateTrophy.h"
#include "VQLiveTrophyRecords.h"
#include "VQLiveUserFiles.h"

#include <cstdio>
#include <cstring>
#include <memory>

// Indexed by the language number. Entries 0 and 1 are both "EN", so the way back from a code to an
// index cannot yield 1.
const char* const LANG_FOR_SERVER[6] = {"EN", "EN", "DE", "FR", "IT", "ES"};

// Paint uses the sub-state as the index, so the names must stand in the order of the
// OnlineSubState values.
const char* const VQLiveStateLogin::szOnlineSubState[7] = {
    "ONLINE_NULL",    "ONLINE_LOGIN",    "ONLINE_REGISTER", "ONLINE_FORGET",
    "ONLINE_PROCESS", "ONLINE_PROTOCOL", "ONLINE_ERROR"};

namespace {


// Kept in m_iRequestTime while no reply is awaited. Wait stores only values from 0 up, so a real
// time cannot be mistaken for it.
const int kNoRequest = -1;
const int kAllMessages = -1;
const int kRunningGame = -1;
const char kCountry[] = "US";
const char kStampFormat[] = "gcTime_%s";
const char kAdvertFile[] = "ad.png";
const int kItemBytes = 1024;
// Nine characters and the terminating zero: the largest number that fits, 999999999, is still
// within a 32-bit int.
const int kNumberBytes = 10;

// Texts.
const int kUserNameText = 4;
const int kPasswordText = 5;
const int kErrorTitle = 22;
const int kGoText = 42;
const int kCreatedTitle = 241;
const int kCreatedText = 205;
const int kSentText = 186;
const int kRegNameText = 10;
const int kRegEmailText = 11;
const int kRegPasswordText = 12;
const int kRegConfirmText = 13;
const int kForgetHelpText = 8;

// Input errors.
const int kNoName = 46;
const int kNoPassword = 47;
const int kNoEmail = 54;
const int kBadEmail = 55;
const int kPasswordsDiffer = 1000;
const int kBadCharacters = 1003;
const int kNoRegPassword = 1004;

const int kFieldFont = 3;
const int kTermsFont = 6;
const int kLeftVCentre = 6;
const int kTopLeft = 20;
const int kMaxName = 15;
const int kMaxEmail = 127;
const int kThumbMin = 10;
const int kFlingStep = 5;
const int kFlingShort = 28;

uint32_t Now() { return vqlive::ZN_API_GET_TIME(); }

// Builds the name of the file that holds a user's accepted terms stamp. The user name becomes part
// of a file name, so an empty name or one that CheckInput refuses gives no file. snprintf returns
// the length it needed, so a result of 64 or more means the name was cut and is refused too. The
// prefix takes 7 characters, which leaves 56 for the user.
bool StampFile(const char* user, char (&file)[64]) {
    if (!user || !*user || !VQLiveState::CheckInput(user))
        return false;
    const int n = snprintf(file, sizeof file, kStampFormat, user);
    return n > 0 && n < static_cast<int>(sizeof file);
}

void ClearText(char* text, int size) { memset(text, 0, static_cast<size_t>(size)); }

}  // namespace

// An index outside 0 to 5 falls back to "EN", so callers may pass the handler's language
// unchecked.
const char* LangForServer(int index) { return index >= 0 && index < 6 ? LANG_FOR_SERVER[index] : "EN"; }

// A null or unknown code gives 0, the same index as "EN".
int getLangIndexFromServer(const char* code) {
    for (int i = 0; code && i < 6; ++i) {
        if (strcmp(LANG_FOR_SERVER[i], code) == 0)
            return i;
    }
    return 0;
}

// Copies the text between the first tag called name and its closing tag into dst, cut to size - 1
// characters and ended with a zero. For "<width>320</width>" and "width" the result is "320"; with
// a size of 3 it is "32". A missing tag leaves dst empty.
void getXMLContent(char* dst, int size, const char* text, const char* name) {
    if (!dst || size < 1)
        return;
    dst[0] = '\0';
    if (!text || !name || !*name)
        return;
    const size_t nameLength = strlen(name);
    const char* open = text;
    // Closing tags are passed over here, since a '/' follows their '<'. Only the beginning of the
    // tag is compared, so attributes may follow the name.
    while ((open = strchr(open, '<')) && strncmp(open + 1, name, nameLength) != 0)
        ++open;
    if (!open)
        return;
    const char* start = strchr(open + 1 + nameLength, '>');
    if (!start)
        return;
    ++start;
    const char* end = start;
    // Closing tags of nested elements are skipped until one starts with the wanted name. If none
    // does, end becomes null and the rest of the text is taken.
    while ((end = strstr(end, "</")) && strncmp(end + 2, name, nameLength) != 0)
        end += 2;
    size_t length = end ? static_cast<size_t>(end - start) : strlen(start);
    if (length > static_cast<size_t>(size - 1))
        length = static_cast<size_t>(size - 1);
    memcpy(dst, start, length);
    dst[length] = '\0';
}

// Leaves stamp empty when it returns false, so a caller can compare the buffer without looking at
// the result. The size must be at least 1.
bool ReadTermsStamp(const char* user, char* stamp, int size) {
    ClearText(stamp, size);
    char file[64];
    char* data = nullptr;
    int length = 0;
    if (!StampFile(user, file) || !VQLiveState::LoadFileFromLocal(file, data, length))
        return false;
    // The last byte is left out of the copy: it stays zero from ClearText and ends the string, as
    // the file holds no terminator of its own.
    const int copied = length < size - 1 ? length : size - 1;
    memcpy(stamp, data, static_cast<size_t>(copied));
    delete[] data;
    return true;
}

// Replaces the stored stamp by the given one, without its terminating zero; ReadTermsStamp
// supplies that again.
bool WriteTermsStamp(const char* user, const char* stamp) {
    char file[64];
    if (!StampFile(user, file) || !stamp)
        return false;
    return VQLiveState::SaveFileToLocal(file, stamp, static_cast<int>(strlen(stamp)));
}

// Opens on the login form and, when the stored profile has both a name and a password, sends the
// login at once and shows the busy state.
VQLiveStateLogin::VQLiveStateLogin(VQLiveStateHandler* handler)
    : VQLiveState(handler, true),
      m_szUserName(),
      m_szPassword(),
      m_szConfirm(),
      m_szEmail(),
      m_bEmailFlag(false),
      m_iLoginStamp(0),
      m_pLoginMenu(nullptr),
      m_pRegisterMenu(nullptr),
      m_pForgetMenu(nullptr),
      m_pConfirmMenu(nullptr),
      m_pProtocolMenu(nullptr),
      m_bConfirmLogin(false),
      m_bRetrievalDone(false),
      m_iErrorCode(0),
      m_eSubState(ONLINE_NULL),
      m_ePrevSubState(ONLINE_NULL),
      m_iTrophyCount(0),
      m_pTrophyList(nullptr),
      m_iRequestTime(kNoRequest),
      m_bTermsAccepted(false),
      m_pTermsText(nullptr),
      m_pTermsStamp(nullptr),
      m_bTermsFromLogin(false),
      m_iContentHeight(0),
      m_iThumbSize(0),
      m_iThumbPos(0),
      m_bDragThumb(false),
      m_iScrollY(0),
      m_iLastScrollY(0),
      m_iLastTouchY(0),
      m_bDragText(false),
      m_iScrollSpeed(0) {
    EnableGo(false);
    // This has to come before LoadProfile: entering the login form empties the name and password
    // buffers, which would wipe what was just loaded. It also builds the menu with the remember-me
    // box.
    SetSubState(ONLINE_LOGIN);
    if (!m_pMessageBox)
        m_pMessageBox = new CVQLiveMessageBox("", "");
    const bool saved = LoadProfile();
    // A stored password is the sign that remember-me was on, so the flag is derived from it and
    // not read separately.
    SetRememberMe(m_szPassword[0] != '\0');
    // Only a login saved with remember-me brings its password back.
    if (m_bAutoLogin && m_szUserName[0]) {
        SendLoginRequest();
        SetSubState(ONLINE_PROCESS);
    } else {
        // The stored name stays in the form, and only the password has to be typed again.
        ClearText(m_szPassword, kFieldBytes);
    }
    // The box shows what is stored, so that a login keeps what it shows:
    // offered before any login was saved, off after a logout forgot one.
    SetRememberMe(!saved || m_bAutoLogin);
    m_pConfirmMenu = CVQLiveMessageBox::GenerateConfirmMenu(this);
    BuildProtocolMenu();
}

// The register and forget menus are built when their form is first opened and may still be null
// here, which delete accepts.
VQLiveStateLogin::~VQLiveStateLogin() {
    delete[] m_pTermsText;
    delete[] m_pTermsStamp;
    delete m_pProtocolMenu;
    delete m_pLoginMenu;
    delete m_pRegisterMenu;
    delete m_pForgetMenu;
    delete m_pConfirmMenu;
    delete[] m_pTrophyList;
}

// Sends the shared name and password with the stamp of the last login and starts the request
// clock. The caller changes the sub-state, because the form to return to differs between the login
// button and the login after a registration.
void VQLiveStateLogin::SendLoginRequest() {
    CVQLive* app = g_pVQLiveInstance;
    m_vq_login->SendLogin(m_szUserName, m_szPassword, m_iLoginStamp, 1, false, app ? app->m_pszDField : nullptr,
                          LangForServer(m_pHandler->GetLanguage()), app ? app->m_szUdid : "");
    Wait();
}

// Starts the request clock. The mask clears the top bit, so the int is never negative: 0xFFFFFFFF
// would become 2147483647 and not -1, which is kNoRequest.
void VQLiveStateLogin::Wait() { m_iRequestTime = static_cast<int>(Now() & 0x7FFFFFFF); }

// Changes the sub-state, remembers the one before it and runs the entry work of the new one.
// Entering the current sub-state again does nothing, so an error raised while the box is open
// leaves its text as it is. Code that must skip the entry work assigns m_eSubState directly.
void VQLiveStateLogin::SetSubState(OnlineSubState s) {
    if (s == m_eSubState)
        return;
    const OnlineSubState beforePrev = m_ePrevSubState;
    m_ePrevSubState = m_eSubState;
    m_eSubState = s;
    // Done before the switch, because EnterForget sets up the go item again for its own form.
    EnableGo(false);
    switch (s) {
    case ONLINE_LOGIN:
        // Coming back from the message box keeps the name and password, so that a mistyped login
        // can be corrected; any other way in starts with empty fields.
        if (m_ePrevSubState != ONLINE_ERROR) {
            BuildLoginMenu();
            ClearText(m_szUserName, kFieldBytes);
            ClearText(m_szPassword, kFieldBytes);
        }
        break;
    case ONLINE_REGISTER:
        EnterRegister();
        break;
    case ONLINE_FORGET:
        EnterForget();
        break;
    case ONLINE_PROTOCOL:
        EnterProtocol();
        break;
    case ONLINE_ERROR:
        m_pMessageBox->SetTitle(vqlive::GetString(kErrorTitle, -1));
        m_pMessageBox->SetText(GetErrorString(m_iErrorCode));
        // The box goes back to the form that sent the request.
        if (m_ePrevSubState == ONLINE_PROCESS)
            m_ePrevSubState = beforePrev;
        break;
    default:
        break;
    }
}

// The flag may change before the login menu exists; BuildLoginMenu then copies it to the new check
// box.
void VQLiveStateLogin::SetRememberMe(bool on) {
    m_bAutoLogin = on;
    if (m_pLoginMenu)
        SetCheckBox(m_pLoginMenu->GetItemById(kRememberBox), on);
}

void VQLiveStateLogin::SetEmailFlag(bool on) {
    if (on == m_bEmailFlag)
        return;
    m_bEmailFlag = on;
    if (m_pRegisterMenu)
        SetCheckBox(m_pRegisterMenu->GetItemById(kEmailBox), on);
}

bool VQLiveStateLogin::LoadProfile() {
    return CVQLive::ReadUserInfo(m_szUserName, kFieldBytes, m_szPassword, kFieldBytes, &m_iLoginStamp);
}

// Hands over the remember-me flag together with the texts, so the flag must be up to date before
// this is called.
void VQLiveStateLogin::SaveProfile() { CVQLive::SaveUserInfo(m_bAutoLogin, m_szUserName, m_szPassword, m_iLoginStamp); }

// Built once and then kept for the life of the state. The fields only mark positions and clicks:
// their texts are drawn by PaintLogin from the buffers.
void VQLiveStateLogin::BuildLoginMenu() {
    if (m_pLoginMenu)
        return;
    m_pLoginMenu = new VQLiveMenu(0, 0);
    VQLiveMenuItem* item = AddTextItem(m_pLoginMenu, this, kLoginButton, 97, 250, 163, 63, 6, 5);
    item->SetPic(0, 28, 0, 0);
    item->SetSelPic(0, 29, 0, 0);
    item->SetTitlePos(100, 63 / 2, 3, 100);
    AddTallButton(m_pLoginMenu, this, kRegisterButton, 271, 249, 15, 30, -65);
    AddTallButton(m_pLoginMenu, this, kForgetButton, 336, 249, 7, 32, 0);
    AddCheckBox(m_pLoginMenu, this, kRememberBox, 58, 210, 210, 25, 46);
    AddField(m_pLoginMenu, this, kNameField, 28, 92, 366, 53, kUserNameText);
    AddField(m_pLoginMenu, this, kPasswordField, 28, 149, 366, 53, kPasswordText);
    SetCheckBox(m_pLoginMenu->GetItemById(kRememberBox), m_bAutoLogin);
}

void VQLiveStateLogin::BuildRegisterMenu() {
    if (m_pRegisterMenu)
        return;
    m_pRegisterMenu = new VQLiveMenu(0, 0);
    AddTallButton(m_pRegisterMenu, this, kCreateButton, 336, 249, 15, 30, 0);
    const struct {
        int id, x, y, text;
    } fields[] = {{kRegNameField, 13, 98, kRegNameText},
                  {kRegEmailField, 220, 98, kRegEmailText},
                  {kRegPasswordField, 12, 155, kRegPasswordText},
                  {kRegConfirmField, 220, 155, kRegConfirmText}};
    for (const auto& f : fields)
        AddField(m_pRegisterMenu, this, f.id, f.x, f.y, 164, 48, f.text);
    AddCheckBox(m_pRegisterMenu, this, kEmailBox, 12, 207, 300, 25, 14);
    SetCheckBox(m_pRegisterMenu->GetItemById(kEmailBox), m_bEmailFlag);
}

void VQLiveStateLogin::BuildForgetMenu() {
    if (m_pForgetMenu)
        return;
    m_pForgetMenu = new VQLiveMenu(0, 0);
    AddField(m_pForgetMenu, this, kForgetNameField, 15, 120, 366, 53, kUserNameText);
}

// Built by the constructor and not on demand, since SetTermsAccepted uses the menu and both its
// items without a null check.
void VQLiveStateLogin::BuildProtocolMenu() {
    m_pProtocolMenu = new VQLiveMenu(0, 0);
    AddCheckBox(m_pProtocolMenu, this, kTermsBox, 15, 225, 370, 25, 203);
    AddTextItem(m_pProtocolMenu, this, kAcceptButton, 285, 281, 113, 28, -1, 3);
    SetTermsAccepted(false);
}

// The accept button's pictures follow the picture language.
void VQLiveStateLogin::SetTermsAccepted(bool on) {
    m_bTermsAccepted = on;
    SetCheckBox(m_pProtocolMenu->GetItemById(kTermsBox), on);
    VQLiveMenuItem* accept = m_pProtocolMenu->GetItemById(kAcceptButton);
    const int lang = g_pVQLiveInstance ? g_pVQLiveInstance->getLang() : 0;
    // Each language takes three frames in a row: accepted, selected, not accepted. Language 2
    // gives 212 + 6 = 218, 219 and 220.
    accept->SetPic(0, (on ? 212 : 214) + 3 * lang, 0, 0);
    accept->SetSelPic(0, 213 + 3 * lang, 0, 0);
    // The button works only while the box is ticked; ProtocolClick tests the flag once more.
    accept->SetEnable(on);
}

// Gives null for the busy state and the message box, which have no form of their own to receive
// events.
VQLiveMenu* VQLiveStateLogin::GetForm() {
    switch (m_eSubState) {
    case ONLINE_LOGIN: return m_pLoginMenu;
    case ONLINE_REGISTER: return m_pRegisterMenu;
    case ONLINE_FORGET: return m_pForgetMenu;
    case ONLINE_PROTOCOL: return m_pProtocolMenu;
    default: return nullptr;
    }
}

// Returning from a message box or the busy state keeps what was typed.
void VQLiveStateLogin::EnterRegister() {
    // In these cases the menu exists already and the buffers hold the user's entries, so nothing
    // is built or cleared.
    if (m_ePrevSubState == ONLINE_ERROR || m_ePrevSubState == ONLINE_PROCESS)
        return;
    BuildRegisterMenu();
    ClearText(m_szUserName, kFieldBytes);
    ClearText(m_szPassword, kFieldBytes);
    ClearText(m_szConfirm, kFieldBytes);
    ClearText(m_szEmail, kEmailBytes);
    SetEmailFlag(false);
}

// Turns the shared go item into the send button of this form. The name is emptied on each entry,
// also after an error box.
void VQLiveStateLogin::EnterForget() {
    if (VQLiveMenuItem* go = m_pMenu->GetItemById(kGoId)) {
        go->SetVisible(true);
        go->SetPic(0, 87, 0, 0);
        go->SetSelPic(0, 88, 0, 0);
        go->SetTitle(vqlive::GetString(kGoText, -1));
    }
    BuildForgetMenu();
    ClearText(m_szUserName, kFieldBytes);
}

// Each showing starts unticked and at the top, so an earlier acceptance does not carry over to
// newly received terms.
void VQLiveStateLogin::EnterProtocol() {
    SetTermsAccepted(false);
    LayOutTerms();
    m_iThumbPos = 0;
    m_iScrollY = 0;
    m_iLastScrollY = 0;
    m_iLastTouchY = 0;
    m_iScrollSpeed = 0;
    m_bDragThumb = false;
    m_bDragText = false;
}

// Laid out at the width it is drawn; a text that fits the window has no
// thumb and does not scroll.
void VQLiveStateLogin::LayOutTerms() {
    // Without a font or a text the content height is 0. It has to be set before TermsFit is asked.
    CVQLiveFont* font = m_pHandler->GetFont(kTermsFont);
    const int lines = font && m_pTermsText ? font->InitPage(m_pTermsText, kTermsWidth) : 0;
    m_iContentHeight = font ? lines * font->GetLineHeight() : 0;
    // The thumb has the same share of the window as the window has of the text. With a window of
    // 160 and a text of 800 it is 160 * 160 / 800 = 32; a text of 4000 would give 6, which is
    // raised to 10. A fitting text skips the division, which also keeps a height of 0 out of it.
    m_iThumbSize = TermsFit() ? 0 : kTermsHeight * kTermsHeight / m_iContentHeight;
    if (!TermsFit() && m_iThumbSize < kThumbMin)
        m_iThumbSize = kThumbMin;
}

// Opens the edit screen on top of this one with a pointer to a member buffer as its target.
// maxLength must stay below the size of that buffer, which also holds the terminating zero.
void VQLiveStateLogin::PushEdit(int title, char* target, bool password, int maxLength) {
    m_pHandler->PushVQLiveState(new VQLiveStateEdit(m_pHandler, vqlive::GetString(title, -1), target, password,
                                                    static_cast<unsigned>(maxLength), false));
}

// Clicks are sorted by item id and, apart from back and go, not by sub-state, so the ids of the
// different forms must not overlap. The form handlers are asked in turn until one returns true.
void VQLiveStateLogin::OnMenuItemClicked(int id) {
    if (id == CVQLiveMessageBox::kConfirmYes || id == CVQLiveMessageBox::kConfirmNo) {
        ConfirmClicked(id);
    } else if (id == kBackId) {
        BackClicked();
    } else if (id == kGoId) {
        if (m_eSubState == ONLINE_FORGET)
            ForgetGoClicked();
    } else if (!LoginFormClick(id) && !RegisterFormClick(id)) {
        ProtocolClick(id);
    }
}

bool VQLiveStateLogin::LoginFormClick(int id) {
    switch (id) {
    case kNameField: PushEdit(kUserNameText, m_szUserName, false, kMaxName); return true;
    case kPasswordField: PushEdit(kPasswordText, m_szPassword, true, kMaxName); return true;
    case kRememberBox: SetRememberMe(!m_bAutoLogin); return true;
    case kLoginButton: LoginClicked(); return true;
    case kRegisterButton:
        // Registration starts with the terms: the reply opens them, and accepting them opens the
        // form. Should the request fail, the box returns to the login form, which is stored as the
        // previous sub-state.
        m_vq_user->sendGetGeneralCondition(LangForServer(m_pHandler->GetLanguage()));
        Wait();
        m_eSubState = ONLINE_PROCESS;
        m_ePrevSubState = ONLINE_LOGIN;
        return true;
    case kForgetButton: SetSubState(ONLINE_FORGET); return true;
    case kForgetNameField: PushEdit(kUserNameText, m_szUserName, false, kMaxName); return true;
    default: return false;
    }
}

bool VQLiveStateLogin::RegisterFormClick(int id) {
    switch (id) {
    case kRegNameField: PushEdit(kRegNameText, m_szUserName, false, kMaxName); return true;
    case kRegEmailField: PushEdit(kRegEmailText, m_szEmail, false, kMaxEmail); return true;
    case kRegPasswordField: PushEdit(kRegPasswordText, m_szPassword, true, kMaxName); return true;
    case kRegConfirmField: PushEdit(kRegConfirmText, m_szConfirm, true, kMaxName); return true;
    // The box can be ticked only when an e-mail address has been entered; unticking always works.
    case kEmailBox: SetEmailFlag(!m_bEmailFlag && m_szEmail[0] != '\0'); return true;
    case kCreateButton: CreateClicked(); return true;
    default: return false;
    }
}

bool VQLiveStateLogin::ProtocolClick(int id) {
    if (id == kTermsBox) {
        SetTermsAccepted(!m_bTermsAccepted);
        return true;
    }
    // Without the tick the click is left unhandled, so the terms cannot be passed by the button
    // alone.
    if (id == kAcceptButton && m_bTermsAccepted) {
        AcceptClicked();
        return true;
    }
    return false;
}

// Back is ignored in the busy state and in the message box. Only on the login form does it go to
// the base class.
void VQLiveStateLogin::BackClicked() {
    switch (m_eSubState) {
    case ONLINE_REGISTER:
    case ONLINE_FORGET:
        SetSubState(ONLINE_LOGIN);
        break;
    case ONLINE_PROTOCOL:
        // Forgets that a login was waiting for these terms. Otherwise accepting them later on the
        // way to registration would continue that login.
        m_bTermsFromLogin = false;
        // Assigned directly, because SetSubState would empty the name and password typed before
        // the terms appeared.
        m_eSubState = ONLINE_LOGIN;
        break;
    case ONLINE_LOGIN:
        vqlive::ZN_DEBUG_OUT("[VQLiveStateLogin] Back: leave the social layer\n");
        VQLiveState::OnMenuItemClicked(kBackId);
        break;
    default:
        break;
    }
}

// The code is stored first, since entering the error state turns it into the text of the box.
// Input errors and the codes of failed requests share this field and GetErrorString, and so one
// range of numbers.
void VQLiveStateLogin::Fail(int code) {
    m_iErrorCode = code;
    SetSubState(ONLINE_ERROR);
}

void VQLiveStateLogin::LoginClicked() {
    if (!m_szUserName[0])
        return Fail(kNoName);
    if (!m_szPassword[0])
        return Fail(kNoPassword);
    SendLoginRequest();
    SetSubState(ONLINE_PROCESS);
}

// The first failing check decides the message, so the order is what the user sees. With a name,
// the passwords "abc" and "abd" and no e-mail, the box reports the differing passwords and not the
// missing address.
void VQLiveStateLogin::CreateClicked() {
    if (!m_szUserName[0])
        return Fail(kNoName);
    if (!CheckInput(m_szUserName) || !CheckInput(m_szPassword) || !CheckInput(m_szConfirm))
        return Fail(kBadCharacters);
    if (!m_szPassword[0] || !m_szConfirm[0])
        return Fail(kNoRegPassword);
    if (strcmp(m_szPassword, m_szConfirm) != 0)
        return Fail(kPasswordsDiffer);
    if (!m_szEmail[0])
        return Fail(kNoEmail);
    if (!CheckEmail(m_szEmail))
        return Fail(kBadEmail);
    SendCreate();
}

void VQLiveStateLogin::SendCreate() {
    CVQLive* app = g_pVQLiveInstance;
    m_vq_user->sendRegister(m_szUserName, m_szPassword, m_szEmail, kCountry, m_bEmailFlag,
                            app ? app->m_pszDField : nullptr, LangForServer(m_pHandler->GetLanguage()),
                            app ? app->m_szUdid : "");
    Wait();
    SetSubState(ONLINE_PROCESS);
    // OnChatConnected looks for this value to open the profile screen after a first login, and a
    // failure returns to the registration form by it.
    m_ePrevSubState = ONLINE_REGISTER;
}

void VQLiveStateLogin::ForgetGoClicked() {
    if (!m_szUserName[0])
        return Fail(kNoName);
    m_vq_user->sendRetrievalPassword(m_szUserName);
    Wait();
    SetSubState(ONLINE_PROCESS);
}

// The terms are reached in two ways. On the way to registration the form opens next; after a login
// the request chain goes on where OnLoginReply left it.
void VQLiveStateLogin::AcceptClicked() {
    if (!m_bTermsFromLogin) {
        SetSubState(ONLINE_REGISTER);
        return;
    }
    m_bTermsFromLogin = false;
    m_vq_user->sendGetAttention();
    // OnTermsReply stopped the clock while the user was reading. Without a new start the reply to
    // this request would be dropped as too late.
    Wait();
    m_ePrevSubState = ONLINE_LOGIN;
    m_eSubState = ONLINE_PROCESS;
    WriteTermsStamp(m_szUserName, GetTermsStamp());
}

// Answers the question shown after a registration, whether to log in with the new account. The
// flag lets it act once only.
void VQLiveStateLogin::ConfirmClicked(int id) {
    if (!m_bConfirmLogin)
        return;
    m_bConfirmLogin = false;
    m_pMessageBox->SetButtonType(0);
    if (id == CVQLiveMessageBox::kConfirmYes) {
        // The previous sub-state stays the registration form: the chain
        // ends on the profile screen.
        SendLoginRequest();
        m_eSubState = ONLINE_PROCESS;
    } else {
        // The state left here is the message box, so SetSubState keeps the texts and the login
        // form shows the new account's name and password.
        SetSubState(ONLINE_LOGIN);
    }
}

// Keep-alive and logout replies are dealt with before the clock is tested, so they take effect
// when no request is awaited as well.
void VQLiveStateLogin::OnRequestSuccess(int id, char* data, int length) {
    if (id == vqlive::eKeepAlive)
        return;
    vqlive::ZN_DEBUG_OUT("[VQLiveStateLogin] OnRequestSuccess, fun_id = %d\n", id);
    if (id == vqlive::eLogout) {
        vqlive::ZN_DEBUG_OUT("[VQLiveStateLogin] Logout OK!!!\n");
        SetSubState(ONLINE_LOGIN);
        return;
    }
    // Once the clock is stopped, a late reply must not move the screen on or send the next request
    // of the chain.
    if (m_iRequestTime == kNoRequest) {
        vqlive::ZN_DEBUG_OUT("[VQLiveStateLogin] OnRequestSuccess, fun_id = %d, but already time out!\n", id);
        return;
    }
    if (!ChainReply(id, data, length))
        VQLiveState::OnRequestSuccess(id, data, length);
}

// Each link of the login chain sends the next request from its own reply, so a new step has to be
// placed in both neighbours. The links do not restart the clock: the time set by Wait runs for the
// whole chain. Replies not listed here go to the base class.
bool VQLiveStateLogin::ChainReply(int id, char* data, int length) {
    switch (id) {
    case vqlive::eLogin: OnLoginReply(data); return true;
    case vqlive::eGetGeneralCondition: OnTermsReply(data, length); return true;
    case vqlive::eGetAttention:
        vqlive::ZN_DEBUG_OUT("[VQLiveStateLogin] Get attention OK!\n");
        m_vq_userFriend->sendGetUserFriendsCount();
        return true;
    case vqlive::eGetUserFriendsCount:
        vqlive::ZN_DEBUG_OUT("[VQLiveStateLogin] Get friend count OK!\n");
        m_vq_message->SendGetMessageCount(kAllMessages, 1);
        return true;
    case vqlive::eGetMessageCount:
        vqlive::ZN_DEBUG_OUT("[VQLiveStateLogin] Get message count OK!\n");
        m_vq_user->sendGetGameTrophyList(kRunningGame);
        return true;
    case vqlive::eGetGameTrophyList:
        vqlive::ZN_DEBUG_OUT("[VQLiveStateLogin] Get current game all trophy list OK!\n");
        delete[] m_pTrophyList;
        m_pTrophyList = VQLiveStateTrophy::processTrophyList(data, length, m_iTrophyCount);
        // A negative result means that no award request was sent. No eAwardTrophy reply will
        // follow then, so the user info has to be asked for here to keep the chain going.
        if (UploadTrophyData(m_pTrophyList, m_iTrophyCount) < 0)
            m_vq_user->sendGetUserInfo(nullptr);
        return true;
    case vqlive::eAwardTrophy:
        vqlive::ZN_DEBUG_OUT("[VQLiveStateLogin] Upload trophy list OK!\n");
        m_vq_user->sendGetUserInfo(nullptr);
        return true;
    case vqlive::eGetUserInfo: OnUserInfoReply(); return true;
    case vqlive::eDownloadAvatar: OnAvatarReply(data, length); return true;
    case vqlive::eGetAdvRSS: OnAdvertReply(data); return true;
    case vqlive::eRegister: OnRegisterReply(); return true;
    case vqlive::eRetrievalPassword: OnRetrievalReply(); return true;
    default: return false;
    }
}

// Passes the user id to the components before they send anything further, and saves the profile
// with the new login stamp, which SendLoginRequest sends next time. The chain then goes on with
// the attention request, unless the terms have changed.
void VQLiveStateLogin::OnLoginReply(char* data) {
    vqlive::ZN_DEBUG_OUT("[VQLiveStateLogin] Login OK!!!\n");
    m_vq_user->setPassword(m_szPassword);
    m_vq_user->SetUID(m_vq_login->GetUID());
    m_vq_message->SetUID(m_vq_login->GetUID());
    m_vq_userFriend->SetUID(m_vq_login->GetUID());
    m_iLoginStamp = m_vq_login->GetTimeStamp();
    SaveProfile();
    if (data && *data) {
        ReadLoginPairs(data);
        char held[kStampBytes];
        // The result can be ignored because a failed read leaves held empty. An empty stamp on
        // both sides counts as equal and shows no terms; a stamp from the server without a stored
        // one brings them up.
        ReadTermsStamp(m_szUserName, held, sizeof held);
        if (strcmp(held, GetTermsStamp()) != 0) {
            m_bTermsFromLogin = true;
            m_vq_user->sendGetGeneralCondition(LangForServer(m_pHandler->GetLanguage()));
            return;
        }
    }
    m_vq_user->sendGetAttention();
}

// Key and value pairs; a missing "gct" is the empty stamp.
void VQLiveStateLogin::ReadLoginPairs(const char* data) {
    delete[] m_pTermsStamp;
    m_pTermsStamp = new char[kStampBytes]();
    int pipes = 0;
    for (const char* p = data; *p; ++p)
        pipes += *p == '|';
    char key[kStampBytes];
    char value[kStampBytes];
    // A key needs a '|' after it to have a value, so the number of pipes limits the key index. In
    // "un|123|gct|5" there are 3 pipes: index 0 is "un" with its value at 1, index 2 is "gct" with
    // its value at 3. The second ++i steps over the value.
    for (int i = 0; i < pipes; ++i) {
        vqlive::getValue(data, key, sizeof key, i, '|');
        const bool stamp = strcmp(key, "gct") == 0;
        if (!stamp && strcmp(key, "un") != 0)
            continue;
        vqlive::getValue(data, value, sizeof value, ++i, '|');
        if (stamp)
            snprintf(m_pTermsStamp, kStampBytes, "%s", value);
        else
            m_vq_user->setUserNumber(value);
    }
}

// Field 1 is the text, field 3 the stamp.
void VQLiveStateLogin::OnTermsReply(const char* data, int length) {
    vqlive::ZN_DEBUG_OUT("[VQLiveStateLogin] Get general condition OK!\n");
    // The user may read for as long as needed; no reply is awaited until a button is pressed.
    m_iRequestTime = kNoRequest;
    delete[] m_pTermsText;
    // One field cannot be longer than the whole reply, so length + 1 bytes hold it with its zero.
    m_pTermsText = new char[static_cast<size_t>(length > 0 ? length : 0) + 1]();
    vqlive::getValue(data, m_pTermsText, length + 1, 1, '|');
    delete[] m_pTermsStamp;
    m_pTermsStamp = new char[kStampBytes]();
    vqlive::getValue(data, m_pTermsStamp, kStampBytes, 3, '|');
    // Comes last, because entering the terms state lays out m_pTermsText.
    SetSubState(ONLINE_PROTOCOL);
}

void VQLiveStateLogin::OnUserInfoReply() {
    vqlive::ZN_DEBUG_OUT("[VQLiveStateLogin] Get user info OK!\n");
    vqlive::DeleteAndClear(g_pAvatarImage);
    // A picture stored locally saves the download: the chain then skips the avatar request and
    // goes straight to the advert.
    g_pAvatarImage = LoadPicFromLocal(m_vq_user->getAvatarId());
    if (g_pAvatarImage)
        m_vq_user->sendGetAdvRSS(kRunningGame);
    else
        m_vq_user->sendDownloadAvatar(m_vq_user->getAvatarId());
}

// The payload after its first character is the picture in Base64.
void VQLiveStateLogin::OnAvatarReply(const char* data, int length) {
    vqlive::ZN_DEBUG_OUT("[VQLiveStateLogin] Download user avatar OK!\n");
    vqlive::DeleteAndClear(g_pAvatarImage);
    char* bytes = nullptr;
    int size = 0;
    // At least two characters are needed, as the first one is skipped. The decoded buffer belongs
    // to this method and is freed below, after the image and the local file have been made.
    if (data && length > 1)
        vqlive::base64_decode(data + 1, length - 1, bytes, size);
    if (bytes && size > 0) {
        g_pAvatarImage = new vqlive::CGLImage(bytes, size);
        SavePicToLocal(m_vq_user->getAvatarId(), bytes, size);
    } else {
        g_pAvatarImage = LoadPicFromLocal(nullptr);
    }
    delete[] bytes;
    // Sent whether or not the picture could be decoded, so a bad avatar does not stop the login.
    m_vq_user->sendGetAdvRSS(kRunningGame);
}

namespace {

int AdvertNumber(const char* item, const char* name) {
    char number[kNumberBytes];
    getXMLContent(number, sizeof number, item, name);
    return vqlive::ZN_API_ATOI(number);
}

// The fields are looked up inside the first item and not in the whole reply, because an RSS
// channel has a title, link and description of its own that would be found first. An item is cut
// at 1023 characters, and what lies beyond is not read.
void ReadAdvert(const char* data, VQLiveAdvert& ad) {
    char item[kItemBytes];
    getXMLContent(item, sizeof item, data, "item");
    getXMLContent(ad.title, sizeof ad.title, item, "title");
    getXMLContent(ad.description, sizeof ad.description, item, "description");
    getXMLContent(ad.link, sizeof ad.link, item, "link");
    getXMLContent(ad.fileType, sizeof ad.fileType, item, "fileType");
    ad.attachmentId = AdvertNumber(item, "attachment_id");
    ad.fileSize = AdvertNumber(item, "fileSize");
    ad.width = AdvertNumber(item, "width");
    ad.height = AdvertNumber(item, "height");
    ad.times = AdvertNumber(item, "times");
}

}  // namespace

// The last web reply of the chain. The advert is optional: with an empty reply or no local picture
// the chat login is sent all the same.
void VQLiveStateLogin::OnAdvertReply(const char* data) {
    vqlive::ZN_DEBUG_OUT("[VQLiveStateLogin] Get adv OK!\n");
    CVQLive* app = g_pVQLiveInstance;
    if (app && data && *data)
        ReadAdvert(data, app->m_advert);
    char* bytes = nullptr;
    int size = 0;
    if (app && LoadFileFromLocal(kAdvertFile, bytes, size) && size > 0)
        app->SetAdvertImage(new vqlive::CGLImage(bytes, size));
    delete[] bytes;
    m_vq_chat->Login(m_vq_user->getUserName(), m_vq_user->getPassword());
}

// Fills the box with a message that is no error. Callers then assign ONLINE_ERROR directly, since
// SetSubState would replace the title and text with those of an error code.
void VQLiveStateLogin::ShowNotice(int title, int text) {
    m_pMessageBox->SetTitle(vqlive::GetString(title, -1));
    m_pMessageBox->SetText(vqlive::GetString(text, -1));
    m_iRequestTime = kNoRequest;
}

void VQLiveStateLogin::OnRegisterReply() {
    ShowNotice(kCreatedTitle, kCreatedText);
    // Changes the box for the question; ConfirmClicked sets the type back to 0 for later messages.
    m_pMessageBox->SetButtonType(1);
    m_eSubState = ONLINE_ERROR;
    m_ePrevSubState = ONLINE_REGISTER;
    m_bConfirmLogin = true;
    // The terms just accepted are not asked again at the first login.
    WriteTermsStamp(m_szUserName, GetTermsStamp());
}

void VQLiveStateLogin::OnRetrievalReply() {
    vqlive::ZN_DEBUG_OUT("[VQLiveStateLogin] Retrieval passowrd OK!\n");
    ShowNotice(kCreatedTitle, kSentText);
    m_ePrevSubState = ONLINE_FORGET;
    m_eSubState = ONLINE_ERROR;
    m_bRetrievalDone = true;
}

// The end of the chain. The main menu is pushed first and, after a registration, the profile
// screen on top of it.
void VQLiveStateLogin::OnChatConnected() {
    vqlive::ZN_DEBUG_OUT("[VQLiveStateLogin] Login chat server OK!\n");
    m_pHandler->PushVQLiveState(MakeMainMenuScreen(m_pHandler));
    // Has to be tested before SetSubState, which overwrites the previous sub-state.
    if (m_ePrevSubState == ONLINE_REGISTER)
        m_pHandler->PushVQLiveState(MakeProfileScreen(m_pHandler));
    SetSubState(ONLINE_LOGIN);
    m_iRequestTime = kNoRequest;
    // SetSubState returns early if the login form is already the current one, so the buffers are
    // emptied here in any case.
    ClearText(m_szUserName, kFieldBytes);
    ClearText(m_szPassword, kFieldBytes);
}

void VQLiveStateLogin::OnChatDisconnect(int code) {
    vqlive::ZN_DEBUG_OUT("[VQLiveStateLogin] Login chat server failed, e_code = %d!\n", code);
    if (m_eSubState != ONLINE_PROCESS)
        return;
    // Makes the login form the place the box returns to. From the busy state SetSubState would
    // pick the form before it, which after a registration is the registration form.
    m_eSubState = ONLINE_LOGIN;
    m_iErrorCode = code;
    m_iRequestTime = kNoRequest;
    SetSubState(ONLINE_ERROR);
}

// Sends the ids of the trophies flagged in the local file and returns their points, or -1 if
// nothing was sent. Flags 1, 0, 1 with points 15, 30, 90 send two ids and return 105. It takes
// over the list: the array is freed and the caller's pointer set to null on every path.
int VQLiveStateLogin::UploadTrophyData(TrophyInfo*& list, int count) {
    unsigned char* flags = CVQLive::LoadTrophyData(m_vq_user->getUserNumber());
    int sum = -1;
    if (flags && list) {
        std::unique_ptr<int[]> ids(new int[count > 0 ? count : 1]());
        int n = 0;
        int points = 0;
        // The file holds flags for the first trophies only: later ones count
        // as not earned.
        const int flagged = count < VQLIVE_TROPHY_COUNT ? count : VQLIVE_TROPHY_COUNT;
        for (int j = 0; j < flagged; ++j) {
            if (flags[j]) {
                ids[n++] = list[j].m_iTrophyId;
                points += list[j].m_iPoints;
            }
        }
        if (n > 0) {
            m_vq_user->sendAwardTrophy(ids.get(), n);
            sum = points;
        }
    }
    delete[] flags;
    delete[] list;
    list = nullptr;
    return sum;
}

namespace {

const VQLiveRequestTrace k_failureTraces[] = {
    {vqlive::eRegister, "[VQLiveStateLogin] Register failed!!!\n"},
    {vqlive::eLogin, "[VQLiveStateLogin] Login failed!!!\n"},
    {vqlive::eLogout, "[VQLiveStateLogin] Logout failed!!!\n"},
    {vqlive::eRetrievalPassword, "[VQLiveStateLogin] Retrieval passowrd failed!\n"},
    {vqlive::eGetReputation, "[VQLiveStateLogin] Get reputation failed!\n"},
    {vqlive::eGetUserPhoto, "[VQLiveStateLogin] Get user avatar failed!\n"},
    {vqlive::eGetUserFriendsCount, "[VQLiveStateLogin] Get friend count failed!\n"},
    {vqlive::eGetMessageCount, "[VQLiveStateLogin] Get message count failed!\n"},
    {vqlive::eGetUserInfo, "[VQLiveStateLogin] Get user info failed!\n"},
    {vqlive::eGetGeneralCondition, "[VQLiveStateLogin] Get general condition failed!\n"},
    {vqlive::eGetAttention, "[VQLiveStateLogin] Get attention failed!\n"},
};

}  // namespace

// Except for keep-alive and logout, a failed request ends the whole login: the user counts as not
// logged in and the box returns to the form that started it.
void VQLiveStateLogin::OnRequestFailure(int id, int code) {
    if (id != vqlive::eKeepAlive && id != vqlive::eLogout) {
        m_vq_login->SetLoggedIn(false);
        m_iRequestTime = kNoRequest;
        m_iErrorCode = code;
        SetSubState(ONLINE_ERROR);
        vqlive::ZN_DEBUG_OUT("[VQLiveStateLogin] OnRequestFailure: %d\n", code);
    }
    if (!TraceRequest(k_failureTraces, id)) {
        VQLiveState::OnRequestFailure(id, code);
        return;
    }
    // A failed logout leads to the login form just as a successful one does.
    if (id == vqlive::eLogout)
        SetSubState(ONLINE_LOGIN);
}

// Stores the profile only from the login form, as in the other forms the shared buffers may hold a
// name that is not a login. Stopping the clock makes OnRequestSuccess drop chain replies that
// still arrive.
void VQLiveStateLogin::SwitchState() {
    SetRememberMe(m_bAutoLogin);
    if (m_eSubState == ONLINE_LOGIN)
        SaveProfile();
    m_iRequestTime = kNoRequest;
}

void VQLiveStateLogin::UpdateAnimation() {
    for (VQLiveMenu* form : {m_pLoginMenu, m_pRegisterMenu, m_pForgetMenu}) {
        if (form && form->Update())
            return;
    }
    // The address can be emptied in the edit screen after the box was ticked, so the rule that the
    // flag needs an address is enforced again here.
    if (m_eSubState == ONLINE_REGISTER && m_bEmailFlag && !m_szEmail[0])
        SetEmailFlag(false);
    if (m_bConfirmLogin)
        m_pConfirmMenu->Update();
    if (m_eSubState == ONLINE_PROTOCOL) {
        UpdateFling();
        m_pProtocolMenu->Update();
    }
    VQLiveState::UpdateAnimation();
}

void VQLiveStateLogin::UpdateFling() {
    if (TermsFit())
        return;
    if (m_bDragText) {
        // While the finger drags, the last movement is only recorded; it becomes the starting
        // speed once the finger is lifted.
        m_iScrollSpeed = m_iScrollY - m_iLastScrollY;
        m_iLastScrollY = m_iScrollY;
        return;
    }
    if (m_iScrollSpeed == 0)
        return;
    // The speed drops by 5 a frame and is used after the drop. A speed of 12 scrolls by 7, then by
    // 2, and then stops.
    if (m_iScrollSpeed > kFlingStep)
        m_iScrollSpeed -= kFlingStep;
    else if (m_iScrollSpeed < -kFlingStep)
        m_iScrollSpeed += kFlingStep;
    else
        m_iScrollSpeed = 0;
    m_iScrollY += m_iScrollSpeed;
    // Free scrolling stops 28 short of the end; DragTo allows the full range.
    ClampScroll(m_iContentHeight - kTermsHeight - kFlingShort);
}

// Keeps the scroll position between 0 and limit and ends a fling that hits either side. The limit
// may be negative: a text 10 longer than the window gives 10 - 28 = -18 in UpdateFling, and the
// position then becomes 0.
void VQLiveStateLogin::ClampScroll(int limit) {
    if (m_iScrollY < 0) {
        m_iScrollY = 0;
        m_iScrollSpeed = 0;
    } else if (m_iScrollY > limit) {
        m_iScrollY = limit > 0 ? limit : 0;
        m_iScrollSpeed = 0;
    }
}

// The form's own menu gets an event first and the base class last. The busy state takes no input,
// so a second request cannot be started by a touch.
bool VQLiveStateLogin::HandleEvent(vqlive::_event event) {
    switch (m_eSubState) {
    case ONLINE_LOGIN:
    case ONLINE_REGISTER:
    case ONLINE_FORGET: {
        VQLiveMenu* form = GetForm();
        return (form && form->HandleEvent(event)) || VQLiveState::HandleEvent(event);
    }
    case ONLINE_PROTOCOL:
        return m_pProtocolMenu->HandleEvent(event) || HandleProtocolEvent(event) || VQLiveState::HandleEvent(event);
    case ONLINE_ERROR:
        return HandleErrorEvent(event);
    default:
        return false;
    }
}

// The one box serves three purposes: the login question, answered only through its own menu, the
// notice after a password request, closed by a press, and errors, closed on release.
bool VQLiveStateLogin::HandleErrorEvent(const vqlive::_event& event) {
    if (m_bConfirmLogin)
        return m_pConfirmMenu->HandleEvent(event);
    if (m_bRetrievalDone) {
        if (event.phase == vqlive::TOUCH_NONE)
            return false;
        m_bRetrievalDone = false;
        if (event.phase == vqlive::TOUCH_DOWN) {
            m_pHandler->SwallowPress();
            // With the box as the state being left, SetSubState would keep the name typed in the
            // forget form. Stepping through ONLINE_FORGET makes it clear the login fields.
            m_eSubState = ONLINE_FORGET;
            SetSubState(ONLINE_LOGIN);
        }
        return true;
    }
    if (event.phase != vqlive::TOUCH_UP)
        return false;
    SetSubState(m_ePrevSubState);
    return true;
}

bool VQLiveStateLogin::HandleProtocolEvent(const vqlive::_event& event) {
    vqlive::_TouchPoint p;
    p.x = event.x;
    p.y = event.y;
    vqlive::_TouchRect text;
    text.Set(kTermsX, 60, kTermsWidth, kTermsHeight);
    vqlive::_TouchRect thumb;
    // The touch area is 30 by 30 whatever the size of the thumb, and follows the position worked
    // out by the last PaintProtocol.
    thumb.Set(356, static_cast<int16_t>(m_iThumbPos + 49), 30, 30);
    switch (event.phase) {
    case vqlive::TOUCH_DOWN:
        if (!TermsFit() && thumb.Contain(p)) {
            m_bDragThumb = true;
        } else if (text.Contain(p)) {
            m_iLastTouchY = event.y;
            m_bDragText = true;
        }
        // A press is only noted and passed on, so the base class can still handle it.
        return false;
    case vqlive::TOUCH_HELD:
        // A text drag ends when the finger leaves the window, while a thumb drag goes on outside
        // it.
        if (m_bDragText && !text.Contain(p))
            m_bDragText = false;
        if (!TermsFit())
            DragTo(event.y);
        return true;
    case vqlive::TOUCH_UP:
        m_bDragThumb = false;
        m_bDragText = false;
        return false;
    default:
        return false;
    }
}

void VQLiveStateLogin::DragTo(int y) {
    if (m_bDragThumb) {
        // Turns the finger's place on the track into a scroll position. With a text of 800, a
        // window of 160 and a thumb of 32, y = 129 gives 640 * 64 / 128 = 320, half of the way.
        // The caller makes sure that the text does not fit, so the thumb is smaller than the
        // window and the divisor is not 0.
        m_iScrollY = (m_iContentHeight - kTermsHeight) * (y - 65) / (kTermsHeight - m_iThumbSize);
    } else if (m_bDragText) {
        // Keeps the position before this move, from which UpdateFling gets the speed. A finger
        // going up from 140 to 128 scrolls the text on by 12.
        m_iLastScrollY = m_iScrollY;
        m_iScrollY += m_iLastTouchY - y;
        m_iLastTouchY = y;
    } else {
        return;
    }
    ClampScroll(m_iContentHeight - kTermsHeight);
}

// The busy state and the box are drawn over the form they came from, which is why the previous
// sub-state must name a form while they are shown.
void VQLiveStateLogin::Paint() {
    printf("%s\n", szOnlineSubState[m_eSubState]);
    m_pHandler->ClearScreen();
    switch (m_eSubState) {
    case ONLINE_PROCESS:
        PaintForm(m_ePrevSubState);
        PaintLoading();
        break;
    case ONLINE_ERROR:
        PaintForm(m_ePrevSubState);
        m_pMessageBox->Repaint(m_pHandler);
        if (m_bConfirmLogin)
            m_pConfirmMenu->Repaint(m_pHandler);
        break;
    default:
        PaintForm(m_eSubState);
        break;
    }
}

void VQLiveStateLogin::PaintForm(OnlineSubState s) {
    switch (s) {
    case ONLINE_LOGIN: PaintLogin(); break;
    case ONLINE_REGISTER: PaintRegister(); break;
    case ONLINE_FORGET: PaintForget(); break;
    case ONLINE_PROTOCOL: PaintProtocol(); break;
    default: break;
    }
}

void VQLiveStateLogin::PaintFrames(const int* frames, int count) {
    CVQLiveASprite* sprite = m_pHandler->GetASprite(0);
    for (int i = 0; i < count; ++i)
        sprite->PaintFrame(m_pHandler->GetGraphics(), frames[i], 0, 0, 0);
}

// The pointer leads into the menu item and is valid only as long as the menu. It is null when the
// menu has not been built yet, and callers then skip the field.
const vqlive::_TouchRect* VQLiveStateLogin::ItemRect(VQLiveMenu* menu, int id) {
    VQLiveMenuItem* item = menu ? menu->GetItemById(id) : nullptr;
    return item ? &item->GetRect() : nullptr;
}

// Passwords are shown as one '*' a character.
void VQLiveStateLogin::PaintField(const char* text, const vqlive::_TouchRect& rect, bool masked, int dy, int anchor,
                                  int width) {
    // A copy is masked, so the stars never reach the real password. It has the size of the e-mail
    // buffer, and a longer text is cut.
    char shown[kEmailBytes];
    snprintf(shown, sizeof shown, "%s", text);
    if (masked)
        memset(shown, '*', strlen(shown));
    m_pHandler->GetFont(kFieldFont)->DrawString(m_pHandler->GetGraphics(), shown, rect.x + 10,
                                                rect.y + rect.height / 2 + dy, anchor, width);
}

void VQLiveStateLogin::PaintLogin() {
    const int frames[] = {0, 17, 34, 111};
    PaintFrames(frames, 4);
    if (const vqlive::_TouchRect* r = ItemRect(m_pLoginMenu, kNameField))
        PaintField(m_szUserName, *r, false, 15, 2, r->width);
    if (const vqlive::_TouchRect* r = ItemRect(m_pLoginMenu, kPasswordField))
        PaintField(m_szPassword, *r, true, 15, 2, r->width);
    if (m_pLoginMenu)
        m_pLoginMenu->Repaint(m_pHandler);
    VQLiveState::Paint();
}

void VQLiveStateLogin::PaintRegister() {
    const int frames[] = {0, 17, 34, 18};
    PaintFrames(frames, 4);
    const struct {
        int id;
        const char* text;
        bool masked;
    } fields[] = {{kRegNameField, m_szUserName, false},
                  {kRegEmailField, m_szEmail, false},
                  {kRegPasswordField, m_szPassword, true},
                  {kRegConfirmField, m_szConfirm, true}};
    for (const auto& f : fields) {
        if (const vqlive::_TouchRect* r = ItemRect(m_pRegisterMenu, f.id))
            PaintField(f.text, *r, f.masked, 11, kLeftVCentre, r->width - 10);
    }
    if (m_pRegisterMenu)
        m_pRegisterMenu->Repaint(m_pHandler);
    VQLiveState::Paint();
}

void VQLiveStateLogin::PaintForget() {
    const int frames[] = {0, 17, 34};
    PaintFrames(frames, 3);
    if (const vqlive::_TouchRect* r = ItemRect(m_pForgetMenu, kForgetNameField)) {
        vqlive::CVQLiveGraphics* g = m_pHandler->GetGraphics();
        m_pHandler->GetASprite(0)->PaintFrame(g, 86, r->x, r->y + 25, 0);
        PaintField(m_szUserName, *r, false, 14, 2, r->width);
        CVQLiveFont* font = m_pHandler->GetFont(kFieldFont);
        const char* help = vqlive::GetString(kForgetHelpText, -1);
        // Breaks the help text into lines at the width of the field, which must happen before
        // DrawPage.
        font->InitPage(help, r->width);
        font->DrawPage(g, help, r->x, r->y + r->height + 10, 4, 0);
    }
    if (m_pForgetMenu)
        m_pForgetMenu->Repaint(m_pHandler);
    VQLiveState::Paint();
}

void VQLiveStateLogin::PaintProtocol() {
    vqlive::CVQLiveGraphics* g = m_pHandler->GetGraphics();
    CVQLiveASprite* sprite = m_pHandler->GetASprite(0);
    sprite->PaintFrame(g, 0, 0, 0, 0);
    sprite->PaintFrame(g, 99, 0, -10, 0);
    g->BeginScale(0.45f, 0.45f, 195, 2);
    sprite->PaintFrame(g, 34, 211, -10, 0);
    g->EndScale();
    if (m_pTermsText) {
        CVQLiveFont* font = m_pHandler->GetFont(kTermsFont);
        // Uses the same width as LayOutTerms, so that the lines drawn match the content height
        // used for scrolling.
        font->InitPage(m_pTermsText, kTermsWidth);
        // The whole text is drawn, shifted up by the scroll position, and the clip hides what lies
        // outside the window. It is reset before the scroll bar and the menu are drawn.
        g->SetClip(kTermsX, kTermsY, kTermsWidth, kTermsHeight);
        font->DrawPage(g, m_pTermsText, kTermsX, kTermsY - m_iScrollY, kTopLeft, 0);
        g->ResetClip();
    }
    if (!TermsFit()) {
        // The reverse of the formula in DragTo: position 320 of 640 gives 128 * 320 / 640 = 64.
        // The thumb thus follows the text however it was moved, and the touch area moves with it.
        m_iThumbPos = static_cast<int>(static_cast<double>(kTermsHeight - m_iThumbSize) * m_iScrollY /
                                       (m_iContentHeight - kTermsHeight));
        sprite->PaintFrame(g, 98, 368, 55, 0);
        sprite->PaintFrame(g, 101, 362, m_iThumbPos + 45, 0);
    }
    m_pProtocolMenu->Repaint(m_pHandler);
    VQLiveState::Paint();
}
