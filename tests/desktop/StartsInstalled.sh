# Sourced by the install tests (InstallTest.sh, DebPackageTest.sh), which
# set $work and fail(): starts an installed program headless from /, as a
# menu does, with the build tree out of sight, and checks that it took the
# resources beside it (PREFIX/share/zafirel/Resources/, found from its own
# place), ran its frames, logged no error and wrote its settings.
#   starts_installed PROGRAM PREFIX DATA_DIR
starts_installed() {
  local program=$1 prefix=$2 data=$3
  (cd / && SDL_AUDIODRIVER=dummy "$program" --headless --frames 30 --data-dir "$data") \
    > "$work/run.out" 2> "$work/run.err" || { cat "$work/run.err" >&2; fail "$program exited $?"; }
  grep -q "resources $prefix/bin/../share/zafirel/Resources/" "$work/run.err" ||
    { cat "$work/run.err" >&2; fail "$program did not take the resources beside it"; }
  grep -q "Application: 30 frames" "$work/run.err" || fail "$program did not run its frames"
  grep -qi "error" "$work/run.err" && { cat "$work/run.err" >&2; fail "$program logged an error"; }
  [ -f "$data/UserDefault.json" ] || fail "$program wrote no settings"
}
