#!/usr/bin/env bash
# Builds the game for the browser into build-web/page/ (the page, zafirel.js,
# zafirel.wasm and zafirel.data), with Debian's emscripten:
#   1. SDL2 and its libraries from Debian's sources (web/build-deps.sh, once
#      per machine while their versions stay),
#   2. the assets by the desktop build's asset tool (build/Resources),
#   3. the engine, the game and the page with emcmake.
# ZAFIREL_JOBS caps the parallel compiles (4 by default); CI=1 makes warnings
# errors, as in the desktop build. The tools come from tools/deps.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
. tools/deps.sh
jobs=${ZAFIREL_JOBS:-4}
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
unset EM_CACHE

deps=$(ZAFIREL_JOBS=$jobs web/build-deps.sh | tail -1)
zafirel_build -j "$jobs" --target assets

werror=OFF
[ -n "${CI:-}" ] && werror=ON
dir=build-web
options="-DZAFIREL_WEB_DEPS=$deps -DZAFIREL_WEB_RESOURCES=$PWD/build/Resources -DZAFIREL_WERROR=$werror"
if [ ! -f "$dir/build.ninja" ] || [ "$(cat "$dir/.options" 2>/dev/null)" != "$options" ]; then
  # shellcheck disable=SC2086 # the options are words
  emcmake cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release $options \
    "-DCMAKE_CROSSCOMPILING_EMULATOR=$(command -v node);--no-experimental-fetch"
  echo "$options" >"$dir/.options"
fi
cmake --build "$dir" -j "$jobs"
echo "web build: $PWD/$dir/page/"
