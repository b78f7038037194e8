#!/usr/bin/env bash
# Two players meet through the online service, as people would: the service
# and two copies of the program (lib/twoscreens.sh), Ann's in English and
# Bob's in German. Both log in by typing on the login form's keyboard, Ann
# creates a room, Bob finds it in the room list and joins, and both rooms
# show both players. Ann then leaves her room before the start: Bob's room
# screen says so, and his tap takes him to the action menu. Then the other
# way round, so that each screen shows in both languages: Bob creates a
# room, Ann joins it, Bob leaves it and Ann is told. Screenshots of the
# login form, the rules page, the room list, the room and the notice go to
# <build dir>/program-shots/ (Bob's named *_de).
# Usage: online_rooms.sh <zax binary> <build dir>
set -euo pipefail
source "$(dirname "$0")/lib/xvfb.sh"
source "$(dirname "$0")/lib/hand.sh"
source "$(dirname "$0")/lib/twoscreens.sh"
export SDL_AUDIODRIVER=dummy ZAX_WINDOW_SCALE=1 LC_ALL=C
keep_shots_in "$2"
meet_in_room "$1" "$2" online_ en de
# Words over the room, near white on the dark box: the notice, not the room.
check_closed_notice() {
  [ "$(white_in 140 110 280 60)" -gt 150 ] || fail "$1: no words in the notice"
}
# The host leaves; the guest is told, and a tap takes the guest back.
host_leaves() {
  back_to '31 '
  as "$1"
  wait_for '^online room: closed before the start$'
  keep_shot "$(shot_name online_room_closed)" check_closed_notice
  click 0 200 160 '31 '
}
host_leaves b
make_room online_
wait_for '^online room: bob - - -$'
as a
join_room bob online_
wait_for '^online room: bob ann - -$'
as b
wait_for '^online room: bob ann - -$'
keep_shot "$(shot_name online_room)" check_room
host_leaves a
close_app
as b
close_app
stop_process "$service_pid"
service_pid=""
echo "online rooms: ok"
