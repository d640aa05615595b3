#!/usr/bin/env bash
# Builds SDL2, SDL2_image, SDL2_ttf, SDL2_mixer and the libraries under them
# (and the game's own tinyxml2 and RapidJSON) for the browser, with Debian's emscripten, from Debian's source packages of
# the versions the desktop build links. Emscripten's own SDL "ports" are
# downloaded at build time from elsewhere, which these machines cannot reach.
#
#   web/build-deps.sh          builds what is missing; prints the prefix last
#
# The result goes to a cache folder outside the clone, reused by every clone
# on the machine while the versions, this script and emscripten stay the same:
#   ${ZAFIREL_WEB_CACHE:-${XDG_CACHE_HOME:-~/.cache}/zafirel-web}/deps-<key>/
# The sources come through an apt sources list of the build's own (deb-src
# entries beside the system's deb ones), never the system's, so the machine's
# apt set-up is left as it was. ZAFIREL_JOBS caps the parallel compiles (4).
# web/README.md says what each library is built with and why.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
cache=${ZAFIREL_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/zafirel-web}
jobs=${ZAFIREL_JOBS:-4}
# Where a node other than Debian's comes first on PATH, emcc's optimizer still
# finds Debian's acorn this way; Debian's frozen cache must not be moved.
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
unset EM_CACHE

say() { echo "build-deps: $*" >&2; }

# Source package, then the desktop's binary package whose version is built.
LIBS="zlib:zlib1g
libpng1.6:libpng16-16
libjpeg-turbo:libjpeg62-turbo
freetype:libfreetype6
libsdl2:libsdl2-2.0-0
libsdl2-image:libsdl2-image-2.0-0
libsdl2-ttf:libsdl2-ttf-2.0-0
libsdl2-mixer:libsdl2-mixer-2.0-0
tinyxml2:libtinyxml2-9
rapidjson:rapidjson-dev"

for tool in emcmake emcc dpkg-source apt-get cmake ninja; do
  command -v "$tool" >/dev/null || { say "$tool is missing (tools/deps.sh installs it)"; exit 1; }
done

# The versions wanted: those of the desktop's installed libraries.
declare -A wanted
for entry in $LIBS; do
  src=${entry%%:*}
  bin=${entry#*:}
  version=$(dpkg-query -W -f='${source:Version}' "$bin" 2>/dev/null || true)
  [ -n "$version" ] || { say "$bin is not installed: the desktop's packages come first"; exit 1; }
  wanted[$src]=$version
done

emver=$(emcc --version | head -1)
key=$( {
  for entry in $LIBS; do echo "${entry%%:*} ${wanted[${entry%%:*}]}"; done
  echo "$emver"
  cat "$0"
} | sha256sum | cut -c1-16)
prefix=$cache/deps-$key
if [ -f "$prefix/.complete" ]; then
  say "reusing $prefix"
  echo "$prefix"
  exit 0
fi

mkdir -p "$cache"
# One build at a time per cache (two clones building at once would share it).
exec 9>"$cache/.lock"
flock 9
if [ -f "$prefix/.complete" ]; then
  echo "$prefix"
  exit 0
fi
started=$(date +%s)

# ---- the sources, through a sources list of our own ----------------------
apt_dir=$cache/apt
mkdir -p "$apt_dir/parts" "$apt_dir/lists/partial" "$apt_dir/archives/partial"
: >"$apt_dir/parts/zafirel-src.sources"
for f in /etc/apt/sources.list.d/*.sources; do
  [ -f "$f" ] || continue
  # The same archives, suites and keys as the system's, as deb-src.
  sed -n 's/^Types:.*\bdeb\b.*/Types: deb-src/;p' "$f" >>"$apt_dir/parts/zafirel-src.sources"
  echo >>"$apt_dir/parts/zafirel-src.sources"
done
if [ -f /etc/apt/sources.list ]; then
  sed -n 's/^deb \(.*\)/deb-src \1/p' /etc/apt/sources.list >"$apt_dir/parts/zafirel-src.list"
fi
APT_OPTS=(-o Dir::Etc::SourceList=/dev/null -o "Dir::Etc::SourceParts=$apt_dir/parts"
  -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache=$apt_dir" -o APT::Sandbox::User=root)
say "reading the source indexes"
apt-get "${APT_OPTS[@]}" update -qq

work=$cache/build-$key
rm -rf "$cache"/build-*
mkdir -p "$work/dl" "$work/src"
versions_built=""
for entry in $LIBS; do
  src=${entry%%:*}
  version=${wanted[$src]}
  chosen=$version
  offered=$(apt-cache "${APT_OPTS[@]}" showsrc "$src" | sed -n 's/^Version: //p')
  if ! grep -qxF "$version" <<<"$offered"; then
    # A security update may have replaced the desktop's revision in the
    # archive: take the newest revision of the same upstream version.
    upstream=${version%-*}
    chosen=$(while read -r v; do [ "${v%-*}" = "$upstream" ] && echo "$v"; done <<<"$offered" | sort -V | tail -1)
    [ -n "$chosen" ] || { say "no source of $src $upstream in the archive"; exit 1; }
    say "$src $version is no longer in the archive; building $chosen (same upstream version)"
  fi
  (cd "$work/dl" && apt-get "${APT_OPTS[@]}" source --download-only -qq "$src=$chosen" >/dev/null 2>&1) ||
    { say "could not fetch the source of $src $chosen"; exit 1; }
  dsc=$(ls "$work/dl/${src}_${chosen#*:}.dsc")
  (cd "$work/src" && dpkg-source --no-check -x "$dsc" "$src" >/dev/null)
  versions_built="$versions_built$src $chosen"$'\n'
done

# ---- the builds ------------------------------------------------------------
mkdir -p "$prefix"
common=(-G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix"
  -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix"
  -DBUILD_SHARED_LIBS=OFF -DCMAKE_POSITION_INDEPENDENT_CODE=OFF
  # The configure checks' programs run in node. emcmake's default passes a
  # flag newer nodes refuse (every check then "returns" node's exit status
  # 9), and this emscripten's loader takes node's built-in fetch for a
  # browser's and fails to read the .wasm beside it (status 7).
  "-DCMAKE_CROSSCOMPILING_EMULATOR=$(command -v node);--no-experimental-fetch")
build() {
  local name=$1
  shift
  local t0
  t0=$(date +%s)
  say "building $name"
  emcmake cmake -S "$work/src/$name" -B "$work/obj/$name" "${common[@]}" "$@" >"$work/$name.log" 2>&1 ||
    { tail -30 "$work/$name.log" >&2; exit 1; }
  cmake --build "$work/obj/$name" -j "$jobs" >>"$work/$name.log" 2>&1 || { tail -30 "$work/$name.log" >&2; exit 1; }
  cmake --install "$work/obj/$name" >>"$work/$name.log" 2>&1 || { tail -30 "$work/$name.log" >&2; exit 1; }
  say "$name built in $(($(date +%s) - t0)) s"
}

# zlib's own configure: its CMake file wants a Windows resource that the
# Debian source leaves out, and builds a shared library regardless.
t0=$(date +%s)
say "building zlib"
(cd "$work/src/zlib" && emconfigure ./configure --static --prefix="$prefix" &&
  emmake make -j "$jobs" libz.a && emmake make install) >"$work/zlib.log" 2>&1 ||
  { tail -30 "$work/zlib.log" >&2; exit 1; }
say "zlib built in $(($(date +%s) - t0)) s"
build libpng1.6 -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
  -DPNG_HARDWARE_OPTIMIZATIONS=OFF -DZLIB_ROOT="$prefix" -Dld-version-script=OFF
build libjpeg-turbo -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_SIMD=OFF -DWITH_TURBOJPEG=OFF \
  -DWITH_ARITH_ENC=OFF -DWITH_JAVA=OFF
# FreeType's own copy of zlib would clash with the one above at the link.
build freetype -DFT_REQUIRE_ZLIB=ON -DZLIB_ROOT="$prefix" -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON \
  -DFT_DISABLE_BROTLI=ON
build libsdl2 -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_TESTS=OFF \
  -DSDL_HAPTIC=OFF -DSDL_SENSOR=OFF -DSDL_POWER=OFF -DSDL_HIDAPI=OFF -DSDL_LOCALE=OFF -DSDL_MISC=OFF
build libsdl2-image -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_TESTS=OFF -DSDL2IMAGE_VENDORED=OFF \
  -DSDL2IMAGE_DEPS_SHARED=OFF -DSDL2IMAGE_BACKEND_STB=OFF -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_JPG=ON \
  -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_BMP=OFF -DSDL2IMAGE_GIF=OFF -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_LBM=OFF \
  -DSDL2IMAGE_PCX=OFF -DSDL2IMAGE_PNM=OFF -DSDL2IMAGE_QOI=OFF -DSDL2IMAGE_SVG=OFF -DSDL2IMAGE_TGA=OFF \
  -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF -DSDL2IMAGE_XCF=OFF -DSDL2IMAGE_XPM=OFF -DSDL2IMAGE_XV=OFF \
  -DSDL2IMAGE_JPG_SAVE=OFF
build libsdl2-ttf -DSDL2TTF_SAMPLES=OFF -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF
build libsdl2-mixer -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_DEPS_SHARED=OFF \
  -DSDL2MIXER_CMD=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_OPUS=OFF \
  -DSDL2MIXER_VORBIS=OFF -DSDL2MIXER_MP3=ON -DSDL2MIXER_MP3_DRMP3=ON -DSDL2MIXER_MP3_MPG123=OFF \
  -DSDL2MIXER_WAVE=ON

# The game's own two: the particle files' XML reader and the JSON headers.
build tinyxml2 -Dtinyxml2_BUILD_TESTING=OFF -DBUILD_TESTING=OFF
build rapidjson -DRAPIDJSON_BUILD_DOC=OFF -DRAPIDJSON_BUILD_EXAMPLES=OFF -DRAPIDJSON_BUILD_TESTS=OFF \
  -DRAPIDJSON_BUILD_THIRDPARTY_GTEST=OFF

printf '%s' "$versions_built" >"$prefix/VERSIONS"
echo "$emver" >>"$prefix/VERSIONS"
rm -rf "$work"
# Older builds (other versions) are of no more use to this machine.
for old in "$cache"/deps-*; do
  [ "$old" = "$prefix" ] || rm -rf "$old"
done
touch "$prefix/.complete"
say "built in $(($(date +%s) - started)) s into $prefix"
echo "$prefix"
