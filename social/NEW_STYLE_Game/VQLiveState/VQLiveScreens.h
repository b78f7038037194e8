// The one place where the login road makes the screens it opens from the
// menu and at the end of a registration. Screens not built yet are
// placeholders that name themselves and go back on Back.
#pragma once

#include "VQLiveState.h"

class VQLiveStateHandler;

namespace vqlive {
class VQZephnetChatRoom;
}

// A screen with only the bottom bar: Back pops it.
class VQLivePlaceholderScreen : public VQLiveState {
public:
    VQLivePlaceholderScreen(VQLiveStateHandler* handler, int id, const char* name);

    void SwitchState() override {}
    void Paint() override;
    int State() override { return m_iId; }
    bool IsProcess() override { return false; }
    const char* Name() const { return m_pszName; }

private:
    int m_iId;
    const char* m_pszName;
};

VQLiveState* MakeFriendsScreen(VQLiveStateHandler* handler);
VQLiveState* MakeMessageScreen(VQLiveStateHandler* handler);
VQLiveState* MakeChatScreen(VQLiveStateHandler* handler, vqlive::VQZephnetChatRoom* room);
VQLiveState* MakeProfileScreen(VQLiveStateHandler* handler);
VQLiveState* MakeTrophyScreen(VQLiveStateHandler* handler);
// The main menu, pushed when the login chain ends.
VQLiveState* MakeMainMenuScreen(VQLiveStateHandler* handler);
