#!/usr/bin/env bash
# Starts the real program under Xvfb from a fresh application folder (no save
# files, the build's generated data only) and watches its first screen as a
# player would: a landscape window at scale 1 with the game's picture right of
# the 80-pixel strip that the panel has above the game's viewport; the maker's
# logo (which takes a press, a drag and a release without harm), then the
# copyright picture, then the title; a tap once the title says it takes taps
# leads to the main menu in name entry, which shows; closing the window ends the program
# with exit code 0. Screenshots of the logo and the title are kept in
# <build dir>/program-shots/. (Exact pixels and taps through the same display
# path are checked in tests/platform.)
# Usage: splash_start.sh <zax binary> <build dir>
set -euo pipefail
source "$(dirname "$0")/lib/xvfb.sh"
# The platform reads the language from the locale: "C" stands for English.
export SDL_AUDIODRIVER=dummy ZAX_WINDOW_SCALE=1 LC_ALL=C
keep_shots_in "$2"
program_output() {
  echo "--- screens seen: ${seen:-}"
  show_output
}

xvfb_start
app_start "$1"
geometry=$(xdotool getwindowgeometry "$wid" | sed -n 's/.*Geometry: //p')
[ "$geometry" = "480x320" ] || fail "window is $geometry, not a 480x320 landscape window"

# Which picture the screen shows, by the colour at logical (20, 150) (window
# (100, 150)), where the pictures have their plain background: the logo is a
# blue-grey, the copyright a neutral grey, the title a deep blue.
screen_now() {
  shot || { echo none; return; }
  shot_pixel 100 150 | {
    read -r r g b
    if [ $((r + g + b)) -le 12 ]; then echo black
    elif [ $((g - r)) -ge 40 ] && [ $((g - b)) -ge 40 ]; then echo menu
    elif [ $((b - r)) -ge 50 ]; then echo title
    elif [ $((b - r)) -ge 8 ]; then echo logo
    elif [ $((b - r)) -le 6 ] && [ $((r - b)) -le 6 ] && [ "$r" -ge 20 ]; then echo copyright
    else echo "other($r,$g,$b)"
    fi
  }
}

# A press, a drag and a release while the logo shows, where nothing takes
# them.
touch_logo() {
  xdotool mousemove --window "$wid" 240 160 mousedown 1 \
    mousemove --window "$wid" 250 170 mouseup 1
}

# Follow the screens until the title shows; note each change and when.
seen=""
last=""
start=$(date +%s.%N)
for _ in $(seq 1 600); do
  now=$(screen_now)
  if [ "$now" != "$last" ]; then
    t=$(date +%s.%N)
    seen="$seen $now@$(awk -v a="$start" -v b="$t" 'BEGIN { printf "%.1f", b - a }')"
    [ "$now" = logo ] && cp "$work/shot.png" "$shots/splash_logo.png" && touch_logo
    last=$now
  fi
  [ "$now" = title ] && break
  pause 0.1
done
[ "$last" = title ] || fail "the title never showed"
keep_shot splash_title
alive
# The order of the pictures, ignoring the black before the first one.
order=$(echo "$seen" | tr ' ' '\n' | sed 's/@.*//' | grep -v '^black$\|^$' | uniq | tr '\n' ' ')
[ "$order" = "logo copyright title " ] || fail "pictures came as: $order"
# The logo counts its paints (120: four seconds at the frame loop's 30 a
# second at most); screenshots under load come too far apart to time it.
wait_for 'splash: logo ends after' 30
logo_paints=$(grep -a -o 'splash: logo ends after [0-9]*' "$work/out" | grep -o '[0-9]*$')
[ "$logo_paints" = 120 ] || fail "the logo ended after $logo_paints paints, not 120"
# Logical (x, y) shows at window (80 + x, y); left of it lies the panel's strip
# above the viewport, where nothing is ever drawn.
_strip_dark() {
  local p r g b
  for p in "0 0" "79 0" "40 160" "0 319" "79 319"; do
    read -r r g b <<<"$(shot_pixel $p)"
    [ $((r + g + b)) -le 24 ] || fail "($p), above the viewport, is $r $g $b"
  done
}
look _strip_dark

# One tap, once the title takes taps (from its 35th frame on).
wait_for 'splash: title takes taps'
xdotool mousemove --window "$wid" 240 160 mousedown 1
pause 0.1
xdotool mouseup 1
wait_for 'splash: to name entry' 30
# Name entry shows its red heading bar at the top, where the title has its
# blue background.
name_entry_now() {
  shot || return 1
  read -r r g b <<<"$(shot_pixel 170 14)"
  [ $((r - g)) -ge 40 ] && [ $((r - b)) -ge 40 ]
}
within 30 name_entry_now || fail "the tap did not lead to name entry (screen: $(screen_now))"

close_app
echo "screens:$seen; logo $logo_paints paints; name entry reached: ok"
