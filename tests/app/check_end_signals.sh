#!/usr/bin/env bash
# The program ends in order when asked from outside: started in a fresh home and working
# folder, it is sent SIGTERM, SIGINT and SIGHUP in turn (one start each) and must end
# within 20 s with status 128 + the signal, its lock file freed and the backup copy written
# in the per-user data folder; the copy must open as a database and hold the settings the
# run had (the database's "in use" mark the run writes, and a setting changed between two
# runs). Each signal is sent twice: once as soon as the database is open, once after the
# main window has been shown and idle for a few seconds (every thread of the window and the
# engine then runs). A second copy started in the same folder while the first runs is told
# that the database is in use and ends, leaving the first one running; one whose message
# box is up ends on SIGTERM without an answer.
# Usage: check_end_signals.sh PROGRAM   (on a display: see with_display.sh)
set -u
program=$(realpath "${1:?program}")
fail=0
bad() { echo "FAIL: $*"; fail=1; }
command -v isql-fb >/dev/null || { echo "FAIL: isql-fb (firebird3.0-utils) is missing"; exit 1; }
command -v xdotool >/dev/null || { echo "FAIL: xdotool is missing"; exit 1; }

work=$(realpath "$(mktemp -d)")
pid=""
cleanup() { [ -n "$pid" ] && kill -KILL "$pid" 2>/dev/null; rm -rf "$work"; }
trap cleanup EXIT
mkdir -p "$work/folder" "$work/home" "$work/lock" "$work/runtime"
chmod 700 "$work/runtime"
isolated=(env -u LD_PRELOAD HOME="$work/home" XDG_DATA_HOME="$work/home/data" XDG_CONFIG_HOME="$work/home/config"
          XDG_STATE_HOME="$work/home/state" XDG_CACHE_HOME="$work/home/cache" XDG_RUNTIME_DIR="$work/runtime"
          FIREBIRD_LOCK="$work/lock" ASAN_OPTIONS="${ASAN_OPTIONS:-} detect_leaks=0")
database="$work/folder/VELTROP.FDB"
backup="$work/home/data/Veltrop/VELTROP.FDB"

# One setting's value (CURRENT_VALUE, as the shortest number text: "7.25") in a database
# file, read by the engine's own tool; its error text when the file does not open.
setting() {
  printf "SET HEADING OFF;\nSELECT CURRENT_VALUE FROM SETTINGS WHERE VALUE_NAME = '%s';\n" "$2" |
    "${isolated[@]}" isql-fb -q -user SYSDBA "$1" 2>&1 | tr -d ' \r' | grep -v '^$' |
    awk 'NR == 1 { if ($0 ~ /^-?[0-9.]+$/) printf "%g\n", $0; else print }'
}

start() {
  (cd "$work/folder" && exec "${isolated[@]}" "$program" >"$work/out" 2>"$work/err") &
  pid=$!
  # Up once its database is open for the run: the lock file names this process.
  for _ in $(seq 1 1200); do
    [ -e "$database" ] && [ "$(head -n 1 "$database.lock" 2>/dev/null)" = "$pid" ] && return 0
    kill -0 "$pid" 2>/dev/null || { bad "the program ended before its database was open:"; cat "$work/err"; pid=""; return 1; }
    sleep 0.1
  done
  bad "no database open after 120 s"; return 1
}

# Sends the signal (named in messages as the label, if given), waits up to 20 s, checks the
# status and what the close leaves.
end_with() {
  local name=$1 number=$2 label=${3:-$1}
  kill -"$name" "$pid"
  local waited=0
  while kill -0 "$pid" 2>/dev/null && [ $waited -lt 200 ]; do sleep 0.1; waited=$((waited + 1)); done
  if kill -0 "$pid" 2>/dev/null; then bad "$label: still running 20 s after the signal"; kill -KILL "$pid"; fi
  wait "$pid"; local rc=$?
  pid=""
  [ $rc -eq $((128 + number)) ] || { bad "$label: exit status $rc, not $((128 + number))"; cat "$work/err"; }
  [ ! -e "$database.lock" ] || bad "$label: the lock file is left"
  [ -f "$backup" ] || { bad "$label: no backup copy at $backup"; return; }
  [ "$(setting "$backup" DATABASE_IN_USE)" = "1" ] || bad "$label: the backup does not open or lacks the run's settings: $(setting "$backup" DATABASE_IN_USE)"
  grep -q "invalid database handle" "$work/err" && bad "$label: the database was shut under the program: $(cat "$work/err")"
  echo "$label: ended with $rc after $((waited / 10)).$((waited % 10)) s"
}

# 1. A first start (the database is made), a second copy beside it, then SIGTERM.
if start; then
  (cd "$work/folder" && timeout 60 "${isolated[@]}" "$program" --unattended >"$work/out2" 2>"$work/err2")
  rc=$?
  [ $rc -ne 0 ] && [ $rc -ne 124 ] || bad "second copy: exit status $rc"
  grep -q "already running with this database" "$work/err2" || { bad "second copy: not told the database is in use:"; cat "$work/err2"; }
  kill -0 "$pid" 2>/dev/null || bad "second copy: the first one ended"
  # A second copy with its box up (no one to answer it) ends on SIGTERM all the same,
  # leaving the first one and its lock as they were.
  (cd "$work/folder" && exec "${isolated[@]}" "$program" >"$work/out3" 2>"$work/err3") &
  second=$!
  for _ in $(seq 1 600); do
    grep -q "already running with this database" "$work/err3" 2>/dev/null && break
    kill -0 "$second" 2>/dev/null || break
    sleep 0.1
  done
  sleep 1
  kill -TERM "$second" 2>/dev/null
  waited=0
  while kill -0 "$second" 2>/dev/null && [ $waited -lt 200 ]; do sleep 0.1; waited=$((waited + 1)); done
  if kill -0 "$second" 2>/dev/null; then bad "second copy with its box up: still running 20 s after SIGTERM"; kill -KILL "$second"; fi
  wait "$second"; rc=$?
  [ $rc -eq 143 ] || { bad "second copy with its box up: exit status $rc, not 143"; cat "$work/err3"; }
  kill -0 "$pid" 2>/dev/null || bad "second copy with its box up: the first one ended"
  [ "$(head -n 1 "$database.lock" 2>/dev/null)" = "$pid" ] || bad "second copy with its box up: the first one's lock is gone"
  end_with TERM 15
fi

# 2. A setting changed while the program is not running survives the next run's end.
printf "UPDATE SETTINGS SET CURRENT_VALUE = 7.25 WHERE VALUE_NAME = 'ITEMS_DISTANCE';\nCOMMIT;\n" |
  "${isolated[@]}" isql-fb -q -user SYSDBA "$database" >/dev/null 2>&1
if start; then
  end_with INT 2
  [ "$(setting "$backup" ITEMS_DISTANCE)" = "7.25" ] || bad "INT: the changed setting is lost: $(setting "$backup" ITEMS_DISTANCE)"
fi

# 3. A hang-up.
if start; then end_with HUP 1; fi

# Up and idle: the main window is shown (xdotool sees it on the display) and then left alone.
idle() {
  for _ in $(seq 1 300); do
    [ -n "$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null)" ] && break
    kill -0 "$pid" 2>/dev/null || return 1
    sleep 0.1
  done
  sleep 5
  kill -0 "$pid" 2>/dev/null || { bad "the program ended while idle:"; cat "$work/err"; pid=""; return 1; }
}

# 4. Each signal again, sent to an idle window, with a setting changed before the run.
for case in "TERM 15 4.5" "INT 2 5.5" "HUP 1 6.5"; do
  read -r name number distance <<<"$case"
  printf "UPDATE SETTINGS SET CURRENT_VALUE = %s WHERE VALUE_NAME = 'ITEMS_DISTANCE';\nCOMMIT;\n" "$distance" |
    "${isolated[@]}" isql-fb -q -user SYSDBA "$database" >/dev/null 2>&1
  if start && idle; then
    end_with "$name" "$number" "$name when idle"
    [ "$(setting "$backup" ITEMS_DISTANCE)" = "$distance" ] ||
      bad "$name when idle: the changed setting is lost: $(setting "$backup" ITEMS_DISTANCE)"
  fi
done

if [ $fail -eq 0 ]; then echo "the program ends in order on every signal"; fi
exit $fail
