#!/usr/bin/env bash
# Installs the Debian packages Veltrop needs to build, run and test, when any is missing.
# Usage: scripts/deps.sh [run|test]
set -euo pipefail
mode=${1:-run}
pkgs=(cmake ninja-build g++ pkg-config
      qt6-base-dev qt6-base-dev-tools libqt6opengl6-dev libqt6sql6-ibase libgl-dev libglu1-mesa-dev
      firebird3.0-server-core firebird3.0-utils libfbclient2 firebird-dev
      libpcre2-dev libcurl4-openssl-dev)
if [ "$mode" = test ]; then
  pkgs+=(libgtest-dev libgmock-dev googletest libbenchmark-dev xvfb xauth
         python3-ezdxf libgeos-dev poppler-utils clang libclang-rt-14-dev binutils
         libgl1-mesa-dri fonts-dejavu-core)
fi
if [ "$mode" = run ]; then
  pkgs+=(xvfb xauth)
fi
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO=sudo
  $SUDO apt-get update
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y "${missing[@]}"
fi
# The npm reader of DXF files that the outside checks use (npm's dxf-parser).
if [ "$mode" = test ]; then
  npm_dir=${VELTROP_NPM_DIR:-$HOME/.cache/veltrop/npm}
  if [ ! -f "$npm_dir/node_modules/dxf-parser/package.json" ]; then
    command -v npm >/dev/null 2>&1 || {
      SUDO=""
      [ "$(id -u)" -eq 0 ] || SUDO=sudo
      $SUDO apt-get update
      DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y nodejs npm
    }
    mkdir -p "$npm_dir"
    npm install --prefix "$npm_dir" --no-audit --no-fund dxf-parser@1.1.2
  fi
fi
