// The multi-user chat screen: up to eight joined rooms as tabs, the current
// room's coloured lines with their authors, and side buttons to type a
// line, pick a colour, open or leave a room, invite a friend and leave.
// A tap beside an author who is not a friend offers to add him.
#pragma once

#include "VQLiveState.h"

#include <list>
#include <map>
#include <string>

namespace vqlive {
class VQZephnetChatRoom;
class VQZephnetChatRoomList;
}  // namespace vqlive

// The eight colours of chat lines (ARGB), by colour index.
extern const unsigned g_chatColor[8];

class VQLiveStateChat : public VQLiveState {
public:
    enum ChatSubState {
        CHAT_NONE = 0,
        CHAT_CHAT,
        CHAT_PROCESS,
        CHAT_SETCOLOR,
        CHAT_EXIT_CONFIRM,
        CHAT_QUIT_ROOM_CONFIRM,
        CHAT_ADD_FRIEND_CONFIRM,
        CHAT_ERROR,
        CHAT_SUBSTATE_COUNT
    };

    // Side button ids and the screen's own send command.
    static constexpr int kSendLine = 3072;
    static constexpr int kExitButton = 3073;
    static constexpr int kColorButton = 3074;
    static constexpr int kInviteButton = 3075;
    static constexpr int kQuitRoomButton = 3076;
    static constexpr int kNewRoomButton = 3077;
    static constexpr int kTypeButton = 3078;

    static constexpr int kMaxRooms = 8;
    static constexpr int kMaxParticipants = 20;
    static constexpr int kColors = 8;
    static constexpr int kInputBytes = 256;
    // The entry's limit leaves room for the colour prefix in the wire form.
    static constexpr int kInputLimit = 252;
    static constexpr int kNameBytes = 16;
    static constexpr int kSystemLineBytes = 64;
    static constexpr int kQuestionBytes = 128;

    // One line of a room. System lines (the screen's own notices) are
    // marked by the flag, never by the sender's name.
    struct MsgRecord {
        MsgRecord(const char* sender, const char* text, int color, bool isFriend, bool isSystem = false);
        MsgRecord(const MsgRecord& other);
        MsgRecord& operator=(const MsgRecord& other);
        ~MsgRecord();

        char* sender;
        char* text;
        int color;
        bool isFriend;
        bool isSystem;
    };

    // The screen's bookkeeping for one joined room.
    struct ChatRoomInfo {
        ChatRoomInfo();
        // Copies the lines deeply and the rest as it is; only a record
        // without an avatar is ever copied.
        ChatRoomInfo(const ChatRoomInfo& other);
        ChatRoomInfo& operator=(const ChatRoomInfo& other);
        ~ChatRoomInfo();

        std::list<MsgRecord> msgList;
        int state;
        int joinTime;
        bool isOneToOne;
        bool isPeerFriend;
        vqlive::CGLImage* avatar;
    };

    // Makes the friends picker that writes the chosen name into target
    // (16 bytes): the friends screen in its picker form; tests put their
    // own here. Without one the invite button finds nobody to invite.
    typedef VQLiveState* (*FriendPickerMaker)(VQLiveStateHandler* handler, char* target);
    static FriendPickerMaker m_pMakeFriendPicker;

    // Built over a room the caller created or accepted; the caller pushes it.
    VQLiveStateChat(VQLiveStateHandler* handler, vqlive::VQZephnetChatRoom* room);
    ~VQLiveStateChat() override;

    int RoomCount() const;
    int IsInRoom(const char* roomJid) const;
    // Adds an accepted room and makes it current.
    void AddChatRoom(vqlive::VQZephnetChatRoom* room);

    void OnMenuItemClicked(int id) override;
    void OnRequestSuccess(int fun, char* data, int len) override;
    void OnRequestFailure(int fun, int code) override;
    void OnChatDisconnect(int code) override;
    void OnChatRoomMessage(const char* roomJid, const char* sender, const char* body) override;
    void OnChatRoomPresence(const char* roomJid, const char* nick, int presence) override;
    void OnChatRoomInvitationDecline(const char* room, const char* from, const char* reason) override;
    void OnChatRoomConfigResult(const char* roomJid, bool ok) override;
    bool HandleEvent(vqlive::_event event) override;
    void SwitchState() override;
    void Paint() override;
    void UpdateAnimation() override;
    void CancelRequest() override;
    int State() override { return VQLIVE_STATE_CHAT; }
    bool IsProcess() override { return false; }

    // A received body split into its colour (0 when absent or outside
    // 0..7) and the text after the prefix.
    static const char* SplitColor(const char* body, int& color);
    // The wire form of a line: "\<colour>\<text>", cut to the buffer.
    static void MakeWireLine(char (&out)[kInputBytes], int color, const char* text);

    // Read access for the screen's tests and painting.
    int GetSubState() const { return m_iSubState; }
    int GetColor() const { return m_iColor; }
    int GetPickColor() const { return m_iPickColor; }
    int GetScrollY() const { return m_iScrollY; }
    int GetMaxScrollY() const { return m_iMaxScrollY; }
    vqlive::VQZephnetChatRoom* GetCurRoom() const { return m_pCurRoom; }
    vqlive::VQZephnetChatRoomList* GetRoomList() const { return m_pRoomList; }
    const ChatRoomInfo* GetRoomInfo(const char* roomJid) const;
    const ChatRoomInfo* GetCurRoomInfo() const { return m_pCurRoomInfo; }
    const char* GetAddFriendName() const { return m_szAddFriend; }
    VQLiveMenu* GetSideMenu() const { return m_pSideMenu; }
    VQLiveMenu* GetConfirmMenu() const { return m_pConfirmMenu; }
    bool IsFriendListReady() const { return m_bFriendListReady; }
    // The author under a press at y in the author strip, or null.
    const char* GetPosTalker(int y);
    // Leftmost x and width of tab i in touch (real) measure.
    void TabSpan(int i, float& left, float& width) const;

    static const char* const szChatSubState[CHAT_SUBSTATE_COUNT];

private:
    void BuildSideMenu();
    ChatRoomInfo* NewRoomInfo(const char* roomJid);
    void MakeCurrent(vqlive::VQZephnetChatRoom* room);
    void AppendSystemLine(ChatRoomInfo* info, int textId, const char* nick, int code);
    void ScrollToEnd();
    void ShowError(const char* text);
    void Ask(int textId, const char* text, int subState);
    bool IsExist(const char* name) const;
    bool IsFriend(const char* name) const;
    bool IsMe(const char* name) const;
    const char* MyName() const;

    // Commands.
    void OpenNewRoom();
    void QuitCurrentRoom();
    void StartInvite();
    void InvitePicked();
    void OfferAddFriend(const char* name);
    void SendLine();

    // Replies.
    void ApplyFriendList();
    void OnAvatarId();
    void OnAvatarData(const char* data, int len);
    void EndAvatarFetch(bool failed);
    void CheckShowAvatar(const char* roomJid, const char* nick);
    bool IsParticipant(vqlive::VQZephnetChatRoom* room, const char* nick) const;
    const char* OtherParticipant(vqlive::VQZephnetChatRoom* room) const;

    // Layout, drawing and touch.
    void PaintChat();
    void PaintLines();
    void PaintTabs();
    void PaintSetColor();
    void PaintMessageRect(int top, int height, bool own);
    bool HandleEventChat(vqlive::_event event);
    bool HandleEventSetColor(vqlive::_event event);
    void UpdateMobileHeight();
    void UpdateAnimationChat();
    void StartAvatarFetch();
    void ChooseTab(int x);
    void SetScroll(int y);
    int LineRows(const MsgRecord& line, int width);
    static int ColorCell(int x, int y);

    vqlive::VQZephnetChatRoom* m_pCurRoom;
    vqlive::VQZephnetChatRoomList* m_pRoomList;
    int m_iSubState;
    char m_szInput[kInputBytes];
    std::map<std::string, ChatRoomInfo> m_roomInfo;
    ChatRoomInfo* m_pCurRoomInfo;
    int m_iColor;
    int m_iPickColor;
    VQLiveMenu* m_pSideMenu;
    VQLiveMenu* m_pConfirmMenu;
    bool m_bAvatarRequested;
    ChatRoomInfo* m_pAvatarRoomInfo;
    int m_iScrollY;
    int m_iPrevScrollY;
    int m_iTouchY;
    bool m_bDragList;
    int m_iScrollSpeed;
    int m_iMaxScrollY;
    bool m_bDragThumb;
    char* m_pInviteName;
    char m_szAddFriend[kNameBytes];
    bool m_bFriendListReady;
    bool m_bFriendListRequested;
    bool m_bTabPressed;
    bool m_bInvitePending;
    bool m_bColorTouched;
    bool m_bOutsideTouched;
    bool m_bChatAfterFriendList;
    // After a failed friends-list request the frame step asks no more.
    bool m_bFriendListFailed;
};
