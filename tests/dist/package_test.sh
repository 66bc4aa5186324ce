#!/usr/bin/env bash
# The program installs with its manual page, and packs into a .deb, made by
# CPack into a folder of its own, that holds the stripped program, the
# gzipped manual page of this version, the copyright file with the licence,
# the changelog and the override of the static link, and that lintian
# passes without error. Without lintian that last check steps aside with a
# message (but not in CI, which installs it).
#
#   package_test.sh CMAKE CPACK BUILD_FOLDER VERSION
set -euo pipefail
cmake=$1 cpack=$2 build=$3 version=$4
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
"$cmake" --install "$build" --prefix "$out/installed" >/dev/null
test -x "$out/installed/bin/interval-halving"
test -f "$out/installed/share/man/man1/interval-halving.1.gz"

"$cpack" --config "$build/CPackConfig.cmake" -G DEB -B "$out" >/dev/null
debs=("$out"/interval-halving_"$version"_*.deb)
deb=${debs[0]}
[[ -f $deb ]] || { echo "no .deb of version $version was made"; exit 1; }

contents=$(dpkg-deb -c "$deb")
for path in usr/bin/interval-halving usr/share/man/man1/interval-halving.1.gz \
  usr/share/doc/interval-halving/copyright \
  usr/share/doc/interval-halving/changelog.gz \
  usr/share/lintian/overrides/interval-halving; do
  grep -q " \./$path\$" <<<"$contents" || { echo "the .deb lacks $path"; exit 1; }
done
dpkg-deb -x "$deb" "$out/unpacked"
if readelf -S "$out/unpacked/usr/bin/interval-halving" | grep -q '\.symtab'; then
  echo "the program in the .deb is not stripped"
  exit 1
fi
zcat "$out/unpacked/usr/share/man/man1/interval-halving.1.gz" | head -1 |
  grep -qF "\"interval-halving $version\"" ||
  { echo "the manual page does not name version $version"; exit 1; }
grep -q 'Permission is hereby granted, free of charge' \
  "$out/unpacked/usr/share/doc/interval-halving/copyright" ||
  { echo "the copyright file does not hold the licence"; exit 1; }
zcat "$out/unpacked/usr/share/doc/interval-halving/changelog.gz" | head -1 |
  grep -qF "interval-halving ($version)" ||
  { echo "the changelog does not begin with version $version"; exit 1; }

if ! command -v lintian >/dev/null; then
  [[ -z ${CI:-} ]] || { echo "CI needs lintian"; exit 1; }
  echo "lintian is not installed (Debian: apt-get install lintian):" \
    "the .deb is not checked by it"
  exit 0
fi
# lintian warns that it runs as root; its findings go to standard output.
lintian --fail-on error "$deb" 2>/dev/null
echo "the .deb of version $version passes lintian"
