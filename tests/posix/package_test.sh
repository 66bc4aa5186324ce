#!/usr/bin/env bash
# The program installs with its manual page, and packs into a Debian
# package that holds both. Arguments: cmake, cpack and the build folder.
set -euo pipefail
cmake=$1
cpack=$2
build=$3
staging=$(mktemp -d)
trap 'rm -rf "$staging"' EXIT
"$cmake" --install "$build" --prefix "$staging/installed" >/dev/null
test -x "$staging/installed/bin/interval-halving"
test -f "$staging/installed/share/man/man1/interval-halving.1"
(cd "$build" && "$cpack" -G DEB -B "$staging/package" >/dev/null)
contents=$(dpkg-deb -c "$staging"/package/interval-halving_*.deb)
grep -q 'bin/interval-halving$' <<<"$contents"
grep -q 'man1/interval-halving.1$' <<<"$contents"
