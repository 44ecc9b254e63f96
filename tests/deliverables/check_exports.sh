#!/usr/bin/env bash
# Checks the dynamic symbol tables of the deliverables: every defined symbol of a library
# is a VLTDLL_ function, and the program binds all six libraries at load time.
set -u
bin=${1:?bin folder}
fail=0
for lib in vltp vlt1 vlt2 vlt3 vlt4 vlt5; do
  so="$bin/lib$lib.so"
  if [ ! -f "$so" ]; then echo "missing $so"; fail=1; continue; fi
  extra=$(nm -D --defined-only "$so" | awk '{print $3}' | grep -v '^VLTDLL_' | grep -v '^$')
  if [ -n "$extra" ]; then
    echo "$lib exports symbols other than VLTDLL_:"; echo "$extra" | head -20; fail=1
  fi
  if ! readelf -d "$bin/Veltrop" | grep -q "NEEDED.*\[lib$lib.so\]"; then
    echo "Veltrop does not bind lib$lib.so at load time"; fail=1
  fi
done
if [ $fail -eq 0 ]; then echo "1 passed, 0 failed"; fi
exit $fail
