#!/usr/bin/env bash
# Instructions per call of each operation under callgrind, the
# loop over the inputs included: each work of bench/instruction_counts.cc
# run for one pass and for three, the difference divided by the calls of
# two passes.
# Usage: bench/instructions.sh [path to instruction_counts]
set -euo pipefail
program=${1:-build/release/bench/instruction_counts}
if ! command -v valgrind >/dev/null; then
  echo "valgrind is not installed: no instruction counts" >&2
  exit 0
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

count() {  # work, passes
  valgrind --tool=callgrind --callgrind-out-file="$work/out" "$program" \
    "$1" "$2" >"$work/calls" 2>"$work/log"
  sed -n 's/.*Collected : \([0-9]*\).*/\1/p' "$work/log"
}

printf '%-22s %12s\n' "work" "per call"
for name in $("$program" --list); do
  one=$(count "$name" 1)
  three=$(count "$name" 3)
  calls=$(cat "$work/calls")
  printf '%-22s %12.1f\n' "$name" "$(echo "($three - $one) / (2 * $calls)" | bc -l)"
done
