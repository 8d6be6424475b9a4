#!/usr/bin/env bash
# Start-up of the desktop program: from the process's start to the first frame
# of the main menu on screen, as the program's own log line gives it
#   start-up: GameMain on screen 0.231 s after the process started
# headless (drawn off-screen) and in a window under its own Xvfb
# (SDL_VIDEODRIVER=x11), each run with a fresh save directory.
#
#   bench/startup.sh [BUILD_DIR] [RUNS]     # defaults: build, 10
#   STARTUP_DISPLAY=:45 bench/startup.sh    # the Xvfb display (default :44)
#   HEXPOP_ARGS="--size 1600x900" bench/startup.sh   # more options for every run
#
# Prints every run's figure, then the mean, the smallest and the largest.
set -euo pipefail

build=${1:-build}
runs=${2:-10}
display=${STARTUP_DISPLAY:-:44}
exe=$build/apps/hexpop/hexpop
res=$build/res
read -r -a extra <<<"${HEXPOP_ARGS:-}"
[ -x "$exe" ] || { echo "startup.sh: no program at $exe (build first)" >&2; exit 1; }

work=$(mktemp -d)
xvfb=
cleanup() {
    [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

# The seconds of the start-up line in file $1, or nothing yet.
seconds() { sed -n 's/.*start-up: GameMain on screen \([0-9.]*\) s after the process started.*/\1/p' "$1" | head -n 1; }

summary() {  # label, then the figures
    local label=$1
    shift
    printf '%s\n' "$@" | awk -v label="$label" '
        { s += $1; if (NR == 1 || $1 < lo) lo = $1; if (NR == 1 || $1 > hi) hi = $1 }
        END { printf "%s: mean %.3f s, min %.3f s, max %.3f s (%d runs)\n", label, s / NR, lo, hi, NR }'
}

headless=()
for i in $(seq "$runs"); do
    log=$work/headless-$i.log
    "$exe" --headless --frames 2 --res "$res" --save-dir "$work/save-h$i" "${extra[@]}" 2>"$log" >/dev/null
    s=$(seconds "$log")
    [ -n "$s" ] || { echo "startup.sh: no start-up line headless:" >&2; cat "$log" >&2; exit 1; }
    echo "headless run $i: $s s"
    headless+=("$s")
done

if DISPLAY=$display xdpyinfo >/dev/null 2>&1; then
    echo "startup.sh: display $display is taken; name a free one with STARTUP_DISPLAY" >&2
    exit 1
fi
Xvfb "$display" -screen 0 1600x1000x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
for _ in $(seq 50); do
    DISPLAY=$display xdpyinfo >/dev/null 2>&1 && break
    sleep 0.1
done

window=()
for i in $(seq "$runs"); do
    log=$work/window-$i.log
    DISPLAY=$display SDL_VIDEODRIVER=x11 "$exe" --res "$res" --save-dir "$work/save-w$i" "${extra[@]}" 2>"$log" >/dev/null &
    game=$!
    s=
    for _ in $(seq 100); do  # up to 10 s
        s=$(seconds "$log")
        [ -n "$s" ] && break
        sleep 0.1
    done
    kill "$game" 2>/dev/null
    wait "$game" 2>/dev/null || true
    [ -n "$s" ] || { echo "startup.sh: no start-up line in a window:" >&2; cat "$log" >&2; exit 1; }
    echo "window run $i: $s s"
    window+=("$s")
done

summary "headless" "${headless[@]}"
summary "window (Xvfb, x11)" "${window[@]}"
