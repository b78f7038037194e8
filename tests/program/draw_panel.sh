#!/usr/bin/env bash
# Draws a card out of the generated card pack and generated text in Latin,
# Japanese and Korean, upright and turned by 90 degrees, through the program's
# display path on an X server of its own, and checks what the window shows.
# Leaves a screenshot of the window in <build dir>/draw_panel.png.
# Usage: draw_panel.sh <zax binary> <build dir>
set -euo pipefail
build=$2
export SDL_AUDIODRIVER=dummy ZAX_PANEL_SHOT="$build/draw_panel.png"
work=$(mktemp -d)
xvfb=""
trap '[ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null; rm -rf "$work"' EXIT
rm -f "$ZAX_PANEL_SHOT"

# The server picks a free display number itself, so checks running side by
# side never share one; the test waits until it takes connections.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$work/display" 2>"$work/xvfb.log" &
xvfb=$!
for _ in $(seq 1 100); do
  [ -s "$work/display" ] && break
  sleep 0.05
done
[ -s "$work/display" ] || { echo "FAIL: Xvfb did not start: $(cat "$work/xvfb.log")"; exit 1; }
export DISPLAY=":$(head -n 1 "$work/display")"

if ! "$build/bin/test_draw" --gtest_filter='PanelWindowTest.*' >"$work/out" 2>&1; then
  cat "$work/out"
  exit 1
fi
# A test that skipped (no display after all) proves nothing.
if ! grep -q '\[       OK \] PanelWindowTest.CardAndTextUprightAndTurned' "$work/out"; then
  cat "$work/out"
  echo "FAIL: the window check did not run"
  exit 1
fi
[ -s "$ZAX_PANEL_SHOT" ] || { echo "FAIL: no screenshot"; exit 1; }
echo "window checked; screenshot in $ZAX_PANEL_SHOT"
