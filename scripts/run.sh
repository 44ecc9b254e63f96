#!/usr/bin/env bash
# Builds Veltrop and starts it. The program's working folder is build/bin, where it
# opens (and on first start creates) VELTROP.FDB. Without a display it runs under xvfb-run.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/deps.sh" run
VELTROP_BUILD_DIR=${VELTROP_BUILD_DIR:-$root/build} bash "$root/scripts/build.sh" -DVELTROP_BUILD_TESTS=OFF -DVELTROP_BUILD_BENCH=OFF
bin=${VELTROP_BUILD_DIR:-$root/build}/bin
cd "$bin"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1600x1000x24" ./Veltrop "$@"
fi
exec ./Veltrop "$@"
