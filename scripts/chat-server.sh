#!/usr/bin/env bash
# Starts a chat server (prosody) for the online service, in the foreground,
# from a folder of its own: its config, data, log and certificates live
# there; no system service is touched and no root is needed. Every account
# of the service is a chat account with the same password: the server asks
# the service (its "/chat-auth" path) at each chat login and keeps no
# passwords of its own, and tells the service who is connected (its
# "/chat-presence" path beside the check), which the friend lists show as
# online. Stop it with Ctrl-C or SIGTERM.
#
# Usage: chat-server.sh FOLDER [--domain NAME] [--host ADDRESS] [--port N]
#                              [--service-url URL]
#   --domain       the chat domain, the game's ChatDomian (default localhost);
#                  rooms are at conference.NAME, the game's ChatRoomDomian
#   --host         the address it listens on (default 127.0.0.1)
#   --port         its port (default 5222, the port the game uses)
#   --service-url  the service's password check (default
#                  http://127.0.0.1:8080/chat-auth: the service's web port);
#                  presence goes to chat-presence beside it
# On first start it makes an authority (FOLDER/certs/ca.pem, the game's
# ChatCACert) and a certificate it signs for the domain (and for the host
# when that is an address); put a certificate chain of your own at
# FOLDER/certs/NAME.crt (the server's certificate first, then the
# authorities that sign it) with its key at FOLDER/certs/NAME.key to use
# that instead.
set -euo pipefail
usage() { echo "usage: $0 FOLDER [--domain NAME] [--host ADDRESS] [--port N] [--service-url URL]" >&2; exit 2; }
[ $# -ge 1 ] || usage
root=$(cd "$(dirname "$0")/.." && pwd)
mkdir -p "$1"
dir=$(cd "$1" && pwd)
shift
domain=localhost host=127.0.0.1 port=5222 service_url=http://127.0.0.1:8080/chat-auth
while [ $# -ge 2 ]; do
  case $1 in
    --domain) domain=$2 ;;
    --host) host=$2 ;;
    --port) port=$2 ;;
    --service-url) service_url=$2 ;;
    *) usage ;;
  esac
  shift 2
done
[ $# -eq 0 ] || usage
# The values go into a Lua file: only plain names, addresses, numbers and a
# URL without quotes or backslashes are taken.
[[ $domain =~ ^[A-Za-z0-9]([A-Za-z0-9.-]*[A-Za-z0-9])?$ ]] || { echo "bad domain: $domain" >&2; exit 2; }
[[ $host =~ ^[0-9A-Fa-f.:]+$ ]] || { echo "bad host: $host" >&2; exit 2; }
[[ $port =~ ^[0-9]+$ ]] && [ "$port" -ge 1 ] && [ "$port" -le 65535 ] || { echo "bad port: $port" >&2; exit 2; }
[[ $service_url =~ ^http://[^\"\\\'[:space:]]+$ ]] || { echo "bad service URL: $service_url" >&2; exit 2; }
command -v prosody >/dev/null || { echo "prosody is not installed: run scripts/install-deps.sh" >&2; exit 1; }

[[ $dir != *[\"\'\\]* ]] || { echo "the folder's path may not hold quotes or backslashes" >&2; exit 2; }

certs=$dir/certs
mkdir -p "$certs" "$dir/data" "$dir/modules"
chmod 700 "$dir/data" "$certs"
if [ ! -f "$certs/$domain.crt" ] || [ ! -f "$certs/$domain.key" ]; then
  if [ ! -f "$certs/ca.pem" ]; then
    openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 3650 -subj "/CN=zax chat authority" \
      -keyout "$certs/ca.key" -out "$certs/ca.pem" 2>/dev/null
  fi
  names="DNS:$domain"
  [[ $host =~ ^[0-9.]+$ ]] && names="$names,IP:$host"
  openssl req -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -subj "/CN=$domain" \
    -keyout "$certs/$domain.key" -out "$certs/$domain.csr" 2>/dev/null
  printf 'subjectAltName=%s\n' "$names" >"$certs/$domain.ext"
  openssl x509 -req -in "$certs/$domain.csr" -CA "$certs/ca.pem" -CAkey "$certs/ca.key" -CAcreateserial \
    -days 825 -extfile "$certs/$domain.ext" -out "$certs/$domain.pem" 2>/dev/null
  # The game checks the whole chain up to the authority, so the server
  # sends it all.
  cat "$certs/$domain.pem" "$certs/ca.pem" >"$certs/$domain.crt"
fi
cp "$root/chat/mod_auth_zaxservice.lua" "$root/chat/mod_zaxservice_presence.lua" "$dir/modules/"
# Presence reports go to the service beside its password checks.
presence_url=${service_url%/*}/chat-presence

# Prosody refuses to run as root unless told to; an ordinary user needs no
# such line.
as_root=false
[ "$(id -u)" -ne 0 ] || as_root=true
cat >"$dir/prosody.cfg.lua" <<CFG
-- Made by scripts/chat-server.sh at each start: change its options instead.
run_as_root = $as_root
daemonize = false
pidfile = "$dir/prosody.pid"
data_path = "$dir/data"
plugin_paths = { "$dir/modules" }
log = { info = "$dir/prosody.log" }
interfaces = { "$host" }
c2s_ports = { $port }
c2s_require_encryption = true
authentication = "zaxservice"
zaxservice_auth_url = "$service_url"
zaxservice_presence_url = "$presence_url"
storage = "internal"
modules_enabled = { "roster", "saslauth", "tls", "disco", "presence", "ping", "zaxservice_presence" }
modules_disabled = { "s2s", "offline" }
VirtualHost "$domain"
  ssl = { certificate = "$certs/$domain.crt", key = "$certs/$domain.key" }
Component "conference.$domain" "muc"
  muc_room_locking = false
  muc_room_default_public = true
  -- A room names its occupants by their accounts, so that an invitation
  -- names the inviter by the account the server logged in, not by a
  -- nickname any occupant may pick.
  muc_room_default_public_jids = true
CFG
echo "chat server: domain $domain, rooms conference.$domain, $host port $port"
echo "chat server: authority $certs/ca.pem"
exec prosody --config "$dir/prosody.cfg.lua" -F
