#!/usr/bin/env bash
# Developer entry point.
#   ./dev.sh run [args...]   install what is missing, build, start the game (a window)
#   ./dev.sh test            install what is missing, build, run the tests
#   ./dev.sh lab [args...]   install what is missing, build, run the level lab (default: chapter 1)
#   ./dev.sh bench           install what is missing, build, run the board benchmarks
#   ./dev.sh golden          install what is missing, build, run the tests re-recording the reference pictures
#                            (tests/golden) that differ, after an intended change of the art
#   ./dev.sh build           install what is missing, build
# BUILD_DIR (default: build) and JOBS (default: all cores) can be set.
set -euo pipefail
cd "$(dirname "$0")"
BUILD_DIR=${BUILD_DIR:-build}
JOBS=${JOBS:-$(nproc)}

PACKAGES=(build-essential cmake ninja-build pkg-config
          libgtest-dev libgmock-dev libbenchmark-dev zlib1g-dev
          libsdl2-dev libsdl2-image-dev libsdl2-mixer-dev libsdl2-ttf-dev
          libpugixml-dev nlohmann-json3-dev libcurl4-openssl-dev libsqlite3-dev
          libcairo2-dev libmp3lame-dev libbox2d-dev fonts-dejavu-core fonts-wqy-microhei openjdk-17-jdk-headless)

install_missing() {
  local missing=()
  for p in "${PACKAGES[@]}"; do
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
    ctest --test-dir "$BUILD_DIR" --output-on-failure -j "$JOBS" ;;
  golden)
    build
    HEXPOP_GOLDEN=record ctest --test-dir "$BUILD_DIR" --output-on-failure -j "$JOBS"
    git status --short -- tests/golden ;;
  bench)
    build
    exec "$BUILD_DIR/bench/hexpop-bench" "$@" ;;
  *) echo "usage: $0 run|test|golden|lab|bench|build" >&2; exit 2 ;;
esac
