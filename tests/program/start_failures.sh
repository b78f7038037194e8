#!/usr/bin/env bash
# Kind failures at start: without a sound device the game plays silent and says
# so once; a window scale too large for the screen gives the largest one that
# fits, said once; a missing or a damaged pack ends the program with status 1,
# a line naming the file and the way to get it back, no assertion, and the
# saves as they were.
# Usage: start_failures.sh <zax binary> <build dir>
set -euo pipefail
source "$(dirname "$0")/lib/xvfb.sh"
source "$(dirname "$0")/lib/hand.sh"
export ZAX_WINDOW_SCALE=1 LC_ALL=C

xvfb_start

# No sound device: an audio driver that does not exist.
SDL_AUDIODRIVER=none-here app_start "$1"
wait_for 'splash: title'
[ "$(seen 'playing without sound')" = 1 ] || fail "no single line about playing without sound"
leave_title 'name entry'
make_profile
alive
close_app
[ -s "$work/app/ZAXSetting.sav" ] || fail "no saves to guard"

# The 1280x1024 screen holds both shapes of the window at twice the size only.
export SDL_AUDIODRIVER=dummy
ZAX_WINDOW_SCALE=3 app_start "$1"
wait_for 'splash: title'
[ "$(seen 'ZAX_WINDOW_SCALE=3 does not fit the 1280x1024 screen')" = 1 ] || fail "the scale was not lowered once"
geometry=$(xdotool getwindowgeometry "$wid" | sed -n 's/.*Geometry: //p')
[ "$geometry" = 960x640 ] || fail "window of $geometry at the lowered scale"
close_app

# One start expected to fail: status 1, the file named with the remedy, no
# assertion, the saves untouched.
cp -r "$work/app" "$work/saves"
start_fails() {
  local rc=0
  zax_forget "$work/out"
  timeout 60 "$work/app/zax" >"$work/out" 2>"$work/err" || rc=$?
  [ "$rc" = 1 ] || fail "exit status $rc with $1 $2"
  grep -aq "The game's data file $work/app/$1 is $2: rebuild the game" "$work/out" || fail "$1 not named as $2"
  ! grep -aqi 'assert' "$work/out" "$work/err" || fail "an assertion with $1 $2"
  for f in "$work"/saves/*.sav; do
    cmp -s "$f" "$work/app/$(basename "$f")" || fail "$(basename "$f") changed with $1 $2"
  done
}

rm "$work/app/Menu.bin"
start_fails Menu.bin missing
head -c 300 "$(dirname "$1")/Menu.bin" >"$work/app/Menu.bin"
start_fails Menu.bin damaged
echo "start failures: ok"
