#!/bin/sh
# The pure libraries make no system call and call no terminal function:
# all they leave undefined is the program's own (namespace halving: the
# seams that a platform fills), the memory functions that a compiler may
# call even in freestanding code, the compiler's own helpers for wide
# integer arithmetic (__udivti3, __aeabi_uldivmod and the like), the
# unwinding tables' entry of the C++ runtime, and the linker's table of
# addresses.
# Usage: pure_libraries_test.sh NM LIBRARY...
set -eu
nm=$1
shift
undefined=$("$nm" -u "$@" | awk 'NF == 2 && $1 == "U" { print $2 }' | sort -u)
# A check that finds nothing must have read something: the seams at least.
if ! printf '%s\n' "$undefined" | grep -q '^_ZN7halving8terminal'; then
  echo "no call of the terminal's seam read from $*"
  exit 1
fi
outside=$(printf '%s\n' "$undefined" |
  grep -vE '^(_ZNK?7halving|mem(cpy|move|set|cmp|chr)$|__aeabi_|__(u?(div|mod|divmod)|ash[lr]|lshr|mul|neg|u?cmp|clz|ctz|popcount)[sdt]i[0-9]$|__gxx_personality_v0$|_GLOBAL_OFFSET_TABLE_$)' ||
  true)
if [ -n "$outside" ]; then
  echo "the pure libraries call what is not theirs:"
  printf '%s\n' "$outside"
  exit 1
fi
