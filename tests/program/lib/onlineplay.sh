# A room's hand on the real screens, sourced by a check after
# lib/twoscreens.sh once Ann and Bob are in her room (meet_in_room): Ann
# starts it, and each program's player does what that program says its
# player can do on its own go, by presses, drags and taps, until the hand is
# over on both. Both show the same results, the service's database holds the
# winner's points, and Ann's leaderboard shows them. Screenshots of the
# table, the results and the leaderboard are read as they are taken.
#
# Functions:
#   play_to_board SHOTS  all of the above, then both programs closed and the
#                      service stopped; the screenshots SHOTStable,
#                      SHOTSresults and SHOTSleaderboard of Ann's program,
#                      and the same of Bob's when it runs in another
#                      language (named by shot_name)
#   keep_output        with ZAX_KEEP_OUTPUT=DIR, both programs' whole output
#                      and the service's go to DIR (a.out, b.out, service.out)
#   program_output     both programs' outputs, the other one's first, and the
#                      service's last lines (lib/xvfb.sh's fail shows it)
#
# The host deals from a known seed (ZAX_MATCH_SEED, when not given): a hand
# dealt by the clock ran from two to twelve minutes on two loaded cores; this
# one is over in about two, the same hand each run.

export ZAX_MATCH_SEED=${ZAX_MATCH_SEED:-2}

keep_output() {
  local keep=${ZAX_KEEP_OUTPUT:-}
  [ -z "$keep" ] || { cp "$top/out" "$keep/a.out"; cp "$top/b/out" "$keep/b.out"; cp "$top/service.out" "$keep/"; } 2>/dev/null || true
}

program_output() {
  keep_output
  show_both
  echo "--- the service"
  tail -n 20 "$top/service.out" 2>/dev/null || true
}

_over_here() { count_of 'save last winner\|score board: scores'; [ "$zax_n" -gt 0 ]; }
_over() {
  local was=$current over=0
  as a; _over_here && over=$((over + 1))
  as b; _over_here && over=$((over + 1))
  as "$was"
  [ "$over" = 2 ]
}

# Whoever's program asks for something gets it done, until the hand is over
# on both, LIMIT seconds at most. The table after a player's first card
# dragged straight to the pile is kept as that player's table_shots entry;
# programs in one language keep one table, the first either player shows.
declare -A asked=([a]=0 [b]=0) table_shots=([a]="" [b]="")
play_both() {
  local start=$SECONDS n
  while ! _over; do
    [ $((SECONDS - start)) -lt "$1" ] || fail "the hand was not over in $1 s"
    for p in a b; do
      as "$p"
      alive
      _asks
      n=$zax_n
      [ "$n" -gt "${asked[$p]}" ] || continue
      asked[$p]=$n
      table_shot=${table_shots[$p]}
      _take_go _over_here
      [ -n "$table_shot" ] || table_shots[$p]=""
      [ -n "$table_shot" ] || [ "$a_lang" != "$b_lang" ] || table_shots=([a]="" [b]="")
    done
    pause 0.1
  done
  hand_seconds=$((SECONDS - start))
}

# The table's felt is green at window (300, 40), above the pile. The pile
# lies in a pale circle, so a card there shows as strong colour (a card's
# border and corners: red, green, blue, yellow, a wild's four) where the
# circle has none; a green card is no felt either.
felt() { [ $(($2 - $1)) -ge 40 ] && [ $(($2 - $3)) -ge 30 ]; }
vivid_in() { _count_in "$@" -colorspace HCL -channel G -separate +channel -threshold 35%; }
check_table() {
  felt $(shot_pixel 300 40) || fail "no felt above the pile: $(shot_pixel 300 40)"
  [ "$(vivid_in 255 125 50 60)" -gt 300 ] || fail "no card on the pile: $(vivid_in 255 125 50 60) coloured pixels"
}

# The table NAME once the hand's last card has landed: a card on the pile,
# and the screen alike in two screenshots in a row (the card may still be
# flying when the hand is over).
settled_table() { settled "$1" && check_table; }

# A score right-aligned at window X on row Y shows a tens digit (a box left
# of its last digit holds text) exactly when POINTS reach 10.
tens_shown() {
  local n
  n=$(white_in $(($1 - 24)) $(($2 - 8)) 12 16)
  if [ "$3" -ge 10 ]; then [ "$n" -gt 3 ]; else [ "$n" = 0 ]; fi
}

# The results (the screenshot NAME): a name on each of the first two rows
# and none on the third; the winner's points on the first row, the loser's
# 0 on the second.
check_results() {
  check_rows 205 50 16 "$1" 72+ 129+ 186-
  tens_shown 440 80 "$points" || fail "$1: the first row does not show $points"
  tens_shown 440 137 0 || fail "$1: the second row does not show 0"
}

# The leaderboard (the screenshot NAME): the winner's name and points on the
# first row, the other player's 0 on the second.
check_board() {
  [ "$(white_in 229 74 30 14)" -gt 20 ] || fail "$1: no name on the first row"
  tens_shown 410 81 "$points" || fail "$1: the first row does not show $points"
  tens_shown 410 115 0 || fail "$1: the second row does not show 0"
}

# The results as each program counted them: "<name> <score>..." best first.
counted() { grep -a '^score board: counted' "$work/out" | tail -n 1 | cut -d' ' -f4-; }

_posted() { [ "$(sqlite3 "$top/service.db" "SELECT score FROM scores JOIN accounts USING (uid) WHERE accounts.nickname = '$winner'")" = "$points" ]; }

# The winner's points on the service and on both programs' leaderboards.
board_shows_points() {
  local prefix=$1
  within 30 _posted || fail "the service holds no score $points for $winner"
  click 102 218 254 '35 '
  wait_for "^online board: page 0 .* $winner $points" 60
  keep_shot "$(shot_name "${prefix}leaderboard")" check_board "$(shot_name "${prefix}leaderboard")"
  if [ "$a_lang" != "$b_lang" ]; then
    as b
    click 102 218 254 '35 '
    wait_for "^online board: page 0 .* $winner $points" 60
    keep_shot "$(shot_name "${prefix}leaderboard")" check_board "$(shot_name "${prefix}leaderboard")"
    as a
  fi
}

play_to_board() {
  local prefix=$1 ann_saw
  start_room
  echo "room started after $SECONDS s"
  as b
  table_shots[b]=$(shot_name "${prefix}table")
  as a
  table_shots[a]=$(shot_name "${prefix}table") table_check=check_table
  # A long hand on a loaded machine takes a hundred goes of seven seconds.
  play_both 1200
  echo "hand over after $hand_seconds s"
  as a
  wait_for '^score board: counted' 120
  ann_saw=$(counted)
  set -- $ann_saw
  winner=$1 points=$2
  keep_shot "$(shot_name "${prefix}results")" check_results "$(shot_name "${prefix}results")"
  as b
  wait_for '^score board: counted' 120
  [ "$(counted)" = "$ann_saw" ] || fail "Ann's results: $ann_saw; Bob's: $(counted)"
  [ "$a_lang" = "$b_lang" ] || keep_shot "$(shot_name "${prefix}results")" check_results "$(shot_name "${prefix}results")"
  # A loser left with only cards worth nothing gives the winner 0: every
  # row then shows 0, the board cannot tell the winner, and no score is
  # looked for on the service.
  [ "$points" -ge 0 ] || fail "the winner $winner has negative points: $ann_saw"
  echo "results: $ann_saw"

  # Leaving the results posts the winner's points; Ann opens the
  # leaderboard. A press of the last go may have ended on the results and
  # left them already.
  for p in b a; do
    as "$p"
    [ "$(seen '^score board: leaving to')" -gt 0 ] || tap_until '^score board: leaving to' 200 160
    wait_for '^main menu: screen 31 '
  done
  [ "$points" -gt 0 ] && board_shows_points "$prefix"
  keep_output
  close_app
  as b
  close_app
  stop_process "$service_pid"
  service_pid=""
}
