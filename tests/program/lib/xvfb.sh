# Shared start-up of the whole-program checks in tests/program/*.sh, sourced by
# each of them right after `set -euo pipefail`: a network namespace and an X
# server of its own, a scratch folder, the program run from an application
# folder of its own, helpers to look at and close its window, and to follow
# what it prints. (It lives in a folder of its own so that it is not taken for
# a check itself.)
#
# After sourcing, $work is a scratch folder removed on exit, once the program
# and the X server have ended, with the program's output in $work/out and
# $work/err. Functions:
#   xvfb_start        starts Xvfb and exports DISPLAY once it takes connections;
#                     its screen is 1280x1024, or zax_screen (WxH) when set
#   app_start ZAX     runs a copy of the program ZAX from $work/app, its output
#                     unbuffered (its lines begin with their newline, so a line
#                     shows as soon as it is printed); sets $pid, and $wid once
#                     its window shows (one that is not $zax_other_wid). Called
#                     again after close_app, it starts the same application
#                     folder anew. With zax_locale set (de, fr, ...) the
#                     program alone runs in that locale, which picks the
#                     language a fresh folder starts in
#   app_folder ZAX    makes that folder when there is none, so that a check
#                     may put files in it before the program starts; the
#                     build's own settings file (oconf.bar) is left out
#   alive             fails unless the program still runs
#   shot              screenshot of the window into $work/shot.png (and
#                     $work/shot.ppm, which the commands below read)
#   shot_pixel X Y    colour of one pixel of the last screenshot as "r g b"
#   look TEST...      takes screenshots until the command TEST passes on one,
#                     60 s at most, then fails as TEST does; TEST reads the
#                     last screenshot and calls fail when it does not show
#                     what it wants. Every look at the window goes this way:
#                     the program sets a screen's state a frame or more
#                     before that screen is painted
#   settled NAME [X Y W H]  a test for look: the screenshot is not blank and
#                     much as the one before it (a screen still coming in,
#                     fading or sliding, is not), leaving out the box X Y W
#                     H where a screen moves all the time (scrolling text)
#   keep_shots_in DIR screenshots kept by keep_shot go to DIR/program-shots/
#   keep_shot NAME [TEST...]  a screenshot kept there as NAME$shot_suffix.png
#                     ($shot_suffix: "_de" in a pass run with
#                     ZAX_CHECK_LOCALE=de, else empty): the first
#                     one TEST passes on (look), or the first settled one
#                     (30 s at most)
#   close_app         closes the window as a window manager's close button does
#                     and checks that the program ends with exit code 0
#   seen TEXT         how many lines of the output match TEXT (a grep pattern)
#   count_of TEXT     the same without starting a process, for polls: sets
#                     zax_n to the count and zax_last to the last such line
#                     (lib/output.sh)
#   wait_count TEXT N [SECONDS]
#                     waits until N lines match TEXT, SECONDS at most (default
#                     60)
#   wait_for TEXT [SECONDS]  the same for one line
#   pause SECONDS     waits without starting a process (lib/pause.sh)
#   within SECONDS CMD...  true once the command CMD holds, polled ten times a
#                     second, SECONDS at most
#   stop_process PID  asks the process to end (SIGTERM) and waits until it
#                     has; after 30 s it is killed
#   fail MESSAGE...   reports, shows program_output, exits 1
#   show_output       the output without its noise (texture loads, stream
#                     frees, blank lines, and lines matching $output_noise
#                     when set), its last 60 lines, and the errors
# program_output is show_output unless a check defines it its own way.

# Every check runs in a network namespace of its own with only its loopback
# up, so that the rules server's fixed port is the check's own whatever else
# runs on the machine. The script starts itself anew inside one; the process
# stays the same, which tells the second start from the first. A check that
# cannot make one fails.
# It gets a folder of X server sockets of its own too: every check's server
# takes display 0 in its own namespace, and the socket file that all of them
# write to /tmp/.X11-unix/X0 led a client whose first try failed to another
# check's server (a screenshot of a window that was not there then grabbed
# that server for good).
if [ "${zax_netns_of:-}" != "$$" ]; then
  export zax_netns_of=$$ PATH="$PATH:/usr/sbin:/sbin"
  zax_unshare=(unshare -n -m)
  [ "$(id -u)" = 0 ] || zax_unshare=(unshare -rnm)
  mkdir -p /tmp/.X11-unix 2>/dev/null || true
  "${zax_unshare[@]}" sh -c 'ip link set lo up && mount -t tmpfs zax-x11 /tmp/.X11-unix' 2>/dev/null \
    || { echo "FAIL: no network and mount namespace can be made here (${zax_unshare[*]})"; exit 1; }
  exec "${zax_unshare[@]}" sh -c 'ip link set lo up && mount -t tmpfs zax-x11 /tmp/.X11-unix && exec bash "$@"' \
    sh "$0" "$@"
fi

zax_lib=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
work=$(mktemp -d)
source "$zax_lib/pause.sh"
source "$zax_lib/output.sh"
pid=""
xvfb=""
wid=""
# A check's pass in another language (ZAX_CHECK_LOCALE=de, fr, ...): its
# program runs in that locale, so that a fresh folder starts in that
# language, and its kept screenshots carry the locale after their names.
zax_locale=${ZAX_CHECK_LOCALE:-}
shot_suffix=${ZAX_CHECK_LOCALE:+_$ZAX_CHECK_LOCALE}

# Asks a process of the check to end and waits until it has: the program,
# quitting on SIGTERM, still writes its save files into its folder.
stop_process() {
  kill "$1" 2>/dev/null || return 0
  within 30 eval "! kill -0 $1 2>/dev/null" || kill -KILL "$1" 2>/dev/null || true
  wait "$1" 2>/dev/null || true
}

zax_cleanup() {
  [ -n "$pid" ] && stop_process "$pid"
  [ -n "$xvfb" ] && stop_process "$xvfb"
  rm -rf "$work"
}
trap zax_cleanup EXIT
# A command that fails outside a test of the check's own ends the check as
# fail does, with the program's output.
set -E
trap 'fail "line $LINENO failed: $BASH_COMMAND"' ERR

show_output() {
  echo "--- program output"
  grep -av -e '^Tex|' -e '^free memstream' -e '^$' ${output_noise:+-e "$output_noise"} \
    "$work/out" 2>/dev/null | tail -n 60 || true
  cat "$work/err" 2>/dev/null || true
}

program_output() { show_output; }

fail() {
  echo "FAIL: $*"
  [ -z "$(_unfinished)" ] || echo "FAIL: the program had stopped$(_unfinished)"
  program_output
  exit 1
}

# Polls a condition (a command) ten times a second, SECONDS at most; true once
# it holds. The bounds are generous: they only end a check that went wrong.
within() {
  local end=$((SECONDS + $1))
  shift
  until "$@"; do
    [ "$SECONDS" -lt "$end" ] || return 1
    pause 0.1
  done
}

# The server picks a free display number itself, so checks running side by
# side never share one. The number comes a moment before the server takes
# connections, so this waits for those too.
xvfb_start() {
  Xvfb -displayfd 3 -screen 0 "${zax_screen:-1280x1024}x24" -nolisten tcp -noreset \
    3>"$work/display" 2>"$work/xvfb.log" &
  xvfb=$!
  within 30 test -s "$work/display" || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
  export DISPLAY=":$(head -n 1 "$work/display")"
  within 30 eval 'xdotool getdisplaygeometry >/dev/null 2>&1' || fail "Xvfb took no connections"
}

# The program runs from an application folder of its own, so the save files it
# writes land there; the build's data is linked in. Settings a user put in the
# build's folder (oconf.bar) are not linked: a check runs on its own.
app_folder() {
  local zax f data=()
  [ ! -d "$work/app" ] || return 0
  zax=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
  mkdir "$work/app"
  for f in "$(dirname "$zax")"/*; do
    case "$f" in *.sav | *.lock | */oconf.bar | "$zax") continue ;; esac
    data+=("$f")
  done
  # One link command for the whole folder: on a loaded machine a process
  # a file took a good twenty seconds.
  ln -s "${data[@]}" "$work/app/"
  cp "$zax" "$work/app/zax"
}

# Runs the program (its output is unbuffered): a check may replace it to run
# the program elsewhere, as long as the process stays the same.
zax_exec() { exec "$@"; }

app_start() {
  app_folder "$1"
  zax_forget "$work/out"
  : >"$work/out"
  LC_ALL=${zax_locale:-${LC_ALL:-}} ZAX_STOP_ON_UNFINISHED=1 zax_exec "$work/app/zax" >"$work/out" 2>"$work/err" &
  pid=$!
  # Taken as it is found: a second search may miss it for a moment.
  within 60 eval 'wid=$(_new_window)' || fail "no window"
}

# The program's window: the first one that is not $zax_other_wid (a window
# of another copy of the program, when a check runs two).
_new_window() {
  xdotool search --name '^Device Emulator$' 2>/dev/null | grep -vxF -e "${zax_other_wid:--}" | head -1 | grep .
}

alive() { kill -0 "$pid" 2>/dev/null || fail "the program ended$(_unfinished)"; }

# What the program said it drew unfinished before it ended, if anything.
_unfinished() {
  local line
  # The program ends at once on unfinished content: while it runs, its whole
  # output need not be read again on every poll.
  [ -z "$pid" ] || ! kill -0 "$pid" 2>/dev/null || return 0
  line=$(grep -a -m1 '^unfinished: ' "$work/out" 2>/dev/null) || return 0
  echo " on unfinished content (${line#unfinished: })"
}

# The checks' own X tools (lib/*.c), each built once a check when first used
# (under a name of its own first: a background poller may build it too).
zax_tool() {
  [ -x "$work/$1" ] || { cc -O2 -o "$work/$1.$BASHPID" "$zax_lib/$1.c" "${@:2}" && mv -f "$work/$1.$BASHPID" "$work/$1"; } \
    || fail "the check's tool $1 does not build"
  echo "$work/$1"
}

# A screenshot reads the window without grabbing the X server (ImageMagick's
# import, given a window its server does not have, grabs the server and waits
# for a click on a window for ever, the program's frames with it), and
# without ImageMagick, whose every start costs a loaded machine a good part
# of a second of processor time. The time limit bounds the read whatever
# happens; a failed shot is taken again by whoever polls it.
shot() {
  timeout -s KILL 20 "$(zax_tool xshot -lX11 -lpng -lm)" grab "$wid" "$work/shot.ppm" "$work/shot.png" 2>/dev/null
}

shot_pixel() { "$(zax_tool xshot -lX11 -lpng -lm)" pixel "$work/shot.ppm" "$1" "$2"; }

# True once the test TEST... passes on a screenshot, SECONDS at most. Three
# tries a second at most: each screenshot and its reading cost a loaded
# machine a good part of a core.
_shows_within() {
  local end=$((SECONDS + $1))
  shift
  while [ "$SECONDS" -lt "$end" ]; do
    alive
    shot && (fail() { exit 1; } && "$@") && return 0
    pause 0.3
  done
  return 1
}

look() {
  _shows_within 60 "$@" && return 0
  shot || fail "no screenshot of the window"
  "$@"
}

# Up to 1500 pixels (1 % of the window) may change from one screenshot to
# the next on a finished screen: a caret blinks, a button shines, a timer
# runs on the table. The screenshot before is kept beside the last one.
settled() {
  local changed spread
  read -r changed spread <<<"$("$(zax_tool xshot -lX11 -lpng -lm)" settle "$work/shot-before.ppm" "$work/shot.ppm" "${@:2}")"
  cp "$work/shot.ppm" "$work/shot-before.ppm"
  [ "$changed" != unknown ] && [ "$changed" -le 1500 ] \
    || fail "$1: the screen never settled ($changed pixels changed from one screenshot to the next)"
  [ "$spread" -gt 10 ] || fail "$1: the window is blank"
}

keep_shots_in() {
  shots=$(cd "$1" && pwd)/program-shots
  mkdir -p "$shots"
}

# A kept picture that no test reads is kept as it is once 30 s are gone
# without it settling: a table waiting on the player's go was seen changing
# 4600 pixels from one screenshot to the next for a minute.
keep_shot() {
  local name=$1
  shift
  rm -f "$work/shot-before.ppm"
  if [ $# != 0 ]; then
    look "$@"
  elif ! _shows_within 30 settled "$name"; then
    echo "$name: the screen never settled; kept as it was after 30 s" >&2
  fi
  cp "$work/shot.png" "$shots/$name$shot_suffix.png"
}

# The program writes its save files as it quits, so it is given time for that.
close_app() {
  local rc=0
  "$(zax_tool xclose -lX11)" "$wid"
  within 60 eval '! kill -0 "$pid" 2>/dev/null' \
    || fail "the program did not end after its window was closed"
  wait "$pid" || rc=$?
  pid=""
  [ "$rc" = 0 ] || fail "exit code $rc after closing the window$(_unfinished)"
}

# A command substitution is a shell of its own, which reads through grep.
seen() {
  if [ "$BASHPID" = "$zax_rd_pid" ]; then
    count_of "$1"
    echo "$zax_n"
  else
    grep -ac -- "$1" "$work/out" || true
  fi
}

count_of() { zax_scan "$1" "$work/out"; }

# A wait on the output ends as soon as the program has stopped on something
# unfinished.
_seen_at_least() {
  count_of "$1"
  [ "$zax_n" -ge "$2" ] && return 0
  [ -z "$(_unfinished)" ] || fail "the program ended$(_unfinished)"
  return 1
}

wait_count() {
  within "${3:-60}" _seen_at_least "$1" "$2" && return 0
  [ "$2" = 1 ] && fail "never saw: $1"
  fail "never saw '$1' $2 times"
}

wait_for() { wait_count "$1" 1 "${2:-60}"; }
