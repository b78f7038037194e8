#!/usr/bin/env bash
# Three devices and a computer seat play a hand over the local network (the
# devices as in lan_devices.sh, at 120 frames a second: frames are counted,
# not timed). A guest pauses and never resumes: 9,000 frames later the host
# kicks it, its seat becomes a computer seat, and the others play the hand
# to its end with the same table as the host's after every message.
# Usage: lan_pause.sh ZAX BUILD_DIR (ZAX is not used: the devices are headless).
set -euo pipefail
[ -n "${ZAX_TRACE:-}" ] && set -x
names=(Host Bee Cee)
rate=120
source "$(dirname "$0")/lib/lan.sh"

tables() { awk '$2 == "match" { $1 = ""; print }' "$work/out$1"; }
frame_of() { cut -d' ' -f1 <<<"$1"; }

for i in 0 1 2; do start_device "$i"; done
open_room 1 2
wait_line 0 ' table 0:Host 0:Bee 0:Cee 2:$' >/dev/null
say 0 fill
wait_line 0 ' table 0:Host 0:Bee 0:Cee 1:' >/dev/null
say 0 start
for i in 0 1 2; do wait_line "$i" ' match hands 7 7 7 7 ' >/dev/null; done

# A few cards into the hand, Bee pauses; every device stops.
wait_line 0 ' match .* discard \([3-9]\|[1-9][0-9]\) ' >/dev/null
say 1 pause
declare -a paused=()
for i in 0 1 2; do paused[$i]=$(frame_of "$(wait_line "$i" ' paused$')"); done

# 9,000 frames on the host's clock later Bee reads its kick and leaves the
# network (not taking it for a lost host), and its seat is the computer's on
# every other device.
wait_line 1 ' state 5 ' 300 >/dev/null
! grep -q ' state 3 ' "$work/out1" || fail "Bee took its kick for a lost host"
for i in 0 2; do
  line=$(wait_line "$i" ' table 0:Host 1:Bee 0:Cee 1:' 300)
  gone=$(($(frame_of "$line") - paused[i]))
  [ "$i" != 0 ] || [ "$gone" = 9000 ] || fail "the host let the pauser go $gone frames after the pause"
  [ "$i" != 0 ] || kicked=$(frame_of "$line")
  [ "$gone" -ge 8900 ] || fail "${names[$i]} saw the pauser go $gone frames after the pause"
done
for i in 0 2; do wait_line "$i" ' resumed$' >/dev/null; done

# The hand goes on to its end, with Cee's table the host's message by message.
# Its length is the deal's: a long hand of four has run past 200 s, so the
# wait lasts as long as a device does (it ends itself after 600 s).
for i in 0 2; do wait_line "$i" ' winner ' 600 >/dev/null; done
[ "$(tables 2)" = "$(tables 0)" ] || fail "Cee's tables differ from the host's"
after=$(awk -v f="$kicked" '$2 == "match" && $1 + 0 > f' "$work/out0" | wc -l)
[ "$after" -ge 1 ] || fail "no play after the pauser was let go"
echo "PASS"
