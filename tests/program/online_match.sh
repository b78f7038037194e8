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

# The seat whose turn the program announced last (Ann's seat is 0).
_turn() { grep -a '^client: turn to' "$work/out" | tail -n 1 | cut -d' ' -f4; }
_own_turn() {
  local t
  t=$(_turn)
  [ -n "$t" ] || return 1
  if [ "$current" = a ]; then [ "$t" = 0 ]; else [ "$t" != 0 ]; fi
}
_over_here() { [ "$(seen 'save last winner')" -gt 0 ] || [ "$(seen 'score board: scores')" -gt 0 ]; }
_over() {
  local was=$current over=0
  as a; _over_here && over=$((over + 1))
  as b; _over_here && over=$((over + 1))
  as "$was"
  [ "$over" = 2 ]
}

# Whoever's turn it is takes a go, until the hand is over on both; the
# table is kept as online_table after Ann's first card.
play_both() {
  local start=$SECONDS turns shot=online_table
  while ! _over; do
    [ $((SECONDS - start)) -lt "$1" ] || fail "the hand was not over in $1 s"
    for p in a b; do
      as "$p"
      alive
      _over_here && continue
      _own_turn || continue
      turns=$(seen '^client: turn to')
      [ "$p" = a ] && first_card_shot=$shot || first_card_shot=""
      _take_turn _over_here "$first_card_shot"
      [ "$p" = a ] && [ -z "$first_card_shot" ] && shot=""
      within 5 _turn_passed "$turns" _over_here || true
    done
    sleep 0.2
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
play_both 900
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
