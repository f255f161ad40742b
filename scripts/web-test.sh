#!/usr/bin/env bash
# Runs the browser tests (tests/web) on a web build in the installed chromium, headless.
#   scripts/web-test.sh WEB_BUILD_DIR NATIVE_GAME [OUTPUT_DIR]
# puppeteer-core comes from the npm registry once, into ~/.cache, at the version tests/web pins; it
# drives the installed chromium and downloads no browser. Exits 77 (skipped, for CTest) when there is
# no web build or the test tools cannot be had, saying why.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
[ $# -ge 2 ] || { echo "usage: $0 WEB_BUILD_DIR NATIVE_GAME [OUTPUT_DIR]" >&2; exit 2; }
page="$1/app/web"
native="$2"
output="${3:-$(mktemp -d)}"
skip() { echo "browser tests skipped: $*"; exit 77; }

[ -f "$page/longarm.html" ] || skip "no web build in $1 (scripts/web.sh --build-only makes it)"
command -v node >/dev/null || skip "node is missing (scripts/setup.sh --web)"
[ -x /usr/bin/chromium ] || [ -n "${LONGARM_CHROMIUM:-}" ] || skip "chromium is missing (scripts/setup.sh --web)"

lock="$here/tests/web/package-lock.json"
key="$( (cat "$lock"; node --version) | sha256sum | cut -c1-16)"
modules="${XDG_CACHE_HOME:-$HOME/.cache}/longarm/web/node-$key"
if [ ! -f "$modules/.complete" ]; then
  command -v npm >/dev/null || skip "npm is missing (scripts/setup.sh --web)"
  mkdir -p "$(dirname "$modules")"
  work="$(mktemp -d "$modules.XXXXXX")"
  cp "$here/tests/web/package.json" "$lock" "$work/"
  # No install scripts: nothing runs and no browser is fetched.
  if ! (cd "$work" && timeout 300 npm ci --no-audit --no-fund --ignore-scripts --loglevel=error) >"$work/npm.log" 2>&1; then
    tail -5 "$work/npm.log"
    rm -rf "$work"
    skip "puppeteer-core could not be installed from the npm registry (see above)"
  fi
  touch "$work/.complete"
  rm -rf "$modules"
  mv "$work" "$modules"
fi

mkdir -p "$output"
NODE_PATH="$modules/node_modules" exec timeout 900 node "$here/tests/web/browser.test.js" \
  --page "$page" --native "$native" --output "$output"
