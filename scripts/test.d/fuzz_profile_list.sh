#!/usr/bin/env bash
# Fuzzes the sheet reader child's readers (delimited text, xlsx, xls through FreeXL) and
# its transfer text for a short while (FUZZ_SECONDS, default 30), starting from the profile
# list fixtures, each given once to every reader. Built from the readers' own sources only.
# Exits non-zero on any failure. FreeXL's own faults on malformed workbooks (a leak, and an
# overrun its iconv call makes past its stack buffer) are suppressed for frames inside
# libfreexl.so only (tests/fuzz/freexl_lsan.supp, freexl_asan.supp). FreeXL also crashes
# inside freexl_open on some malformed workbooks (a wild free, a stack overflow, which no
# suppression can pass over); the program reads workbooks only in the sheet reader child,
# whose crash reads nothing (tests/fixtures/sheet_reader/freexl_crashes_in_open.xls is such
# a workbook), and so does this run: each xls input is read in a child process, and a
# crash there is a refused import that the checks see. FUZZ_XLS=1 reads them in the
# fuzzer's own process instead, so that FreeXL's own faults fail the run.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
out=${VELTROP_BUILD_DIR:-$root/build}/fuzz_profile_list
seconds=${FUZZ_SECONDS:-30}
mkdir -p "$out/corpus" "$out/artifacts"
# A corpus file's first byte chooses the reader: 0 delimited, 1 xlsx, 2 xls, 3 the
# transfer text's decoder.
for f in "$root"/tests/fixtures/profiles/*; do
  case "$f" in
    *.csv|*.txt) mode='\000' ;;
    *.xlsx) mode='\001' ;;
    *.xls) mode='\002' ;;
    *) continue ;;
  esac
  { printf "$mode"; cat "$f"; } > "$out/corpus/$(basename "$f")"
done
for f in "$root"/tests/fixtures/sheet_reader/*.xls; do
  [ -f "$f" ] && { printf '\002'; cat "$f"; } > "$out/corpus/sheet_reader_$(basename "$f")"
done
printf '\003vltsheet 1\nrow\t2\t0\tHEA100\tI\t1000\t5\t8\t96\t100\t12\t0.5\nrow\t4\t1\t\tI\t1000\t\t\t\t\t\t0.5\nend\t2\n' \
  > "$out/corpus/transfer_two_rows"
printf '\003vltsheet 1\nerror\tnot a zip \\t archive\nend\t0\n' > "$out/corpus/transfer_error"
sources=("$root/tests/fuzz/fuzz_profile_list.cpp" "$root/settings/ProfileListReader.cpp"
         "$root/settings/ProfileRecord.cpp" "$root/settings/ProfileListTransfer.cpp")
libs=$(pkg-config --cflags --libs libzip pugixml freexl)
[ "${FUZZ_XLS:-0}" = 1 ] && libs="$libs -DVLT_FUZZ_XLS"
export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}suppressions=$root/tests/fuzz/freexl_lsan.supp"
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}suppressions=$root/tests/fuzz/freexl_asan.supp"
if command -v clang++ >/dev/null 2>&1; then
  # shellcheck disable=SC2086
  clang++ -std=c++20 -O1 -gline-tables-only -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
    -I"$root" "${sources[@]}" $libs -o "$out/fuzz_profile_list"
  "$out/fuzz_profile_list" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2560 -max_len=65536 \
    -artifact_prefix="$out/artifacts/" -print_final_stats=1 "$out/corpus"
else
  echo "clang++ not found: running the seed files under AddressSanitizer only"
  # shellcheck disable=SC2086
  g++ -std=c++20 -O1 -g -fsanitize=address,undefined -DVLT_FUZZ_STANDALONE_MAIN \
    -I"$root" "${sources[@]}" $libs -o "$out/fuzz_profile_list_seeds"
  "$out/fuzz_profile_list_seeds" "$out"/corpus/*
fi
echo "fuzz_profile_list: no failure"
