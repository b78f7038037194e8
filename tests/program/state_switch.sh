#!/usr/bin/env bash
# Starts the real program under Xvfb and taps through its states as a player
# would: the first screen, a tap to the main menu (no loading screen from the
# first screen), a tap to the results screen with the loading screen between
# them (it closes on a tap once loading is over), and back to the main menu
# the same way. The placeholder main menu is told apart by its colour, the
# results screen by the line it prints when its scores show.
# Usage: state_switch.sh <zax binary> <build dir>
set -euo pipefail
source "$(dirname "$0")/lib/xvfb.sh"
export SDL_AUDIODRIVER=dummy ZAX_WINDOW_SCALE=1
program_output() {
  echo "--- program output"; grep -av '^Tex|' "$work/out" | tail -n 40 || true
  cat "$work/err" 2>/dev/null || true
}

xvfb_start
app_start "$1"

# Logical (x, y) shows at window (80 + x, y). The colour there as "r g b".
colour_at() {
  shot || { echo "0 0 0"; return; }
  shot_pixel $((80 + $1)) "$2"
}
near() {
  read -r r g b <<<"$1"
  [ $(( (r - $2) * (r - $2) + (g - $3) * (g - $3) + (b - $4) * (b - $4) )) -le 300 ]
}
# Waits until the middle of the screen shows the colour; "what" names it.
wait_screen() {
  local what=$1 r=$2 g=$3 b=$4 seen=""
  for _ in $(seq 1 75); do
    seen=$(colour_at 200 160)
    near "$seen" "$r" "$g" "$b" && return 0
    sleep 0.2
  done
  fail "never showed the $what (centre is $seen)"
}
tap() {
  xdotool mousemove --window "$wid" 280 160 mousedown 1
  sleep 0.1
  xdotool mouseup 1
}
# Taps until the screen leaves the colour, giving each tap time to show.
tap_until_not() {
  for _ in $(seq 1 10); do
    tap
    for _ in $(seq 1 15); do
      sleep 0.2
      near "$(colour_at 200 160)" "$1" "$2" "$3" || return 0
    done
  done
  fail "tapping did not leave the screen $1 $2 $3"
}
created() { grep -ac 'created new gamestate' "$work/out" || true; }
# Taps the loading screen until it takes the closing tap for state $1, giving
# each tap time to show, so that no tap lands on the screen behind it.
close_loading() {
  for _ in $(seq 1 40); do
    tap
    for _ in $(seq 1 10); do
      sleep 0.2
      grep -aq "current game state is : ----------$1" "$work/out" && return 0
    done
  done
  fail "the loading screen never took the closing tap"
}

# The first screen: the logo, the copyright, then the title, which takes a
# tap from its 35th frame on.
for _ in $(seq 1 100); do
  grep -aq 'splash: title' "$work/out" && break
  sleep 0.2
done
grep -aq 'splash: title' "$work/out" || fail "the title never showed"
for _ in $(seq 1 20); do
  tap
  sleep 0.5
  near "$(colour_at 200 160)" 0x20 0x60 0x20 && break
done
wait_screen "main menu" 0x20 0x60 0x20
# (The line of the second state made waits in the output for the next line.)
grep -aq 'splash: to name entry' "$work/out" || fail "the title did not lead to name entry"
grep -aq 'deleted  state:D' "$work/out" || fail "the first screen was not deleted"

# Main menu to results: the loading screen comes up, and a tap once loading
# is over closes it.
tap_until_not 0x20 0x60 0x20
[ "$(created)" = 3 ] || fail "the results state was not made"
near "$(colour_at 200 160)" 0x60 0x20 0x20 && fail "results shown without a loading screen"
close_loading 3
for _ in $(seq 1 50); do
  grep -aq 'score board: scores' "$work/out" && break
  sleep 0.2
done
grep -aq 'score board: scores' "$work/out" || fail "the results screen never showed its scores"

# And back to the main menu (a tap completes the count, the next leaves)
# through the loading screen again.
close_loading 1
wait_screen "main menu again" 0x20 0x60 0x20
kill -0 "$pid" 2>/dev/null || fail "the program ended"
echo "state switches: ok"
