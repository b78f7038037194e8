#!/usr/bin/env bash
# A hostile room member changes nothing. Two headless devices (the real
# online facade, match server and client) and a raw link written by the
# check (tests/program/online/online_rogue.cpp) share a room of the
# project's service, in a network namespace of the check's own. While the
# host's server waits for the rogue's seat to load, the rogue relays a
# deal and a turn as if it hosted (to everyone and to the guest), claims
# other sender seats, sends lengths that lie, and relays moves for the
# other seats; after the deal, with the devices holding still, it relays
# moves for the other seats with the right action number. No device takes
# a message from it into its client, no table moves, and once it has left
# the two devices play the hand to its end with the same tables, the
# computer playing the rogue's seat.
# Usage: online_rogue.sh ZAX BUILD_DIR (ZAX is not used: the devices are headless).
set -euo pipefail
[ -n "${ZAX_TRACE:-}" ] && set -x
source "$(dirname "$0")/lib/online.sh"

two_devices Rogue
start_member 2 rogue Rogue
start_room
# Both devices have loaded; the server waits for the rogue's seat.
wait_line 0 ' up 0 2109$' >/dev/null
wait_line 0 ' up 1 2109$' >/dev/null

say 2 fake
wait_line 2 '^sent fake$' >/dev/null
# The service stamps the rogue's seat on all it relays: its 48 moves reach
# the host's server inbox as seat 2's, and the lying lengths nothing.
wait_count 0 ' up 2 ' 48 >/dev/null
say 2 ready
wait_line 2 '^sent ready$' >/dev/null
# The deal reaches the guest behind everything the rogue relayed before it.
wait_line 0 ' match hands [1-9]' >/dev/null
wait_line 1 ' match hands [1-9]' >/dev/null
for _ in $(seq 100); do [ "$(tables 1)" = "$(tables 0)" ] && break; pause 0.1; done
same_tables 0 1
[ "$(tables 1)" = "$(tables 0)" ] || fail "the guest's tables never caught up with the host's"
tables_before=$(tables 0 | wc -l)

# Moves for the other seats with the action numbers of the running hand.
say 2 moves
wait_line 2 '^sent moves$' >/dev/null
wait_count 0 ' up 2 ' 97 >/dev/null
say 0 frame
wait_line 0 ' frame$' >/dev/null
[ "$(tables 0 | wc -l)" = "$tables_before" ] || fail "the rogue's moves changed the host's table: $(tables 0 | tail -n 1)"
if grep -q ' in [^0] ' "$work/out1" "$work/out0"; then
  fail "a device took a message from a seat other than the host's: $(grep -m1 ' in [^0] ' "$work/out1" "$work/out0")"
fi

say 2 leave
play_both
hand_ends_alike
grep -q ' in 0 1221$' "$work/out1" || fail "the guest was not told that the rogue's seat left"
echo "PASS ($(tables 0 | wc -l) tables, $winner)"
