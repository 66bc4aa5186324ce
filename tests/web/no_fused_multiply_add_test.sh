#!/usr/bin/env bash
# The module holds no fused multiply-add, which would round a product
# differently from the program's own arithmetic. Arguments: wasm-dis
# (binaryen) and the module.
set -euo pipefail
wasm_dis=$1
module=$2
code=$("$wasm_dis" "$module") || { echo "no disassembly of $module"; exit 1; }
# A check that finds nothing must have read the program's code: its
# 64-bit multiplications are there.
grep -q 'i64\.mul' <<<"$code" ||
  { echo "the disassembly holds no multiplication"; exit 1; }
if grep -E '\.fma|relaxed' <<<"$code"; then
  echo "the module uses a fused multiply-add"
  exit 1
fi
