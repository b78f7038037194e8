#!/usr/bin/env bash
# The checks' fork-free output reader (lib/output.sh) against grep: the same
# count and last line for each pattern, as the file grows by whole and
# unfinished lines, from a forked shell, and after the file is made anew.
set -euo pipefail
source "$(dirname "$0")/output.sh"
export LC_ALL=C
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

patterns=(
  ''
  'client play a card'
  '^hand: '
  '^hand: \(playable\|scroll\|colour\)'
  '^hand: \|client play a card\|^client: turn to\|save last winner'
  'save last winner\|score board: scores'
  '^main menu: screen 0 title$'
  'CCardManager::Initialize()'
  'VQLiveStateFriends\] Add friend OK'
  '\[VQLiveStateLogin\] Back: leave'
  '^room: seats H([^)]*) H([^)]*)+ H(Wilhe.)+ C '
  '^room: seats H([^)]*) E E E rules 01111$'
  '^invitation pop-up: [0-9]*, to -gameinv-'
  '^Select avatar: .*/photo\.png$'
  'match loads packs for state [23]'
  '^[A-Z][A-Z_]*$'
  '--press menu, to IGM'
  'a^b\|x$y'
  '*star'
  '^*star'
  'cost {2} a+b?'
  '[]x]y'
  '[^]x]y'
  '[[:digit:]]\{2\}z'
  '\(ab\)\1'
  '\bword\b'
  'x\+y\?z'
  '\.\*\$'
)

lines=(
  'client play a card id 5'
  'hand: playable 3 at 237,316'
  'hand: scroll left'
  'client: turn to 0'
  'main menu: screen 0 title'
  'main menu: screen 0 titles'
  'CCardManager::Initialize()'
  'CCardManager::Initialize'
  '[VQLiveStateFriends] Add friend OK'
  '[VQLiveStateLogin] Back: leave'
  'room: seats H(ann) H(bob)+ H(Wilhe.)+ C x'
  'room: seats H(ann) E E E rules 01111'
  'invitation pop-up: 12, to -gameinv-3'
  'Select avatar: /tmp/x/photo.png'
  'Select avatar: /tmp/x/photoXpng'
  'match loads packs for state 3'
  'MAIN_NORMAL'
  ''
  'x--press menu, to IGM'
  'a^b and x$y'
  '*star'
  'cost {2} a+b?'
  ']y x y zy'
  '12z'
  'abab'
  'a word here'
  'xxyz xyz'
  '.*$'
  'save last winner 1'
  'score board: scores 10 0'
)

# grep's count and last line from one run of it: its numbered lines.
check_all() {
  local p found want_n want_last
  for p in "${patterns[@]}"; do
    zax_scan "$p" "$1"
    found=()
    [ ! -s "$1" ] || mapfile -t found < <(grep -an -- "$p" "$1" || true)
    want_n=${#found[@]}
    want_last=""
    [ "$want_n" = 0 ] || want_last=${found[-1]#*:}
    if [ "$zax_n" != "$want_n" ] || [ "$zax_last" != "$want_last" ]; then
      echo "FAIL ($2) '$p': $zax_n '$zax_last', grep $want_n '$want_last'"
      failures=$((failures + 1))
    fi
  done
}

# The file grows as the programs write it: each line begins with its
# newline, so the last line stays unfinished until the next one comes.
f=$work/out
: >"$f"
check_all "$f" empty
# Every line is read; the counts are compared every few lines.
for i in "${!lines[@]}"; do
  printf '\n%s' "${lines[$i]}" >>"$f"
  [ $((i % 4)) != 1 ] || check_all "$f" "after '${lines[$i]}'"
done
check_all "$f" "all lines"
# A line written in two parts is one line.
printf '\nhand: ' >>"$f"
check_all "$f" "half a line"
printf 'draw' >>"$f"
check_all "$f" "its other half"
printf '\n' >>"$f"
check_all "$f" "ended"

# A shell forked off this one answers through grep and leaves the reads of
# this one where they were.
n=$(zax_scan '^hand: ' "$f"; echo "$zax_n")
[ "$n" = "$(grep -ac '^hand: ' "$f")" ] || { echo "FAIL forked shell: $n"; failures=$((failures + 1)); }
printf 'hand: colour\n' >>"$f"
check_all "$f" "after the forked shell"

# A file made anew is read from its start once forgotten.
zax_forget "$f"
printf 'hand: call\n' >"$f"
check_all "$f" "made anew"

# A missing file has no lines.
zax_scan 'x' "$work/none"
[ "$zax_n" = 0 ] && [ -z "$zax_last" ] || { echo "FAIL missing file: $zax_n"; failures=$((failures + 1)); }

[ "$failures" = 0 ] || exit 1
echo "output reader: ok (${#patterns[@]} patterns)"
