#!/usr/bin/env bash
# Starts the real program under Xvfb from a fresh application folder (no save
# files, the build's generated data only) and watches its first screen as a
# player would: the maker's logo, then the copyright picture, then the title;
# a tap once the title has run for more than its first 35 frames leads to the
# main menu in name entry. Screenshots of the logo and the title are kept in
# <build dir>/program-shots/. Usage: splash_start.sh <zax binary> <build dir>
set -euo pipefail
source "$(dirname "$0")/lib/xvfb.sh"
build=$(cd "$2" && pwd)
# The platform reads the language from the locale: "C" stands for English.
export SDL_AUDIODRIVER=dummy ZAX_WINDOW_SCALE=1 LC_ALL=C

shots="$build/program-shots"
mkdir -p "$shots"
program_output() {
  echo "--- screens seen: ${seen:-}"
  echo "--- program output"; grep -av '^Tex|\|^free memstream' "$work/out" | tail -n 30 || true
  cat "$work/err" 2>/dev/null || true
}

xvfb_start
app_start "$1"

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

# Follow the screens until the title shows; note each change and when.
seen=""
last=""
start=$(date +%s.%N)
logo_from="" logo_to=""
for _ in $(seq 1 300); do
  now=$(screen_now)
  if [ "$now" != "$last" ]; then
    t=$(date +%s.%N)
    seen="$seen $now@$(awk -v a="$start" -v b="$t" 'BEGIN { printf "%.1f", b - a }')"
    [ "$now" = logo ] && [ -z "$logo_from" ] && logo_from=$t
    [ "$last" = logo ] && logo_to=$t
    [ "$now" = logo ] && cp "$work/shot.png" "$shots/splash_logo.png"
    last=$now
  fi
  [ "$now" = title ] && break
  sleep 0.1
done
[ "$last" = title ] || fail "the title never showed"
cp "$work/shot.png" "$shots/splash_title.png"
# The order of the pictures, ignoring the black before the first one.
order=$(echo "$seen" | tr ' ' '\n' | sed 's/@.*//' | grep -v '^black$\|^$' | uniq | tr '\n' ' ')
[ "$order" = "logo copyright title " ] || fail "pictures came as: $order"
logo_seconds=$(awk -v a="$logo_from" -v b="$logo_to" 'BEGIN { printf "%.1f", b - a }')
# 120 frames at 30 a second: four seconds, give or take the sampling.
awk -v s="$logo_seconds" 'BEGIN { exit !(s >= 3.0 && s <= 8.0) }' || fail "the logo showed for $logo_seconds s"

# The title takes a tap only after its first 35 frames.
sleep 1.6
xdotool mousemove --window "$wid" 240 160 mousedown 1
sleep 0.1
xdotool mouseup 1
# The main menu draws over one of the random table backgrounds: any screen
# but the title and black.
menu_now() { case "$(screen_now)" in title | black | none) return 1 ;; esac; }
for _ in $(seq 1 50); do
  menu_now && break
  sleep 0.1
done
menu_now || fail "the tap did not lead to the main menu (screen: $(screen_now))"
for _ in $(seq 1 20); do
  grep -aq 'splash: to name entry' "$work/out" && break
  sleep 0.1
done
grep -aq 'splash: to name entry' "$work/out" || fail "the main menu was not opened in name entry"

close_app
echo "screens:$seen; logo ${logo_seconds} s; name entry reached: ok"
