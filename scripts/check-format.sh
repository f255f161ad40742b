#!/usr/bin/env bash
# Checks that every C++ file of the project is formatted as .clang-format says (clang-format 14,
# Debian 12's). With --fix, formats them in place instead.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$here"
mode=(--dry-run -Werror)
[ "${1:-}" = "--fix" ] && mode=(-i)
# Files with JavaScript inside EM_ASM/EM_JS blocks are left out: clang-format would split "===".
mapfile -t files < <(find engine services plugin game app tests bench \( -name '*.cpp' -o -name '*.h' \) \
  -exec grep -L -E 'EM_ASM|EM_JS' {} + | sort)
if clang-format "${mode[@]}" "${files[@]}"; then
  [ "${1:-}" = "--fix" ] || echo "format: ${#files[@]} files as .clang-format says"
else
  echo "format: the files above differ from .clang-format; run scripts/check-format.sh --fix" >&2
  exit 1
fi
