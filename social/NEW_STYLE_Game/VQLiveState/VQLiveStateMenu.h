// The social main menu once logged in: the user's avatar, name, stars,
// trophies, friend and message counts and the advert, the six entries and
// the leaderboard. It fetches what the next screen needs before pushing it,
// binds the trophy file to the account, and polls the counts every minute.
#pragma once

#include <cstdint>

#include "VQLiveState.h"

struct TrophyInfo;
class VQLiveMenu;

// The count of new messages for the device's icon; nothing on this platform.
void changeIconBadgeNumber(int count);

class VQLiveStateMenu : public VQLiveState {
public:
    enum MainSubState {
        MAIN_NORMAL,
        MAIN_PROCESS,
        MAIN_ERROR,
        MAIN_NOTIFY,
        MAIN_REPUTATION_DETAIL,
        MAIN_BIND_CONFIRM,
    };
    static const char* const szMainSubState[6];
    enum {
        kTrophies = 1024,
        kChatRoom = 1025,
        kMessages = 1026,
        kLogout = 1027,
        kProfile = 1028,
        kFriends = 1029,
        kLeaderboard = 1030,
    };
    // A poll starts once more than this has passed since the last ended.
    static constexpr uint32_t kPollMs = 60000;
    typedef uint32_t (*ClockFn)();
    // The clock of the poll; the porting layer's by default.
    static void SetClock(ClockFn clock);

    explicit VQLiveStateMenu(VQLiveStateHandler* handler);
    ~VQLiveStateMenu() override;

    void OnMenuItemClicked(int id) override;
    void OnRequestSuccess(int id, char* data, int length) override;
    void OnRequestFailure(int id, int code) override;
    bool HandleEvent(vqlive::_event event) override;
    void SwitchState() override;
    void Paint() override;
    void UpdateAnimation() override;
    void PaintAvatar(vqlive::CGLImage* image, int x, int y, int width, int height) override;
    int State() override { return VQLIVE_STATE_MENU; }
    bool IsProcess() override { return m_eSubState == MAIN_PROCESS; }

    int GetNewMsgCount();
    void PaintMain();
    void PaintNotify();
    void PaintReputationDetail();

    MainSubState GetSubState() const { return m_eSubState; }
    bool IsPolling() const { return m_bPolling; }
    VQLiveMenu* GetMainMenu() { return m_pMainMenu; }
    VQLiveMenu* GetConfirmMenu() { return m_pConfirmMenu; }

private:
    void Process();
    void StartLogout(bool toLogin);
    void LogoutDone();
    void TrophyFlow();
    void Bind();
    void AskBind(bool unbound);
    void OnMessageList();
    void DrawMenuText(int text, int font, int x, int y, int anchor);

    VQLiveMenu* m_pMainMenu;
    VQLiveMenu* m_pConfirmMenu;
    vqlive::_TouchRect m_rcAvatar;
    vqlive::_TouchRect m_rcReputation;
    vqlive::_TouchRect m_rcAdvert;
    MainSubState m_eSubState;
    bool m_bLogoutToLogin;
    bool m_bLoggingOut;
    bool m_bOpenFriends;
    bool m_bPolling;
    bool m_bAfterUpload;
    bool m_bOpenLeaderBoard;
    int m_iLastPollTime;
    TrophyInfo* m_pTrophyList;
    int m_iTrophyCount;
};
