#!/usr/bin/env bash
# One start-up measure (game, showcase or the bare GL program, bench/startup) with a shader cache of
# its own in DIR: the first run finds it empty (cold), the second filled by the first (warm).
# Usage: bench-startup.sh BENCH_STARTUP game|showcase|bare DIR
set -euo pipefail
bench="$1" which="$2" dir="$3"
rm -rf "$dir"
mkdir -p "$dir"
export MESA_SHADER_CACHE_DIR="$dir" MESA_SHADER_CACHE_DISABLE=false
echo "# cold"
"$bench" "$which" | sed "s/^@figure startup\./@figure startup_cold./"
echo "# warm"
"$bench" "$which" | sed "s/^@figure startup\./@figure startup_warm./"
rm -rf "$dir"
