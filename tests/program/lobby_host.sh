#!/usr/bin/env bash
# A LAN room hosted from the title: multiplayer, Wi-Fi, Create room. The room
# screen shows the host in seat 0 with all house rules on; a rule tap turns
# that rule off; Back closes the room; Join room shows the room list, empty
# here, and Back, Back lead to the mode screen.
# The program says which screen shows and, on the room screen, what the room
# holds ("room: seats ... rules ..."). The room's traffic stays in the check's
# own network namespace. A screenshot of the room goes to
# <build dir>/program-shots/.
# Usage: lobby_host.sh <zax binary> <build dir>
set -euo pipefail
source "$(dirname "$0")/lib/xvfb.sh"
source "$(dirname "$0")/lib/hand.sh"
export SDL_AUDIODRIVER=dummy ZAX_WINDOW_SCALE=1 LC_ALL=C
keep_shots_in "$2"

first_title "$1"
click 69 300 198 '21 '
click 171 208 145 '24 '
keep_shot lobby_host_wifi
click 190 252 83 '23 '
wait_for '^room: seats H([^)]*) E E E rules 11111$'
keep_shot lobby_host_room
tap_button 181 380 44
wait_for '^room: seats H([^)]*) E E E rules 01111$'
back_to '24 '
click 191 235 140 '22 '
keep_shot lobby_host_rooms
back_to '24 '
back_to '21 '
back_to '0 title'
close_app
echo "lobby host: ok"
