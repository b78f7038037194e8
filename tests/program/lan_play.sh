#!/usr/bin/env bash
# Four devices play a hand over the local network (the devices as in
# lan_devices.sh, at 120 frames a second: frames are counted, not timed).
# Every guest's copy of the match equals the host's after every message it
# applies. Mid-hand the host drops off the network and is killed: the guests
# count it lost 241 frames after its last message, the next human seat
# rebuilds the rules server from its own copy of the match, the other guests
# reconnect to it within 5 attempts, and the hand is played to its end with
# the same table on every device.
# Usage: lan_play.sh ZAX BUILD_DIR (ZAX is not used: the devices are headless).
set -euo pipefail
[ -n "${ZAX_TRACE:-}" ] && set -x
names=(Host Bee Cee Dee)
rate=120
source "$(dirname "$0")/lib/lan.sh"

# The tables device I printed, from the frame of its line FROM on (all when
# FROM is empty) and before the frame of its line TO (to the end when empty).
tables() {
  local i=$1 from=${2:-0} to=${3:-999999999}
  awk -v from="$from" -v to="$to" '$2 == "match" && $1 + 0 >= from && $1 + 0 < to { $1 = ""; print }' \
    "$work/out$i"
}
frame_of() { cut -d' ' -f1 <<<"$1"; }

for i in 0 1 2 3; do start_device "$i"; done
open_room 1 2 3
wait_line 0 ' table 0:Host 0:Bee 0:Cee 0:Dee$' >/dev/null
say 0 start
for i in 0 1 2 3; do wait_line "$i" ' match hands 7 7 7 7 ' >/dev/null; done

# Mid-hand, six cards on the pile, the host is cut off and killed.
wait_line 0 ' match .* discard \([6-9]\|[1-9][0-9]\) ' >/dev/null
ip link set lan0 down
kill -9 "${pids[0]}"

# Bee, the next human seat, hosts; Cee and Dee come back to it.
declare -a lost=()
for i in 1 2 3; do
  line=$(wait_line "$i" ' state 3 ' 30)
  [[ "$line" =~ silent=241$ ]] || fail "${names[$i]} counted the host lost at: $line"
  lost[$i]=$(frame_of "$line")
done
wait_line 1 ' server$' >/dev/null
for i in 2 3; do
  line=$(wait_line "$i" ' state 2 reconnects=[1-9]' 30)
  [[ "$line" =~ reconnects=[1-5]\  ]] || fail "${names[$i]} came back after: $line"
done

# Until the host was lost every guest's tables are the host's, message by
# message; from then on the three devices show the same tables to the end.
for i in 1 2 3; do
  mine=$(tables "$i" 0 "${lost[$i]}")
  [ -n "$mine" ] || fail "${names[$i]} printed no table"
  [ "$(tables 0 | head -n "$(wc -l <<<"$mine")")" = "$mine" ] || fail "${names[$i]}'s tables differ from the host's"
done
# A hand lasts as long as its deal makes it (some have run past 200 s): the
# wait lasts as long as a device does (it ends itself after 600 s).
for i in 1 2 3; do wait_line "$i" ' winner ' 600 >/dev/null; done
for i in 2 3; do
  [ "$(tables "$i" "${lost[$i]}")" = "$(tables 1 "${lost[1]}")" ] ||
    fail "${names[$i]}'s tables after the take-over differ from the new host's"
done
[ "$(tables 1 "${lost[1]}" | wc -l)" -ge 1 ] || fail "no play after the take-over"
echo "PASS"
