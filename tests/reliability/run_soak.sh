#!/usr/bin/env bash
# The headless soak under the address and undefined-behaviour sanitizers: builds the reliability tests
# with -DLONGARM_SANITIZE=ON into build-asan/ (a second full build of the libraries) and runs the soak
# for MINUTES simulated minutes (default 60), then the store crash test with KILLS kills (default 200).
# Any sanitizer report ends the run with its stack.
#   tests/reliability/run_soak.sh 600 10000
set -euo pipefail
minutes="${1:-60}"
kills="${2:-200}"
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${LONGARM_ASAN_BUILD_DIR:-$root/build-asan}"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLONGARM_BUILD_TESTS=ON -DLONGARM_BUILD_BENCHMARKS=OFF \
  -DLONGARM_SANITIZE=ON >/dev/null
cmake --build "$build" -j "${LONGARM_JOBS:-4}" --target test_reliability
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy EGL_PLATFORM=surfaceless
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}"
LONGARM_SOAK_MINUTES="$minutes" "$build/tests/test_reliability" --gtest_filter='Soak.*'
LONGARM_CRASH_KILLS="$kills" "$build/tests/test_reliability" --gtest_filter='StoreCrash.*'
