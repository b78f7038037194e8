#!/usr/bin/env bash
# A new player's first run, from a fresh application folder: the first screen
# leads to name entry; a name is typed, a colour and an icon chosen, and the
# title shows; quick play at easy difficulty starts a match, and a whole hand
# is played by taps on the player's cards (dragged to the table) and on the
# draw pile and the call button until the hand ends, and the results screen
# follows. Screenshots of name
# entry, the title and the table mid-hand go to <build dir>/program-shots/.
# Usage: mainmenu_play.sh <zax binary> <build dir>
set -euo pipefail
source "$(dirname "$0")/lib/xvfb.sh"
export SDL_AUDIODRIVER=dummy ZAX_WINDOW_SCALE=1 LC_ALL=C
shots=$(cd "$2" && pwd)/program-shots
mkdir -p "$shots"
program_output() {
  echo "--- program output"
  grep -av '^Tex|\|^free memstream\|^$' "$work/out" | tail -n 60 || true
  cat "$work/err" 2>/dev/null || true
}

xvfb_start
# The program runs in a network namespace of its own, so its rules server's
# loopback port is its own, whatever else runs on the machine.
app_start_alone() {
  local zax f
  zax=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
  mkdir "$work/app"
  for f in "$(dirname "$zax")"/*; do
    case "$f" in *.sav | "$zax") continue ;; esac
    ln -s "$f" "$work/app/"
  done
  cp "$zax" "$work/app/zax"
  if unshare -n sh -c 'ip link set lo up' 2>/dev/null; then
    unshare -n sh -c 'ip link set lo up && exec stdbuf -oL "$0"' "$work/app/zax" >"$work/out" 2>"$work/err" &
  else
    stdbuf -oL "$work/app/zax" >"$work/out" 2>"$work/err" &
  fi
  pid=$!
  wid=$(timeout 20 xdotool search --sync --name '^Device Emulator$' | head -1) || fail "no window"
  [ -n "$wid" ] || fail "no window"
}
app_start_alone "$1"

# Logical (x, y) is window (80 + x, y).
tap_at() {
  xdotool mousemove --window "$wid" $((80 + $1)) "$2" mousedown 1
  sleep 0.08
  xdotool mouseup 1
  sleep "${3:-0.4}"
}
seen() { grep -ac "$1" "$work/out" || true; }
wait_for() {
  for _ in $(seq 1 "${2:-100}"); do
    [ "$(seen "$1")" -gt 0 ] && return 0
    sleep 0.2
  done
  fail "never saw: $1"
}
alive() { kill -0 "$pid" 2>/dev/null || fail "the program ended"; }
keep_shot() { shot && cp "$work/shot.png" "$shots/$1.png"; }

# First screen, then name entry (each tap prints a line, which also brings
# out the line before it).
wait_for 'splash: title'
for _ in $(seq 1 30); do
  tap_at 200 160 0.5
  [ "$(seen 'splash: to name entry')" -gt 0 ] && break
done
wait_for 'splash: to name entry' 1
sleep 2

# The first key replaces the preset name: Z, O, E.
tap_at 85 257 0.6
tap_at 334 179 0.6
tap_at 103 179 0.6
keep_shot mainmenu_name_entry
tap_at 360 301 1.0  # OK
tap_at 162 131 1.2  # the second colour
tap_at 360 301 1.5  # OK on the icon in its column
alive
[ -s "$work/app/ZAXSetting.sav" ] || fail "the new profile was not saved"
grep -aq 'ZOE' "$work/app/ZAXSetting.sav" || fail "the saved profile does not hold the name"
keep_shot mainmenu_title

# Quick play, easy; the loading screen closes on a tap once loading is over.
tap_at 250 83 0.8
tap_at 250 83 0.8
for _ in $(seq 1 60); do
  [ "$(seen 'current game state is : ----------2')" -gt 0 ] && break
  tap_at 200 160 0.5
done
[ "$(seen 'current game state is : ----------2')" -gt 0 ] || fail "the match never showed"

# The hand: first the objective and the controls pages, then the table. The
# player acts once the table has gone quiet (the computer seats print as they
# play): each slot of the hand strip is dragged to the table in turn until one
# card is taken; when none is, the draw pile is tapped. The call button is
# tapped after each card.
tap_at 200 160 2
for _ in $(seq 1 6); do
  tap_at 360 301 1.2
done
plays() { seen 'client play a card'; }
quiet() {
  local n
  n=$(grep -avc '^click bn\|^$' "$work/out" || true)
  sleep 0.6
  [ "$n" = "$(grep -avc '^click bn\|^$' "$work/out" || true)" ]
}
drag_slot() {
  local x=$((91 + 32 * $1))
  xdotool mousemove --window "$wid" 280 290 mousedown 1
  sleep 0.15
  xdotool mousemove --window "$wid" $((80 + x)) 260
  sleep 0.15
  xdotool mousemove --window "$wid" $((80 + x)) 200
  sleep 0.05
  xdotool mousemove --window "$wid" 280 100
  sleep 0.15
  xdotool mouseup 1
  sleep 0.2
}
over() { [ "$(seen 'save last winner')" -gt 0 ]; }
start=$(date +%s)
shot_taken=""
while ! over; do
  alive
  [ $(($(date +%s) - start)) -lt 420 ] || fail "the hand did not end in time ($(plays) cards played)"
  quiet || continue
  before=$(plays)
  for s in 4 5 3 6 2 7 1 8 0 9; do
    drag_slot "$s"
    [ "$(plays)" != "$before" ] && break
  done
  if [ "$(plays)" != "$before" ]; then
    tap_at 328 287 0.2  # call
    tap_at 253 155 0.2  # a colour, when one is asked for
    if [ -z "$shot_taken" ]; then
      keep_shot mainmenu_table
      shot_taken=1
    fi
  else
    tap_at 52 279 0.3  # draw pile
    tap_at 360 301 0.2
  fi
done
echo "hand over after $(($(date +%s) - start)) s, $(plays) cards played by the player"
[ -n "$shot_taken" ] || fail "the player never played a card"

# The results screen follows through the loading screen.
for _ in $(seq 1 60); do
  [ "$(seen 'score board: scores')" -gt 0 ] && break
  alive
  tap_at 200 160 0.5
done
alive
[ "$(seen 'score board: scores')" -gt 0 ] || fail "the results never showed"
echo "main menu play: ok"
