#!/usr/bin/env bash
# Builds the game optimised with its benchmarks, runs every benchmark in several processes and
# writes docs/performance.md (each figure against its target and its baseline, medians over the
# processes) and the plots in docs/images/performance-*.png.
#   LONGARM_BENCH_ROUNDS  processes per benchmark (default 5)
#   LONGARM_BENCH_JOBS    benchmark processes at once (default 2: the machine may be shared)
#   LONGARM_BENCH_LEVELS  levels of the bot run (default 100)
#   LONGARM_WEB_BUILD_DIR the web build the browser benchmark loads (default build-web/, made by
#                         scripts/web.sh --build-only); without it or chromium that benchmark is skipped
# Figures are ratios against a baseline measured in the same process; nothing here passes or fails.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${LONGARM_BUILD_DIR:-$here/build}"
rounds="${LONGARM_BENCH_ROUNDS:-5}"
jobs="${LONGARM_BENCH_JOBS:-2}"
levels="${LONGARM_BENCH_LEVELS:-100}"
out="$build/bench-results"

"$here/scripts/setup.sh" gnuplot-nox python3
"$here/scripts/build.sh" -DLONGARM_BUILD_TESTS=OFF -DLONGARM_BUILD_BENCHMARKS=ON

export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy EGL_PLATFORM=surfaceless
export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$(mktemp -d)}"
rm -rf "$out"
mkdir -p "$out"

# One line per process: "<output file> <command...>". Start-up runs get a shader cache of their
# own: empty for the cold start, filled by a first run for the warm one.
{
  for r in $(seq 1 "$rounds"); do
    echo "$out/physics.$r.txt $build/bench/physics/bench_physics"
    # No blank at the end of a line: xargs -L would join the next line to it.
    frames=""
    [ "$r" = 1 ] && frames=" --frames $out/frames.txt"
    echo "$out/game.$r.txt $build/bench/game/bench_game --levels $levels$frames"
    echo "$out/render.$r.txt $build/bench/render/bench_render"
    echo "$out/render-lp2.$r.txt env LP_NUM_THREADS=2 $build/bench/render/bench_render"
    echo "$out/core.$r.txt $build/bench/core/bench_core --benchmark_format=json"
    for which in bare showcase game play; do
      echo "$out/startup-$which.$r.txt $here/scripts/bench-startup.sh $build/bench/startup/bench_startup $which $out/cache-$which-$r"
    done
  done
} >"$out/jobs.txt"

echo "bench: $(wc -l <"$out/jobs.txt") benchmark processes, $jobs at a time (results in $out)"
# The machine's load before and after, for the report: the ratios hold under load, the times do not.
cut -d' ' -f1-3 /proc/loadavg >"$out/load.before"
xargs -P "$jobs" -L 1 sh -c 'file="$1"; shift; "$@" >"$file" 2>"$file.err" || echo "bench: failed: $*" >&2' run <"$out/jobs.txt"

# The web page in headless chromium against the native game, alone on the machine (it measures
# rounds of its own and prints a figure per round).
web_page="${LONGARM_WEB_BUILD_DIR:-$here/build-web}/app/web"
web_skip=""
if [ ! -f "$web_page/longarm.html" ]; then
  web_skip="no web build in ${web_page%/app/web} (scripts/web.sh --build-only makes it)"
elif [ ! -x /usr/bin/chromium ] && [ -z "${LONGARM_CHROMIUM:-}" ]; then
  web_skip="chromium is missing (scripts/setup.sh --web)"
elif ! web_modules="$("$here/scripts/web-node.sh" 2>"$out/web.txt.err")"; then
  web_skip="puppeteer-core cannot be had ($(tail -1 "$out/web.txt.err"))"
fi
if [ -z "$web_skip" ]; then
  echo "bench: the web page in headless chromium against the native game"
  NODE_PATH="$web_modules" node "$here/bench/web/browser-bench.js" --page "$web_page" --native "$build/app/longarm" \
    --startup "$build/bench/startup/bench_startup" \
    --rounds "$rounds" --frame-rounds "$(( rounds < 3 ? rounds : 3 ))" >"$out/web.txt" 2>>"$out/web.txt.err" ||
    web_skip="the browser benchmark failed (see $out/web.txt.err)"
fi
if [ -n "$web_skip" ]; then
  echo "bench: web benchmark skipped: $web_skip"
  echo "$web_skip" >"$out/web.skipped"
fi

cut -d' ' -f1-3 /proc/loadavg >"$out/load.after"
python3 "$here/bench/report.py" "$out" "$here/docs"
echo "bench: wrote docs/performance.md and docs/images/performance-*.png"
