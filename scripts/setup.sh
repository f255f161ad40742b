#!/usr/bin/env bash
# Installs every Debian package the project builds, runs and tests with, when one is missing.
# Safe to run again: it does nothing when everything is present. Arguments name further packages
# that one command needs (the benchmark report's plotting);
#   --web   also what the browser build and its tests need (scripts/web.sh, scripts/test.sh)
set -euo pipefail

web=0
extra=()
for a in "$@"; do
  if [ "$a" = "--web" ]; then web=1; else extra+=("$a"); fi
done
packages=(
  build-essential cmake pkg-config git ca-certificates python3 clang-format
  libsdl2-dev libsdl2-ttf-dev libsdl2-mixer-dev
  libepoxy-dev libstb-dev libegl-dev libgles-dev libopengl-dev libegl-mesa0 libgl1-mesa-dri
  libbullet-dev nlohmann-json3-dev libsqlite3-dev libglm-dev libfmt-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth fonts-noto-cjk fonts-wqy-microhei fonts-dejavu-core
  "${extra[@]}"
)
if [ "$web" -eq 1 ]; then
  # emscripten; the tools that fetch and prepare Debian sources; the page's font cutter; the browser
  # the tests drive.
  packages+=(emscripten dpkg-dev tcl python3 python3-fonttools chromium)
  # Any node and npm will do (a newer one may come from elsewhere).
  command -v node >/dev/null || packages+=(nodejs)
  command -v npm >/dev/null || packages+=(npm)
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "setup: installing ${missing[*]}"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || { echo "setup: need root or sudo to install packages" >&2; exit 1; }
  sudo_cmd=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
