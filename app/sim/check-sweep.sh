#!/bin/sh
# The CI sweep: played twice on this machine, then its job list through GNU parallel; every route
# must give the same CSVs and report, and gnuplot (when it is installed) the plots.
#   check-sweep.sh LONGARM_SIM SWEEP OUT_DIR
set -eu
sim="$1"
sweep="$2"
out="$3"
workers="${LONGARM_JOBS:-4}"
rm -rf "$out"
mkdir -p "$out"
"$sim" "$sweep" --out "$out/first" --workers "$workers" --no-progress
"$sim" "$sweep" --out "$out/again" --workers "$workers" --no-progress
for f in sessions.csv summary.csv report.md; do
  cmp "$out/first/$f" "$out/again/$f"
done
if command -v gnuplot >/dev/null; then
  for p in impressions gaps revenue; do test -s "$out/first/plots/$p.png"; done
else
  echo "check-sweep: no gnuplot here (scripts/setup.sh gnuplot-nox): the plots are not checked"
fi
if command -v parallel >/dev/null; then
  "$sim" "$sweep" --list --out "$out/parallel" | parallel --will-cite -j "$workers" --halt now,fail=1
  "$sim" "$sweep" --report --out "$out/parallel"
  for f in sessions.csv summary.csv report.md; do
    cmp "$out/first/$f" "$out/parallel/$f"
  done
else
  echo "check-sweep: no GNU parallel here (scripts/setup.sh parallel): its route is not checked"
fi
grep -q "^None.$" "$out/first/report.md" || { echo "check-sweep: a session broke a trace rule:"; cat "$out/first/report.md"; exit 1; }
