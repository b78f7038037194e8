# A chat server of the check's own, started by the project's own script
# (scripts/chat-server.sh): prosody on 127.0.0.1's usual chat port (the
# namespace's own), TLS required with a certificate from an authority the
# script makes, rooms at conference.localhost, and no accounts of its own:
# it asks the service at each chat login (on its default web port unless
# --service-url says otherwise). The
# program is told the authority by its settings file's
# "ChatCACert:<dir>/certs/ca.pem".
chat_pid=""

# Usage: start_chat DIR [OPTION...] (the server's files go there; the
# options are the script's, such as --service-url; sets chat_pid).
start_chat() {
  local d=$1
  mkdir -p "$d"
  : >"$d/prosody.out"
  "$(dirname "${BASH_SOURCE[0]}")/../../../scripts/chat-server.sh" "$@" >"$d/prosody.out" 2>&1 &
  chat_pid=$!
  # Making its certificates and starting take a while on a loaded machine.
  within 120 bash -c 'exec 3<>/dev/tcp/127.0.0.1/5222' 2>/dev/null || fail "prosody did not start: $(cat "$d/prosody.out")"
}
