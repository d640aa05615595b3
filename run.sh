#!/usr/bin/env bash
# Installs what is missing, builds, and starts the game. Arguments go to the
# game: ./run.sh --headless --frames 100
set -euo pipefail
cd "$(dirname "$0")"
. tools/deps.sh
zafirel_install_deps play
# Playing needs only the game: a fresh tree is configured without the tests,
# the benchmarks and the Java side; a tree ./test.sh configured is used as it is.
ZAFIREL_CMAKE_ARGS="$ZAFIREL_PLAY_CMAKE_ARGS" ZAFIREL_KEEP_CONFIGURED=1 zafirel_build --target zafirel
exec ./build/zafirel "$@"
