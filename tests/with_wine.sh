#!/usr/bin/env bash
# Runs a command with a wine session ready for Windows programs: a prefix
# inside build/, a persistent wineserver (so each program starts at once
# instead of waiting for a server to come and go) and wine's own services
# already started (so they don't inherit the command's output). Ends the
# session afterwards.
#   usage: tests/with_wine.sh COMMAND [ARGUMENT...]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

wine_dir=/usr/lib/wine
export WINEPREFIX="$root/build/wine" WINEDEBUG=-all
mkdir -p "$WINEPREFIX"

end_session() { "$wine_dir/wineserver" -k >/dev/null 2>&1 || true; }
trap end_session EXIT

"$wine_dir/wineserver" -p </dev/null >/dev/null 2>&1
# Creates the prefix on the first run, which takes a while; later runs only
# start the services.
"$wine_dir/wine64" wineboot -i </dev/null >/dev/null 2>&1

"$@"
