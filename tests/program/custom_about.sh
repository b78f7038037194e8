#!/usr/bin/env bash
# A new player looks at the About screen and sets up a custom match: from the
# title the About button opens the credits, which start to rise after a
# moment; Back leads to the title. Single player, then custom match: a tap on
# the first row steps its value, a drag up the list scrolls it to its last
# rows, and OK starts the match, which reaches the table. Screenshots of the
# credits, the settings before and after the scroll and the table go to
# <build dir>/program-shots/.
# Usage: custom_about.sh <zax binary> <build dir>
set -euo pipefail
source "$(dirname "$0")/lib/xvfb.sh"
source "$(dirname "$0")/lib/hand.sh"
export SDL_AUDIODRIVER=dummy ZAX_WINDOW_SCALE=1 LC_ALL=C
keep_shots_in "$2"

first_title "$1"

click 72 371 291 '19 '
wait_for '^about: scrolling$'
# The credits scroll through the band between y 60 and 260 for good.
keep_shot about_credits settled about_credits 80 60 400 200
back_to '0 title'

click 68 300 141 '5 '
click 92 235 140 '16 '
wait_for '^custom: rows from 0$'
tap_button 140 200 90
keep_shot custom_settings
# Up the window from its lower edge to its upper one: the list follows the
# finger and settles on its last rows.
drag 200 272 200 200 200 130 200 70
wait_for '^custom: rows from 4$'
keep_shot custom_settings_scrolled

tap_button 49 360 301
wait_count 'created new gamestate' 3 60
close_loading 2
wait_for '^client: turn to' 120
keep_shot custom_table
close_app
echo "custom and about: ok"
