# Installs the Debian packages Dabbleton needs to build, play and test, when any is missing.
# Sourced by scripts/play and scripts/test.

DAB_PACKAGES=(
  build-essential cmake ninja-build pkg-config git clang-format lld
  libgtest-dev libgmock-dev libbenchmark-dev
  libsdl2-dev libsdl2-ttf-dev libsdl2-mixer-dev libsdl2-image-dev
  fonts-dejavu-core fonts-noto-color-emoji fonts-noto-core fonts-noto-cjk
  libfribidi-dev libicu-dev
  libsqlite3-dev nlohmann-json3-dev libmimalloc-dev libpng-dev
  espeak-ng libespeak-ng-dev
  libcurl4-openssl-dev libsecret-1-dev libglib2.0-dev
  libboost-dev libsodium-dev libpq-dev
  xvfb xauth xdg-utils openbox
  dbus python3-dbusmock
)

dab_missing_packages() {
  local missing=()
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  echo "${missing[@]}"
}

dab_install_packages() {
  local missing
  missing=$(dab_missing_packages "$@")
  [ -z "$missing" ] && return 0
  local sudo=""
  if [ "$(id -u)" -ne 0 ]; then
    command -v sudo >/dev/null || { echo "dabbleton: need root or sudo to install: $missing" >&2; return 1; }
    sudo="sudo"
  fi
  echo "dabbleton: installing $missing" >&2
  $sudo apt-get update -qq || return 1
  # shellcheck disable=SC2086
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends $missing >/dev/null || return 1
}

# Configures and builds one preset; the build directory is build/<preset>.
dab_build() {
  local preset=$1; shift
  cmake --preset "$preset" >/dev/null || return 1
  cmake --build --preset "$preset" "$@" || return 1
}
