#!/usr/bin/env bash
# Runs a command with a private wine prefix and one persistent wine server,
# made ready first so that no test starts the server (it would hold that
# test's pipes open) and every run starts at once; then ends the server and
# removes the prefix.
# Usage: tests/wine-session.sh COMMAND...
set -euo pipefail
wine_dir=/usr/lib/wine
export PATH="$wine_dir:$PATH"
WINEPREFIX=$(mktemp -d)
export WINEPREFIX WINEDEBUG=-all
trap 'wineserver -k >/dev/null 2>&1 || true; rm -rf "$WINEPREFIX"' EXIT
wineboot -i >/dev/null 2>&1 </dev/null
wineserver -w
wineserver -p >/dev/null 2>&1 </dev/null
wine64 cmd /c exit >/dev/null 2>&1 </dev/null || true
"$@"
