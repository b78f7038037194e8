#include "VQLiveScreens.h"

#include "CVQLiveFont.h"
#include "CVQLiveGraphics.h"
#include "Online/Chat/VQZephnetChatRoom.h"
#include "Online/Common/ZNApi.h"
#include "VQLiveStateHandler.h"
#include "VQLiveStateMenu.h"

namespace {
const int kFont = 3;
}  // namespace

VQLivePlaceholderScreen::VQLivePlaceholderScreen(VQLiveStateHandler* handler, int id, const char* name,
                                                 vqlive::VQZephnetChatRoom* room)
    : VQLiveState(handler, true), m_iId(id), m_pszName(name), m_pRoom(room) {
    EnableGo(false);
    vqlive::ZN_DEBUG_OUT("[VQLiveScreens] %s screen\n", name);
}

VQLivePlaceholderScreen::~VQLivePlaceholderScreen() {
    if (m_pRoom)
        m_pRoom->Leave();
    delete m_pRoom;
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
    return new VQLivePlaceholderScreen(handler, VQLIVE_STATE_CHAT, "Chat", room);
}

VQLiveState* MakeProfileScreen(VQLiveStateHandler* handler) {
    return new VQLivePlaceholderScreen(handler, VQLIVE_STATE_PROFILE, "Profile");
}

VQLiveState* MakeTrophyScreen(VQLiveStateHandler* handler) {
    return new VQLivePlaceholderScreen(handler, VQLIVE_STATE_TROPHY, "Trophies");
}

VQLiveState* MakeMainMenuScreen(VQLiveStateHandler* handler) { return new VQLiveStateMenu(handler); }
