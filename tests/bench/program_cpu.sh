#!/usr/bin/env bash
# CPU use of the real program while it waits on the player, at window scales 1
# and 2: idle on the first screen's title, then mid-hand of a quick play at
# easy on the player's turn. Each figure is CPU-seconds per second (all of the
# program's threads, from /proc/<pid>/stat) over SECONDS s (default 10). Runs
# under an X server and in a network namespace of its own, as the
# whole-program checks do.
# (The title animates, so its screenshots differ from frame to frame: that the
# window shows the game's picture pixel for pixel is checked in tests/platform.)
# Usage: tests/bench/program_cpu.sh <zax binary> [SECONDS]
set -euo pipefail
source "$(dirname "$0")/../program/lib/xvfb.sh"
source "$(dirname "$0")/../program/lib/hand.sh"
export SDL_AUDIODRIVER=dummy
zax=$1
seconds=${2:-10}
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

  # To the player's second turn of a quick-play hand: one card played, and the
  # computer seats through their turns.
  first_quick_play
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
