#!/usr/bin/env bash
# The social layer as a person walks it, against the online service and a
# chat server of the check's own: Friends from the title, Forgot with a name
# (the service sends no mail, and says so), Register, the
# terms page ticked and accepted, Carl's account made on the registration
# form, his profile and its avatar page, logout; then, accepting the terms
# at each first login, Ann's login typed on the keyboard, the social main
# menu, the friends list, Bob added to it, his page, its vote and the
# comparison of their trophies, a message written to Bob, its notice and
# the sent box; logout, Back to the game's title and Friends again; a fresh
# login form showing "Remember me" off, as Ann's logout left the saved
# login; Bob ticks it and logs in, his in-box holding
# Ann's message, reading it, the trophy list, and the leaderboard, which
# leaves the layer for the game's board of the online service. The program
# says which social screen takes the touches ("social
# screen: <kind> depth <n>"), which item took a tap ("social click <id>"),
# how long the text being typed is, and each frame the screen's sub-state.
# Screenshots of the filled forgotten-password form and its no-mail notice,
# the terms page, the filled registration form, Carl's profile and avatar
# page, the login form (a fresh one with its box off, and Bob's filled one
# with the box ticked), the main menu, the
# friends list, Bob's page, the vote, the comparison, the write view, the
# sent notice, the sent box, the read message, the trophy list and the
# leaderboard go to <build dir>/program-shots/social_*.png.
# Usage: social_walk.sh <zax binary> <build dir>
set -euo pipefail
source "$(dirname "$0")/lib/xvfb.sh"
source "$(dirname "$0")/lib/hand.sh"
source "$(dirname "$0")/lib/chat.sh"
export SDL_AUDIODRIVER=dummy ZAX_WINDOW_SCALE=1 LC_ALL=C
keep_shots_in "$2"
readonly product=4711 service_bin=$2/bin/zaxservice
service_pid="" chat_pid=""

# The service and the chat server end before the program and the X server.
social_cleanup() {
  [ -n "$service_pid" ] && stop_process "$service_pid"
  [ -n "$chat_pid" ] && stop_process "$chat_pid"
  zax_cleanup
}
trap social_cleanup EXIT
# The screens' sub-states are painted every frame: left out of what a
# failure shows, with the chat server's and the service's last lines added.
output_noise='^[A-Z][A-Z_]*$'
program_output() {
  show_output
  echo "--- sub-state: $(sub_state)"
  echo "--- chat server"
  tail -n 15 "$work/chat/prosody.log" 2>/dev/null || true
  echo "--- service"
  tail -n 15 "$work/service.out" 2>/dev/null || true
}

# The service with the accounts Ann and Bob and terms of use of the check's
# own, on ports of its choosing.
start_service() {
  for account in "ann annpass" "bob bobpass"; do
    set -- $account
    echo "$2" | "$service_bin" --db "$work/service.db" --hash-ops 1 --hash-mem-kib 8 --add-account "$1" >/dev/null \
      || fail "service account $1"
  done
  : >"$work/service.out"
  "$service_bin" --web-port 0 --game-port 0 --db "$work/service.db" --product "$product" --hash-ops 1 --hash-mem-kib 8 \
    --terms "$(dirname "$service_bin")/terms" >"$work/service.out" 2>&1 &
  service_pid=$!
  within 60 grep -q '^zaxservice: game port' "$work/service.out" || fail "the service did not start"
  web_port=$(sed -n 's/^zaxservice: web port \([0-9]*\)$/\1/p' "$work/service.out")
  game_port=$(sed -n 's/^zaxservice: game port \([0-9]*\)$/\1/p' "$work/service.out")
}

# The layer's settings in the program's folder, read when the layer opens:
# the service, and the chat server with its authority.
write_layer_config() {
  cat >"$work/app/oconf.bar" <<EOF
TGI:$product
ZephnetURL:http://127.0.0.1:$web_port/ope/GenericZephnet_v1.php
ZephnetGamePort:$game_port
ZNPHPVerNo:3
ChatServer:127.0.0.1
ChatDomian:localhost
ChatRoomDomian:conference.localhost
ChatCACert:$work/chat/certs/ca.pem
EOF
}

# The social screen taking the touches, as last said: "<kind> depth <n>".
screen() { count_of '^social screen: '; echo "${zax_last#social screen: }"; }
_screen_is() { count_of '^social screen: '; [ "${zax_last#social screen: }" = "$1" ]; }
wait_screen() { within "${2:-60}" _screen_is "$1" || fail "the social screen is '$(screen)', not '$1'"; }

# The sub-state the current screen painted last.
sub_state() { count_of '^[A-Z][A-Z_]*$'; echo "$zax_last"; }
_sub_is() { count_of '^[A-Z][A-Z_]*$'; [ "$zax_last" = "$1" ]; }
wait_sub() { within "${2:-60}" _sub_is "$1" || fail "the screen shows '$(sub_state)', not '$1'"; }

# Taps (X, Y) until item ID takes it.
stap() { tap_until "^social click $1\$" "$2" "$3"; }

# Key centres of the text entry's lower-case keyboard: "X Y".
key_at() {
  local rows=(qwertyuiop asdfghjkl zxcvbnm) left=(21 41 81) r i
  for r in 0 1 2; do
    i=$(expr index "${rows[r]}" "$1") || true
    if [ "$i" -gt 0 ]; then
      echo $((left[r] + 40 * (i - 1))) $((180 + 40 * r))
      return
    fi
  done
  fail "no key for $1"
}

_text() { grep -a '^social entry: ' "$work/out" | tail -n 1 | cut -d' ' -f3; }

# On the text entry: types TEXT a key at a time (a key tapped again until
# the text has grown by it), then its OK, which leaves for SCREEN.
type_text() {
  local s=$1 k before
  wait_screen "7 depth $((${2##* } + 1))"
  for ((k = 0; k < ${#s}; k++)); do
    before=$(seen '^social entry: ')
    for _ in $(seq 1 10); do
      tap_at $(key_at "${s:k:1}") 0
      within 10 _seen_more '^social entry: ' "$before" && break
    done
    [ "$(_text)" = "$((k + 1))" ] || fail "the text holds $(_text) characters, not $((k + 1))"
  done
  for _ in $(seq 1 10); do
    tap_at 350 300 0
    within 5 _screen_is "$2" && return 0
  done
  fail "OK did not leave the text entry"
}

# On the terms page: the tick box, then the accept button it enables.
accept_terms() {
  stap 518 40 237
  stap 519 341 295
}

# From the login form to the main menu as NAME with PASSWORD; SHOT: a
# screenshot of the filled form (login_filled); SUB: the menu's sub-state then
# (MAIN_NORMAL when not given); TEST: the screenshot's test when not
# login_filled. This device has not shown the service's terms to NAME yet,
# so the login asks to accept them first.
log_in() {
  wait_sub ONLINE_LOGIN
  stap 259 211 118
  type_text "$1" '4 depth 1'
  stap 260 211 175
  type_text "$2" '4 depth 1'
  wait_sub ONLINE_LOGIN
  [ -z "${3:-}" ] || keep_shot "$3" "${5:-login_filled}"
  stap 256 178 281
  wait_sub ONLINE_PROTOCOL 180
  accept_terms
  wait_screen '3 depth 2' 180
  wait_sub "${4:-MAIN_NORMAL}"
}

log_out() {
  stap 1027 364 45
  wait_screen '4 depth 1' 120
  wait_sub ONLINE_LOGIN
}

# Light pixels (text, the light parts of pictures) in the rectangle X Y W H
# of the last screenshot, in window pixels.
light() {
  convert "$work/shot.png" -crop "${3}x${4}+${1}+${2}" +repage -colorspace Gray -threshold 78% \
    -format '%[fx:int(mean*w*h+0.5)]' info:
}

# Fails unless the rectangle X Y W H of the last screenshot holds at least
# N light pixels: WHAT, painted there.
shows() {
  local n
  n=$(light "$1" "$2" "$3" "$4")
  [ "$n" -ge "$5" ] || fail "$6 not painted: $n light pixels at $1,$2 ${3}x$4"
}

# On the filled form: the name as typed, the password masked, in their
# fields.
login_filled() {
  shows 110 125 60 18 30 "the typed name"
  shows 110 182 80 14 20 "the masked password"
}

# Fails unless channel C (r, g or b) of the last screenshot's pixel at
# window (X, Y) is brighter than the other two: WHAT shows there.
brightest() {
  local r g b ok
  read -r r g b <<<"$(shot_pixel "$2" "$3")"
  case $1 in
    r) ok=$((r > g && r > b)) ;;
    g) ok=$((g > r && g > b)) ;;
  esac
  [ "$ok" = 1 ] || fail "$4: pixel ($2, $3) is $r $g $b, not mostly $1"
}

# White pixels of the tick in the "Remember me" box (its picture at 58,
# 210, 25 x 25; the empty box's rim is grey).
_tick() {
  convert "$work/shot.png" -crop 25x25+138+210 +repage -colorspace Gray -threshold 95% \
    -format '%[fx:int(mean*w*h+0.5)]' info:
}
# The filled form with the tick.
login_filled_ticked() {
  login_filled
  [ "$(_tick)" -ge 20 ] || fail "no tick in Remember me: $(_tick) white pixels"
}
login_unticked() {
  [ "$(_tick)" -lt 5 ] || fail "Remember me ticked after a logout: $(_tick) white pixels"
}

# Taps (X, Y) until the screen paints the sub-state SUB.
tap_until_sub() {
  for _ in $(seq 1 20); do
    tap_at "$2" "$3" 0
    within 5 _sub_is "$1" && return 0
  done
  fail "a tap at ($2, $3) never brought $1"
}

# Back on the bottom bar until SCREEN shows.
back_to_screen() {
  stap 0 40 276
  wait_screen "$1"
}

# The chat server checks every chat login with the service: Carl's chat
# account is there as soon as he registers.
start_service
start_chat "$work/chat" --service-url "http://127.0.0.1:$web_port/chat-auth"
# The settings are in the folder before the program starts: the game's own
# online screens read them at its start.
app_folder "$1"
write_layer_config
first_title "$1"

# Friends opens the layer on its login form.
tap_button 70 250 255
wait_screen '4 depth 1' 150
wait_sub ONLINE_LOGIN

# Forgot: the form asks for the name and promises a temporary password; this
# service has no mail command, so Go brings the notice that no mail can be
# sent, whose closing returns to the form, and Back to the login.
stap 257 367 281
wait_sub ONLINE_FORGET
stap 768 198 146
type_text ann '4 depth 1'
wait_sub ONLINE_FORGET
# The typed name in its field, and the form's text below it.
_forgot_filled() {
  shows 95 130 40 20 30 "the typed name"
  shows 20 180 300 40 200 "the form's text"
}
keep_shot social_forgot _forgot_filled
stap 1 365 276
wait_sub ONLINE_ERROR 120
# The notice over the form: not the form alone.
_no_mail() {
  local differ
  differ=$(compare -metric AE -fuzz 10% "$shots/social_forgot.png" "$work/shot.png" null: 2>&1 || true)
  [ "${differ%%.*}" -gt 2000 ] || fail "no notice over the form ($differ pixels differ)"
}
keep_shot social_forgot_nomail _no_mail
grep -aq 'Retrieval passowrd failed' "$work/out" || fail "the retrieval did not fail"
tap_until_sub ONLINE_FORGET 200 160
stap 0 40 276
wait_sub ONLINE_LOGIN

# The registration form filled in: the name and e-mail as typed, both
# passwords masked.
_register_filled() {
  shows 100 125 40 16 20 "Carl's name"
  shows 308 125 60 16 30 "Carl's e-mail"
  shows 100 184 50 10 20 "the masked password"
  shows 308 184 50 10 20 "the masked repeat"
}

# Register asks the service for its terms and shows them; ticked and
# accepted, they lead to the registration form.
stap 258 302 281
wait_sub ONLINE_PROTOCOL 120
# The terms' text, its tick box's label, and the accept button's "OK".
_terms_shown() {
  shows 110 50 335 160 400 "the terms' text"
  shows 125 228 200 20 30 "the tick box's label"
  shows 395 285 50 20 30 "the terms' OK"
}
keep_shot social_terms _terms_shown
accept_terms
wait_sub ONLINE_REGISTER
# Carl's name, e-mail and password twice, then Create; the notice asks
# whether to log in with the new account, and yes opens his profile over
# the main menu (these terms were accepted at registration).
for field in "513 95 122 carl" "514 302 122 carlmail" "515 94 179 carlpass" "516 302 179 carlpass"; do
  read -r id x y text <<<"$field"
  stap "$id" "$x" "$y"
  type_text "$text" '4 depth 1'
done
wait_sub ONLINE_REGISTER
keep_shot social_register _register_filled
stap 512 367 281
wait_sub ONLINE_ERROR 120
stap 1792 267 204
wait_screen '1 depth 3' 180
keep_shot social_profile shows 195 145 40 20 30 "Carl's name"
# His avatar page: the stock avatars to pick from; Back to the profile.
tap_until_sub PROFILE_SEL_AVATAR 183 93
keep_shot social_profile_avatars
tap_until_sub PROFILE_EDIT 40 276
back_to_screen '3 depth 2'
log_out

log_in ann annpass social_login
# The account's name, the six entries' icons, painted with the menu's
# background (the screen's x 0 is the window's x 80), and the gold coin of
# the account's reputation.
_menu_shown() {
  shows 95 104 40 18 30 "the account's name"
  while read -r x y name; do
    shows $((x + 92)) $((y + 10)) 45 40 40 "the icon of $name"
  done <<'EOF'
256 10 trophies
182 10 profile
330 10 logout
330 96 messages
182 96 chat room
256 96 friends
EOF
  [ "$(shot_pixel 121 151 | awk '{ print ($1 > 200 && $2 > 200 && $3 < 160) }')" = 1 ] \
    || fail "no gold coin on the menu: $(shot_pixel 121 151)"
}
keep_shot social_menu _menu_shown

# The friends list; Bob added by his name, and his page from his row.
stap 1029 290 131
wait_screen '2 depth 3' 120
keep_shot social_friends shows 140 32 50 16 30 "the list's title"
tap_until '^social screen: 7 ' 367 32
type_text bob '2 depth 3'
wait_for 'VQLiveStateFriends\] Add friend OK' 60
tap_until_sub FRIENDS_DETAIL 200 83
keep_shot social_friend_detail shows 214 15 40 20 30 "Bob's name"
# His reputation opens the vote; a tap beside it closes it.
tap_until_sub FRIENDS_EVALUATE 185 58
# The vote's two buttons, green and red, inside its panel.
_vote_shown() {
  brightest g 261 190 "the vote's good button"
  brightest r 377 190 "the vote's bad button"
}
keep_shot social_evaluate _vote_shown
tap_until_sub FRIENDS_DETAIL 50 150
# Compare: his records beside Ann's; Back to his page, and to the list.
tap_until_sub FRIENDS_COMPARE 317 274
# Both names over their records.
_compared() {
  shows 198 68 40 20 30 "Ann's name"
  shows 325 68 40 20 30 "Bob's name"
}
keep_shot social_compare _compared
tap_until_sub FRIENDS_DETAIL 40 276
tap_until_sub FRIENDS_LIST 40 276
back_to_screen '3 depth 2'

# The in-box, Write, the recipient and the body typed, Send.
stap 1026 364 131
wait_screen '8 depth 3' 120
wait_sub MESSAGE_BOX 120
stap 2048 210 280
wait_sub MESSAGE_WRITE
tap_until '^social screen: 7 ' 240 77
type_text bob '8 depth 3'
tap_until '^social screen: 7 ' 200 170
type_text hello '8 depth 3'
wait_sub MESSAGE_WRITE
# The recipient and the body as typed.
_message_written() {
  shows 160 70 40 20 30 "the recipient"
  shows 160 112 50 20 30 "the body"
}
keep_shot social_write _message_written
# Send: the in-box is fetched anew, then a notice says the message went;
# a tap closes it. The sent box holds the message to Bob.
stap 1 365 276
wait_sub MESSAGE_ERROR 120
keep_shot social_sent_notice shows 215 165 200 20 100 "the notice's text"
tap_until_sub MESSAGE_BOX 200 160
tap_until_sub MESSAGE_SENDBOX 363 280
keep_shot social_sent_box shows 115 75 40 15 20 "the recipient"
tap_until_sub MESSAGE_BOX 40 276
back_to_screen '3 depth 2'
log_out

# Back on the login form leaves the layer for the game's screens; Friends
# opens it again.
tap_until '\[VQLiveStateLogin\] Back: leave' 40 276
click 72 371 291 '19 '
back_to '0 title'
# The login form's last line is still the newest: wait for a new one.
logins=$(seen '^social screen: 4 depth 1$')
tap_button 70 250 255
wait_count '^social screen: 4 depth 1$' $((logins + 1)) 150

# The fresh form shows the saved login as Ann's logout left it: not to be
# remembered. Bob ticks the box.
wait_sub ONLINE_LOGIN
keep_shot social_login_fresh login_unticked
stap 261 163 222
# Bob's menu opens on a notice of one new message; a tap on it opens the
# in-box, which holds Ann's message: its row, tapped until it opens.
log_in bob bobpass social_login_remembered MAIN_NOTIFY login_filled_ticked
keep_shot social_notice
tap_until '^social screen: 8 ' 240 160
wait_sub MESSAGE_BOX 120
tap_until_sub MESSAGE_READ 200 73
# The sender and the body Ann wrote.
_message_read() {
  shows 160 62 40 20 30 "the sender"
  shows 160 112 50 20 30 "the body"
}
keep_shot social_read _message_read
stap 0 40 276
wait_sub MESSAGE_BOX
back_to_screen '3 depth 2'

# Trophies first asks to bind this device's trophies to the account: Yes,
# and the trophy list opens.
stap 1024 290 45
wait_sub MAIN_BIND_CONFIRM 120
stap 1792 267 204
wait_screen '9 depth 3' 120
# The trophy list, not the menu beneath it.
_not_the_menu() {
  local differ
  differ=$(compare -metric AE -fuzz 10% "$shots/social_menu$shot_suffix.png" "$work/shot.png" null: 2>&1 || true)
  [ "${differ%%.*}" -gt 2000 ] || fail "the trophy list looks like the menu ($differ pixels differ)"
}
# Kept once its pictures are in: a spinner turns where one is awaited.
wait_for '^trophy page: pictures loaded$' 60
keep_shot social_trophies _not_the_menu
back_to_screen '3 depth 2'

# The leaderboard leaves the layer for the game's own board of the online
# service, Bob logged in to it with his account.
stap 1030 330 295
wait_for '^online board: page 0 ' 120
keep_shot social_leaderboard
close_app
echo "social walk: ok"
