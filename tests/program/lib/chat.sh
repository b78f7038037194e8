# A chat server of the check's own: prosody on 127.0.0.1's usual chat port
# (the namespace's own), TLS required with a certificate from an authority
# made here, rooms at conference.localhost, and the chat accounts Ann and
# Bob and any others asked for (the service makes none). The program is told the authority by its
# settings file's "ChatCACert:<dir>/certs/ca.pem".
chat_pid=""

# An authority, and a certificate it signs for the chat server's names.
make_certificates() {
  local d=$1/certs
  mkdir -p "$d"
  openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj /CN=check-authority \
    -keyout "$d/ca.key" -out "$d/ca.pem" 2>/dev/null
  openssl req -newkey rsa:2048 -nodes -subj /CN=localhost \
    -keyout "$d/localhost.key" -out "$d/localhost.csr" 2>/dev/null
  printf 'subjectAltName=DNS:localhost,IP:127.0.0.1\n' >"$d/ext"
  openssl x509 -req -in "$d/localhost.csr" -CA "$d/ca.pem" -CAkey "$d/ca.key" -CAcreateserial \
    -days 2 -extfile "$d/ext" -out "$d/localhost.pem" 2>/dev/null
  # The chat client checks the whole chain up to the authority itself, so
  # the server sends it all.
  cat "$d/localhost.pem" "$d/ca.pem" >"$d/localhost.crt"
}

# Usage: start_chat DIR ["NAME PASSWORD"]... (the server's files go there;
# sets chat_pid). Each NAME gets a chat account beside Ann's and Bob's.
start_chat() {
  local d=$1
  shift
  make_certificates "$d"
  mkdir -p "$d/data"
  cat >"$d/prosody.cfg.lua" <<CFG
run_as_root = true
daemonize = false
pidfile = "$d/prosody.pid"
data_path = "$d/data"
log = { info = "$d/prosody.log" }
interfaces = { "127.0.0.1" }
c2s_ports = { 5222 }
c2s_require_encryption = true
authentication = "internal_hashed"
storage = "internal"
modules_enabled = { "roster", "saslauth", "tls", "disco", "presence", "ping" }
modules_disabled = { "s2s", "offline" }
VirtualHost "localhost"
  ssl = { certificate = "$d/certs/localhost.crt", key = "$d/certs/localhost.key" }
Component "conference.localhost" "muc"
  muc_room_locking = false
  muc_room_default_public = true
CFG
  for account in "ann annpass" "bob bobpass" "$@"; do
    set -- $account
    prosodyctl --config "$d/prosody.cfg.lua" register "$1" localhost "$2" >>"$d/prosodyctl.log" 2>&1 \
      || fail "the chat account $1 cannot be made: $(cat "$d/prosodyctl.log")"
  done
  : >"$d/prosody.out"
  prosody --config "$d/prosody.cfg.lua" -F >"$d/prosody.out" 2>&1 &
  chat_pid=$!
  within 30 bash -c 'exec 3<>/dev/tcp/127.0.0.1/5222' 2>/dev/null || fail "prosody did not start: $(cat "$d/prosody.out")"
}
