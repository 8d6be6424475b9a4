#!/usr/bin/env bash
# The C libraries of the web build, compiled with emscripten from Debian's
# source packages into a prefix under CACHE_ROOT:
#   tools/web/build-libs.sh CACHE_ROOT     prints the prefix on its last line
#
# The prefix is named after what goes into it (emcc's version, each source
# package's version, this script), so a second run finds it and returns at
# once, and a new version of any of them builds a new prefix beside the old.
# Debian's emscripten cannot fetch its own ports offline, hence the sources.
# Needs root or sudo the first time: it enables deb-src (a copy of the
# system's own deb entries with the type changed) and installs the tools.
set -euo pipefail
ROOT=${1:?usage: build-libs.sh CACHE_ROOT}
mkdir -p "$ROOT" && ROOT=$(cd "$ROOT" && pwd)
JOBS=${JOBS:-$(nproc)}
HERE=$(cd "$(dirname "$0")" && pwd)

# Source packages, in build order (each may use those before it).
PACKAGES=(zlib libsdl2 libsdl2-image libsdl2-mixer freetype libsdl2-ttf box2d pugixml sqlite3)
TOOLS=(emscripten dpkg-dev cmake ninja-build tcl)

sudo_() { if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi; }

install_tools() {
  local missing=()
  for p in "${TOOLS[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return
  echo "Installing: ${missing[*]}"
  sudo_ apt-get update -qq
  DEBIAN_FRONTEND=noninteractive sudo_ apt-get install -y -qq "${missing[@]}"
}

# deb-src beside every deb entry the system has, once.
enable_sources() {
  local list=/etc/apt/sources.list.d/hexpop-deb-src
  [ -n "$(apt-cache showsrc zlib 2>/dev/null)" ] && return
  echo "Enabling Debian's source packages ($list.*)"
  local tmp
  tmp=$(mktemp)
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -e "$f" ] && [ "$f" != "$list.sources" ] && sed 's/^Types:.*\bdeb\b.*$/Types: deb-src/' "$f" >>"$tmp"
  done
  [ -s "$tmp" ] && sudo_ install -m 644 "$tmp" "$list.sources"
  if [ -f /etc/apt/sources.list ]; then
    sed -n 's/^deb \(.*\)$/deb-src \1/p' /etc/apt/sources.list >"$tmp.list"
    [ -s "$tmp.list" ] && sudo_ install -m 644 "$tmp.list" "$list.list"
  fi
  rm -f "$tmp" "$tmp.list"
  sudo_ apt-get update -qq
}

# The versions apt offers for a source package, newest first.
versions_of() {
  apt-cache showsrc "$1" | sed -n 's/^Version: //p' | sort -u | sort -rV
}

# Unpacks the first version of $1 that downloads (a security update's files
# may be gone from the mirror while its entry is still listed) into $2.
fetch() {
  local pkg=$1 dir=$2 v
  mkdir -p "$dir/$pkg" && cd "$dir/$pkg"
  for v in $(versions_of "$pkg"); do
    if apt-get source -qq --download-only "$pkg=$v" >/dev/null 2>&1; then
      dpkg-source --no-check -x ./*.dsc src >/dev/null
      echo "$pkg $v" >>"$dir/versions"
      cd - >/dev/null
      return
    fi
    rm -f ./*
  done
  echo "build-libs: no version of the source package $pkg could be downloaded" >&2
  exit 1
}

# Runs a build step with its output in the package's build.log, shown when
# the step fails.
step() {  # source dir, command...
  local log=$1/build.log
  shift
  "$@" >>"$log" 2>&1 || { tail -n 40 "$log" >&2; echo "build-libs: failed: $*" >&2; exit 1; }
}

cmake_lib() {  # source dir, cmake options...
  local src=$1
  shift
  step "$src" emcmake cmake -S "$src" -B "$src/build-web" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$PREFIX" -DCMAKE_PREFIX_PATH="$PREFIX" -DCMAKE_FIND_ROOT_PATH="$PREFIX" \
    -DBUILD_SHARED_LIBS=OFF "$@"
  step "$src" cmake --build "$src/build-web" -j "$JOBS"
  step "$src" cmake --install "$src/build-web"
}

# SQLite's source tree makes its one-file amalgamation with native tools and
# tclsh; that file is what emcc compiles.
sqlite_lib() {
  local src=$1 b=$1/build-native
  mkdir -p "$b"
  (cd "$b" && step "$src" ../configure --disable-tcl && step "$src" make -j "$JOBS" sqlite3.c)
  step "$src" emcc -O2 -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_DQS=0 -c "$b/sqlite3.c" -o "$b/sqlite3.o"
  step "$src" emar rcs "$PREFIX/lib/libsqlite3.a" "$b/sqlite3.o"
  install -m 644 "$b/sqlite3.h" "$b/sqlite3ext.h" "$PREFIX/include/"
}

build_one() {
  local pkg=$1 src=$2
  echo "  $pkg"
  case $pkg in
    zlib) (cd "$src" && step "$src" emconfigure ./configure --static --prefix="$PREFIX" &&
      step "$src" emmake make -j "$JOBS" install) ;;
    libsdl2) cmake_lib "$src" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF ;;
    libsdl2-image)
      cmake_lib "$src" -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_DEPS_SHARED=OFF -DSDL2IMAGE_VENDORED=OFF \
        -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_JPG=OFF -DSDL2IMAGE_AVIF=OFF \
        -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF -DSDL2IMAGE_BMP=OFF -DSDL2IMAGE_GIF=OFF \
        -DSDL2IMAGE_LBM=OFF -DSDL2IMAGE_PCX=OFF -DSDL2IMAGE_PNM=OFF -DSDL2IMAGE_QOI=OFF -DSDL2IMAGE_SVG=OFF \
        -DSDL2IMAGE_TGA=OFF -DSDL2IMAGE_XCF=OFF -DSDL2IMAGE_XPM=OFF -DSDL2IMAGE_XV=OFF ;;
    libsdl2-mixer)
      cmake_lib "$src" -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_DEPS_SHARED=OFF -DSDL2MIXER_VENDORED=OFF \
        -DSDL2MIXER_CMD=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_OPUS=OFF \
        -DSDL2MIXER_VORBIS=OFF -DSDL2MIXER_MP3=ON -DSDL2MIXER_MP3_DRMP3=ON -DSDL2MIXER_MP3_MPG123=OFF \
        -DSDL2MIXER_WAVE=ON ;;
    freetype)
      cmake_lib "$src" -DFT_REQUIRE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON \
        -DFT_DISABLE_BROTLI=ON ;;
    libsdl2-ttf) cmake_lib "$src" -DSDL2TTF_SAMPLES=OFF -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF ;;
    box2d)
      cmake_lib "$src" -DBOX2D_BUILD_UNIT_TESTS=OFF -DBOX2D_BUILD_TESTBED=OFF -DBOX2D_BUILD_DOCS=OFF ;;
    pugixml) cmake_lib "$src" -DPUGIXML_BUILD_TESTS=OFF ;;
    sqlite3) sqlite_lib "$src" ;;
  esac
}

install_tools
enable_sources
key=$( {
  emcc --version | head -1
  for p in "${PACKAGES[@]}"; do echo "$p $(versions_of "$p" | tr '\n' ' ')"; done
  cat "$HERE/build-libs.sh"
} | sha256sum | cut -c1-16)
PREFIX=$ROOT/libs-$key
if [ -f "$PREFIX/.complete" ]; then
  echo "$PREFIX"
  exit 0
fi
echo "Building the web libraries into $PREFIX"
rm -rf "$PREFIX" "$ROOT/src-$key"
mkdir -p "$PREFIX/lib" "$PREFIX/include" "$ROOT/src-$key"
for p in "${PACKAGES[@]}"; do
  fetch "$p" "$ROOT/src-$key"
  build_one "$p" "$ROOT/src-$key/$p/src"
done
cp "$ROOT/src-$key/versions" "$PREFIX/versions"
rm -rf "$ROOT/src-$key"
touch "$PREFIX/.complete"
echo "$PREFIX"
