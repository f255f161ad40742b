#!/usr/bin/env bash
# Prints the folder of node modules the browser tests and benchmark use (puppeteer-core at the
# version tests/web pins), installing it once from the npm registry into ~/.cache. It drives the
# installed chromium and downloads no browser: no install scripts run. Exits 77 with the reason on
# stderr when the modules cannot be had (no node or npm, no registry).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
missing() { echo "$*" >&2; exit 77; }

command -v node >/dev/null || missing "node is missing (scripts/setup.sh --web)"
lock="$here/tests/web/package-lock.json"
key="$( (cat "$lock"; node --version) | sha256sum | cut -c1-16)"
modules="${XDG_CACHE_HOME:-$HOME/.cache}/longarm/web/node-$key"
if [ ! -f "$modules/.complete" ]; then
  command -v npm >/dev/null || missing "npm is missing (scripts/setup.sh --web)"
  mkdir -p "$(dirname "$modules")"
  work="$(mktemp -d "$modules.XXXXXX")"
  cp "$here/tests/web/package.json" "$lock" "$work/"
  if ! (cd "$work" && timeout 300 npm ci --no-audit --no-fund --ignore-scripts --loglevel=error) >"$work/npm.log" 2>&1; then
    tail -5 "$work/npm.log" >&2
    rm -rf "$work"
    missing "puppeteer-core could not be installed from the npm registry (see above)"
  fi
  touch "$work/.complete"
  rm -rf "$modules"
  mv "$work" "$modules"
fi
echo "$modules/node_modules"
