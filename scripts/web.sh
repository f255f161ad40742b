#!/usr/bin/env bash
# Sets everything up, builds the game as a web page and serves it on 127.0.0.1, with a line that says
# where to open it. The libraries it links are built once into ~/.cache (scripts/web-deps.sh).
#   --build-only   build and stop (the tests use it)
# Build folder: build-web/ (or $LONGARM_WEB_BUILD_DIR); port: 8080 (or $LONGARM_WEB_PORT).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${LONGARM_WEB_BUILD_DIR:-$here/build-web}"
jobs="${LONGARM_JOBS:-$(nproc)}"
port="${LONGARM_WEB_PORT:-8080}"
serve=1
for a in "$@"; do
  case "$a" in
    --build-only) serve=0 ;;
    *) echo "web.sh: unknown option $a (only --build-only)" >&2; exit 2 ;;
  esac
done

"$here/scripts/setup.sh" --web
prefix="$("$here/scripts/web-deps.sh")"
# Debian's emscripten finds its JavaScript modules there when node is not Debian's own.
export NODE_PATH="${NODE_PATH:+$NODE_PATH:}/usr/share/nodejs"
emcmake cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=Release -DLONGARM_WEB_PREFIX="$prefix" \
  -DLONGARM_BUILD_TESTS=OFF -DLONGARM_BUILD_BENCHMARKS=OFF -Wno-dev >/dev/null
cmake --build "$build" -j "$jobs" --target longarm-web
page="$build/app/web"
[ "$serve" -eq 1 ] || exit 0

echo "Open http://127.0.0.1:$port/longarm.html to play (Ctrl-C stops the server)"
exec python3 "$here/scripts/serve-web.py" "$page" "$port"
