#!/usr/bin/env bash
# Quick play as a new player meets it, from a fresh application folder: the
# first screen, name entry (the preset name), a colour and an icon, the title,
# quick play at easy; a whole hand played by taps and drags on the hand and
# the draw pile; the results screen counting the scores, a tap to complete the
# count and one to go on; the second hand dealt. Then the window is closed,
# and the next start finds the profile with the hand in its statistics.
# Screenshots of the table, the score board counting and counted, the first
# reward page (when the player won) and the second hand go to
# <build dir>/program-shots/.
# Usage: results_quickplay.sh <zax binary> <build dir>
set -euo pipefail
source "$(dirname "$0")/lib/xvfb.sh"
source "$(dirname "$0")/lib/hand.sh"
# The program runs in a network namespace of its own, so its rules server's
# loopback port is its own, whatever else runs on the machine.
export SDL_AUDIODRIVER=dummy ZAX_WINDOW_SCALE=1 LC_ALL=C ZAX_OWN_NETWORK=1
keep_shots_in "$2"
# A little-endian int32 of the settings file.
saved_int() { od -An -t d4 -j "$1" -N 4 "$work/app/ZAXSetting.sav" | tr -d ' '; }

xvfb_start
app_start "$1"

# The first screen, name entry (OK keeps the preset name), colour, icon, the
# title; quick play at easy, and the loading screen closes on a tap once
# loading is over.
leave_title 'name entry'
make_profile
[ -s "$work/app/ZAXSetting.sav" ] || fail "the new profile was not saved"
quick_play_easy
close_loading 2

play_hand 200 results_table
echo "first hand over after $hand_seconds s, $hand_cards cards played by the player"
[ "$hand_cards" -gt 0 ] || fail "the player never played a card"

# The win or lose show, then the results screen: its loading screen closes
# by itself once loading is over.
wait_for 'score board: shown' 200
sleep 0.5
keep_shot results_board_counting

# A tap completes the count, the next goes on: through the reward pages a
# won hand brings, one tap each, then to the second hand.
[ "$(seen 'score board: leaving')" = 0 ] || fail "the results screen left before it was tapped"
tap_at 200 160 1.0
[ "$(seen 'score board: leaving')" = 0 ] || fail "one tap on the counting board left it"
keep_shot results_board
for i in $(seq 1 14); do
  tap_at 200 160 1.5
  if [ "$(seen 'score board: leaving')" -gt 0 ]; then break; fi
  if [ "$i" = 1 ]; then keep_shot results_reward; fi
done
wait_for 'score board: leaving to' 5
if [ "$(seen 'score board: leaving to 1')" -gt 0 ]; then
  # The first hand reached the target: the title, and quick play again.
  close_loading 1
  quick_play_easy
fi
close_loading 2
sleep 0.5
keep_shot results_second_hand
[ "$(seen 'CCardManager::Initialize')" -ge 2 ] || fail "the second hand was not set up"

close_app
hands=$(saved_int 60)
[ "$hands" -ge 1 ] || fail "the save file counts $hands hands played"
seconds=$(($(saved_int 436) * 3600 + $(saved_int 440) * 60 + $(saved_int 444)))
[ "$seconds" -gt 0 ] || fail "the save file holds no play time"
grep -aq 'OWNER' "$work/app/ZAXSetting.sav" || fail "the saved profile lost its name"

# The next start reads the profile: the title leads to the main menu.
app_start "$1"
leave_title 'the main menu'
[ "$(seen 'splash: to name entry')" = 0 ] || fail "the next start asked for a name again"
[ "$(saved_int 60)" = "$hands" ] || fail "the statistics changed on the next start"
close_app
echo "quick play through the results: ok ($hands hand played, $seconds s of play)"
