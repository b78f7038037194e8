#!/usr/bin/env bash
# Every entry of the title and of the options opens its screen, and that
# screen's Back leads back: no screen without a way out. The program says
# which screen shows ("main menu: screen <sub-state> <menu>"); each tap is
# repeated until the program reports the button clicked, then the check waits
# for the screen it leads to. Screenshots of the name entry of the first
# start, the social layer's first screen, the language screen, the options
# and the profile erase question go to <build dir>/program-shots/.
# Usage: title_walk.sh <zax binary> <build dir>
set -euo pipefail
source "$(dirname "$0")/lib/xvfb.sh"
source "$(dirname "$0")/lib/hand.sh"
export SDL_AUDIODRIVER=dummy ZAX_WINDOW_SCALE=1 LC_ALL=C
keep_shots_in "$2"

# The first start asks for the player's name.
xvfb_start
app_start "$1"
leave_title 'name entry'
# The caps key's arrow on its key, right of M (at 339,243, 60 x 29), not
# over J and K.
_caps_on_its_key() {
  local n
  n=$(convert "$work/shot.png" -crop 40x20+429+247 +repage -colorspace Gray -threshold 78% \
    -format '%[fx:int(mean*w*h+0.5)]' info:)
  [ "$n" -ge 15 ] || fail "no caps arrow on its key: $n light pixels"
}
keep_shot title_walk_name_entry _caps_on_its_key
make_profile
wait_for '^main menu: screen 0 title$'

# The title's rows: quick play (difficulty), single player (game mode),
# multiplayer (and its one-device seats), Friends (the social layer); the
# About button.
click 67 300 83 '8 '
back_to '0 title'
click 68 300 141 '5 '
back_to '0 title'
click 69 300 198 '21 '
keep_shot title_walk_multiplayer
# The multiplayer modes: one device opens the seats; Back, Back.
click 173 228 235 '17 '
keep_shot title_walk_seats
back_to '21 '
back_to '0 title'
# Friends opens the social layer over the title on its login form; Back
# there leaves it, and the title is back.
tap_button 70 250 255
wait_for '^ONLINE_LOGIN$' 150
keep_shot title_walk_friends
tap_until '\[VQLiveStateLogin\] Back: leave' 40 276
click 72 371 291 '19 '
back_to '0 title'

# The options: language, profiles, help, and Back to the title.
click 76 371 230 '0 options'
keep_shot title_walk_options
click 122 250 200 '27 '
keep_shot title_walk_language
back_to '0 options'
click 123 250 257 '0 profiles'
# Erase, the profile's row: the question names it; No leaves it.
click 156 250 141 '0 other'
click 160 290 97 '1 '
keep_shot title_walk_erase
click 228 150 221 '0 other'
back_to '0 profiles'
back_to '0 options'
click 72 371 291 '11 '
back_to '0 options'
back_to '0 title'
close_app
echo "title walk: ok"
