#!/usr/bin/env bash
# The online service's process is killed under two players on the real
# screens (lib/twoscreens.sh), Ann's program in English and Bob's in German:
# first while both show the table of a started room, then, the service
# started again and both programs anew, while both show the results of a
# whole hand played through it. Each program says when it noticed its link
# go and when it first painted the notice that the service is not
# available; the notice must come within 3 s of the program's own clock,
# and 90 of its frames, after the loss. Screenshots are taken until the
# notice shows and kept in <build dir>/program-shots/: online_lost_table
# and online_lost_results (Ann's), online_lost_table_de and
# online_lost_results_de (Bob's). A tap on the notice leads each program to
# the multiplayer choice.
# Usage: online_lost.sh <zax binary> <build dir>
# With ZAX_KEEP_OUTPUT=DIR, a run leaves both programs' whole output and the
# service's in DIR (a.out, b.out, service.out; lib/onlineplay.sh).
set -euo pipefail
source "$(dirname "$0")/lib/xvfb.sh"
source "$(dirname "$0")/lib/hand.sh"
source "$(dirname "$0")/lib/twoscreens.sh"
source "$(dirname "$0")/lib/onlineplay.sh"
export SDL_AUDIODRIVER=dummy ZAX_WINDOW_SCALE=1 LC_ALL=C
keep_shots_in "$2"
output_noise="^can't update pos\$\|^click bn 0\$"
zax=$1

# Both programs at the title, Bob's in German: the locale is set for his
# program alone (the shell's warning that the machine lacks it is not
# shown). FIRST: the first start, which makes the profile.
start_programs() {
  as a
  [ -n "$xvfb" ] || xvfb_start
  app_start "$zax"
  as b
  mkdir -p "$work"
  [ -n "$xvfb" ] || xvfb_start
  { LC_ALL=de_DE app_start "$zax"; } 2>/dev/null
  for p in a b; do
    as "$p"
    if [ "$1" = first ]; then
      leave_title 'name entry'
      make_profile
    else
      leave_title 'the main menu'
    fi
  done
  for p in a b; do
    as "$p"
    wait_for '^main menu: screen 0 title$'
  done
}

# From the title on both, the service running: Ann in a room of her own,
# Bob logged in and joined, then Ann's Start seen by both.
meet_and_start() {
  as b
  (log_in bob bob_pw) &
  bob_login=$!
  as a
  log_in ann pw_123
  click 100 235 140 '34 '
  click 49 360 301 '33 '
  wait_for '^online room: ann - - -$'
  wait "$bob_login" || { bob_login=""; fail "Bob did not log in"; }
  bob_login=""
  as b
  click 101 218 197 '32 '
  wait_for '^online rooms: page 0 ann$'
  click 175 198 66 '33 '
  wait_for '^online room: ann bob - -$'
  as a
  wait_for '^online room: ann bob - -$'
  start_room
}

# The service again on the same database, its accounts kept.
restart_service() {
  "$service" --db "$top/service.db" --hash-ops 1 --hash-mem-kib 8 >"$top/service.out" 2>&1 &
  service_pid=$!
  within 30 grep -qs 'zaxservice: game port' "$top/service.out" || fail "the service did not start again"
}

# Its process killed, as a crash or a machine going down ends it.
kill_service() {
  kill -KILL "$service_pid"
  wait "$service_pid" 2>/dev/null || true
  service_pid=""
  killed_at=$SECONDS
}

# The table's felt above the pile (lib/onlineplay.sh).
table_shows() { felt $(shot_pixel 300 40) || fail "no table: $(shot_pixel 300 40) at (300, 40)"; }

# The notice: the dark panel across the middle of the screen (window x 100
# to 460, y 45 to 275; a little of what lies under it shows through) with
# white words on its middle line.
panel_at() {
  local r g b
  read -r r g b <<<"$(shot_pixel "$1" "$2")"
  [ "$r" -le 110 ] && [ "$g" -le 110 ] && [ "$b" -le 120 ]
}
check_notice() {
  local x y
  for x in 120 440; do
    for y in 60 260; do
      panel_at "$x" "$y" || fail "$1: no notice panel at ($x, $y): $(shot_pixel "$x" "$y")"
    done
  done
  [ "$(white_in 130 115 300 50)" -gt 150 ] || fail "$1: no words on the notice: $(white_in 130 115 300 50)"
}

# How soon the program told its player after it noticed the service go: its
# first notice line after its loss line, in its own milliseconds and frames.
_notice_after_loss() {
  awk '/^online: service lost, frame /{ lost = 1; next } lost && /^online notice: service not available, frame /{ found = 1 } END { exit !found }' "$work/out"
}
_frame_ms() { sed -n 's/.*, frame \([0-9]*\), \([0-9]*\) ms$/\1 \2/p'; }
told_within() {
  local lost notice
  wait_for '^online: service lost, frame ' 60
  within 60 _notice_after_loss || fail "$1: no notice painted after the loss"
  lost=$(grep -a -m 1 '^online: service lost, frame ' "$work/out" | _frame_ms)
  notice=$(awk '/^online: service lost, frame /{ lost = 1; next } lost && /^online notice: service not available, frame /{ print; exit }' "$work/out" | _frame_ms)
  set -- "$1" $lost $notice
  [ $# = 5 ] || fail "$1: unreadable lines: '$lost' '$notice'"
  echo "$1: the loss noticed $(( SECONDS - killed_at )) s after the kill; told $(($5 - $3)) ms, $(($4 - $2)) frames later"
  [ $(($5 - $3)) -le 3000 ] || fail "$1: told $(($5 - $3)) ms after the loss"
  [ $(($4 - $2)) -le 90 ] || fail "$1: told $(($4 - $2)) frames after the loss"
}

# Each program: told in time, the notice kept as NAME (Bob's as NAME_de),
# and a tap on it leads to the multiplayer choice. LEFT is a line the tap
# prints as it leaves, or empty.
both_told() {
  local shot
  for p in a b; do
    as "$p"
    [ "$p" = a ] && shot=$1 || shot=${1}_de
    told_within "$shot"
    keep_shot "$shot" check_notice "$shot"
  done
  # The two languages say it in different words.
  for p in a b; do
    [ "$p" = a ] && shot=$1 || shot=${1}_de
    convert "$shots/$shot.png" -crop 300x50+130+115 +repage "$top/words_$p.png"
  done
  changed=$(compare -metric AE -fuzz 10% "$top/words_a.png" "$top/words_b.png" null: 2>&1 || true)
  [ "${changed%%.*}" -gt 100 ] || fail "$1: the same words in English and German ($changed pixels differ)"
  for p in a b; do
    as "$p"
    screens=$(seen '^main menu: screen 21 ')
    tap_button 0 200 300
    [ -z "$2" ] || wait_for "$2" 30
    wait_count '^main menu: screen 21 ' $((screens + 1)) 150
  done
}

# ---- the table
start_service "$1" "$2"
start_programs first
meet_and_start
for p in a b; do
  as "$p"
  look table_shows
done
echo "both at the table after $SECONDS s"
kill_service
both_told online_lost_table ""

# ---- the results
for p in a b; do
  as "$p"
  close_app
done
restart_service
start_programs again
meet_and_start
play_both 1200
for p in a b; do
  as "$p"
  wait_for '^score board: counted' 120
  [ "$(seen '^score board: leaving to')" = 0 ] || fail "the results were left before the service went"
done
echo "both at the results after $SECONDS s"
kill_service
both_told online_lost_results '^score board: leaving to'
keep_output
for p in a b; do
  as "$p"
  close_app
done
echo "online service lost: ok"
