#include "VQLiveStateChatInvitation.h"

#include "CGLImage.h"
#include "CVQLive.h"
#include "CVQLiveASprite.h"
#include "CVQLiveFont.h"
#include "CVQLiveGraphics.h"
#include "CVQLiveMessageBox.h"
#include "Online/Chat/RoomInvitation.h"
#include "Online/Chat/VQZephnetChat.h"
#include "Online/Chat/VQZephnetChatRoom.h"
#include "Online/Common/ZNApi.h"
#include "Online/Web/VQZephnetLogin.h"
#include "Online/Web/VQZephnetUser.h"
#include "Online/Web/VQZephnetWebComponent.h"
#include "StringManager.h"
#include "VQLiveMenu.h"
#include "VQLiveStateChat.h"
#include "VQLiveStateLogin.h"

#include <cstdio>
#include <cstring>
#include <string>

// The game's entry point for a start after the social layer (CGame.cpp).
void autoStartGame(int suspend, const char* name);
// The game's invitation body in the reader's language (ZephnetInvitations.cpp).
std::string ReadersInviteBody(const char* received, const char* language);

VQLiveStateChatInvitation::AutoStartFn VQLiveStateChatInvitation::m_pAutoStart = autoStartGame;

namespace {

const char kGameRoomPrefix[] = "-gameinv-";
const int kJoinOnlineRoom = 2;

const int kNoticeTitle = 38;
const int kFromLabel = 40;
const int kChatTitle = 166;
const int kGameTitle = 189;
const int kInviteText = 159;
const int kNoMoreRoomsText = 206;

const unsigned kDimTint = 0x80000000u;
const int kPanel = 105;
const int kPanelBorder = 106;
const int kTitleFont = 1;
const int kLabelFont = 3;
const int kReasonFont = 6;
const int kReasonWrap = 254;
// The "From:" line: the label, then the inviter's name in the same letters
// a space after it, cut short of the panel's right edge.
const int kFromX = 130, kFromY = 139, kPanelRight = 350, kNameMargin = 12;

}  // namespace

VQLiveStateChatInvitation::InvitorInfo::InvitorInfo(const char* r, const char* i, const char* why, const char* jid)
    : room(vqlive::ZN_API_STRNEW(r ? r : "")),
      invitor(vqlive::ZN_API_STRNEW(i ? i : "")),
      reason(vqlive::ZN_API_STRNEW(why ? why : "")),
      invitorJid(vqlive::ZN_API_STRNEW(jid ? jid : "")) {}

VQLiveStateChatInvitation::InvitorInfo::~InvitorInfo() {
    for (char** text : {&room, &invitor, &reason, &invitorJid}) {
        delete[] *text;
        *text = nullptr;
    }
}

VQLiveStateChatInvitation::VQLiveStateChatInvitation(VQLiveStateHandler* handler, VQLiveState* lastState)
    : VQLiveState(handler, false),
      m_pLastState(lastState),
      m_pButtonMenu(new VQLiveMenu(0, 0)),
      m_pInvitations(),
      m_iTop(-1),
      m_pAvatar(nullptr),
      m_bAvatarRequested(false),
      m_bBusy(false),
      m_bNotice(false),
      m_pCollector(nullptr) {
    const struct {
        int id, x, frame;
    } buttons[] = {{kRefuseButton, 67, 107}, {kAcceptButton, 274, 109}};
    for (const auto& b : buttons) {
        vqlive::_TouchRect r;
        r.Set(static_cast<int16_t>(b.x), 223, 63, 45);
        m_pButtonMenu->AddMenuItem(this, b.id, nullptr, r);
        m_pButtonMenu->GetItemById(b.id)->SetPic(0, b.frame, 0, 0);
        m_pButtonMenu->GetItemById(b.id)->SetSelPic(0, b.frame + 1, 0, 0);
    }
    if (!m_pMessageBox)
        m_pMessageBox = new CVQLiveMessageBox("", "");
}

VQLiveStateChatInvitation::~VQLiveStateChatInvitation() {
    delete m_pButtonMenu;
    for (int i = 0; i <= m_iTop; ++i)
        delete m_pInvitations[i];
    // The collector lies on the stack, which owns it; a pending pop-up made
    // after it is left alone.
    if (g_pVQLiveInstance && g_pVQLiveInstance->m_pInvitation &&
        (g_pVQLiveInstance->m_pInvitation == this || g_pVQLiveInstance->m_pInvitation == m_pCollector))
        g_pVQLiveInstance->m_pInvitation = nullptr;
    delete m_pAvatar;
}

int VQLiveStateChatInvitation::PushInvitation(const char* room, const char* invitor, const char* reason,
                                              const char* invitorJid) {
    if (m_iTop + 1 > kMaxInvitations - 1)
        return 0;
    m_pInvitations[++m_iTop] = new InvitorInfo(room, invitor, reason, invitorJid);
    printf("invitation pop-up: %d, to %s\n", m_iTop + 1, room ? room : "");
    DropAvatar();
    return 1;
}

void VQLiveStateChatInvitation::PopInvitation() {
    if (m_iTop < 0)
        return;
    delete m_pInvitations[m_iTop];
    m_pInvitations[m_iTop--] = nullptr;
    if (m_iTop >= 0)
        DropAvatar();
}

// The picture shown belongs to the previous newest inviter: a fetch for it
// is dropped too, so that its answer cannot land on the next one.
void VQLiveStateChatInvitation::DropAvatar() {
    vqlive::DeleteAndClear(m_pAvatar);
    if (m_bAvatarRequested && m_vq_user)
        m_vq_user->Cancel();
    m_bAvatarRequested = false;
}

bool VQLiveStateChatInvitation::IsGameInvitation(const char* room) {
    return room && strncmp(room, kGameRoomPrefix, sizeof kGameRoomPrefix - 1) == 0;
}

// The name the inviter claims could steer the game into any room: only the
// service's word counts. JIDs are lower-cased; the game's room lookup
// ignores case.
void VQLiveStateChatInvitation::GameInviterName(const char* room, const char* invitorJid,
                                                char (&name)[kGameNameBytes]) {
    const std::string vouched = vqlive::VouchedInviter(gloox::JID(room ? room : ""), gloox::JID(invitorJid ? invitorJid : ""));
    snprintf(name, sizeof name, "%s", vouched.c_str());
}

std::string VQLiveStateChatInvitation::ReadersReason(const char* room, const char* reason, int slot) {
    if (!reason)
        return "";
    if (IsGameInvitation(room))
        return ReadersInviteBody(reason, LangForServer(slot));
    const char* own = vqlive::ReadersText(kInviteText, reason);
    return own == reason ? reason : vqlive::GetString(kInviteText, slot);
}

const char* VQLiveStateChatInvitation::MyName() const {
    const char* name = m_vq_user ? m_vq_user->getUserName() : nullptr;
    return name ? name : "";
}

// ---- buttons ----

void VQLiveStateChatInvitation::OnMenuItemClicked(int id) {
    if (m_iTop < 0)
        return;
    if (id == kAcceptButton)
        Accept();
    else if (id == kRefuseButton)
        Refuse();
}

void VQLiveStateChatInvitation::Accept() {
    vqlive::ZN_DEBUG_OUT("[VQLiveStateChatInvitation] Accept invitation!\n");
    if (IsGameInvitation(m_pInvitations[m_iTop]->room))
        AcceptGame();
    else
        AcceptChatRoom();
}

// The game starts whatever the logout's outcome.
void VQLiveStateChatInvitation::AcceptGame() {
    CancelRequest();
    RegisterOnlineObject();
    m_bAvatarRequested = false;
    m_bBusy = true;
    m_vq_login->SendLogout();
}

void VQLiveStateChatInvitation::StartGame() {
    m_bBusy = false;
    if (m_iTop < 0)
        return;
    char name[kGameNameBytes];
    GameInviterName(m_pInvitations[m_iTop]->room, m_pInvitations[m_iTop]->invitorJid, name);
    m_pAutoStart(kJoinOnlineRoom, name);
    m_pHandler->TerminateGame();
}

void VQLiveStateChatInvitation::AcceptChatRoom() {
    const InvitorInfo* inv = m_pInvitations[m_iTop];
    VQLiveState* found = g_pVQLiveInstance ? g_pVQLiveInstance->GetChatState() : nullptr;
    VQLiveStateChat* chat = dynamic_cast<VQLiveStateChat*>(found);
    if (!chat) {
        vqlive::VQZephnetChatRoom* room = m_vq_chat->AcceptRoomInvitation(inv->room, MyName());
        PopInvitation();
        if (!room) {
            PopWhenEmpty();
            return;
        }
        if (m_iTop < 0) {
            // This pop-up stays beneath the chat screen and closes itself
            // once it is current again.
            if (g_pVQLiveInstance && g_pVQLiveInstance->m_pInvitation == this)
                g_pVQLiveInstance->m_pInvitation = nullptr;
            m_pHandler->PushVQLiveState(new VQLiveStateChat(m_pHandler, room));
            return;
        }
        VQLiveStateChatInvitation* rest = new VQLiveStateChatInvitation(m_pHandler, m_pLastState);
        rest->m_pCollector = this;
        for (int i = 0; i <= m_iTop; ++i) {
            rest->PushInvitation(m_pInvitations[i]->room, m_pInvitations[i]->invitor, m_pInvitations[i]->reason,
                                 m_pInvitations[i]->invitorJid);
            vqlive::DeleteAndClear(m_pInvitations[i]);
        }
        m_iTop = -1;
        m_pHandler->PushVQLiveState(new VQLiveStateChat(m_pHandler, room));
        m_pHandler->PushVQLiveState(rest);
        rest->RegisterOnlineObject();
        return;
    }
    if (chat->RoomCount() > VQLiveStateChat::kMaxRooms - 1) {
        vqlive::ZN_DEBUG_OUT("[VQLiveStateChatInvitation] Chat room is full!");
        m_vq_chat->RejectRoomInvitation(inv->room, inv->invitorJid, MyName());
        m_pMessageBox->SetTitle(vqlive::GetString(kNoticeTitle, -1));
        m_pMessageBox->SetText(vqlive::GetString(kNoMoreRoomsText, -1));
        m_pMessageBox->SetButtonType(0);
        m_bNotice = true;
        return;
    }
    std::string lower(inv->room);
    vqlive::VQZephnetChat::ToLower(inv->room, &lower[0]);
    if (chat->IsInRoom(lower.c_str())) {
        vqlive::ZN_DEBUG_OUT("[VQLiveStateChatInvitation] Chat room is exist!");
    } else if (vqlive::VQZephnetChatRoom* room = m_vq_chat->AcceptRoomInvitation(inv->room, MyName())) {
        chat->AddChatRoom(room);
    }
    PopInvitation();
    PopWhenEmpty();
}

void VQLiveStateChatInvitation::Refuse() {
    vqlive::ZN_DEBUG_OUT("[VQLiveStateChatInvitation] Refuse invitation!");
    m_vq_chat->RejectRoomInvitation(m_pInvitations[m_iTop]->room, m_pInvitations[m_iTop]->invitorJid, MyName());
    PopInvitation();
    PopWhenEmpty();
}

void VQLiveStateChatInvitation::PopWhenEmpty() {
    if (m_iTop < 0)
        m_pHandler->PopVQLiveState(true);
}

void VQLiveStateChatInvitation::SwitchState() { PopWhenEmpty(); }

// ---- replies ----

void VQLiveStateChatInvitation::OnRequestSuccess(int fun, char* data, int len) {
    if (fun == vqlive::eLogout) {
        vqlive::ZN_DEBUG_OUT("[VQLiveStateChatInvitation] Login out OK!\n");
        if (m_bBusy)
            StartGame();
    } else if (fun == vqlive::eGetUserPhoto && m_bAvatarRequested) {
        vqlive::ZN_DEBUG_OUT("[VQLiveStateChatInvitation] Get avatar id OK!\n");
        m_pAvatar = LoadPicFromLocal(m_vq_user->getOtherUserAvatar());
        if (m_pAvatar)
            EndAvatarFetch();
        else
            m_vq_user->sendDownloadAvatar(m_vq_user->getOtherUserAvatar());
    } else if (fun == vqlive::eDownloadAvatar && m_bAvatarRequested) {
        vqlive::ZN_DEBUG_OUT("[VQLiveStateChatInvitation] Get friend avatar OK!\n");
        delete m_pAvatar;
        m_pAvatar = PicFromReply(data, len, m_vq_user->getOtherUserAvatar());
        EndAvatarFetch();
    } else if (fun == kKeepAliveRequest) {
        VQLiveState::OnRequestSuccess(fun, data, len);
    }
}

void VQLiveStateChatInvitation::EndAvatarFetch() { m_bAvatarRequested = false; }

void VQLiveStateChatInvitation::OnRequestFailure(int fun, int code) {
    if (m_bBusy) {
        vqlive::ZN_DEBUG_OUT("[VQLiveStateChatInvitation] Login out Failed!\n");
        StartGame();
        return;
    }
    // A network error names no request: while the avatar is fetched it is
    // that fetch's too, which would otherwise wait for ever.
    if (fun == vqlive::eGetUserPhoto || fun == vqlive::eDownloadAvatar || (fun == 0 && m_bAvatarRequested)) {
        if (!m_pAvatar)
            m_pAvatar = new vqlive::CGLImage();
        EndAvatarFetch();
    }
    if (fun != vqlive::eGetUserPhoto && fun != vqlive::eDownloadAvatar)
        VQLiveState::OnRequestFailure(fun, code);
}

// ---- frame ----

void VQLiveStateChatInvitation::UpdateAnimation() {
    if (!m_pAvatar && !m_bAvatarRequested && !m_bBusy && m_iTop >= 0) {
        m_vq_user->sendGetUserPhoto(vqlive::InviterUserName(m_pInvitations[m_iTop]->invitor).c_str());
        m_bAvatarRequested = true;
    }
    VQLiveState::UpdateAnimation();
    m_pButtonMenu->Update();
}

bool VQLiveStateChatInvitation::HandleEvent(vqlive::_event event) {
    if (m_bNotice) {
        if (event.phase == vqlive::TOUCH_DOWN) {
            m_pHandler->SwallowPress();
            PopInvitation();
            PopWhenEmpty();
            m_bNotice = false;
        }
        return true;
    }
    if (m_bBusy)
        return true;
    return m_pButtonMenu->HandleEvent(event);
}

void VQLiveStateChatInvitation::Paint() {
    if (m_pLastState && m_pLastState != this)
        m_pLastState->Paint();
    PaintDim(kDimTint);
    if (m_bBusy) {
        PaintLoading();
        return;
    }
    if (m_bNotice) {
        m_pMessageBox->Repaint(m_pHandler);
        return;
    }
    if (m_iTop < 0)
        return;
    vqlive::CVQLiveGraphics* g = m_pHandler->GetGraphics();
    CVQLiveASprite* sprite = m_pHandler->GetASprite(0);
    const InvitorInfo* inv = m_pInvitations[m_iTop];
    sprite->PaintFrame(g, kPanel, 0, 0, 0);
    sprite->PaintFrame(g, kPanelBorder, 0, 0, 0);
    PaintAvatar(m_pAvatar, 78, 93, 45, 45);
    char title[128];
    snprintf(title, sizeof title, "%s%d", vqlive::GetString(IsGameInvitation(inv->room) ? kGameTitle : kChatTitle, -1),
             m_iTop + 1);
    m_pHandler->GetFont(kTitleFont)->DrawString(g, title, 240, 96, 3);
    CVQLiveFont* label = m_pHandler->GetFont(kLabelFont);
    const char* from = vqlive::GetString(kFromLabel, -1);
    label->DrawString(g, from, kFromX, kFromY, 36);
    label->UpdateStringSize((std::string(from) + " ").c_str(), false);
    const int nameX = kFromX + label->GetStringSize();
    label->DrawString(g, inv->invitor, nameX, kFromY, 36, kPanelRight - kNameMargin - nameX);
    const std::string reason = ReadersReason(inv->room, inv->reason, m_pHandler->GetLanguage());
    CVQLiveFont* reasonFont = m_pHandler->GetFont(kReasonFont);
    reasonFont->InitPage(reason.c_str(), kReasonWrap);
    reasonFont->DrawPage(g, reason.c_str(), 200, 177, 3, CVQLiveFont::kMaxLines);
    m_pButtonMenu->Repaint(m_pHandler);
}
