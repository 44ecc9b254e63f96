#!/usr/bin/env bash
# Starts of the program that nobody watches end on their own: a copy of the program in a
# folder without its schema, started in an empty working folder under a time limit, ends
# with a non-zero status and names the missing schema on stderr, for each way a start is
# unattended (Qt's offscreen platform, no display at all, the "--unattended" flag);
# "--version" prints the version and "--help" the options, each ending at once. The program itself, with its schema, on
# the offscreen platform with no X display (no OpenGL there) ends with status 1 and says
# why instead of crashing when its window is shown.
# Usage: check_unattended_start.sh PROGRAM
set -u
program=$(realpath "${1:?program}")
fail=0
bad() { echo "FAIL: $*"; fail=1; }

work=$(realpath "$(mktemp -d)")
trap 'rm -rf "$work"' EXIT
# The program looks for db/ beside itself: a copy in a folder of its own has none (its
# libraries are found through the build RUNPATH).
mkdir -p "$work/bin" "$work/folder" "$work/home" "$work/lock" "$work/runtime"
chmod 700 "$work/runtime"
cp "$program" "$work/bin/Veltrop"
isolated=(env -u LD_PRELOAD HOME="$work/home" XDG_DATA_HOME="$work/home/data" XDG_CONFIG_HOME="$work/home/config"
          XDG_STATE_HOME="$work/home/state" XDG_CACHE_HOME="$work/home/cache" XDG_RUNTIME_DIR="$work/runtime"
          FIREBIRD_LOCK="$work/lock" ASAN_OPTIONS="${ASAN_OPTIONS:-} detect_leaks=0")

start() { # name, then the environment changes and arguments
  local name=$1; shift
  rm -rf "$work/folder"; mkdir -p "$work/folder"
  (cd "$work/folder" && timeout 60 "${isolated[@]}" "$@" >"$work/out" 2>"$work/err")
  local rc=$?
  if [ $rc -eq 124 ]; then bad "$name: still running after 60 s"; return; fi
  [ $rc -ne 0 ] || bad "$name: exited with 0"
  grep -q "No database schema (\*.sql) found in" "$work/err" || { bad "$name: no cause on stderr:"; cat "$work/err"; }
  [ ! -e "$work/folder/VELTROP.FDB" ] || bad "$name: left a VELTROP.FDB"
}
start offscreen QT_QPA_PLATFORM=offscreen "$work/bin/Veltrop"
start flag QT_QPA_PLATFORM=offscreen "$work/bin/Veltrop" --unattended
start no_display env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$work/bin/Veltrop"
if [ -n "${DISPLAY:-}" ]; then
  start flag_with_display "$work/bin/Veltrop" --unattended
fi

# With its schema (the program where it was built), on a platform without OpenGL.
rm -rf "$work/folder"; mkdir -p "$work/folder"
(cd "$work/folder" && timeout 120 "${isolated[@]}" env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=offscreen \
   "$program" --unattended >"$work/out" 2>"$work/err")
rc=$?
if [ $rc -ne 1 ]; then bad "offscreen without OpenGL: exit status $rc, not 1:"; tail -n 5 "$work/err"; fi
grep -q "OpenGL is not available" "$work/err" || { bad "offscreen without OpenGL: no cause on stderr:"; tail -n 5 "$work/err"; }
[ -e "$work/folder/VELTROP.FDB" ] || bad "offscreen without OpenGL: the database was not made"
[ ! -e "$work/folder/VELTROP.FDB.lock" ] || bad "offscreen without OpenGL: the lock file is left"

out=$(cd "$work/folder" && timeout 60 "${isolated[@]}" env -u DISPLAY -u WAYLAND_DISPLAY "$work/bin/Veltrop" --version 2>&1)
[ $? -eq 0 ] && [[ "$out" == "Veltrop "* ]] || bad "--version: '$out'"
out=$(cd "$work/folder" && timeout 60 "${isolated[@]}" env -u DISPLAY -u WAYLAND_DISPLAY "$work/bin/Veltrop" --help 2>&1)
[ $? -eq 0 ] && [[ "$out" == "Usage: Veltrop "* ]] && [[ "$out" == *"--unattended"* ]] || bad "--help: '$out'"

if [ $fail -eq 0 ]; then echo "unattended starts end"; fi
exit $fail
