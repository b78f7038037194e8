#!/usr/bin/env bash
# Four devices on one local network: each a network namespace of its own with
# an address on a bridge that the check makes (and a default route, so that
# the room broadcast leaves), each running one headless device process (the
# real rules server and client, tests/program/lan/lan_device.cpp). The host
# opens a room; the others list it within 7 frames of its first datagram; two
# join and every device shows the host's seat table; the host kicks one, which
# reads its kick and is let go; the room fills and the last browser drops it
# 60 frames after it was last heard; the host stops answering and the guest
# counts it lost 241 frames after its last message.
# Usage: lan_devices.sh ZAX BUILD_DIR (ZAX is not used: the devices are headless).
set -euo pipefail
[ -n "${ZAX_TRACE:-}" ] && set -x
names=(Host Bee Cee Dee)
source "$(dirname "$0")/lib/lan.sh"

for i in 0 1 2 3; do start_device "$i"; done

# Discovery: the room is listed within 7 frames of its first datagram.
for i in 1 2 3; do say "$i" browse; done
say 0 host
for i in 1 2 3; do
  line=$(wait_line "$i" ' listed ')
  [[ "$line" =~ listed\ 10\.231\.0\.1\ Host\ room\ seats=1\ wait=([0-9]+)$ ]] || fail "${names[$i]}: $line"
  [ "${BASH_REMATCH[1]}" -le 7 ] || fail "${names[$i]} listed the room ${BASH_REMATCH[1]} frames late"
done

# Two guests join; every device shows the host's table.
say 1 join
wait_line 1 ' seat 1$' >/dev/null
say 2 join
wait_line 2 ' seat 2$' >/dev/null
wait_line 0 ' table 0:Host 0:[^ ]* 0:[^ ]* 2:$' >/dev/null
for i in 1 2; do
  for _ in $(seq 100); do [ "$(last_table)" = "$(i=0 last_table)" ] && break; pause 0.1; done
  [ "$(last_table)" = "$(i=0 last_table)" ] || fail "${names[$i]}'s table $(last_table) is not the host's"
done

# A kick: the kicked guest reads it and closes, and the host lets it go.
say 0 "kick 2"
wait_line 2 ' closed after=' >/dev/null
wait_line 0 ' held-kicked 1$' >/dev/null
wait_line 0 ' held-kicked 0$' 10 >/dev/null
wait_line 1 ' table 0:Host 0:[^ ]* 2:[^ ]* 2:$' >/dev/null

# A full room is not announced: the last browser drops it after 60 frames.
say 0 fill
line=$(wait_line 3 ' unlisted ')
[[ "$line" =~ unlisted\ silent=60$ ]] || fail "Dee: $line"

# A host that stops answering is lost 241 frames after its last message.
kill -STOP "${pids[0]}"
line=$(wait_line 1 ' closed after=' 120)
[[ "$line" =~ closed\ after=241$ ]] || fail "Bee: $line"
kill -9 "${pids[0]}"
echo "PASS"
