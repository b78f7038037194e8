#!/usr/bin/env bash
# Starts the real program under Xvfb with the window at scale 1 and checks it
# as a player would: the game's picture shows in a landscape window, right of
# the 80-pixel strip that the panel has above the game's viewport; presses and
# releases are taken; closing the window ends the program with exit code 0.
# (Exact pixels and taps through the same display path are checked in
# tests/platform.) Usage: display_and_touch.sh <zax binary> <build dir>
set -euo pipefail
source "$(dirname "$0")/lib/xvfb.sh"
export SDL_AUDIODRIVER=dummy ZAX_WINDOW_SCALE=1

xvfb_start
app_start "$1"

geometry=$(xdotool getwindowgeometry "$wid" | sed -n 's/.*Geometry: //p')
[ "$geometry" = "480x320" ] || fail "window is $geometry, not a 480x320 landscape window"

is_black() {
  read -r r g b <<<"$(shot_pixel "$1" "$2")"
  [ $((r + g + b)) -le 24 ]
}

# Logical (x, y) is at GL (320 - y, 400 - x) of the 320x480 panel, which the
# landscape window shows upright: at window (80 + x, y). Left of x 80 lies the
# panel's strip above the viewport, where nothing is ever drawn.
drawn=""
for _ in $(seq 1 50); do
  shot || true
  if [ -f "$work/shot.png" ]; then
    for p in "85 5" "240 160" "470 310" "100 300" "400 40"; do
      is_black $p || { drawn=1; break; }
    done
  fi
  [ -n "$drawn" ] && break
  sleep 0.2
done
[ -n "$drawn" ] || fail "the game's picture never showed in the window"
for p in "0 0" "79 0" "40 160" "0 319" "79 319"; do
  is_black $p || fail "($p), above the viewport, is $(shot_pixel $p)"
done

# A press, a drag and a release on the game's screen.
xdotool mousemove --window "$wid" 240 160
sleep 0.8
xdotool mousedown 1 mousemove --window "$wid" 250 170 mouseup 1
sleep 0.5
kill -0 "$pid" 2>/dev/null || fail "the program ended after a touch"

close_app
echo "display, touch and close: ok"
