# Two copies of the program meeting through the online service on the real
# screens, sourced by a check after lib/xvfb.sh and lib/hand.sh: the service
# on its default ports (which the program's defaults point at) in the check's
# network namespace, and each program on an X server of its own, so that
# neither takes the other's focus (a program that loses it pauses).
#
# Functions:
#   start_service ZAX BUILD [ACCOUNT...]  the service with the accounts ann
#                      and bob, or the "NAME PASSWORD" ones given
#   as a|b             the program the other helpers (and lib/xvfb.sh's)
#                      work on from now: its output, window, process and X
#                      server
#   start_both ZAX [LANG_A [LANG_B]]  Ann's and Bob's programs, each on an X
#                      server of its own, at the title; each in its language
#                      (a code: en, de, fr, es, it, ja; default en)
#   shot_name NAME     NAME as a screenshot of the current program: with
#                      "_<code>" after it when the program is not in English
#   log_in NAME PASSWORD [SHOT]  from the title to the action menu, typing on
#                      the login form's keyboard; SHOT: a screenshot of the
#                      filled form
#   meet_in_room ZAX BUILD [SHOTS [LANG_A LANG_B]]  the service, Ann logged
#                      in in a room of her own, Bob logged in and joined,
#                      their programs in the languages given; with SHOTS, the
#                      screenshots (by shot_name) SHOTSlogin, SHOTSrules (the
#                      room's rules page) and SHOTSroom of Ann's program,
#                      SHOTSroom_list of Bob's, and his SHOTSlogin when it
#                      runs in another language
#   make_room [SHOTS]  from the action menu to a room of the current
#                      program's own (SHOTSrules: its rules page)
#   join_room HOST [SHOTS]  from the action menu into HOST's room, the only
#                      one listed (SHOTSroom_list: the list)
#   start_room         Ann's Start, seen by both
#   show_both          both programs' outputs, the other one's first (for a
#                      check's program_output)
#   white_in X Y W H   how many pixels of a box (window coordinates) of the
#                      last screenshot are near white, as text on the dark
#                      buttons is; black_in the same for near black. The
#                      tests made of them (check_login_shot, check_rows,
#                      check_room) are run through look or keep_shot
# The EXIT trap ends both programs, both X servers and the service.
top=$work
current=a
service=""
service_pid=""

# The service with the two accounts (or the "NAME PASSWORD" ones given
# after BUILD), on its default ports.
start_service() {
  service="$2/bin/zaxservice"
  local accounts=("ann pw_123" "bob bob_pw")
  [ $# -le 2 ] || accounts=("${@:3}")
  for account in "${accounts[@]}"; do
    set -- $account
    echo "$2" | "$service" --db "$top/service.db" --hash-ops 1 --hash-mem-kib 8 --add-account "$1" >/dev/null
  done
  "$service" --db "$top/service.db" --hash-ops 1 --hash-mem-kib 8 >"$top/service.out" 2>&1 &
  service_pid=$!
  within 30 has_line 'zaxservice: game port' "$top/service.out" || fail "the service did not start"
}

# The program whose output, window, process and X server the helpers use:
# a or b.
a_pid="" a_wid="" a_xvfb="" a_display="" b_pid="" b_wid="" b_xvfb="" b_display="" a_lang=en b_lang=en
as() {
  eval "${current}_pid=\$pid ${current}_wid=\$wid ${current}_xvfb=\$xvfb ${current}_display=\${DISPLAY:-}"
  current=$1
  eval "pid=\$${1}_pid wid=\$${1}_wid xvfb=\$${1}_xvfb"
  eval "DISPLAY=\$${1}_display"
  export DISPLAY
  [ "$1" = a ] && work=$top || work=$top/b
}

shot_name() {
  local lang
  eval "lang=\$${current}_lang"
  [ "$lang" = en ] && echo "$1" || echo "${1}_$lang"
}

show_both() {
  local was=$current
  [ "$current" = a ] && as b || as a
  echo "--- the other program ($current)"
  show_output
  as "$was"
  echo "--- this program ($current)"
  show_output
}

# Key centres of the login keyboard (QWERTY), in button space: "X Y".
key_at() {
  local c=$1 row1=QWERTYUIOP row2=ASDFGHJKL row3=ZXCVBNM up i
  local x1=(11 49 88 126 165 203 242 280 319 357) x2=(32 70 109 147 186 224 263 301 340)
  local x3=(70 108 147 185 224 262 301)
  if [ "$c" = _ ]; then echo 48 257; return; fi
  if [[ "$c" =~ [0-9] ]]; then
    i=$(((c + 9) % 10))
    echo $((x1[i] + 15)) 140
    return
  fi
  up=$(echo "$c" | tr a-z A-Z)
  for r in 1 2 3; do
    eval "local row=\$row$r"
    i=$(expr index "$row" "$up") || true
    if [ "$i" -gt 0 ]; then
      eval "local x=\${x$r[$((i - 1))]}"
      echo $((x + 15)) $((126 + 39 * r + 14))
      return
    fi
  done
  fail "no key for $c"
}

# The form as it last said it was: "name N password M, WHICH field".
form() { grep -a '^online login: ' "$work/out" | tail -n 1 | cut -d' ' -f3-; }

# Taps (X, Y) until the form says something new (a tap made while the form
# has not said so is made again), then fails unless it says WANT.
form_tap() {
  local want=$1 before
  before=$(seen '^online login: ')
  for _ in $(seq 1 10); do
    tap_at "$2" "$3" 0
    within 10 _seen_more '^online login: ' "$before" && break
  done
  [ "$(form)" = "$want" ] || fail "the login form holds '$(form)', not '$want'"
}

# Types TEXT into the selected field, WHICH, whose other field holds OTHER
# characters, checking each key against the lengths the form says.
type_text() {
  local s=$1 which=$2 other=$3 k lengths
  for ((k = 0; k < ${#s}; k++)); do
    [ "$which" = name ] && lengths="name $((k + 1)) password $other" || lengths="name $other password $((k + 1))"
    form_tap "$lengths, $which field" $(key_at "${s:k:1}")
  done
}

# From the title to the action menu, logged in as name/password. The form
# says what it holds, so Login is tapped only once both fields are filled.
log_in() {
  click 69 300 198 '21 '
  click 170 252 83 '29 '
  type_text "$1" name 0
  form_tap "name ${#1} password 0, password field" 200 73
  type_text "$2" password ${#1}
  [ -z "${3:-}" ] || keep_shot "$3" check_login_shot "$3"
  click 347 348 95 '31 '
}

# How many pixels of a box of the last screenshot the convert steps after
# the box turn white.
_count_in() {
  local box="$3x$4+$1+$2"
  shift 4
  convert "$work/shot.png" -crop "$box" +repage "$@" -format '%[fx:round(mean*w*h)]' info:
}
white_in() { _count_in "$@" -colorspace gray -threshold 85%; }
black_in() { _count_in "$@" -colorspace gray -negate -threshold 80%; }

# The filled form: dark text in the name and password fields, none below
# them, and the keys' white letters.
check_login_shot() {
  [ "$(black_in 188 28 50 20)" -gt 50 ] || fail "$1: no name in its field"
  [ "$(black_in 188 62 56 20)" -gt 50 ] || fail "$1: no password in its field"
  [ "$(black_in 188 96 56 20)" = 0 ] || fail "$1: text under the password"
  [ "$(white_in 92 128 380 150)" -gt 300 ] || fail "$1: no keyboard"
}

# Rows of names: white text in the box (X, Y, W, H) of each row Y... given
# as "Y+" (a name) or "Y-" (none).
check_rows() {
  local x=$1 w=$2 h=$3 name=$4 row
  for row in "${@:5}"; do
    if [ "${row: -1}" = + ]; then
      [ "$(white_in "$x" "${row%?}" "$w" "$h")" -gt 20 ] || fail "$name: no name on the row at ${row%?}"
    else
      [ "$(white_in "$x" "${row%?}" "$w" "$h")" = 0 ] || fail "$name: a name on the row at ${row%?}"
    fi
  done
}

# Everything the check started ends before the lib's own clean-up, which
# ends the program and the X server current at the time.
online_cleanup() {
  local other
  [ -z "$bob_login" ] || { kill "$bob_login" 2>/dev/null; wait "$bob_login" 2>/dev/null; } || true
  [ "$current" = a ] && other=b || other=a
  eval "[ -z \"\$${other}_pid\" ] || stop_process \"\$${other}_pid\""
  eval "[ -z \"\$${other}_xvfb\" ] || stop_process \"\$${other}_xvfb\""
  [ -n "$service_pid" ] && stop_process "$service_pid"
  work=$top
  zax_cleanup
}
trap online_cleanup EXIT

# Both programs to the title menu. Each is started before either is led on,
# so that their splash screens run at the same time; a fresh application
# folder starts in the language of its program's locale.
_locale() { [ "$1" = en ] || echo "$1"; }  # English: the check's own locale
start_both() {
  a_lang=${2:-en} b_lang=${3:-en}
  as a
  xvfb_start
  zax_locale=$(_locale "$a_lang") app_start "$1"
  as b
  mkdir -p "$work"
  xvfb_start
  zax_locale=$(_locale "$b_lang") app_start "$1"
  for p in a b; do
    as "$p"
    leave_title 'name entry'
    make_profile
  done
  for p in a b; do
    as "$p"
    wait_for '^main menu: screen 0 title$'
  done
}

# Bob logs in while Ann makes her room: his steps run in a subshell of
# their own, which fails as the check does and is waited for.
bob_login=""
meet_in_room() {
  local pictures=${3:-}
  start_service "$1" "$2"
  start_both "$1" "${4:-en}" "${5:-en}"
  echo "both at the title after $SECONDS s" >&2
  as b
  local bob_form=""
  [ -z "$pictures" ] || [ "$a_lang" = "$b_lang" ] || bob_form=$(shot_name "${pictures}login")
  (log_in bob bob_pw $bob_form) &
  bob_login=$!
  as a
  log_in ann pw_123 ${pictures:+"$(shot_name "${pictures}login")"}
  make_room "$pictures"
  wait_for '^online room: ann - - -$'
  wait "$bob_login" || { bob_login=""; fail "Bob did not log in"; }
  bob_login=""
  echo "Ann in her room, Bob logged in after $SECONDS s" >&2
  as b
  join_room ann "$pictures"
  wait_for '^online room: ann bob - -$'
  as a
  wait_for '^online room: ann bob - -$'
  [ -n "$pictures" ] || return 0
  keep_shot "$(shot_name "${pictures}room")" check_room
}

make_room() {
  click 100 235 140 '34 '
  [ -z "${1:-}" ] || keep_shot "$(shot_name "${1}rules")"
  click 49 360 301 '33 '
}

join_room() {
  local list
  click 101 218 197 '32 '
  wait_for "^online rooms: page 0 $1\$"
  if [ -n "${2:-}" ]; then
    list=$(shot_name "${2}room_list")
    keep_shot "$list" check_rows 240 60 22 "$list" 56+ 122- 188- 254-
  fi
  click 175 198 66 '33 '
}

# The host's room with the guest in it: both names, and the host's kick
# mark on the guest's seat only.
check_room() {
  check_rows 188 50 22 online_room 50+ 113+ 176- 238-
  [ "$(white_in 266 48 34 30)" = 0 ] && [ "$(white_in 266 110 34 30)" -gt 20 ] \
    || fail "online_room: the kick mark is not on the guest's seat alone"
}

start_room() {
  as a
  tap_button 180 356 297
  wait_for '^online room: ann bob - - started$'
  as b
  wait_for '^online room: ann bob - - started$'
}
