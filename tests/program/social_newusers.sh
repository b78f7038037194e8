#!/usr/bin/env bash
# Two new users, from nothing to a game together: the online service (with
# no accounts) and the chat server (which asks the service at each chat
# login) on loopback, and two copies of the program, each on an X server of
# its own (lib/twoscreens.sh), Bob's in German. Each registers in the social
# layer (terms, form, the new account logged in, its chat too). Ann adds Bob
# as a friend and Bob accepts her request from his in-box; Bob writes Ann a
# message and she reads it; Ann opens a chat room and invites Bob, who
# accepts the pop-up, and each says a line. Ann picks a photo as her avatar,
# logs out and in again: the avatar page still shows it. Ann then leaves the
# layer, goes online, makes a room and taps its free seat: the friend
# picker lists Bob, she chooses him and confirms, and the seat says he is
# invited. Bob, still in the layer, gets the game invitation as a pop-up,
# accepts it and reaches Ann's room; Ann starts, the hand is dealt and a
# card is played. Screenshots of each step go to
# <build dir>/program-shots/newusers_*.png (Bob's with "_de").
# Usage: social_newusers.sh <zax binary> <build dir>
set -euo pipefail
source "$(dirname "$0")/lib/xvfb.sh"
source "$(dirname "$0")/lib/hand.sh"
source "$(dirname "$0")/lib/chat.sh"
source "$(dirname "$0")/lib/twoscreens.sh"
source "$(dirname "$0")/lib/onlineplay.sh"
source "$(dirname "$0")/lib/social.sh"
export SDL_AUDIODRIVER=dummy ZAX_WINDOW_SCALE=1 LC_ALL=C
keep_shots_in "$2"
chat_pid=""
# Screens that say their state every frame.
output_noise='^[A-Z]*_[A-Z_]*$\|^VQLiveStateEdit$\|^can.t update pos$\|^click bn 0$'
program_output() {
  show_both
  echo "--- service"
  tail -n 15 "$top/service.out" 2>/dev/null || true
  echo "--- chat server"
  tail -n 15 "$top/chat/prosody.log" 2>/dev/null || true
}

social_cleanup() {
  [ -z "$chat_pid" ] || stop_process "$chat_pid"
  online_cleanup
}
trap social_cleanup EXIT

# The service with no accounts and terms of use of the check's own, on its
# default ports.
start_empty_service() {
  service="$2/bin/zaxservice"
  "$service" --db "$top/service.db" --hash-ops 1 --hash-mem-kib 8 --terms "$2/bin/terms" >"$top/service.out" 2>&1 &
  service_pid=$!
  within 30 grep -q 'zaxservice: game port' "$top/service.out" || fail "the service did not start"
}

# The terms page: its tick box, then the accept button it enables.
accept_terms() {
  stap 518 40 237
  stap 519 341 295
}

# From the title: Friends, Register, the terms accepted, the form filled
# with NAME, an e-mail and PASSWORD twice, Create; yes to logging in with
# the new account opens its profile; Back to the social menu, the chat
# logged in. SHOT: the filled form.
register() {
  local field id x y text
  tap_button 70 250 255
  wait_sub ONLINE_LOGIN 150
  stap 258 302 281
  wait_sub ONLINE_PROTOCOL 120
  accept_terms
  wait_sub ONLINE_REGISTER
  for field in "513 95 122 $1" "514 302 122 ${1}mail" "515 94 179 $2" "516 302 179 $2"; do
    read -r id x y text <<<"$field"
    stap "$id" "$x" "$y"
    wait_for '^VQLiveStateEdit$'
    social_type_open "$text" "$([ "$id" = 513 ] && shot_name newusers_entry)"
  done
  wait_sub ONLINE_REGISTER
  keep_shot "$3"
  stap 512 367 281
  wait_sub ONLINE_ERROR 120
  stap 1792 267 204
  wait_screen '1 depth 3' 180
  wait_for 'Login chat server OK' 120
  stap 0 40 276
  wait_screen '3 depth 2'
  wait_sub MAIN_NORMAL 60
}

# On an open text entry: TEXT typed, then OK. SHOT: the entry with the
# text typed, before OK.
social_type_open() {
  local k
  for ((k = 0; k < ${#1}; k++)); do
    tap_until "^social entry: $((k + 1)) characters\$" $(social_key "${1:k:1}")
  done
  [ -z "${2:-}" ] || keep_shot "$2"
  tap_until '^social entry: done$' 352 300
}

# Ann's photo beside her seat of the room, on either program: orange above
# purple, where a built-in avatar is a tile of one colour with a dark bust.
photo_on_seat() {
  local r g b
  read -r r g b <<<"$(shot_pixel 157 52)"
  [ "$g" -gt 60 ] && [ "$r" -gt "$g" ] && [ "$g" -gt "$b" ] \
    || fail "$1: ($r $g $b) at (157, 52) is not the orange of Ann's photo"
  read -r r g b <<<"$(shot_pixel 157 70)"
  [ "$b" -gt "$g" ] && [ "$r" -gt "$g" ] || fail "$1: ($r $g $b) at (157, 70) is not the purple of Ann's photo"
}

start_chat "$top/chat"
start_empty_service "$1" "$2"
make_app "$1"
# Ann's photos: one picture in the folder a camera would write to.
export ZAX_MEDIA_FOLDER=$top/media
mkdir -p "$ZAX_MEDIA_FOLDER/DCIM/100DOZA"
convert -size 120x90 gradient:orange-purple "$ZAX_MEDIA_FOLDER/DCIM/100DOZA/photo.png"
export XDG_DATA_HOME=$work/home
first_title "$1"
register ann annpass newusers_register
keep_shot newusers_menu
start_second_in "$1" de
register bob bobpass newusers_register_de
keep_shot newusers_menu_de

# Ann adds Bob on her friends list; Bob opens her request from his in-box
# and says yes: each is on the other's list.
as a
tap_until '^FRIENDS_LIST$' 290 131
social_type bob 367 32
wait_for 'VQLiveStateFriends\] Add friend OK' 60
tap_until '^MAIN_NORMAL$' 40 276
as b
tap_until '^MESSAGE_BOX$' 364 131
tap_until '^MESSAGE_ERROR$' 200 73
keep_shot newusers_friend_request_de
tap_until '^MESSAGE_PROCESS$' 267 204
wait_sub MESSAGE_BOX 120
within 60 friends_both_ways || fail "Ann and Bob are not each other's friends"
# Bob writes Ann a message; she reads it.
stap 2048 210 280
wait_sub MESSAGE_WRITE
tap_until '^social screen: 7 ' 240 77
social_type_open ann
tap_until '^social screen: 7 ' 200 170
social_type_open hello
wait_sub MESSAGE_WRITE
keep_shot newusers_write_de
stap 1 365 276
wait_sub MESSAGE_ERROR 120
for _ in $(seq 1 20); do
  tap_at 200 160 0
  within 5 _sub_is MESSAGE_BOX && break
done
tap_until '^MAIN_NORMAL$' 40 276
as a
tap_until '^MESSAGE_BOX$' 364 131
tap_until '^MESSAGE_READ$' 200 73
keep_shot newusers_read
tap_until '^MESSAGE_BOX$' 40 276
tap_until '^MAIN_NORMAL$' 40 276

# Ann opens a chat room and invites Bob from her friends; he accepts the
# pop-up and each says a line.
tap_until '^CHAT_' 216 131
wait_for '^chat room: ann in 1-ann@' 60
tap_until '^FRIENDS_LIST$' 33 102
tap_until '^chat room: invited bob$' 200 83
as b
wait_for '^invitation pop-up: 1, to 1-ann@' 60
wait_for '^social screen: 10 ' 60
keep_shot newusers_room_invitation_de
tap_until 'Accept invitation' 305 245
wait_for '^chat room: bob in 1-ann@' 60
as a
wait_for '^chat room: bob in 1-ann@' 60
social_type hello 197 292
as b
social_type hi 197 292
wait_for '^chat room line: ann, 5 bytes$' 60
wait_for '^chat room line: bob, 2 bytes$' 60
keep_shot newusers_chat_de
as a
wait_for '^chat room line: bob, 2 bytes$' 60
keep_shot newusers_chat
as b
tap_until '^CHAT_EXIT_CONFIRM$' 33 252
tap_until '^MAIN_NORMAL$' 267 204

# Ann picks her photo as avatar and uploads it, logs out and in again: the
# avatar page shows it still.
as a
tap_until '^CHAT_EXIT_CONFIRM$' 33 252
tap_until '^MAIN_NORMAL$' 267 204
tap_until '^PROFILE_EDIT$' 216 45
tap_until '^PROFILE_SEL_AVATAR$' 183 93
tap_until '^PROFILE_BROWSE_AVATAR$' 86 129
wait_for '^photo browser: 1 pictures in .*/DCIM/100DOZA$' 60
tap_until '^Select avatar: .*/photo\.png$' 225 129
tap_until '^PROFILE_ERROR$' 360 265
tap_until '^upload avatar .*/photo\.png to server$' 200 160
wait_for 'VQLiveStateProfile\] Download avatar data OK' 60
within 60 profile_shows PROFILE_SEL_AVATAR || fail "the avatar page did not come back"
keep_shot newusers_avatar brightest r 166 195 "the uploaded avatar"
uploaded_avatar ann
tap_until '^PROFILE_EDIT$' 40 276
tap_until '^MAIN_NORMAL$' 40 276
stap 1027 364 45
wait_sub ONLINE_LOGIN 120
keep_shot newusers_logged_out
logins=$(seen 'Login chat server OK')
social_type ann 211 118
social_type annpass 211 175
tap_until '^ONLINE_PROCESS$' 178 281
wait_count 'Login chat server OK' $((logins + 1)) 60
wait_sub MAIN_NORMAL 60
tap_until '^PROFILE_EDIT$' 216 45
tap_until '^PROFILE_SEL_AVATAR$' 183 93
keep_shot newusers_avatar_again brightest r 166 195 "the avatar after logging in again"

# Ann leaves the layer (logged out, Back on its login form) and goes
# online on the game's own screens, into a room of her own.
tap_until '^PROFILE_EDIT$' 40 276
tap_until '^MAIN_NORMAL$' 40 276
room_from_layer ann annpass
# Her room's free seat opens the friend picker, which lists Bob; his row
# asks whether to invite him, and yes puts him on the seat as invited.
invite_to_room bob newusers_

# Bob, still in the layer, gets the game invitation as a pop-up; he
# accepts it, the layer hands over to the game, which logs him in online
# with the layer's saved login and takes him into Ann's room.
as b
accept_game_invitation ann newusers_game_invitation
wait_for '^online room: ann bob - -$' 120
keep_shot newusers_room_de photo_on_seat newusers_room_de
as a
wait_for '^online room: ann bob - -$' 120
keep_shot newusers_room photo_on_seat newusers_room

# Ann starts; the hand is dealt and played until a card has gone down.
_played() { _seen_more 'client play a card' 0; }
_over() {
  local was=$current n=0
  as a; _played && n=1
  as b; _played && n=1
  as "$was"
  [ "$n" = 1 ]
}
_over_here() { _over; }
start_room
play_both 600
for p in a b; do
  as "$p"
  keep_shot "$(shot_name newusers_table)" settled_table "$(shot_name newusers_table)"
done
echo "social new users: ok"
