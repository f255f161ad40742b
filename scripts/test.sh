#!/usr/bin/env bash
# Sets everything up, builds, and runs every test and scenario headless.
# Tests build without optimisation into build-tests/ (asserts on): the build is most of CI's time.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${LONGARM_TEST_BUILD_DIR:-$here/build-tests}"
web_build="${LONGARM_WEB_BUILD_DIR:-$here/build-web}"
"$here/scripts/setup.sh" --web
# The settings are the "ci" preset's (CMakePresets.json): tests unoptimised, warnings as errors.
cmake -S "$here" --preset ci -B "$build" -DLONGARM_WEB_BUILD_DIR="$web_build" >/dev/null
cmake --build "$build" -j "${LONGARM_JOBS:-$(nproc)}"
# The web page for the browser tests. Its libraries are built once into ~/.cache; when their Debian
# sources cannot be fetched (no network) the browser tests are skipped and say so.
status=0
LONGARM_WEB_BUILD_DIR="$web_build" "$here/scripts/web.sh" --build-only || status=$?
if [ "$status" -eq 3 ]; then
  echo "test: the web libraries could not be built here (see above): the browser tests will be skipped"
  rm -f "$web_build/app/web/longarm.html"
elif [ "$status" -ne 0 ]; then
  exit "$status"
fi
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy EGL_PLATFORM=surfaceless
export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$(mktemp -d)}"
# One test per scenario file: they run side by side, the long ones (label "long") first.
ctest --test-dir "$build" --output-on-failure -j "${LONGARM_JOBS:-$(nproc)}" --timeout 300
