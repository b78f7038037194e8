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
export SDL_AUDIODRIVER=dummy ZAX_WINDOW_SCALE=1
keep_shots_in "$2"
output_noise='^click bn 0$'
program_output() {
  cp "$work/out" "$shots/ingame_output$shot_suffix.txt" 2>/dev/null || true
  show_output
}

xvfb_start
app_start "$1"

# The first screen, then name entry, colour and icon for the first profile,
# and quick play at easy from the title menu.
first_quick_play

# The objective card, then the four controls pages of a first match, and
# the deal; then a few turns, a card played or one drawn on each.
pass_controls
play_until _two_turns 300
keep_shot ingame_table

# Pause: the menu opens through the rules server.
tap_until '--press menu, to IGM' 10 10
keep_shot ingame_menu menu_fan_shown ingame_menu

# Options, then the table chooser. A new user has only the first table: the
# carousel dragged one tile on shows the second one locked, and OK takes no
# tap there; dragged back past the first table, the random tile is chosen
# with OK, which resumes the match through the server on the table it offers.
tap_button 72 371 291   # the options tab
keep_shot ingame_options
tap_button 152 219 200  # the background entry
wait_count 'match loads packs for state 1' 1
close_loading 2
keep_shot ingame_chooser
# The tile the carousel has come to rest on, by the last one centred (0 is
# the random tile).
_centred() { count_of '^chooser: tile'; [ "$zax_last" = "chooser: tile $1 centred" ]; }
drag 280 185 240 185 200 185 160 185 120 185
within 30 _centred 2 || fail "the second table never came to the middle"
keep_shot ingame_chooser_locked
tap_at 357 310 0
drag 40 185 120 185 200 185 280 185 360 185
[ "$(seen 'hadle slec')" = 0 ] || fail "a locked table was chosen"
within 30 _centred 0 || fail "the random tile never came to the middle"
keep_shot ingame_chooser_random
tap_button 2 357 310
wait_count 'hadle slec' 1
wait_count 'match loads packs for state [23]' 2
keep_shot ingame_new_table

# Pause again, restart and confirm: the hand is dealt anew.
decks=$(seen 'CCardManager::Initialize()')
tap_until '--press menu, to IGM' 10 10
tap_button 112 218 197  # restart
keep_shot ingame_confirm
tap_button 229 250 221  # yes
wait_count 'CCardManager::Initialize()' $((decks + 1))
keep_shot ingame_restarted
[ "$(seen 'hadle slec')" = 1 ] || fail "a table was chosen $(seen 'hadle slec') times"
alive
close_app
echo "in-game menu: ok"
