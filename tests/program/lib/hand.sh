# A player for the whole-program checks, sourced after lib/xvfb.sh: taps and
# drags as a person's finger makes them, the way from the first screen to a
# match, and a quick-play hand played to its end by someone who cannot see the
# cards.
#
# Functions:
#   press X Y          a finger down at logical (X, Y)
#   tap_at X Y [S]     a tap at logical (X, Y), then S seconds (default 0.4)
#   drag_by S X Y X Y...  down at the first point, through the others, up at
#                      the last; each point is held S seconds, and so is the
#                      end
#   drag X Y X Y...    drag_by 0.4: held long enough for the table to follow
#   close_loading S    taps the loading screen until it closes onto state S
#   leave_title WHERE  waits for the first screen's title, taps it and waits
#                      until it says it leads to WHERE ("name entry", "the
#                      main menu")
#   make_profile       OK on name entry, a colour, OK on the icon: the first
#                      profile, and the title menu
#   quick_play_easy    quick play at easy from the title menu
#   play_hand LIMIT SHOT  plays until the hand is over, at most LIMIT seconds;
#                      sets hand_seconds and hand_cards (cards put down), and
#                      keeps a screenshot of the table after the player's
#                      first card as SHOT (see keep_shot)

# Logical (x, y) shows at window (80 + x, y).
press() { xdotool mousemove --window "$wid" $((80 + $1)) "$2" mousedown 1; }

tap_at() {
  press "$1" "$2"
  sleep 0.1
  xdotool mouseup 1
  sleep "${3:-0.4}"
}

drag_by() {
  local hold=$1
  press "$2" "$3"
  sleep "$hold"
  shift 3
  while [ $# -ge 2 ]; do
    xdotool mousemove --window "$wid" $((80 + $1)) "$2"
    sleep "$hold"
    shift 2
  done
  xdotool mouseup 1
  sleep "$hold"
}

drag() { drag_by 0.4 "$@"; }

# Each tap is given time to show, so that none lands on the screen behind;
# once closed, the new state gets a moment for its first frames.
close_loading() {
  local before
  before=$(seen "current game state is : ----------$1")
  for _ in $(seq 1 40); do
    tap_at 200 160 0
    for _ in $(seq 1 10); do
      sleep 0.2
      if [ "$(seen "current game state is : ----------$1")" -gt "$before" ]; then
        sleep 1
        return 0
      fi
    done
  done
  fail "the loading screen never closed onto state $1"
}

# The title takes a tap only after its first frames; each tap prints a line,
# which also brings out the line before it.
leave_title() {
  wait_for 'splash: title'
  for _ in $(seq 1 30); do
    tap_at 200 160 0.5
    [ "$(seen 'splash: to')" -gt 0 ] && break
  done
  wait_for "splash: to $1" 5
  sleep 2
}

make_profile() {
  tap_at 360 301 1.0  # OK keeps the name
  tap_at 162 131 1.3  # the second colour
  tap_at 360 301 1.5  # OK on the icon in its column
}

quick_play_easy() {
  tap_at 250 83 0.8
  tap_at 250 83 0.8
}

# The table is quiet when the program printed nothing for a moment: the
# computer seats print as they play, so the player's turn has come (or the
# hand waits for an answer).
_table_quiet() {
  local n
  n=$(grep -avc '^click bn\|^$' "$work/out" || true)
  sleep 0.6
  [ "$n" = "$(grep -avc '^click bn\|^$' "$work/out" || true)" ]
}

# Holds the hand strip, which opens the enlarged hand, moves onto the slot,
# then up out of the hand and over the table, and lets go: the card is played
# if the pile takes it.
_drag_slot() {
  local x=$((91 + 32 * $1))
  drag_by 0.15 200 290 "$x" 260 "$x" 200 200 100
}

# First the objective card and the pages of the controls, then the table: the
# player acts once the table has gone quiet. Each slot of the hand strip is
# dragged to the table in turn until one card is taken, then the call button
# and a colour are tapped; when none is, the draw pile, and a wild draw four
# played against the player is taken.
play_hand() {
  local limit=$1 shot_name=$2 start before s first="" ends boards
  start=$(date +%s)
  ends=$(seen 'save last winner')
  boards=$(seen 'score board: scores')
  # The hand is over once the end is printed (that line shows only when the
  # next one comes) or the results screen has begun.
  _hand_over() { [ "$(seen 'save last winner')" != "$ends" ] || [ "$(seen 'score board: scores')" != "$boards" ]; }
  tap_at 200 160 2
  for _ in $(seq 1 6); do tap_at 360 301 1.2; done
  while ! _hand_over; do
    kill -0 "$pid" 2>/dev/null || fail "the program ended during the hand"
    [ $(($(date +%s) - start)) -lt "$limit" ] \
      || fail "the hand did not end in $limit s ($(seen 'client play a card') cards played)"
    _table_quiet || continue
    before=$(seen 'client play a card')
    for s in 4 5 3 6 2 7 1 8 0 9; do
      _hand_over && break
      _drag_slot "$s"
      [ "$(seen 'client play a card')" != "$before" ] && break
    done
    _hand_over && break
    if [ "$(seen 'client play a card')" != "$before" ]; then
      tap_at 328 287 0.2  # the call, when one card is left
      tap_at 253 155 0.2  # a colour, when a wild asks for one
      if [ -z "$first" ]; then
        keep_shot "$shot_name"
        first=1
      fi
    else
      tap_at 40 265 0.3   # nothing fits: the draw pile
      tap_at 298 159 0.2  # take a wild draw four
    fi
  done
  hand_seconds=$(($(date +%s) - start))
  hand_cards=$(seen 'client play a card')
}
