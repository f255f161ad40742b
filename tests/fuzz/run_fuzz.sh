#!/usr/bin/env bash
# Long fuzz runs with libFuzzer: builds the project with clang, address and undefined-behaviour
# sanitizers and fuzzer instrumentation into build-fuzz/ (a second full build, a few minutes), then
# runs every fuzz target for SECONDS (default 60) each, four at a time, seeded with the shipped files
# and the seeds in tests/fuzz/corpus. The corpora grow in build-fuzz/corpus/<target>; a crash leaves
# its input beside the target's log in build-fuzz/findings/.
#   tests/fuzz/run_fuzz.sh 600
#   LONGARM_LEVEL_NUMBER_EXHAUSTIVE=1 tests/fuzz/run_fuzz.sh 60   # also every typed level number
set -euo pipefail
seconds="${1:-60}"
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${LONGARM_FUZZ_BUILD_DIR:-$root/build-fuzz}"
jobs="${LONGARM_JOBS:-4}"
command -v clang++ >/dev/null || { echo "run_fuzz: needs clang++ (Debian: clang libclang-rt-14-dev)" >&2; exit 1; }
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLONGARM_BUILD_TESTS=ON \
  -DLONGARM_BUILD_BENCHMARKS=OFF -DLONGARM_SANITIZE=ON -DLONGARM_FUZZ=ON -DLONGARM_PRECOMPILED_HEADERS=OFF >/dev/null
targets=(content settings level_number scenario device_settings remote_values)
cmake --build "$build" -j "$jobs" --target "${targets[@]/#/fuzz_}"

c="$root/content"
declare -A seeds=(
  [content]="$c/templates $c/scenes $c/animations $c/animators $c/materials $root/tests/fuzz/corpus/content"
  [settings]="$c/settings $root/tests/fuzz/corpus/settings"
  [level_number]="$root/tests/fuzz/corpus/level-number"
  [scenario]="$root/scenarios $root/tests/fuzz/corpus/scenario"
  [device_settings]="$root/tests/analytics/fuzz/corpus/device"
  [remote_values]="$root/tests/analytics/fuzz/corpus/remote"
)
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy EGL_PLATFORM=surfaceless
mkdir -p "$build/findings"
status=0
run() {
  local t="$1" corpus="$build/corpus/$1"
  mkdir -p "$corpus"
  for s in ${seeds[$t]}; do find "$s" -type f -exec cp -n {} "$corpus/" \; ; done
  "$build/tests/fuzz_$t" -max_total_time="$seconds" -max_len=300000 -timeout=20 -rss_limit_mb=4096 \
    -print_final_stats=1 -artifact_prefix="$build/findings/$t-" "$corpus" >"$build/findings/$t.log" 2>&1
}
pids=()
for t in "${targets[@]}"; do
  run "$t" & pids+=($!)
  if [ ${#pids[@]} -ge 4 ]; then wait "${pids[0]}" || status=1; pids=("${pids[@]:1}"); fi
done
for p in "${pids[@]}"; do wait "$p" || status=1; done
for t in "${targets[@]}"; do
  echo "== $t: $(grep -E '^stat::number_of_executed_units' "$build/findings/$t.log" | sed 's/.*: //') runs," \
       "corpus $(ls "$build/corpus/$t" | wc -l) files, $(grep -c 'ERROR: \|SUMMARY: ' "$build/findings/$t.log" || true) reports"
done
[ "$status" -eq 0 ] || { echo "a fuzz target failed: see $build/findings/"; exit 1; }
