#!/usr/bin/env bash
# The pure parts, the same in every build, hold no floating point: their
# sources name no floating-point type or vector intrinsic, and compiled as
# the 16-bit build for machines without a floating-point unit compiles
# them (386), they contain no floating-point instruction and no call of a
# software floating-point routine. Arguments: the C++ compiler, the source
# folder and the folder of the compiler's 32-bit C++ configuration headers.
set -euo pipefail
compiler=$1
source_dir=$2
headers_32=$3
flags=(-m16 -march=i386 -std=c++20 -Os -ffreestanding -fno-exceptions
  -fno-rtti -fno-pie -fno-pic -fno-stack-protector
  -fno-asynchronous-unwind-tables -fcf-protection=none
  -isystem "$headers_32" -I "$source_dir")
# Every x87 mnemonic begins with f; the soft-float routines end in sf, df
# or xf with a number of operands.
pattern='^\s+f[a-z]|call\s+_*[a-z]+[sdx]f[0-9]'

# The check itself must see floating point where there is some.
probe='double Scaled(double x, long n) { return x * static_cast<double>(n); }'
if ! "$compiler" "${flags[@]}" -x c++ -S -o - - <<<"$probe" |
  grep -qE "$pattern"; then
  echo "the check does not see the floating point of a probe"
  exit 1
fi

status=0
sources=("$source_dir"/common/*.h "$source_dir"/common/*.cc
  "$source_dir"/search/*.h "$source_dir"/search/*.cc
  "$source_dir"/console/*.h "$source_dir"/console/*.cc)
if grep -nwE 'double|float|__m128[di]?|_mm_[a-z0-9_]+|[a-z]*intrin\.h|arm_neon\.h' \
  "${sources[@]}"; then
  echo "floating point or vector intrinsics named in the pure parts"
  status=1
fi
for file in "$source_dir"/common/*.cc "$source_dir"/search/*.cc \
  "$source_dir"/console/*.cc; do
  found=$("$compiler" "${flags[@]}" -S -o - "$file" | grep -E "$pattern" ||
    true)
  if [[ -n $found ]]; then
    echo "floating point in ${file#"$source_dir"/}:"
    echo "$found"
    status=1
  fi
done
exit $status
