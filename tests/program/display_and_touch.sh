#!/usr/bin/env bash
# Starts the real program under Xvfb with the window at scale 1 and checks, as a
# player would see it: the panel is shown upright in a landscape window with the
# stand-in's logical rectangle (0, 0, 10, 20) where the renderer puts it; a
# press and release on it is seen as a tap; closing the window ends the program
# with exit code 0. Usage: display_and_touch.sh <zax binary> <build dir>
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
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb=$!
for _ in $(seq 1 100); do
  [ -s "$work/display" ] && break
  sleep 0.05
done
[ -s "$work/display" ] || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
export DISPLAY=":$(head -n 1 "$work/display")"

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
is_rect() {  # the stand-in fills with ARGB 0xFFFF8000
  read -r r g b <<<"$(pixel "$1" "$2")"
  [ "$r" -ge 240 ] && [ "$g" -ge 112 ] && [ "$g" -le 144 ] && [ "$b" -le 16 ]
}
is_black() {
  read -r r g b <<<"$(pixel "$1" "$2")"
  [ $((r + g + b)) -le 24 ]
}

# Logical (x, y) is at GL (320 - y, 400 - x) of the 320x480 panel, which the
# landscape window shows upright: at window (80 + x, y).
shown=""
for _ in $(seq 1 50); do
  import -window "$wid" "$work/shot.png" 2>/dev/null || true
  if [ -f "$work/shot.png" ] && is_rect 85 10; then shown=1; break; fi
  sleep 0.2
done
[ -n "$shown" ] || fail "the rectangle never showed at window (85, 10): $(pixel 85 10)"
for p in "80 0" "89 0" "80 19" "89 19"; do
  is_rect $p || fail "inside corner ($p) is $(pixel $p)"
done
for p in "79 0" "90 0" "80 20" "90 20" "0 0" "79 319" "479 319" "300 200"; do
  is_black $p || fail "($p) outside the rectangle is $(pixel $p)"
done

# Press and release on logical (5, 10); the tracker's button space gives (5, 11).
xdotool mousemove --window "$wid" 85 10
sleep 0.8
xdotool mousedown 1
sleep 0.1
xdotool mouseup 1
tapped=""
for _ in $(seq 1 50); do
  if grep -q '^tap 5 11$' "$work/out"; then tapped=1; break; fi
  sleep 0.1
done
[ -n "$tapped" ] || fail "no tap seen at (5, 11)"
[ "$(grep -c '^tap ' "$work/out")" = 1 ] || fail "one tap was reported more than once"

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
[ -f "$work/app/ZAXSetting.sav" ] || fail "no save file written on quitting"
echo "display, tap and close: ok"
