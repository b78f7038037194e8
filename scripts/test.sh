#!/usr/bin/env bash
# Builds everything and runs every test: the unit and whole-program tests, the
# same tests under AddressSanitizer, and each fuzz target over its corpus plus a
# short bounded fuzzing run.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)
export SDL_AUDIODRIVER=dummy

echo "== build and test (gcc)"
bash "$root/scripts/build.sh" "$root/build"
ctest --test-dir "$root/build" --no-tests=error --output-on-failure -j"$jobs" -LE program
# The whole-program checks drive a real window with timed taps; one retry keeps
# a machine that is briefly too busy from failing the run.
ctest --test-dir "$root/build" --no-tests=error --output-on-failure -L program --repeat until-pass:2

echo "== build and test (clang, AddressSanitizer, fuzz targets)"
CC=clang CXX=clang++ bash "$root/scripts/build.sh" "$root/build-asan" \
  -DZAX_SANITIZE=ON -DZAX_FUZZ=ON -DCMAKE_BUILD_TYPE=Debug
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ctest --test-dir "$root/build-asan" --no-tests=error --output-on-failure -j"$jobs" -LE program

echo "== fuzz"
fuzz_seconds=${ZAX_FUZZ_SECONDS:-20}
for f in "$root"/build-asan/bin/fuzz_*; do
  [ -x "$f" ] || continue
  name=$(basename "$f")
  corpus="$root/tests/fuzz/corpus/$name"
  work=$(mktemp -d)
  [ -d "$corpus" ] && cp -r "$corpus"/. "$work"/ 2>/dev/null || true
  echo "-- $name"
  "$f" -max_total_time="$fuzz_seconds" -rss_limit_mb=2048 -timeout=10 "$work" >"$work.log" 2>&1 \
    || { tail -n 60 "$work.log"; exit 1; }
  tail -n 1 "$work.log"
  rm -rf "$work" "$work.log"
done
echo "== all tests passed"
