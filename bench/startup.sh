#!/usr/bin/env bash
# Counts the instructions of one complete piped run (a = -2, b = 0,
# Epsilon = 0.001) of the program and of a plain C program that reads three
# lines with fgets and writes three with printf, dynamically linked.
# Usage: bench/startup.sh [path to interval-halving]
set -euo pipefail
program=${1:-build/release/interval-halving}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cc -O2 -o "$work/reference" "$(dirname "$0")/reference.c"
printf -- '-2\n0\n0.001\n' >"$work/input"

count() {
  valgrind --tool=callgrind --callgrind-out-file="$work/out" "$1" \
    <"$work/input" >/dev/null 2>"$work/log"
  sed -n 's/.*Collected : \([0-9]*\).*/\1/p' "$work/log"
}

printf '%-28s %12s\n' "run" "instructions"
printf '%-28s %12s\n' "interval-halving" "$(count "$program")"
printf '%-28s %12s\n' "C reference (fgets, printf)" "$(count "$work/reference")"
