/*
 * Makes the screens by their concrete classes and hands them back as plain VQLiveState pointers,
 * so that a caller needs none of their headers. Each call makes a new object on the heap that is
 * not kept here, and only the chat screen takes a room along.
 */
#include "VQLiveScreens.h"

#include "VQLiveStateChat.h"
#include "VQLiveStateFriends.h"
#include "VQLiveStateMenu.h"
#include "VQLiveStateMessage.h"
#include "VQLiveStateProfile.h"
#include "VQLiveStateTrophy.h"

// The friends and messages screens open with no target.
VQLiveState* MakeFriendsScreen(VQLiveStateHandler* handler) { return new VQLiveStateFriends(handler, nullptr); }

VQLiveState* MakeMessageScreen(VQLiveStateHandler* handler) { return new VQLiveStateMessage(handler, nullptr); }

VQLiveState* MakeChatScreen(VQLiveStateHandler* handler, vqlive::VQZephnetChatRoom* room) {
    return new VQLiveStateChat(handler, room);
}

VQLiveState* MakeProfileScreen(VQLiveStateHandler* handler) { return new VQLiveStateProfile(handler); }

VQLiveState* MakeTrophyScreen(VQLiveStateHandler* handler) { return new VQLiveStateTrophy(handler); }

VQLiveState* MakeMainMenuScreen(VQLiveStateHandler* handler) { return new VQLiveStateMenu(handler); }
