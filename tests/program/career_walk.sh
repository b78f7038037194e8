#!/usr/bin/env bash
# The career as a new player meets it: single player on the title, the
# career's welcome and objective, the difficulty, then the brief with its
# statistics, cups and puzzle, and Start, which leads through the round's
# loading screen into the first career match. Before that, the confirm
# dialog as the profile manager's Erase opens it, answered No. The program
# says which screen shows ("main menu: screen <sub-state> <menu>"); each tap
# is repeated until the program reports the button clicked, then the check
# waits for the screen it leads to. Screenshots of every screen go to
# <build dir>/program-shots/career_*.png.
# Usage: career_walk.sh <zax binary> <build dir>
set -euo pipefail
source "$(dirname "$0")/lib/xvfb.sh"
source "$(dirname "$0")/lib/hand.sh"
export SDL_AUDIODRIVER=dummy ZAX_WINDOW_SCALE=1 LC_ALL=C
keep_shots_in "$2"

first_title "$1"

# The confirm dialog: options, profiles, Erase, the only profile; No.
click 76 371 230 '0 options'
click 123 250 257 '0 profiles'
click 156 235 140 '0 other'
click 160 290 97 '1 '
keep_shot career_confirm
click 228 150 221 '0 other'
back_to '0 profiles'
back_to '0 options'
back_to '0 title'

# The first career entry: welcome, objective, difficulty, brief.
click 68 300 141 '5 '
click 91 250 83 '6 '
keep_shot career_welcome
click 0 200 160 '7 '
keep_shot career_objective
click 0 200 160 '9 '
click 80 250 83 '10 '
keep_shot career_brief

# The brief's statistics and cups, each with its way back.
click 100 235 140 '15 '
keep_shot career_statistics
back_to '10 '
click 101 218 197 '13 '
keep_shot career_cups
back_to '10 '

# The puzzle: a new player has no pieces yet, which it says until OK; then
# its Back leads to the brief.
click 102 201 254 '14 '
keep_shot career_puzzle
tap_button 2 357 300
back_to '10 '

# Start: the match is made behind the loading screen, which shows the first
# round's brief and closes on a tap once loading is over.
states=$(seen 'created new gamestate')
closed=$(seen 'current game state is : ----------2')
tap_button 103 357 295
wait_count 'created new gamestate' $((states + 1)) 60
keep_shot career_loading
close_loading 2 "$closed"
keep_shot career_match
close_app
echo "career walk: ok"
