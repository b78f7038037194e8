#!/usr/bin/env bash
# Plays the real program under Xvfb as a new user would: the first screen,
# a first profile, quick play at easy from the main menu, the controls pages,
# a few turns of the hand by taps (a card dragged to the table or a card
# drawn), then the pause button: the in-game menu, its options, the table
# chooser (a locked table refused, the random tile chosen, which resumes the
# match through the server), a second pause and a confirmed restart that
# deals anew. Screenshots of the table, the menu, the options, the chooser,
# the table after the choice, the confirmation and the restarted hand are kept
# in <build dir>/program-shots/ingame_*.png.
# Usage: ingame_menu.sh <zax binary> <build dir>
set -euo pipefail
source "$(dirname "$0")/lib/xvfb.sh"
source "$(dirname "$0")/lib/hand.sh"
# The program's lines start with their newline, so a line is only complete
# once the next one begins; unbuffered, every line is seen as soon as printed.
# The match's rules server listens on a fixed port, so the program gets a
# network of its own.
export SDL_AUDIODRIVER=dummy ZAX_WINDOW_SCALE=1 ZAX_UNBUFFERED=1 ZAX_OWN_NETWORK=1
keep_shots_in "$2"
output_noise='^click bn 0$'
program_output() {
  cp "$work/out" "$shots/ingame_output.txt" 2>/dev/null || true
  show_output
}

xvfb_start
app_start "$1"

# The first screen, then name entry, colour and icon for the first profile,
# and quick play at easy from the title menu.
leave_title 'name entry'
make_profile
quick_play_easy
wait_count 'created new gamestate' 3
close_loading 2

# The objective card, then the four controls pages of a first match, and
# the deal: taps on OK (a tap anywhere closes the objective card) until OK
# has turned the four pages.
# Taps button $1 at ($3, $4) until the program has reported $2 more clicks
# of it.
clicks() { seen "click bn $1\([^0-9]\|\$\)"; }
tap_clicks() {
  local want=$(($(clicks "$1") + $2))
  for _ in $(seq 1 25); do
    [ "$(clicks "$1")" -ge "$want" ] && return 0
    tap_at "$3" "$4" 0.8
  done
  fail "button $1 never took its taps"
}
tap_clicks 49 4 360 301
sleep 4

# A few turns: on each try every card of the enlarged hand is dragged to the
# table (a card that may not be played is refused), the draw pile is tapped,
# and a wild draw four played against the player is accepted (only on the
# player's own turn, and only when it is offered, does any of this act).
turns() { echo $(($(seen 'client play a card id') + $(seen 'player request draw one card'))); }
for _ in $(seq 1 20); do
  [ "$(turns)" -ge 2 ] && break
  for slot in 0 1 2 3 4 5 6; do
    drag 200 290 $((91 + 32 * slot)) 260 200 100
    [ "$(turns)" -ge 2 ] && break
  done
  tap_at 52 279 0.5
  tap_at 298 159 0.5
done
[ "$(turns)" -ge 2 ] || { keep_shot ingame_stuck; fail "no turns were played"; }
sleep 2
keep_shot ingame_table

# Pause: the menu opens through the rules server.
paused=$(seen '--press menu, to IGM')
tap_at 10 10 1.5
wait_count '--press menu, to IGM' $((paused + 1))
keep_shot ingame_menu

# Options, then the table chooser. A new user has only the first table: the
# carousel dragged one tile on shows the second one locked, and OK takes no
# tap there; dragged back past the first table, the random tile is chosen
# with OK, which resumes the match through the server on the table it offers.
tap_at 371 291 1     # the options tab
keep_shot ingame_options
tap_at 219 200 1.5   # the background entry
wait_count 'match loads packs for state 1' 1
close_loading 2
keep_shot ingame_chooser
drag 280 185 240 185 200 185 160 185 120 185
sleep 1.5
keep_shot ingame_chooser_locked
tap_at 357 310 2
[ "$(seen 'hadle slec')" = 0 ] || fail "a locked table was chosen"
drag 40 185 120 185 200 185 280 185 360 185
sleep 1.5
keep_shot ingame_chooser_random
tap_at 357 310 2
wait_count 'hadle slec' 1
wait_count 'match loads packs for state [23]' 2
sleep 3
keep_shot ingame_new_table

# Pause again, restart and confirm: the hand is dealt anew.
decks=$(seen 'CCardManager::Initialize()')
tap_at 10 10 1.5
wait_count '--press menu, to IGM' $((paused + 2))
tap_at 218 197 1     # restart
keep_shot ingame_confirm
tap_at 250 221 2     # yes
wait_count 'CCardManager::Initialize()' $((decks + 1))
sleep 4
keep_shot ingame_restarted
alive
close_app
echo "in-game menu: ok"
