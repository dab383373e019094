#!/usr/bin/env bash
# icount.sh [--record] [build-dir]: instructions per frame of FilterEngine::Process for every
# flavour at both qualities (48 kHz stereo, 64-frame blocks, 1 s of a fixed seeded input),
# counted by callgrind. Prints the table against bench/icount-baseline.txt and fails when a
# configuration costs more than 5 % above its baseline. --record writes a new baseline,
# headed by the compiler and flags of the build it was counted on.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
record=0
if [[ ${1:-} == --record ]]; then record=1; shift; fi
build=${1:-$root/build}
program=$build/fe_icount
baseline=$root/bench/icount-baseline.txt
names=(CREAM ACID SAND SCREAM LIQUID CHAOS GATE TWIN COMB WAH CHIP)
tolerance=1.05

if [[ ! -x $program ]]; then
  echo "icount: $program not built (scripts/build build)" >&2
  exit 2
fi
command -v valgrind >/dev/null || { echo "icount: valgrind is not installed" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Instructions per frame for one flavour and quality.
count() {
  local flavor=$1 quality=$2 out=$work/cg.$1.$2
  local frames
  frames=$(valgrind --tool=callgrind --callgrind-out-file="$out" --collect-atstart=no \
    "$program" --flavor "$flavor" --processing "$quality" --seconds 1 2>/dev/null | awk '{print $2}')
  awk -v frames="$frames" '/^(summary|totals):/ {if ($2 > 0) printf "%.0f\n", $2 / frames; exit}' "$out"
}

# Every configuration at once, as many in parallel as there are cores.
export -f count
export program work
jobs=$(nproc)
for flavor in "${!names[@]}"; do
  for quality in 0 1; do echo "$flavor $quality"; done
done | xargs -P "$jobs" -n 2 bash -c 'echo "$0 $1 $(count "$0" "$1")" > "$work/result.$0.$1"'

declare -A measured
for flavor in "${!names[@]}"; do
  for quality in 0 1; do
    read -r _ _ value < "$work/result.$flavor.$quality"
    if [[ -z $value ]]; then
      echo "icount: nothing counted for ${names[$flavor]} at quality $quality (was fe_icount built with valgrind/callgrind.h?)" >&2
      exit 2
    fi
    measured[$flavor.$quality]=$value
  done
done

if (( record )); then
  {
    echo "# Instructions per frame of FilterEngine::Process (48 kHz stereo, 64-frame blocks, bench/icount.sh)"
    echo "# built with: $("$program" --flags)"
    echo "# flavour x2 x4"
    for flavor in "${!names[@]}"; do
      echo "${names[$flavor]} ${measured[$flavor.0]} ${measured[$flavor.1]}"
    done
  } > "$baseline"
  echo "icount: baseline written to $baseline"
fi

declare -A base
if [[ -f $baseline ]]; then
  while read -r name x2 x4; do
    [[ $name == \#* || -z $name ]] && continue
    base[$name.0]=$x2
    base[$name.1]=$x4
  done < "$baseline"
fi

status=0
printf '%-8s %10s %10s %8s %10s %10s %8s\n' flavour x2 base change x4 base change
for flavor in "${!names[@]}"; do
  name=${names[$flavor]}
  line=$(printf '%-8s' "$name")
  for quality in 0 1; do
    now=${measured[$flavor.$quality]}
    was=${base[$name.$quality]:-}
    if [[ -z $was ]]; then
      line+=$(printf ' %10s %10s %8s' "$now" - -)
      continue
    fi
    change=$(awk -v a="$now" -v b="$was" 'BEGIN {printf "%+.1f%%", (a / b - 1) * 100}')
    if awk -v a="$now" -v b="$was" -v t="$tolerance" 'BEGIN {exit !(a > b * t)}'; then
      change+=" !"
      status=1
    fi
    line+=$(printf ' %10s %10s %8s' "$now" "$was" "$change")
  done
  echo "$line"
done
if (( status )); then echo "icount: a configuration costs more than 5 % above its baseline (marked !)" >&2; fi
exit $status
