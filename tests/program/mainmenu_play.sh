#!/usr/bin/env bash
# A new player's first run, from a fresh application folder: the first screen
# leads to name entry; a name is typed, a colour and an icon chosen, and the
# title shows; quick play at easy difficulty starts a match, and a whole hand
# is played by taps on the player's cards (dragged to the table) and on the
# draw pile and the call button until the hand ends, and the results screen
# follows. Screenshots of name
# entry, the title and the table mid-hand go to <build dir>/program-shots/.
# Usage: mainmenu_play.sh <zax binary> <build dir>
set -euo pipefail
source "$(dirname "$0")/lib/xvfb.sh"
source "$(dirname "$0")/lib/hand.sh"
# The program runs in a network namespace of its own, so its rules server's
# loopback port is its own, whatever else runs on the machine.
export SDL_AUDIODRIVER=dummy ZAX_WINDOW_SCALE=1 LC_ALL=C ZAX_OWN_NETWORK=1
keep_shots_in "$2"

xvfb_start
app_start "$1"
leave_title 'name entry'

# The first key replaces the preset name: Z, O, E.
tap_at 85 257 0.6
tap_at 334 179 0.6
tap_at 103 179 0.6
keep_shot mainmenu_name_entry
make_profile
alive
[ -s "$work/app/ZAXSetting.sav" ] || fail "the new profile was not saved"
grep -aq 'ZOE' "$work/app/ZAXSetting.sav" || fail "the saved profile does not hold the name"
keep_shot mainmenu_title

# Quick play, easy; the loading screen closes on a tap once loading is over.
quick_play_easy
close_loading 2

play_hand 420 mainmenu_table
echo "hand over after $hand_seconds s, $hand_cards cards played by the player"
[ "$hand_cards" -gt 0 ] || fail "the player never played a card"

# The results screen follows through the loading screen.
for _ in $(seq 1 60); do
  [ "$(seen 'score board: scores')" -gt 0 ] && break
  alive
  tap_at 200 160 0.5
done
alive
[ "$(seen 'score board: scores')" -gt 0 ] || fail "the results never showed"
echo "main menu play: ok"
