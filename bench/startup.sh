#!/usr/bin/env bash
# The start of the whole process, headless: from exec to the first frame of
# the menu (SDL, the resource tables, the pictures and fonts of the splash
# and the menu), then the process ends. Prints the median of RUNS runs
# (default 20) of the CPU it used and of its wall time, and its peak memory.
# The wall time holds the pacing of the frames before the menu (the splash
# hands over at its first 0.02 s tick, two 60 Hz frames in); the CPU does not.
#
#   bench/startup.sh [PROGRAM]     (default build/zafirel)
set -euo pipefail
cd "$(dirname "$0")/.."
game=${1:-build/zafirel}
runs=${RUNS:-20}
[ -x "$game" ] || { echo "startup: $game is missing (./test.sh builds it)" >&2; exit 1; }
[ -x /usr/bin/time ] || { echo "startup: /usr/bin/time is missing (./test.sh installs it)" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
# Frames until the menu shows: found once, from the log.
frames=0
for n in 1 2 3 4 5 6 8 10 15 20 30; do
  "$game" --headless --frames "$n" --data-dir "$work/probe/" >"$work/probe.log" 2>&1 || true
  if grep -q -- "-> MenuScreen" "$work/probe.log"; then
    frames=$n
    break
  fi
done
[ "$frames" -gt 0 ] || { echo "startup: the menu never showed in 30 frames" >&2; exit 1; }
TIMEFORMAT="%3R %3U %3S"
: >"$work/times"
for i in $(seq "$runs"); do
  # A fresh data folder each time: a first launch, as a new player's.
  rm -rf "$work/data"
  { time /usr/bin/time -f "%M" -o "$work/rss" "$game" --headless --frames "$frames" \
      --data-dir "$work/data/" >/dev/null 2>&1; } 2>>"$work/times"
  cat "$work/rss" >>"$work/rss-all"
done
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
cpu=$(awk '{ print $2 + $3 }' "$work/times" | median)
wall=$(awk '{ print $1 }' "$work/times" | median)
rss=$(sort -n "$work/rss-all" | tail -1)
awk -v n="$runs" -v f="$frames" -v c="$cpu" -v w="$wall" -v r="$rss" 'BEGIN {
  printf "start to the menu (%d frames), median of %d runs: %.0f ms CPU, %.0f ms wall; peak %.1f MB\n",
         f, n, c * 1000, w * 1000, r / 1024 }'
