// The game's side of the online data block's hooks: who hosts, the
// remember-me save and the room's house rules.
#pragma once
#include "ZephnetData.h"

ZephnetHooks ZephnetGameHooks();
