#!/usr/bin/env bash
# Two players meet through the online service, as people would: the service
# and two copies of the program (lib/twoscreens.sh). Both log in by typing on
# the login form's keyboard, Ann creates a room, Bob finds it in the room
# list and joins, both rooms show both players, and Ann's Start reaches both.
# Screenshots of the login form, the room list and the room go to
# <build dir>/program-shots/.
# Usage: online_rooms.sh <zax binary> <build dir>
set -euo pipefail
source "$(dirname "$0")/lib/xvfb.sh"
source "$(dirname "$0")/lib/hand.sh"
source "$(dirname "$0")/lib/twoscreens.sh"
export SDL_AUDIODRIVER=dummy ZAX_WINDOW_SCALE=1 LC_ALL=C
keep_shots_in "$2"
meet_in_room "$1" "$2" shots
start_room
close_app
as a
close_app
stop_process "$service_pid"
service_pid=""
echo "online rooms: ok"
