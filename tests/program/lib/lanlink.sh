# The LAN of a check: a bridge in the check's own network namespace and
# links from it into the players' namespaces. Sourced by lib/lan.sh and by
# checks that put real programs on it, once `fail` is defined.
#
#   lan_bridge             the bridge, lanbr, up
#   lan_link N PID [WHO]   player N into the namespace of process PID: a veth
#                          link from the bridge with the address 10.231.0.N+1
#                          and a default route, so that the room broadcast
#                          leaves; WHO names the player in a failure

lan_bridge() {
  ip link add lanbr type bridge
  ip link set lanbr up
}

lan_link() {
  local n=$1 pid=$2 who=${3:-player $1}
  ip link add "lan$n" type veth peer name "dev$n"
  ip link set "lan$n" master lanbr up
  ip link set "dev$n" netns "$pid"
  nsenter -t "$pid" -n sh -c "ip link set lo up && ip link set dev$n name eth0 &&
    ip addr add 10.231.0.$((n + 1))/24 dev eth0 && ip link set eth0 up && ip route add default dev eth0" \
    || fail "the network of $who cannot be set up"
}
