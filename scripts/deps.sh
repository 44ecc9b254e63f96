#!/usr/bin/env bash
# Installs the Debian packages Veltrop needs to build, run and test, when any is missing.
# Usage: scripts/deps.sh [run|test]
set -euo pipefail
mode=${1:-run}
pkgs=(cmake ninja-build g++ pkg-config
      qt6-base-dev qt6-base-dev-tools libqt6opengl6-dev libqt6sql6-ibase libgl-dev libglu1-mesa-dev
      qt6-translations-l10n
      firebird3.0-server-core firebird3.0-utils libfbclient2 firebird-dev
      libpcre2-dev libcurl4-openssl-dev libsodium-dev
      libzip-dev libpugixml-dev libfreexl-dev fonts-urw-base35)
if [ "$mode" = test ]; then
  pkgs+=(libgtest-dev libgmock-dev googletest libbenchmark-dev xvfb xauth xdotool
         python3-ezdxf python3-shapely libgeos-dev poppler-utils clang libclang-rt-14-dev binutils
         libgl1-mesa-dri fonts-dejavu-core desktop-file-utils mold)
fi
# The outside DXF reader dxf-parser comes from npm (installed by the test set-up into the
# build folder); Debian's nodejs and npm only where no npm is installed already.
if [ "$mode" = test ] && ! command -v npm >/dev/null 2>&1; then
  pkgs+=(nodejs npm)
fi
if [ "$mode" = run ]; then
  pkgs+=(xvfb xauth)
fi
# Installed without their recommendations: LinuxCNC's G-code interpreter rs274 (the outside
# G-code check) comes in linuxcnc-uspace, which recommends a real-time kernel, OpenCV and
# Qt 5 besides.
lean=()
if [ "$mode" = test ]; then
  lean+=(linuxcnc-uspace)
fi
missing_of() {
  local p
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || echo "$p"
  done
}
mapfile -t missing < <(missing_of "${pkgs[@]}")
mapfile -t missing_lean < <(missing_of ${lean[@]+"${lean[@]}"})
if [ ${#missing[@]} -gt 0 ] || [ ${#missing_lean[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO=sudo
  $SUDO apt-get update
  if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y "${missing[@]}"
  fi
  if [ ${#missing_lean[@]} -gt 0 ]; then
    echo "Installing without recommendations: ${missing_lean[*]}"
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends "${missing_lean[@]}"
  fi
fi
