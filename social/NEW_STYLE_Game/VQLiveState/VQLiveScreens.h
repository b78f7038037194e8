// The one place where the login road makes the screens it opens from the
// menu and at the end of a registration.
#pragma once

class VQLiveState;
class VQLiveStateHandler;

namespace vqlive {
class VQZephnetChatRoom;
}

VQLiveState* MakeFriendsScreen(VQLiveStateHandler* handler);
VQLiveState* MakeMessageScreen(VQLiveStateHandler* handler);
VQLiveState* MakeChatScreen(VQLiveStateHandler* handler, vqlive::VQZephnetChatRoom* room);
VQLiveState* MakeProfileScreen(VQLiveStateHandler* handler);
VQLiveState* MakeTrophyScreen(VQLiveStateHandler* handler);
// The main menu, pushed when the login chain ends.
VQLiveState* MakeMainMenuScreen(VQLiveStateHandler* handler);
