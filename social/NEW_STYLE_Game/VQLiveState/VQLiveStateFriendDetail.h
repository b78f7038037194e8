// One friend's page over the friends list: the friend's picture, flag,
// stars, trophy score and state; votes, deletion, a message, an invitation
// to a chat room or a game, and the comparison of both users' games and
// trophies. The friend is held by name: every refreshed friend list is
// searched for it again, and a friend who is gone sends the user back to
// the list.
#pragma once

#include "VQLiveScrollList.h"
#include "VQLiveState.h"

struct VQLiveGameInfo;

namespace vqlive {
class CGLImage;
class VQZephnetChatRoom;
}  // namespace vqlive

class VQLiveStateFriendDetail : public VQLiveState {
public:
    enum SubState {
        FRIENDS_LIST,  // back on the list: the page pops itself
        FRIENDS_DETAIL,
        FRIENDS_PROCESS,
        FRIENDS_ERROR,
        FRIENDS_EVALUATE,
        FRIENDS_DELETE,
        FRIENDS_GAME_SET,
        FRIENDS_COMPARE,
        FRIENDS_COMPARE_DETAIL,
        FRIENDS_SUBSTATES
    };
    static const char* const szSubState[FRIENDS_SUBSTATES];

    // Menu item ids.
    enum {
        ITEM_DELETE = 1536,
        ITEM_PLAY = 1537,
        ITEM_CHAT = 1538,
        ITEM_MESSAGE = 1539,
        ITEM_COMPARE = 1540,
        ITEM_MODE_STANDARD = 1541,
        ITEM_MODE_CUSTOM = 1542,
        ITEM_YES = 1792,
        ITEM_NO = 1793,
        ITEM_CLOSE = 1794,
    };

    // Hands a play invitation to the game: mode and the friend's name.
    using GameStarter = void (*)(int mode, const char* name);
    // Opens the chat room screen on a room the user has just made; the
    // chat room screen by default.
    using ChatOpener = void (*)(VQLiveStateHandler* handler, vqlive::VQZephnetChatRoom* room);
    // Opens the messages screen writing to a friend.
    using MessageOpener = void (*)(VQLiveStateHandler* handler, const char* name);
    static GameStarter s_pStartGame;
    static ChatOpener s_pOpenChat;
    static MessageOpener s_pOpenMessage;

    // name is a friend of the friends component's last list.
    VQLiveStateFriendDetail(VQLiveStateHandler* handler, const char* name);
    ~VQLiveStateFriendDetail() override;

    void OnMenuItemClicked(int id) override;
    void OnRequestSuccess(int requestId, char* data, int length) override;
    void OnRequestFailure(int requestId, int errorCode) override;
    bool HandleEvent(vqlive::_event event) override;
    void SwitchState() override {}
    void Paint() override;
    void UpdateAnimation() override;
    int State() override { return VQLIVE_STATE_FRIENDS; }
    bool IsProcess() override { return m_eSubState == FRIENDS_PROCESS; }

    SubState GetSubState() const { return m_eSubState; }
    int DetailFriend() const { return m_iDetailFriend; }
    const char* FriendName() const { return m_szFriendName; }
    int PlayMode() const { return m_iPlayMode; }
    // The comparison's tables, for those who read them back.
    int CommonCount() const { return m_iCommonCount; }
    const VQLiveGameInfo* CommonGame(int i) const;
    int CommonTrophyTotal(int i) const;
    int CommonOwned(int i) const;
    VQLiveScrollList& GamesList() { return m_gamesList; }
    VQLiveScrollList& TrophiesList() { return m_trophiesList; }
    // The detail page's vote and delete areas.
    static vqlive::_TouchRect ReputationRect();

private:
    void BuildMenus();
    void Enter(SubState s) { m_eSubState = s; }
    void ShowError(int errorCode);
    void ShowBox(const char* title, const char* text, SubState back);
    void LeaveBox();
    // Finds the friend in the friends component's list again; false when
    // the friend is no longer there.
    bool RefindFriend();
    void LoadAvatar();
    void SendFriendList();
    void OnFriendList();
    void ChatInvitation();
    bool HandleEventDetail(vqlive::_event e);
    bool HandleEventDelete(vqlive::_event e);
    bool HandleEventEvaluate(vqlive::_event e);
    bool HandleEventGameSet(vqlive::_event e);
    bool HandleEventCompare(vqlive::_event e);
    void PaintDetail();
    void PaintEvaluate();
    void PaintDelete();
    void PaintGameSet();
    void PaintCompare();
    void PaintCompareDetail();
    void PaintCompareHead();
    void PaintGameRow(int i, int y);
    void PaintTrophyRow(const struct TrophyInfo& t, const VQLiveGameInfo* own, const VQLiveGameInfo* other, int k);
    void PaintLoadingFrame(int x, int y, float scale, int about);

    // The comparison.
    void StartCompare();
    void OnGameList();
    void OnUserTrophyList(const char* data, int length);
    void OnGameTrophyList(const char* data, int length);
    void SortCommonGameList();
    void LoadGameIcon();
    void LoadTrophyIcon();
    void NextGameIcon();
    void NextTrophyIcon();
    void FreeCompareTables();
    int CommonId(int i) const { return m_pCommonIds[i]; }
    VQLiveGameInfo* OwnGame(int productId);
    VQLiveGameInfo* FriendGame(int productId);
    bool Owned(const VQLiveGameInfo* own, const VQLiveGameInfo* other, int trophyId) const;

    VQLiveMenu* m_pDetailMenu = nullptr;
    VQLiveMenu* m_pConfirmMenu = nullptr;
    VQLiveMenu* m_pGameSetMenu = nullptr;
    SubState m_eSubState = FRIENDS_DETAIL;
    SubState m_eReturnState = FRIENDS_DETAIL;
    int m_iDetailFriend = -1;
    char m_szFriendName[16] = "";
    // The friend's cached avatar: empty for none, null while not cached.
    vqlive::CGLImage* m_pAvatar = nullptr;
    int m_iEvaluateValue = 0;
    bool m_bEvaluatePressed = false;
    bool m_bPlayPending = false;
    bool m_bChatInvitePending = false;
    bool m_bRefreshAfterBox = false;
    bool m_bBoxWaits = false;
    int m_iPlayMode = 1;
    bool m_bLogoutPending = false;

    VQLiveGameInfo* m_pOwnGames = nullptr;
    int m_iOwnGameCount = 0;
    VQLiveGameInfo* m_pFriendGames = nullptr;
    int m_iFriendGameCount = 0;
    int* m_pCommonIds = nullptr;
    VQLiveGameInfo* m_pCommonGames = nullptr;
    int m_iCommonCount = 0;
    int* m_pCommonTrophyTotal = nullptr;
    int* m_pCommonOwned = nullptr;
    int m_iIconCursor = 0;
    int m_iTrophyCursor = 0;
    int m_iTapIndex = -1;
    bool m_bOwnTurn = false;
    bool m_bGameIconPending = false;
    bool m_bTrophyIconPending = false;
    VQLiveScrollList m_gamesList;
    VQLiveScrollList m_trophiesList;
};
