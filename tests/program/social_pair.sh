#!/usr/bin/env bash
# Two people meet in the social layer, as they would: the online service and
# the chat server (prosody, speaking TLS with a certificate from an authority
# the check makes) on loopback, and two copies of the program, each on an X
# server of its own (lib/twoscreens.sh). Each opens Friends on the title and
# logs in by typing on the social keyboard, the chat logging in too. Ann
# adds Bob as a friend, opens a chat room and invites Bob from her friends;
# Bob's invitation pop-up shows it, he accepts and joins; each says a line
# and both see both. Ann then opens her profile's avatar page, browses her
# photos (one picture the check made in the media folder), picks it and
# uploads it: the service then holds a 64 x 64 RGBA PNG for her, and the
# avatar page shows it; Bob opens Ann's friend request from his in-box and
# takes her as a friend. Ann then leaves the layer, goes online on the
# game's screens and invites Bob to her room from its friend picker; Bob,
# still in the layer, accepts the game invitation's pop-up and joins her
# room. Ann's program runs in German and Bob's in English, the other way
# round from social_newusers, so that the screens only one of them sees
# show in both languages. Screenshots (the menus, Ann's friends, Bob's
# pop-ups, both chat rooms, the avatar page, the friend request, the friend
# picker and its question, the room with Bob invited and joined; Ann's
# with "_de" after their names) go to <build dir>/program-shots/pair_*.png
# and are read back.
# Usage: social_pair.sh <zax binary> <build dir>
set -euo pipefail
source "$(dirname "$0")/lib/xvfb.sh"
source "$(dirname "$0")/lib/hand.sh"
source "$(dirname "$0")/lib/chat.sh"
source "$(dirname "$0")/lib/twoscreens.sh"
source "$(dirname "$0")/lib/social.sh"
export SDL_AUDIODRIVER=dummy ZAX_WINDOW_SCALE=1 LC_ALL=C
keep_shots_in "$2"
chat_pid=""
# Screens that say their state every frame.
output_noise='^[A-Z]*_[A-Z_]*$\|^VQLiveStateEdit$'
program_output() {
  show_output
  echo "--- service"
  tail -n 15 "$top/service.out" 2>/dev/null || true
  echo "--- chat server"
  tail -n 15 "$top/chat/prosody.log" 2>/dev/null || true
}

# The chat server ends with the rest.
social_cleanup() {
  [ -z "$chat_pid" ] || stop_process "$chat_pid"
  online_cleanup
}
trap social_cleanup EXIT

start_chat "$top/chat"
start_service "$1" "$2" "ann annpass" "bob bobpass"
make_app "$1"
# Ann's photos: one picture in the folder a camera would write to.
export ZAX_MEDIA_FOLDER=$top/media
mkdir -p "$ZAX_MEDIA_FOLDER/DCIM/100DOZA"
convert -size 120x90 gradient:orange-purple "$ZAX_MEDIA_FOLDER/DCIM/100DOZA/photo.png"
# Each program keeps its saved login apart from the other's.
export XDG_DATA_HOME=$work/home
a_lang=de
zax_locale=de first_title "$1"
social_log_in ann annpass
keep_shot "$(shot_name pair_menu_ann)"
start_second_in "$1" en
social_log_in bob bobpass
keep_shot "$(shot_name pair_menu_bob)"
# Ann adds Bob on her friends list: Friends, then the add button, Bob's
# name, OK; the list comes back with him.
as a
tap_until '^FRIENDS_LIST$' 290 131
lists=$(seen 'VQLiveStateFriends\] Reget friends OK')
social_type bob 367 32
wait_for 'VQLiveStateFriends\] Add friend OK' 60
wait_count 'VQLiveStateFriends\] Reget friends OK' $((lists + 1)) 60
keep_shot "$(shot_name pair_friends)" brightest r 461 88 "Bob's on-line lamp"
# Back on the menu, Ann opens a chat room and invites Bob from her friends.
tap_until '^MAIN_NORMAL$' 40 276
tap_until '^CHAT_' 216 131
wait_for '^chat room: ann in 1-ann@' 60
tap_until '^FRIENDS_LIST$' 33 102
tap_until '^chat room: invited bob$' 200 83
as b
wait_for '^invitation pop-up: 1, to 1-ann@' 60
# The pop-up goes on screen once Bob's menu is idle.
wait_for '^social screen: 10 ' 60
_invitation_shown() {
  brightest g 365 260 "the pop-up's accept button"
  brightest r 156 260 "the pop-up's refuse button"
}
keep_shot "$(shot_name pair_room_invitation)" _invitation_shown
tap_until 'Accept invitation' 305 245
wait_for '^chat room: bob in 1-ann@' 60
as a
wait_for '^chat room: bob in 1-ann@' 60
# Each says a line; both see both.
social_type hello 197 292
as b
social_type hi 197 292
wait_for '^chat room line: ann, 5 bytes$' 60
wait_for '^chat room line: bob, 2 bytes$' 60
# Each sees the lines in order, their own on green, the other's on blue.
_lines_on_bob() {
  brightest b 280 112 "Ann's line on Bob's screen"
  brightest g 280 147 "Bob's own line"
}
_lines_on_ann() {
  brightest g 280 112 "Ann's own line"
  brightest b 280 147 "Bob's line on Ann's screen"
}
keep_shot "$(shot_name pair_chat_bob)" _lines_on_bob
as a
wait_for '^chat room line: bob, 2 bytes$' 60
keep_shot "$(shot_name pair_chat_ann)" _lines_on_ann
# Ann leaves the room for the menu, opens her profile and its avatar page,
# browses her photos (the media folder holds one the check made), picks it
# and uploads it.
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
frames=$(seen '^PROFILE_SEL_AVATAR$')
wait_count '^PROFILE_SEL_AVATAR$' $((frames + 2))
# The new avatar, the photo's orange-to-purple gradient, next to the photo
# cell.
keep_shot "$(shot_name pair_avatar_page)" brightest r 166 195 "the uploaded avatar"
uploaded_avatar ann
# Bob leaves the room too and opens his in-box: Ann's friend request, tapped,
# opens the question whether to take her as a friend, titled with her name.
as b
tap_until '^CHAT_EXIT_CONFIRM$' 33 252
tap_until '^MAIN_NORMAL$' 267 204
tap_until '^MESSAGE_BOX$' 364 131
tap_until '^MESSAGE_ERROR$' 200 73
_request_shown() {
  brightest g 324 190 "the request's yes"
  brightest r 189 190 "the request's no"
}
keep_shot "$(shot_name pair_friend_request)" _request_shown
# He says yes: each is on the other's list.
tap_until '^MESSAGE_PROCESS$' 267 204
wait_sub MESSAGE_BOX 120
within 60 friends_both_ways || fail "Ann and Bob are not each other's friends"
tap_until '^MAIN_NORMAL$' 40 276
# Ann goes online into a room of her own and invites Bob from its free
# seat; Bob, on the layer's menu, accepts the pop-up and joins her room.
as a
tap_until '^PROFILE_EDIT$' 40 276
tap_until '^MAIN_NORMAL$' 40 276
room_from_layer ann annpass
invite_to_room bob pair_
as b
accept_game_invitation ann pair_game_invitation
wait_for '^online room: ann bob - -$' 120
keep_shot "$(shot_name pair_room)"
as a
wait_for '^online room: ann bob - -$' 120
keep_shot "$(shot_name pair_room)"
close_app
as b
close_app
echo "social pair: ok"
