#include "VQLiveScreens.h"

#include "CVQLiveFont.h"
#include "CVQLiveGraphics.h"
#include "Online/Common/ZNApi.h"
#include "VQLiveStateChat.h"
#include "VQLiveStateHandler.h"
#include "VQLiveStateMenu.h"
#include "VQLiveStateProfile.h"

namespace {
const int kFont = 3;
}  // namespace

VQLivePlaceholderScreen::VQLivePlaceholderScreen(VQLiveStateHandler* handler, int id, const char* name)
    : VQLiveState(handler, true), m_iId(id), m_pszName(name) {
    EnableGo(false);
    vqlive::ZN_DEBUG_OUT("[VQLiveScreens] %s screen\n", name);
}

void VQLivePlaceholderScreen::Paint() {
    m_pHandler->ClearScreen();
    m_pHandler->GetFont(kFont)->DrawString(m_pHandler->GetGraphics(), m_pszName, 200, 140,
                                           vqlive::kAnchorHCenter | vqlive::kAnchorVCenter);
    VQLiveState::Paint();
}

VQLiveState* MakeFriendsScreen(VQLiveStateHandler* handler) {
    return new VQLivePlaceholderScreen(handler, VQLIVE_STATE_FRIENDS, "Friends");
}

VQLiveState* MakeMessageScreen(VQLiveStateHandler* handler) {
    return new VQLivePlaceholderScreen(handler, VQLIVE_STATE_MESSAGES, "Messages");
}

VQLiveState* MakeChatScreen(VQLiveStateHandler* handler, vqlive::VQZephnetChatRoom* room) {
    return new VQLiveStateChat(handler, room);
}

VQLiveState* MakeProfileScreen(VQLiveStateHandler* handler) { return new VQLiveStateProfile(handler); }

VQLiveState* MakeTrophyScreen(VQLiveStateHandler* handler) {
    return new VQLivePlaceholderScreen(handler, VQLIVE_STATE_TROPHY, "Trophies");
}

VQLiveState* MakeMainMenuScreen(VQLiveStateHandler* handler) { return new VQLiveStateMenu(handler); }
