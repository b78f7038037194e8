// The friends screen: the friends list with avatars, flags, reputation
// stars, trophy scores and states, adding a friend by name, and opening a
// friend's detail page. Built with a target buffer it is the friend picker:
// a tap on a friend writes the name there and closes the screen.
#pragma once

#include "Online/Common/VQZephnetRequestId.h"
#include "VQLiveState.h"

namespace vqlive {
class CGLImage;
}

class VQLiveStateFriends : public VQLiveState {
public:
    enum FriendsSubState {
        FRIENDS_NULL,
        FRIENDS_LIST,
        FRIENDS_DETAIL,
        FRIENDS_PROCESS,
        FRIENDS_DELETE,
        FRIENDS_EVALUATE,
        FRIENDS_COMPARE,
        FRIENDS_COMPARE_DETAIL,
        FRIENDS_GAME_SET,
        FRIENDS_ERROR,
        FRIENDS_SUBSTATES
    };
    // The three scrolled lists: friends, common games, one game's trophies.
    enum FriendScroll { FRIEND_SCROLL_LIST, FRIEND_SCROLL_GAMES, FRIEND_SCROLL_TROPHIES, FRIEND_SCROLLS };

    static constexpr int kAddId = 1280;
    static constexpr int kNameBytes = 16;
    static constexpr int kGetFriends = vqlive::eGetUserFriends;
    static constexpr int kAddFriend = vqlive::eAddUserFriend;
    static constexpr int kDownloadAvatar = vqlive::eDownloadAvatar;
    static const char* const szFriendsSubState[FRIENDS_SUBSTATES];

    // target null gives the friends page; else it is the picker, and target
    // holds at least 16 bytes that outlive the screen.
    VQLiveStateFriends(VQLiveStateHandler* handler, char* target);
    ~VQLiveStateFriends() override;

    void OnMenuItemClicked(int id) override;
    void OnRequestSuccess(int id, char* data, int length) override;
    void OnRequestFailure(int id, int code) override;
    bool HandleEvent(vqlive::_event event) override;
    void SwitchState() override;
    void Paint() override;
    void UpdateAnimation() override;
    int State() override { return VQLIVE_STATE_FRIENDS; }
    bool IsProcess() override { return m_iSubState == FRIENDS_PROCESS; }

    void ChangeFriendCount(int count);
    void LoadAllFriendAvatar();
    void UpdateFriendAvatar();
    bool CheckExist(const char* name) const;
    void ChangeOffset(int offset, FriendScroll list);
    void UpdateAnimationList(FriendScroll list);
    bool HandleEventList(vqlive::_event event, FriendScroll list);
    void PaintList();
    void PaintScrollBar(FriendScroll list);
    // Asks for the list again (after a friend was added or deleted) and
    // shows returnTo once it has arrived.
    void RefreshFriends(FriendsSubState returnTo);

    // Stars filled of five: a reputation of 2.5 fills three.
    static int FilledStars(double reputation);

    int GetSubState() const { return m_iSubState; }
    int GetFriendCount() const { return m_iCount[FRIEND_SCROLL_LIST]; }
    int GetOffset(FriendScroll list) const { return m_iOffset[list]; }
    int GetThumbPos(FriendScroll list) const { return m_iThumbPos[list]; }
    int GetVelocity(FriendScroll list) const { return m_iVelocity[list]; }
    int GetDetailFriend() const { return m_iDetailFriend; }
    bool IsPicker() const { return m_pTarget != nullptr; }
    vqlive::CGLImage* GetAvatar(int i) const;

private:
    void BuildAddMenu();
    void SetListGeometry();
    void CheckNewFriend();
    void ShowError(const char* text);
    void ChooseFriend(int index);
    bool TapList(vqlive::_event event, FriendScroll list);
    bool ListFallback(vqlive::_event event);
    int MaxOffset(FriendScroll list) const;
    void OnAvatarArrived(const char* data, int length);
    void SetAvatar(int index, vqlive::CGLImage* image);
    void DeleteAvatars();
    void PaintFriendRow(int i, int y);
    void PaintFriendState(int i, int y);

    int m_iAvatarIndex;
    VQLiveMenu* m_pAddMenu;
    char m_szNewFriend[kNameBytes];
    int m_iCount[FRIEND_SCROLLS];
    int m_iRowsShown[FRIEND_SCROLLS];
    int m_iRowHeight[FRIEND_SCROLLS];
    int m_iListTop[FRIEND_SCROLLS];
    int m_iBarX[FRIEND_SCROLLS];
    int m_iThumbPos[FRIEND_SCROLLS];
    int m_iOffset[FRIEND_SCROLLS];
    int m_iLastOffset[FRIEND_SCROLLS];
    int m_iTouchY[FRIEND_SCROLLS];
    bool m_bDragging[FRIEND_SCROLLS];
    bool m_bMoved[FRIEND_SCROLLS];
    int m_iVelocity[FRIEND_SCROLLS];
    FriendsSubState m_iSubState;
    FriendsSubState m_iReturnState;
    int m_iTapIndex;
    int m_iDetailFriend;
    char* m_pTarget;
    vqlive::CGLImage** m_pAvatars;
    bool m_bThumbDrag;
};
