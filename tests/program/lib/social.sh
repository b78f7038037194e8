# The social layer on the real screens, sourced by a check after
# lib/xvfb.sh, lib/hand.sh, lib/chat.sh and lib/twoscreens.sh: the
# application folder with the layer's settings, the layer's keyboard and
# login, and tests of the last screenshot's colours.
#
# Functions:
#   make_app ZAX       the application folder with oconf.bar naming the
#                      service on its default web port and the chat server
#                      of lib/chat.sh with its authority
#   mostly C X Y       whether channel C (r, g or b) of the last screenshot's
#                      pixel at window (X, Y) is brighter than the other two
#   brightest C X Y WHAT  fails unless mostly C at (X, Y): WHAT shows there
#   profile_shows STATE  whether the profile's last said state is STATE
#   wait_for_function N  waits until the service has answered web function N
#   uploaded_avatar NAME  fails unless the service holds one picture of
#                      NAME's own, a 64 x 64 RGBA PNG
#   social_key C       the social keyboard's key for C: "X Y"
#   social_type TEXT X Y  opens the text entry with a tap at (X, Y), types
#                      TEXT and takes it with OK
#   social_log_in NAME PASSWORD  from the title to the social menu, the chat
#                      logged in too
#   start_second_in ZAX [LANG]  Bob's program at the title, in LANG (a
#                      language code; default de)
#   sub_state, wait_sub SUB [S]  the sub-state the social screen painted
#                      last; waiting until it is SUB
#   stap ID X Y        taps (X, Y) until the layer's item ID takes it
#   screen, wait_screen KIND [S]  the social screen taking the touches, as
#                      last said ("<kind> depth <n>"); waiting until it is KIND
#   friends_both_ways  whether the service holds the two people's friendship
#                      both ways
#   room_from_layer NAME PASSWORD  from the layer's menu, logged out of it,
#                      back to the title and online on the game's screens as
#                      NAME, into a room of NAME's own
#   invite_to_room FRIEND SHOTS  the room's free seat, the friend picker
#                      listing FRIEND alone, FRIEND's row and yes: the seat
#                      says FRIEND is invited (screenshots by shot_name:
#                      SHOTSpicker, SHOTSpicker_confirm, SHOTSinvited)
#   accept_game_invitation HOST SHOT  over the layer's menu, the pop-up of
#                      HOST's game invitation (screenshot SHOT by shot_name)
#                      accepted: the game logs in online with the layer's
#                      saved login and joins HOST's room

make_app() {
  local zax f
  zax=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
  mkdir -p "$work/app"
  for f in "$(dirname "$zax")"/*; do
    case "$f" in *.sav | *.lock | "$zax" | */oconf.bar) continue ;; esac
    ln -s "$f" "$work/app/"
  done
  cp "$zax" "$work/app/zax"
  cat >"$work/app/oconf.bar" <<CONF
TGI:1
ZephnetURL:http://127.0.0.1:8080/ope/GenericZephnet_v1.php
ZNPHPVerNo:3
ChatServer:127.0.0.1
ChatDomian:localhost
ChatRoomDomian:conference.localhost
ChatCACert:$top/chat/certs/ca.pem
CONF
}

mostly() {
  local r g b
  read -r r g b <<<"$(shot_pixel "$2" "$3")"
  case $1 in
    r) [ "$r" -gt "$g" ] && [ "$r" -gt "$b" ] ;;
    g) [ "$g" -gt "$r" ] && [ "$g" -gt "$b" ] ;;
    b) [ "$b" -gt "$r" ] && [ "$b" -gt "$g" ] ;;
  esac
}

brightest() { mostly "$1" "$2" "$3" || fail "$4: pixel ($2, $3) is $(shot_pixel "$2" "$3"), not mostly $1"; }

profile_shows() { count_of '^PROFILE_'; [ "$zax_last" = "$1" ]; }

wait_for_function() {
  within 60 has_line "^zaxservice: web function $1\$" "$top/service.out" \
    || fail "the service never had web function $1"
}

# The PNG header's width, height, bit depth 8 and colour type 6.
uploaded_avatar() {
  local header
  header=$(sqlite3 "$top/service.db" "SELECT c.picture FROM custom_avatars c JOIN accounts a ON a.uid = c.uid
    WHERE a.nickname = '$1'" | base64 -d | head -c 26 | od -An -tu1 | tr -s ' \n' ' ')
  [ "$header" = " 137 80 78 71 13 10 26 10 0 0 0 13 73 72 68 82 0 0 0 64 0 0 0 64 8 6 " ] \
    || fail "the service holds no 64 x 64 RGBA avatar for $1: '$header'"
}

# Key centres of the English letter page; the German one differs only in y
# and z.
social_key() {
  local rows=(qwertyuiop asdfghjkl zxcvbnm) lefts=(3 23 63) r i
  for r in 0 1 2; do
    i=$(expr index "${rows[r]}" "$1") || true
    if [ "$i" -gt 0 ]; then
      echo $((lefts[r] + 40 * (i - 1) + 18)) $((162 + 40 * r + 18))
      return
    fi
  done
  fail "no social key for $1"
}

# Each key is checked against the length the entry says.
social_type() {
  local text=$1 k
  tap_until '^VQLiveStateEdit$' "$2" "$3"
  for ((k = 0; k < ${#text}; k++)); do
    tap_until "^social entry: $((k + 1)) characters\$" $(social_key "${text:k:1}")
  done
  tap_until '^social entry: done$' 352 300
}

social_log_in() {
  tap_button 70 250 255
  wait_for '^ONLINE_LOGIN$' 150
  social_type "$1" 211 118
  social_type "$2" 211 175
  tap_until '^ONLINE_PROCESS$' 178 281
  wait_for 'Login chat server OK' 60
  wait_for '^MAIN_NORMAL$' 60
}

# A fresh folder starts in the language of the locale.
start_second_in() {
  as b
  b_lang=${2:-de}
  mkdir -p "$work"
  make_app "$1"
  export XDG_DATA_HOME=$work/home
  xvfb_start
  zax_locale=$(_locale "$b_lang") app_start "$1"
  leave_title 'name entry'
  make_profile
  wait_for '^main menu: screen 0 title$'
}

sub_state() { count_of '^[A-Z][A-Z_]*$'; echo "$zax_last"; }
_sub_is() { count_of '^[A-Z][A-Z_]*$'; [ "$zax_last" = "$1" ]; }
wait_sub() { within "${2:-60}" _sub_is "$1" || fail "the screen shows '$(sub_state)', not '$1'"; }

stap() { tap_until "^social click $1\$" "$2" "$3"; }

# The social screen taking the touches, as last said: "<kind> depth <n>".
screen() { count_of '^social screen: '; echo "${zax_last#social screen: }"; }
_screen_is() { count_of '^social screen: '; [ "${zax_last#social screen: }" = "$1" ]; }
wait_screen() { within "${2:-60}" _screen_is "$1" || fail "the social screen is '$(screen)', not '$1'"; }

friends_both_ways() { [ "$(sqlite3 "$top/service.db" "SELECT COUNT(*) FROM friends")" = 2 ]; }

# Logged out, Back on the layer's login form leaves it; the game's online
# login is typed anew.
room_from_layer() {
  stap 1027 364 45
  wait_sub ONLINE_LOGIN 120
  tap_until '\[VQLiveStateLogin\] Back: leave' 40 276
  click 72 371 291 '19 '
  back_to '0 title'
  log_in "$1" "$2"
  make_room
  wait_for "^online room: $1 - - -\$"
}

invite_to_room() {
  tap_until '^online room: friend picker, 1 friends$' 203 126
  keep_shot "$(shot_name "${2}picker")"
  tap_until "^online room: inviting $1\$" 200 100
  keep_shot "$(shot_name "${2}picker_confirm")"
  tap_until "^online room: invited $1\$" 250 221
  keep_shot "$(shot_name "${2}invited")"
}

# The pop-up goes on screen once the layer's menu is idle.
accept_game_invitation() {
  wait_for '^invitation pop-up: [0-9]*, to -gameinv-' 120
  keep_shot "$(shot_name "$2")"
  tap_until 'Accept invitation' 305 245
  wait_for '^main menu: screen 29 ' 120
  wait_for "^online room: $1 " 120
}
