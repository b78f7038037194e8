# A player for the whole-program checks, sourced after lib/xvfb.sh once the
# program's window is up: taps and drags as a person's finger makes them, and
# a quick-play hand played to its end by someone who cannot see the cards.
#
# Functions:
#   app_launch ZAX     like app_start, but the program gets a network of its
#                      own (when the machine allows it), so its rules server's
#                      loopback port never meets another program's; called
#                      again it starts the same application folder anew
#   tap_at X Y [S]     a tap at logical (X, Y), then S seconds (default 0.4)
#   seen TEXT          how many output lines hold TEXT
#   wait_for TEXT [N]  waits up to N/5 seconds (default 100) for TEXT
#   close_loading S    taps the loading screen until it closes onto state S
#   play_hand LIMIT    plays until the hand is over, at most LIMIT seconds;
#                      sets hand_seconds and hand_cards (cards the player put
#                      down); a screenshot of the table after the first one
#                      is left in $work/table.png

app_launch() {
  local zax f
  zax=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
  if [ ! -d "$work/app" ]; then
    mkdir "$work/app"
    for f in "$(dirname "$zax")"/*; do
      case "$f" in *.sav | "$zax") continue ;; esac
      ln -s "$f" "$work/app/"
    done
    cp "$zax" "$work/app/zax"
  fi
  : >"$work/out"
  if unshare -n sh -c 'ip link set lo up' 2>/dev/null; then
    unshare -n sh -c 'ip link set lo up && exec stdbuf -oL "$0"' "$work/app/zax" >"$work/out" 2>"$work/err" &
  else
    stdbuf -oL "$work/app/zax" >"$work/out" 2>"$work/err" &
  fi
  pid=$!
  wid=$(timeout 20 xdotool search --sync --name '^Device Emulator$' | tail -1) || fail "no window"
  [ -n "$wid" ] || fail "no window"
}

# Logical (x, y) shows at window (80 + x, y).
tap_at() {
  xdotool mousemove --window "$wid" $((80 + $1)) "$2" mousedown 1
  sleep 0.08
  xdotool mouseup 1
  sleep "${3:-0.4}"
}

seen() { grep -ac "$1" "$work/out" || true; }

wait_for() {
  for _ in $(seq 1 "${2:-100}"); do
    [ "$(seen "$1")" -gt 0 ] && return 0
    sleep 0.2
  done
  fail "never saw: $1"
}

close_loading() {
  local before
  before=$(seen "current game state is : ----------$1")
  for _ in $(seq 1 40); do
    tap_at 200 160 0
    for _ in $(seq 1 10); do
      sleep 0.2
      [ "$(seen "current game state is : ----------$1")" -gt "$before" ] && return 0
    done
  done
  fail "the loading screen never closed onto state $1"
}

# The table is quiet when the program printed nothing for a moment: the
# computer seats print as they play, so the player's turn has come (or the
# hand waits for an answer).
_table_quiet() {
  local n
  n=$(grep -avc '^click bn\|^$' "$work/out" || true)
  sleep 0.5
  [ "$n" = "$(grep -avc '^click bn\|^$' "$work/out" || true)" ]
}

# Holds the hand strip, which opens the enlarged hand, moves onto the slot,
# then over the table, and lets go: the card is played if the pile takes it.
_drag_slot() {
  local x=$((91 + 32 * $1))
  xdotool mousemove --window "$wid" 280 290 mousedown 1
  sleep 0.15
  xdotool mousemove --window "$wid" $((80 + x)) 260
  sleep 0.15
  xdotool mousemove --window "$wid" $((80 + x)) 200
  sleep 0.05
  xdotool mousemove --window "$wid" 280 100
  sleep 0.15
  xdotool mouseup 1
  sleep 0.2
}

play_hand() {
  local limit=$1 start before s first="" ends boards
  start=$(date +%s)
  ends=$(seen 'save last winner')
  boards=$(seen 'score board: scores')
  # The hand is over once the end is printed (that line shows only when the
  # next one comes) or the results screen has begun.
  _hand_over() { [ "$(seen 'save last winner')" != "$ends" ] || [ "$(seen 'score board: scores')" != "$boards" ]; }
  # The objective card, then the pages of the controls.
  tap_at 200 160 2
  for _ in $(seq 1 6); do tap_at 360 301 1.0; done
  while ! _hand_over; do
    kill -0 "$pid" 2>/dev/null || fail "the program ended during the hand"
    [ $(($(date +%s) - start)) -lt "$limit" ] || fail "the hand did not end in $limit s"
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
        shot && cp "$work/shot.png" "$work/table.png"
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
