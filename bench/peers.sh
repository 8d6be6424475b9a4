#!/usr/bin/env bash
# Hexpop beside Frozen Bubble and XBubble, in one run on one Xvfb (no GPU):
# the CPU, frames, threads and memory of each at its main menu and in a game
# left alone, Hexpop's also with its pause dialog open over a still level, the
# start-up of each to its complete main menu, Hexpop's headless start-up and
# the peak memory of a 20-level session. Prints a table and writes it as JSON
# (and the table beside it, .txt).
#
#   bench/peers.sh [-o FILE.json] [-s SECONDS] [-d :DISPLAY]
#
# -o: the JSON file (default bench/results/dev-<cores>core-<arch>-peers.json),
# -s: seconds each idle phase is measured (default 20), -d: the X display it
# starts (default :93; one no other X server uses). HEXPOP_ARGS: extra
# arguments for the windowed Hexpop (e.g. "--renderer software"); SDL_*
# variables of the environment reach the programs and are recorded; BUILD_DIR:
# the build (default build, after ./dev.sh build); PEERS_SHOTS=DIR keeps a
# picture of every phase there. It installs the programs and tools it needs
# (Debian packages) when they are missing, and ends every process it started.
#
# Each program is played as a player would, from its own menu with keys or
# the mouse: Frozen Bubble "Start 1P game", "Play default levelset" (a run
# of its own: left alone, its menu turns into a demo game); XBubble
# "Single Player", the first handicap, fire; Hexpop PLAY, the level-start
# panel's Play (level 1 of a fresh save), then Escape for the pause dialog.
set -euo pipefail
cd "$(dirname "$0")/.."

BUILD_DIR=${BUILD_DIR:-build}
IDLE=20
DISPLAY_NUM=:93
OUT=bench/results/dev-$(nproc)core-$(uname -m)-peers.json
while getopts o:s:d: opt; do
  case $opt in
    o) OUT=$OPTARG ;;
    s) IDLE=$OPTARG ;;
    d) DISPLAY_NUM=$OPTARG ;;
    *) sed -n 9p "$0" >&2; exit 2 ;;
  esac
done
SDL_SETTINGS=$(env | grep '^SDL_' | sort | tr '\n' ' ' | sed 's/ $//' || true)  # before this script sets its own
json_text() { printf '%s' "$1" | sed 's/[\\"]/\\&/g'; }
HEXPOP=$BUILD_DIR/apps/hexpop/hexpop
WATCH=$BUILD_DIR/bench/hexpop-screen-watch
WALK=$BUILD_DIR/tests/game/game_walk
for f in "$HEXPOP" "$WATCH" "$WALK"; do
  [ -x "$f" ] || { echo "peers.sh: $f is missing: run ./dev.sh build first" >&2; exit 1; }
done

# [SECTION] Tools and peers
PACKAGES=(xvfb xdotool imagemagick time frozen-bubble xbubble)
missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo=sudo
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq -o DPkg::Lock::Timeout=300 "${missing[@]}"
fi

# [SECTION] The screen and the clean-up
SCRATCH=$(mktemp -d /tmp/hexpop-peers.XXXXXX)
STARTED=()
# stop PID: ends a process this script started (TERM; KILL when it is still
# there after 5 s: Frozen Bubble ignores TERM in its menus) and forgets it.
stop() {
  kill "$1" 2>/dev/null || true
  for _ in $(seq 50); do
    case $(sed 's/^.*) //' "/proc/$1/stat" 2>/dev/null | cut -c1) in "" | Z) break ;; esac
    sleep 0.1
  done
  kill -KILL "$1" 2>/dev/null || true
  wait "$1" 2>/dev/null || true
  local left=()
  for pid in "${STARTED[@]}"; do [ "$pid" = "$1" ] || left+=("$pid"); done
  STARTED=("${left[@]}")
}
cleanup() {
  for pid in "${STARTED[@]}"; do stop "$pid"; done
  rm -rf "$SCRATCH"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

if [ -e "/tmp/.X${DISPLAY_NUM#:}-lock" ]; then
  echo "peers.sh: display $DISPLAY_NUM is taken; choose another with -d" >&2
  exit 1
fi
SCREEN=1600x1000x24
mkdir -p "$SCRATCH/fb"
Xvfb "$DISPLAY_NUM" -screen 0 $SCREEN -nolisten tcp -fbdir "$SCRATCH/fb" >"$SCRATCH/xvfb.log" 2>&1 &
STARTED+=($!)
export DISPLAY=$DISPLAY_NUM
FB=$SCRATCH/fb/Xvfb_screen0
for _ in $(seq 50); do [ -s "$FB" ] && xdotool getmouselocation >/dev/null 2>&1 && break; sleep 0.1; done
[ -s "$FB" ] || { echo "peers.sh: Xvfb did not start:" >&2; cat "$SCRATCH/xvfb.log" >&2; exit 1; }
cp "$FB" "$SCRATCH/empty.xwd"
export SDL_AUDIODRIVER=dummy  # no sound device under Xvfb; Frozen Bubble and Hexpop then play silently
PEER_HOME=$SCRATCH/home       # the peers' settings and scores stay out of the user's home
mkdir -p "$PEER_HOME"

# [SECTION] Measuring a process
TICK=$(getconf CLK_TCK)
now() { date +%s.%N; }
ticks() { sed 's/^.*) //' "$1" | awk '{print $12 + $13}'; }  # utime + stime of a /proc stat file
status_kb() { awk -v k="$2:" '$1 == k {print $2}' "/proc/$1/status"; }
ROWS=$SCRATCH/rows  # program phase cpu main fps threads rss_kb
STARTS=$SCRATCH/starts  # program first complete

# measure NAME PHASE PID [FRAMELOG]: CPU of the process (all its threads) and
# of its main thread over IDLE seconds of no input, frames presented per
# second (from Hexpop's frame log), threads and resident memory at the end.
measure() {
  local name=$1 phase=$2 pid=$3 frames=${4:-}
  local t0 c0 m0 t1 c1 m1 fps="-"
  [ -d "/proc/$pid" ] || { echo "peers.sh: $name ended before its $phase phase" >&2; exit 1; }
  t0=$(now) c0=$(ticks "/proc/$pid/stat") m0=$(ticks "/proc/$pid/task/$pid/stat")
  sleep "$IDLE"
  t1=$(now) c1=$(ticks "/proc/$pid/stat") m1=$(ticks "/proc/$pid/task/$pid/stat")
  if [ -n "$frames" ] && [ -f "$frames" ]; then  # a build without the frame log has no file
    fps=$(awk -v a="$t0" -v b="$t1" '$1 > a && $1 <= b {n += $2} END {printf "%.1f", n / (b - a)}' "$frames")
  fi
  awk -v n="$name" -v p="$phase" -v t="$TICK" -v dt="$(awk -v a="$t0" -v b="$t1" 'BEGIN {print b - a}')" \
    -v c="$((c1 - c0))" -v m="$((m1 - m0))" -v f="$fps" -v th="$(status_kb "$pid" Threads)" \
    -v r="$(status_kb "$pid" VmRSS)" 'BEGIN {printf "%s %s %.1f %.1f %s %s %s\n", n, p, c / t / dt * 100, m / t / dt * 100, f, th, r}' >>"$ROWS"
  [ -z "${PEERS_SHOTS:-}" ] || { mkdir -p "$PEERS_SHOTS"; convert "xwd:$FB" "$PEERS_SHOTS/$name-$phase.png"; }
}

# launch NAME LOG COMMAND...: starts the program on the empty screen and
# watches its start-up for 7 s; sets PID. start LOG COMMAND... only starts it.
start() {
  local log=$1
  shift
  "$@" >"$log" 2>&1 &
  PID=$!
  STARTED+=("$PID")
}
launch() {
  local name=$1 t0
  shift
  t0=$(now)
  start "$@"
  echo "$name $("$WATCH" "$FB" "$SCRATCH/empty.xwd" "$t0" 7)" >>"$STARTS"
}

window() {  # the window whose name matches, waiting for it
  local w
  for _ in $(seq 50); do
    w=$(xdotool search --name "$1" 2>/dev/null | head -1 || true)
    [ -z "$w" ] || { echo "$w"; return; }
    sleep 0.1
  done
  echo "peers.sh: no window '$1'" >&2
  exit 1
}
keys() {  # WINDOW KEY...: each key, then 1.5 s for the screen it opens
  local w=$1
  shift
  xdotool windowfocus --sync "$w"
  for k in "$@"; do xdotool key "$k" && sleep 1.5; done
}
finish() {  # NAME PID: the run's peak resident memory, then it ends
  echo "$1 $(status_kb "$2" VmHWM)" >>"$SCRATCH/peaks"
  stop "$2"
}

# [SECTION] The three programs
echo "Hexpop (window) ..."
read -r -a extra <<<"${HEXPOP_ARGS:-}"
launch hexpop "$SCRATCH/hexpop.log" env HEXPOP_FRAME_LOG="$SCRATCH/frames.log" \
  "$HEXPOP" --res "$BUILD_DIR/res" --save-dir "$SCRATCH/hexpop-save" "${extra[@]}"
hexpop=$PID
measure hexpop menu "$hexpop" "$SCRATCH/frames.log"
w=$(window '^Hexpop$')
xdotool mousemove --window "$w" 640 420 click 1  # PLAY (1280x720 window)
sleep 3
xdotool mousemove --window "$w" 640 638 click 1  # the level-start panel's Play
sleep 6                                           # the countdown
measure hexpop level "$hexpop" "$SCRATCH/frames.log"
keys "$w" Escape
sleep 2
measure hexpop dialog "$hexpop" "$SCRATCH/frames.log"
finish hexpop "$hexpop"

# Frozen Bubble left alone at its menu starts a demo game after a while, and
# keys then end the demo instead of choosing: its game is a second run.
echo "Frozen Bubble ..."
frozen=(env HOME="$PEER_HOME" /usr/games/frozen-bubble --no-fullscreen)
launch frozen-bubble "$SCRATCH/frozen-bubble.log" "${frozen[@]}"
measure frozen-bubble menu "$PID"
finish frozen-bubble "$PID"
start "$SCRATCH/frozen-bubble-2.log" "${frozen[@]}"
w=$(window '^Frozen-Bubble')
sleep 3
keys "$w" Return Return
sleep 3
measure frozen-bubble game "$PID"
finish frozen-bubble "$PID"

echo "XBubble ..."
launch xbubble "$SCRATCH/xbubble.log" env HOME="$PEER_HOME" /usr/games/xbubble
xb=$PID
measure xbubble menu "$xb"
keys "$(window '^XBubble')" Return Return Return
sleep 3
measure xbubble game "$xb"
finish xbubble "$xb"

# [SECTION] Hexpop headless: start-up and a 20-level session
echo "Hexpop headless ..."
headless=()
for _ in 1 2 3 4 5; do
  t0=$(now)
  SDL_VIDEODRIVER=dummy "$HEXPOP" --headless --frames 1 --res "$BUILD_DIR/res" >/dev/null 2>&1 ||
    echo "peers.sh: the headless start-up failed" >&2
  headless+=("$(awk -v a="$t0" -v b="$(now)" 'BEGIN {printf "%.3f", b - a}')")
done
SDL_VIDEODRIVER=dummy /usr/bin/time -f "peak %M" -o "$SCRATCH/session.peak" \
  "$WALK" --gtest_filter='*LongSession*' >"$SCRATCH/session.log" 2>&1 ||
  { echo "peers.sh: the session's test failed:" >&2; grep -B2 -A8 Failure "$SCRATCH/session.log" >&2 || true; }
session_peak=$(awk '/^peak/ {print $2}' "$SCRATCH/session.peak")
session_levels=$(grep -c '^after level' "$SCRATCH/session.log" || true)
session_first=$(awk '/^after level 1:/ {print $4}' "$SCRATCH/session.log")
session_last=$(awk '/^after level/ {v = $4} END {print v}' "$SCRATCH/session.log")
[ -n "$session_peak" ] && [ -n "$session_first" ] || session_peak=null session_first=null session_last=null

# [SECTION] Report
LOAD=$(cut -d' ' -f1-3 /proc/loadavg)  # other work on the machine, minutes 1, 5 and 15
cpu_of() { awk -v n="$1" -v p="$2" '$1 == n && $2 == p {print $3}' "$ROWS"; }
PEAKS=$SCRATCH/peak-of-each  # the larger of a program's runs, in the order they ran
awk '!($1 in m) {order[++n] = $1} $2 > m[$1] {m[$1] = $2} END {for (i = 1; i <= n; ++i) print order[i], m[order[i]]}' \
  "$SCRATCH/peaks" >"$PEAKS"
peak_of() { awk -v n="$1" '$1 == n {print $2}' "$PEAKS"; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN {if (b > 0) printf "%.2f", a / b; else print "-"}'; }
mb() { awk -v k="$1" 'BEGIN {printf "%.1f", k / 1024}'; }
{
  echo "Hexpop beside its peers, $(date -u +%Y-%m-%dT%H:%M:%SZ), $(nproc) cores (load $LOAD), Xvfb $SCREEN, HEXPOP_ARGS='${HEXPOP_ARGS:-}'${SDL_SETTINGS:+, $SDL_SETTINGS}"
  echo "CPU: % of one core over ${IDLE} s without input (/proc/PID/stat: all threads; main: the main thread);"
  echo "frames/s: frames Hexpop presented (HEXPOP_FRAME_LOG), - where the program cannot tell."
  echo "Frozen Bubble's menu left alone turns into its demo game for a few seconds now and then: its menu row includes that."
  printf "%-14s %-7s %7s %7s %9s %8s %8s\n" program phase "CPU %" "main %" frames/s threads "RSS MB"
  while read -r n p c m f th r; do
    printf "%-14s %-7s %7s %7s %9s %8s %8s\n" "$n" "$p" "$c" "$m" "$f" "$th" "$(mb "$r")"
  done <"$ROWS"
  echo
  echo "Start-up to the complete main menu in a window: the Xvfb screen sampled every 20 ms from the process's"
  echo "start (every 4th pixel of every 4th row); first: the first sample that differs from the empty screen;"
  echo "complete: from there on no 0.1 s changes the picture more than the steady animation of the last 2 s"
  echo "of a 7 s watch does (give or take 2 % of the window's area)."
  printf "%-14s %8s %10s\n" program "first s" "complete s"
  awk '{for (i = 2; i <= NF; ++i) {split($i, kv, "="); v[kv[1]] = kv[2]}
        printf "%-14s %8s %10s\n", $1, v["first"], v["complete"]}' "$STARTS"
  echo
  echo "Peak resident memory (VmHWM) of each program's windowed runs, MB:"
  while read -r n k; do printf "  %-14s %8s\n" "$n" "$(mb "$k")"; done <"$PEAKS"
  echo "Hexpop headless start-up (--headless --frames 1: process start to the first main-menu frame, and exit), s: ${headless[*]}"
  echo "Hexpop $session_levels-level session (game_walk's long session: headless, software renderer, through the real"
  echo "screens, nothing drawn): peak $(mb "$session_peak") MB, resident after level 1 $(mb "$session_first") MB, after the last $(mb "$session_last") MB"
  echo "Ratios hexpop/frozen-bubble: CPU at the menu $(ratio "$(cpu_of hexpop menu)" "$(cpu_of frozen-bubble menu)"), in a level/game $(ratio "$(cpu_of hexpop level)" "$(cpu_of frozen-bubble game)"), peak memory $(ratio "$(peak_of hexpop)" "$(peak_of frozen-bubble)")"
} | tee "${OUT%.json}.txt"

{
  echo "{"
  echo "  \"date\": \"$(date -u +%Y-%m-%dT%H:%M:%SZ)\", \"cpus\": $(nproc), \"load_avg\": [${LOAD// /, }], \"screen\": \"Xvfb $SCREEN\","
  echo "  \"hexpop_args\": \"$(json_text "${HEXPOP_ARGS:-}")\", \"sdl_settings\": \"$(json_text "$SDL_SETTINGS")\", \"idle_seconds\": $IDLE,"
  echo "  \"phases\": ["
  awk '{printf "%s    {\"program\": \"%s\", \"phase\": \"%s\", \"cpu_percent\": %s, \"main_thread_percent\": %s, \"frames_per_second\": %s, \"threads\": %s, \"rss_kb\": %s}", (NR > 1 ? ",\n" : ""), $1, $2, $3, $4, ($5 == "-" ? "null" : $5), $6, $7} END {print ""}' "$ROWS"
  echo "  ],"
  echo "  \"startup\": ["
  awk '{for (i = 2; i <= NF; ++i) {split($i, kv, "="); v[kv[1]] = kv[2]}
        printf "%s    {\"program\": \"%s\", \"first_s\": %s, \"complete_s\": %s, \"window_share\": %s, \"animation_share\": %s}", (NR > 1 ? ",\n" : ""), $1, v["first"], v["complete"], v["window"], v["animation"]} END {print ""}' "$STARTS"
  echo "  ],"
  echo "  \"peak_rss_kb\": {$(awk '{printf "%s\"%s\": %s", (NR > 1 ? ", " : ""), $1, $2}' "$PEAKS")},"
  echo "  \"hexpop_headless_startup_s\": [$(IFS=,; echo "${headless[*]}")],"
  echo "  \"hexpop_session\": {\"levels\": $session_levels, \"peak_rss_kb\": $session_peak, \"rss_after_first_kb\": $session_first, \"rss_after_last_kb\": $session_last}"
  echo "}"
} >"$OUT"
echo "Written: $OUT and ${OUT%.json}.txt"
