#!/usr/bin/env bash
# A new player's first run through a whole hand, from a fresh application
# folder: the first screen gives way to name entry (and is deleted); a name is
# typed, a colour and an icon chosen, and the saved profile holds the name;
# quick play at easy from the title, with the loading screen between the
# title and the match (it closes on a tap once loading is over); a whole hand
# played by taps and drags on the hand, the draw pile and the call button; the
# results screen counting the scores, a tap to complete the count and one to
# go on; the second hand dealt. Then the window is closed, and the next start
# finds the profile with the hand in its statistics (and the second hand to
# resume, when it was saved). Screenshots of name
# entry, the title, the table, the score board counting and counted, the
# first reward page (when the player won) and the second hand go to
# <build dir>/program-shots/.
# Usage: results_quickplay.sh <zax binary> <build dir>
set -euo pipefail
source "$(dirname "$0")/lib/xvfb.sh"
source "$(dirname "$0")/lib/hand.sh"
export SDL_AUDIODRIVER=dummy ZAX_WINDOW_SCALE=1 LC_ALL=C
# A known deal (when ZAX_MATCH_SEED is not given): a hand dealt by the clock
# ran from two to nine minutes on two loaded cores. With this one the player
# wins in about a minute, the same hand each run, so the reward page shows.
export ZAX_MATCH_SEED=${ZAX_MATCH_SEED:-6}
keep_shots_in "$2"
output_noise='^click bn 0$'
# A little-endian int32 of the settings file.
saved_int() { od -An -t d4 -j "$1" -N 4 "$work/app/ZAXSetting.sav" | tr -d ' '; }

xvfb_start
app_start "$1"
leave_title 'name entry'
wait_for 'deleted  state:D' 30

# The first key replaces the preset name: Z, O, E.
tap_button 35 85 257
tap_button 24 334 179
tap_button 14 103 179
keep_shot mainmenu_name_entry
make_profile
# The save file is written whole and then put in place.
within 30 test -s "$work/app/ZAXSetting.sav" || fail "the new profile was not saved"
within 30 grep -aq 'ZOE' "$work/app/ZAXSetting.sav" || fail "the saved profile does not hold the name"
keep_shot mainmenu_title

# Quick play, easy: the match is the third state made (first screen, main
# menu, match), behind the loading screen.
quick_play_easy
wait_count 'created new gamestate' 3 60
close_loading 2

# A blind hand on a heavily loaded machine took up to 19 minutes; the limit
# stays inside the check's own 30.
play_hand 1650 results_table
echo "first hand over after $hand_seconds s, $hand_cards cards played by the player"
[ "$hand_cards" -gt 0 ] || fail "the player never played a card"

# The win or lose show, then the results screen: its loading screen closes
# by itself once loading is over.
wait_for 'score board: shown' 120
keep_shot results_board_counting

# A tap completes the count, the next goes on: through the reward pages a
# won hand brings, one tap each, then to the second hand. A tap on a reward
# page not yet painted is taken but does nothing, and is made again.
[ "$(seen 'score board: leaving')" = 0 ] || fail "the results screen left before it was tapped"
# What came before the next hand, counted while the board still shows: a
# count that ended by itself lets the first tap below go straight on.
matches=$(seen 'current game state is : ----------2')
menus=$(seen 'current game state is : ----------1')
decks=$(seen 'CCardManager::Initialize')
# A tap completes a running count; once the count is over (a short one ends
# by itself while the screenshot above waits for the screen to settle) the
# tap goes on.
_counted_before_tap() {
  awk '/^score board: counted/ && !c { c = NR } /^click bn 0$/ { t = NR } END { exit !(c && c < t) }' "$work/out"
}
tap_button 0 200 160
if [ "$(seen 'score board: leaving')" = 0 ]; then
  keep_shot results_board
elif _counted_before_tap; then
  echo "the count was over before the tap, which went on" >&2
else
  fail "one tap on the counting board left it"
fi
_board_moved() { _seen_more '^click bn 0$' "$1" || _seen_more 'score board: leaving' 0; }
for i in $(seq 1 30); do
  [ "$(seen 'score board: leaving')" -gt 0 ] && break
  n=$(clicks 0)
  tap_at 200 160 0
  within 3 _board_moved "$n" || true
  [ "$i" = 1 ] && keep_shot results_reward
done
wait_for 'score board: leaving to' 30
if [ "$(seen 'score board: leaving to 1')" -gt 0 ]; then
  # The first hand reached the target: the title, and quick play again.
  close_loading 1 "$menus"
  quick_play_easy
  matches=$(seen 'current game state is : ----------2')
fi
close_loading 2 "$matches"
wait_count 'CCardManager::Initialize' $((decks + 1)) 60
keep_shot results_second_hand

close_app
hands=$(saved_int 60)
[ "$hands" -ge 1 ] || fail "the save file counts $hands hands played"
seconds=$(($(saved_int 436) * 3600 + $(saved_int 440) * 60 + $(saved_int 444)))
[ "$seconds" -gt 0 ] || fail "the save file holds no play time"
grep -aq 'ZOE' "$work/app/ZAXSetting.sav" || fail "the saved profile lost its name"

# The next start reads the profile: the title leads to the main menu, or to
# the second hand when the close came after it had been dealt and saved.
saved=$(seen '^match saved: ')
app_start "$1"
leave_title '\(the main menu\|the saved match\)'
[ "$(seen 'splash: to the saved match')" = "$saved" ] || fail "the start and the saved hand disagree"
[ "$(seen 'splash: to name entry')" = 0 ] || fail "the next start asked for a name again"
[ "$(saved_int 60)" = "$hands" ] || fail "the statistics changed on the next start"
close_app
echo "quick play through the results: ok ($hands hand played, $seconds s of play)"
