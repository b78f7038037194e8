#!/usr/bin/env bash
# Builds the game with its generated data and starts it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/build.sh" "$root/build"
exec "$root/build/bin/zax"
