#!/usr/bin/env bash
# Counts the instructions of whole piped runs with callgrind, against a
# plain C program doing the same work (bench/reference.c: fgets and strtod,
# printf "%17.10E") and against an empty program, all linked statically
# and run with an empty environment (the C library's start-up grows with
# the environment); then the instructions of one search iteration, from
# runs that differ only in how many iterations they make, and of one blank
# byte, from three lines of 65536 spaces before the canonical run.
# Usage: bench/startup.sh [path to interval-halving]
set -euo pipefail
program=${1:-build/release/interval-halving}
if ! command -v valgrind >/dev/null; then
  echo "valgrind is not installed: no instruction counts" >&2
  exit 0
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cc -O2 -static -o "$work/reference" "$(dirname "$0")/reference.c" -lm
cc -O2 -static -o "$work/empty" "$(dirname "$0")/empty.c"

count() {  # program, input
  printf '%b' "$2" >"$work/input"
  env -i valgrind --tool=callgrind --callgrind-out-file="$work/out" "$1" \
    <"$work/input" >/dev/null 2>"$work/log"
  sed -n 's/.*Collected : \([0-9]*\).*/\1/p' "$work/log"
}

long_a=-2.000000000000000000000000000000000000000000000000000000000000000
long_b=0.0000000000000000000000000000000000000000000000000000000000000000
long_e=0.0010000000000000000000000000000000000000000000000000000000000000
runs=(
  "canonical|-2\n0\n0.001\n"
  "three 64-character tokens|$long_a\n$long_b\n$long_e\n"
  'exponent forms|-2E+0\n1.5E-$2A\n1E-$3\n'
)
empty=$(count "$work/empty" '')
printf '%-26s %16s %12s %7s\n' "run" "interval-halving" "C (static)" "ratio"
for run in "${runs[@]}"; do
  name=${run%%|*}
  input=${run#*|}
  ours=$(count "$program" "$input")
  theirs=$(count "$work/reference" "$input")
  printf '%-26s %16s %12s %6.2fx\n' "$name" "$ours" "$theirs" \
    "$(echo "$ours / $theirs" | bc -l)"
done
printf '%-26s %16s\n' "empty static program" "$empty"
canonical=$(count "$program" '-2\n0\n0.001\n')
unsearched=$(count "$program" '-2\n0\n2\n')
printf '%-26s %16.0f\n' "one canonical iteration" \
  "$(echo "($canonical - $unsearched) / 11" | bc -l)"
many=$(count "$program" '0\n2\n0\n')
none=$(count "$program" '0\n2\n3\n')
printf '%-26s %16.0f\n' "one iteration (run to 0)" \
  "$(echo "($many - $none) / 129" | bc -l)"
blanks=$(printf '%65536s' '')
blank_lines=$(count "$program" "$blanks\n$blanks\n$blanks\n-2\n0\n0.001\n")
printf '%-26s %16.2f\n' "one blank byte" \
  "$(echo "($blank_lines - $canonical) / (3 * 65536)" | bc -l)"
