#!/usr/bin/env bash
# Frame figures under Xvfb: the CPU time of one frame pass (bench_frame) and the
# CPU use and peak resident memory of the idle program over a few seconds.
# Usage: scripts/bench.sh [build folder] [seconds idle]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
seconds=${2:-10}
export SDL_AUDIODRIVER=dummy ZAX_WINDOW_SCALE=${ZAX_WINDOW_SCALE:-2}
if [ -z "${ZAX_IN_XVFB:-}" ]; then
  # The benchmarks are built on demand, not with the game and the tests.
  ZAX_TARGETS="zax benchmarks" bash "$root/scripts/build.sh" "$build"
  build=$(cd "$build" && pwd)
  export ZAX_IN_XVFB=1
  exec xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" bash "$0" "$build" "$seconds"
fi

echo "== one frame pass (window scale $ZAX_WINDOW_SCALE)"
"$build/bin/bench_frame" --benchmark_min_time=2

echo "== start to the first title frame (first start, paced as the program runs)"
"$build/bin/bench_startup" 2>/dev/null | grep -a 'BM_\|^Benchmark\|^---'

echo "== start to the first dealt card of quick play (first start, paced as the program runs)"
"$build/bin/bench_first_card" 2>/dev/null | grep -a 'BM_\|^Benchmark\|^---'

echo "== results screen frames"
"$build/bin/bench_results" 2>/dev/null | grep -ao 'BM_.*\|^Benchmark.*'

echo "== idle program over ${seconds} s"
out=$(mktemp)
"$build/bin/zax" >"$out" 2>&1 &
pid=$!
sleep 1
ticks=$(getconf CLK_TCK)
read -r u0 s0 < <(awk '{print $14, $15}' "/proc/$pid/stat")
sleep "$seconds"
read -r u1 s1 < <(awk '{print $14, $15}' "/proc/$pid/stat")
hwm=$(awk '/VmHWM/ {print $2}' "/proc/$pid/status")
kill -TERM "$pid"
wait "$pid" || true
rm -f "$out"
cpu_ms=$(( ( (u1 - u0) + (s1 - s0) ) * 1000 / ticks ))
awk -v cpu="$cpu_ms" -v s="$seconds" -v hwm="$hwm" 'BEGIN {
  printf "CPU %.1f ms per second, %.2f ms per pass at 30 passes a second\n", cpu / s, cpu / s / 30
  printf "peak resident memory %.1f MiB\n", hwm / 1024 }'
