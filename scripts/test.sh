#!/usr/bin/env bash
# Sets everything up, builds, and runs every test and scenario headless.
# Tests build without optimisation into build-tests/ (asserts on): the build is most of CI's time.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${LONGARM_TEST_BUILD_DIR:-$here/build-tests}"
"$here/scripts/setup.sh"
LONGARM_BUILD_DIR="$build" LONGARM_BUILD_TYPE=Debug "$here/scripts/build.sh" \
  -DLONGARM_BUILD_TESTS=ON -DLONGARM_BUILD_BENCHMARKS=OFF -DCMAKE_CXX_FLAGS_DEBUG=-O0 -DLONGARM_WARNINGS_AS_ERRORS=ON
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy EGL_PLATFORM=surfaceless
export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$(mktemp -d)}"
ctest --test-dir "$build" --output-on-failure -j "${LONGARM_JOBS:-$(nproc)}" --timeout 300
