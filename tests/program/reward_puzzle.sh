#!/usr/bin/env bash
# The reward puzzle from the title by taps: single player, the career's
# welcome, objective and level, then the brief's puzzle row. A new profile has
# no pieces: the screen says so and, after OK, shows the empty board with
# Back, which leads to the brief. Screenshots of the message and of the board
# go to <build dir>/program-shots/.
# Usage: reward_puzzle.sh <zax binary> <build dir>
set -euo pipefail
source "$(dirname "$0")/lib/xvfb.sh"
source "$(dirname "$0")/lib/hand.sh"
export SDL_AUDIODRIVER=dummy ZAX_WINDOW_SCALE=1 LC_ALL=C
keep_shots_in "$2"

first_title "$1"

click 68 300 141 '5 '     # single player
click 91 252 83 '6 '      # the career: its welcome
click 0 200 160 '7 '      # the objective
click 0 200 160 '9 '      # the career level
click 80 250 83 '10 '     # easy: the brief
click 102 200 254 '14 '   # the puzzle
keep_shot reward_puzzle_no_pieces
tap_button 2 357 300      # OK under the message
keep_shot reward_puzzle_board
back_to '10 '
close_app
echo "reward puzzle: ok"
