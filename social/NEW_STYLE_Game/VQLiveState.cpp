/*
 * Holds what the social screens have in common: the bottom bar, the web and chat services, the
 * answer to lost connections and invitations, and helpers for painting, input checks and local
 * files. The services are static; the first screen creates them and the last one to go deletes
 * them. A new screen registers itself as their observer, and UpdateAnimation drives them once a
 * frame. Keep-alive failures add up across screens until a disconnect notice is raised, and
 * invitations go to one shared pop-up. Pictures pass from a reply to a file in the data folder and
 * are loaded from there by name.
 */
#include "VQLiveState.h"

#include "CGLImage.h"
#include "CVQLive.h"
#include "CVQLiveASprite.h"
#include "CVQLiveGraphics.h"
#include "CVQLiveMessageBox.h"
#include "Online/Common/Base64.h"
#include "Online/Common/ZNApi.h"
#include "StringManager.h"
#include "VQLiveMenu.h"
#include "Online/Chat/VQZephnetChat.h"
#include "Online/Web/VQZephnetLogin.h"
#include "Online/Web/VQZephnetMessage.h"
#include "Online/Web/VQZephnetUser.h"
#include "Online/Web/VQZephnetUserFriend.h"
#include "VQLiveStateChatInvitation.h"
#include "VQLiveStateDisconnect.h"
#include "VQLiveStateHandler.h"

#include <gloox/client.h>

#include <cstdio>
#include <cstring>

extern char* g_vqliveAdsolutePath;

// Counts the living screens; it decides when the shared services are created and deleted.
int VQLiveState::m_instanceCount = 0;
int VQLiveState::m_frameCount = 0;
// Static like the services, so a change of screen does not interrupt a run of failures.
int VQLiveState::m_iKeepFailedCount = 0;
bool VQLiveState::m_bAutoLogin = false;
vqlive::VQZephnetLogin* VQLiveState::m_vq_login = nullptr;
vqlive::VQZephnetMessage* VQLiveState::m_vq_message = nullptr;
vqlive::VQZephnetUser* VQLiveState::m_vq_user = nullptr;
vqlive::VQZephnetUserFriend* VQLiveState::m_vq_userFriend = nullptr;
vqlive::VQZephnetChat* VQLiveState::m_vq_chat = nullptr;
bool VQLiveState::m_bLoginFromOtherPlace = false;

namespace {

// The order is the numbering: 1 is "US" and 2 is "AR", so inserting or moving an entry renumbers
// those behind it.
const char k_country[VQLiveState::kCountries][3] = {
    "US", "AR", "AU", "AT", "BE", "BW", "BR", "BG", "CF", "CM", "CA", "CL", "CO", "HR", "CZ", "DK", "DO",
    "FI", "FR", "EC", "EG", "SV", "EE", "DE", "GR", "GT", "GN", "HN", "HK", "HU", "IN", "ID", "IE", "IT",
    "CI", "JM", "JP", "JO", "KE", "LV", "LI", "LT", "LU", "MO", "MK", "MG", "MY", "ML", "MT", "MU", "MX",
    "MD", "ME", "NL", "NZ", "NI", "NE", "NO", "PA", "PY", "PE", "PH", "PL", "PT", "PR", "RO", "RU", "AS",
    "SN", "SG", "ZA", "ES", "SI", "SE", "CH", "TW", "TH", "TR", "AE", "GB", "UY", "VG", "VE"};

// Service error codes (below 1000) and the screens' input errors (1000 on)
// to their texts; every other code reads the general one.
const struct {
    int code;
    int id;
} k_errorStrings[] = {{41, 137},   {46, 138},   {47, 139},   {48, 141},   {49, 142},   {54, 184},
                      {55, 18},    {60, 144},   {62, 145},   {63, 146},   {65, 147},   {67, 176},
                      {69, 185},   {70, 207},   {71, 143},   {93, 217},   {97, 17},    {1000, 149}, {1001, 154},
                      {1002, 155}, {1003, 190}, {1004, 140}, {1005, 244}};
const int kGeneralErrorString = 136;

const int kBackString = 0;
const int kGoString = 3;
const int kBarFont = 3;
const int kBottomCentre = 33;

const int kSpinnerBack = 198;
const int kSpinnerFirst = 199;
const int kSpinnerSteps = 12;
const int kAvatarWaitFirst = 235;
const int kAvatarWaitSteps = 8;
const int kDefaultAvatar = 227;
const int kAvatarSize = 64;

// Names come from the network too (avatar ids): one plain file name in the
// data folder, never a path out of it.
const size_t kLocalNameMax = 64;

bool IsLocalFileName(const char* name) {
    // strnlen stops one past the limit, so an overlong name is recognised without being read to
    // its end. Null counts as length 0 and is refused before strstr could read it.
    size_t n = name ? strnlen(name, kLocalNameMax + 1) : 0;
    if (n == 0 || n > kLocalNameMax || strstr(name, "..") || name[0] == '.')
        return false;
    // Separators and control characters are refused; bytes above 0x7F pass. "pic.png" is accepted,
    // "a/b.png" is not.
    for (size_t i = 0; i < n; ++i) {
        unsigned char c = static_cast<unsigned char>(name[i]);
        if (c < 0x20 || c == 0x7F || c == '/' || c == '\\')
            return false;
    }
    return true;
}

// "<data folder>/<name>" in path; false without a data folder, for a name
// that is not one plain file name, or when it does not fit.
bool LocalPath(char (&path)[VQLiveState::kPathBytes], const char* name) {
    if (!g_vqliveAdsolutePath || !IsLocalFileName(name))
        return false;
    // snprintf returns the length it wanted to write, so a result equal to the buffer size already
    // means a cut path.
    const int n = snprintf(path, sizeof path, "%s/%s", g_vqliveAdsolutePath, name);
    return n >= 0 && n < static_cast<int>(sizeof path);
}

// "<name>.png" in file; false when it does not fit.
bool PicFileName(char (&file)[VQLiveState::kPathBytes], const char* name) {
    // The ending counts towards kLocalNameMax when the file is opened, so a picture name can have
    // at most 60 bytes.
    const int n = snprintf(file, sizeof file, "%s.png", name);
    return n >= 0 && n < static_cast<int>(sizeof file);
}

}  // namespace

VQLiveState::VQLiveState(VQLiveStateHandler* handler, bool cancel)
    : m_pHandler(handler), m_pMenu(nullptr), m_pMessageBox(nullptr) {
    // Uses m_pHandler and sets m_pMenu, and needs none of the services.
    BuildBottomBar();
    // The services have to exist before the cancel and the registration below, which do nothing
    // without them.
    if (m_instanceCount == 0)
        CreateSharedServices();
    // Only the base versions run here: a subclass is not built yet.
    if (cancel)
        CancelRequest();
    RegisterOnlineObject();
    ++m_instanceCount;
    // The count is shared, so a new screen restarts the spinner and the avatar animation.
    m_frameCount = 0;
}

VQLiveState::~VQLiveState() {
    delete m_pMenu;
    delete m_pMessageBox;
    // The screen's own menu and box go first; the services follow when no other screen is left.
    --m_instanceCount;
    if (m_instanceCount == 0)
        DeleteSharedServices();
}

void VQLiveState::BuildBottomBar() {
    // Without a handler or sprite the sizes fall to 0: the buttons still exist and keep their ids,
    // but have empty rectangles.
    CVQLiveASprite* sprite = m_pHandler ? m_pHandler->GetASprite(0) : nullptr;
    const int backW = sprite ? sprite->GetFrameWidth(11) - 4 : 0;
    const int backH = sprite ? sprite->GetFrameHeight(11) : 0;
    const int goW = sprite ? sprite->GetFrameWidth(13) : 0;
    const int goH = sprite ? sprite->GetFrameHeight(13) : 0;
    vqlive::_TouchRect back;
    back.Set(12, 251, static_cast<int16_t>(backW), static_cast<int16_t>(backH));
    vqlive::_TouchRect go;
    go.Set(336, 251, static_cast<int16_t>(goW), static_cast<int16_t>(goH));
    m_pMenu = new VQLiveMenu(0, 0);
    m_pMenu->AddMenuItem(this, kBackId, vqlive::GetString(kBackString, -1), back);
    VQLiveMenuItem* item = m_pMenu->GetItemById(kBackId);
    item->SetPic(0, 11, 0, 0);
    item->SetSelPic(0, 12, 0, 0);
    // The spacing of 0 replaces the font's own while the title is drawn. The width of 0 passed to
    // SetTitlePos, in contrast, keeps the item's default.
    item->SetFont(kBarFont, 0);
    // The words sit in the button, under its picture's arrow.
    item->SetTitlePos(backW / 2, backH - 2, kBottomCentre, 0);
    m_pMenu->AddMenuItem(this, kGoId, vqlive::GetString(kGoString, -1), go);
    item = m_pMenu->GetItemById(kGoId);
    item->SetPic(0, 13, 0, 0);
    item->SetSelPic(0, 14, 0, 0);
    item->SetFont(kBarFont, 0);
    item->SetTitlePos(goW / 2, goH - 2, kBottomCentre, 0);
}

// The base answers to the back button alone; other ids, the go button's among them, have no effect
// here.
void VQLiveState::OnMenuItemClicked(int id) {
    if (id == kBackId)
        m_pHandler->PopVQLiveState(true);
}

// No request is named, but kNetworkError counts as a failure whatever the request.
void VQLiveState::OnNetworkError() { OnRequestFailure(0, kNetworkError); }

// A time-out counts towards the notice only when it is the keep-alive's.
void VQLiveState::OnRequestTimeout(int requestId) { OnRequestFailure(requestId, kTimeoutError); }

void VQLiveState::OnRequestSuccess(int requestId, char*, int) {
    // Only the keep-alive's own success ends a run of failures; other replies leave the count as
    // it is.
    if (requestId == kKeepAliveRequest)
        m_iKeepFailedCount = 0;
}

// Keep-alive time-outs and network errors in a row; any other failure is
// the subclass's. Above the limit a notice is already on its way.
void VQLiveState::OnRequestFailure(int requestId, int errorCode) {
    // At the limit the count stops, so one run raises one notice. Nothing is counted on the login
    // screen.
    if (m_iKeepFailedCount >= kKeepAliveLimit || State() == VQLIVE_STATE_LOGIN)
        return;
    if (requestId != kKeepAliveRequest && errorCode != kNetworkError)
        return;
    ++m_iKeepFailedCount;
    vqlive::ZN_DEBUG_OUT("[VQLiveState] Keep Alive Failed Count----------- %d\n", m_iKeepFailedCount);
    if (m_iKeepFailedCount >= kKeepAliveLimit)
        RaiseDisconnectNotice();
}

// One more failure after the count is set to 2 brings the notice at once.
void VQLiveState::OnChatDisconnect(int) {
    // Looked up before the failure is reported, so the flag is already set when the notice is
    // built.
    if (IsLoginConflict())
        m_bLoginFromOtherPlace = true;
    // One below the limit passes the guard in OnRequestFailure and reaches the limit there. On the
    // login screen that guard returns, so the count stays here and no notice comes.
    m_iKeepFailedCount = kKeepAliveLimit - 1;
    OnRequestFailure(kKeepAliveRequest, 0);
}

void VQLiveState::OnChatRoomInvitation(const char* room, const char* from, const char* reason, const char*,
                                       const char* inviterName) {
    // The inviter's given name is preferred; without one the name is parsed out of from, with '@'
    // as the separator. With neither it stays empty, and a long name is cut to the buffer.
    char name[kInviterBytes] = "";
    if (inviterName && *inviterName)
        snprintf(name, sizeof name, "%s", inviterName);
    else if (from)
        vqlive::ZN_API_PARSE_DATA(from, name, sizeof name, 0, '@');
    // The room's password never goes to the trace.
    vqlive::ZN_DEBUG_OUT("[VQLiveState] Receive Chat Room Invitation!\n");
    vqlive::ZN_DEBUG_OUT("[VQLiveState] Room    : %s\n", room ? room : "");
    vqlive::ZN_DEBUG_OUT("[VQLiveState] Invitor : %s\n", name);
    vqlive::ZN_DEBUG_OUT("[VQLiveState] Reason  : %d bytes\n", reason ? static_cast<int>(strlen(reason)) : 0);
    // An invitation that arrives while the login screen is on top is dropped, not kept for later.
    VQLiveState* current = m_pHandler->GetCurState();
    if (current && current->State() == VQLIVE_STATE_LOGIN)
        return;
    PassInvitationToPopUp(room, name, reason, from);
}

namespace {
// The chat room screen wherever it is on the stack, unless it is the asker.
VQLiveState* ChatScreenBesides(const VQLiveState* asker) {
    // Leaving out the asker keeps the chat screen from passing an event to itself without end,
    // should it reach the base version.
    VQLiveState* chat = g_pVQLiveInstance ? g_pVQLiveInstance->GetChatState() : nullptr;
    return chat != asker ? chat : nullptr;
}
}  // namespace

// Room events reach whichever screen is registered, so any other screen hands them on to the chat
// screen; without one they are lost.
void VQLiveState::OnChatRoomMessage(const char* room, const char* nick, const char* message) {
    if (VQLiveState* chat = ChatScreenBesides(this))
        chat->OnChatRoomMessage(room, nick, message);
}

void VQLiveState::OnChatRoomPresence(const char* room, const char* nick, int presence) {
    if (VQLiveState* chat = ChatScreenBesides(this))
        chat->OnChatRoomPresence(room, nick, presence);
}

bool VQLiveState::HandleEvent(vqlive::_event event) { return m_pMenu->HandleEvent(event); }

void VQLiveState::Paint() { m_pMenu->Repaint(m_pHandler); }

void VQLiveState::UpdateAnimation() {
    UpdateSharedServices();
    ++m_frameCount;
    // The menu comes last: its click can pop this screen, and nothing of the screen is used
    // afterwards.
    m_pMenu->Update();
}

// Pending web requests go; the keep-alive and the chat carry on.
void VQLiveState::CancelRequest() {
    if (!HasSharedServices())
        return;
    m_vq_message->Cancel();
    m_vq_user->Cancel();
    m_vq_userFriend->Cancel();
}

// Makes this screen the one the services report to. The constructor calls it, and it is called
// again when another object has taken that place. The chat needs two registrations, one for the
// session and one for the rooms.
void VQLiveState::RegisterOnlineObject() {
    if (!HasSharedServices())
        return;
    m_vq_login->RegisterObserver(this);
    m_vq_message->RegisterObserver(this);
    m_vq_userFriend->RegisterObserver(this);
    m_vq_user->RegisterObserver(this);
    m_vq_chat->RegisterChatObserver(this);
    m_vq_chat->RegisterChatRoomObserver(this);
}

// Called for the first screen only; a second call would overwrite the pointers and leak the
// objects.
void VQLiveState::CreateSharedServices() {
    m_vq_login = new vqlive::VQZephnetLogin(g_vqliveAdsolutePath);
    m_vq_message = new vqlive::VQZephnetMessage(g_vqliveAdsolutePath);
    m_vq_user = new vqlive::VQZephnetUser(g_vqliveAdsolutePath);
    m_vq_userFriend = new vqlive::VQZephnetUserFriend(g_vqliveAdsolutePath);
    m_vq_chat = new vqlive::VQZephnetChat();
}

// The chat session ends with the layer's last screen.
void VQLiveState::DeleteSharedServices() {
    using vqlive::DeleteAndClear;
    DeleteAndClear(m_vq_message);
    DeleteAndClear(m_vq_login);
    DeleteAndClear(m_vq_user);
    DeleteAndClear(m_vq_userFriend);
    // The logout needs the living object, so it comes before the delete.
    if (m_vq_chat)
        m_vq_chat->Logout();
    DeleteAndClear(m_vq_chat);
}

void VQLiveState::UpdateSharedServices() {
    if (!HasSharedServices())
        return;
    m_vq_login->Update();
    m_vq_message->Update();
    m_vq_userFriend->Update();
    m_vq_user->Update();
    m_vq_chat->Update();
}

bool VQLiveState::IsLoginConflict() {
    // Without a chat or client there is no stream to ask, and the answer is no. A conflict error
    // is how an XMPP server ends a stream that a newer login has replaced.
    gloox::Client* client = m_vq_chat ? m_vq_chat->GetClient() : nullptr;
    return client && client->streamError() == gloox::StreamErrorConflict;
}

void VQLiveState::RaiseDisconnectNotice() {
    VQLiveState* current = m_pHandler->GetCurState();
    // An edit screen is popped first, so the notice does not get it as the screen underneath.
    if (current && current->State() == VQLIVE_STATE_EDIT)
        m_pHandler->PopVQLiveState(false);
    // While one notice exists no second is built; without the live instance there is nowhere to
    // keep it.
    if (!g_pVQLiveInstance || g_pVQLiveInstance->m_pDisconnect)
        return;
    // The current screen is asked for again, because the pop above may have changed it.
    g_pVQLiveInstance->m_pDisconnect = new VQLiveStateDisconnect(m_pHandler, m_pHandler->GetCurState());
}

// Building the pop-up made it the services' observer; this screen stays
// the observer until the pop-up is shown.
void VQLiveState::PassInvitationToPopUp(const char* room, const char* inviter, const char* reason,
                                        const char* from) {
    VQLiveState* current = m_pHandler->GetCurState();
    // As with the disconnect notice, the edit screen makes way first.
    if (current && current->State() == VQLIVE_STATE_EDIT)
        m_pHandler->PopVQLiveState(false);
    if (!g_pVQLiveInstance)
        return;
    // One pop-up takes all invitations: the first builds it, and later ones are pushed to the same
    // object as long as it is there.
    if (!g_pVQLiveInstance->m_pInvitation) {
        g_pVQLiveInstance->m_pInvitation = new VQLiveStateChatInvitation(m_pHandler, this);
        RegisterOnlineObject();
    }
    g_pVQLiveInstance->m_pInvitation->PushInvitation(room, inviter, reason, from);
}

void VQLiveState::EnableGo(bool on) {
    // GetItem takes a slot and not an id, so this needs kGoId to equal the go button's slot, which
    // is 1 as the second item added. Hiding the button also stops its touches.
    if (VQLiveMenuItem* go = m_pMenu->GetItem(kGoId))
        go->SetVisible(on);
}

// Code 1002 gives text 155; a code missing from the table, such as 999, gives 136.
int VQLiveState::ErrorStringId(int code) {
    for (const auto& e : k_errorStrings) {
        if (e.code == code)
            return e.id;
    }
    return kGeneralErrorString;
}

const char* VQLiveState::GetErrorString(int code) { return vqlive::GetString(ErrorStringId(code), -1); }

// Accepts ASCII letters, digits and the underscore: "a_1" passes, "a-1" does not. An empty string
// passes, so emptiness needs its own check, and s must not be null.
bool VQLiveState::CheckInput(const char* s) {
    for (; *s; ++s) {
        const char c = *s;
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_'))
            return false;
    }
    return true;
}

// Refuses nothing but a blank: an empty string or one without '@' passes. s must not be null.
bool VQLiveState::CheckEmail(const char* s) { return strchr(s, ' ') == nullptr; }

// Counts from 1; 0 and anything beyond the table give an empty string, never null.
const char* VQLiveState::IndexToCountry(int i) { return i >= 1 && i <= kCountries ? k_country[i - 1] : ""; }

// Null and unknown codes give 1, the same as "US", so the result does not tell them apart. Case
// matters: "AR" gives 2, "ar" gives 1.
int VQLiveState::CountryToIndex(const char* code) {
    if (!code)
        return 1;
    for (int i = 0; i < kCountries; ++i) {
        if (strcmp(k_country[i], code) == 0)
            return i + 1;
    }
    return 1;
}

void VQLiveState::PaintLoading() {
    vqlive::CVQLiveGraphics* g = m_pHandler->GetGraphics();
    CVQLiveASprite* sprite = m_pHandler->GetASprite(0);
    // Closing the running pass and opening a new one puts the spinner over what was drawn before.
    g->EndDraw2D();
    g->BeginDraw2D(320, 400);
    g->EnableTextureBlend(true);
    g->SetARGBColor(0x88F08008u);
    sprite->PaintFrame(g, kSpinnerBack, 0, 0, 0);
    // Three steps in rising opacity: the bright one moves a step a frame.
    const unsigned tints[] = {0x99F08008u, 0xCCF08008u, 0xFFF08008u};
    for (int i = 0; i < 3; ++i) {
        g->SetARGBColor(tints[i]);
        // The modulo wraps the three steps around the ring: at frame count 11 they are 210, 199
        // and 200, with 200 the brightest.
        sprite->PaintFrame(g, kSpinnerFirst + (m_frameCount + i) % kSpinnerSteps, 0, 0, 0);
    }
    g->EnableTextureBlend(false);
}

void VQLiveState::PaintDim(unsigned argb) {
    vqlive::CVQLiveGraphics* g = m_pHandler->GetGraphics();
    g->EndDraw2D();
    g->BeginDraw2D(320, 400);
    g->EnableTextureBlend(true);
    g->SetARGBColor(argb);
    // Frame 0 is painted in the given colour, whose top byte sets how dark the screen gets.
    m_pHandler->GetASprite(0)->PaintFrame(g, 0, 0, 0, 0);
    g->EnableTextureBlend(false);
}

void VQLiveState::PaintAvatar(vqlive::CGLImage* image, int x, int y, int width, int height) {
    vqlive::CVQLiveGraphics* g = m_pHandler->GetGraphics();
    CVQLiveASprite* sprite = m_pHandler->GetASprite(0);
    // A width or height below 1 means the natural size of 64. A size of 32 by 32 scales by 0.5.
    const bool scale = width >= 1 && height >= 1;
    if (scale)
        g->BeginScale(width / float(kAvatarSize), height / float(kAvatarSize), x, y);
    // Three cases: no image object means still waiting and cycles frames 235 to 242; an empty
    // image means there is no avatar and shows the default one; anything else is drawn. Callers
    // have to keep null and empty apart.
    if (!image)
        sprite->PaintFrame(g, kAvatarWaitFirst + m_frameCount % kAvatarWaitSteps, x, y, 0);
    else if (image->IsNull())
        sprite->PaintFrame(g, kDefaultAvatar, x, y, 0);
    else
        g->DrawRegion(image, 0, 0, kAvatarSize, kAvatarSize, 1, x, y, 0);
    // Tests the same flag as BeginScale, so the two calls stay paired.
    if (scale)
        g->EndScale();
}

// On success the caller owns data and frees it with delete[]; no terminator is added. On failure
// data and length are left untouched.
bool VQLiveState::LoadFileFromLocal(const char* name, char*& data, int& length) {
    char path[kPathBytes];
    FILE* file = LocalPath(path, name) ? fopen(path, "rb") : nullptr;
    if (!file) {
        vqlive::ZN_DEBUG_OUT("LoadFile(), Error creating file %s \n", name);
        return false;
    }
    fseek(file, 0, SEEK_END);
    const long size = ftell(file);
    fseek(file, 0, SEEK_SET);
    // An empty file still gets one byte, so it loads as length 0 with a valid pointer. A negative
    // size from ftell leaves bytes null and ends as a failure, before the size is cast for fread.
    char* bytes = size >= 0 ? new char[size > 0 ? size : 1] : nullptr;
    const bool read = bytes && fread(bytes, 1, static_cast<size_t>(size), file) == static_cast<size_t>(size);
    fclose(file);
    if (!read) {
        delete[] bytes;
        vqlive::ZN_DEBUG_OUT("LoadFile(), Error creating file %s \n", name);
        return false;
    }
    data = bytes;
    length = static_cast<int>(size);
    return true;
}

bool VQLiveState::SaveFileToLocal(const char* name, const char* data, int length) {
    // Tested before the file is opened, as "wb" would empty an existing file even with nothing to
    // write.
    if (!data || length < 1) {
        vqlive::ZN_DEBUG_OUT("[VQLiveState]SaveFile(), Error data!\n");
        return false;
    }
    char path[kPathBytes];
    FILE* file = LocalPath(path, name) ? fopen(path, "wb") : nullptr;
    if (!file) {
        vqlive::ZN_DEBUG_OUT("[VQLiveState]SaveFile(), Error creating file %s \n", name);
        return false;
    }
    const bool written = fwrite(data, 1, static_cast<size_t>(length), file) == static_cast<size_t>(length);
    // fclose stands first so that it runs even after a short write. Its result counts because
    // buffered bytes may reach the disk only then.
    return fclose(file) == 0 && written;
}

// An empty name gives an empty image, which PaintAvatar shows as the default avatar; a file that
// cannot be loaded gives null, which it shows as waiting. The caller owns the image.
vqlive::CGLImage* VQLiveState::LoadPicFromLocal(const char* name) {
    if (!name || !*name)
        return new vqlive::CGLImage();
    char file[kPathBytes];
    char* data = nullptr;
    int length = 0;
    if (!PicFileName(file, name) || !LoadFileFromLocal(file, data, length))
        return nullptr;
    vqlive::CGLImage* image = new vqlive::CGLImage(data, length);
    delete[] data;
    return image;
}

bool VQLiveState::SavePicToLocal(const char* name, const char* data, int length) {
    if (!name) {
        vqlive::ZN_DEBUG_OUT("[VQLiveState] Save pic failed, for invalid data!\n");
        return false;
    }
    char file[kPathBytes];
    // The file is written only when the name with its ending fits the buffer; SaveFileToLocal then
    // checks the data and the name.
    return PicFileName(file, name) && SaveFileToLocal(file, data, length);
}

vqlive::CGLImage* VQLiveState::PicFromReply(const char* data, int length, const char* id) {
    // The first character is not part of the picture, so fewer than two mean there is none. The
    // answer is an empty image, not null, and the wait animation ends.
    if (!data || length < 2)
        return new vqlive::CGLImage();
    char* bytes = nullptr;
    int size = 0;
    // Decoding starts after that first character. The decoded buffer is released here with
    // delete[].
    vqlive::base64_decode(data + 1, length - 1, bytes, size);
    vqlive::CGLImage* image = new vqlive::CGLImage(bytes, size);
    // Stored under the id, so LoadPicFromLocal finds it by the same name next time. The result is
    // ignored: a failed save still returns the image.
    SavePicToLocal(id, bytes, size);
    delete[] bytes;
    return image;
}
