#!/usr/bin/env bash
# Sets everything up and runs the game. Arguments go to the game (see `--help`).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$here/scripts/setup.sh"
"$here/scripts/build.sh" -DLONGARM_BUILD_TESTS=OFF -DLONGARM_BUILD_BENCHMARKS=OFF
exec "${LONGARM_BUILD_DIR:-$here/build}/app/longarm" "$@"
