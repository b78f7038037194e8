#!/usr/bin/env bash
# Two headless devices (the real online facade, match server and client,
# tests/program/online/online_device.cpp) and the project's online service in
# a network namespace of the check's own: both log in, the host makes a room,
# the guest joins, the room starts and the two play a relayed hand to its
# end. After every message from the server each device prints its table; the
# two print the same tables in the same order and name the same winner.
# Usage: online_hand.sh ZAX BUILD_DIR (ZAX is not used: the devices are headless).
set -euo pipefail
[ -n "${ZAX_TRACE:-}" ] && set -x
source "$(dirname "$0")/lib/online.sh"

two_devices
start_room
play_both
hand_ends_alike
echo "PASS ($(tables 0 | wc -l) tables, $winner)"
