#!/usr/bin/env bash
# Starts the real program under Xvfb and taps through its states as a player
# would: the first screen, a tap to the main menu (no loading screen from the
# first screen), then from the main menu into a match with the loading screen
# between them (it closes on a tap once loading is over).
# Usage: state_switch.sh <zax binary> <build dir>
set -euo pipefail
source "$(dirname "$0")/lib/xvfb.sh"
source "$(dirname "$0")/lib/hand.sh"
export SDL_AUDIODRIVER=dummy ZAX_WINDOW_SCALE=1

xvfb_start
app_start "$1"

# The first screen: the logo, the copyright, then the title, which takes a
# tap from its 35th frame on.
leave_title 'name entry'
grep -aq 'deleted  state:D' "$work/out" || fail "the first screen was not deleted"

# Main menu to the match: name entry, colour and icon make the first profile,
# the title's quick play at easy starts a match; the loading screen comes up
# between them and a tap once loading is over closes it. (The rest of the way,
# the results screen and back, is played through in mainmenu_play.sh.)
make_profile
quick_play_easy
wait_count 'created new gamestate' 3 50
close_loading 2
alive
echo "state switches: ok"
