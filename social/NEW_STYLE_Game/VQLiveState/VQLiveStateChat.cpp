/*
 * Runs a chat screen that holds several rooms at once, one of them current. m_pRoomList holds the
 * room objects and m_roomInfo, under the same JID, what the screen knows of each: its lines, join
 * state and peer picture. Menu clicks, server replies and room events all meet in m_iSubState,
 * where CHAT_PROCESS means waiting and CHAT_CHAT means ready. Lines travel with a colour prefix
 * that MakeWireLine writes and SplitColor takes off. The friend list, the invitation and the
 * avatar fetch are chains of requests, tied together by flags that CancelRequest resets when the
 * requests are dropped.
 */
#include "VQLiveStateChat.h"

#include "VQLiveStateFriends.h"

#include "CGLImage.h"
#include "CVQLiveMessageBox.h"
#include "Online/Chat/VQZephnetChat.h"
#include "Online/Chat/VQZephnetChatRoom.h"
#include "Online/Common/Base64.h"
#include "Online/Common/ZNApi.h"
#include "Online/Web/VQZephnetMessage.h"
#include "Online/Web/VQZephnetUser.h"
#include "Online/Web/VQZephnetUserFriend.h"
#include "Online/Web/VQZephnetWebComponent.h"
#include "StringManager.h"
#include "VQLiveMenu.h"
#include "VQLiveStateEdit.h"
#include "VQLiveStateHandler.h"
#include "VQLiveStateLogin.h"

#include <cassert>
#include <cstdio>
#include <cstring>
#include <strings.h>

using vqlive::VQZephnetChatRoom;

// The index is the number sent in front of a line, so reordering the entries changes the colours
// other clients' lines appear in.
const unsigned g_chatColor[VQLiveStateChat::kColors] = {0xFF692500u, 0xFF00167Eu, 0xFF005483u, 0xFF006A0Eu,
                                                        0xFF928000u, 0xFF810259u, 0xFF000000u, 0xFFA30001u};

const char* const VQLiveStateChat::szChatSubState[CHAT_SUBSTATE_COUNT] = {
    "CHAT_NONE = 0",      "CHAT_CHAT",        "CHAT_PROCESS",           "CHAT_SETCOLOR",
    "CHAT_EXIT_CONFIRM", "CHAT_QUIT_ROOM_CONFIRM", "CHAT_ADD_FRIEND_CONFIRM", "CHAT_ERROR"};

namespace {
VQLiveState* MakeFriendPicker(VQLiveStateHandler* handler, char* target) {
    return new VQLiveStateFriends(handler, target);
}
}  // namespace

// The picker is made through this pointer so that another can be put in its place; when it is
// null, ApplyFriendList opens no picker.
VQLiveStateChat::FriendPickerMaker VQLiveStateChat::m_pMakeFriendPicker = MakeFriendPicker;

namespace {

// The author of the screen's own lines; the record's flag, not this name,
// tells a system line.
const char kSystemSender[] = "Torvanda";

// String table ids. The texts for joining, leaving and the add-friend question are used as formats
// with a name, so their %s must stay in every language.
const int kErrorTitle = 22;
const int kQuestionTitle = 38;
const int kAddFriendText = 151;
const int kInviteText = 159;
const int kLeftText = 160;
const int kDisconnectText = 162;
const int kInviteTitle = 166;
const int kJoinedText = 172;
const int kRoomFullText = 192;
const int kQuitRoomText = 199;
const int kExitText = 200;
const int kAddFriendQuestion = 202;
const int kWelcomeText = 204;
const int kNoMoreRoomsText = 206;

// Other presence values still reach the room's participant list, but add no line and change no
// state here.
const int kPresenceAvailable = 1;
const int kPresenceLeft = 5;
// This is a buffer size with the terminator counted, so a colour number has at most 7 digits.
const int kColorDigits = 8;
const int kRoomNameBytes = 64;

// A null on either side matches nothing, so callers need not test names first.
bool SameName(const char* a, const char* b) { return a && b && strcasecmp(a, b) == 0; }

}  // namespace

// ---- records ----

VQLiveStateChat::MsgRecord::MsgRecord(const char* s, const char* t, int c, bool f, bool system)
    : sender(vqlive::ZN_API_STRNEW(s ? s : "")),
      text(vqlive::ZN_API_STRNEW(t ? t : "")),
      color(c),
      isFriend(f),
      isSystem(system) {}

// Each record owns its two strings, so a copy has to duplicate them; sharing the pointers would
// free them twice.
VQLiveStateChat::MsgRecord::MsgRecord(const MsgRecord& o)
    : MsgRecord(o.sender, o.text, o.color, o.isFriend, o.isSystem) {}

VQLiveStateChat::MsgRecord& VQLiveStateChat::MsgRecord::operator=(const MsgRecord& o) {
    if (this != &o) {
        // Both duplicates are made before the old strings are freed.
        char* s = vqlive::ZN_API_STRNEW(o.sender);
        char* t = vqlive::ZN_API_STRNEW(o.text);
        delete[] sender;
        delete[] text;
        sender = s;
        text = t;
        color = o.color;
        isFriend = o.isFriend;
        isSystem = o.isSystem;
    }
    return *this;
}

VQLiveStateChat::MsgRecord::~MsgRecord() {
    delete[] sender;
    delete[] text;
}

// A joinTime of -1 means no join is being timed. The peer counts as a friend until the friend list
// says otherwise.
VQLiveStateChat::ChatRoomInfo::ChatRoomInfo()
    : state(CHAT_CHAT), joinTime(-1), isOneToOne(true), isPeerFriend(true), avatar(nullptr) {}

// The avatar belongs to one record and is deleted with it, so only a record without a picture may
// be copied.
VQLiveStateChat::ChatRoomInfo::ChatRoomInfo(const ChatRoomInfo& o)
    : msgList(o.msgList),
      state(o.state),
      joinTime(o.joinTime),
      isOneToOne(o.isOneToOne),
      isPeerFriend(o.isPeerFriend),
      avatar(nullptr) {
    assert(!o.avatar);
}

VQLiveStateChat::ChatRoomInfo& VQLiveStateChat::ChatRoomInfo::operator=(const ChatRoomInfo& o) {
    // Neither side may hold a picture: the target's would stay behind with the new contents, and
    // the source's would get two owners.
    assert(!o.avatar && !avatar);
    msgList = o.msgList;
    state = o.state;
    joinTime = o.joinTime;
    isOneToOne = o.isOneToOne;
    isPeerFriend = o.isPeerFriend;
    return *this;
}

VQLiveStateChat::ChatRoomInfo::~ChatRoomInfo() { delete avatar; }

// ---- wire form ----

const char* VQLiveStateChat::SplitColor(const char* body, int& color) {
    // A body of "\3\hi" gives colour 3 and the text "hi". A body with no leading backslash, or
    // with no second one, comes back whole in colour 0, and null gives an empty text. The result
    // points into body and lives no longer than it.
    color = 0;
    if (!body || body[0] != '\\')
        return body ? body : "";
    const char* end = strchr(body + 1, '\\');
    if (!end)
        return body;
    const int digits = static_cast<int>(end - body - 1);
    // An empty number or one of 8 digits or more is not read, but the prefix is still cut off and
    // the colour stays 0.
    if (digits > 0 && digits < kColorDigits) {
        char number[kColorDigits];
        memcpy(number, body + 1, static_cast<size_t>(digits));
        number[digits] = '\0';
        const int value = vqlive::ZN_API_ATOI(number);
        // Another client chose the digit: only the table's entries count.
        if (value >= 0 && value < kColors)
            color = value;
    }
    return end + 1;
}

void VQLiveStateChat::MakeWireLine(char (&out)[kInputBytes], int color, const char* text) {
    // Colour 3 and "hi" become "\3\hi". The prefix is written for colour 0 too, so a text that
    // itself begins with a backslash is not taken for a colour at the other end.
    int n = snprintf(out, sizeof out, "\\%d\\", color);
    // A text too long for the buffer is cut.
    for (const char* c = text; c && *c && n < kInputBytes - 1; ++c)
        out[n++] = *c;
    out[n] = '\0';
}

// ---- construction ----

VQLiveStateChat::VQLiveStateChat(VQLiveStateHandler* handler, VQZephnetChatRoom* room)
    : VQLiveState(handler, true),
      m_pCurRoom(room),
      m_pRoomList(new vqlive::VQZephnetChatRoomList()),
      m_iSubState(CHAT_PROCESS),
      m_szInput(),
      m_pCurRoomInfo(nullptr),
      m_iColor(0),
      m_iPickColor(0),
      m_pSideMenu(nullptr),
      m_pConfirmMenu(nullptr),
      m_bAvatarRequested(false),
      m_pAvatarRoomInfo(nullptr),
      m_iScrollY(0),
      m_iPrevScrollY(0),
      m_iTouchY(0),
      m_bDragList(false),
      m_iScrollSpeed(0),
      m_iMaxScrollY(0),
      m_bDragThumb(false),
      m_pInviteName(nullptr),
      m_szAddFriend(),
      m_bFriendListReady(false),
      m_bFriendListRequested(false),
      m_bTabPressed(false),
      m_bInvitePending(false),
      m_bColorTouched(false),
      m_bOutsideTouched(false),
      m_bChatAfterFriendList(false),
      m_bFriendListFailed(false) {
    BuildSideMenu();
    // The record must exist before the welcome line can be added to it. NewRoomInfo also leaves
    // the screen in CHAT_PROCESS until the room answers.
    m_pCurRoomInfo = NewRoomInfo(room->GetJid());
    AppendSystemLine(m_pCurRoomInfo, kWelcomeText, nullptr, 0);
    m_pRoomList->Add(room->GetJid(), room);
    // The message box is made only when there is none yet, and the destructor here does not free
    // it, unlike the confirm menu made next.
    if (!m_pMessageBox)
        m_pMessageBox = new CVQLiveMessageBox("", "");
    m_pConfirmMenu = CVQLiveMessageBox::GenerateConfirmMenu(this);
}

// The rooms are left before the list is deleted, because the loop reaches them through it. The
// buffer lent to the friend picker goes here too, if no SwitchState has collected it.
VQLiveStateChat::~VQLiveStateChat() {
    delete m_pSideMenu;
    delete m_pConfirmMenu;
    delete[] m_pInviteName;
    for (int i = 0; i < m_pRoomList->Count(); ++i)
        m_pRoomList->Get(i)->Leave();
    delete m_pRoomList;
}

void VQLiveStateChat::BuildSideMenu() {
    // A pressed frame of -1 means the button has no pressed picture, as with the wide type button.
    const struct {
        int id, x, y, w, h, frame, pressed;
    } buttons[] = {{kInviteButton, 12, 80, 42, 44, 172, 173},  {kNewRoomButton, 12, 130, 42, 44, 174, 175},
                   {kQuitRoomButton, 12, 180, 42, 44, 176, 177}, {kExitButton, 12, 230, 42, 44, 178, 179},
                   {kColorButton, 9, 275, 46, 34, 169, 170},    {kTypeButton, 64, 277, 266, 30, 181, -1}};
    m_pSideMenu = new VQLiveMenu(0, 0);
    for (const auto& b : buttons) {
        vqlive::_TouchRect r;
        r.Set(static_cast<int16_t>(b.x), static_cast<int16_t>(b.y), static_cast<int16_t>(b.w),
              static_cast<int16_t>(b.h));
        m_pSideMenu->AddMenuItem(this, b.id, nullptr, r);
        VQLiveMenuItem* item = m_pSideMenu->GetItemById(b.id);
        item->SetPic(0, b.frame, 0, 0);
        if (b.pressed >= 0)
            item->SetSelPic(0, b.pressed, 0, 0);
    }
}

// A joining room's record: waiting for the join, the clock started.
VQLiveStateChat::ChatRoomInfo* VQLiveStateChat::NewRoomInfo(const char* roomJid) {
    // A fresh record replaces an older one under the same JID, and its lines go with it. The
    // address handed out is kept in m_pCurRoomInfo, so m_roomInfo has to be a container whose
    // elements stay in place while others come and go.
    ChatRoomInfo& info = m_roomInfo[roomJid] = ChatRoomInfo();
    info.state = CHAT_PROCESS;
    info.joinTime = static_cast<int>(vqlive::ZN_API_GET_TIME());
    m_iSubState = CHAT_PROCESS;
    return &info;
}

int VQLiveStateChat::RoomCount() const { return m_pRoomList->Count(); }

int VQLiveStateChat::IsInRoom(const char* roomJid) const { return roomJid && m_pRoomList->Find(roomJid) ? 1 : 0; }

void VQLiveStateChat::AddChatRoom(VQZephnetChatRoom* room) {
    // The new room becomes current at once, and NewRoomInfo puts the whole screen in CHAT_PROCESS.
    // An available presence or a good configuration result for this room ends the wait.
    m_pRoomList->Add(room->GetJid(), room);
    m_pCurRoomInfo = NewRoomInfo(room->GetJid());
    m_pCurRoom = room;
    UpdateMobileHeight();
    m_iScrollY = 0;
    AppendSystemLine(m_pCurRoomInfo, kWelcomeText, nullptr, 0);
}

const VQLiveStateChat::ChatRoomInfo* VQLiveStateChat::GetRoomInfo(const char* roomJid) const {
    // A lookup with find adds no record for an unknown JID; a null JID is looked up as the empty
    // string.
    auto it = m_roomInfo.find(roomJid ? roomJid : "");
    return it != m_roomInfo.end() ? &it->second : nullptr;
}

void VQLiveStateChat::MakeCurrent(VQZephnetChatRoom* room) {
    m_pCurRoom = room;
    // The room's record should already exist, since the index operator would otherwise add a blank
    // one with no lines.
    m_pCurRoomInfo = &m_roomInfo[room->GetJid()];
    UpdateMobileHeight();
}

// nick (for %s) or code (for %d) formatted into the text; 64 bytes at most.
void VQLiveStateChat::AppendSystemLine(ChatRoomInfo* info, int textId, const char* nick, int code) {
    // A nick takes precedence over the code. A text with no %d is printed through "%s", so that a
    // percent sign in it is not read as a format. Longer results are cut to the buffer.
    char line[kSystemLineBytes];
    const char* format = vqlive::GetString(textId, -1);
    if (nick)
        snprintf(line, sizeof line, format, nick);
    else if (strstr(format, "%d"))
        snprintf(line, sizeof line, format, code);
    else
        snprintf(line, sizeof line, "%s", format);
    info->msgList.emplace_back(kSystemSender, line, 0, true, true);
}

void VQLiveStateChat::ScrollToEnd() {
    // The height is worked out first, so that a line just added counts towards the end position.
    UpdateMobileHeight();
    m_iScrollY = m_iMaxScrollY;
}

void VQLiveStateChat::ShowError(const char* text) {
    m_pMessageBox->SetTitle(vqlive::GetString(kErrorTitle, -1));
    m_pMessageBox->SetText(text);
    m_pMessageBox->SetButtonType(0);
    m_iSubState = CHAT_ERROR;
}

// A given text wins over textId, which lets OfferAddFriend pass a question with the name already
// filled in. The sub-state set here is what later tells OnMenuItemClicked which question a yes
// belongs to.
void VQLiveStateChat::Ask(int textId, const char* text, int subState) {
    m_pMessageBox->SetTitle(vqlive::GetString(kQuestionTitle, -1));
    m_pMessageBox->SetText(text ? text : vqlive::GetString(textId, -1));
    m_pMessageBox->SetButtonType(1);
    m_iSubState = subState;
}

const char* VQLiveStateChat::MyName() const {
    // Callers get an empty string instead of null when there is no user or no name, so the result
    // can go straight into a format.
    const char* name = m_vq_user ? m_vq_user->getUserName() : nullptr;
    return name ? name : "";
}

bool VQLiveStateChat::IsMe(const char* name) const { return SameName(name, MyName()); }

// This answers from the list as last loaded and says no when there is none. Callers that may run
// before the first reply look at m_bFriendListReady as well.
bool VQLiveStateChat::IsFriend(const char* name) const {
    for (int i = 0; m_vq_userFriend && i < m_vq_userFriend->GetFriendsCount(); ++i) {
        if (SameName(m_vq_userFriend->GetName(i), name))
            return true;
    }
    return false;
}

// A room of this screen whose JID is the name, case aside, then "@".
bool VQLiveStateChat::IsExist(const char* name) const {
    // The name "1-max" matches a JID that starts "1-MAX@" but not one that starts "1-maxine@",
    // because the character after the name must be the at sign. The size test keeps that character
    // inside the string.
    const size_t n = strlen(name);
    for (const auto& entry : m_roomInfo) {
        const std::string& jid = entry.first;
        if (jid.size() > n && strncasecmp(jid.c_str(), name, n) == 0 && jid[n] == '@')
            return true;
    }
    return false;
}

// ---- commands ----

void VQLiveStateChat::OnMenuItemClicked(int id) {
    switch (id) {
    case kSendLine: SendLine(); break;
    case kTypeButton:
        // The edit screen works on m_szInput itself; SwitchState sends whatever line it finds
        // there afterwards.
        m_pHandler->PushVQLiveState(new VQLiveStateEdit(m_pHandler, "Message", m_szInput, false, kInputLimit, false));
        break;
    case kColorButton:
        // The pick starts from the colour in use but is held apart from it, so m_iColor is
        // untouched while the palette opens.
        m_iPickColor = m_iColor;
        m_bColorTouched = m_bOutsideTouched = false;
        m_iSubState = CHAT_SETCOLOR;
        break;
    case kNewRoomButton: OpenNewRoom(); break;
    case kQuitRoomButton: Ask(kQuitRoomText, nullptr, CHAT_QUIT_ROOM_CONFIRM); break;
    case kExitButton: Ask(kExitText, nullptr, CHAT_EXIT_CONFIRM); break;
    case kInviteButton: StartInvite(); break;
    case CVQLiveMessageBox::kConfirmYes:
        // The same yes button serves three questions, and the sub-state tells them apart. No
        // member is used after PopVQLiveState, here or in QuitCurrentRoom; keep it so, as the pop
        // may end this screen.
        if (m_iSubState == CHAT_EXIT_CONFIRM) {
            m_pHandler->PopVQLiveState(true);
        } else if (m_iSubState == CHAT_QUIT_ROOM_CONFIRM) {
            QuitCurrentRoom();
        } else if (m_iSubState == CHAT_ADD_FRIEND_CONFIRM) {
            if (m_szAddFriend[0]) {
                // The wait spans two requests: the reply to the add asks for the friend list
                // again, and ApplyFriendList then returns the screen to CHAT_CHAT.
                m_iSubState = CHAT_PROCESS;
                m_vq_userFriend->sendAddUserFriend(m_szAddFriend, vqlive::GetString(kAddFriendText, -1));
                m_szAddFriend[0] = '\0';
            } else {
                m_iSubState = CHAT_CHAT;
            }
        }
        break;
    case CVQLiveMessageBox::kConfirmNo: m_iSubState = CHAT_CHAT; break;
    default: break;
    }
}

// The line goes to the room only: it comes back as a room message. A line
// the room refuses (its link is gone) stays in the input, and the room says
// why.
void VQLiveStateChat::SendLine() {
    if (!m_szInput[0])
        return;
    char wire[kInputBytes];
    // The prefix shares the buffer with the text, so an input that nearly fills it loses its last
    // characters on the way.
    MakeWireLine(wire, m_iColor, m_szInput);
    if (!m_pCurRoom->SendChatMessage(wire)) {
        AppendSystemLine(m_pCurRoomInfo, kDisconnectText, nullptr, 0);
        ScrollToEnd();
        return;
    }
    m_szInput[0] = '\0';
}

void VQLiveStateChat::OpenNewRoom() {
    if (m_pRoomList->Count() > kMaxRooms - 1) {
        ShowError(vqlive::GetString(kNoMoreRoomsText, -1));
        return;
    }
    char name[kRoomNameBytes];
    // The lowest free number is taken: with rooms 1 and 2 of this user open, the name starts with
    // "3-". The number stands in front, so cutting a long user name to the buffer cannot make two
    // numbers give the same name.
    for (int n = 1;; ++n) {
        snprintf(name, sizeof name, "%d-%s", n, MyName());
        if (!IsExist(name))
            break;
    }
    VQZephnetChatRoom* room = m_vq_chat->CreateChatRoom(name, MyName());
    // A failed creation leaves the rooms and the current one as they were, since nothing is added
    // before this test.
    if (!room) {
        ShowError(GetErrorString(kNetworkError));
        return;
    }
    AddChatRoom(room);
}

void VQLiveStateChat::QuitCurrentRoom() {
    // The JID is copied because it is still needed after the room has been left and while it is
    // taken off the list.
    const std::string jid = m_pCurRoom->GetJid();
    m_pCurRoom->Leave();
    auto it = m_roomInfo.find(jid);
    if (it != m_roomInfo.end()) {
        // A picture may still be on its way for this record. Forgetting it before the erase keeps
        // the reply from writing through a dangling pointer.
        if (m_pAvatarRoomInfo == &it->second)
            m_pAvatarRoomInfo = nullptr;
        m_roomInfo.erase(it);
    }
    m_pCurRoomInfo = nullptr;
    // Remove gives the room to show next, or null when none remains, and then the screen closes.
    VQZephnetChatRoom* next = m_pRoomList->Remove(jid.c_str());
    m_pCurRoom = next;
    if (!next) {
        m_pHandler->PopVQLiveState(true);
        return;
    }
    // m_pCurRoomInfo is still null at this point, which CancelRequest allows for. MakeCurrent must
    // come before the scroll position is read, as the limit belongs to the room shown.
    CancelRequest();
    MakeCurrent(next);
    m_iScrollY = m_iMaxScrollY;
    m_iSubState = CHAT_CHAT;
}

void VQLiveStateChat::StartInvite() {
    if (m_pCurRoom->GetParticipantCount() >= kMaxParticipants) {
        ShowError(vqlive::GetString(kRoomFullText, -1));
        return;
    }
    // An invitation takes three steps: the list is fetched afresh here, ApplyFriendList sees
    // m_bInvitePending and opens the picker, and SwitchState passes the picked name to
    // InvitePicked. The fresh list also gives the on-line state that decides how the friend is
    // asked.
    m_vq_userFriend->sendGetUserFriends(0, 0);
    m_bInvitePending = true;
    m_iSubState = CHAT_PROCESS;
}

// A name the picker wrote: a room invitation to a friend on line, else an
// off-line message, both in the friend's language.
void VQLiveStateChat::InvitePicked() {
    const char* name = m_pInviteName;
    for (int i = 0; i < m_pCurRoom->GetParticipantCount(); ++i) {
        // Someone already in the room is passed over without a message on the screen.
        if (SameName(m_pCurRoom->GetParticipant(i)->nickname.c_str(), name)) {
            vqlive::ZN_DEBUG_OUT("[VQLiveStateChat] %s has been in the room.\n", name);
            return;
        }
    }
    int index = -1;
    for (int i = 0; i < m_vq_userFriend->GetFriendsCount() && index < 0; ++i) {
        if (strcmp(m_vq_userFriend->GetName(i), name) == 0)
            index = i;
    }
    if (index < 0)
        return;
    const int lang = getLangIndexFromServer(m_vq_userFriend->GetCurrentLanguage(index));
    if (m_vq_userFriend->GetState(index) == 2) {
        // The picker's buffer has the same kNameBytes size, so a name that fitted there fits here
        // in lower case.
        char lower[kNameBytes];
        vqlive::VQZephnetChat::ToLower(name, lower);
        m_pCurRoom->Invite(lower, vqlive::GetString(kInviteText, lang), MyName());
        printf("chat room: invited %s\n", name);
        return;
    }
    const char* title = vqlive::GetString(kInviteTitle, lang);
    const char* body = vqlive::GetString(kInviteText, lang);
    // The encoder allocates both results and they belong to this method, which frees them after
    // the send. The length passed on is that of the encoded body, not of the plain text.
    char* title64 = nullptr;
    char* body64 = nullptr;
    int titleLength = 0;
    int bodyLength = 0;
    vqlive::base64_encode(title, static_cast<int>(strlen(title)), title64, titleLength);
    vqlive::base64_encode(body, static_cast<int>(strlen(body)), body64, bodyLength);
    m_vq_message->SendOnlineMessage(name, 2, title64, body64, bodyLength);
    printf("chat room: invitation sent by message to %s\n", name);
    delete[] title64;
    delete[] body64;
}

// Only a name that fits the 16-byte field and passes the input check is
// offered: it goes into a request as it stands.
void VQLiveStateChat::OfferAddFriend(const char* name) {
    vqlive::ZN_DEBUG_OUT("[VQLiveStateChat] Click user -- %s\n", name);
    // The field holds 15 characters and the terminator, so a name of 16 is already refused.
    // Existing friends are not offered again.
    if (IsFriend(name) || strlen(name) >= sizeof m_szAddFriend || !CheckInput(name))
        return;
    char question[kQuestionBytes];
    snprintf(question, sizeof question, vqlive::GetString(kAddFriendQuestion, -1), name);
    snprintf(m_szAddFriend, sizeof m_szAddFriend, "%s", name);
    Ask(kAddFriendQuestion, question, CHAT_ADD_FRIEND_CONFIRM);
}

void VQLiveStateChat::SwitchState() {
    // This gathers what the edit screen and the friend picker left behind. Clearing the flag lets
    // a picture fetch begin again.
    m_bAvatarRequested = false;
    if (m_szInput[0])
        OnMenuItemClicked(kSendLine);
    if (m_pInviteName) {
        // An empty name means the picker closed without a choice. The buffer is freed in both
        // cases, so that the same name is not invited twice.
        if (m_pInviteName[0])
            InvitePicked();
        delete[] m_pInviteName;
        m_pInviteName = nullptr;
    }
}

// ---- replies ----

void VQLiveStateChat::OnRequestSuccess(int fun, char* data, int len) {
    switch (fun) {
    case vqlive::eGetUserFriends:
        vqlive::ZN_DEBUG_OUT("[VQLiveStateChat]  Get friends list OK!\n");
        ApplyFriendList();
        break;
    case vqlive::eAddUserFriend:
        m_vq_userFriend->sendGetUserFriends(0, 0);
        // Marking the list as not ready makes ApplyFriendList work out the friend flags again,
        // while the requested flag keeps UpdateAnimation from sending a second request in the
        // meantime.
        m_bFriendListReady = false;
        m_bFriendListRequested = true;
        m_bChatAfterFriendList = true;
        break;
    case vqlive::eGetUserPhoto: OnAvatarId(); break;
    case vqlive::eDownloadAvatar: OnAvatarData(data, len); break;
    case vqlive::eOnlineMessage: break;
    default: VQLiveState::OnRequestSuccess(fun, data, len); break;
    }
}

void VQLiveStateChat::ApplyFriendList() {
    // One reply can serve two purposes: bringing the friend flags up to date and opening the
    // picker for an invitation. A list fetched only for an invitation, with the flags already
    // done, skips the first part.
    if (!m_bFriendListReady) {
        for (auto& entry : m_roomInfo) {
            // Lines that came in before the list was known were marked as from friends, and are
            // judged here for the first time.
            for (MsgRecord& line : entry.second.msgList)
                line.isFriend = IsFriend(line.sender);
            VQZephnetChatRoom* room = m_pRoomList->Find(entry.first.c_str());
            if (room && room->GetParticipantCount() == 2 && entry.second.isOneToOne)
                entry.second.isPeerFriend = IsFriend(OtherParticipant(room));
        }
        m_bFriendListReady = true;
        m_bFriendListRequested = false;
        if (m_bChatAfterFriendList) {
            m_bChatAfterFriendList = false;
            m_iSubState = CHAT_CHAT;
        }
    }
    if (m_bInvitePending) {
        m_bInvitePending = false;
        m_iSubState = CHAT_CHAT;
        if (m_pMakeFriendPicker) {
            delete[] m_pInviteName;
            // The buffer is zeroed so that it reads as no choice until the picker writes a name.
            // It stays owned by this screen and has to outlive the picker.
            m_pInviteName = new char[kNameBytes]();
            m_pHandler->PushVQLiveState(m_pMakeFriendPicker(m_pHandler, m_pInviteName));
        }
        m_bAvatarRequested = false;
        m_pAvatarRoomInfo = nullptr;
    }
}

void VQLiveStateChat::OnAvatarId() {
    vqlive::ZN_DEBUG_OUT("[VQLiveStateChat] Get friend avatar id OK!\n");
    // The room may have been quit while the request ran, and then there is no record to give the
    // picture to.
    if (!m_pAvatarRoomInfo) {
        EndAvatarFetch(false);
        return;
    }
    delete m_pAvatarRoomInfo->avatar;
    // The local copy is tried first, and only when it is missing is the picture downloaded, which
    // ends in OnAvatarData.
    m_pAvatarRoomInfo->avatar = LoadPicFromLocal(m_vq_user->getOtherUserAvatar());
    if (m_pAvatarRoomInfo->avatar)
        EndAvatarFetch(false);
    else
        m_vq_user->sendDownloadAvatar(m_vq_user->getOtherUserAvatar());
}

void VQLiveStateChat::OnAvatarData(const char* data, int len) {
    vqlive::ZN_DEBUG_OUT("[VQLiveStateChat] Get friend avatar OK!\n");
    if (m_pAvatarRoomInfo) {
        delete m_pAvatarRoomInfo->avatar;
        m_pAvatarRoomInfo->avatar = PicFromReply(data, len, m_vq_user->getOtherUserAvatar());
    }
    EndAvatarFetch(false);
}

void VQLiveStateChat::EndAvatarFetch(bool failed) {
    // An empty image marks the record as served. With a null pointer StartAvatarFetch would choose
    // the same room again and repeat the failing request.
    if (failed && m_pAvatarRoomInfo && !m_pAvatarRoomInfo->avatar)
        m_pAvatarRoomInfo->avatar = new vqlive::CGLImage();
    m_bAvatarRequested = false;
    m_pAvatarRoomInfo = nullptr;
}

void VQLiveStateChat::OnRequestFailure(int fun, int code) {
    switch (fun) {
    case 0:
    case vqlive::eAddUserFriend:
    case vqlive::eGetUserFriends:
        vqlive::ZN_DEBUG_OUT("[VQLiveStateChat]  Get friends list failed!\n");
        // After a failure CancelRequest leaves the requested flag set, so the list is not asked
        // for again and again with an error each time.
        if (fun == vqlive::eGetUserFriends)
            m_bFriendListFailed = true;
        // Without this, a later friend list would open the picker for an invitation that has
        // already failed.
        m_bInvitePending = false;
        ShowError(GetErrorString(code));
        break;
    case vqlive::eGetUserPhoto:
    case vqlive::eDownloadAvatar:
        vqlive::ZN_DEBUG_OUT("[VQLiveStateChat] Get friend avatar failed!\n");
        EndAvatarFetch(true);
        break;
    case vqlive::eOnlineMessage: break;
    default: VQLiveState::OnRequestFailure(fun, code); break;
    }
}

// Whoever made this screen give up its requests (a pushed screen, the
// pop-up) also dropped what it waited for: ask again where that is safe.
void VQLiveStateChat::CancelRequest() {
    VQLiveState::CancelRequest();
    // Clearing the flag makes UpdateAnimation send the request again on a coming frame.
    if (!m_bFriendListReady && !m_bFriendListFailed)
        m_bFriendListRequested = false;
    m_bAvatarRequested = false;
    m_pAvatarRoomInfo = nullptr;
    // Only a wait for the friend list is ended here. A current room that is still joining keeps
    // CHAT_PROCESS, since its own presence or configuration result will end that.
    if (m_bInvitePending || m_bChatAfterFriendList) {
        m_bInvitePending = m_bChatAfterFriendList = false;
        if (m_iSubState == CHAT_PROCESS && m_pCurRoomInfo && m_pCurRoomInfo->state == CHAT_CHAT)
            m_iSubState = CHAT_CHAT;
    }
}

// ---- room events ----

bool VQLiveStateChat::IsParticipant(VQZephnetChatRoom* room, const char* nick) const {
    for (int i = 0; i < room->GetParticipantCount(); ++i) {
        if (SameName(room->GetParticipant(i)->nickname.c_str(), nick))
            return true;
    }
    return false;
}

// With two participants: the one who is not the user.
const char* VQLiveStateChat::OtherParticipant(VQZephnetChatRoom* room) const {
    // Null is returned for a room with fewer than two people. Otherwise the name belongs to the
    // participant entry and is good only while that entry stays.
    if (room->GetParticipantCount() < 2)
        return nullptr;
    const int other = IsMe(room->GetParticipant(0)->nickname.c_str()) ? 1 : 0;
    return room->GetParticipant(other)->nickname.c_str();
}

// The presence's nickname is already in the participant list.
void VQLiveStateChat::CheckShowAvatar(const char* roomJid, const char*) {
    VQZephnetChatRoom* room = m_pRoomList->Find(roomJid);
    auto it = m_roomInfo.find(roomJid);
    if (!room || it == m_roomInfo.end())
        return;
    ChatRoomInfo& info = it->second;
    const int count = room->GetParticipantCount();
    // A room back at two people is one-to-one again only if each line not marked as system came
    // from someone still present. If a third person wrote and left, the old lines keep it a group.
    // With one person the flag stays as it was.
    if (count > 2) {
        info.isOneToOne = false;
    } else if (count == 2) {
        info.isOneToOne = true;
        for (const MsgRecord& line : info.msgList) {
            if (!line.isSystem && !IsParticipant(room, line.sender))
                info.isOneToOne = false;
        }
    }
}

void VQLiveStateChat::OnChatRoomPresence(const char* roomJid, const char* nick, int presence) {
    // Events for rooms not on this screen, or with no JID, are dropped here.
    VQZephnetChatRoom* room = roomJid ? m_pRoomList->Find(roomJid) : nullptr;
    auto it = room ? m_roomInfo.find(roomJid) : m_roomInfo.end();
    if (it == m_roomInfo.end())
        return;
    ChatRoomInfo& info = it->second;
    // The participant list must be updated first, because CheckShowAvatar and the count below read
    // it.
    room->OnParticipantPresence(nick, presence);
    if (presence == kPresenceAvailable) {
        printf("chat room: %s in %s\n", nick ? nick : "", roomJid);
        AppendSystemLine(&info, kJoinedText, nick, 0);
        ScrollToEnd();
        CheckShowAvatar(roomJid, nick);
        // Any available presence, the user's own included, ends the join and stops its clock. The
        // sub-state is shared by all rooms, so it changes only when this room is the current one.
        info.state = CHAT_CHAT;
        info.joinTime = -1;
        if (room == m_pCurRoom)
            m_iSubState = CHAT_CHAT;
        // In a room of at most two, a newcomer other than the user is the peer. Before the friend
        // list is there, the answer is left to ApplyFriendList.
        if (m_bFriendListReady && room->GetParticipantCount() <= 2 && !IsMe(nick))
            info.isPeerFriend = IsFriend(nick);
    } else if (presence == kPresenceLeft) {
        AppendSystemLine(&info, kLeftText, nick, 0);
        ScrollToEnd();
        // The picture belonged to a pair that no longer stands. A later available presence lets
        // CheckShowAvatar decide again.
        info.isOneToOne = false;
        vqlive::DeleteAndClear(info.avatar);
    }
}

void VQLiveStateChat::OnChatRoomMessage(const char* roomJid, const char* sender, const char* body) {
    vqlive::ZN_DEBUG_OUT("[VQLiveStateChat] Receive Message!\n");
    int color = 0;
    // The text still points into body; the record added below makes its own copy.
    const char* text = SplitColor(body, color);
    VQZephnetChatRoom* room = roomJid ? m_pRoomList->Find(roomJid) : nullptr;
    auto it = room ? m_roomInfo.find(roomJid) : m_roomInfo.end();
    if (sender && *sender && it != m_roomInfo.end()) {
        // A line can come from someone the participant list does not hold, and then the room is
        // not treated as a pair.
        if (!IsParticipant(room, sender))
            it->second.isOneToOne = false;
        // Until the friend list is known everyone counts as a friend, and ApplyFriendList corrects
        // the mark later.
        const bool isFriend = !m_bFriendListReady || IsMe(sender) || IsFriend(sender);
        it->second.msgList.emplace_back(sender, text, color, isFriend);
        // The line itself never goes to the output: its length does.
        printf("chat room line: %s, %d bytes\n", sender, text ? static_cast<int>(strlen(text)) : 0);
    }
    ScrollToEnd();
}

void VQLiveStateChat::OnChatRoomConfigResult(const char* roomJid, bool ok) {
    if (!ok) {
        // A room that could not be configured is handled like a request that timed out.
        OnRequestTimeout(0);
        return;
    }
    auto it = m_roomInfo.find(roomJid ? roomJid : "");
    if (it == m_roomInfo.end())
        return;
    // This is the second way out of a join, beside an available presence, and clears the same
    // fields.
    it->second.state = CHAT_CHAT;
    it->second.joinTime = -1;
    if (m_pCurRoom && strcmp(m_pCurRoom->GetJid(), roomJid) == 0)
        m_iSubState = CHAT_CHAT;
}

void VQLiveStateChat::OnChatDisconnect(int code) {
    // The link is shared, so every room gets the line; the code shows only if the text has a %d.
    for (auto& entry : m_roomInfo)
        AppendSystemLine(&entry.second, kDisconnectText, nullptr, code);
    ScrollToEnd();
    VQLiveState::OnChatDisconnect(code);
}

void VQLiveStateChat::OnChatRoomInvitationDecline(const char*, const char*, const char*) {
    vqlive::ZN_DEBUG_OUT("[VQLiveStateChat] OnChatRoomInvitationDecline!");
}

// ---- frame ----

void VQLiveStateChat::UpdateAnimation() {
    // The confirm menu runs only while a question is open, so its buttons cannot answer at other
    // times.
    if (m_iSubState == CHAT_CHAT)
        UpdateAnimationChat();
    else if (m_iSubState == CHAT_EXIT_CONFIRM || m_iSubState == CHAT_QUIT_ROOM_CONFIRM ||
             m_iSubState == CHAT_ADD_FRIEND_CONFIRM)
        m_pConfirmMenu->Update();
    VQLiveState::UpdateAnimation();
    // This sends the first request for the friend list, and another after CancelRequest or an
    // added friend's reset; the flag limits it to one request at a time.
    if (!m_bFriendListReady && !m_bFriendListRequested) {
        m_vq_userFriend->sendGetUserFriends(0, 0);
        m_bFriendListRequested = true;
    }
}

// The first one-to-one room without a picture gets its peer's avatar.
void VQLiveStateChat::StartAvatarFetch() {
    // Only one picture is fetched at a time, because the replies name no room and
    // m_pAvatarRoomInfo alone tells whose it is.
    if (m_bAvatarRequested)
        return;
    for (auto& entry : m_roomInfo) {
        VQZephnetChatRoom* room = m_pRoomList->Find(entry.first.c_str());
        // The count of exactly two also guarantees that OtherParticipant gives a name and not
        // null.
        if (!entry.second.isOneToOne || entry.second.avatar || !room || room->GetParticipantCount() != 2)
            continue;
        m_vq_user->sendGetUserPhoto(OtherParticipant(room));
        m_bAvatarRequested = true;
        m_pAvatarRoomInfo = &entry.second;
        return;
    }
}
