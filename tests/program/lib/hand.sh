# A player for the whole-program checks, sourced after lib/xvfb.sh: taps and
# drags as a person's finger makes them, the way from the first screen to a
# match, and a quick-play hand played to its end by someone who cannot see the
# cards.
#
# Functions:
#   tap_at X Y [S]     a tap at logical (X, Y), then S seconds (default 0.4)
#   drag_by S X Y X Y...  down at the first point, through the others, up at
#                      the last; each point is held S seconds, and so is the
#                      end
#   drag X Y X Y...    drag_by 0.4: held long enough for the table to follow
#   clicks BN          how many taps button BN took, as the program says
#   tap_until TEXT X Y taps (X, Y) until the program prints one more line
#                      matching TEXT
#   tap_button BN X Y  taps (X, Y) until button BN has taken the tap
#   click BN X Y SCREEN  taps (X, Y) until button BN has taken a tap, then
#                      waits until the main menu says SCREEN ("<sub-state>
#                      <menu>") shows
#   back_to SCREEN     click on the Back button
#   close_loading S [BEFORE]  taps the loading screen until it closes onto
#                      state S (the state's BEFORE+1st line)
#   leave_title WHERE  waits until the first screen's title takes taps, taps
#                      it and waits until it says it leads to WHERE ("name
#                      entry", "the main menu")
#   make_profile       OK on name entry, a colour, OK on the icon: the first
#                      profile, and the title menu
#   first_title ZAX    starts Xvfb and the program ZAX, makes the first
#                      profile and waits for the title menu
#   quick_play_easy    quick play at easy from the title menu
#   first_quick_play   from the first screen's title: the first profile, then
#                      quick play at easy once the loading screen closes
#   pass_controls      closes the objective card and turns the four pages of
#                      the controls of a first match
#   play_until UNTIL LIMIT [SHOT]  plays the player's turns until the command
#                      UNTIL holds, at most LIMIT seconds; keeps a screenshot
#                      of the table after the player's first card as SHOT
#                      (see keep_shot)
#   play_hand LIMIT SHOT  pass_controls, then plays until the hand is over;
#                      sets hand_seconds and hand_cards (cards put down)

# Logical (x, y) shows at window (80 + x, y), enlarged by the window scale
# (ZAX_WINDOW_SCALE, 1 when unset).
_win_x() { echo $(((80 + $1) * ${ZAX_WINDOW_SCALE:-1})); }
_win_y() { echo $(($1 * ${ZAX_WINDOW_SCALE:-1})); }

tap_at() {
  xdotool mousemove --window "$wid" "$(_win_x "$1")" "$(_win_y "$2")" mousedown 1 sleep 0.1 mouseup 1
  sleep "${3:-0.4}"
}

# One xdotool run for the whole drag: a loaded machine is slow to start one.
drag_by() {
  local hold=$1 steps=()
  steps=(mousemove --window "$wid" "$(_win_x "$2")" "$(_win_y "$3")" mousedown 1 sleep "$hold")
  shift 3
  while [ $# -ge 2 ]; do
    steps+=(mousemove --window "$wid" "$(_win_x "$1")" "$(_win_y "$2")" sleep "$hold")
    shift 2
  done
  xdotool "${steps[@]}" mouseup 1 sleep "$hold"
}

drag() { drag_by 0.4 "$@"; }

clicks() { seen "^click bn $1\$"; }

_seen_more() { [ "$(seen "$1")" -gt "$2" ]; }

# A tap that lands while a screen is still coming or going is not taken, and
# nothing is printed for it: it is tapped again once the program has had time
# to say so.
tap_until() {
  local before
  before=$(seen "$1")
  for _ in $(seq 1 20); do
    tap_at "$2" "$3" 0
    within 3 _seen_more "$1" "$before" && return 0
  done
  fail "a tap at ($2, $3) never brought: $1"
}

tap_button() { tap_until "^click bn $1\$" "$2" "$3"; }

click() {
  local clicks screens
  clicks=$(seen "^click bn $1\$")
  screens=$(seen "^main menu: screen $4\$")
  for _ in $(seq 1 30); do
    alive
    tap_at "$2" "$3" 0.3
    [ "$(seen "^click bn $1\$")" -gt "$clicks" ] && break
  done
  [ "$(seen "^click bn $1\$")" -gt "$clicks" ] || fail "button $1 never took a tap"
  wait_count "^main menu: screen $4\$" $((screens + 1)) 150
}

back_to() { click 1 37 300 "$1"; }

_state_at_least() { [ "$(seen "current game state is : ----------$1")" -gt "$2" ]; }

# The loading screen takes a tap once loading is over. BEFORE, when given, is
# the count of the state's lines from before the loading screen came up.
close_loading() {
  local before=${2:-$(seen "current game state is : ----------$1")}
  for _ in $(seq 1 40); do
    tap_at 200 160 0
    within 2 _state_at_least "$1" "$before" && return 0
  done
  fail "the loading screen never closed onto state $1"
}

leave_title() {
  wait_for 'splash: title takes taps' 120
  tap_button 0 200 160
  wait_for "splash: to $1" 30
}

make_profile() {
  tap_button 49 360 301  # OK keeps the name
  tap_button 64 162 131  # the second colour
  tap_button 49 360 301  # OK on the icon in its column
}

first_title() {
  xvfb_start
  app_start "$1"
  leave_title 'name entry'
  make_profile
  wait_for '^main menu: screen 0 title$'
}

quick_play_easy() {
  tap_button 67 250 83
  tap_button 80 250 83
}

# The match is the third state made (first screen, main menu, match).
first_quick_play() {
  leave_title 'name entry'
  make_profile
  quick_play_easy
  wait_count 'created new gamestate' 3
  close_loading 2
}

# The player's turn: the last turn the program announced is the bottom
# seat's (0).
_my_turn() { [ "$(grep -a '^client: turn to' "$work/out" | tail -n 1)" = "client: turn to 0" ]; }

# Holds the hand strip, which opens the enlarged hand, moves onto the slot,
# then up out of the hand and over the table, and lets go: the card is played
# if the pile takes it.
_drag_slot() {
  local x=$((91 + 32 * $1))
  drag_by 0.15 200 290 "$x" 260 "$x" 200 200 100
}

# Drags each slot of the hand strip to the table in turn until one card is
# taken. Stops early once $1 holds.
_sweep_slots() {
  local before s
  before=$(seen 'client play a card')
  for s in 4 5 3 6 2 7 1 8 0 9; do
    "$1" && return 0
    _drag_slot "$s"
    [ "$(seen 'client play a card')" != "$before" ] && return 0
  done
  return 1
}

# Holds the hand strip, then a scroll arrow of the enlarged hand (X: 397 the
# right one, 30 the left one) long enough to reach that end of the hand.
_scroll_hand() { drag_by 0.4 200 290 "$1" 280 "$1" 281 "$1" 282 "$1" 283; }

# One go on the player's turn: the slots are swept until one card is taken,
# then the call button and a colour are tapped. When none is, a colour is
# tapped all the same (a wild swept last waits for one), then the draw pile,
# and a wild draw four played against the player is taken. The enlarged hand
# shows only ten cards: a drawn card that fits keeps the turn and may lie
# beyond them, and a draw is refused while a card off view fits, so the go
# after a tap on the draw pile also sweeps both ends of the hand. Stops early
# once $1 holds.
_take_turn() {
  local before
  before=$(seen 'client play a card')
  _sweep_slots "$1" || true
  if [ "$(seen 'client play a card')" = "$before" ] && [ -n "${_look_further:-}" ]; then
    _scroll_hand 397
    _sweep_slots "$1" || { _scroll_hand 30; _sweep_slots "$1" || true; }
  fi
  "$1" && return 0
  if [ "$(seen 'client play a card')" != "$before" ]; then
    _look_further=""
    tap_at 328 287 0.2  # the call, when one card is left
    tap_at 253 155 0.2  # a colour, when a wild asks for one
    if [ -n "$2" ]; then
      keep_shot "$2"
      first_card_shot=""
    fi
  else
    tap_at 253 155 0.2  # a colour, when a wild asks for one
    tap_at 40 265 0.3   # nothing fits: the draw pile
    tap_at 298 159 0.2  # take a wild draw four
    _look_further=1
  fi
}

_turn_passed() { [ "$(seen '^client: turn to')" -gt "$1" ] || "$2"; }

# The objective card (a tap anywhere closes it), then OK on each of the four
# pages of the controls that a first match shows.
pass_controls() {
  tap_button 0 200 160
  for _ in 1 2 3 4; do tap_button 49 360 301; done
}

# The player takes a go whenever the program says the turn is the player's,
# and again while the turn has not passed on, until UNTIL (a command) holds.
play_until() {
  local done_when=$1 limit=$2 start=$SECONDS turns
  first_card_shot=${3:-}
  while ! "$done_when"; do
    kill -0 "$pid" 2>/dev/null || fail "the program ended during the hand"
    [ $((SECONDS - start)) -lt "$limit" ] \
      || fail "$done_when did not come in $limit s ($(seen 'client play a card') cards played)"
    if ! _my_turn; then
      sleep 0.2
      continue
    fi
    turns=$(seen '^client: turn to')
    _take_turn "$done_when" "$first_card_shot"
    within 5 _turn_passed "$turns" "$done_when" || true
  done
}

play_hand() {
  local start=$SECONDS ends boards
  ends=$(seen 'save last winner')
  boards=$(seen 'score board: scores')
  # The hand is over once the end is printed or the results screen has begun.
  _hand_over() { [ "$(seen 'save last winner')" != "$ends" ] || [ "$(seen 'score board: scores')" != "$boards" ]; }
  pass_controls
  play_until _hand_over "$1" "$2"
  hand_seconds=$((SECONDS - start))
  hand_cards=$(seen 'client play a card')
}
