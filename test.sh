#!/usr/bin/env bash
# Installs what is missing, builds, runs every test; non-zero on any failure.
#   ./test.sh             the whole suite (a few minutes), then the soak's short
#                         form under the address and undefined-behaviour
#                         sanitizers, built in build-sanitize/
#   ./test.sh --long      also the long soak and fuzz runs
#   ./test.sh --sanitize  the suite built with the address and undefined-
#                         behaviour sanitizers, in build-sanitize/ (the window
#                         tests, which measure a real display, are left out),
#                         then the soak there
#   ./test.sh --no-soak   the whole suite without the closing sanitizer soak
#                         (CI runs it once, with --sanitize)
#   ./test.sh --web       the web build (web/build.sh) and its suite in headless
#                         Chromium (web/tests/page_suite.py), installing their
#                         tools first (emscripten, chromium, ...: tools/deps.sh)
#   ./test.sh -L board    passes the rest to ctest (one area)
# ZAFIREL_JOBS=4 ./test.sh limits the build and the tests to 4 jobs at once.
set -euo pipefail
cd "$(dirname "$0")"
. tools/deps.sh
zafirel_install_deps test

CTEST_ARGS=()
sanitize=""
soak=1
web=""
for a in "$@"; do
  case "$a" in
    --long) export ZAFIREL_LONG=1 ;;
    --sanitize) sanitize=1 ;;
    --no-soak) soak="" ;;
    --web) web=1 ;;
    *) CTEST_ARGS+=("$a") ;;
  esac
done

SANITIZE_DIR=build-sanitize
SANITIZE_CMAKE_ARGS="-DZAFIREL_SANITIZE=ON -DZAFIREL_BENCH=OFF"
sanitizer_env() {
  # Library leaks we cannot mend are listed in the suppression file; full
  # stacks so that they match; any undefined behaviour fails the test.
  export LSAN_OPTIONS="suppressions=$PWD/tools/sanitize/lsan.supp:fast_unwind_on_malloc=0:print_suppressions=0"
  export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
}

asked=${#CTEST_ARGS[@]}
dir=build
if [ -n "$sanitize" ]; then
  dir=$SANITIZE_DIR
  export ZAFIREL_BUILD_DIR="$dir" ZAFIREL_CMAKE_ARGS="$SANITIZE_CMAKE_ARGS"
  sanitizer_env
  # The soak runs on its own below, with the unwinding it needs.
  CTEST_ARGS=(-LE window -E '^SanitizerSoak[.]' "${CTEST_ARGS[@]}")
fi
# ZAFIREL_JOBS caps the parallel jobs on a shared machine.
jobs=${ZAFIREL_JOBS:-$(nproc)}

if [ -n "$web" ]; then
  zafirel_install_deps web
  # The page's server and the assets come from the desktop's tree.
  zafirel_build -j "$jobs" --target promo-server
  ZAFIREL_JOBS=$jobs web/build.sh
  exec /usr/bin/python3 web/tests/page_suite.py
fi
zafirel_build -j "$jobs"
export SDL_AUDIODRIVER=dummy
# Window tests need an X server: run the suite under a virtual one. By
# default Xvfb starts itself afresh whenever its last client leaves, and a
# test that opens the display in that moment is refused (a third of the
# connections made right after another one closed, on a loaded machine):
# -noreset keeps it up for the whole suite.
xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" \
  ctest --test-dir "$dir" --output-on-failure --timeout 600 -j "$jobs" "${CTEST_ARGS[@]}"

# The whole suite, and every sanitizer run, ends with the soak under the
# sanitizers, in their own tree: games of both modes, the board checked every
# tick, games left and taken up again (its short form; with --long the long one).
if [ -n "$soak" ] && { [ -n "$sanitize" ] || [ "$asked" -eq 0 ]; }; then
  ZAFIREL_BUILD_DIR=$SANITIZE_DIR ZAFIREL_CMAKE_ARGS="$SANITIZE_CMAKE_ARGS" \
    zafirel_build -j "$jobs" --target sanitizer_soak_tests
  # No window in it, so none of the system libraries' leaks the suppressions
  # name: fast unwinding is enough, and many times faster.
  (sanitizer_env && export LSAN_OPTIONS="suppressions=$PWD/tools/sanitize/lsan.supp:print_suppressions=0" &&
    ctest --test-dir "$SANITIZE_DIR" --output-on-failure --timeout 3000 -R '^SanitizerSoak[.]')
fi
