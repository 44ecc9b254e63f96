#!/usr/bin/env bash
# The rs274 check on the reference plug-in's own output: the sample program must pass, and
# each planted difference between the G-code and the plug-in's record must be caught.
# Usage: check_sample.sh SAMPLE_WRITER RS274_CHECK
set -u
writer=${1:?sample writer}
check=${2:?rs274_check.py}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The check reads the plug-in's call trace, written only on request.
export VELTROP_POSTPROCESSOR_TRACE=1

"$writer" "$work/sample.gcode" || { echo "FAIL: the sample writer failed"; exit 1; }
/usr/bin/python3 "$check" "$work/sample.gcode" || exit 1

# name|sed expression on the record: what the check must catch.
mutations=(
  "line end off by 0.002 mm|s/^Point\[1\]\.X=.*/Point[1].X=100.002/"
  "hole point off its circle by 0.02 mm|s/^Point\[23\]\.X=.*/Point[23].X=43.98/"
  "other feed at a point|s/^Point\[3\]\.FeedRate=.*/Point[3].FeedRate=2100/"
  "other settings feed for a point without its own|s/^Settings\.FeedRate=.*/Settings.FeedRate=2400/"
  "a path fewer than written|s/^ToolpathCount=.*/ToolpathCount=5/"
  "a cut path handed over as marking|s/^Toolpath\[0\]\.CuttingProcessType=.*/Toolpath[0].CuttingProcessType=1/"
  "a marking path handed over as a cut|s/^Toolpath\[3\]\.CuttingProcessType=.*/Toolpath[3].CuttingProcessType=0/"
)
# name|sed expression (extended) on the G-code: torch orders the check must catch.
gcode_mutations=(
  "the torch on before the rapid to each path's start|/^M3\r$/d; s/^(\(Part [0-9]+ path [0-9]+\)\r)$/M3\r\n\1/"
  "the torch left on into the next rapid|0,/^M5\r$/{/^M5\r$/d}"
  "a path cut with the torch off|0,/^M3\r$/{/^M3\r$/d}"
)
fail=0
for m in "${gcode_mutations[@]}"; do
  name=${m%%|*}
  copy="$work/mutated.gcode"
  sed -E "${m#*|}" "$work/sample.gcode" >"$copy"
  cp "$work/sample.gcode.abi.txt" "$copy.abi.txt"
  if cmp -s "$work/sample.gcode" "$copy"; then
    echo "FAIL: the mutation '$name' changed nothing"; fail=1; continue
  fi
  out=$(/usr/bin/python3 "$check" "$copy"); rc=$?
  if [ $rc -ne 1 ]; then echo "FAIL: '$name' not caught (status $rc): $out"; fail=1
  else echo "caught: $name: ${out#*: *: }"; fi
done
for m in "${mutations[@]}"; do
  name=${m%%|*}
  copy="$work/mutated.gcode"
  cp "$work/sample.gcode" "$copy"
  sed "${m#*|}" "$work/sample.gcode.abi.txt" >"$copy.abi.txt"
  if cmp -s "$work/sample.gcode.abi.txt" "$copy.abi.txt"; then
    echo "FAIL: the mutation '$name' changed nothing"; fail=1; continue
  fi
  out=$(/usr/bin/python3 "$check" "$copy"); rc=$?
  if [ $rc -ne 1 ]; then echo "FAIL: '$name' not caught (status $rc): $out"; fail=1
  else echo "caught: $name: ${out#*: *: }"; fi
done
[ $fail -eq 0 ] && echo "rs274 check: sample passed, $((${#mutations[@]} + ${#gcode_mutations[@]})) differences caught"
exit $fail
