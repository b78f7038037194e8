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
device=${ZAX_LAN_DEVICE:-$2/bin/zax_lan_device}
[ -x "$device" ] || { echo "FAIL: no device program at $device"; exit 1; }

# The bridge lives in a namespace of the check's own; the script starts itself
# anew inside it.
if [ "${zax_lan_of:-}" != "$$" ]; then
  export zax_lan_of=$$ PATH="$PATH:/usr/sbin:/sbin"
  [ "$(id -u)" = 0 ] || { echo "FAIL: the devices' namespaces need root here"; exit 1; }
  unshare -n true || { echo "FAIL: no network namespace can be made here"; exit 1; }
  exec unshare -n bash "$0" "$@"
fi

work=$(mktemp -d)
declare -a pids=() ins=()
names=(Host Bee Cee Dee)

finish() {
  local status=$?
  # A device already gone has no reader on its pipe: the write then fails
  # instead of ending the check.
  trap '' PIPE
  for i in "${!pids[@]}"; do
    kill -CONT "${pids[$i]}" 2>/dev/null || true
    echo quit >&"${ins[$i]}" 2>/dev/null || true
  done
  for i in "${!pids[@]}"; do
    # A device ends itself on quit; one that does not within 30 s is killed.
    for _ in $(seq 300); do kill -0 "${pids[$i]}" 2>/dev/null || break; sleep 0.1; done
    kill -9 "${pids[$i]}" 2>/dev/null || true
    wait "${pids[$i]}" 2>/dev/null || true
  done
  rm -rf "$work"
  exit "$status"
}
trap finish EXIT

fail() {
  echo "FAIL: $*"
  for i in "${!names[@]}"; do
    echo "--- ${names[$i]}"
    tail -n 30 "$work/out$i" 2>/dev/null || true
    grep -v '^ALSA\|^$' "$work/err$i" 2>/dev/null | tail -n 5 || true
  done
  exit 1
}

# Waits until device I has printed a line matching PATTERN, SECONDS at most
# (default 60); prints the first such line.
wait_line() {
  local i=$1 pattern=$2 seconds=${3:-60} line
  for _ in $(seq $((seconds * 10))); do
    line=$(grep -m1 -e "$pattern" "$work/out$i" 2>/dev/null || true)
    [ -n "$line" ] && { echo "$line"; return 0; }
    kill -0 "${pids[$i]}" 2>/dev/null || fail "${names[$i]} ended while waiting for '$pattern'"
    sleep 0.1
  done
  fail "${names[$i]} did not print '$pattern' within $seconds s"
}

# The last seat table device I printed.
last_table() { grep ' table ' "$work/out$i" | tail -n 1 | cut -d' ' -f2-; }

say() { echo "$2" >&"${ins[$1]}"; }

ip link set lo up
ip link add lanbr type bridge
ip link set lanbr up

# Device I: a process waiting in a namespace of its own until its link is
# set up, then the device program reading its commands from a pipe.
start_device() {
  local i=$1 fd
  mkfifo "$work/in$i"
  unshare -n bash -c 'read -r _; exec "$0" "$1"' "$device" "${names[$i]}" \
    <"$work/in$i" >"$work/out$i" 2>"$work/err$i" &
  pids[$i]=$!
  exec {fd}>"$work/in$i"
  ins[$i]=$fd
  ip link add "lan$i" type veth peer name "dev$i"
  ip link set "lan$i" master lanbr up
  ip link set "dev$i" netns "${pids[$i]}"
  nsenter -t "${pids[$i]}" -n sh -c "ip link set lo up && ip link set dev$i name eth0 &&
    ip addr add 10.231.0.$((i + 1))/24 dev eth0 && ip link set eth0 up && ip route add default dev eth0" \
    || fail "the network of ${names[$i]} cannot be set up"
  echo go >&"$fd"
  wait_line "$i" ' ready$' >/dev/null
}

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
  for _ in $(seq 100); do [ "$(last_table)" = "$(i=0 last_table)" ] && break; sleep 0.1; done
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
