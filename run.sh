#!/usr/bin/env bash
# Installs what is missing, builds, and starts the game. Arguments go to the
# game: ./run.sh --headless --frames 100
#   ./run.sh --web [PORT]  builds the web build and serves it, with the
#                    promotion service, on http://127.0.0.1:8080/ (or PORT)
#   ./run.sh --deb   makes the Debian package build/package/zafirel_*.deb
set -euo pipefail
cd "$(dirname "$0")"
. tools/deps.sh
# Playing needs only the game: a fresh tree is configured without the tests,
# the benchmarks and the Java side; a tree ./test.sh configured is used as it is.
export ZAFIREL_CMAKE_ARGS="$ZAFIREL_PLAY_CMAKE_ARGS" ZAFIREL_KEEP_CONFIGURED=1
case "${1:-}" in
  --web)
    shift
    zafirel_install_deps web
    zafirel_build --target promo-server
    web/build.sh
    port=${1:-8080}
    echo "Zafirel in a page: http://127.0.0.1:$port/ (Ctrl-C stops the server)"
    exec ./build/promo-server --page build-web/page --port "$port"
    ;;
  --deb)
    zafirel_install_deps play
    zafirel_build --target zafirel
    cpack -G DEB --config build/CPackConfig.cmake -B build/package
    ls build/package/zafirel_*.deb
    exit 0
    ;;
esac
zafirel_install_deps play
zafirel_build --target zafirel
exec ./build/zafirel "$@"
