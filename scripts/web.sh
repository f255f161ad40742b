#!/usr/bin/env bash
# Sets everything up, builds the game as a web page and serves it on 127.0.0.1, with a line that says
# where to open it. The libraries it links are built once into ~/.cache (scripts/web-deps.sh).
#   --build-only   build and stop (the tests use it)
#   --dist DIR     build and write the files a static host serves into DIR, each text and binary
#                  file beside its gzip form (the cache rules a host needs are in docs/web.md)
# Build folder: build-web/ (or $LONGARM_WEB_BUILD_DIR); port: 8080 (or $LONGARM_WEB_PORT).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${LONGARM_WEB_BUILD_DIR:-$here/build-web}"
jobs="${LONGARM_JOBS:-$(nproc)}"
port="${LONGARM_WEB_PORT:-8080}"
serve=1
dist=""
while [ $# -gt 0 ]; do
  case "$1" in
    --build-only) serve=0 ;;
    --dist)
      [ $# -ge 2 ] && [ -n "$2" ] || { echo "web.sh: --dist needs a folder" >&2; exit 2; }
      dist="$2"; serve=0; shift ;;
    *) echo "web.sh: unknown option $1 (--build-only, --dist DIR)" >&2; exit 2 ;;
  esac
  shift
done

"$here/scripts/setup.sh" --web
prefix="$("$here/scripts/web-deps.sh")"
# Debian's emscripten finds its JavaScript modules there when node is not Debian's own.
export NODE_PATH="${NODE_PATH:+$NODE_PATH:}/usr/share/nodejs"
emcmake cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=Release -DLONGARM_WEB_PREFIX="$prefix" \
  -DLONGARM_BUILD_TESTS=OFF -DLONGARM_BUILD_BENCHMARKS=OFF -Wno-dev >/dev/null
cmake --build "$build" -j "$jobs" --target longarm-web
page="$build/app/web"
if [ -n "$dist" ]; then
  # Written beside and moved into place, so a failed run leaves the last good folder as it was.
  mkdir -p "$(dirname "$dist")"
  work="$(mktemp -d "$dist.new.XXXXXX")"
  trap 'rm -rf "$work"' EXIT
  chmod 755 "$work"
  cp "$page"/longarm.html "$page"/longarm.js "$page"/longarm.wasm "$page"/longarm.data "$page"/sw.js \
    "$page"/manifest.webmanifest "$work/"
  cp -r "$page/icons" "$work/icons"
  # The folder's address opens the game.
  printf '<!doctype html><meta charset="utf-8"><meta http-equiv="refresh" content="0; url=longarm.html">\n' \
    >"$work/index.html"
  # The pictures are compressed already; -n keeps the same build's files byte for byte.
  for file in "$work"/*.html "$work"/*.js "$work"/*.wasm "$work"/*.data "$work"/*.webmanifest; do
    gzip -9 -n -k "$file"
  done
  rm -rf "$dist.old"
  [ ! -e "$dist" ] || mv "$dist" "$dist.old"
  mv "$work" "$dist"
  rm -rf "$dist.old"
  trap - EXIT
  total="$(cat "$dist"/*.gz "$dist"/icons/* | wc -c)"
  echo "Wrote $dist: $(awk -v b="$total" 'BEGIN { printf "%.2f MiB", b / 1048576 }') to download, compressed (docs/web.md, \"Deploying\")"
  exit 0
fi
[ "$serve" -eq 1 ] || exit 0

echo "Open http://127.0.0.1:$port/longarm.html to play (Ctrl-C stops the server)"
exec python3 "$here/scripts/serve-web.py" "$page" "$port"
