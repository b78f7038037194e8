// The game's side of the online data block's hooks: who hosts, the
// remember-me save, the room's house rules and the profile's online account.
#pragma once
#include "ZephnetData.h"

ZephnetHooks ZephnetGameHooks();
