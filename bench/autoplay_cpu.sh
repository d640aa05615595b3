#!/usr/bin/env bash
# The CPU of headless autoplay: the bot plays seeded games of both modes as
# fast as the machine allows for a number of the game's 0.02 s ticks, and
# /usr/bin/time says what the whole process used. Target: 180 000 ticks
# under 1 s of CPU.
#
#   bench/autoplay_cpu.sh [TICKS]      (default 180000; SEED=1 by default)
#
# Each mode runs twice: at the default frame step (1/60 s, the frames of a
# 60 Hz window, where a tick comes every other frame: 2 x TICKS frames) and
# at --frame-step 0.02 (a tick every frame).
set -euo pipefail
cd "$(dirname "$0")/.."
ticks=${1:-180000}
seed=${SEED:-1}
game=build/zafirel
[ -x "$game" ] || { echo "autoplay_cpu: $game is missing (./test.sh builds it)" >&2; exit 1; }
[ -x /usr/bin/time ] || { echo "autoplay_cpu: /usr/bin/time is missing (./test.sh installs it)" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
printf "%-8s %-6s %8s %8s %7s %7s %6s %7s  %s\n" mode step frames ticks cpu_s wall_s MB games target
status=0
for mode in classic timing; do
  for step in 1/60 0.02; do
    frames=$((ticks * 2))
    [ "$step" = 0.02 ] && frames=$ticks
    rm -rf "$work/data"
    /usr/bin/time -f "%U %S %e %M" -o "$work/time" "$game" --headless --autoplay --mode "$mode" \
      --seed "$seed" --games 1000000 --frames "$frames" --frame-step "$step" --data-dir "$work/data/" \
      >"$work/report.json" 2>"$work/log" || true
    read -r user system wall rss <"$work/time"
    # The first "ticks" of the report is the run's; the games' own follow it.
    got=$(grep -o '"ticks":[0-9]*' "$work/report.json" | head -1 | cut -d: -f2)
    played=$(grep -o '"games_finished":[0-9]*' "$work/report.json" | cut -d: -f2)
    verdict=$(awk -v u="$user" -v s="$system" -v t="$got" -v want="$ticks" 'BEGIN {
      if (t != want) print "ran " t " ticks, not " want; else if (u + s < 1.0) print "met"; else print "MISSED" }')
    [ "$verdict" = met ] || status=1
    awk -v m="$mode" -v st="$step" -v f="$frames" -v t="$got" -v u="$user" -v s="$system" -v w="$wall" \
      -v r="$rss" -v g="$played" -v v="$verdict" 'BEGIN {
      printf "%-8s %-6s %8d %8d %7.2f %7.2f %6.1f %7d  %s\n", m, st, f, t, u + s, w, r / 1024, g, v }'
  done
done
exit $status
