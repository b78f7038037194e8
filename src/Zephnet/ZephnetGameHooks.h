// The game's side of the online data block's hooks: who hosts, the
// remember-me save, the room's house rules, the profile's online account
// and kept online points, the own country and the online match objects.
#pragma once
#include "ZephnetData.h"

ZephnetHooks ZephnetGameHooks();
