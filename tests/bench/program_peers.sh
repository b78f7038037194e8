#!/usr/bin/env bash
# The program beside two packaged SDL games, ltris and pipewalker (installed by
# scripts/install-deps.sh), all three started together under one X server, in
# RUNS runs (default 5), each from a fresh application folder and fresh home
# folders; each program keeps a cache folder of its own over the runs (Mesa's
# compiled shaders: the first run starts cold, as on a new machine). Prints the min, median and max of each figure:
#   first lit frame   seconds from a program's start until its window first
#                     shows a picture that is not all one colour (polled
#                     about a hundred times a second)
#   CPU title         CPU-seconds per second (all threads, in nanoseconds from
#                     /proc/<pid>/task/*/schedstat where the kernel keeps it,
#                     else in clock ticks from /proc/<pid>/stat)
#                     over SECONDS s (default 10): the program idle on the
#                     first screen's title; ltris idle in its menu;
#                     pipewalker idle on its settings screen
#   CPU mid-hand      the same: the program on its player's second turn of a
#                     quick-play hand at easy; ltris in a game of its own
#                     demo player; pipewalker idle on its puzzle
#   VmHWM title       peak resident size (MB) at the end of the title window
#   VmHWM after hand  the same once the hand has ended and its results show
# The peers are measured in the same windows of time as the program, so
# whatever else loads the machine loads all three alike. Runs under an X
# server and in a network namespace of its own, as the whole-program checks
# do; the program's window is enlarged twice, its default (ZAX_WINDOW_SCALE
# when set), and deals the same hand each run (ZAX_MATCH_SEED, 6 unless set).
# Usage: tests/bench/program_peers.sh <zax binary> [RUNS] [SECONDS]
set -euo pipefail
zax_screen=2048x1024  # the three windows side by side, none covering another
source "$(dirname "$0")/../program/lib/xvfb.sh"
source "$(dirname "$0")/../program/lib/hand.sh"
export SDL_AUDIODRIVER=dummy ZAX_WINDOW_SCALE=${ZAX_WINDOW_SCALE:-2}
# The same hand each run, one the player wins in about a minute: a deal of
# the clock's may run for many minutes.
export ZAX_MATCH_SEED=${ZAX_MATCH_SEED:-6}
zax=$1
runs=${2:-5}
seconds=${3:-10}
ltris=${ZAX_LTRIS:-/usr/games/ltris}
pipewalker=${ZAX_PIPEWALKER:-/usr/games/pipewalker}
output_noise='^click bn 0$'
names=(zax ltris pipewalker)
lit_pollers=()
declare -A pids wins
figures=$work/figures
mkdir -p "$figures"
for p in "$ltris" "$pipewalker"; do
  [ -x "$p" ] || fail "$p is missing: scripts/install-deps.sh installs it"
done

stop_peers() {
  local p
  for p in "${lit_pollers[@]}"; do kill "$p" 2>/dev/null || true; done
  for p in ltris pipewalker; do
    [ -n "${pids[$p]:-}" ] && stop_process "${pids[$p]}"
    pids[$p]=""
  done
  return 0
}
trap 'stop_peers; zax_cleanup' EXIT

# Adds a figure of one run: record METRIC PROGRAM VALUE.
record() { echo "$3" >>"$figures/$1.$2"; }

xshot_tool() { zax_tool xshot -lX11 -lpng -lm; }

# The picture of window WID into FILE (.ppm); false when it cannot be read.
grab() { timeout -s KILL 20 "$(xshot_tool)" grab "$1" "$2" 2>/dev/null; }

# Records the seconds from START (an EPOCHREALTIME) until the window named
# TITLE first shows a picture that is not all one colour, 60 s at most. The
# window is looked up each time: a program may replace its first window.
# Runs in the background.
first_lit() {
  local title=$1 start=$2 name=$3 w end=$((SECONDS + 60))
  until w=$(_window_of "$title") && timeout -s KILL 20 "$(xshot_tool)" lit "$w" 2>/dev/null; do
    [ "$SECONDS" -lt "$end" ] || exit 1
    pause 0.005
  done
  record lit "$name" "$(awk -v a="$start" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.3f", b - a }')"
}

# Starts a peer at window position X,Y with a home folder of its own.
start_peer() {
  local name=$1 program=$2 title=$3
  mkdir -p "$work/home-$name" "$work/cache-$name"
  first_lit "$title" "$EPOCHREALTIME" "$name" &
  lit_pollers+=($!)
  HOME=$work/home-$name XDG_CACHE_HOME=$work/cache-$name SDL_VIDEO_WINDOW_POS=$4 "$program" >"$work/$name.out" 2>&1 &
  pids[$name]=$!
}

# Clicks window position X Y of the peer until its picture changes, as a
# screen coming in changes it (a click landing while a peer still starts is
# lost).
click_peer() {
  local name=$1 changed
  for _ in $(seq 1 20); do
    grab "${wins[$name]}" "$work/before-$name.ppm" || continue
    xdotool mousemove --window "${wins[$name]}" "$2" "$3" mousedown 1 sleep 0.1 mouseup 1
    for _ in 1 2 3 4 5 6 7 8 9 10; do
      pause 0.3
      grab "${wins[$name]}" "$work/after-$name.ppm" || continue
      read -r changed _ <<<"$("$(xshot_tool)" settle "$work/before-$name.ppm" "$work/after-$name.ppm")"
      [ "$changed" -gt 2000 ] && return 0
    done
  done
  fail "$name: a click at ($2, $3) changed nothing"
}

_window_of() { xdotool search --name "$1" 2>/dev/null | head -1 | grep .; }

# CPU nanoseconds of a process's threads, a line "<thread> <ns>" each: its
# clock ticks (10 ms) would round a figure of 0.016 CPU-s/s over 10 s to 16
# counts, too coarse to tell two such programs apart. Where the kernel keeps
# no schedstat, the ticks of the whole process stand in.
cpu_ns() {
  local f t found=
  for f in /proc/"$1"/task/*/schedstat; do
    if read -r t _ <"$f" 2>/dev/null; then
      echo "${f%/schedstat} $t"
      found=1
    fi
  done
  [ -n "$found" ] || awk -v hz="$(getconf CLK_TCK)" '{ printf "all %.0f\n", ($14 + $15) * 1e9 / hz }' "/proc/$1/stat"
}
# CPU-seconds per second between two cpu_ns lists over S seconds: each
# thread's own difference, so a thread that ends meanwhile takes nothing
# back; one that starts counts from 0.
cpu_rate() {
  awk -v s="$3" 'NR == FNR { t0[$1] = $2; next } { sum += $2 - ($1 in t0 ? t0[$1] : 0) }
    END { printf "%.4f", sum / 1e9 / s }' "$1" "$2"
}
hwm_mb() { awk '/^VmHWM/ { printf "%.1f", $2 / 1024 }' "/proc/$1/status"; }

# CPU-seconds per second of the three over the same $seconds s.
measure_cpu() {
  local metric=$1 name
  pids[zax]=$pid
  for name in "${names[@]}"; do cpu_ns "${pids[$name]}" >"$work/cpu0.$name"; done
  pause "$seconds"
  for name in "${names[@]}"; do
    cpu_ns "${pids[$name]}" >"$work/cpu1.$name"
    record "$metric" "$name" "$(cpu_rate "$work/cpu0.$name" "$work/cpu1.$name" "$seconds")"
  done
}

measure_hwm() {
  local name
  pids[zax]=$pid
  for name in "${names[@]}"; do record "$1" "$name" "$(hwm_mb "${pids[$name]}")"; done
}

_my_turn_again() { [ "$(seen 'client play a card')" -ge 1 ] && _my_turn; }
_hand_over() { [ "$(seen 'save last winner')" -ge 1 ] || [ "$(seen 'score board: scores')" -ge 1 ]; }

one_run() {
  local name
  lit_pollers=()
  rm -rf "$work/app" "$work"/home-*
  app_folder "$zax"
  # All three start together; the program's window lies left, the peers'
  # to its right.
  start_peer ltris "$ltris" '^LTris$' 820,0
  start_peer pipewalker "$pipewalker" '^PipeWalker$' 1480,0
  mkdir -p "$work/home-zax" "$work/cache-zax"
  first_lit '^Device Emulator$' "$EPOCHREALTIME" zax &
  lit_pollers+=($!)
  HOME=$work/home-zax XDG_CACHE_HOME=$work/cache-zax app_start "$zax"
  within 60 _window_of '^LTris$' >/dev/null || fail "no ltris window"
  within 60 _window_of '^PipeWalker$' >/dev/null || fail "no pipewalker window"
  wins[ltris]=$(_window_of '^LTris$')
  wins[pipewalker]=$(_window_of '^PipeWalker$')
  for p in "${lit_pollers[@]}"; do
    within 60 eval "! kill -0 $p 2>/dev/null" || fail "a window never showed a picture"
    wait "$p" || true
  done

  wait_for 'splash: title takes taps' 120
  click_peer pipewalker 485 587  # its settings
  pause 1  # the title's first animations settle
  measure_cpu cpu_title
  measure_hwm hwm_title

  # The player's second turn of a quick-play hand: one card played, and
  # the computer seats through their turns.
  first_quick_play
  pass_controls
  play_until _my_turn_again 300
  within 60 _my_turn || fail "the turn never came back to the player"
  click_peer pipewalker 485 587  # back to its puzzle
  click_peer ltris 160 267       # New Game
  click_peer ltris 160 225       # Start Game: its demo player plays
  pause 2  # the last card's motion ends
  measure_cpu cpu_hand

  play_until _hand_over 600
  wait_for 'score board: scores' 120
  measure_hwm hwm_hand
  stop_peers
  close_app
}

# min median max of a figure's runs.
summary() {
  sort -g "$1" | awk '{ v[NR] = $1 } END {
    m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
    printf "%9s %9s %9s", v[1], m, v[NR] }'
}

xvfb_start
xshot_tool >/dev/null  # built before the first start
for run in $(seq 1 "$runs"); do
  one_run
  echo "run $run of $runs done" >&2
done
echo "$runs runs, CPU over $seconds s; min, median, max"
for metric in lit cpu_title cpu_hand hwm_title hwm_hand; do
  case $metric in
    lit) label="first lit frame (s)" ;;
    cpu_title) label="CPU title (CPU-s/s)" ;;
    cpu_hand) label="CPU mid-hand (CPU-s/s)" ;;
    hwm_title) label="VmHWM title (MB)" ;;
    hwm_hand) label="VmHWM after hand (MB)" ;;
  esac
  for name in "${names[@]}"; do
    printf '%-24s %-11s %s\n' "$label" "$name" "$(summary "$figures/$metric.$name")"
  done
done
