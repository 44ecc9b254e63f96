#!/usr/bin/env bash
# Usage: with_display.sh PROGRAM [ARGUMENTS...]
# Runs PROGRAM on an X server of its own: starts Xvfb, which chooses a free display number
# itself and names it once it accepts clients (-displayfd, no guessing of numbers, so any
# number of these run at once), sets DISPLAY, runs the program and ends with its exit
# status. The server is stopped however the program ends (also when CTest stops this
# script at a time-out). VLT_TEST_PRELOAD, when set, becomes the program's LD_PRELOAD
# (the sanitizer run's GL tests: its runtime and Mesa's driver), not this script's or the
# server's.
set -u
[ $# -ge 1 ] || { echo "usage: with_display.sh PROGRAM [ARGUMENTS...]" >&2; exit 2; }
unset LD_PRELOAD
preload=${VLT_TEST_PRELOAD:-}
unset VLT_TEST_PRELOAD
dir=$(mktemp -d)
server=""
child=""
stop() {
  [ -n "$child" ] && kill "$child" 2>/dev/null
  if [ -n "$server" ]; then
    kill "$server" 2>/dev/null
    wait "$server" 2>/dev/null
  fi
  rm -rf "$dir"
}
trap stop EXIT
trap 'exit 143' TERM
trap 'exit 130' INT
# The server writes its display number into the pipe once it is ready; the pipe is opened
# read-write so that neither side waits for the other to open it.
mkfifo "$dir/display"
exec {fd}<>"$dir/display"
Xvfb -displayfd "$fd" -screen 0 1600x1000x24 -nolisten tcp >"$dir/server.log" 2>&1 &
server=$!
number=""
if ! read -r -t 30 -u "$fd" number || [ -z "$number" ]; then
  echo "with_display.sh: Xvfb named no display within 30 s:" >&2
  cat "$dir/server.log" >&2
  exit 1
fi
exec {fd}<&-
export DISPLAY=":$number"
if [ -n "$preload" ]; then
  LD_PRELOAD="$preload" "$@" &
else
  "$@" &
fi
child=$!
wait "$child"
status=$?
child=""
exit "$status"
