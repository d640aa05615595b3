#!/usr/bin/env bash
# The bot playing in a real window for a long while (ten minutes by
# default), under Xvfb: the peak memory of the whole run from
# /usr/bin/time -v, the resident memory sampled as it goes (a figure that
# keeps climbing is a leak), the CPU, the games played and the frame rate.
#
#   bench/window_soak.sh [--minutes M] [--mode classic|timing] [--renderer R] [--every S]
#   ZAFIREL_BIN=other/zafirel bench/window_soak.sh ...   (another build)
#
# Needs a built tree (./test.sh or ./run.sh builds it).
set -euo pipefail
cd "$(dirname "$0")/.."

minutes=10
mode=classic
renderer=auto
every=60
while [ $# -gt 0 ]; do
  case "$1" in
    --minutes) minutes=$2; shift 2 ;;
    --mode) mode=$2; shift 2 ;;
    --renderer) renderer=$2; shift 2 ;;
    --every) every=$2; shift 2 ;;
    *) echo "usage: bench/window_soak.sh [--minutes M] [--mode classic|timing] [--renderer R] [--every S]" >&2; exit 2 ;;
  esac
done

game=${ZAFIREL_BIN:-build/zafirel}  # another build to compare: ZAFIREL_BIN=path
[ -x "$game" ] || { echo "window_soak: $game is missing; build first (./test.sh)" >&2; exit 1; }
for tool in xvfb-run /usr/bin/time timeout awk; do
  command -v "$tool" >/dev/null || { echo "window_soak: $tool is missing (tools/deps.sh installs it)" >&2; exit 1; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export SDL_AUDIODRIVER=dummy
seconds=$(awk -v m="$minutes" 'BEGIN { printf "%d", m * 60 }')

# The game under time, under timeout; the sampler finds the game by its
# command line, which begins with the game and holds its own data folder.
data="$work/data"
xvfb-run -a -s "-screen 0 1280x1024x24" /usr/bin/time -v -o "$work/time" \
  timeout -s INT "$seconds" "$game" --data-dir "$data" --seed 7 --renderer "$renderer" \
  --autoplay --mode "$mode" --games 1000000 >"$work/out" 2>"$work/log" &
runner=$!
echo "minute  rss_MB"
start=$(date +%s)
pid=""
while kill -0 "$runner" 2>/dev/null; do
  sleep "$every"
  [ -n "$pid" ] && [ -d "/proc/$pid" ] || pid=$(pgrep -f -- "^$game --data-dir $data " | head -1 || true)
  [ -n "$pid" ] || continue
  rss=$(awk '/^VmRSS:/ { printf "%.1f", $2 / 1024 }' "/proc/$pid/status" 2>/dev/null || true)
  [ -n "$rss" ] && awk -v t=$(($(date +%s) - start)) -v r="$rss" 'BEGIN { printf "%6.1f  %6s\n", t / 60, r }'
done
wait "$runner" || true

cpu=$(awk -F': ' '/User time/ {u = $2} /System time/ {s = $2} END {printf "%.1f", u + s}' "$work/time")
peak=$(awk -F': ' '/Maximum resident/ {printf "%.1f", $2 / 1024}' "$work/time")
frames=$(grep -o '"frames":[0-9]*' "$work/out" | head -1 | cut -d: -f2 || true)
wall=$(grep -o '"wall_s":[0-9.]*' "$work/out" | head -1 | cut -d: -f2 || true)
games=$(grep -o '"games_finished":[0-9]*' "$work/out" | head -1 | cut -d: -f2 || true)
fps=$(awk -v f="${frames:-0}" -v w="${wall:-0}" 'BEGIN { if (w > 0) printf "%.1f", f / w; else print "-" }')
echo
echo "$minutes min of --autoplay --mode $mode in a window ($(grep -m1 '^Renderer: ' "$work/log" | cut -c1-60 || echo "renderer ?")...)"
echo "peak memory ${peak} MB, CPU ${cpu} s, ${frames:-?} frames (${fps} per second), ${games:-?} games finished"
grep -h "^Application: " "$work/log" | tail -1 || true
