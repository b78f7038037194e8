#!/usr/bin/env bash
# Builds everything and runs every test: the unit and whole-program tests, the
# same tests under AddressSanitizer, and each fuzz target over its corpus plus a
# short bounded fuzzing run.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)
export SDL_AUDIODRIVER=dummy

# Prints the time a stage took, at its end.
run_start=$(date +%s)
stage_start=$run_start
stage_done() {
  local now; now=$(date +%s)
  printf '== %s took %d min %02d s\n' "$1" $(( (now - stage_start) / 60 )) $(( (now - stage_start) % 60 ))
  stage_start=$now
}

# With fewer than four cores the unit tests do not run again under the
# sanitizers, which would double the time. ZAX_SANITIZED_TESTS=1 asks for
# them whatever the cores. ZAX_SANITIZE builds at -O1 whatever the build type.
sanitized_tests=${ZAX_SANITIZED_TESTS:-$([ "$jobs" -ge 4 ] && echo 1 || echo 0)}
asan_targets=""
[ "$sanitized_tests" = 1 ] || asan_targets=fuzz_targets
# Line tables are all the sanitizers' reports need.
asan_build() {
  CC=clang CXX=clang++ ZAX_TARGETS=$asan_targets bash "$root/scripts/build.sh" "$root/build-asan" \
    -DZAX_SANITIZE=ON -DZAX_FUZZ=ON -DCMAKE_BUILD_TYPE=Debug \
    -DCMAKE_C_FLAGS_DEBUG=-gline-tables-only -DCMAKE_CXX_FLAGS_DEBUG=-gline-tables-only
}

# Each fuzz target over a copy of its corpus, then fuzzing for a bounded time;
# as many targets at once as there are cores.
fuzz_one() {
  local f=$1 name corpus work
  name=$(basename "$f")
  corpus="$root/tests/fuzz/corpus/$name"
  work=$(mktemp -d)
  [ -d "$corpus" ] && cp -r "$corpus"/. "$work"/ 2>/dev/null || true
  if ! "$f" -max_total_time="$fuzz_seconds" -rss_limit_mb=2048 -timeout=10 "$work" >"$work.log" 2>&1; then
    { echo "-- $name failed"; tail -n 60 "$work.log"; } >&2
    return 1
  fi
  echo "-- $name: $(tail -n 1 "$work.log")"
  rm -rf "$work" "$work.log"
}
# Ten seconds a target, five on fewer than four cores (ZAX_FUZZ_SECONDS
# chooses).
export root fuzz_seconds=${ZAX_FUZZ_SECONDS:-$([ "$jobs" -ge 4 ] && echo 10 || echo 5)}
export -f fuzz_one
fuzz_all() {
  find "$root/build-asan/bin" -maxdepth 1 -name 'fuzz_*' -type f -executable -print0 | sort -z \
    | xargs -0 -r -n 1 -P "$jobs" bash -c 'fuzz_one "$1"' fuzz
}

# The sanitizer build and the fuzzing, each stage's time printed at its end
# (run in a subshell of its own, with its own stage clock).
asan_and_fuzz() {
  stage_start=$(date +%s)
  asan_build || return 1
  stage_done "asan build"
  echo "== fuzz"
  fuzz_all || return 1
  stage_done "fuzz"
}

echo "== build and test (gcc)"
# The benchmarks are built (not run) only where the cores are to spare.
gcc_targets=""
[ "$jobs" -ge 4 ] && gcc_targets="all benchmarks"
ZAX_TARGETS=$gcc_targets bash "$root/scripts/build.sh" "$root/build"
stage_done "gcc build"
ctest --test-dir "$root/build" --no-tests=error --output-on-failure -j"$jobs" -LE program
stage_done "gcc tests"
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# The sanitizer build and the fuzzing run beside the whole-program checks at
# the lowest priority, their output kept aside: the checks spend most of
# their time waiting on the programs' own pace, and take the cores first
# whenever they want them.
asan_log=$(mktemp)
(renice -n 19 -p "$BASHPID" >/dev/null && asan_and_fuzz) >"$asan_log" 2>&1 &
asan_pid=$!
# The whole-program checks drive a real window and wait on what the program
# prints: no retry. Two run at once whatever the number of cores.
if ! ctest --test-dir "$root/build" --no-tests=error --output-on-failure -j2 -L program; then
  kill "$asan_pid" 2>/dev/null || true
  exit 1
fi
stage_done "program checks"

echo "== build and test (clang, AddressSanitizer, fuzz targets): beside the checks"
wait "$asan_pid" || { tail -n 80 "$asan_log" >&2; exit 1; }
grep -e '^== ' -e '^-- ' "$asan_log" || true
rm -f "$asan_log"
stage_done "the rest of the asan build and the fuzzing, after the checks"
if [ "$sanitized_tests" = 1 ]; then
  ctest --test-dir "$root/build-asan" --no-tests=error --output-on-failure -j"$jobs" -LE program
  stage_done "asan tests"
else
  echo "== unit tests under the sanitizers left out on $jobs cores (ZAX_SANITIZED_TESTS=1 runs them)"
fi
stage_start=$run_start
stage_done "all tests passed; the whole run"
