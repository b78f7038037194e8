#!/usr/bin/env bash
# Online play between three machines on one network: the service on one and
# Ann's and Bob's programs on the two others, each machine a network
# namespace of its own with an address on a bridge in the check's namespace
# (lib/lanlink.sh), so that nothing between them goes over a loopback. The
# service listens on the network on ports and for a product id other than its
# defaults, and each program finds it only through the settings file
# oconf.bar in its own application folder, as README.md's "Play online"
# says. Ann and Bob then log in, meet in a room (lib/twoscreens.sh) and play
# the hand to its end (lib/onlineplay.sh): both show the same results, the
# service's database holds the winner's points and Ann's leaderboard shows
# them. The X servers stay in the check's namespace: the programs reach them
# by their socket files. Screenshots go to <build dir>/program-shots/, named
# online_bridge_*.
# Usage: online_bridge.sh <zax binary> <build dir>
# With ZAX_KEEP_OUTPUT=DIR, a run leaves both programs' whole output and the
# service's in DIR (a.out, b.out, service.out).
set -euo pipefail
source "$(dirname "$0")/lib/xvfb.sh"
source "$(dirname "$0")/lib/hand.sh"
source "$(dirname "$0")/lib/twoscreens.sh"
source "$(dirname "$0")/lib/onlineplay.sh"
source "$(dirname "$0")/lib/lanlink.sh"
export SDL_AUDIODRIVER=dummy ZAX_WINDOW_SCALE=1 LC_ALL=C
keep_shots_in "$2"
output_noise="^can't update pos\$\|^click bn 0\$"

# The service's machine has lan_link's first address; Ann's and Bob's the
# next two.
readonly service_address=10.231.0.1 web_port=8081 game_port=5711 product=4711

# Each machine: a process in a network namespace of its own that holds it
# until the check ends, even a check that is killed. Keyed by the machine's
# name: service, a (Ann's) and b (Bob's).
declare -A host=()
_unshared() { [ "$(readlink "/proc/$1/ns/net")" != "$(readlink /proc/self/ns/net)" ]; }
make_host() {
  unshare -n tail -f /dev/null --pid=$$ &
  host[$1]=$!
  # A link moved to the process before it has its namespace would stay here.
  within 10 _unshared "${host[$1]}" || fail "no network namespace for the $1 machine"
  lan_link "$2" "${host[$1]}" "the $1 machine"
}

bridge_cleanup() {
  online_cleanup
  for p in "${host[@]}"; do stop_process "$p"; done
}
trap bridge_cleanup EXIT

# app_start runs the program through zax_exec: here on its player's machine
# (nsenter execs it, so the process is the same).
zax_exec() { exec nsenter -t "${host[$current]}" -n "$@"; }

# The service on its machine, listening on the network, and then an account
# for each player, in README.md's order.
start_service() {
  service="$2/bin/zaxservice"
  local cost=(--hash-ops 1 --hash-mem-kib 8)
  nsenter -t "${host[service]}" -n "$service" --db "$top/service.db" --web-host 0.0.0.0 --game-host 0.0.0.0 \
    --web-port "$web_port" --game-port "$game_port" --product "$product" "${cost[@]}" >"$top/service.out" 2>&1 &
  service_pid=$!
  within 30 grep -q 'zaxservice: game port' "$top/service.out" || fail "the service did not start"
  echo pw_123 | "$service" --db "$top/service.db" "${cost[@]}" --add-account ann >/dev/null || fail "no account for ann"
  echo bob_pw | "$service" --db "$top/service.db" "${cost[@]}" --add-account bob >/dev/null || fail "no account for bob"
}

# A player's application folder with the settings that point at the service.
point_at_service() {
  as "$1"
  mkdir -p "$work"
  app_folder "$2"
  printf 'ZephnetURL: http://%s:%s/ope/GenericZephnet_v1.php\nZephnetGamePort: %s\nTGI: %s\n' \
    "$service_address" "$web_port" "$game_port" "$product" >"$work/app/oconf.bar"
}

# Each program says at its start which service it will use.
uses_service() {
  as "$1"
  [ "$(seen "^online service: $service_address, web port $web_port, game port $game_port, product $product\$")" = 1 ] \
    || fail "the $1 program does not use the service at $service_address: $(grep -a '^online service' "$work/out")"
}

lan_bridge
make_host service 0
make_host a 1
make_host b 2
point_at_service a "$1"
point_at_service b "$1"
meet_in_room "$1" "$2" online_bridge_
uses_service a
uses_service b
play_to_board online_bridge_
echo "online bridge: ok"
