#!/usr/bin/env bash
# Installs the built game into a fresh prefix (one with a space in its name,
# as a home folder may have) and checks it as a desktop would use it: the
# menu entry and the metainfo pass their validators, the icon is there in
# every size, and the program the entry starts runs headless from anywhere,
# finding its resources from its own place, also after the tree is moved.
#   InstallTest.sh BUILD_DIR
set -euo pipefail
build=$1
id=com.games.Zafirel
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix="$work/pre fix"
fail() { echo "FAIL: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$prefix" > "$work/install.log" || fail "cmake --install failed"

entry="$prefix/share/applications/$id.desktop"
meta="$prefix/share/metainfo/$id.metainfo.xml"
[ -f "$entry" ] || fail "no menu entry at $entry"
[ -f "$meta" ] || fail "no metainfo at $meta"
desktop-file-validate "$entry" || fail "desktop-file-validate refused $entry"
appstreamcli validate --no-net "$meta" || fail "appstreamcli refused $meta"
grep -qx "Icon=$id" "$entry" || fail "the entry does not name the icon $id"

for n in 16 22 24 32 48 64 128 256 512; do
  icon="$prefix/share/icons/hicolor/${n}x${n}/apps/$id.png"
  [ -f "$icon" ] || fail "no ${n}x${n} icon"
  size=$(identify -format '%wx%h' "$icon") || fail "the ${n}x${n} icon is not a picture"
  [ "$size" = "${n}x${n}" ] || fail "the ${n}x${n} icon is $size"
done
[ -f "$prefix/share/zafirel/Resources/desktop/cursor.png" ] || fail "the resources were not installed"
if find "$prefix" -name '*.part*' | grep -q .; then fail "a temporary file was installed"; fi

# The program as the entry names it (the entry quotes a path with a space).
exec_line=$(sed -n 's/^Exec=//p' "$entry")
program=$(eval "printf '%s' $exec_line")
[ "$program" = "$prefix/bin/zafirel" ] || fail "Exec names '$program'"
[ -x "$program" ] || fail "$program is not executable"

# Started from elsewhere, as a menu does, with the build tree out of sight.
. "$(dirname "$0")/StartsInstalled.sh"
starts_installed "$program" "$prefix" "$work/data"
mv "$prefix" "$work/moved"
starts_installed "$work/moved/bin/zafirel" "$work/moved" "$work/data2"
echo "install: passed"
