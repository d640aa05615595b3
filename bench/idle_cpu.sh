#!/usr/bin/env bash
# The idle cost of a still screen: runs a program in a virtual X display for
# 20 seconds and prints the CPU time it used. A still menu should cost a few
# percent of one core at most: the loop sleeps between frames and draws only
# frames where something changed.
#
#   bench/idle_cpu.sh [PROGRAM [ARGS...]]     (IDLE_SECONDS=20 by default)
#
# Without a program: build/bench/render_demo (a still scene), else build/zafirel.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${IDLE_SECONDS:-20}
if [ $# -gt 0 ]; then
  program=("$@")
elif [ -x build/bench/render_demo ]; then
  program=(build/bench/render_demo)
else
  program=(build/zafirel)
fi
for tool in xvfb-run /usr/bin/time timeout; do
  command -v "$tool" >/dev/null || { echo "idle_cpu: $tool is missing (./test.sh installs it)" >&2; exit 1; }
done
report=$(mktemp)
trap 'rm -f "$report"' EXIT
# SIGINT reaches SDL as a quit request, so the program ends normally.
xvfb-run -a -s "-screen 0 1280x1024x24" \
  /usr/bin/time -v -o "$report" timeout -s INT "$seconds" "${program[@]}" >/dev/null 2>&1 || true
user=$(awk -F': ' '/User time/ {print $2}' "$report")
system=$(awk -F': ' '/System time/ {print $2}' "$report")
if [ -z "$user" ]; then
  echo "idle_cpu: no timing report; did ${program[0]} run?" >&2
  exit 1
fi
awk -v u="$user" -v s="$system" -v t="$seconds" -v p="${program[*]}" 'BEGIN {
  cpu = u + s
  printf "%s: %.2f CPU seconds in %d s (user %.2f, system %.2f) = %.1f%% of one core\n", p, cpu, t, u, s, 100 * cpu / t
}'
