#!/usr/bin/env bash
# The online hand of online_hand.sh, with the host's process killed mid-hand:
# the service tells the guest that the host left, the guest's device takes
# the match over with a rules server rebuilt from its own copy of the match,
# and finishes the hand against the computer, which plays the host's seat.
# Until the kill both devices print the same tables.
# Usage: online_takeover.sh ZAX BUILD_DIR (ZAX is not used: the devices are headless).
set -euo pipefail
[ -n "${ZAX_TRACE:-}" ] && set -x
source "$(dirname "$0")/lib/online.sh"

two_devices
start_room
play_both
# Mid-hand: a few plays in, on both devices. The winner plays at least
# seven cards, each a table of its own, so six tables never reach the end.
wait_count 1 ' match ' 6 120 >/dev/null
[ "$(_count 1 ' winner ')" = 0 ] || fail "the hand ended before the host was lost"
kill -9 "${pids[0]}"
wait "${pids[0]}" 2>/dev/null || true
wait_line 1 '^[0-9]* server$' 30 >/dev/null
wait_line 1 ' winner ' 600 >/dev/null
# Up to the take-over the guest's tables are the host's. The host may have
# taken a move that never reached the guest before it died, so what the guest
# printed after the take-over is not compared with it.
same_tables 0 1 '^[0-9]* server$'
before=$(tables 1 '^[0-9]* server$' | wc -l)
after=$(($(tables 1 | wc -l) - before))
[ "$after" -gt 0 ] || fail "the guest's table did not move after the take-over"
echo "PASS ($before tables before the take-over, $after after, $(grep -m1 ' winner ' "$work/out1" | cut -d' ' -f2-))"
