#!/usr/bin/env bash
# The DOS program holds no x87 instruction: it must run on a 386 without a
# floating-point unit. Arguments: objdump and the program's ELF file.
set -euo pipefail
objdump=$1
program=$2
code=$("$objdump" -d -M i8086 "$program") ||
  { echo "no disassembly of $program"; exit 1; }
# A check that finds nothing must have read the program's code: its DOS
# calls are there.
grep -qE '\sint\s+\$0x21$' <<<"$code" ||
  { echo "the disassembly holds no DOS call"; exit 1; }
# Every x87 mnemonic begins with f; fs is a segment prefix.
if grep -E '^ +[0-9a-f]+:\s+([0-9a-f]{2} )+\s+f[a-z0-9]*\b' <<<"$code" |
  grep -vE '\sfs\b'; then
  echo "the DOS program uses the x87"
  exit 1
fi
