#!/usr/bin/env bash
# Installs what is missing, builds, and starts the game. Arguments go to the
# game: ./run.sh --headless --frames 100
set -euo pipefail
cd "$(dirname "$0")"
. tools/deps.sh
zafirel_install_deps
zafirel_build --target zafirel
exec ./build/zafirel "$@"
