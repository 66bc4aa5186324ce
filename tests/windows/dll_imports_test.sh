#!/usr/bin/env bash
# The Windows program stands alone: it imports from KERNEL32 and the C
# runtime that every Windows has (msvcrt), and from no DLL of the compiler.
# Arguments: objdump for the target and the program.
set -euo pipefail
objdump=$1
program=$2
# A check that finds nothing must have read something.
imports=$("$objdump" -p "$program" | grep 'DLL Name') ||
  { echo "no import table read from $program"; exit 1; }
grep -qi KERNEL32 <<<"$imports" ||
  { echo "the program imports no KERNEL32"; exit 1; }
if grep -viE 'KERNEL32|msvcrt' <<<"$imports"; then
  echo "the program depends on a DLL above"
  exit 1
fi
