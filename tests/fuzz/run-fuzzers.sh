#!/usr/bin/env bash
# Builds the libFuzzer tree with clang (address and undefined-behaviour
# sanitizers on) and runs each fuzz target for a set time over a working copy
# of its corpus, the committed seeds included.
#   run-fuzzers.sh SOURCE_DIR TREE_DIR TARGET...
# Runs only when ZAFIREL_LONG=1 (./test.sh --long); exits 77 (skipped) else.
# ZAFIREL_FUZZ_SECONDS sets the time per target (default 60). An input that
# breaks a target is kept in TREE_DIR/artifacts/ and the script fails.
set -euo pipefail
if [ "${ZAFIREL_LONG:-0}" != "1" ]; then
  echo "fuzz runs are long: set ZAFIREL_LONG=1 (./test.sh --long)"
  exit 77
fi
src=$1 tree=$2
shift 2
seconds=${ZAFIREL_FUZZ_SECONDS:-60}
jobs=${ZAFIREL_FUZZ_BUILD_JOBS:-4}

if [ ! -f "$tree/build.ninja" ]; then
  cmake -S "$src" -B "$tree" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DZAFIREL_FUZZ=ON -DZAFIREL_BENCH=OFF
fi
cmake --build "$tree" --target fuzzers -j "$jobs"

mkdir -p "$tree/artifacts"
# RapidJSON's own header trips clang's pointer-overflow check on every parse
# (Debian's copy, not our code): that one report is left out.
export UBSAN_OPTIONS="suppressions=$src/tests/fuzz/ubsan.supp:print_stacktrace=1:halt_on_error=1"
status=0
for target in "$@"; do
  work="$tree/corpus/$target"
  mkdir -p "$work"
  echo "fuzz: $target for ${seconds}s"
  if ! "$tree/tests/fuzz_$target" -max_total_time="$seconds" -print_final_stats=1 \
      -artifact_prefix="$tree/artifacts/$target-" "$work" "$src/tests/fuzz/corpus/$target"; then
    echo "fuzz: $target broke a promise; the input is in $tree/artifacts/"
    status=1
  fi
done
exit $status
