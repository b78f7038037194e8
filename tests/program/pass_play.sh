#!/usr/bin/env bash
# Pass-and-play as four people on one device meet it: multiplayer on the
# title, one device, the seats (four people by default, the third made a
# computer here) and Start. The table names every seat; once the first
# person has taken a go, the handover notice names the next one and waits for
# a tap. Screenshots of the seats, the table and the handover go to
# <build dir>/program-shots/pass_play_*.png.
# Usage: pass_play.sh <zax binary> <build dir>
set -euo pipefail
source "$(dirname "$0")/lib/xvfb.sh"
source "$(dirname "$0")/lib/hand.sh"
export SDL_AUDIODRIVER=dummy ZAX_WINDOW_SCALE=1 LC_ALL=C
keep_shots_in "$2"

first_title "$1"

click 69 300 198 '21 '
click 173 228 235 '17 '
# The third seat, tapped twice: off, then a computer.
tap_button 132 230 200
tap_button 132 230 200
keep_shot pass_play_seats
states=$(seen 'created new gamestate')
closed=$(seen 'current game state is : ----------2')
tap_button 134 357 295
wait_count 'created new gamestate' $((states + 1)) 60
close_loading 2 "$closed"
pass_controls

# The first person's go; the program then counts the handover down to its
# mark, where the notice stays until a tap.
wait_for '^hand: ' 60
keep_shot pass_play_table
turns=$(seen '^get max turn count')
handed_over() { _seen_more '^get max turn count' "$turns"; }
play_until handed_over 120
keep_shot pass_play_handover
close_app
echo "pass play: ok"
