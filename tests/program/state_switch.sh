#!/usr/bin/env bash
# Starts the real program under Xvfb and taps through its states as a player
# would: the first screen, a tap to the main menu (no loading screen from the
# first screen), then from the main menu into a match with the loading screen
# between them (it closes on a tap once loading is over).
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

tap() {
  xdotool mousemove --window "$wid" 280 160 mousedown 1
  sleep 0.1
  xdotool mouseup 1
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
# (Each tap prints a line, which also brings out the splash's last one.)
for _ in $(seq 1 30); do
  tap
  sleep 0.5
  grep -aq 'splash: to name entry' "$work/out" && break
done
grep -aq 'splash: to name entry' "$work/out" || fail "the title did not lead to name entry"
grep -aq 'deleted  state:D' "$work/out" || fail "the first screen was not deleted"

# Main menu to the match: name entry, colour and icon make the first profile,
# the title's quick play at easy starts a match; the loading screen comes up
# between them and a tap once loading is over closes it. (The rest of the way,
# the results screen and back, is played through in mainmenu_play.sh.)
tap_at() {
  xdotool mousemove --window "$wid" $((80 + $1)) "$2" mousedown 1
  sleep 0.1
  xdotool mouseup 1
  sleep 0.8
}
tap_at 360 301  # OK keeps the preset name
tap_at 160 131  # a colour
sleep 0.5
tap_at 360 301  # OK on the first icon
sleep 0.5
tap_at 250 83   # quick play
tap_at 250 83   # easy
for _ in $(seq 1 50); do
  [ "$(created)" -ge 3 ] && break
  sleep 0.2
done
[ "$(created)" -ge 3 ] || fail "the match state was not made"
close_loading 2
kill -0 "$pid" 2>/dev/null || fail "the program ended"
echo "state switches: ok"
