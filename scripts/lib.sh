# Shared by scripts/test and scripts/run: packages, the Wine prefix, the virtual display.
# shellcheck shell=bash

TARNIX_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
export WINEDEBUG=${WINEDEBUG:--all}
export WINEPREFIX=${WINEPREFIX:-${XDG_CACHE_HOME:-$HOME/.cache}/tarnix-wine}
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}

TARNIX_PACKAGES=(cmake ninja-build g++ clang libgtest-dev libgmock-dev googletest libbenchmark-dev
  g++-mingw-w64-x86-64-posix wine wine64 xvfb xauth imagemagick libstb-dev lua5.1)

# Installs what is missing; quiet when everything is there.
ensure_packages() {
  local missing=() p
  for p in "${TARNIX_PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo=sudo
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
}

# Boots the Wine prefix once (about 15 s); later runs reuse it.
ensure_wine_prefix() {
  [ -f "$WINEPREFIX/system.reg" ] && return 0
  echo "Booting the Wine prefix in $WINEPREFIX (once)"
  mkdir -p "$WINEPREFIX"
  xvfb-run -a wineboot -u </dev/null >/dev/null 2>&1
  wineserver -w
}

# GoogleTest for the Windows build: Debian's sources (googletest package) cross-built once with the
# project's toolchain and installed into build/deps/mingw, where the windows preset finds it.
ensure_windows_gtest() {
  local prefix="$TARNIX_ROOT/build/deps/mingw" work="$TARNIX_ROOT/build/deps/googletest-mingw"
  [ -f "$prefix/lib/cmake/GTest/GTestConfig.cmake" ] && return 0
  echo "Building GoogleTest for Windows into $prefix (once)"
  cmake -S /usr/src/googletest -B "$work" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$TARNIX_ROOT/cmake/mingw-w64.cmake" -DCMAKE_INSTALL_PREFIX="$prefix" \
    -Dgtest_force_shared_crt=OFF -Dgtest_disable_pthreads=OFF >/dev/null &&
    cmake --build "$work" -j"$(nproc)" >/dev/null && cmake --install "$work" >/dev/null
}

# Configures and builds one preset. It configures every time (a second or two when nothing changed),
# so that a change of the presets or of the options given here always reaches the build folder.
build_preset() {
  local preset=$1; shift
  local dir="$TARNIX_ROOT/build/$preset"
  if [ "$preset" = windows ]; then ensure_windows_gtest || return 1; fi
  cmake --preset "$preset" -S "$TARNIX_ROOT" -DTARNIX_WERROR=ON "$@" >/dev/null || return 1
  cmake --build "$dir" -j"$(nproc)"
}
