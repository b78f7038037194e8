#!/usr/bin/env bash
# A new player's way through the options and the help: the music slider
# dragged to its end, the orientation panel, the help turned a page and left
# for the options, and German chosen on the language screen, which brings the
# title back in German, the German slider and orientation panel, and the
# German help. Each step waits for what the program says; a
# screenshot of every screen goes to <build dir>/program-shots/.
# Usage: options_help.sh <zax binary> <build dir>
set -euo pipefail
source "$(dirname "$0")/lib/xvfb.sh"
source "$(dirname "$0")/lib/hand.sh"
export SDL_AUDIODRIVER=dummy ZAX_WINDOW_SCALE=1 LC_ALL=C
keep_shots_in "$2"

# tap_then BUTTON X Y TEXT: taps until BUTTON took a tap, then waits for TEXT.
tap_then() {
  local before
  before=$(seen "$4")
  tap_button "$1" "$2" "$3"
  wait_count "$4" $((before + 1)) 30
}

first_title "$1"

click 76 371 230 '0 options'
keep_shot options_menu

# The music slider, dragged to the right end of its bar: the volume is 100.
tap_then 295 375 75 '^options: music volume slider$'
drag 150 160 250 160 344 160
keep_shot options_music_slider
tap_then 297 200 240 '^options: volumes 100 '

tap_then 418 370 230 '^options: orientation panel$'
keep_shot options_orientation
tap_then 1 37 300 '^options: orientation panel closed$'

# The help from the options: one page on, then Back to the options.
click 72 371 291 '11 '
keep_shot help_page_1
tap_then 290 377 156 '^help: page 2$'
keep_shot help_page_2
back_to '0 options'

# German: the title comes back, its menus in the new language.
click 122 250 200 '27 '
keep_shot language_screen
titles=$(seen '^main menu: screen 0 title$')
tap_button 336 299 62
close_loading 1
wait_count '^main menu: screen 0 title$' $((titles + 1)) 60
keep_shot title_german
click 76 371 230 '0 options'
keep_shot options_german
# The music slider and the orientation panel in German.
tap_then 295 375 75 '^options: music volume slider$'
keep_shot options_music_slider_de
tap_then 297 200 240 '^options: volumes 100 '
tap_then 418 370 230 '^options: orientation panel$'
keep_shot options_orientation_de
tap_then 1 37 300 '^options: orientation panel closed$'
# The help in German: its page of texts in German words too.
click 72 371 291 '11 '
keep_shot help_german
close_app
echo "options and help: ok"
