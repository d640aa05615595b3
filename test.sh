#!/usr/bin/env bash
# Installs what is missing, builds, runs every test; non-zero on any failure.
#   ./test.sh           the whole suite (a few minutes)
#   ./test.sh --long    also the long soak and fuzz runs
#   ./test.sh -L board  passes the rest to ctest (one area)
set -euo pipefail
cd "$(dirname "$0")"
. tools/deps.sh
zafirel_install_deps

CTEST_ARGS=()
for a in "$@"; do
  case "$a" in
    --long) export ZAFIREL_LONG=1 ;;
    *) CTEST_ARGS+=("$a") ;;
  esac
done

zafirel_build
export SDL_AUDIODRIVER=dummy
jobs=$(nproc)
# Window tests need an X server: run the suite under a virtual one.
xvfb-run -a -s "-screen 0 1280x1024x24" \
  ctest --test-dir build --output-on-failure --timeout 600 -j "$jobs" "${CTEST_ARGS[@]}"
