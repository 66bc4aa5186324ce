#!/usr/bin/env bash
# Runs a command with a private wine prefix and one persistent wine server,
# made ready first so that no test starts the server (it would hold that
# test's pipes open) and every run starts at once; then ends the server and
# removes the prefix.
#
# Address space randomization is switched off for the whole session: wine's
# loader needs the fixed address of the shared user data page free, and a
# random layout leaves something there about once in 3000 starts, which ends
# that start with status 1 and no output.
# Usage: tests/wine-session.sh COMMAND...
set -euo pipefail
if (( (0x$(cat /proc/self/personality) & 0x40000) == 0 )); then
  if setarch -R true 2>/dev/null; then
    exec setarch -R "$0" "$@"
  fi
  echo "wine-session: cannot switch address randomization off;" \
       "a rare wine start may fail" >&2
fi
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
