#!/usr/bin/env bash
# Two copies of the program meet in a LAN room on their real screens and play
# into a match; the host's process is then killed mid-hand. Ann (a) hosts from
# the title (multiplayer, Wi-Fi, Create room); Bob (b) joins from the room
# list (Join room, the room) and says he is ready; a headless device,
# Wilhelmina (tests/program/lan/lan_device.cpp), takes the third seat, and
# Ann, whose program runs in French, gives the last one to the computer and
# starts the match. (A host is taken over only while two human seats are
# left, hence Wilhelmina.) Ann's and Bob's programs print
# the same tables, message by message. Once four cards are on the pile, Ann's
# program is killed with its link up: Bob's screen shows the notice that she
# left, his device takes the match over with a rules server rebuilt from its
# copy of the match, Wilhelmina comes back to it, and Bob's table goes on: a card of
# his and another go are taken.
# Each program runs on an X server of its own (lib/twoscreens.sh), and each
# player in a network namespace of its own linked to a bridge in the check's
# namespace, so that each has an address, hears the room broadcast and may
# hold the game's fixed port. Screenshots of Ann's room with all four seats
# taken, Bob's room as he joined it, his notice and his table after the
# take-over go to <build dir>/program-shots/ (lan_screens_host_room_fr,
# lan_screens_guest_room, lan_screens_notice, lan_screens_after), the very
# ones judged. The German pass (ZAX_CHECK_LOCALE=de) runs both programs in
# German, its shots named with "_de".
# Usage: lan_screens.sh <zax binary> <build dir>
set -euo pipefail
source "$(dirname "$0")/lib/xvfb.sh"
source "$(dirname "$0")/lib/hand.sh"
source "$(dirname "$0")/lib/twoscreens.sh"
source "$(dirname "$0")/lib/lanlink.sh"
export SDL_AUDIODRIVER=dummy ZAX_WINDOW_SCALE=1 LC_ALL=C
keep_shots_in "$2"
output_noise="^can't update pos\$\|^click bn 0\$"

# app_start runs the program through zax_exec; here it runs inside a network
# namespace of its own (unshare execs it: the process is the same).
zax_exec() { exec unshare -n "$@"; }

# Both programs' outputs, the other one's first, and Wilhelmina's last lines.
program_output() {
  show_both
  echo "--- Wilhelmina"
  tail -n 15 "$top/device.out" 2>/dev/null || true
}

# The tables the program printed ("lan table: ..."), up to the first line
# matching UNTIL when given.
tables() {
  awk -v until="${1:-}" 'until != "" && $0 ~ until { exit } /^lan table: / { print }' "$work/out"
}
# Cards on the pile in the last table printed.
pile() { tables | tail -n 1 | sed -n 's/.* discard \([0-9]*\) .*/\1/p'; }
# The same without starting a process: it is polled.
_pile_at_least() {
  local n
  count_of '^lan table: '
  [[ $zax_last =~ \ discard\ ([0-9]+)\  ]] || return 1
  n=${BASH_REMATCH[1]}
  [ "$n" -ge "$1" ]
}

# The players of the programs named do what their programs ask until the
# command UNTIL holds, LIMIT seconds at most.
play_until_both() {
  local until=$1 limit=$2 start=$SECONDS p
  shift 2
  while ! "$until"; do
    [ $((SECONDS - start)) -lt "$limit" ] || fail "$until did not hold in $limit s"
    for p in "$@"; do
      as "$p"
      alive
      _take_go
    done
    pause 0.1
  done
}

# The third player: a headless device (tests/program/lan/lan_device.cpp) on
# commands from a pipe, which plays its turns at once.
device=${ZAX_LAN_DEVICE:-$2/bin/zax_lan_device}
[ -x "$device" ] || fail "no device program at $device"
dev_pid=""
start_device() {
  mkfifo "$top/device.in"
  unshare -n "$device" Wilhelmina 30 <"$top/device.in" >"$top/device.out" 2>&1 &
  dev_pid=$!
  exec {dev_in}>"$top/device.in"
  within 30 grep -q ' ready$' "$top/device.out" || fail "the device did not start"
  lan_link 2 "$dev_pid"
}
device_said() { within "${2:-60}" has_line "$1" "$top/device.out" || fail "the device never said: $1"; }
lan_cleanup() {
  [ -z "$dev_pid" ] || stop_process "$dev_pid"
  online_cleanup
}
trap lan_cleanup EXIT

# Text grey (as the notice that a player left is) on the pale circle below
# the pile, where nothing else is painted while no card of Bob's moves: how
# many pixels of the last screenshot show it.
_grey_text() { _count_in 220 198 120 34 -colorspace gray -negate -threshold 35%; }
# The notice fades in and out within two seconds (frames 60 to 120 after
# the loss): the tests for keep_shot below.
notice_shown() {
  [ "$(_grey_text)" -gt 60 ] || fail "lan_screens_notice: no notice that Ann left ($(_grey_text) grey pixels)"
}
# The notice shows for two seconds only: from the kill on, Bob's window is
# read as fast as it can be, into a burst of raw pictures judged in order
# afterwards, so that a loaded machine cannot let it slip between two looks.
# At most 300 pictures; a judged one is deleted.
burst_start() {
  burst=$work/burst
  mkdir -p "$burst"
  local xshot
  xshot=$(zax_tool xshot -lX11 -lpng -lm)
  (
    for i in $(seq 1 300); do
      [ -e "$burst/stop" ] && break
      timeout -s KILL 5 "$xshot" grab "$wid" "$burst/$i.part" 2>/dev/null && mv "$burst/$i.part" "$burst/$i.ppm"
    done
    : >"$burst/done"
  ) &
  burst_pid=$!
}
_burst_has() { [ -e "$burst/$1.ppm" ] || [ -e "$burst/done" ]; }
# The first picture of the burst that TEST passes on is kept as NAME;
# without one, TEST fails on the last.
burst_keep() {
  local name=$1 i=1
  shift
  while within 60 _burst_has "$i" && [ -e "$burst/$i.ppm" ]; do
    cp "$burst/$i.ppm" "$work/shot.ppm"
    if convert "ppm:$burst/$i.ppm" "$work/shot.png" 2>/dev/null && (fail() { exit 1; } && "$@"); then
      break
    fi
    rm -f "$burst/$i.ppm"
    i=$((i + 1))
  done
  : >"$burst/stop"
  wait "$burst_pid" 2>/dev/null || true
  "$@"
  cp "$work/shot.png" "$shots/$name.png"
}
# The table: the felt beside the circle, a card on the pile (strong colour
# in the pale circle) and no notice.
felt() { [ $(($2 - $1)) -ge 40 ] && [ $(($2 - $3)) -ge 30 ]; }
vivid_in() { _count_in "$@" -colorspace HCL -channel G -separate +channel -threshold 35%; }
table_shown() {
  felt $(shot_pixel 440 240) && [ "$(vivid_in 255 125 50 60)" -gt 300 ] && [ "$(_grey_text)" = 0 ] \
    || fail "lan_screens_after: felt $(shot_pixel 440 240), $(vivid_in 255 125 50 60) coloured pixels on the pile, $(_grey_text) grey"
}

# The host's room: each guest's name (rows at y 50 + 62 k for seats 1 to 3,
# from x 62) is painted, and ends before x 129, short of the seat's buttons
# at x 132 (window x = x + 80).
seat_names_shown() {
  local k y
  for k in 1 2 3; do
    y=$((50 + 62 * k))
    [ "$(light_in 142 $((y - 8)) 66 16)" -gt 20 ] || fail "no name on seat $k's row"
    [ "$(light_in 209 $((y - 8)) 3 16)" = 0 ] || fail "seat $k's name runs on towards its buttons"
  done
}
# Light pixels (letters) in the rectangle X Y W H of the last screenshot.
light_in() {
  convert "$work/shot.png" -crop "${3}x${4}+${1}+${2}" +repage -colorspace Gray -threshold 78% \
    -format '%[fx:int(mean*w*h+0.5)]' info:
}

lan_bridge
# The German pass (ZAX_CHECK_LOCALE=de) runs both programs in German; every
# shot is named by its program's language (shot_name), not by the pass.
if [ -n "${ZAX_CHECK_LOCALE:-}" ]; then
  start_both "$1" "$ZAX_CHECK_LOCALE" "$ZAX_CHECK_LOCALE"
else
  start_both "$1" fr en
fi
shot_suffix=""
lan_link 0 "$a_pid"
lan_link 1 "$b_pid"
start_device
echo "both at the title after $SECONDS s"

# Seats: Ann 0, Bob 1, Wilhelmina 2, the computer 3.
as a
click 69 300 198 '21 '
click 171 208 145 '24 '
click 190 252 83 '23 '
wait_for '^room: seats H([^)]*) E E E rules 11111$'
echo browse >&"$dev_in"
as b
click 69 300 198 '21 '
click 171 208 145 '24 '
click 191 235 140 '22 '
# A row takes a tap once the room is listed on it.
tap_until '^main menu: screen 23 ' 198 66
wait_for '^room: seats H([^)]*) H([^)]*) E E '
# Bob's view of the room as a guest.
keep_shot "$(shot_name lan_screens_guest_room)"
device_said ' listed '
echo join >&"$dev_in"
device_said ' seat 2$'
wait_for '^room: seats H([^)]*) H([^)]*) H(Wilhe.)+ E '
echo "in the room after $SECONDS s"
as a
tap_until '^room: seats H([^)]*) H([^)]*) H(Wilhe.)+ C ' 154 246
as b
tap_until '^room: seats H([^)]*) H([^)]*)+ H(Wilhe.)+ C ' 356 297
as a
wait_for '^room: seats H([^)]*) H([^)]*)+ H(Wilhe.)+ C '
# Ann's room in French (German in the German pass): the guests' names,
# Wilhelmina's cut to its first five letters, and "Ordinateur", drawn
# smaller, end before the seats' buttons.
keep_shot "$(shot_name lan_screens_host_room)" seat_names_shown
tap_button 180 356 297
for p in a b; do
  as "$p"
  wait_for '^lan table: hands 7 7 7 7 '
done
echo "match dealt after $SECONDS s"

# Mid-hand, four cards on the pile, Ann's program is killed.
_mid_hand() { as a; _pile_at_least 4; }
play_until_both _mid_hand 300 a b
as a
kill -9 "$pid"
as b
burst_start
as a
wait "$pid" 2>/dev/null || true
pid=""
a_pid=""
echo "Ann killed after $SECONDS s"
as b
wait_for '^lan: host lost, seat 1 hosts$' 60
wait_for '^lan: this device hosts the match$' 30
burst_keep "$(shot_name lan_screens_notice)" notice_shown
before=$(tables '^lan: host lost')
[ "$(wc -l <<<"$before")" -ge 3 ] || fail "Bob printed few tables before the take-over: $before"
as a
[ "$(tables | head -n "$(wc -l <<<"$before")")" = "$before" ] || fail "Bob's tables differ from Ann's"
echo "take-over after $SECONDS s, the same $(wc -l <<<"$before") tables on both before it"

# Bob's server takes a card of his and the others' goes: the pile grows.
as b
taken=$(pile)
played=$(seen 'client play a card')
_goes_on() { _pile_at_least $((taken + 2)) && _seen_more 'client play a card' "$played"; }
play_until_both _goes_on 300 b
keep_shot "$(shot_name lan_screens_after)" table_shown
echo "lan screens: ok ($(pile) cards on the pile)"
