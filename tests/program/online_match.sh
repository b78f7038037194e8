#!/usr/bin/env bash
# Two players play a hand through the online service on the real screens:
# Ann and Bob meet in a room (lib/twoscreens.sh), Ann starts it, and each
# plays whenever the turn is the own seat's, by taps and drags on the hand,
# the draw pile and the call button, until the hand is over on both; both
# show the results. Screenshots of the table and the results go to
# <build dir>/program-shots/ and are read back.
# Usage: online_match.sh <zax binary> <build dir>
set -euo pipefail
source "$(dirname "$0")/lib/xvfb.sh"
source "$(dirname "$0")/lib/hand.sh"
source "$(dirname "$0")/lib/twoscreens.sh"
export SDL_AUDIODRIVER=dummy ZAX_WINDOW_SCALE=1 LC_ALL=C
keep_shots_in "$2"
output_noise="^can't update pos\$\|^click bn 0\$"

# Both programs' outputs: the other one's first.
program_output() {
  local was=$current
  [ "$current" = a ] && as b || as a
  echo "--- the other program ($current)"
  show_output
  as "$was"
  echo "--- this program ($current)"
  show_output
}

# Each program says what its player can do when the go is its own
# ("hand: ..." lines); the player does exactly that. A go the program has
# not taken (a tap that landed while the table was still moving) is made
# again once the program has had time to say so.
_over_here() { [ "$(seen 'save last winner')" -gt 0 ] || [ "$(seen 'score board: scores')" -gt 0 ]; }
_over() {
  local was=$current over=0
  as a; _over_here && over=$((over + 1))
  as b; _over_here && over=$((over + 1))
  as "$was"
  [ "$over" = 2 ]
}

# The program's lines after which the go counts as taken: a new advice, a
# card sent, a draw asked for, the turn passed on, or the end of the hand.
_taken_marks() {
  echo $(($(seen '^hand: ') + $(seen 'client play a card') + $(seen 'player request draw one card') \
    + $(seen '^client: turn to') + $(seen 'save last winner')))
}
_taken() { [ "$(_taken_marks)" -gt "$1" ]; }

_advice() { grep -a '^hand: ' "$work/out" | tail -n 1 | cut -d' ' -f2-; }
# A finger coming down on the hand opens the enlarged hand on the card under
# it; the card goes with the finger up over the table and is played when the
# finger lets go.
_follow() {
  local at
  case "$1" in
    "playable "*)
      at=${1##* at }
      drag_by 0.25 "${at%,*}" "${at#*,}" "${at%,*}" 200 200 100
      ;;
    colour) tap_at 253 155 0 ;;
    answer) tap_at 298 159 0 ;;
    draw) tap_at 40 265 0 ;;
    "scroll left") drag_by 0.4 200 290 30 280 30 281 30 282 30 283 ;;
    "scroll right") drag_by 0.4 200 290 397 280 397 281 397 282 397 283 ;;
    *) fail "no way to follow: hand: $1" ;;
  esac
}

# The player does what the program's last advice says, again while the
# program shows nothing taken, at most five times. The table after Ann's
# first card is kept as online_table.
_take_go() {
  local advice marks played
  advice=$(_advice)
  played=$(seen 'client play a card')
  for _ in 1 2 3 4 5; do
    marks=$(_taken_marks)
    echo "$current $SECONDS: $advice" >&2  # a trace of the goes, on the error stream
    _follow "$advice"
    within 5 _taken "$marks" && break
  done
  [ "$current" = a ] && [ "$(seen 'client play a card')" -gt "$played" ] && [ -n "$table_shot" ] \
    && { keep_shot online_table; table_shot=""; }
  return 0
}

# Whoever's go the program says it is takes it, until the hand is over on
# both.
a_advised=0 b_advised=0 table_shot=1
play_both() {
  local start=$SECONDS n
  while ! _over; do
    [ $((SECONDS - start)) -lt "$1" ] || fail "the hand was not over in $1 s"
    for p in a b; do
      as "$p"
      alive
      n=$(seen '^hand: ')
      eval "[ \"\$n\" -gt \"\$${p}_advised\" ]" || continue
      eval "${p}_advised=\$n"
      _over_here || _take_go
    done
    sleep 0.1
  done
  hand_seconds=$((SECONDS - start))
}

# The table's felt is green at window (300, 40), above the pile; the pile at
# (280, 160) holds a card, which is no felt.
felt() { [ $(($2 - $1)) -ge 40 ] && [ $(($2 - $3)) -ge 30 ]; }
check_table() {
  cp "$shots/online_table.png" "$work/shot.png"
  felt $(shot_pixel 300 40) || fail "no felt above the pile: $(shot_pixel 300 40)"
  ! felt $(shot_pixel 280 160) || fail "no card on the pile: $(shot_pixel 280 160)"
}

meet_in_room "$1" "$2"
start_room
play_both 300
echo "hand over after $hand_seconds s"
check_table
as a
wait_for 'score board: shown' 120
keep_shot online_results
as b
wait_for 'score board: shown' 120
close_app
as a
close_app
stop_process "$service_pid"
service_pid=""
echo "online match: ok"
