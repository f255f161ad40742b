#!/usr/bin/env bash
# Sets everything up, builds, and runs every test and scenario headless.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$here/scripts/setup.sh"
"$here/scripts/build.sh" -DLONGARM_BUILD_TESTS=ON
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy EGL_PLATFORM=surfaceless
export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$(mktemp -d)}"
ctest --test-dir "${LONGARM_BUILD_DIR:-$here/build}" --output-on-failure -j "${LONGARM_JOBS:-$(nproc)}" --timeout 300
