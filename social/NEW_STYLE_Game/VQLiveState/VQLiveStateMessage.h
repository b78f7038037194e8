// The messages screen: the in-box and sent-box lists, reading a message
// (with its first web link underlined), writing and replying, deleting,
// answering a friend request, and adding a message's sender as a friend.
#pragma once

#include "VQLiveState.h"

class CVQLiveFont;

class VQLiveStateMessage : public VQLiveState {
public:
    enum MessageSubState {
        MESSAGE_BOX,
        MESSAGE_READ,
        MESSAGE_WRITE,
        MESSAGE_SENDBOX,
        MESSAGE_PROCESS,
        MESSAGE_ERROR,
        MESSAGE_SUBSTATES
    };
    static const char* const szMessageSubState[MESSAGE_SUBSTATES];

    // Button ids.
    static constexpr int kWriteId = 2048;
    static constexpr int kDeleteId = 2049;
    static constexpr int kRefreshId = 2052;
    static constexpr int kSentBoxId = 2053;
    static constexpr int kReplyId = 2304;
    static constexpr int kDeleteReadId = 2305;
    static constexpr int kAddSenderId = 2306;
    static constexpr int kPickRecipientId = 2817;

    static constexpr int kNameBytes = 16;
    static constexpr int kTitleBytes = 32;
    static constexpr int kBodyBytes = 180;
    static constexpr int kBodyViewBytes = 181;
    static constexpr int kDateBytes = 32;

    // Hands a confirmed web link to the desktop; tests put a recorder here.
    static bool (*m_pfnOpenLink)(const char* url);

    // recipient null opens the in box; else the writing view to that name,
    // and the screen closes once the message is sent.
    VQLiveStateMessage(VQLiveStateHandler* handler, char* recipient);
    ~VQLiveStateMessage() override;

    bool HandleEvent(vqlive::_event event) override;
    void Paint() override;
    void UpdateAnimation() override;
    void OnMenuItemClicked(int id) override;
    void OnRequestSuccess(int id, char* data, int length) override;
    void OnRequestFailure(int id, int code) override;
    void SwitchState() override {}
    int State() override { return VQLIVE_STATE_MESSAGES; }
    bool IsProcess() override { return m_iSubState == MESSAGE_PROCESS; }

    // Messages of the fetched list not read yet.
    static int GetNewMsgCount();
    // The date of a service time "YYYY-MM-DD hh:mm:ss" in the language's
    // order; -1 is the screen's language, and any language not known is
    // English. Nothing is written for a null or empty time, a null out or
    // size 0.
    void GetDateTimeStrByLang(const char* time, char* out, int size, int language);
    static void FormatDate(const char* time, char* out, int size, int language);
    // The first "http://" link of a text as [start, end); -1 and -1 when none.
    static void checkHttpLink(const char* text, int& start, int& end);
    bool IsTouchInLinkArea(int x, int y);
    void ChangeOffset(int offset);
    void ChangeMsgBoxOffset(int offset, int lines, int visibleLines, CVQLiveFont* font, int trackLength);

    void PaintMessageBox();
    // Paints a view of the screen (in-box, read, write, sent box); false for
    // a sub-state that is not one.
    bool PaintView(MessageSubState view);
    void PaintMessageSendBox();
    void PaintMessageRead();
    void PaintMessageWrite();
    void PaintHScoreBar();

    int GetSubState() const { return m_iSubState; }
    int GetPrevSubState() const { return m_iPrevSubState; }
    int GetSelMsg() const { return m_iSelMsg; }
    int GetScroll() const { return m_iScroll; }
    int GetVelocity() const { return m_iVelocity; }
    const char* GetTo() const { return m_szTo; }
    const char* GetTitle() const { return m_szTitle; }
    const char* GetLinkText() const { return m_pLinkText; }
    VQLiveMenu* GetReadMenu() { return m_pReadMenu; }
    VQLiveMenu* GetBoxMenu() { return m_pBoxMenu; }
    VQLiveMenu* GetConfirmMenu() { return m_pConfirmMenu; }
    // The title a body is sent with: at most 31 characters, cut at the
    // first line break.
    static void MakeTitle(const char* body, char (&title)[kTitleBytes]);

private:
    void BuildMenus();
    void SetSubState(MessageSubState state) { m_iSubState = state; }
    void Process(MessageSubState previous);
    void ShowBox(const char* title, const char* text, bool question, MessageSubState previous);
    void ShowError(int code);
    bool ToMenuAndBase(VQLiveMenu* menu, vqlive::_event event);
    bool HandleList(vqlive::_event event);
    bool HandleRead(vqlive::_event event);
    bool HandleWrite(vqlive::_event event);
    bool HandleError(vqlive::_event event);
    void DragStep(int y);
    void OpenSelected();
    void PushEdit(int title, char* target, unsigned maxLength);
    void StartWriting();
    void SendWritten();
    void Confirm(bool yes);
    void RefreshInBox();
    void FetchSentBox(MessageSubState previous);
    void AfterFriendList();
    void AfterInBox();
    void AfterRead();
    void FindLink();
    int ReadPosition() const;
    const char* ReadSender() const;
    void CountBodyLines();
    bool ListView() const { return m_iSubState == MESSAGE_BOX || m_iSubState == MESSAGE_SENDBOX; }
    void PaintHeader(int title);
    void PaintRows(bool sent);
    void PaintLinkUnderline();
    static void DecodeInPlace(char* text);
    static void ShowItem(VQLiveMenu* menu, int id, bool on);

    MessageSubState m_iSubState;
    MessageSubState m_iPrevSubState;
    int m_iSelMsg;
    char m_szTo[kNameBytes];
    char* m_pTarget;
    char m_szTitle[kTitleBytes];
    char m_szBody[kBodyBytes];
    char m_szBodyView[kBodyViewBytes];
    int m_iRowHeight;
    int m_iListTop;
    int m_iListHeight;
    int m_iThumbPos;
    int m_iScroll;
    int m_iLastScroll;
    int m_iLastY;
    bool m_bTouching;
    bool m_bMoved;
    int m_iVelocity;
    bool m_bDragThumb;
    bool m_bConfirmShown;
    VQLiveMenu* m_pBoxMenu;
    VQLiveMenu* m_pReadMenu;
    VQLiveMenu* m_pWriteMenu;
    VQLiveMenu* m_pConfirmMenu;
    VQLiveMenu* m_pSentMenu;
    bool m_bDeletePending;
    bool m_bSentNotice;
    bool m_bReadAfterRefresh;
    bool m_bFromSentBox;
    // The confirm box asks whether to open the link.
    bool m_bLinkPending;
    int m_iBodyLines;
    int m_iLinkStart;
    int m_iLinkEnd;
    char* m_pLinkText;
    int m_iLinkX0;
    int m_iLinkY0;
    int m_iLinkX1;
    int m_iLinkY1;
    bool m_bLinkPressed;
};
