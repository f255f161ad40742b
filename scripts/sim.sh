#!/usr/bin/env bash
# Sets up (gnuplot for the plots), builds the game optimised and runs the pacing simulator on a
# sweep file; the arguments go to longarm-sim (see docs/liveops.md):
#   ./scripts/sim.sh sweeps/interstitial-cooldown.json --out cooldown
#   ./scripts/sim.sh --parallel sweeps/interstitial-cooldown.json --out cooldown   # the jobs through GNU parallel
# With --parallel the job list goes to GNU parallel (installed for it) on this machine; give
# LONGARM_PARALLEL_ARGS (for example "--sshloginfile hosts.txt") to spread it over machines that
# share the checkout and the output folder.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
route=local
if [ "${1:-}" = "--parallel" ]; then
  route=parallel
  shift
fi
if [ "$route" = parallel ]; then
  "$here/scripts/setup.sh" gnuplot-nox parallel
else
  "$here/scripts/setup.sh" gnuplot-nox
fi
"$here/scripts/build.sh" -DLONGARM_BUILD_TESTS=OFF -DLONGARM_BUILD_BENCHMARKS=OFF
sim="${LONGARM_BUILD_DIR:-$here/build}/app/sim/longarm-sim"
if [ "$route" = local ]; then
  exec "$sim" "$@"
fi
# GNU parallel's own progress bar, on a terminal.
bar=()
[ -t 2 ] && bar=(--bar)
# shellcheck disable=SC2086 # the extra arguments are words on purpose
"$sim" "$@" --list | parallel --will-cite "${bar[@]}" -j "${LONGARM_JOBS:-100%}" --halt soon,fail=1 ${LONGARM_PARALLEL_ARGS:-}
exec "$sim" "$@" --report
