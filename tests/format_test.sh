#!/usr/bin/env bash
# The C++ sources stand as the committed .clang-format lays them out.
# Argument: clang-format. Run in the source folder.
set -euo pipefail
sources=$(git ls-files '*.cc' '*.h' '*.c')
[[ -n $sources ]] || { echo "no sources found"; exit 1; }
# shellcheck disable=SC2086
"$1" --dry-run --Werror $sources
