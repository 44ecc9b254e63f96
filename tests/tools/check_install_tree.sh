#!/usr/bin/env bash
# Installs the build into a fresh prefix and checks the installed tree stands on its own:
# exactly the expected files (the program, its sheet reader child, the reference
# post-processor plug-in beside it, its six libraries, the schema, the help documents, the
# desktop entry; no test tool), RUNPATHs relative to the
# tree, every shared library resolved inside the prefix or the system with no
# LD_LIBRARY_PATH, no installed file naming the build tree, "--version" without a display,
# the sheet reader reading a profile list, and a start of the installed program in an
# empty working folder that creates its database from the installed schema.
# Usage: check_install_tree.sh CMAKE BUILD_DIR SOURCE_DIR VERSION
set -u
cmake=${1:?cmake}
build=$(cd "${2:?build folder}" && pwd -P)
source=$(cd "${3:?source folder}" && pwd -P)
version=${4:?version}
fail=0
bad() { echo "FAIL: $*"; fail=1; }

work=$(realpath "$(mktemp -d)")
trap 'rm -rf "$work"' EXIT
prefix="$work/pre fix"   # a blank in the prefix must not break anything
if ! "$cmake" --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1; then
  cat "$work/install.log"; echo "FAIL: cmake --install"; exit 1
fi

# Exactly the expected files.
expected=(bin/Veltrop bin/vltsheet bin/libvlt_postprocessor.so share/applications/veltrop.desktop)
for lib in vltp vlt1 vlt2 vlt3 vlt4 vlt5; do expected+=("lib/veltrop/lib$lib.so"); done
for f in "$source"/db/*.sql; do expected+=("share/veltrop/db/$(basename "$f")"); done
for f in "$source"/help/*.html "$source"/help/*.css; do
  [ -f "$f" ] && expected+=("share/veltrop/help/$(basename "$f")")
done
printf '%s\n' "${expected[@]}" | LC_ALL=C sort >"$work/expected"
(cd "$prefix" && find . -type f -o -type l | sed 's|^\./||' | LC_ALL=C sort) >"$work/installed"
if ! diff "$work/expected" "$work/installed" >"$work/diff"; then
  bad "installed files differ from the expected ones (< missing, > unexpected):"; cat "$work/diff"
fi
# The plug-in beside the program passes the loader's trust check: neither it nor its folder
# is writable by group or others.
for f in "$prefix/bin" "$prefix/bin/libvlt_postprocessor.so"; do
  [ -e "$f" ] || continue
  perms=$(stat -c %a "$f")
  (( 8#$perms & 8#022 )) && bad "${f#"$prefix"/}: mode $perms, writable by group or others: the program refuses the plug-in"
done
[ -x "$prefix/bin/Veltrop" ] || bad "bin/Veltrop is not executable"
[ -x "$prefix/bin/vltsheet" ] || bad "bin/vltsheet is not executable"
for f in "$source"/db/*.sql; do
  cmp -s "$f" "$prefix/share/veltrop/db/$(basename "$f")" || bad "share/veltrop/db/$(basename "$f") differs from db/"
done

# RUNPATHs: the program's names its libraries relative to itself; nothing names a folder
# outside the tree by an absolute path.
elves=("$prefix/bin/Veltrop" "$prefix/bin/vltsheet" "$prefix/bin/libvlt_postprocessor.so")
for lib in vltp vlt1 vlt2 vlt3 vlt4 vlt5; do elves+=("$prefix/lib/veltrop/lib$lib.so"); done
for elf in "${elves[@]}"; do
  [ -f "$elf" ] || continue
  rel=${elf#"$prefix"/}
  paths=$(readelf -d "$elf" | sed -n 's/.*(\(RUNPATH\|RPATH\)).*\[\(.*\)\]/\2/p')
  if [ "$rel" = bin/Veltrop ]; then
    [ "$paths" = '$ORIGIN/../lib/veltrop' ] || bad "$rel: RUNPATH is '$paths', not '\$ORIGIN/../lib/veltrop'"
  else
    [ -z "$paths" ] || bad "$rel: has a RUNPATH '$paths'"
  fi
  # Every dependency found, inside the prefix or in the system's library folders.
  deps=$(env -u LD_LIBRARY_PATH -u LD_PRELOAD ldd "$elf" 2>&1)
  if grep -q "not found" <<<"$deps"; then bad "$rel: unresolved libraries:"; grep "not found" <<<"$deps"; fi
  # "name => path (address)"; the path may hold blanks and "..", so it is cut out and resolved.
  while IFS= read -r line; do
    [[ "$line" == *" => /"* ]] || continue
    name=${line%% => *}; name=${name//[[:space:]]/}
    path=${line#* => }; path=${path% (0x*}
    path=$(realpath -m -- "$path")
    case "$path" in
      "$prefix"/lib/veltrop/*) ;;
      /lib/*|/lib64/*|/usr/lib/*|/usr/lib64/*)
        case "$name" in libvltp.so|libvlt[1-5].so) bad "$rel: $name resolves to $path, outside the prefix";; esac ;;
      *) bad "$rel: $name resolves to $path, outside the prefix and the system" ;;
    esac
    [ "$rel" = bin/Veltrop ] && case "$name" in libvltp.so|libvlt[1-5].so) echo "$name" >>"$work/found";; esac
  done <<<"$deps"
done
for lib in vltp vlt1 vlt2 vlt3 vlt4 vlt5; do
  grep -qxF "lib$lib.so" "$work/found" 2>/dev/null || bad "bin/Veltrop does not load lib$lib.so"
done

# No installed file names the build tree: no text file at all, and no binary the build's
# output folder (where a baked-in data path would point). A binary may still carry build
# paths in assertion messages of generated sources in a Debug build.
hits=$(grep -rlIF "$build" "$prefix" 2>/dev/null; grep -rlF "$build/bin" "$prefix" 2>/dev/null)
[ -z "$hits" ] || bad "installed files name the build tree $build: ${hits//$prefix\//}"

# The desktop entry starts the installed program.
desktop="$prefix/share/applications/veltrop.desktop"
if [ -f "$desktop" ]; then
  grep -qxF "Exec=\"$prefix/bin/Veltrop\"" "$desktop" || bad "veltrop.desktop: Exec does not name the installed program"
  if command -v desktop-file-validate >/dev/null 2>&1; then
    out=$(desktop-file-validate "$desktop" 2>&1) || bad "desktop-file-validate: $out"
  fi
fi

# "--version" needs no display and no database.
program="$prefix/bin/Veltrop"
run="$work/run"
mkdir -p "$run/home" "$run/lock" "$run/folder" "$run/runtime"
chmod 700 "$run/runtime"
isolated=(env -u LD_LIBRARY_PATH -u LD_PRELOAD HOME="$run/home" XDG_DATA_HOME="$run/home/data"
          XDG_CONFIG_HOME="$run/home/config" XDG_STATE_HOME="$run/home/state"
          XDG_CACHE_HOME="$run/home/cache" XDG_RUNTIME_DIR="$run/runtime" FIREBIRD_LOCK="$run/lock")
out=$(cd "$run/folder" && "${isolated[@]}" QT_QPA_PLATFORM=offscreen env -u DISPLAY -u WAYLAND_DISPLAY "$program" --version 2>&1)
rc=$?
[ $rc -eq 0 ] || bad "Veltrop --version exited with $rc"
[ "$out" = "Veltrop $version" ] || bad "Veltrop --version printed '$out', not 'Veltrop $version'"
[ -z "$(ls -A "$run/folder")" ] || bad "Veltrop --version left files in its working folder: $(ls -A "$run/folder")"

# The sheet reader child answers from the installed tree.
answer=$(env -u LD_LIBRARY_PATH -u LD_PRELOAD "$prefix/bin/vltsheet" "$source/tests/fixtures/profiles/profiles_same_rows.csv" \
         1,2,3,4,5,6,7,8,9 , 2>&1)
rc=$?
{ [ $rc -eq 0 ] && [ "$(head -1 <<<"$answer")" = "vltsheet 1" ] && grep -q $'^row\t2\t0\t200UPN\t' <<<"$answer"; } ||
  bad "bin/vltsheet did not read a profile list (status $rc): $(head -3 <<<"$answer")"

# A start in an empty working folder: the database is created there from the installed
# schema, the program closes itself after a few seconds and ends normally (a program that
# misses its schema waits at a message box until the time-out). The main window's
# GL views need an X display (Xvfb under the test command). Leaks of the whole program are
# the main window test's subject (with Mesa's driver kept loaded), not this one's.
if [ -n "${DISPLAY:-}" ]; then
  out=$(cd "$run/folder" && timeout 120 "${isolated[@]}" VELTROP_QUIT_AFTER_MS=3000 \
        ASAN_OPTIONS="${ASAN_OPTIONS:-} detect_leaks=0" "$program" 2>&1)
  rc=$?
  [ $rc -eq 0 ] || { bad "the installed Veltrop exited with $rc:"; echo "$out" | tail -20; }
  [ -s "$run/folder/VELTROP.FDB" ] || bad "the installed Veltrop created no VELTROP.FDB in its working folder"
else
  echo "no display: the installed program's start is not checked"
fi

if [ $fail -eq 0 ]; then echo "installed tree complete"; fi
exit $fail
