# A player for the whole-program checks, sourced after lib/xvfb.sh: taps and
# drags as a person's finger makes them, the way from the first screen to a
# match, and a quick-play hand played to its end by a player who does what the
# program advises on each go ("hand: ...").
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
#   _my_turn           whether the last turn announced is the player's
#   _advice_now        sets advice_now to the program's last advice on its
#                      player's go, without "hand: "; none once a card or a
#                      draw has gone
#   _asks              sets zax_n to how many lines of advice asked for
#                      something to be done
#   _marks, _moved M   sets zax_n to how many lines mark a go as taken;
#                      whether more than M
#   _follow ADVICE     does what ADVICE says, once
#   _take_go [OVER]    follows the advice until the program says more, at most
#                      five tries; stops once the command OVER holds; keeps the
#                      table after the first card dragged straight to the pile
#                      as $table_shot (tested by $table_check when set; see
#                      keep_shot) and empties table_shot; traces each try on
#                      the error stream
#   play_until UNTIL LIMIT [SHOT]  takes the player's goes until the command
#                      UNTIL holds, at most LIMIT seconds; keeps the table
#                      after the player's first card dragged straight to the
#                      pile as SHOT
#   play_hand LIMIT SHOT  pass_controls, then plays until the hand is over;
#                      sets hand_seconds and hand_cards (cards put down)
#   menu_fan_shown NAME  a test for keep_shot: the pause menu's card fan
#                      has come in (it flies in after the menu's buttons)
#   table_shown NAME   a test for keep_shot: the table shows, with its pause
#                      button (a closing menu leaves it last)
#   _two_turns         whether the player took two goes or more (a card
#                      played or one drawn)

# Logical (x, y) shows at window (80 + x, y), enlarged by the window scale
# (ZAX_WINDOW_SCALE, 1 when unset).
_win_x() { echo $(((80 + $1) * ${ZAX_WINDOW_SCALE:-1})); }
_win_y() { echo $(($1 * ${ZAX_WINDOW_SCALE:-1})); }

tap_at() {
  xdotool mousemove --window "$wid" "$(_win_x "$1")" "$(_win_y "$2")" mousedown 1 sleep 0.1 mouseup 1
  pause "${3:-0.4}"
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

_seen_more() { count_of "$1"; [ "$zax_n" -gt "$2" ]; }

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
  # The next tap waits until the program has had time to take this one:
  # a second tap sent too soon lands on the next screen, whose Back stands
  # where this screen's Back stood.
  for _ in $(seq 1 30); do
    alive
    tap_at "$2" "$3" 0
    within 3 _seen_more "^click bn $1\$" "$clicks" && break
  done
  [ "$(seen "^click bn $1\$")" -gt "$clicks" ] || fail "button $1 never took a tap"
  wait_count "^main menu: screen $4\$" $((screens + 1)) 150
}

back_to() { click 1 37 300 "$1"; }

_state_at_least() { count_of "current game state is : ----------$1"; [ "$zax_n" -gt "$2" ]; }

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
_my_turn() { count_of '^client: turn to'; [ "$zax_last" = "client: turn to 0" ]; }

# The program's last word on its player's go ("hand: ..."), none once a card
# or a draw has gone after it (a chosen card goes again by itself when the
# turn comes back), and the lines that ask for something to be done (the
# others say how a press is going).
_advice_now() {
  count_of '^hand: \|client play a card\|player request draw'
  case $zax_last in
    *"client play a card"* | *"player request draw"*) advice_now="" ;;
    *) advice_now=${zax_last#hand: } ;;
  esac
}
_advice_is() { _advice_now; [ "$advice_now" = "$1" ]; }
_asks() { count_of '^hand: \(playable\|scroll\|colour\|target\|answer\|call\|draw\)'; }

# Lines after which a go counts as taken: any word on the go, a card sent,
# a draw asked for, the turn passed on, or the end of the hand. (One
# pattern: it is polled.)
_marks() { count_of '^hand: \|client play a card\|player request draw one card\|^client: turn to\|save last winner\|^score board: scores'; }
_moved() { _marks; [ "$zax_n" -gt "$1" ]; }

_at() { echo "$(_win_x "$1") $(_win_y "$2")"; }

# Card N under a finger coming down at (X, Y): the finger stays down until
# the program says it holds card N, goes up over the table and lifts once
# the program says the card goes when it does.
_play() {
  xdotool mousemove --window "$wid" $(_at "$2" "$3") mousedown 1
  if within 10 _advice_is "holding $1"; then
    xdotool mousemove --window "$wid" $(_at "$2" 200) sleep 0.05 mousemove --window "$wid" $(_at 200 100)
    within 10 _advice_is "armed $1" || true
  fi
  xdotool mouseup 1
}

_follow() {
  local at
  case "$1" in
    "playable "*)
      at=${1##* at }
      set -- $1
      _play "$2" "${at%,*}" "${at#*,}"
      ;;
    colour) tap_at 253 155 0 ;;
    "target at "*)
      at=${1#target at }
      tap_at "${at%,*}" "${at#*,}" 0
      ;;
    answer) tap_at 298 159 0 ;;
    call) tap_at 328 287 0 ;;
    # The draw button and the left arrow reach over the name plate of the
    # player on the left, which opens the add-friend question online: tap
    # and scroll beside it.
    draw) tap_at 76 265 0 ;;
    "scroll left") drag_by 0.4 200 290 30 305 30 306 30 307 30 308 ;;
    "scroll right") drag_by 0.4 200 290 397 280 397 281 397 282 397 283 ;;
    "holding "* | "armed "*) xdotool mouseup 1 ;; # a press left over
    *) fail "no way to follow: hand: $1" ;;
  esac
}

# The player does what the program last asked, and again while the program
# says nothing more, at most five times; the command OVER (none: the go is
# never cut short) ends the go once it holds. When table_shot names a
# screenshot, the table after the first card dragged straight to the pile
# is kept under that name (tested by the command table_check, when set) and
# table_shot emptied: a wild goes out once its colour is tapped, and the
# wheel then still covers the pile. Each try is traced on the error stream.
_take_go() {
  local over=${1:-false} advice="" marks played
  played=$(seen 'client play a card')
  for _ in 1 2 3 4 5; do
    "$over" && break
    _advice_now
    advice=$advice_now
    [ -n "$advice" ] || break
    _marks
    marks=$zax_n
    echo "${current:-} $SECONDS $(seen ''): $advice" >&2
    _follow "$advice"
    within 10 _moved "$marks" && break
  done
  [ "${advice%% *}" = playable ] && [ "$(seen 'client play a card')" -gt "$played" ] && [ -n "${table_shot:-}" ] \
    && { keep_shot "$table_shot" ${table_check:-}; table_shot=""; }
  return 0
}

# The objective card (a tap anywhere closes it), then OK on each of the four
# pages of the controls that a first match shows.
pass_controls() {
  tap_button 0 200 160
  for _ in 1 2 3 4; do tap_button 49 360 301; done
}

# The player takes a go whenever the program asks for one, until UNTIL (a
# command) holds. A go is taken again once the program has said nothing for
# ten seconds: a request left standing after five tries is not printed
# again.
play_until() {
  local done_when=$1 limit=$2 start=$SECONDS asked=0 n m marks=-1 still=$SECONDS
  table_shot=${3:-} table_check=""
  while ! "$done_when"; do
    kill -0 "$pid" 2>/dev/null || fail "the program ended during the hand"
    [ $((SECONDS - start)) -lt "$limit" ] \
      || fail "$done_when did not come in $limit s ($(seen 'client play a card') cards played)"
    _asks
    n=$zax_n
    _marks
    m=$zax_n
    [ "$m" = "$marks" ] || { marks=$m; still=$SECONDS; }
    if [ "$n" -gt "$asked" ] || [ $((SECONDS - still)) -ge 10 ]; then
      asked=$n
      _take_go "$done_when"
      _marks
      marks=$zax_n
      still=$SECONDS
    else
      pause 0.1
    fi
  done
}

_two_turns() {
  local played
  count_of 'client play a card id'
  played=$zax_n
  count_of 'player request draw one card'
  [ $((played + zax_n)) -ge 2 ]
}

# The red disc of the fan's top card.
menu_fan_shown() {
  local r g b
  read -r r g b <<<"$(shot_pixel "$(_win_x 90)" "$(_win_y 80)")"
  [ "$r" -ge 180 ] && [ "$g" -le 100 ] && [ "$b" -le 100 ] || fail "$1: the pause menu's card fan is not in place"
}

# The pause button's two white bars at the top left, and the gap between.
table_shown() {
  local r g b
  read -r r g b <<<"$(shot_pixel "$(_win_x 22)" "$(_win_y 20)")"
  [ "$r" -ge 230 ] && [ "$g" -ge 230 ] && [ "$b" -ge 230 ] || fail "$1: no table: its pause button is not drawn"
  read -r r g b <<<"$(shot_pixel "$(_win_x 17)" "$(_win_y 20)")"
  [ "$r" -lt 200 ] || fail "$1: no table: its pause button is not drawn"
}

play_hand() {
  local start=$SECONDS ends boards
  ends=$(seen 'save last winner')
  boards=$(seen 'score board: scores')
  # The hand is over once the end is printed or the results screen has begun.
  _hand_over() {
    count_of 'save last winner'
    [ "$zax_n" != "$ends" ] && return 0
    count_of 'score board: scores'
    [ "$zax_n" != "$boards" ]
  }
  pass_controls
  play_until _hand_over "$1" "$2"
  hand_seconds=$((SECONDS - start))
  hand_cards=$(seen 'client play a card')
}
