// The invitation pop-up, drawn over the screen it was raised on: the newest
// of up to fifty room invitations with the inviter's avatar, name and
// reason, and refuse and accept buttons. A game invitation accepted logs
// out of the web service and hands the inviter's name to the game; a chat
// room invitation accepted joins the room in the chat screen.
#pragma once

#include <string>

#include "VQLiveState.h"

class VQLiveStateChatInvitation : public VQLiveState {
public:
    static constexpr int kMaxInvitations = 50;
    static constexpr int kRefuseButton = 1793;
    static constexpr int kAcceptButton = 1792;
    // The longest name the game takes for its automatic start.
    static constexpr int kGameNameBytes = 16;

    // One pending invitation; the four texts are owned copies.
    struct InvitorInfo {
        InvitorInfo(const char* room, const char* invitor, const char* reason, const char* invitorJid);
        ~InvitorInfo();
        InvitorInfo(const InvitorInfo&) = delete;
        InvitorInfo& operator=(const InvitorInfo&) = delete;

        char* room;
        char* invitor;
        char* reason;
        char* invitorJid;
    };

    // Hands the automatic start to the game; tests put a recorder here.
    typedef void (*AutoStartFn)(int mode, const char* name);
    static AutoStartFn m_pAutoStart;

    // Built without cancelling: the screen beneath keeps its requests.
    VQLiveStateChatInvitation(VQLiveStateHandler* handler, VQLiveState* lastState);
    // Clears the application object's hold on the pop-up.
    ~VQLiveStateChatInvitation() override;

    // 1 when stored on top, 0 when the stack is full.
    int PushInvitation(const char* room, const char* invitor, const char* reason, const char* invitorJid);
    // Drops the newest invitation.
    void PopInvitation();
    void SetLastState(VQLiveState* state) { m_pLastState = state; }
    VQLiveState* GetLastState() const { return m_pLastState; }

    void OnMenuItemClicked(int id) override;
    void OnRequestSuccess(int fun, char* data, int len) override;
    void OnRequestFailure(int fun, int code) override;
    bool HandleEvent(vqlive::_event event) override;
    void SwitchState() override;
    void Paint() override;
    void UpdateAnimation() override;
    int State() override { return VQLIVE_STATE_INVITATION; }
    bool IsProcess() override { return false; }

    // A room whose name begins with "-gameinv-" is a game invitation.
    static bool IsGameInvitation(const char* room);
    // The name the game joins: whom the room service vouches for (the
    // inviter JID's local part, or its nickname in the room), at most 15
    // characters.
    static void GameInviterName(const char* room, const char* invitorJid, char (&name)[kGameNameBytes]);

    // What the invitation says, in the reader's language (string table slot
    // `slot`): the game's own invitation text, in whichever language the
    // sender wrote it, is shown in the reader's; any other text as it came.
    static std::string ReadersReason(const char* room, const char* reason, int slot);

    int InvitationCount() const { return m_iTop + 1; }
    // Slot 0 is the oldest; null past the newest.
    const InvitorInfo* GetInvitation(int i) const {
        return i >= 0 && i <= m_iTop ? m_pInvitations[i] : nullptr;
    }
    bool IsBusy() const { return m_bBusy; }
    bool IsNoticeShown() const { return m_bNotice; }
    vqlive::CGLImage* GetAvatar() const { return m_pAvatar; }
    VQLiveMenu* GetButtons() const { return m_pButtonMenu; }

private:
    void Accept();
    void AcceptGame();
    void AcceptChatRoom();
    void StartGame();
    void Refuse();
    void PopWhenEmpty();
    void DropAvatar();
    void EndAvatarFetch();
    const char* MyName() const;

    VQLiveState* m_pLastState;
    VQLiveMenu* m_pButtonMenu;
    InvitorInfo* m_pInvitations[kMaxInvitations];
    int m_iTop;
    vqlive::CGLImage* m_pAvatar;
    bool m_bAvatarRequested;
    bool m_bBusy;
    bool m_bNotice;
    // The emptied pop-up beneath the chat screen that collects invitations
    // while this one is shown; released from the layer's hold with this one.
    VQLiveStateChatInvitation* m_pCollector;
};
