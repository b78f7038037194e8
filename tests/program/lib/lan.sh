# Shared by the LAN checks: a bridge in a network namespace of the check's
# own, and devices on it, each a network namespace of its own with an address
# and a default route (so that the room broadcast leaves), running the
# headless device program (tests/program/lan/lan_device.cpp) on commands from
# a pipe. Sourced by a check started as CHECK ZAX BUILD_DIR; the check names
# its devices in `names` first, and may set their frames a second in `rate`.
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

source "$(dirname "${BASH_SOURCE[0]}")/members.sh"
source "$(dirname "${BASH_SOURCE[0]}")/pause.sh"
source "$(dirname "${BASH_SOURCE[0]}")/output.sh"
source "$(dirname "${BASH_SOURCE[0]}")/lanlink.sh"
work=$(mktemp -d)
declare -a pids=() ins=()

finish() {
  local status=$?
  quit_members
  [ -n "${ZAX_KEEP:-}" ] || rm -rf "$work"
  exit "$status"
}
trap finish EXIT

# On standard error: a failing wait may run with its output thrown away.
fail() {
  {
    echo "FAIL: $*"
    show_members 30
  } >&2
  exit 1
}

# Waits until device I has printed a line matching PATTERN, SECONDS at most
# (default 60); prints the first such line.
wait_line() {
  local i=$1 pattern=$2 seconds=${3:-60} line
  for _ in $(seq $((seconds * 10))); do
    zax_scan "$pattern" "$work/out$i"
    [ "$zax_n" -gt 0 ] && { grep -m1 -e "$pattern" "$work/out$i"; return 0; }
    kill -0 "${pids[$i]}" 2>/dev/null || fail "${names[$i]} ended while waiting for '$pattern'"
    pause 0.1
  done
  fail "${names[$i]} did not print '$pattern' within $seconds s"
}

# The last seat table device I printed.
last_table() { grep ' table ' "$work/out$i" | tail -n 1 | cut -d' ' -f2-; }

say() { echo "$2" >&"${ins[$1]}"; }

# Device 0 opens a room and the guests named join it in turn, each waiting
# until it has its seat.
open_room() {
  local i
  for i in "$@"; do say "$i" browse; done
  say 0 host
  for i in "$@"; do
    wait_line "$i" ' listed ' >/dev/null
    say "$i" join
    wait_line "$i" " seat $i\$" >/dev/null
  done
}

ip link set lo up
lan_bridge

# Device I: a process waiting in a namespace of its own until its link is
# set up, then the device program reading its commands from a pipe. The
# process says when its namespace exists: a link moved to it before then
# would stay in the check's own namespace and leave the device without one.
start_device() {
  local i=$1 fd
  zax_forget "$work/out$i"
  mkfifo "$work/in$i"
  unshare -n bash -c 'echo unshared; read -r _; exec "$0" "$1" "$2"' "$device" "${names[$i]}" "${rate:-30}" \
    <"$work/in$i" >"$work/out$i" 2>"$work/err$i" &
  pids[$i]=$!
  exec {fd}>"$work/in$i"
  ins[$i]=$fd
  wait_line "$i" '^unshared$' >/dev/null
  lan_link "$i" "${pids[$i]}" "${names[$i]}"
  echo go >&"$fd"
  wait_line "$i" ' ready$' >/dev/null
}

