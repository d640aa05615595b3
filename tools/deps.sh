# Sourced by run.sh and test.sh: installs the Debian packages the project needs
# when any is missing. As root through apt-get, otherwise through sudo; without
# either it prints the one line to run and stops.
ZAFIREL_PACKAGES="build-essential cmake ninja-build pkg-config \
libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev libcurl4-openssl-dev \
rapidjson-dev libtinyxml2-dev libcairo2-dev libmp3lame-dev \
libgtest-dev libgmock-dev libbenchmark-dev libcpp-httplib-dev openjdk-17-jdk-headless \
xvfb xauth xfonts-base imagemagick fonts-liberation2 fonts-bebas-neue fonts-leckerli-one \
clang clang-format libclang-rt-14-dev time git xdg-utils desktop-file-utils appstream xdotool \
openbox libx11-dev"

zafirel_install_deps() {
  local missing=""
  local p
  for p in $ZAFIREL_PACKAGES; do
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
# $ZAFIREL_CMAKE_ARGS. Warnings are errors when CI is set.
zafirel_build() {
  local dir="${ZAFIREL_BUILD_DIR:-build}"
  local werror=OFF
  [ -n "${CI:-}" ] && werror=ON
  local options="-DZAFIREL_WERROR=$werror ${ZAFIREL_CMAKE_ARGS:-}"
  if [ ! -f "$dir/build.ninja" ] || [ "$(cat "$dir/.options" 2>/dev/null)" != "$options" ]; then
    # shellcheck disable=SC2086 # the options are words
    cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo $options || return 1
    echo "$options" > "$dir/.options"
  fi
  cmake --build "$dir" "$@"
}
