#!/usr/bin/env bash
# Starts the real program under Xvfb with the window at scale 1 and checks it
# as a player would: the game's picture shows in a landscape window, right of
# the 80-pixel strip that the panel has above the game's viewport; presses and
# releases are taken; closing the window ends the program with exit code 0.
# (Exact pixels and taps through the same display path are checked in
# tests/platform.) Usage: display_and_touch.sh <zax binary> <build dir>
set -euo pipefail
zax=$1
here=$(cd "$(dirname "$0")" && pwd)
export SDL_AUDIODRIVER=dummy ZAX_WINDOW_SCALE=1

work=$(mktemp -d)
pid=""
xvfb=""
cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null || true
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*"
  echo "--- program output"; cat "$work/out" "$work/err" 2>/dev/null || true
  exit 1
}

cc -o "$work/xclose" "$here/xclose.c" -lX11

# A display of our own; the server picks a free number itself, so tests running
# side by side never share one.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$work/display" 2>"$work/xvfb.log" &
xvfb=$!
for _ in $(seq 1 100); do
  [ -s "$work/display" ] && break
  sleep 0.05
done
[ -s "$work/display" ] || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
export DISPLAY=":$(head -n 1 "$work/display")"
# The number comes a moment before the server takes connections.
for _ in $(seq 1 100); do
  xdotool getdisplaygeometry >/dev/null 2>&1 && break
  sleep 0.05
done

# The program runs from an application folder of its own, so the save files it
# writes on quitting land there; the build's data is linked in.
mkdir "$work/app"
for f in "$(dirname "$zax")"/*; do
  case "$f" in *.sav | "$zax") continue ;; esac
  ln -s "$f" "$work/app/"
done
cp "$zax" "$work/app/zax"

"$work/app/zax" >"$work/out" 2>"$work/err" &
pid=$!
wid=$(timeout 20 xdotool search --sync --name '^Device Emulator$' | head -1) || fail "no window"

geometry=$(xdotool getwindowgeometry "$wid" | sed -n 's/.*Geometry: //p')
[ "$geometry" = "480x320" ] || fail "window is $geometry, not a 480x320 landscape window"

# Colour of one window pixel as "r g b".
pixel() {
  convert "$work/shot.png" -crop "1x1+$1+$2" +repage -depth 8 txt:- | tail -n 1 \
    | sed -n 's/.*#\([0-9A-Fa-f]\{2\}\)\([0-9A-Fa-f]\{2\}\)\([0-9A-Fa-f]\{2\}\).*/\1 \2 \3/p' \
    | { read -r r g b; echo $((16#$r)) $((16#$g)) $((16#$b)); }
}
is_black() {
  read -r r g b <<<"$(pixel "$1" "$2")"
  [ $((r + g + b)) -le 24 ]
}

# Logical (x, y) is at GL (320 - y, 400 - x) of the 320x480 panel, which the
# landscape window shows upright: at window (80 + x, y). Left of x 80 lies the
# panel's strip above the viewport, where nothing is ever drawn.
drawn=""
for _ in $(seq 1 50); do
  import -window "$wid" "$work/shot.png" 2>/dev/null || true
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
  is_black $p || fail "($p), above the viewport, is $(pixel $p)"
done

# A press, a drag and a release on the game's screen.
xdotool mousemove --window "$wid" 240 160
sleep 0.8
xdotool mousedown 1 mousemove --window "$wid" 250 170 mouseup 1
sleep 0.5
kill -0 "$pid" 2>/dev/null || fail "the program ended after a touch"

"$work/xclose" "$wid"
for _ in $(seq 1 100); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$pid" 2>/dev/null && fail "the program did not end after its window was closed"
rc=0
wait "$pid" || rc=$?
pid=""
[ "$rc" = 0 ] || fail "exit code $rc after closing the window"
echo "display, touch and close: ok"
