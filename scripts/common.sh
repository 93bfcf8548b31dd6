# Installs the Debian packages the build, the tests and the program need,
# skipping those already present, and builds the program. Sourced by the scripts.

TRIVIA_PACKAGES=(
  cmake ninja-build g++ pkg-config
  qt6-base-dev libgl-dev libqt6svg6
  # The charts' CMake files need Qt's OpenGL ones, which Debian ships apart.
  qt6-charts-dev libqt6opengl6-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libyaml-cpp-dev
  # Spell checking: Enchant with an English dictionary that works out of the box.
  libenchant-2-dev hunspell-en-us
  clang libclang-rt-14-dev
  libx11-dev
  # The editor reads the font configuration beside its start.
  libfontconfig-dev
  xvfb xauth xdotool x11-utils imagemagick
  fonts-dejavu-core fonts-liberation
  desktop-file-utils libxml2-utils shared-mime-info dpkg-dev
)

ensure_packages() {
  local missing=()
  local pkg
  for pkg in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
      missing+=("$pkg")
    fi
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# Installs what is missing and builds the editor and the checker in build/release.
build_release_program() {
  ensure_packages "${TRIVIA_PACKAGES[@]}"
  cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DTRIVIA_BUILD_TESTS=OFF
  cmake --build build/release -j "$(nproc)" --target quembar-trivia quembar-trivia-check quembar-trivia-convert
}
