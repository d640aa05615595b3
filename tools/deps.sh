# Sourced by run.sh and test.sh: installs the Debian packages the project needs
# when any is missing. As root through apt-get, otherwise through sudo; without
# either it prints the one line to run and stops.
#
# Building and playing (./run.sh): the compiler and CMake, SDL2 and its
# image, font and sound libraries, libcurl, RapidJSON, tinyxml2, the asset
# tool's cairo and LAME, its fonts, xdg-utils for the store links, and Xlib
# (what the window does without a window manager).
ZAFIREL_PLAY_PACKAGES="build-essential cmake ninja-build pkg-config \
libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev libcurl4-openssl-dev \
rapidjson-dev libtinyxml2-dev libcairo2-dev libmp3lame-dev \
fonts-liberation2 fonts-bebas-neue fonts-leckerli-one xdg-utils libx11-dev"
# The tests and the benchmarks (./test.sh) add: GoogleTest, Google Benchmark,
# cpp-httplib (the loopback servers), the JDK (the Java side and the JNI
# tests), Xvfb with its base fonts, ImageMagick and xdotool (the window tests), clang and its
# sanitizer and fuzzer runtimes, clang-format, time, git, the desktop
# entry's and metainfo's validators, and openbox (a window manager for the
# window tests that need one).
ZAFIREL_TEST_PACKAGES="libgtest-dev libgmock-dev libbenchmark-dev libcpp-httplib-dev openjdk-17-jdk-headless \
xvfb xauth xfonts-base imagemagick xdotool clang clang-format libclang-rt-14-dev time git \
desktop-file-utils appstream openbox"
# A tree configured for playing only: the game, its assets and the
# promotion server when cpp-httplib is there.
ZAFIREL_PLAY_CMAKE_ARGS="-DZAFIREL_TESTS=OFF -DZAFIREL_BENCH=OFF -DZAFIREL_JAVA=OFF"

# The web build's tools (./test.sh --web, ./run.sh --web): Debian's emscripten
# (with its clang, lld, binaryen and node), dpkg-dev for the source packages
# of SDL and its libraries, cpp-httplib for the promotion server that serves
# the page, Chromium and the Python DevTools driver's websockets and Pillow
# (for its screenshots), brotli for the figures of what a first visit
# transfers.
ZAFIREL_WEB_PACKAGES="emscripten dpkg-dev libcpp-httplib-dev chromium python3-websockets python3-pil python3 brotli"

# zafirel_install_deps play|test|web: the packages for playing, for playing
# and testing, or for playing and the web build with its suite.
zafirel_install_deps() {
  local wanted="$ZAFIREL_PLAY_PACKAGES"
  case "${1:-test}" in
    play) ;;
    test) wanted="$wanted $ZAFIREL_TEST_PACKAGES" ;;
    web) wanted="$wanted $ZAFIREL_WEB_PACKAGES" ;;
    *) echo "zafirel_install_deps: play, test or web, not '$1'" >&2; return 2 ;;
  esac
  local missing=""
  local p
  for p in $wanted; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
      missing="$missing $p"
    fi
  done
  [ -z "$missing" ] && return 0
  echo "Installing missing packages:$missing"
  local apt="env DEBIAN_FRONTEND=noninteractive apt-get"
  if [ "$(id -u)" -eq 0 ]; then
    $apt update -qq && $apt install -y --no-install-recommends $missing || return 1
  elif command -v sudo >/dev/null 2>&1; then
    sudo $apt update -qq && sudo $apt install -y --no-install-recommends $missing || return 1
  else
    echo "Please run as root:"
    echo "  apt-get install -y --no-install-recommends$missing"
    return 1
  fi
}

# Configures (first time, or when the options changed) and builds into
# build/, or into $ZAFIREL_BUILD_DIR with the extra CMake options in
# $ZAFIREL_CMAKE_ARGS (after the defaults: everything on). Warnings are
# errors when CI is set. With ZAFIREL_KEEP_CONFIGURED set, a tree already
# configured is built as it is, whatever its options.
zafirel_build() {
  local dir="${ZAFIREL_BUILD_DIR:-build}"
  if [ -n "${ZAFIREL_KEEP_CONFIGURED:-}" ] && [ -f "$dir/build.ninja" ]; then
    cmake --build "$dir" "$@"
    return
  fi
  local werror=OFF
  [ -n "${CI:-}" ] && werror=ON
  # The options' defaults are given, so that a tree once configured for
  # playing only takes the tests back when test.sh configures it again.
  local options="-DZAFIREL_WERROR=$werror -DZAFIREL_TESTS=ON -DZAFIREL_BENCH=ON -DZAFIREL_JAVA=ON ${ZAFIREL_CMAKE_ARGS:-}"
  if [ ! -f "$dir/build.ninja" ] || [ "$(cat "$dir/.options" 2>/dev/null)" != "$options" ]; then
    # shellcheck disable=SC2086 # the options are words
    cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo $options || return 1
    echo "$options" > "$dir/.options"
  fi
  cmake --build "$dir" "$@"
}
