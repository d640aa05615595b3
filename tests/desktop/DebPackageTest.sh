#!/usr/bin/env bash
# Makes the Debian package from the build (cpack -G DEB), checks what it
# declares and holds, installs it with dpkg into a throwaway root of its own
# (the machine's own dpkg database is never touched) and starts the
# installed program headless from there.
#   DebPackageTest.sh BUILD_DIR
set -euo pipefail
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

(cd "$work" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/out") > "$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log" >&2; fail "cpack failed"; }
deb=$(find "$work/out" -maxdepth 1 -name "zafirel_*.deb" | head -1)
[ -n "$deb" ] || fail "cpack made no zafirel_*.deb"

# What it declares: a games package whose dependencies name the libraries
# the program links and libcurl, which it opens itself (no linker's list
# shows it), each dependency one this machine meets (one of its
# alternatives installed).
dpkg-deb --field "$deb" Package | grep -qx zafirel || fail "the package is not named zafirel"
[ "$(dpkg-deb --field "$deb" Section)" = games ] || fail "the package is not in the games section"
depends=$(dpkg-deb --field "$deb" Depends)
for lib in libsdl2-2.0-0 libsdl2-image-2.0-0 libsdl2-ttf-2.0-0 libsdl2-mixer-2.0-0 libcurl4 libtinyxml2-9; do
  grep -q "\b$lib\b" <<<"$depends" || fail "Depends does not name $lib: $depends"
done
installed() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"; }
while IFS= read -r group; do
  met=""
  for name in $(tr '|' '\n' <<<"$group" | sed 's/(.*//; s/ //g' | grep .); do
    installed "$name" && met=1
  done
  [ -n "$met" ] || fail "Depends names $group, of which nothing is installed here"
done < <(tr ',' '\n' <<<"$depends" | grep .)

# What it holds: the program (stripped), the resources, the menu entry, the
# icon in every size and the metainfo, all under /usr.
dpkg-deb --contents "$deb" > "$work/contents"
for path in ./usr/bin/zafirel ./usr/share/zafirel/Resources/desktop/cursor.png \
  ./usr/share/applications/com.games.Zafirel.desktop ./usr/share/metainfo/com.games.Zafirel.metainfo.xml \
  ./usr/share/icons/hicolor/48x48/apps/com.games.Zafirel.png ./usr/share/icons/hicolor/512x512/apps/com.games.Zafirel.png; do
  grep -q " $path\$" "$work/contents" || fail "the package has no $path"
done
if grep -v " ./usr" "$work/contents" | grep -v " ./$" | grep -q .; then fail "the package puts files outside /usr"; fi

# Installed by dpkg into a root of its own: an empty dpkg database there,
# the dependencies taken as met (they are, on this machine, see above).
root="$work/root"
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates"
touch "$root/var/lib/dpkg/status" "$root/var/lib/dpkg/available"
dpkg --root="$root" --force-depends --force-not-root --log=/dev/null -i "$deb" > "$work/dpkg.log" 2>&1 ||
  { cat "$work/dpkg.log" >&2; fail "dpkg -i failed"; }
dpkg --root="$root" -s zafirel | grep -q "Status: install ok installed" || fail "dpkg does not call it installed"
readelf -S "$root/usr/bin/zafirel" | grep -q "\.symtab\b\|\.debug_info" && fail "the program is not stripped"
grep -qx "Exec=/usr/bin/zafirel" "$root/usr/share/applications/com.games.Zafirel.desktop" ||
  fail "the menu entry does not start /usr/bin/zafirel"
desktop-file-validate "$root/usr/share/applications/com.games.Zafirel.desktop" || fail "the menu entry is refused"

# Started headless from the throwaway root, it finds its resources there.
. "$(dirname "$0")/StartsInstalled.sh"
starts_installed "$root/usr/bin/zafirel" "$root/usr" "$work/data"
echo "package: $(basename "$deb") passed"
