#!/usr/bin/env bash
# Configures and builds the project into build/ (or $LONGARM_BUILD_DIR). Extra arguments go to CMake.
# Says what it is doing: the first run of a fresh clone configures and compiles everything (minutes).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${LONGARM_BUILD_DIR:-$here/build}"
jobs="${LONGARM_JOBS:-$(nproc)}"
type="${LONGARM_BUILD_TYPE:-RelWithDebInfo}"
if [ -f "$build/CMakeCache.txt" ]; then
  echo "build: checking the $type build in $build"
else
  echo "build: configuring a $type build in $build (CMake; the first time takes a minute or two)"
fi
started=$SECONDS
mkdir -p "$build"
# CMake's own lines only when it fails: they would bury the game's output on every run.
if ! cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE="$type" "$@" >"$build/configure.log" 2>&1; then
  cat "$build/configure.log" >&2
  echo "build: CMake could not configure $build (its output is above and in $build/configure.log)" >&2
  exit 1
fi
echo "build: compiling with $jobs jobs (a fresh build takes several minutes; later ones only what changed)"
cmake --build "$build" -j "$jobs"
echo "build: ready in $((SECONDS - started)) s"
