#!/usr/bin/env bash
# Two players play a hand through the online service on the real screens:
# Ann and Bob meet in a room (lib/twoscreens.sh), Ann starts it, and each
# program's player does what that program says its player can do on its own
# go, by presses, drags and taps, until the hand is over on both
# (lib/onlineplay.sh). Both show the same results, the service's database
# holds the winner's points, and both leaderboards show them. Ann's program
# runs in English, Bob's in German. Screenshots of each one's table, results
# and leaderboard (Bob's named *_de) are read as they are taken, and go to
# <build dir>/program-shots/.
# Usage: online_match.sh <zax binary> <build dir>
# With ZAX_KEEP_OUTPUT=DIR, a run leaves both programs' whole output and the
# service's in DIR (a.out, b.out, service.out).
set -euo pipefail
source "$(dirname "$0")/lib/xvfb.sh"
source "$(dirname "$0")/lib/hand.sh"
source "$(dirname "$0")/lib/twoscreens.sh"
source "$(dirname "$0")/lib/onlineplay.sh"
export SDL_AUDIODRIVER=dummy ZAX_WINDOW_SCALE=1 LC_ALL=C
keep_shots_in "$2"
output_noise="^can't update pos\$\|^click bn 0\$"

meet_in_room "$1" "$2" online_ en de
play_to_board online_
echo "online match: ok"
