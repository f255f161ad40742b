#!/usr/bin/env bash
# Runs the browser tests (tests/web) on a web build in the installed chromium, headless.
#   scripts/web-test.sh WEB_BUILD_DIR NATIVE_GAME [OUTPUT_DIR [TEST]]
# TEST is a file of tests/web (default browser.test.js, or $LONGARM_WEB_TEST; phone.test.js plays the page
# as a phone, crash.test.js kills the browser under the page's saved game).
# puppeteer-core comes from the npm registry once, into ~/.cache (scripts/web-node.sh). Exits 77
# (skipped, for CTest) when there is no web build or the test tools cannot be had, saying why.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
[ $# -ge 2 ] || { echo "usage: $0 WEB_BUILD_DIR NATIVE_GAME [OUTPUT_DIR [TEST]]" >&2; exit 2; }
page="$1/app/web"
native="$2"
output="${3:-$(mktemp -d)}"
suite="${4:-${LONGARM_WEB_TEST:-browser.test.js}}"
skip() { echo "browser tests skipped: $*"; exit 77; }

[ -f "$page/longarm.html" ] || skip "no web build in $1 (scripts/web.sh --build-only makes it)"
[ -x /usr/bin/chromium ] || [ -n "${LONGARM_CHROMIUM:-}" ] || skip "chromium is missing (scripts/setup.sh --web)"
status=0
modules="$("$here/scripts/web-node.sh")" || status=$?
[ "$status" -eq 0 ] || skip "the test tools cannot be had (see above)"

mkdir -p "$output"
NODE_PATH="$modules" exec timeout "${LONGARM_WEB_TEST_TIMEOUT:-900}" node "$here/tests/web/$suite" \
  --page "$page" --native "$native" --output "$output"
