#!/usr/bin/env bash
# Whole-process figures of the game in a real window, under Xvfb, as a player
# would run it: for each renderer, CPU and peak memory over a still menu, the
# play screen at rest (an idle hint shows after 10 s and bobs for 3.5 s;
# started at once with --mode classic, and by a click on CLASSIC), and
# the bot playing a timed game (with its frame rate); when the window shows,
# its first picture and the first frame of the menu. gweled's play screen is
# measured in the same run when the package is there or can be installed.
# Each figure is the median of --runs runs.
#
#   bench/window_bench.sh [--runs N] [--seconds S] [--renderers "software accelerated"] [--no-peer]
#   ZAFIREL_BIN=other/zafirel bench/window_bench.sh ...   (another build, its Resources beside it)
#
# Needs a built tree (./test.sh or ./run.sh builds it). CPU is user + system
# time from /usr/bin/time -v, which also gives the peak resident memory;
# window times come from build/bench/window_watch, which watches the window
# from the X server's side. The still menu is also measured once the start
# has settled (the CPU of its seconds 5 to 5 + S, all threads, from
# /proc/PID/task/*/schedstat), the play screen at rest in a fullscreen
# window, and build/bench/sdl_floor gives the floor: when a window of the
# same size shows with SDL alone, and what presenting a patch of the
# experience bar's size 60 times a second costs.
set -euo pipefail
cd "$(dirname "$0")/.."

runs=3
seconds=20
renderers="software accelerated"
peer=1
while [ $# -gt 0 ]; do
  case "$1" in
    --runs) runs=$2; shift 2 ;;
    --seconds) seconds=$2; shift 2 ;;
    --renderers) renderers=$2; shift 2 ;;
    --no-peer) peer=0; shift ;;
    *) echo "usage: bench/window_bench.sh [--runs N] [--seconds S] [--renderers LIST] [--no-peer]" >&2; exit 2 ;;
  esac
done

game=${ZAFIREL_BIN:-build/zafirel}
watch=build/bench/window_watch
floor=build/bench/sdl_floor
for need in "$game" "$watch" "$floor"; do
  [ -x "$need" ] || { echo "window_bench: $need is missing; build first (./test.sh)" >&2; exit 1; }
done
for tool in xvfb-run /usr/bin/time timeout awk; do
  command -v "$tool" >/dev/null || { echo "window_bench: $tool is missing (tools/deps.sh installs it)" >&2; exit 1; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# No sound device here: the silent driver, as the tests use.
export SDL_AUDIODRIVER=dummy
xvfb() { xvfb-run -a -s "-screen 0 1280x1024x24" "$@"; }

median() { sort -g | awk '{v[NR] = $1} END {if (NR == 0) print "-"; else if (NR % 2) print v[(NR + 1) / 2]; else printf "%.3f\n", (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }
cpu_of() { awk -F': ' '/User time/ {u = $2} /System time/ {s = $2} END {printf "%.2f\n", u + s}' "$1"; }
rss_of() { awk -F': ' '/Maximum resident/ {printf "%.1f\n", $2 / 1024}' "$1"; }

# One timed run of the game: CPU seconds, peak MB, and its closing log line.
#   timed NAME RENDERER [GAME ARGS...]
# A NAME ending in "click" starts the game as a player does (and as gweled
# is started below): a click on CLASSIC 0.7 s after the window shows.
timed() {
  local name=$1 renderer=$2
  shift 2
  local data="$work/data-$name-$renderer-$RANDOM" front=()
  case "$name" in
    *click) front=("$watch" --no-pictures --click 216,280,700 --wait --timeout $((seconds + 10)) --) ;;
  esac
  xvfb "${front[@]}" /usr/bin/time -v -o "$work/time" timeout -s INT "$seconds" \
    "$game" --data-dir "$data" --seed 5 --renderer "$renderer" "$@" >"$work/out" 2>"$work/log" || true
  echo "$(cpu_of "$work/time") $(rss_of "$work/time")" >>"$work/$name-$renderer.fig"
  grep -h "^Application: " "$work/log" | tail -1 >>"$work/$name-$renderer.lines"
  if [ "$name" = bot ]; then
    # Frames per second of the bot's run, from its summary.
    grep -o '"frames":[0-9]*,.*"wall_s":[0-9.]*' "$work/out" | head -1 |
      awk -F'[:,]' '{f = $2; w = $NF; if (w > 0) printf "%.1f\n", f / w}' >>"$work/bot-$renderer.fps"
  fi
}

# The still menu once the start has settled: the game's CPU (every thread)
# over S seconds from its fifth.
settled() { # RENDERER
  local renderer=$1 data="$work/data-settled-$1-$RANDOM"
  xvfb timeout -s INT $((seconds + 6)) "$game" --data-dir "$data" --seed 5 --renderer "$renderer" \
    >/dev/null 2>&1 &
  local runner=$! pid="" k
  for k in $(seq 100); do
    pid=$(pgrep -f -- "^$game --data-dir $data " | head -1 || true)
    [ -n "$pid" ] && break
    sleep 0.05
  done
  sample() { cat /proc/"$pid"/task/*/schedstat 2>/dev/null | awk '{ns += $1} END {printf "%.0f\n", ns}'; }
  sleep 5
  local from to
  from=$(sample)
  sleep "$seconds"
  to=$(sample)
  wait "$runner" || true
  [ -n "$pid" ] && awk -v a="$from" -v b="$to" 'BEGIN {printf "%.3f\n", (b - a) / 1e9}' >>"$work/settled-$renderer.fig"
}

declare -A chosen
for renderer in $renderers; do
  # What auto picks here, and the still menu as the watcher must find it.
  xvfb "$game" --data-dir "$work/ref-$renderer" --seed 5 --renderer "$renderer" \
    --screenshot "$work/menu-$renderer.png" --screenshot-frame 30 --frames 30 >/dev/null 2>&1 || true
  for k in $(seq "$runs"); do
    timed menu "$renderer"
    timed play "$renderer" --mode classic
    timed playclick "$renderer"
    timed bot "$renderer" --autoplay --mode timing
    timed full "$renderer" --mode classic --fullscreen
    settled "$renderer"
    xvfb "$watch" --settle 500 --timeout 10 --match "$work/menu-$renderer.png" -- \
      "$game" --data-dir "$work/start-$renderer-$k" --seed 5 --renderer "$renderer" >>"$work/start-$renderer.fig" 2>/dev/null || true
  done
done
auto=$(xvfb "$game" --data-dir "$work/auto" --seed 5 --frames 2 2>&1 | grep -m1 "^Renderer: " || true)

# The floor: SDL alone, a window of the game's size, and a patch the size of
# the part of the experience bar that changes, presented 60 times a second.
for k in $(seq "$runs"); do
  xvfb "$watch" --settle 300 --timeout 10 -- "$floor" --window 432 720 --seconds 2 >>"$work/floor-start.fig" 2>/dev/null || true
  xvfb /usr/bin/time -v -o "$work/time" "$floor" --patch 432 720 85 24 --seconds "$seconds" >/dev/null 2>&1 || true
  echo "$(cpu_of "$work/time") $(rss_of "$work/time")" >>"$work/floor.fig"
done

figure() { # FILE COLUMN: the median of one column
  [ -s "$1" ] && awk -v c="$2" '{print $c}' "$1" | median || echo "-"
}
start_figure() { # KEY RENDERER
  [ -s "$work/start-$2.fig" ] && grep -o "$1=[-0-9.]*" "$work/start-$2.fig" | cut -d= -f2 | median || echo "-"
}

# gweled side by side: its play screen ("Normal" clicked on its welcome
# screen), its window times, in a fresh home with a silent sound card.
peer_cpu="-" peer_rss="-" peer_visible="-" peer_first="-"
if [ "$peer" = 1 ]; then
  if [ ! -x /usr/games/gweled ]; then
    apt="env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends gweled"
    if [ "$(id -u)" -eq 0 ]; then $apt >/dev/null 2>&1 || true
    elif command -v sudo >/dev/null; then sudo $apt >/dev/null 2>&1 || true
    fi
  fi
  if [ -x /usr/games/gweled ]; then
    home="$work/gweled-home"
    mkdir -p "$home"
    printf 'pcm.!default { type null }\nctl.!default { type hw card 0 }\n' >"$home/.asoundrc"
    for k in $(seq "$runs"); do
      rm -rf "$home/.config" "$home/.local"
      HOME=$home xvfb "$watch" --no-pictures --click 50,178,700 --wait --timeout $((seconds + 10)) -- \
        /usr/bin/time -v -o "$work/time" timeout -s INT "$seconds" /usr/games/gweled >/dev/null 2>&1 || true
      echo "$(cpu_of "$work/time") $(rss_of "$work/time")" >>"$work/gweled.fig"
      rm -rf "$home/.config" "$home/.local"
      HOME=$home xvfb "$watch" --settle 500 --timeout 10 -- /usr/games/gweled >>"$work/gweled-start.fig" 2>/dev/null || true
    done
    peer_cpu=$(figure "$work/gweled.fig" 1)
    peer_rss=$(figure "$work/gweled.fig" 2)
    peer_visible=$(grep -o "window_visible_ms=[-0-9.]*" "$work/gweled-start.fig" | cut -d= -f2 | median)
    peer_first=$(grep -o "first_picture_ms=[-0-9.]*" "$work/gweled-start.fig" | cut -d= -f2 | median)
  else
    echo "window_bench: gweled is not installed and could not be; no side-by-side figures" >&2
  fi
fi

echo "Zafirel window figures, $seconds s runs, medians of $runs ($(date -u +%Y-%m-%d), $(nproc) cores)"
echo "auto here: ${auto:-unknown}"
echo
printf '| %-42s |' "figure"
for renderer in $renderers; do printf ' %-12s |' "$renderer"; done
[ "$peer" = 1 ] && printf ' %-10s |' "gweled"
echo
printf '|%s|' "--------------------------------------------"
for renderer in $renderers; do printf '%s|' "--------------"; done
[ "$peer" = 1 ] && printf '%s|' "------------"
echo
row() { # LABEL PEER VALUES...
  local label=$1 peerv=$2
  shift 2
  printf '| %-42s |' "$label"
  for v in "$@"; do printf ' %-12s |' "$v"; done
  [ "$peer" = 1 ] && printf ' %-10s |' "$peerv"
  echo
}
vals() { local out=(); for r in $renderers; do out+=("$("$@" "$r")"); done; echo "${out[@]}"; }
col() { figure "$work/$1-$3.fig" "$2"; } # NAME COLUMN RENDERER
fps_of() { [ -s "$work/bot-$1.fps" ] && median <"$work/bot-$1.fps" || echo "-"; }
settled_of() { [ -s "$work/settled-$1.fig" ] && median <"$work/settled-$1.fig" || echo "-"; }
floor_cpu=$(figure "$work/floor.fig" 1)
floor_rss=$(figure "$work/floor.fig" 2)
floor_visible=$(grep -o "window_visible_ms=[-0-9.]*" "$work/floor-start.fig" 2>/dev/null | cut -d= -f2 | median)
row "still menu: CPU s" "-" $(vals col menu 1)
row "still menu, once settled: CPU s in $seconds s" "-" $(vals settled_of)
row "play at rest, --mode classic: CPU s" "-" $(vals col play 1)
row "play at rest, CLASSIC clicked: CPU s" "$peer_cpu" $(vals col playclick 1)
row "play at rest, fullscreen 1280x1024: CPU s" "-" $(vals col full 1)
row "bot playing (timing): CPU s" "-" $(vals col bot 1)
row "bot playing: frames per second" "-" $(vals fps_of)
row "peak memory, --mode classic: MB" "-" $(vals col play 2)
row "peak memory, CLASSIC clicked: MB" "$peer_rss" $(vals col playclick 2)
row "peak memory, bot playing: MB" "-" $(vals col bot 2)
row "peak memory, fullscreen at rest: MB" "-" $(vals col full 2)
row "window visible after start: ms" "$peer_visible" $(vals start_figure window_visible_ms)
row "first picture in it: ms" "$peer_first" $(vals start_figure first_picture_ms)
row "first frame of the menu: ms" "-" $(vals start_figure matched_ms)
row "windows mapped (1 = made once)" "-" $(vals start_figure maps)
echo
echo "The floor, SDL alone (build/bench/sdl_floor): a 432 x 720 window visible after ${floor_visible:--} ms;"
echo "an 85 x 24 patch presented 60 times a second for $seconds s: ${floor_cpu} s of CPU, peak ${floor_rss} MB."
echo
echo "Closing lines of the last runs:"
for renderer in $renderers; do
  for name in menu play playclick bot full; do
    [ -s "$work/$name-$renderer.lines" ] && echo "  $renderer $name: $(tail -1 "$work/$name-$renderer.lines")"
  done
done
