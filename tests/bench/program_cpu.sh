#!/usr/bin/env bash
# CPU use of the real program while it waits on the player, at window scales 1
# and 2: idle on the first screen's title, then mid-hand of a quick play at
# easy on the player's turn. Each figure is CPU-seconds per second (all of the
# program's threads, from /proc/<pid>/stat) over SECONDS s (default 10). Runs
# under an X server and in a network namespace of its own, as the
# whole-program checks do.
#
# With a folder given as SHOTS, a screenshot of the title at scale 1 is kept
# there as title.png; when that folder already holds a title.png (from an
# earlier build, say) the new one must match it pixel for pixel.
# Usage: tests/bench/program_cpu.sh <zax binary> [SECONDS] [SHOTS]
set -euo pipefail
source "$(dirname "$0")/../program/lib/xvfb.sh"
source "$(dirname "$0")/../program/lib/hand.sh"
export SDL_AUDIODRIVER=dummy
zax=$1
seconds=${2:-10}
shots=${3:-}
output_noise='^click bn 0$'

# CPU-seconds per second of the program over $seconds s.
cpu_per_second() {
  local ticks u0 s0 u1 s1
  ticks=$(getconf CLK_TCK)
  read -r u0 s0 < <(awk '{print $14, $15}' "/proc/$pid/stat")
  sleep "$seconds"
  read -r u1 s1 < <(awk '{print $14, $15}' "/proc/$pid/stat")
  awk -v t=$(((u1 - u0) + (s1 - s0))) -v hz="$ticks" -v s="$seconds" \
    'BEGIN { printf "%.3f CPU-s/s (%.1f ms a frame at 30 frames a second)", t / hz / s, t / hz / s / 30 * 1000 }'
}

_my_turn_again() { [ "$(seen 'client play a card')" -ge 1 ] && _my_turn; }

measure() {
  local scale=$1 turns
  export ZAX_WINDOW_SCALE=$scale
  rm -rf "$work/app"
  app_start "$zax"
  wait_for 'splash: title takes taps' 120
  sleep 1  # the title's first animations settle
  echo "scale $scale, idle on the title:  $(cpu_per_second)"
  if [ "$scale" = 1 ] && [ -n "$shots" ]; then
    mkdir -p "$shots"
    shot
    if [ -s "$shots/title.png" ]; then
      differ=$(compare -metric AE "$shots/title.png" "$work/shot.png" null: 2>&1 || true)
      [ "$differ" = 0 ] || fail "the title differs from $shots/title.png in $differ pixels"
      echo "scale 1 title matches $shots/title.png pixel for pixel"
    else
      cp "$work/shot.png" "$shots/title.png"
    fi
  fi

  # To the player's second turn of a quick-play hand: one card played, and the
  # computer seats through their turns.
  leave_title 'name entry'
  make_profile
  quick_play_easy
  wait_count 'created new gamestate' 3
  close_loading 2
  pass_controls
  play_until _my_turn_again 300
  within 60 _my_turn || fail "the turn never came back to the player"
  sleep 2  # the last card's motion ends
  turns=$(seen '^client: turn to')
  echo "scale $scale, mid-hand, the player's turn:  $(cpu_per_second)"
  [ "$(seen '^client: turn to')" = "$turns" ] || fail "the turn moved on while the player waited"
  close_app
}

xvfb_start
measure 1
measure 2
