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
# the program links, every one of them a package this machine has.
dpkg-deb --field "$deb" Package | grep -qx zafirel || fail "the package is not named zafirel"
[ "$(dpkg-deb --field "$deb" Section)" = games ] || fail "the package is not in the games section"
depends=$(dpkg-deb --field "$deb" Depends)
for lib in libsdl2-2.0-0 libsdl2-image-2.0-0 libsdl2-ttf-2.0-0 libsdl2-mixer-2.0-0 libcurl4 libtinyxml2-9; do
  grep -q "\b$lib\b" <<<"$depends" || fail "Depends does not name $lib: $depends"
done
for name in $(tr ',|' '\n\n' <<<"$depends" | sed 's/(.*//; s/ //g' | grep .); do
  dpkg-query -W -f='${Status}' "$name" 2>/dev/null | grep -q "install ok installed" ||
    fail "Depends names $name, which is not installed here"
done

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
data="$work/data"
(cd / && SDL_AUDIODRIVER=dummy "$root/usr/bin/zafirel" --headless --frames 30 --data-dir "$data") \
  > "$work/run.out" 2> "$work/run.err" || { cat "$work/run.err" >&2; fail "the installed program exited $?"; }
grep -q "resources $root/usr/bin/../share/zafirel/Resources/" "$work/run.err" ||
  { cat "$work/run.err" >&2; fail "the installed program did not take the resources beside it"; }
grep -q "Application: 30 frames" "$work/run.err" || fail "the installed program did not run its frames"
grep -qi "error" "$work/run.err" && { cat "$work/run.err" >&2; fail "the installed program logged an error"; }
[ -f "$data/UserDefault.json" ] || fail "the installed program wrote no settings"
echo "package: $(basename "$deb") passed"
