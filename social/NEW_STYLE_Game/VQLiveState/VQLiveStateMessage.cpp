/*
 * Runs the message screen as a state machine: in box, sent box, reading, writing, waiting, and a
 * box with a notice or question. Touches and menu clicks send requests through m_vq_message or
 * m_vq_userFriend and move to MESSAGE_PROCESS; the request callbacks then choose the next
 * sub-state. m_iPrevSubState records which view a request or box came from, and several reply
 * handlers branch on it, so it must be right before the reply arrives. Both boxes read the same
 * list in m_vq_message, so moving between them means fetching it again. Lists and body views share
 * one scroll offset, clamped through ChangeOffset.
 */
#include "VQLiveStateMessage.h"

#include "CVQLiveASprite.h"
#include "CVQLiveFont.h"
#include "CVQLiveGraphics.h"
#include "CVQLiveMessageBox.h"
#include "Online/Common/Base64.h"
#include "Online/Common/VQZephnetRequestId.h"
#include "Online/Common/ZNApi.h"
#include "Online/Web/VQZephnetMessage.h"
#include "Online/Web/VQZephnetUser.h"
#include "Online/Web/VQZephnetUserFriend.h"
#include "StringManager.h"
#include "VQLiveMenu.h"
#include "VQLiveStateEdit.h"
#include "VQLiveStateFriends.h"
#include "VQLiveStateHandler.h"
#include "VQLiveWebLink.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

// Paint indexes this table with m_iSubState, so the entries must stay in the order of the
// MessageSubState values.
const char* const VQLiveStateMessage::szMessageSubState[MESSAGE_SUBSTATES] = {
    "MESSAGE_BOX", "MESSAGE_READ", "MESSAGE_WRITE", "MESSAGE_SENDBOX", "MESSAGE_PROCESS", "MESSAGE_ERROR"};

namespace {

bool OpenOnDesktop(const char* url) { return vqlive::OpenWebLink(url); }

// Requests.
const int kAddFriend = vqlive::eAddUserFriend;
const int kGetFriends = vqlive::eGetUserFriends;
const int kConfirmFriend = vqlive::eConfirmUserFriend;
const int kGetHeaders = vqlive::eGetMessageHeader;
const int kReadMessage = vqlive::eReadMessage;
const int kSendMessage = vqlive::eOnlineMessage;
const int kDeleteMessage = vqlive::eDeleteMessage;
const int kGetSentHeaders = vqlive::eGetMySentMessageHeader;
const int kReadSent = vqlive::eReadMySentMessage;
const int kDeleteSent = vqlive::eDeleteMySentMessage;

// Message kinds of the service.
const int kKindPlain = 1;
const int kKindUser = 2;
const int kKindFriendRequest = 4;
const int kKindNews = 32;
// The kinds are single bits and 63 has the bits of 1, 2, 4 and 32 all set, so one header request
// covers every kind named above.
const int kAllKinds = 63;

// Texts.
const int kErrorTitle = 22;
const int kWriteTitle = 23;
const int kBodyTitle = 26;
const int kConfirmTitle = 38;
const int kInBoxTitle = 39;
const int kFromLabel = 40;
const int kToLabel = 41;
const int kSendText = 42;
const int kRecipientTitle = 150;
const int kAddFriendText = 151;
// The width the words above a button wrap at.
const int kTitleWidth = 74;
// How a notice dims the view beneath it.
const unsigned kDimTint = 0x80000000u;
const int kDeleteQuestion = 177;
const int kSentText = 178;
const int kNoRecipientText = 179;
const int kNoBodyText = 188;
const int kWriteText = 225;
const int kDeleteText = 227;
const int kSentBoxText = 233;
const int kNoticeTitle = 241;
const int kOpenLinkQuestion = 220;

const int kUnknownNameCode = 67;
const int kNoSuchUserCode = 58;

// The body box and its layout.
const int kBodyX = 85;
const int kBodyY = 115;
const int kBodyWidth = 225;
const int kBodyLines = 7;
const int kTrackLength = 154;
const int kBodyFont = 6;
const int kLinkFont = 3;
const int kAttentionFont = 8;
const int kDragStep = 2;
const int kGlideStep = 5;
const int kBlinkFrames = 15;

// A button of the screen's menus: id, rectangle, pictures and their offset,
// and a title text (-1 none).
struct ButtonSpec {
    int id, x, y, w, h, pic, selPic, dx, dy, title;
};
// kDeleteId appears here and in k_sentButtons. That works because the tables become separate menus
// and HandleList passes a touch to just one of them.
const ButtonSpec k_boxButtons[] = {{VQLiveStateMessage::kWriteId, 180, 250, 60, 60, 159, 160, 0, 0, kWriteText},
                                   {VQLiveStateMessage::kDeleteId, 257, 250, 60, 60, 161, 162, 0, 0, kDeleteText},
                                   {VQLiveStateMessage::kSentBoxId, 333, 250, 60, 60, 163, 164, 0, 0, kSentBoxText},
                                   {VQLiveStateMessage::kRefreshId, 338, 15, 60, 35, 165, 166, 0, -5, -1}};
const ButtonSpec k_sentButtons[] = {{VQLiveStateMessage::kDeleteId, 338, 250, 60, 60, 80, 81, 0, 230, -1}};
const ButtonSpec k_readButtons[] = {{VQLiveStateMessage::kReplyId, 333, 250, 60, 60, 89, 90, 0, 0, -1},
                                    {VQLiveStateMessage::kDeleteReadId, 338, 35, 45, 60, 80, 81, 0, 0, -1},
                                    {VQLiveStateMessage::kAddSenderId, 333, 180, 60, 60, 91, 92, 0, 0, -1}};
const ButtonSpec k_writeButtons[] = {
    {VQLiveStateMessage::kPickRecipientId, 338, 35, 60, 60, 131, 132, 0, 0, -1}};

// Turns a button table into a menu, with N deduced from the array so that adding a row needs no
// count elsewhere. The caller owns the returned menu; the destructor deletes the ones BuildMenus
// stores.
template <size_t N>
VQLiveMenu* MakeMenu(vqlive::VQZephnetObserver* observer, const ButtonSpec (&buttons)[N]) {
    VQLiveMenu* menu = new VQLiveMenu(0, 0);
    for (const ButtonSpec& b : buttons) {
        vqlive::_TouchRect r;
        r.Set(static_cast<int16_t>(b.x), static_cast<int16_t>(b.y), static_cast<int16_t>(b.w),
              static_cast<int16_t>(b.h));
        // A title of -1 gives the item an empty text, and the font and title position below are
        // then left alone as well.
        menu->AddMenuItem(observer, b.id, b.title >= 0 ? vqlive::GetString(b.title, -1) : "", r);
        VQLiveMenuItem* item = menu->GetItemById(b.id);
        item->SetPic(0, b.pic, b.dx, b.dy);
        item->SetSelPic(0, b.selPic, b.dx, b.dy);
        if (b.title >= 0) {
            item->SetFont(3, -1);
            // The words above a button may spread past its sides, short of
            // its neighbours' (77 apart): "Gesendet" needs more than 62.
            item->SetTitlePos(30, -3, vqlive::kAnchorHCenter | vqlive::kAnchorBottom, kTitleWidth);
        }
    }
    return menu;
}

bool Inside(int x, int y, int left, int top, int width, int height) {
    vqlive::_TouchRect r;
    r.Set(static_cast<int16_t>(left), static_cast<int16_t>(top), static_cast<int16_t>(width),
          static_cast<int16_t>(height));
    return r.Contain(vqlive::_TouchPoint{x, y});
}

// The right edge is 85 + 225 = 310, and all four borders count as inside. A touch that starts here
// scrolls or taps the body; one that starts outside goes on to the menus.
bool InBodyBox(int x, int y) { return x >= 85 && x <= 310 && y >= 115 && y <= 279; }

// The kinds that open in the reading view. For the others AfterRead asks a yes/no question
// instead, and OpenSelected refreshes the in box before reading them.
bool IsReadable(int kind) { return kind == kKindPlain || kind == kKindUser || kind == kKindNews; }

// One step of a glide towards 0.
int Slower(int v, int step) { return v > 0 ? v - step : v + step; }

}  // namespace

// Confirm opens links through this pointer, so another opener can be put in place without touching
// the state's code.
bool (*VQLiveStateMessage::m_pfnOpenLink)(const char* url) = OpenOnDesktop;

VQLiveStateMessage::VQLiveStateMessage(VQLiveStateHandler* handler, char* recipient)
    : VQLiveState(handler, true),
      m_iSubState(MESSAGE_BOX),
      m_iPrevSubState(MESSAGE_BOX),
      m_iSelMsg(-1),
      m_szTo(),
      m_pTarget(recipient),
      m_szTitle(),
      m_szBody(),
      m_szBodyView(),
      m_iRowHeight(46),
      m_iListTop(50),
      m_iListHeight(184),
      m_iThumbPos(0),
      m_iScroll(0),
      m_iLastScroll(0),
      m_iLastY(0),
      m_bTouching(false),
      m_bMoved(false),
      m_iVelocity(0),
      m_bDragThumb(false),
      m_bConfirmShown(false),
      m_pBoxMenu(nullptr),
      m_pReadMenu(nullptr),
      m_pWriteMenu(nullptr),
      m_pConfirmMenu(nullptr),
      m_pSentMenu(nullptr),
      m_bDeletePending(false),
      m_bSentNotice(false),
      m_bReadAfterRefresh(false),
      m_bFromSentBox(false),
      m_bLinkPending(false),
      m_iBodyLines(0),
      m_iLinkStart(-1),
      m_iLinkEnd(-1),
      m_pLinkText(nullptr),
      m_iLinkX0(0),
      m_iLinkY0(0),
      m_iLinkX1(0),
      m_iLinkY1(0),
      m_bLinkPressed(false) {
    // ShowBox and ShowError use the box without a null check, so one has to exist before the first
    // event or reply.
    if (!m_pMessageBox)
        m_pMessageBox = new CVQLiveMessageBox("", "");
    // With a recipient the screen starts in writing instead of the in box. m_pTarget then stays
    // non-null, which makes Back and the dismissed "sent" notice leave this state rather than
    // return to a list. The name itself is copied to m_szTo, cut to fit.
    if (recipient) {
        snprintf(m_szTo, sizeof m_szTo, "%s", recipient);
        EnableGo(true);
        m_iSubState = MESSAGE_WRITE;
    } else {
        EnableGo(false);
    }
    m_iPrevSubState = m_iSubState;
    // -1 means no selection. Any code that uses m_iSelMsg as a row must deal with an empty list
    // first, as the delete button does.
    m_iSelMsg = m_vq_message && m_vq_message->getMsgListCount() > 0 ? 0 : -1;
    if (VQLiveMenuItem* go = m_pMenu->GetItemById(kGoId))
        go->SetTitle(vqlive::GetString(kSendText, -1));
    // UpdateAnimation and the paint methods use the menus without null checks, so they must all
    // exist before the state is first updated or painted.
    BuildMenus();
}

VQLiveStateMessage::~VQLiveStateMessage() {
    delete m_pBoxMenu;
    delete m_pReadMenu;
    delete m_pWriteMenu;
    delete m_pConfirmMenu;
    delete m_pSentMenu;
    // FindLink allocates this copy with new char[], hence the array form; it is null when the last
    // body had no link.
    delete[] m_pLinkText;
}

void VQLiveStateMessage::BuildMenus() {
    m_pBoxMenu = MakeMenu(this, k_boxButtons);
    m_pSentMenu = MakeMenu(this, k_sentButtons);
    m_pReadMenu = MakeMenu(this, k_readButtons);
    m_pWriteMenu = MakeMenu(this, k_writeButtons);
    m_pConfirmMenu = CVQLiveMessageBox::GenerateConfirmMenu(this);
}

void VQLiveStateMessage::ShowItem(VQLiveMenu* menu, int id, bool on) {
    if (VQLiveMenuItem* item = menu->GetItemById(id))
        item->SetVisible(on);
}

// ---- state helpers

void VQLiveStateMessage::Process(MessageSubState previous) {
    // Marks a request as under way. HandleEvent swallows touches during MESSAGE_PROCESS, so a
    // second request can't be started from the screen, and the reply finds in m_iPrevSubState the
    // view it was sent from.
    m_iPrevSubState = previous;
    m_iSubState = MESSAGE_PROCESS;
}

// Raises the box over the view given as previous, which Paint draws dimmed beneath it and to which
// the answer or dismissal returns. With question set, m_bConfirmShown makes HandleError pass
// touches to the yes/no menu alone; without it, lifting the finger closes the box.
void VQLiveStateMessage::ShowBox(const char* title, const char* text, bool question, MessageSubState previous) {
    m_pMessageBox->SetTitle(title);
    m_pMessageBox->SetText(text);
    if (question)
        m_pMessageBox->SetButtonType(1);
    m_bConfirmShown = question;
    m_iPrevSubState = previous;
    m_iSubState = MESSAGE_ERROR;
}

// The previous sub-state stays as the request left it.
void VQLiveStateMessage::ShowError(int code) {
    // Unlike ShowBox this takes no previous view: Process has already stored the one the failed
    // request came from, so closing the error brings the person back there.
    m_pMessageBox->SetTitle(vqlive::GetString(kErrorTitle, -1));
    m_pMessageBox->SetText(GetErrorString(code));
    m_bConfirmShown = false;
    m_iSubState = MESSAGE_ERROR;
}

// Asks for the headers of all kinds; AfterInBox finishes the job when they arrive. Callers that
// want another view to return to on failure must change m_iPrevSubState after this call, as the
// reply to a sent message does.
void VQLiveStateMessage::RefreshInBox() {
    m_vq_message->SendGetMessageHeader(kAllKinds, 0, 0, 0);
    Process(MESSAGE_BOX);
}

// The reply switches to the sent box whatever previous is; previous only decides which view lies
// under an error box if the request fails.
void VQLiveStateMessage::FetchSentBox(MessageSubState previous) {
    m_vq_message->SendGetMySentMessageHeader(kKindUser, 0, 0);
    Process(previous);
}

// Counts the list entries whose read state is zero. It tests m_vq_message for null on each pass,
// so it gives 0 when there is no message object. While the sent box is loaded the count runs over
// that list, since both share it.
int VQLiveStateMessage::GetNewMsgCount() {
    int n = 0;
    for (int i = 0; m_vq_message && i < m_vq_message->getMsgListCount(); ++i)
        n += m_vq_message->getMsgReadState(i) ? 0 : 1;
    return n;
}

// The position of the message being read, kept by m_vq_message. It is separate from m_iSelMsg, the
// highlighted row, which the header replies reset.
int VQLiveStateMessage::ReadPosition() const { return m_vq_message->getCurrentMsgPosition(); }

// Turns a missing sender into an empty string, so callers can hand the result to strlen, strcmp
// and snprintf directly.
const char* VQLiveStateMessage::ReadSender() const {
    const char* sender = m_vq_message->getMsgSender(ReadPosition());
    return sender ? sender : "";
}

// ---- touch

bool VQLiveStateMessage::ToMenuAndBase(VQLiveMenu* menu, vqlive::_event event) {
    // The view's own menu gets the touch first; the base state sees it only if that menu did not
    // take it.
    if (menu && menu->HandleEvent(event))
        return true;
    return VQLiveState::HandleEvent(event);
}

bool VQLiveStateMessage::HandleEvent(vqlive::_event event) {
    switch (m_iSubState) {
    case MESSAGE_BOX:
    case MESSAGE_SENDBOX:
        return HandleList(event);
    case MESSAGE_READ:
        return HandleRead(event);
    case MESSAGE_WRITE:
        return HandleWrite(event);
    case MESSAGE_ERROR:
        return HandleError(event);
    default:
        return true;
    }
}

// The content follows the finger; a step above 2 px makes the release no tap.
void VQLiveStateMessage::DragStep(int y) {
    const int step = m_iLastY - y;
    // The offset before the move is kept so that UpdateAnimation can take the difference as the
    // glide speed.
    m_iLastScroll = m_iScroll;
    ChangeOffset(m_iScroll + step);
    if (abs(step) > kDragStep)
        m_bMoved = true;
    m_iLastY = y;
}

// Handles touches for both boxes. A touch that starts in the list area belongs to the list until
// release, even if the finger leaves it; the rest goes to the menu of the box on show. The first
// tap on a row selects it and a tap on the selected row opens it.
bool VQLiveStateMessage::HandleList(vqlive::_event event) {
    VQLiveMenu* menu = m_iSubState == MESSAGE_BOX ? m_pBoxMenu : m_pSentMenu;
    const int x = event.x;
    const int y = event.y;
    if (event.phase == vqlive::TOUCH_DOWN && y >= m_iListTop && y <= m_iListTop + m_iListHeight) {
        m_iLastY = y;
        m_bTouching = true;
        return true;
    }
    if (!m_bTouching || event.phase == vqlive::TOUCH_DOWN || event.phase == vqlive::TOUCH_NONE)
        return ToMenuAndBase(menu, event);
    if (event.phase == vqlive::TOUCH_HELD) {
        DragStep(y);
        return true;
    }
    m_bTouching = false;
    // A drag ends here without selecting a row. m_bMoved must be cleared now, or the next plain
    // tap would be taken for a drag.
    if (m_bMoved) {
        m_bMoved = false;
        return false;
    }
    if (Inside(x, y, 34, m_iListTop, 413, m_iListHeight)) {
        // Screen position to row: with the list top at 50, rows of 46 and a scroll of 46, a tap at
        // y = 150 gives (150 - 50 + 46) / 46 = 3. Taps below the last row give a number past the
        // count and are ignored.
        const int row = (y - m_iListTop + m_iScroll) / m_iRowHeight;
        if (row >= 0 && row < m_vq_message->getMsgListCount()) {
            if (row == m_iSelMsg)
                OpenSelected();
            else
                m_iSelMsg = row;
            m_iVelocity = 0;
        }
    }
    return true;
}

// Sends the read request for the selected row and records in m_bFromSentBox which box it came
// from. That flag later decides the From/To label, the delete request and where Back leads.
void VQLiveStateMessage::OpenSelected() {
    const int id = m_vq_message->getMsgID(m_iSelMsg);
    if (m_iSubState == MESSAGE_SENDBOX) {
        m_vq_message->SendReadMySentMessage(id);
        m_bFromSentBox = true;
        Process(MESSAGE_SENDBOX);
        return;
    }
    m_bFromSentBox = false;
    if (IsReadable(m_vq_message->getMsgType(m_iSelMsg))) {
        m_vq_message->SendReadMessage(id);
        Process(MESSAGE_BOX);
    } else {
        // Other kinds are read only after the list is fetched anew: the flag makes AfterInBox send
        // the read request once the headers are in.
        m_bReadAfterRefresh = true;
        RefreshInBox();
    }
}

bool VQLiveStateMessage::HandleRead(vqlive::_event event) {
    const int x = event.x;
    const int y = event.y;
    switch (event.phase) {
    case vqlive::TOUCH_DOWN:
        // The thumb is tested before the body box because the two overlap at x = 305 to 310. While
        // it is held m_bTouching stays false, so the thumb drag and the content drag never mix.
        if (Inside(x, y, 305, m_iThumbPos + 103, 30, 30)) {
            m_bDragThumb = true;
            return true;
        }
        if (!InBodyBox(x, y))
            return ToMenuAndBase(m_pReadMenu, event);
        m_iLastY = y;
        m_bTouching = true;
        // Remembers where the touch began; the release compares it with where it ended.
        m_bLinkPressed = IsTouchInLinkArea(x, y);
        return true;
    case vqlive::TOUCH_HELD:
        if (m_bDragThumb) {
            const int h = m_pHandler->GetFont(kBodyFont)->GetLineHeight();
            const int s = m_pHandler->GetFont(kBodyFont)->GetLineSpacing();
            // The reverse of the thumb formula in ChangeMsgBoxOffset. With 10 lines, line height
            // 20 and spacing 4 the range is 3 * 20 - 4 = 56, so a finger at y = 197 gives 77 * 56
            // / 154 = 28, half way. Values outside the range, also the negative one of a short
            // body, are clamped by ChangeOffset.
            ChangeOffset((y - 120) * ((m_iBodyLines - kBodyLines) * h - s) / kTrackLength);
            return true;
        }
        if (!m_bTouching)
            return ToMenuAndBase(m_pReadMenu, event);
        DragStep(y);
        return true;
    case vqlive::TOUCH_UP: {
        if (m_bDragThumb) {
            m_bDragThumb = false;
            return true;
        }
        if (!m_bTouching)
            return ToMenuAndBase(m_pReadMenu, event);
        m_bTouching = false;
        // Only a tap that began and ended on the link asks; nothing opens
        // it without the person's yes.
        const bool linkTap = m_bLinkPressed && !m_bMoved && IsTouchInLinkArea(x, y);
        m_bLinkPressed = false;
        if (linkTap) {
            // Confirm looks at this flag to know which question was answered, so it must be set
            // whenever the link question is raised.
            m_bLinkPending = true;
            char question[512];
            snprintf(question, sizeof question, "%s|%s", vqlive::GetString(kOpenLinkQuestion, -1), m_pLinkText);
            ShowBox(vqlive::GetString(kConfirmTitle, -1), question, true, MESSAGE_READ);
            return true;
        }
        if (m_bMoved) {
            m_bMoved = false;
            return false;
        }
        return true;
    }
    default:
        return ToMenuAndBase(m_pReadMenu, event);
    }
}

// Dragging in the body box scrolls the text, while a tap opens the text editor for the body. A
// release in the To field opens the same editor for the recipient.
bool VQLiveStateMessage::HandleWrite(vqlive::_event event) {
    const int x = event.x;
    const int y = event.y;
    switch (event.phase) {
    case vqlive::TOUCH_DOWN:
        if (InBodyBox(x, y)) {
            m_iLastY = y;
            m_bTouching = true;
            return true;
        }
        // The press goes to both the write menu and the base state, whatever the menu returns. In
        // ToMenuAndBase a press taken by the menu would stop there.
        m_pWriteMenu->HandleEvent(event);
        return VQLiveState::HandleEvent(event);
    case vqlive::TOUCH_HELD:
        if (!m_bTouching)
            return ToMenuAndBase(m_pWriteMenu, event);
        DragStep(y);
        return true;
    case vqlive::TOUCH_UP:
        if (m_bTouching) {
            m_bTouching = false;
            if (m_bMoved) {
                m_bMoved = false;
                return false;
            }
            if (Inside(x, y, 80, 100, 320, 160))
                PushEdit(kBodyTitle, m_szBody, kBodyBytes - 1);
            return true;
        }
        if (Inside(x, y, 107, 65, 270, 25)) {
            PushEdit(kRecipientTitle, m_szTo, kNameBytes - 1);
            return true;
        }
        return ToMenuAndBase(m_pWriteMenu, event);
    default:
        return ToMenuAndBase(m_pWriteMenu, event);
    }
}

bool VQLiveStateMessage::HandleError(vqlive::_event event) {
    // A question can only be answered through its menu; touches elsewhere do not close it.
    if (m_bConfirmShown)
        return m_pConfirmMenu->HandleEvent(event);
    if (event.phase != vqlive::TOUCH_UP)
        return VQLiveState::HandleEvent(event);
    m_iSubState = m_iPrevSubState;
    // Reached after a message to a preset recipient was sent: the notice is closed and the whole
    // state goes with it. Without a preset recipient, AfterInBox clears the flag itself and the in
    // box stays.
    if (m_pTarget && m_bSentNotice) {
        m_bSentNotice = false;
        m_pHandler->PopVQLiveState(true);
    }
    return true;
}

// Opens a text editor on a buffer of this object, so target must be m_szTo, m_szBody or another
// buffer that lives as long as the editor, and maxLength must leave room for the terminator. If
// the handler refuses the push the editor is still ours and is deleted here.
void VQLiveStateMessage::PushEdit(int title, char* target, unsigned maxLength) {
    VQLiveState* edit = new VQLiveStateEdit(m_pHandler, vqlive::GetString(title, -1), target, false, maxLength, false);
    if (!m_pHandler->PushVQLiveState(edit))
        delete edit;
}

// ---- buttons

void VQLiveStateMessage::StartWriting() {
    // Starts an empty message but leaves m_szTo alone: the callers set it first, to nothing for a
    // new message or to the sender for a reply.
    m_szTitle[0] = '\0';
    m_szBody[0] = '\0';
    EnableGo(true);
    m_iSubState = MESSAGE_WRITE;
    // Must follow the change of sub-state, since ChangeOffset chooses between list and body rules
    // by it.
    ChangeOffset(0);
}

// The title is the first line of the body, cut to the size of the title array less one. A body of
// "Hi", a line break and "there" gets the title "Hi"; one that starts with a line break gets an
// empty title.
void VQLiveStateMessage::MakeTitle(const char* body, char (&title)[kTitleBytes]) {
    const size_t n = strnlen(body, sizeof title - 1);
    memcpy(title, body, n);
    title[n] = '\0';
    title[strcspn(title, "\r\n")] = '\0';
}

// Checks recipient, name and body in that order and shows just the first problem, with the writing
// view beneath so nothing typed is lost. Title and body travel as base64, which is why
// DecodeInPlace is applied to user messages when they come back.
void VQLiveStateMessage::SendWritten() {
    const char* error = nullptr;
    if (!m_szTo[0])
        error = vqlive::GetString(kNoRecipientText, -1);
    else if (!CheckInput(m_szTo))
        error = GetErrorString(kUnknownNameCode);
    else if (!m_szBody[0])
        error = vqlive::GetString(kNoBodyText, -1);
    if (error) {
        ShowBox(vqlive::GetString(kErrorTitle, -1), error, false, MESSAGE_WRITE);
        return;
    }
    MakeTitle(m_szBody, m_szTitle);
    char* title = nullptr;
    char* body = nullptr;
    int titleLength = 0;
    int bodyLength = 0;
    vqlive::base64_encode(m_szTitle, static_cast<int>(strlen(m_szTitle)), title, titleLength);
    vqlive::base64_encode(m_szBody, static_cast<int>(strlen(m_szBody)), body, bodyLength);
    m_vq_message->SendOnlineMessage(m_szTo, kKindUser, title, body, bodyLength);
    // base64_encode hands back arrays that this method has to free, once the request has been
    // given them.
    delete[] title;
    delete[] body;
    Process(MESSAGE_WRITE);
}

void VQLiveStateMessage::OnMenuItemClicked(int id) {
    const int count = m_vq_message->getMsgListCount();
    switch (id) {
    case kBackId:
        // Back depends on the view. The in box leaves it to the base state, a message read from
        // the sent box goes back to that box, a preset recipient leaves the state, and everything
        // else returns to the in box. Both boxes are fetched again, not just redrawn.
        if (m_iSubState == MESSAGE_BOX)
            VQLiveState::OnMenuItemClicked(id);
        else if (m_iSubState == MESSAGE_READ && m_bFromSentBox)
            FetchSentBox(MESSAGE_SENDBOX);
        else if (m_pTarget)
            m_pHandler->PopVQLiveState(true);
        else {
            RefreshInBox();
            EnableGo(false);
        }
        return;
    case kGoId:
        if (m_iSubState == MESSAGE_WRITE)
            SendWritten();
        return;
    case kWriteId:
        m_szTo[0] = '\0';
        StartWriting();
        return;
    case kDeleteId:
    case kDeleteReadId:
        if (count > 0 && m_iSelMsg >= 0) {
            // The current sub-state is passed as the previous one before ShowBox replaces it.
            // Confirm uses it to tell a delete in the sent box from one in the in box.
            ShowBox(vqlive::GetString(kConfirmTitle, -1), vqlive::GetString(kDeleteQuestion, -1), true, m_iSubState);
            m_bDeletePending = true;
        }
        return;
    case kRefreshId:
        if (m_iSubState == MESSAGE_BOX)
            RefreshInBox();
        return;
    case kSentBoxId:
        FetchSentBox(MESSAGE_BOX);
        return;
    case kReplyId:
        // The button is hidden for a sender that does not fit.
        if (strlen(ReadSender()) < sizeof m_szTo)
            snprintf(m_szTo, sizeof m_szTo, "%s", ReadSender());
        StartWriting();
        return;
    case kAddSenderId:
        m_vq_userFriend->sendAddUserFriend(ReadSender(), vqlive::GetString(kAddFriendText, -1));
        // The reading view is stored as previous, so a success or a dismissed error both come back
        // to the message.
        Process(MESSAGE_READ);
        return;
    case kPickRecipientId:
        m_vq_userFriend->sendGetUserFriends(0, 0);
        // MESSAGE_WRITE as the previous view is what makes AfterFriendList open the friend picker;
        // the same request after a read message leads to the reading view.
        Process(MESSAGE_WRITE);
        return;
    case CVQLiveMessageBox::kConfirmYes:
    case CVQLiveMessageBox::kConfirmNo:
        Confirm(id == CVQLiveMessageBox::kConfirmYes);
        return;
    default:
        return;
    }
}

// One yes/no menu serves three questions, told apart by the pending flags: link first, then
// delete, then a friend request, which has no flag and is recognised by the kind of the message
// being read. Each flag is cleared at once so that the next answer is not taken for an old one.
void VQLiveStateMessage::Confirm(bool yes) {
    m_bConfirmShown = false;
    if (m_bLinkPending) {
        m_bLinkPending = false;
        if (yes && m_pLinkText)
            m_pfnOpenLink(m_pLinkText);
        m_iSubState = m_iPrevSubState;
        return;
    }
    if (m_bDeletePending) {
        m_bDeletePending = false;
        if (!yes) {
            m_iSubState = m_iPrevSubState;
            return;
        }
        const int id = m_vq_message->getMsgID(m_iSelMsg);
        // A message opened from the sent box has MESSAGE_READ as its previous view, so the
        // sub-state alone would not show that it is a sent one; m_bFromSentBox covers that case.
        if (m_iPrevSubState == MESSAGE_SENDBOX || m_bFromSentBox)
            m_vq_message->SendDeleteMySentMessage(id);
        else
            m_vq_message->SendDeleteMessage(id);
        Process(m_iPrevSubState);
        return;
    }
    if (m_vq_message->getMsgType(ReadPosition()) == kKindFriendRequest) {
        // The answer goes to the service either way, as 1 for yes and 0 for no. Its success reply
        // refreshes the in box.
        m_vq_userFriend->sendConfirmUserFriend(ReadSender(), yes ? 1 : 0);
        Process(m_iPrevSubState);
        return;
    }
    m_iSubState = m_iPrevSubState;
}

// ---- replies

void VQLiveStateMessage::DecodeInPlace(char* text) {
    if (!text)
        return;
    char* bytes = nullptr;
    int length = 0;
    vqlive::base64_decode(text, static_cast<int>(strlen(text)), bytes, length);
    // The decoded text fits in the old buffer because base64 turns 4 characters into at most 3
    // bytes: 8 characters give 6 bytes at most, leaving room for the terminator. If the decoder
    // returns no buffer the text stays as it was.
    if (bytes && length >= 0) {
        memcpy(text, bytes, static_cast<size_t>(length));
        text[length] = '\0';
    }
    delete[] bytes;
}

// Finds the first link in the body and keeps its own copy of it, for the question and for opening
// it after the answer. It must run after the body is decoded or cut, because m_iLinkStart and
// m_iLinkEnd are offsets into the final text.
void VQLiveStateMessage::FindLink() {
    const char* body = m_vq_message->getMsgBody();
    checkHttpLink(body, m_iLinkStart, m_iLinkEnd);
    delete[] m_pLinkText;
    m_pLinkText = nullptr;
    if (m_iLinkStart < 0)
        return;
    // m_iLinkEnd is one past the last character, so the difference is the length without the
    // terminator.
    const int n = m_iLinkEnd - m_iLinkStart;
    m_pLinkText = new char[n + 1];
    memcpy(m_pLinkText, body + m_iLinkStart, static_cast<size_t>(n));
    m_pLinkText[n] = '\0';
}

// The friend list is asked for in two situations, told apart by the previous view. From writing it
// opens the picker; from the in box it is the last step of opening a message, where the names
// decide which buttons the reading view offers.
void VQLiveStateMessage::AfterFriendList() {
    if (m_iPrevSubState == MESSAGE_WRITE) {
        m_iSubState = MESSAGE_WRITE;
        ChangeOffset(0);
        VQLiveState* picker = new VQLiveStateFriends(m_pHandler, m_szTo);
        // As in PushEdit, the new state is deleted here only when the handler did not accept it.
        if (!m_pHandler->PushVQLiveState(picker))
            delete picker;
        return;
    }
    if (m_iPrevSubState != MESSAGE_BOX)
        return;
    const char* sender = ReadSender();
    bool known = false;
    for (int i = 0; i < m_vq_userFriend->GetFriendsCount(); ++i) {
        const char* name = m_vq_userFriend->GetName(i);
        known = known || (name && strcmp(name, sender) == 0);
    }
    const char* own = m_vq_user->getUserName();
    // The person's own name counts as known, so nobody is offered to add themselves.
    known = known || (own && strcmp(own, sender) == 0);
    const int kind = m_vq_message->getMsgType(ReadPosition());
    const bool answerable = kind != kKindPlain && kind != kKindNews;
    // Of the kinds that reach this point only user messages can be answered. Reply also needs a
    // sender shorter than m_szTo, so that the name and its terminator fit.
    ShowItem(m_pReadMenu, kReplyId, answerable && strlen(sender) < sizeof m_szTo);
    ShowItem(m_pReadMenu, kAddSenderId, answerable && !known);
    // The sub-state must be MESSAGE_READ before ChangeOffset(0): only then does ChangeMsgBoxOffset
    // work out where the link lies on the screen.
    m_iSubState = MESSAGE_READ;
    ChangeOffset(0);
}

void VQLiveStateMessage::AfterInBox() {
    for (int i = 0; i < m_vq_message->getMsgListCount(); ++i) {
        // Only user messages have encoded titles here; decoding the others would garble them. The
        // sent box decodes each title because it is requested for kKindUser alone.
        if (m_vq_message->getMsgType(i) == kKindUser)
            DecodeInPlace(m_vq_message->getMsgTitleBuffer(i));
    }
    m_iSubState = MESSAGE_BOX;
    EnableGo(false);
    // Second half of opening a message that is not directly readable. The request needs the row
    // chosen earlier, so it has to go out before the selection is reset at the end.
    if (m_bReadAfterRefresh) {
        m_bReadAfterRefresh = false;
        m_vq_message->SendReadMessage(m_vq_message->getMsgID(m_iSelMsg));
        Process(MESSAGE_BOX);
    }
    if (m_bSentNotice) {
        // The notice replaces the sub-state set above and puts the in box beneath it.
        ShowBox(vqlive::GetString(kNoticeTitle, -1), vqlive::GetString(kSentText, -1), false, MESSAGE_BOX);
        m_bSentNotice = false;
    }
    m_iScroll = 0;
    m_iVelocity = 0;
    m_iSelMsg = m_vq_message->getMsgListCount() > 0 ? 0 : -1;
}

// Makes the body of an in-box message ready for show. Readable kinds then ask for the friend list,
// and the reading view appears only when AfterFriendList has run; other kinds go straight to a
// yes/no question over the in box.
void VQLiveStateMessage::AfterRead() {
    const int kind = m_vq_message->getMsgType(ReadPosition());
    char* body = m_vq_message->getMsgBodyBuffer();
    if (kind == kKindUser)
        DecodeInPlace(body);
    else if (body)
        body[strcspn(body, "|")] = '\0';  // the reply's field separator
    if (IsReadable(kind)) {
        m_vq_userFriend->sendGetUserFriends(0, 0);
    } else {
        // A friend request's words are its sender's game's, in the sender's
        // language: the reader reads them in their own. The title says
        // whose it is.
        char from[96];
        snprintf(from, sizeof from, "%s %s", vqlive::GetString(kFromLabel, -1), ReadSender());
        ShowBox(from, vqlive::ReadersText(kAddFriendText, m_vq_message->getMsgBody()), true, MESSAGE_BOX);
    }
    FindLink();
}

// Routes each reply to its next step; some steps send a further request and stay in
// MESSAGE_PROCESS. Replies this state does not know go to the base state.
void VQLiveStateMessage::OnRequestSuccess(int id, char* data, int length) {
    switch (id) {
    case kAddFriend:
        m_iSubState = MESSAGE_READ;
        ChangeOffset(0);
        return;
    case kGetFriends:
        AfterFriendList();
        return;
    case kConfirmFriend:
        RefreshInBox();
        return;
    case kGetHeaders:
        AfterInBox();
        return;
    case kReadMessage:
        AfterRead();
        return;
    case kSendMessage:
        m_bSentNotice = true;
        if (m_pTarget)
            ShowBox(vqlive::GetString(kNoticeTitle, -1), vqlive::GetString(kSentText, -1), false, MESSAGE_WRITE);
        else
            RefreshInBox();
        // RefreshInBox has just set the previous view to the in box. Putting writing back means
        // that if the refresh fails, closing the error returns to the writing view.
        m_iPrevSubState = MESSAGE_WRITE;
        return;
    case kDeleteMessage:
        if (m_iPrevSubState == MESSAGE_BOX || m_iPrevSubState == MESSAGE_READ)
            RefreshInBox();
        return;
    case kGetSentHeaders:
        m_bFromSentBox = false;
        for (int i = 0; i < m_vq_message->getMsgListCount(); ++i)
            DecodeInPlace(m_vq_message->getMsgTitleBuffer(i));
        m_iSubState = MESSAGE_SENDBOX;
        ChangeOffset(0);
        m_iSelMsg = m_vq_message->getMsgListCount() > 0 ? 0 : -1;
        return;
    case kReadSent:
        // The order matters: the body is decoded before the link is searched, and the link is
        // found before ChangeOffset computes its place, which it does only in MESSAGE_READ. A sent
        // message offers neither reply nor add.
        m_iSubState = MESSAGE_READ;
        ShowItem(m_pReadMenu, kReplyId, false);
        ShowItem(m_pReadMenu, kAddSenderId, false);
        DecodeInPlace(m_vq_message->getMsgBodyBuffer());
        FindLink();
        ChangeOffset(0);
        return;
    case kDeleteSent:
        FetchSentBox(MESSAGE_SENDBOX);
        return;
    default:
        VQLiveState::OnRequestSuccess(id, data, length);
        return;
    }
}

// Shows an error box for each failed request except the keep-alive one, which fails silently here.
// Failures with their own trace end in this method; the friend list and unlisted requests are also
// passed to the base state.
void VQLiveStateMessage::OnRequestFailure(int id, int code) {
    if (id != kKeepAliveRequest)
        ShowError(id == kSendMessage && code == kNoSuchUserCode ? kUnknownNameCode : code);
    const char* trace = nullptr;
    switch (id) {
    case kAddFriend:
        trace = "[VQLiveStateMessage] Add Friend Failed!\n";
        break;
    case kConfirmFriend:
        trace = "[VQLiveStateMessage] Confirm Friend Failed!\n";
        break;
    case kGetHeaders:
        trace = "[VQLiveStateMessage] Reget Message Failed!\n";
        break;
    case kReadMessage:
        trace = "[VQLiveStateMessage] Get Message Failed!\n";
        break;
    case kSendMessage:
        trace = "[VQLiveStateMessage] Send Message Failed!\n";
        break;
    case kDeleteMessage:
        trace = "[VQLiveStateMessage] Del Message Failed!\n";
        break;
    case kGetFriends:
        vqlive::ZN_DEBUG_OUT("[VQLiveStateMessage] Get friends list Failed!\n");
        break;
    default:
        break;
    }
    if (trace) {
        vqlive::ZN_DEBUG_OUT(trace);
        return;
    }
    VQLiveState::OnRequestFailure(id, code);
}

// ---- frame

void VQLiveStateMessage::UpdateAnimation() {
    // Gliding is only for the views that scroll; in the waiting and box sub-states the speed is
    // left as it is.
    const bool scrolled = ListView() || m_iSubState == MESSAGE_READ || m_iSubState == MESSAGE_WRITE;
    int& v = m_iVelocity;
    if (!scrolled) {
    } else if (m_bTouching) {
        // The speed is the distance moved since the last frame. Holding the finger still for a
        // frame makes it 0, so releasing after a pause starts no glide.
        v = m_iScroll - m_iLastScroll;
        m_iLastScroll = m_iScroll;
    } else if (v != 0 && abs(v) <= kGlideStep) {
        // The slow end of a glide. The speed drops by 1 a frame but stays at 1 or -1 until the
        // offset is a multiple of the row height, so a list comes to rest with whole rows. Both
        // ends of a list are such multiples, so the glide stops there too.
        ChangeOffset(m_iScroll + v);
        // Creep to a row boundary, then rest.
        if (m_iScroll % m_iRowHeight != 0)
            v = abs(v) > 1 ? Slower(v, 1) : v;
        else
            v = 0;
    } else if (abs(v) > kGlideStep) {
        // The fast part: a speed of 12 moves 12, then 7, and at 2 the slow branch takes over.
        // Slower keeps the sign, so gliding upwards works the same way.
        ChangeOffset(m_iScroll + v);
        v = Slower(v, kGlideStep);
    }
    for (VQLiveMenu* menu : {m_pBoxMenu, m_pReadMenu, m_pWriteMenu, m_pConfirmMenu, m_pSentMenu})
        menu->Update();
    VQLiveState::UpdateAnimation();
}

// Draws a view by name for use beneath a box. It returns false for the waiting and box sub-states,
// which have no view of their own, and Paint then skips the dimming.
bool VQLiveStateMessage::PaintView(MessageSubState view) {
    switch (view) {
    case MESSAGE_BOX: PaintMessageBox(); return true;
    case MESSAGE_READ: PaintMessageRead(); return true;
    case MESSAGE_WRITE: PaintMessageWrite(); return true;
    case MESSAGE_SENDBOX: PaintMessageSendBox(); return true;
    default: return false;
    }
}

void VQLiveStateMessage::Paint() {
    printf("%s\n", szMessageSubState[m_iSubState]);
    m_pHandler->ClearScreen();
    switch (m_iSubState) {
    case MESSAGE_BOX:
        PaintMessageBox();
        break;
    case MESSAGE_READ:
        PaintMessageRead();
        break;
    case MESSAGE_WRITE:
        PaintMessageWrite();
        break;
    case MESSAGE_SENDBOX:
        PaintMessageSendBox();
        break;
    case MESSAGE_PROCESS:
        PaintLoading();
        break;
    case MESSAGE_ERROR:
        // The notice stands over the dimmed view it was raised on.
        if (PaintView(m_iPrevSubState))
            PaintDim(kDimTint);
        m_pMessageBox->Repaint(m_pHandler);
        if (m_bConfirmShown)
            m_pConfirmMenu->Repaint(m_pHandler);
        break;
    default:
        break;
    }
}

// ---- dates

namespace {

// Up to six numbers of a time text; missing ones stay 0.
void ReadTimeNumbers(const char* time, int (&numbers)[6]) {
    // Splits at '-', ':', '/' and blanks, so "4-12/7" gives 4, 12, 7, 0, 0, 0. Blanks before a
    // number are skipped, so a wider gap does not count as a zero. A token is cut to 15 characters
    // to fit its buffer.
    int n = 0;
    const char* p = time;
    while (n < 6 && *p) {
        while (*p == ' ')
            ++p;
        const size_t len = strcspn(p, "-: /");
        char token[16] = "";
        snprintf(token, sizeof token, "%.*s", static_cast<int>(len < 15 ? len : 15), p);
        numbers[n++] = static_cast<int16_t>(atoi(token));
        p += len;
        if (*p)
            ++p;
    }
}

// A number with its leading "0" when it is 9 or less.
const char* Pad(int v) { return v <= 9 ? "0" : ""; }

}  // namespace

// Writes the time in the order of the language. For month 3 and day 9, language 2 starts with
// "09.03.", languages 3 to 5 with "09/03/" and the others with "03/09/". A null or empty time
// leaves out untouched, so callers must give it a value first, as PaintRows does with "".
void VQLiveStateMessage::FormatDate(const char* time, char* out, int size, int language) {
    if (!time || !*time || !out || size <= 0)
        return;
    int v[6] = {0, 0, 0, 0, 0, 0};
    ReadTimeNumbers(time, v);
    const int year = v[0], month = v[1], day = v[2], hour = v[3], minute = v[4], second = v[5];
    // English first: the month leads. Unknown languages read English.
    int first = month, second2 = day;
    const char* format = "%s%d/%s%d/%s%d %s%d:%s%d:%s%d";
    if (language == 2) {
        first = day;
        second2 = month;
        format = "%s%d.%s%d.%s%d %s%d:%s%d:%s%d";
    } else if (language >= 3 && language <= 5) {
        first = day;
        second2 = month;
    }
    snprintf(out, static_cast<size_t>(size), format, Pad(first), first, Pad(second2), second2, Pad(year), year,
             Pad(hour), hour, Pad(minute), minute, Pad(second), second);
}

// A language of -1 stands for the one the handler is set to.
void VQLiveStateMessage::GetDateTimeStrByLang(const char* time, char* out, int size, int language) {
    FormatDate(time, out, size, language == -1 ? m_pHandler->GetLanguage() : language);
}

// ---- links

namespace {

// True when the 7 characters at text are "http://" in any letter case.
bool IsHttpAt(const char* text) {
    // Stops at the first character that differs, and the terminating zero always differs, so a
    // short text is not read past its end. A scheme with an "s" before the colon fails at the
    // fifth character.
    static const char kScheme[] = "http://";
    for (int j = 0; j < 7; ++j) {
        char c = text[j];
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        if (c != kScheme[j])
            return false;
    }
    return true;
}

}  // namespace

// A scheme followed at once by a space is no link: the search goes on.
void VQLiveStateMessage::checkHttpLink(const char* text, int& start, int& end) {
    start = -1;
    end = -1;
    if (!text)
        return;
    const int length = static_cast<int>(strlen(text));
    // The bound leaves at least one character after the 7 of the scheme. With 4 characters before
    // the scheme and 3 after it up to a blank, start is 4 and end is 4 + 7 + 3 = 14, one past the
    // link.
    for (int i = 0; i < length - 7; ++i) {
        if (!IsHttpAt(text + i))
            continue;
        const int stop = i + 7 + static_cast<int>(strcspn(text + i + 7, "\t\n\r "));
        if (stop > i + 7) {
            start = i;
            end = stop;
            return;
        }
    }
}

// Tests a touch against the link's place as ChangeMsgBoxOffset last stored it, so it follows the
// scrolling. The comparisons are strict: a touch exactly on a border between lines is outside.
bool VQLiveStateMessage::IsTouchInLinkArea(int x, int y) {
    if (m_iLinkStart < 0)
        return false;
    const int h = m_pHandler->GetFont(kLinkFont)->GetLineHeight();
    if (h <= 0)
        return false;
    const int n = (m_iLinkY1 - m_iLinkY0) / h;
    if (n == 0)
        return m_iLinkX0 < x && x < m_iLinkX1 && m_iLinkY0 < y && y < m_iLinkY0 + h;
    // A link over several lines covers three shapes: the first line from its start to the right
    // edge, full lines between, and the last line up to its end. With height 20, a start at y =
    // 115 and an end at 155, the middle part is 135 to 155; with two lines it is empty.
    const bool first = m_iLinkX0 < x && x <= 309 && m_iLinkY0 < y && y < m_iLinkY0 + h;
    const bool middle = 85 < x && x <= 309 && m_iLinkY0 + h < y && y < m_iLinkY1;
    const bool last = 85 < x && x < m_iLinkX1 && m_iLinkY1 < y && y < m_iLinkY1 + h;
    return first || middle || last;
}

// ---- scrolling

void VQLiveStateMessage::ChangeOffset(int offset) {
    // During a wait or a box the offset still belongs to the view beneath, so the previous
    // sub-state decides which rules apply.
    MessageSubState view = m_iSubState;
    if (view == MESSAGE_PROCESS || view == MESSAGE_ERROR)
        view = m_iPrevSubState;
    if (view == MESSAGE_READ || view == MESSAGE_WRITE) {
        CountBodyLines();
        ChangeMsgBoxOffset(offset, m_iBodyLines, kBodyLines, m_pHandler->GetFont(kBodyFont), kTrackLength);
        return;
    }
    const int n = m_vq_message->getMsgListCount();
    int o = offset;
    // Four rows of 46 fill the list height of 184, so the last offset is the one that puts the
    // fourth-last row on top: 10 messages give (10 - 4) * 46 = 276.
    if (o < 0 || n <= 3)
        o = 0;
    else if (o > (n - 4) * m_iRowHeight)
        o = (n - 4) * m_iRowHeight;
    m_iScroll = o < 0 ? 0 : o;
}

// A body of 7 lines or fewer never moves (the range would be negative).
void VQLiveStateMessage::ChangeMsgBoxOffset(int offset, int lines, int visibleLines, CVQLiveFont* font,
                                            int trackLength) {
    const int h = font ? font->GetLineHeight() : 0;
    const int s = font ? font->GetLineSpacing() : 0;
    // The pixels hidden below the visible lines, without the spacing after the last one.
    const int range = (lines - visibleLines) * h - s;
    int o = offset;
    if (o < 0 || lines <= visibleLines || range <= 0)
        o = 0;
    else if (o > range)
        o = range;
    m_iScroll = o;
    if (m_iSubState == MESSAGE_READ && m_iLinkStart >= 0 && font) {
        int at[4] = {0, 0, 0, 0};
        // The link is laid out again at each offset change, from the top of the body moved up by
        // the scroll. Touch test and underline both rely on these four values.
        font->InitLinkPosition(m_vq_message->getMsgBody(), kBodyX, kBodyY - m_iScroll, kBodyWidth, m_iLinkStart,
                               m_iLinkEnd, at);
        m_iLinkX0 = at[0];
        m_iLinkY0 = at[1];
        m_iLinkX1 = at[2];
        m_iLinkY1 = at[3];
    }
    // Maps the offset to the track: 28 of a range of 56 gives 154 * 28 / 56 = 77. The test for a
    // positive range also keeps the division from hitting zero.
    m_iThumbPos = lines > visibleLines && range > 0 ? trackLength * o / range : 0;
}

// The body as laid out in the reading or writing view; a user's message is
// followed by the service's attention text.
void VQLiveStateMessage::CountBodyLines() {
    CVQLiveFont* font = m_pHandler->GetFont(kBodyFont);
    const bool reading = m_iSubState != MESSAGE_WRITE && m_iPrevSubState != MESSAGE_WRITE;
    if (!reading) {
        // The view text includes the blinking cursor, which can add a line when the last one is
        // full; before the first paint it is empty and the plain body is counted.
        m_iBodyLines = font->InitPage(m_szBodyView[0] ? m_szBodyView : m_szBody, kBodyWidth);
        return;
    }
    m_iBodyLines = font->InitPage(m_vq_message->getMsgBody(), kBodyWidth);
    if (!m_bFromSentBox && m_vq_message->getMsgType(ReadPosition()) == kKindUser)
        m_iBodyLines += m_pHandler->GetFont(kAttentionFont)->InitPage(m_vq_user->getAttention(), kBodyWidth) + 3;
}

// ---- views

// The background, the title bar and the view's title.
void VQLiveStateMessage::PaintHeader(int title) {
    vqlive::CVQLiveGraphics* g = m_pHandler->GetGraphics();
    CVQLiveASprite* menu = m_pHandler->GetASprite(0);
    menu->PaintFrame(g, 0, 0, 0, 0);
    menu->PaintFrame(g, 130, 0, 0, 0);
    m_pHandler->GetFont(2)->DrawString(g, vqlive::GetString(title, -1), 65, 28, vqlive::kAnchorLeft | vqlive::kAnchorTop);
}

// Draws either box from the shared list; only positions, fonts and the read marks differ. In the
// sent box no row counts as read and no read or unread picture is drawn.
void VQLiveStateMessage::PaintRows(bool sent) {
    vqlive::CVQLiveGraphics* g = m_pHandler->GetGraphics();
    CVQLiveASprite* menu = m_pHandler->GetASprite(0);
    PaintHeader(sent ? kSentBoxText : kInBoxTitle);
    // Row places of the in box and the sent box.
    const int selY = sent ? 58 : 50, textY = sent ? 82 : 74, sepY = sent ? 55 : 47;
    const int nameX = sent ? 40 : 55, titleX = sent ? 120 : 135, titleW = sent ? 200 : 160, dateX = sent ? 355 : 350;
    const int n = m_vq_message->getMsgListCount();
    g->SetClip(0, m_iListTop, 400, m_iListHeight);
    int y = -m_iScroll;
    for (int i = 0; i < n && y < m_iListHeight; ++i) {
        // Rows above the view are skipped but still advance y. With a scroll of 92, row 0 is
        // skipped, row 1 touches the top edge and the loop ends after row 5; the clip cuts off
        // what sticks out.
        if (y + m_iRowHeight >= 0) {
            const bool read = !sent && m_vq_message->getMsgReadState(i);
            // The highlight comes before the texts so that it lies beneath them.
            if (i == m_iSelMsg)
                menu->PaintFrame(g, 274, 0, y + selY, 0);
            CVQLiveFont* nameFont = m_pHandler->GetFont(read ? 7 : 4);
            CVQLiveFont* titleFont = m_pHandler->GetFont(read ? 8 : 6);
            CVQLiveFont* dateFont = m_pHandler->GetFont(read ? 9 : 3);
            if (read) {
                dateFont->SetFontColor(0x4F662600u);
                menu->PaintFrame(g, 153, 10, y + 57, 0);
            } else if (!sent) {
                menu->PaintFrame(g, 154, 10, y + 62, 0);
            }
            nameFont->DrawString(g, m_vq_message->getMsgSender(i), nameX, y + textY,
                                 vqlive::kAnchorLeft | vqlive::kAnchorVCenter, 90);
            const char* title = vqlive::ReadersText(kAddFriendText, m_vq_message->getMsgTitle(i));
            titleFont->InitPage(title, titleW);
            titleFont->DrawPage(g, title, titleX, y + textY, vqlive::kAnchorLeft | vqlive::kAnchorVCenter, 2);
            char date[kDateBytes] = "";
            GetDateTimeStrByLang(m_vq_message->getMsgCreatedTime(i), date, sizeof date, -1);
            dateFont->InitPage(date, 90);
            dateFont->DrawPage(g, date, dateX, y + textY, vqlive::kAnchorHCenter | vqlive::kAnchorVCenter, 0);
        }
        y += m_iRowHeight;
        menu->PaintFrame(g, 97, 0, y + sepY, 0);
    }
    g->ResetClip();
    // This picture and the next show only while there are rows above or below the visible ones.
    // They lie outside the list area, so the clip is lifted first.
    if (m_iScroll > 0)
        menu->PaintFrame(g, 155, 0, -3, 0);
    if (m_iScroll < (n - 4) * m_iRowHeight)
        menu->PaintFrame(g, 157, 0, 0, 0);
    (sent ? m_pSentMenu : m_pBoxMenu)->Repaint(m_pHandler);
    VQLiveState::Paint();
}

void VQLiveStateMessage::PaintMessageBox() { PaintRows(false); }

void VQLiveStateMessage::PaintMessageSendBox() { PaintRows(true); }

// Draws one line under each text line the link covers, using the stored link position. The
// caller's clip cuts off what has scrolled out of the body box.
void VQLiveStateMessage::PaintLinkUnderline() {
    if (m_iLinkStart < 0)
        return;
    vqlive::CVQLiveGraphics* g = m_pHandler->GetGraphics();
    CVQLiveFont* font = m_pHandler->GetFont(kBodyFont);
    const int h = font->GetLineHeight();
    const int s = font->GetLineSpacing();
    if (h <= 0)
        return;
    const int n = (m_iLinkY1 - m_iLinkY0) / h;
    g->SetARGBColor(0xFF000000u);
    if (n == 0) {
        g->DrawLine(m_iLinkX0, m_iLinkY0 + h - s, m_iLinkX1, m_iLinkY1 + h - s);
        return;
    }
    g->DrawLine(m_iLinkX0, m_iLinkY0 + h - s, 310, m_iLinkY0 + h - s);
    // The full lines between first and last. With height 20, spacing 4, a start at y = 115 and an
    // end at 155, the first underline is at 131, this loop draws one at 151 and the last is at
    // 171.
    for (int i = 1; i < n; ++i)
        g->DrawLine(85, m_iLinkY0 + (i + 1) * h - s, 310, m_iLinkY0 + (i + 1) * h - s);
    g->DrawLine(85, m_iLinkY1 + h - s, m_iLinkX1, m_iLinkY1 + h - s);
}

void VQLiveStateMessage::PaintMessageRead() {
    vqlive::CVQLiveGraphics* g = m_pHandler->GetGraphics();
    CVQLiveASprite* menu = m_pHandler->GetASprite(0);
    CVQLiveFont* font = m_pHandler->GetFont(kBodyFont);
    PaintHeader(kBodyTitle);
    menu->PaintFrame(g, 97, 0, 90, 0);
    font->DrawString(g, vqlive::GetString(m_bFromSentBox ? kToLabel : kFromLabel, -1), 78, 70,
                     vqlive::kAnchorRight | vqlive::kAnchorVCenter);
    font->DrawString(g, ReadSender(), 85, 70, vqlive::kAnchorLeft | vqlive::kAnchorVCenter);
    menu->PaintFrame(g, 134, 0, 0, 0);
    CountBodyLines();
    const char* body = m_vq_message->getMsgBody();
    // Counted again without the attention text, because that text is placed below the body's own
    // lines; m_iBodyLines holds the sum of both and decides about scrolling.
    const int bodyLines = font->InitPage(body, kBodyWidth);
    const bool userKind = !m_bFromSentBox && m_vq_message->getMsgType(ReadPosition()) == kKindUser;
    const bool scrolls = m_iBodyLines > kBodyLines;
    // A body that fits is drawn from the top even if the shared offset still holds a value.
    const int top = kBodyY - (scrolls ? m_iScroll : 0);
    g->SetClip(kBodyX, kBodyY, 240, 159);
    PaintLinkUnderline();
    font->DrawPage(g, body, kBodyX, top, vqlive::kAnchorLeft | vqlive::kAnchorTop, 0);
    if (userKind) {
        CVQLiveFont* attention = m_pHandler->GetFont(kAttentionFont);
        attention->InitPage(m_vq_user->getAttention(), kBodyWidth);
        attention->DrawPage(g, m_vq_user->getAttention(), kBodyX, top + (bodyLines + 3) * font->GetLineHeight(),
                            vqlive::kAnchorLeft | vqlive::kAnchorTop, 0);
    }
    if (scrolls)
        PaintHScoreBar();
    g->ResetClip();
    m_pReadMenu->Repaint(m_pHandler);
    VQLiveState::Paint();
}

void VQLiveStateMessage::PaintMessageWrite() {
    vqlive::CVQLiveGraphics* g = m_pHandler->GetGraphics();
    CVQLiveASprite* menu = m_pHandler->GetASprite(0);
    CVQLiveFont* font = m_pHandler->GetFont(kBodyFont);
    PaintHeader(kWriteTitle);
    menu->PaintFrame(g, 97, 0, 100, 0);
    font->DrawString(g, vqlive::GetString(kToLabel, -1), 58, 80, vqlive::kAnchorRight | vqlive::kAnchorVCenter);
    menu->PaintFrame(g, 133, 0, 0, 0);
    font->DrawString(g, m_szTo, 85, 80, vqlive::kAnchorLeft | vqlive::kAnchorVCenter, 205);
    menu->PaintFrame(g, 134, 0, 0, 0);
    // The cursor blinks every 15 frames.
    const bool cursor = (m_frameCount / kBlinkFrames) % 2 == 0;
    // The cursor is part of the text, so it wraps and scrolls along with it. m_szBody itself stays
    // free of it, since that is what gets sent.
    snprintf(m_szBodyView, sizeof m_szBodyView, "%s%s", m_szBody, cursor ? "|" : "");
    m_iBodyLines = font->InitPage(m_szBodyView, kBodyWidth);
    const bool scrolls = m_iBodyLines > kBodyLines;
    g->SetClip(kBodyX, kBodyY, 240, 159);
    font->DrawPage(g, m_szBodyView, kBodyX, kBodyY - (scrolls ? m_iScroll : 0),
                   vqlive::kAnchorLeft | vqlive::kAnchorTop, 0);
    if (scrolls)
        PaintHScoreBar();
    g->ResetClip();
    m_pWriteMenu->Repaint(m_pHandler);
    VQLiveState::Paint();
}

// Sets and lifts its own clip, which also ends the caller's clip on the body box. It therefore has
// to come after everything that must be cut to that box.
void VQLiveStateMessage::PaintHScoreBar() {
    vqlive::CVQLiveGraphics* g = m_pHandler->GetGraphics();
    CVQLiveASprite* menu = m_pHandler->GetASprite(0);
    g->SetClip(85, 120, 240, 154);
    menu->PaintFrame(g, 185, 316, 110, 0);
    g->ResetClip();
    menu->PaintFrame(g, 101, 310, m_iThumbPos + 110, 0);
}
