#!/usr/bin/env bash
# One start-up measure of the render benchmark (bare GL program or engine) with a shader cache of
# its own in DIR: the first run finds it empty (cold), the second filled (warm).
# Usage: bench-startup.sh BENCH_RENDER bare|engine DIR
set -euo pipefail
bench="$1" which="$2" dir="$3"
rm -rf "$dir"
mkdir -p "$dir"
export MESA_SHADER_CACHE_DIR="$dir" MESA_SHADER_CACHE_DISABLE=false
echo "# cold"
"$bench" --startup "$which" | sed "s/^@figure render.startup.\([a-z]*\)_ms/@figure render.startup_cold.\1_ms/"
echo "# warm"
"$bench" --startup "$which" | sed "s/^@figure render.startup.\([a-z]*\)_ms/@figure render.startup_warm.\1_ms/"
rm -rf "$dir"
