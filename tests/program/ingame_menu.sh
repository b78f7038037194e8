#!/usr/bin/env bash
# Plays the real program under Xvfb as a new user would: the first screen,
# a first profile, quick play at easy from the main menu, the controls pages,
# a few turns of the hand by taps (a card dragged to the table or a card
# drawn), then the pause button: the in-game menu, its options, the table
# chooser (a locked table refused, the random tile chosen, which resumes the
# match through the server), a second pause and a confirmed restart that
# deals anew. Screenshots of the table, the menu, the options, the chooser,
# the table after the choice, the confirmation and the restarted hand are kept
# in <build dir>/program-shots/ingame_*.png.
# Usage: ingame_menu.sh <zax binary> <build dir>
set -euo pipefail
source "$(dirname "$0")/lib/xvfb.sh"
# The program's lines start with their newline, so a line is only complete
# once the next one begins; unbuffered, every line is seen as soon as printed.
# The match's rules server listens on a fixed port, so the program gets a
# network of its own.
export SDL_AUDIODRIVER=dummy ZAX_WINDOW_SCALE=1 ZAX_UNBUFFERED=1 ZAX_OWN_NETWORK=1
build=$(cd "$2" && pwd)
shots="$build/program-shots"
mkdir -p "$shots"
program_output() {
  cp "$work/out" "$shots/ingame_output.txt" 2>/dev/null || true
  echo "--- program output"; grep -av '^Tex|\|^free memstream\|^click bn 0$' "$work/out" | tail -n 60 || true
  cat "$work/err" 2>/dev/null || true
}

xvfb_start
app_start "$1"

# Logical (x, y) shows at window (80 + x, y).
press() { xdotool mousemove --window "$wid" $((80 + $1)) "$2" mousedown 1; }
tap_at() {
  press "$1" "$2"
  sleep 0.1
  xdotool mouseup 1
  sleep "${3:-0.8}"
}
# Down at the first point, through the others, up at the last; each point
# is held long enough for the table to follow the finger.
drag() {
  press "$1" "$2"
  sleep 0.4
  shift 2
  while [ $# -ge 2 ]; do
    xdotool mousemove --window "$wid" $((80 + $1)) "$2"
    sleep 0.4
    shift 2
  done
  xdotool mouseup 1
  sleep 0.4
}
count() { grep -ac -- "$1" "$work/out" || true; }
# Waits until the output holds the line $1 at least $2 times.
wait_line() {
  for _ in $(seq 1 "${3:-75}"); do
    [ "$(count "$1")" -ge "$2" ] && return 0
    sleep 0.2
  done
  fail "never saw '$1' $2 times"
}
keep() {
  shot
  cp "$work/shot.png" "$shots/ingame_$1.png"
}
# Taps the finished loading screen once and waits for it to close.
close_loading() {
  local before
  before=$(count "current game state is : ----------2")
  for _ in $(seq 1 40); do
    tap_at 200 160 0.2
    for _ in $(seq 1 10); do
      [ "$(count "current game state is : ----------2")" -gt "$before" ] && { sleep 1; return 0; }
      sleep 0.2
    done
  done
  fail "the loading screen never took the closing tap"
}

# The first screen, then name entry, colour and icon for the first profile,
# and quick play at easy from the title menu.
wait_line 'splash: title' 1 100
for _ in $(seq 1 30); do
  tap_at 200 160 0.5
  [ "$(count 'splash: to name entry')" -ge 1 ] && break
done
wait_line 'splash: to name entry' 1
tap_at 360 301  # OK keeps the preset name
tap_at 160 131  # a colour
sleep 0.5
tap_at 360 301  # OK on the first icon
sleep 0.5
tap_at 250 83   # quick play
tap_at 250 83   # easy
wait_line 'created new gamestate' 3
close_loading

# The objective card, then the four controls pages of a first match, and
# the deal: taps on OK (a tap anywhere closes the objective card) until OK
# has turned the four pages.
# Taps button $1 at ($3, $4) until the program has reported $2 more clicks
# of it.
clicks() { count "click bn $1\([^0-9]\|\$\)"; }
tap_clicks() {
  local want=$(($(clicks "$1") + $2))
  for _ in $(seq 1 25); do
    [ "$(clicks "$1")" -ge "$want" ] && return 0
    tap_at "$3" "$4" 0.8
  done
  fail "button $1 never took its taps"
}
tap_clicks 49 4 360 301
sleep 4

# A few turns: on each try every card of the enlarged hand is dragged to the
# table (a card that may not be played is refused), the draw pile is tapped,
# and a wild draw four played against the player is accepted (only on the
# player's own turn, and only when it is offered, does any of this act).
turns() { echo $(($(count 'client play a card id') + $(count 'player request draw one card'))); }
for _ in $(seq 1 20); do
  [ "$(turns)" -ge 2 ] && break
  for slot in 0 1 2 3 4 5 6; do
    drag 200 290 $((91 + 32 * slot)) 260 200 100
    [ "$(turns)" -ge 2 ] && break
  done
  tap_at 52 279 0.5
  tap_at 298 159 0.5
done
[ "$(turns)" -ge 2 ] || { keep stuck; fail "no turns were played"; }
sleep 2
keep table

# Pause: the menu opens through the rules server.
paused=$(count '--press menu, to IGM')
tap_at 10 10 1.5
wait_line '--press menu, to IGM' $((paused + 1))
keep menu

# Options, then the table chooser. A new user has only the first table: the
# carousel dragged one tile on shows the second one locked, and OK takes no
# tap there; dragged back past the first table, the random tile is chosen
# with OK, which resumes the match through the server on the table it offers.
tap_at 371 291 1     # the options tab
keep options
tap_at 219 200 1.5   # the background entry
wait_line 'match loads packs for state 1' 1
close_loading
keep chooser
drag 280 185 240 185 200 185 160 185 120 185
sleep 1.5
keep chooser_locked
tap_at 357 310 2
[ "$(count 'hadle slec')" = 0 ] || fail "a locked table was chosen"
drag 40 185 120 185 200 185 280 185 360 185
sleep 1.5
keep chooser_random
tap_at 357 310 2
wait_line 'hadle slec' 1
wait_line 'match loads packs for state [23]' 2
sleep 3
keep new_table

# Pause again, restart and confirm: the hand is dealt anew.
decks=$(count 'CCardManager::Initialize()')
tap_at 10 10 1.5
wait_line '--press menu, to IGM' $((paused + 2))
tap_at 218 197 1     # restart
keep confirm
tap_at 250 221 2     # yes
wait_line 'CCardManager::Initialize()' $((decks + 1))
sleep 4
keep restarted
kill -0 "$pid" 2>/dev/null || fail "the program ended"
close_app
echo "in-game menu: ok"
