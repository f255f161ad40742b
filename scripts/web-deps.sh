#!/usr/bin/env bash
# Builds the libraries the browser build links (SDL2, SDL2_ttf with FreeType, SDL2_mixer, Bullet,
# SQLite) for WebAssembly from their Debian source packages, and copies the header-only ones (glm,
# nlohmann-json, fmt, stb) beside them. The result is one folder under
# ${XDG_CACHE_HOME:-~/.cache}/longarm/web/, named after the versions that went in, so a second run
# (or another clone on the same machine) finds it at once. Prints that folder on stdout; progress
# goes to stderr, each library's build log into the cache.
#
# The source versions are those of the native -dev packages installed here, so both builds use the
# same libraries. Sources come through `apt-get source` with a private package list (the deb-src
# twins of this machine's Debian entries): nothing in /etc/apt changes and no root is needed.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
jobs="${LONGARM_JOBS:-$(nproc)}"
cache_root="${XDG_CACHE_HOME:-$HOME/.cache}/longarm/web"

say() { echo "web-deps: $*" >&2; }
fail() { say "$*"; exit 1; }
# Exit status 3: the sources cannot be had from here (no network, no Debian mirror); nothing in the
# project is wrong.
unavailable() { say "$*"; exit 3; }

command -v emcmake >/dev/null || fail "emscripten is missing (run scripts/setup.sh --web)"
# Debian's emscripten finds its JavaScript modules (acorn, ...) there when node is not Debian's own.
export NODE_PATH="${NODE_PATH:+$NODE_PATH:}/usr/share/nodejs"

# Native -dev package -> its Debian source package and version.
dev_packages=(libsdl2-dev libfreetype-dev libsdl2-ttf-dev libsdl2-mixer-dev libbullet-dev libsqlite3-dev)
header_packages=(libglm-dev nlohmann-json3-dev libfmt-dev libstb-dev)
declare -A source_of version_of
manifest=""
for p in emscripten "${dev_packages[@]}" "${header_packages[@]}"; do
  line="$(dpkg-query -W -f='${source:Package} ${source:Version}' "$p" 2>/dev/null)" ||
    fail "package $p is not installed (run scripts/setup.sh --web)"
  source_of[$p]="${line%% *}"
  version_of[$p]="${line#* }"
  manifest+="$p ${source_of[$p]} ${version_of[$p]}"$'\n'
done
# The key also covers the build steps below: changed flags make a new folder.
key="$( (printf '%s' "$manifest"; sed -n '/^# --- builds/,$p' "${BASH_SOURCE[0]}") | sha256sum | cut -c1-16)"
prefix="$cache_root/deps-$key"
if [ -f "$prefix/.complete" ]; then
  echo "$prefix"
  exit 0
fi

mkdir -p "$cache_root"
# One build at a time per cache; a second caller waits and then finds the folder complete.
exec 9>"$cache_root/.lock"
if ! flock -w 3600 9; then fail "another build of the web libraries holds $cache_root/.lock"; fi
if [ -f "$prefix/.complete" ]; then
  echo "$prefix"
  exit 0
fi

# Left by a build that was killed: nobody else uses them while the lock is held.
rm -rf "$cache_root"/work-*
started=$(date +%s)
work="$(mktemp -d "$cache_root/work-XXXXXX")"
# Installed in place (exported CMake files may hold absolute paths); ".complete" marks it finished.
stage="$prefix"
rm -rf "$stage"
logs="$cache_root/failed-logs"
# The logs of a failed build stay in $logs; the half-built folder goes.
finish() {
  if [ ! -f "$prefix/.complete" ]; then
    rm -rf "$logs" && mkdir -p "$logs" && cp "$work"/*.log "$logs/" 2>/dev/null
    rm -rf "$prefix"
  fi
  rm -rf "$work"
}
trap finish EXIT
trap "exit 130" INT TERM
mkdir -p "$stage/include" "$stage/lib" "$work/src"
say "building the web libraries into $prefix (once; several minutes)"

# --- sources -------------------------------------------------------------------------------------
apt_dir="$work/apt"
mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial" "$apt_dir/sources.list.d"
{
  # deb822 files: every Debian stanza, as deb-src.
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    awk 'BEGIN{RS="";ORS="\n\n"} /Types:[^\n]*deb/ && /debian/ {sub(/Types:[^\n]*/, "Types: deb-src"); print}' "$f"
  done
} >"$apt_dir/sources.list.d/debian-src.sources"
{
  # One-line entries.
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$f" ] || continue
    sed -n -E 's/^[[:space:]]*deb[[:space:]]+(.*debian.*)$/deb-src \1/p' "$f"
  done
} >"$apt_dir/sources.list.d/debian-src.list"
apt_opts=(-o "Dir::Etc::SourceList=/dev/null" -o "Dir::Etc::SourceParts=$apt_dir/sources.list.d"
  -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache=$apt_dir/cache" -o "APT::Sandbox::User=$(id -un)")
# apt-get says "W: Failed to fetch" and still succeeds when a list cannot be had.
if ! timeout 300 apt-get "${apt_opts[@]}" -qq update >"$work/apt-update.log" 2>&1 ||
  grep -q '^W: Failed to fetch' "$work/apt-update.log"; then
  unavailable "cannot read the Debian source lists (network?): $(head -1 "$work/apt-update.log")"
fi

fetch() {  # dev package -> prints the unpacked source folder
  local p="$1" src="${source_of[$1]}" ver="${version_of[$1]}"
  (cd "$work/src" && timeout 600 apt-get "${apt_opts[@]}" -qq source "$src=$ver" >"$work/source-$src.log" 2>&1) ||
    (cd "$work/src" && say "$src $ver cannot be had; trying the current version" &&
      timeout 600 apt-get "${apt_opts[@]}" -qq source "$src" >>"$work/source-$src.log" 2>&1) ||
    unavailable "cannot fetch the source of $src: $(tail -1 "$work/source-$src.log")"
  local dir
  dir="$(find "$work/src" -maxdepth 1 -mindepth 1 -type d -name "$src-[0-9]*" | head -1)"
  [ -n "$dir" ] || fail "no unpacked source of $src"
  echo "$dir"
}

# --- builds --------------------------------------------------------------------------------------
# Built for size and speed as a release; no threads (the game runs on the browser's main thread).
flags="-O2"
cmake_web() {  # name source [cmake options...]
  local name="$1" src="$2"
  shift 2
  say "  $name"
  {
    emcmake cmake -S "$src" -B "$work/build-$name" -DCMAKE_BUILD_TYPE=Release \
      -DCMAKE_INSTALL_PREFIX="$stage" -DCMAKE_PREFIX_PATH="$stage" -DCMAKE_FIND_ROOT_PATH="$stage" \
      -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" -DBUILD_SHARED_LIBS=OFF "$@" &&
      cmake --build "$work/build-$name" -j "$jobs" &&
      cmake --install "$work/build-$name"
  } >"$work/build-$name.log" 2>&1 || {
    tail -30 "$work/build-$name.log" >&2
    fail "building $name failed; the whole log will be $logs/build-$name.log"
  }
}

sdl2_src="$(fetch libsdl2-dev)"
freetype_src="$(fetch libfreetype-dev)"
ttf_src="$(fetch libsdl2-ttf-dev)"
mixer_src="$(fetch libsdl2-mixer-dev)"
bullet_src="$(fetch libbullet-dev)"
sqlite_src="$(fetch libsqlite3-dev)"

cmake_web sdl2 "$sdl2_src" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF
cmake_web freetype "$freetype_src" -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON \
  -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
cmake_web sdl2_ttf "$ttf_src" -DSDL2TTF_SAMPLES=OFF -DSDL2TTF_VENDORED=OFF \
  -DSDL2TTF_HARFBUZZ=OFF
# The game plays synthesised clips only: the mixer needs no decoders.
cmake_web sdl2_mixer "$mixer_src" -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_VENDORED=OFF \
  -DSDL2MIXER_DEPS_SHARED=OFF -DSDL2MIXER_CMD=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF \
  -DSDL2MIXER_MP3=OFF -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_VORBIS=OFF
cmake_web bullet "$bullet_src" -DINSTALL_LIBS=ON -DBUILD_BULLET3=OFF -DBUILD_EXTRAS=OFF \
  -DBUILD_UNIT_TESTS=OFF -DBUILD_CPU_DEMOS=OFF -DBUILD_OPENGL3_DEMOS=OFF -DBUILD_BULLET2_DEMOS=OFF \
  -DBUILD_PYBULLET=OFF -DBUILD_ENET=OFF -DBUILD_CLSOCKET=OFF -DUSE_GLUT=OFF -DUSE_GRAPHICAL_BENCHMARK=OFF

# SQLite's Debian source is the full tree: its single-file form is generated by a native build step.
say "  sqlite"
{
  mkdir -p "$work/build-sqlite" && cd "$work/build-sqlite" &&
    "$sqlite_src/configure" --disable-tcl >/dev/null && make -j "$jobs" sqlite3.c sqlite3.h &&
    # No threads, no loadable extensions and no WAL (it needs shared memory the browser lacks: the
    # store falls back to a rollback journal).
    emcc $flags -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_OMIT_WAL \
      -DSQLITE_DEFAULT_MEMSTATUS=0 -c sqlite3.c -o sqlite3.o &&
    emar rcs "$stage/lib/libsqlite3.a" sqlite3.o &&
    cp sqlite3.h "$stage/include/" && cp "$sqlite_src/src/sqlite3ext.h" "$stage/include/" 2>/dev/null || true
  test -f "$stage/lib/libsqlite3.a"
} >"$work/build-sqlite.log" 2>&1 || {
  tail -30 "$work/build-sqlite.log" >&2
  fail "building sqlite failed; the whole log will be $logs/build-sqlite.log"
}
cd "$here"

# Header-only libraries, copied so that no host include folder reaches the web compiler.
cp -rL /usr/include/glm /usr/include/nlohmann /usr/include/fmt /usr/include/stb "$stage/include/"

printf '%s' "$manifest" >"$stage/versions.txt"
echo "$(($(date +%s) - started)) s with -j$jobs" >"$stage/build-time.txt"
mkdir -p "$stage/logs" && cp "$work"/*.log "$stage/logs/" 2>/dev/null || true
touch "$prefix/.complete"
say "done in $(cat "$prefix/build-time.txt")"
echo "$prefix"
