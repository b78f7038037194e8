# Shared by the online checks: a network namespace of the check's own with
# only its loopback up, the project's online service in it on ports of its
# choosing, and headless devices (tests/program/online/online_device.cpp) and
# a hostile room member (online_rogue.cpp) talking to it, each on commands
# from a pipe. Sourced by a check started as CHECK ZAX BUILD_DIR right after
# `set -euo pipefail`.
#
# Functions:
#   start_member I KIND NAME   starts member I (KIND device or rogue) with an
#                              account NAME, and waits until it is ready
#   say I COMMAND              one command to member I
#   wait_line I PATTERN [S]    waits until member I printed a line matching
#                              PATTERN, S seconds at most (default 60);
#                              prints the first such line
#   wait_count I PATTERN N [S] the same for N such lines
#   tables I [PATTERN]         member I's table lines, without their frames;
#                              with PATTERN only those before its first line
#                              matching PATTERN
#   same_tables I J [PATTERN]  fails unless I and J (J's tables before
#                              PATTERN) printed the same tables as far as
#                              both got
#   log_in I, start_room, two_devices, play_both, hand_ends_alike: below
#   fail MESSAGE               ends the check, showing what the members said
bin=$2/bin
for program in zaxservice zax_online_device zax_online_rogue; do
  [ -x "$bin/$program" ] || { echo "FAIL: no $program in $bin"; exit 1; }
done

if [ "${zax_online_of:-}" != "$$" ]; then
  export zax_online_of=$$
  zax_unshare=(unshare -n)
  [ "$(id -u)" = 0 ] || zax_unshare=(unshare -rn)
  "${zax_unshare[@]}" true || { echo "FAIL: no network namespace can be made here (${zax_unshare[*]})"; exit 1; }
  exec "${zax_unshare[@]}" bash "$0" "$@"
fi
ip link set lo up || { echo "FAIL: the namespace's loopback cannot be set up"; exit 1; }

source "$(dirname "${BASH_SOURCE[0]}")/members.sh"
source "$(dirname "${BASH_SOURCE[0]}")/pause.sh"
source "$(dirname "${BASH_SOURCE[0]}")/output.sh"
work=$(mktemp -d)
declare -a pids=() ins=() names=()
service_pid=""
readonly product=4711 password=pw-of-a-check
# Frames a second of the devices' matches: four times the game's, so that a
# hand takes a quarter as long; every device runs at the same rate.
readonly rate=120

finish() {
  local status=$?
  quit_members
  if [ -n "$service_pid" ]; then
    kill "$service_pid" 2>/dev/null || true
    wait "$service_pid" 2>/dev/null || true
  fi
  [ -n "${ZAX_KEEP:-}" ] || rm -rf "$work"
  exit "$status"
}
trap finish EXIT

# On standard error: a failing wait may run with its output thrown away.
fail() {
  {
    echo "FAIL: $*"
    show_members 20 ' up \| in '
    echo "--- service"
    tail -n 10 "$work/service" 2>/dev/null || true
  } >&2
  exit 1
}

_count() { grep -c -e "$2" "$work/out$1" 2>/dev/null || true; }

wait_count() {
  local i=$1 pattern=$2 n=$3 seconds=${4:-60}
  for _ in $(seq $((seconds * 10))); do
    zax_scan "$pattern" "$work/out$i"
    [ "$zax_n" -ge "$n" ] && return 0
    kill -0 "${pids[$i]}" 2>/dev/null || fail "${names[$i]} ended while waiting for '$pattern'"
    pause 0.1
  done
  fail "${names[$i]} did not print '$pattern' $n times within $seconds s"
}

wait_line() {
  wait_count "$1" "$2" 1 "${3:-60}"
  grep -m1 -e "$2" "$work/out$1"
}

tables() {
  { if [ -n "${2:-}" ]; then sed "/$2/q" "$work/out$1"; else cat "$work/out$1"; fi; } \
    | grep ' match ' | cut -d' ' -f2- || true
}

say() { echo "$2" >&"${ins[$1]}"; }

# The service, with one account a member, once its ports are printed.
start_service() {
  for name in "$@"; do
    echo "$password" | "$bin/zaxservice" --db "$work/service.db" --hash-ops 1 --hash-mem-kib 8 --add-account "$name" >/dev/null \
      || fail "the account $name cannot be made"
  done
  # Made before the service starts: the child opens it only when it runs,
  # and reading a missing file would end the check.
  : >"$work/service"
  "$bin/zaxservice" --web-port 0 --game-port 0 --db "$work/service.db" --product "$product" --hash-ops 1 --hash-mem-kib 8 \
    >"$work/service" 2>&1 &
  service_pid=$!
  for _ in $(seq 100); do
    web_port=$(sed -n 's/^zaxservice: web port \([0-9]*\)$/\1/p' "$work/service")
    game_port=$(sed -n 's/^zaxservice: game port \([0-9]*\)$/\1/p' "$work/service")
    [ -n "$web_port" ] && [ -n "$game_port" ] && return 0
    kill -0 "$service_pid" 2>/dev/null || fail "the service ended on start"
    pause 0.1
  done
  fail "the service did not name its ports within 10 s"
}

start_member() {
  local i=$1 kind=$2 fd
  names[$i]=$3
  zax_forget "$work/out$i"
  mkfifo "$work/in$i"
  "$bin/zax_online_$kind" "$3" "$password" "$game_port" "$web_port" "$product" "$rate" \
    <"$work/in$i" >"$work/out$i" 2>"$work/err$i" &
  pids[$i]=$!
  exec {fd}>"$work/in$i"
  ins[$i]=$fd
  wait_line "$i" 'ready$' >/dev/null
}

# Devices I... log in at once, within 120 s (a loaded machine hashes
# passwords slowly).
log_in() {
  for i in "$@"; do say "$i" login; done
  for i in "$@"; do
    wait_line "$i" ' logged in$\| login failed$' 120 >/dev/null
    [ "$(_count "$i" ' logged in$')" -ge 1 ] || fail "${names[$i]} could not log in"
  done
}

# The tables devices I and J printed are the same, line for line, as far as
# the one that printed fewer got.
same_tables() {
  local a b n
  a=$(tables "$1")
  b=$(tables "$2" "${3:-}")
  n=$(printf '%s\n%s\n' "$(echo "$a" | wc -l)" "$(echo "$b" | wc -l)" | sort -n | head -n 1)
  [ "$(echo "$a" | head -n "$n")" = "$(echo "$b" | head -n "$n")" ] \
    || fail "${names[$1]}'s tables differ from ${names[$2]}'s: $(diff <(echo "$a" | head -n "$n") <(echo "$b" | head -n "$n") | head -n 6)"
}

# Device 0 makes a room, the members 1.. (devices or rogues) join it in turn,
# and device 0 starts it: each member has its seat.
start_room() {
  say 0 host
  wait_line 0 ' room$' >/dev/null
  for i in "${!names[@]}"; do
    [ "$i" = 0 ] && continue
    say "$i" "join ${names[0]}"
    wait_line "$i" 'joined$\|join failed$\|join refused$' 120 >/dev/null
    [ "$(_count "$i" 'joined$')" -ge 1 ] || fail "${names[$i]} could not join"
  done
  say 0 start
  for i in "${!names[@]}"; do
    wait_line "$i" "started seat $i\$" >/dev/null
  done
}

# The service with accounts Host, Guest and the names given, and devices 0
# (Host) and 1 (Guest) logged in to it.
two_devices() {
  start_service Host Guest "$@"
  start_member 0 device Host
  start_member 1 device Guest
  log_in 0 1
}

# Both devices play their turns from now on.
play_both() {
  say 0 play
  say 1 play
}

# Both devices play the hand to its end: the same winner and the same tables,
# as many on each. Sets $winner.
hand_ends_alike() {
  local guest
  winner=$(wait_line 0 ' winner ' 1200 | cut -d' ' -f2-)
  guest=$(wait_line 1 ' winner ' 300 | cut -d' ' -f2-)
  [ "$winner" = "$guest" ] || fail "the host saw $winner, the guest $guest"
  # A table printed after the winner (the last card's penalty) may reach
  # one device a few frames after the other.
  for _ in $(seq 100); do [ "$(tables 1)" = "$(tables 0)" ] && break; pause 0.1; done
  same_tables 0 1
  [ "$(tables 1 | wc -l)" = "$(tables 0 | wc -l)" ] \
    || fail "the guest printed $(tables 1 | wc -l) tables, the host $(tables 0 | wc -l)"
}
