#!/usr/bin/env bash
# Draws a card out of the generated card pack and generated text in Latin,
# Japanese and Korean, upright and turned by 90 degrees, through the program's
# display path on an X server of its own, and checks what the window shows.
# Leaves a screenshot of the window in <build dir>/draw_panel.png.
# Usage: draw_panel.sh <zax binary> <build dir>
set -euo pipefail
source "$(dirname "$0")/lib/xvfb.sh"
build=$2
export SDL_AUDIODRIVER=dummy ZAX_PANEL_SHOT="$build/draw_panel.png"
rm -f "$ZAX_PANEL_SHOT"

xvfb_start
"$build/bin/test_draw" --gtest_filter='PanelWindowTest.*' >"$work/out" 2>&1 \
  || fail "the window check failed"
# A test that skipped (no display after all) proves nothing.
grep -q '\[       OK \] PanelWindowTest.CardAndTextUprightAndTurned' "$work/out" \
  || fail "the window check did not run"
[ -s "$ZAX_PANEL_SHOT" ] || fail "no screenshot"
echo "window checked; screenshot in $ZAX_PANEL_SHOT"
