#!/usr/bin/env bash
# Developer entry point.
#   ./dev.sh run [args...]   install what is missing, build, start the game (a window)
#   ./dev.sh test            install what is missing, build, run the tests, then build the browser's copy
#                            (./dev.sh web) and play it in headless Chromium (tests/web/run.sh)
#   ./dev.sh lab [args...]   install what is missing, build, run the level lab (default: chapter 1)
#   ./dev.sh bench           install what is missing, build, run the board benchmarks
#   ./dev.sh golden          install what is missing, build, run the tests re-recording the reference pictures
#                            (tests/golden) that differ, after an intended change of the art
#   ./dev.sh build           install what is missing, build
#   ./dev.sh package         install what is missing (and the desktop files' validators, lintian), build,
#                            check the installed tree, make the Debian package build/package/hexpop_*.deb
#   ./dev.sh sanitize        install what is missing, build with ASan, UBSan and LSan in build-asan, run the tests
#   ./dev.sh web             install what is missing (emscripten, chromium), build the game natively, the web
#                            libraries from Debian's sources once (cached in HEXPOP_WEB_CACHE, default
#                            ~/.cache/hexpop-web), then the browser's copy into build-web/site
#   ./dev.sh fuzz [TIME]     build the fuzz targets with clang in build-fuzz, run each for TIME (default 1m;
#                            30s, 10m, 1h), JOBS at a time; new inputs go to build-fuzz/corpus, crashes to build-fuzz/crashes
# BUILD_DIR (default: build) and JOBS (default: all cores) can be set.
set -euo pipefail
cd "$(dirname "$0")"
BUILD_DIR=${BUILD_DIR:-build}
JOBS=${JOBS:-$(nproc)}

PACKAGES=(build-essential cmake ninja-build pkg-config
          libgtest-dev libgmock-dev libbenchmark-dev zlib1g-dev
          libsdl2-dev libsdl2-image-dev libsdl2-mixer-dev libsdl2-ttf-dev
          libpugixml-dev nlohmann-json3-dev libcurl4-openssl-dev libsqlite3-dev
          libcairo2-dev libmp3lame-dev libbox2d-dev fonts-dejavu-core fonts-wqy-microhei openjdk-17-jdk-headless
          xdg-utils)

install_missing() {  # [extra packages...]
  local missing=()
  for p in "${PACKAGES[@]}" "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return
  echo "Installing: ${missing[*]}"
  local sudo=""
  [ "$(id -u)" -eq 0 ] || sudo=sudo
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
}

build() {
  install_missing
  cmake -S . -B "$BUILD_DIR" -G Ninja -DHEXPOP_WERROR="${HEXPOP_WERROR:-OFF}" >/dev/null
  cmake --build "$BUILD_DIR" -j "$JOBS"
}

# The Debian package of the installed tree, after the install checks
# (tests/install: the tree, the validators, the package's files and
# dependencies, lintian), which run fully only with these tools present.
package() {
  install_missing desktop-file-utils appstream lintian
  build
  ctest --test-dir "$BUILD_DIR" --output-on-failure -R '^install\.'
  cpack --config "$BUILD_DIR/CPackConfig.cmake" -B "$BUILD_DIR/package" >/dev/null
  ls "$BUILD_DIR"/package/hexpop_*.deb
}

# The sanitizer build (cmake/HexpopSanitize.cmake gives the tests their options).
sanitize() {
  install_missing
  cmake -S . -B build-asan -G Ninja -DHEXPOP_SANITIZE=ON -DHEXPOP_BUILD_BENCH=OFF -DHEXPOP_WERROR="${HEXPOP_WERROR:-OFF}" >/dev/null
  cmake --build build-asan -j "$JOBS"
  ctest --test-dir build-asan --output-on-failure -j "$JOBS"
}

# The browser's copy: the native build makes the resources it packs, the
# libraries come from the cache (tools/web/build-libs.sh builds them the
# first time), then the site.
WEB_DIR=${WEB_DIR:-build-web}
web() {
  install_missing emscripten chromium
  command -v npm >/dev/null || install_missing npm  # the browser test's packages (Node.js comes with emscripten)
  build
  local prefix
  prefix=$(tools/web/build-libs.sh "${HEXPOP_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/hexpop-web}" | tail -n 1)
  # emcc's JavaScript optimiser needs Debian's acorn, which a Node.js from
  # elsewhere does not look for.
  export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
  emcmake cmake -S . -B "$WEB_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release -DHEXPOP_WERROR="${HEXPOP_WERROR:-OFF}" \
        -DHEXPOP_WEB_PREFIX="$prefix" -DHEXPOP_WEB_NATIVE_BUILD="$PWD/$BUILD_DIR" \
        -DCMAKE_CROSSCOMPILING_EMULATOR=node >/dev/null
  cmake --build "$WEB_DIR" -j "$JOBS"
  echo "The site is in $PWD/$WEB_DIR/site (serve it, e.g.: python3 -m http.server -d $WEB_DIR/site 8000)"
}

# "90", "30s", "10m" or "1h" in seconds.
seconds_of() {
  [[ "$1" =~ ^[0-9]+[smh]?$ ]] || { echo 0; return; }
  case "$1" in
    *h) echo $(( ${1%h} * 3600 )) ;;
    *m) echo $(( ${1%m} * 60 )) ;;
    *s) echo "${1%s}" ;;
    *) echo "$1" ;;
  esac
}

# Every fuzz target for the given time, JOBS at a time, each starting from its
# seeds in fuzz/corpus/<target> and the inputs earlier runs found.
fuzz() {
  local time=${1:-1m} secs
  secs=$(seconds_of "$time")
  [[ "$secs" =~ ^[0-9]+$ && "$secs" -gt 0 ]] || { echo "fuzz: a time such as 30s, 10m or 1h, not '$time'" >&2; exit 2; }
  install_missing clang
  cmake -S . -B build-fuzz -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
        -DHEXPOP_BUILD_FUZZ=ON -DHEXPOP_BUILD_TESTS=OFF -DHEXPOP_BUILD_BENCH=OFF >/dev/null
  cmake --build build-fuzz -j "$JOBS" --target hexpop-fuzz
  local failed=0 running=0 name
  for seeds in fuzz/corpus/*/; do
    name=$(basename "$seeds")
    mkdir -p "build-fuzz/corpus/$name" "build-fuzz/crashes/$name"
    "build-fuzz/fuzz/fuzz-$name" -max_total_time="$secs" -print_final_stats=1 \
        -artifact_prefix="build-fuzz/crashes/$name/" "build-fuzz/corpus/$name" "$seeds" \
        >"build-fuzz/$name.log" 2>&1 &
    running=$((running + 1))
    if [ "$running" -ge "$JOBS" ]; then wait -n || failed=1; running=$((running - 1)); fi
  done
  while [ "$running" -gt 0 ]; do wait -n || failed=1; running=$((running - 1)); done
  for seeds in fuzz/corpus/*/; do
    name=$(basename "$seeds")
    printf '%-14s %s\n' "$name" "$(grep -o 'cov: [0-9]*' "build-fuzz/$name.log" | tail -1)"
  done
  [ "$failed" -eq 0 ] || { echo "fuzz: a target failed: see build-fuzz/<target>.log and build-fuzz/crashes/" >&2; exit 1; }
}

cmd=${1:-run}
shift || true
case "$cmd" in
  build) build ;;
  run)
    build
    exec "$BUILD_DIR/apps/hexpop/hexpop" --res "$BUILD_DIR/res" "$@" ;;
  lab)
    build
    if [ $# -eq 0 ]; then set -- levels --ini "$BUILD_DIR/res/qv.ini" --from 0 --to 44; fi
    exec "$BUILD_DIR/apps/lab/hexpop-lab" "$@" ;;
  test)
    build
    ctest --test-dir "$BUILD_DIR" --output-on-failure -j "$JOBS"
    web
    tests/web/run.sh "$WEB_DIR/site" "$BUILD_DIR" ;;
  golden)
    build
    HEXPOP_GOLDEN=record ctest --test-dir "$BUILD_DIR" --output-on-failure -j "$JOBS"
    git status --short -- tests/golden ;;
  bench)
    build
    exec "$BUILD_DIR/bench/hexpop-bench" "$@" ;;
  package) package ;;
  sanitize) sanitize ;;
  web) web ;;
  fuzz) fuzz "$@" ;;
  *) echo "usage: $0 run|test|golden|lab|bench|build|package|sanitize|web|fuzz [TIME]" >&2; exit 2 ;;
esac
