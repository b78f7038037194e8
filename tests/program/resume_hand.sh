#!/usr/bin/env bash
# A hand cut short by closing the window, and resumed at the next start: a
# first profile plays quick play at easy until its go comes round again; the
# window is closed then, and the program says what it saved. The next start's
# title leads to the greeting of the saved match, a tap to the match in its
# in-game menu, with the same table as was saved (the player's hand, the card
# on the pile, the seat on turn and the other hands' sizes, as the program
# prints them), and Resume to the table, where the player's go goes on. A
# match file then damaged does not stop the next start: it is kept aside, the
# player told, and the title leads to the main menu. Screenshots of the table
# before the close, the greeting, the resumed menu and the resumed hand are
# kept in <build dir>/program-shots/resume_*.png (ZAX_CHECK_LOCALE=de: in
# German, resume_*_de.png). ZAX_RESUME_MODE=career plays the first career
# round instead of quick play, from the career's welcome, objective,
# difficulty and brief, and keeps resume_career_*.png.
# Usage: resume_hand.sh <zax binary> <build dir>
set -euo pipefail
source "$(dirname "$0")/lib/xvfb.sh"
source "$(dirname "$0")/lib/hand.sh"
export SDL_AUDIODRIVER=dummy ZAX_WINDOW_SCALE=1 LC_ALL=C
keep_shots_in "$2"
output_noise='^click bn 0$'
mode=${ZAX_RESUME_MODE:-quick}
shot_prefix=resume
[ "$mode" = quick ] || shot_prefix=resume_$mode

# The first career round: single player, career, the welcome and the
# objective, easy, then Start on the brief, and the match once its loading
# screen closes.
first_career_match() {
  leave_title 'name entry'
  make_profile
  wait_for '^main menu: screen 0 title$'
  click 68 300 141 '5 '
  click 91 250 83 '6 '
  click 0 200 160 '7 '
  click 0 200 160 '9 '
  click 80 250 83 '10 '
  tap_button 103 357 295
  wait_count 'created new gamestate' 3
  close_loading 2
}

xvfb_start
app_start "$1"
case "$mode" in
  quick) first_quick_play ;;
  career) first_career_match ;;
  *) fail "no such mode: $mode" ;;
esac
pass_controls

# Two goes taken, then the player's third go waits when the window closes.
_advised() { _advice_now; [ -n "$advice_now" ]; }
_my_go() { _my_turn && _advised; }
play_until _two_turns 300
within 300 _my_go || fail "the player's go never came round again"
# The turn timer runs on the table: the first shot is kept.
keep_shot "${shot_prefix}_before" table_shown "${shot_prefix}_before"
close_app
saved=$(grep -a '^match saved: ' "$work/out" | tail -n 1) || fail "closing the window mid-hand saved no hand"
echo "$saved"

# The next start: the title, then the greeting of the saved match.
app_start "$1"
wait_for 'splash: title takes taps' 120
tap_button 0 200 160
wait_for 'splash: to the saved match' 60
keep_shot "${shot_prefix}_greeting"
tap_until '^match resumed: ' 200 160
resumed=$(grep -a '^match resumed: ' "$work/out" | tail -n 1)
[ "${resumed#match resumed: }" = "${saved#match saved: }" ] \
  || fail "the resumed table differs from the saved one: $resumed"
keep_shot "${shot_prefix}_menu" menu_fan_shown "${shot_prefix}_menu"

# Resume: the player's go goes on at the table (the program advises it
# again; the turn itself is not announced anew).
tap_button 110 250 81
within 60 _advised || fail "the player's go did not go on after the resume"
keep_shot "${shot_prefix}_hand" table_shown "${shot_prefix}_hand"
_marks
marks=$zax_n
_take_go
within 30 _moved "$marks" || fail "the resumed hand took no go"
alive

# The next close saves the hand again; a match file damaged after it (the
# first card of the saved table made of no kind) is kept aside and the
# player told, and the start goes on to the main menu.
close_app
[ "$(seen '^match saved: ')" = 1 ] || fail "the second close saved no hand"
printf 'damaged' | dd of="$work/app/ZAXMatch.sav" bs=1 seek=4 conv=notrunc status=none
app_start "$1"
wait_for 'save notice: ' 120
leave_title 'the main menu'
[ "$(seen 'splash: to the saved match')" = 0 ] || fail "a damaged saved match was offered"
ls "$work/app/ZAXMatch.sav.damaged"* >/dev/null 2>&1 || fail "the damaged match file was not kept aside"
close_app
echo "resume of a hand ($mode): ok"
