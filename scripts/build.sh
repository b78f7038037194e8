#!/usr/bin/env bash
# Configures and builds one build folder. Usage: build.sh [folder] [extra cmake args...]
# (ZAX_TARGETS='a b' builds only those targets.)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=${1:-$root/build}; shift || true
bash "$root/scripts/install-deps.sh"
launcher=()
if command -v ccache >/dev/null; then
  # Paths under the repository are hashed relative to it and the build folder
  # is left out of the hash, so another clone of the same sources hits.
  export CCACHE_BASEDIR=$root CCACHE_NOHASHDIR=1
  # The tests' precompiled header is cached only with these allowances.
  export CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
  # A miss then costs the compile alone: the default mode runs the
  # preprocessor first, a sixth more on an empty cache.
  export CCACHE_DEPEND=1
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
cmake -S "$root" -B "$dir" -G Ninja "${launcher[@]}" "$@" >/dev/null
# ZAX_TARGETS names what to build when not everything is needed.
cmake --build "$dir" -j"$(nproc)" ${ZAX_TARGETS:+--target $ZAX_TARGETS}
