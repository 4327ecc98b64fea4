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
export WINEPREFIX="$root/build/wine" WINEDEBUG=fixme-all
mkdir -p "$WINEPREFIX"

# Wine's own messages while the session starts, shown if it fails to start.
log="$root/build/wine-session.log"
: >"$log"
fail() {
  echo "with_wine.sh: $1; wine's messages:" >&2
  cat "$log" >&2
  exit 1
}

end_session() { "$wine_dir/wineserver" -k >/dev/null 2>&1 || true; }
trap end_session EXIT

"$wine_dir/wineserver" -p </dev/null >>"$log" 2>&1 || fail "wineserver failed with status $?"
# Creates the prefix on the first run, which takes a while; later runs only
# start the services.
"$wine_dir/wine64" wineboot -i </dev/null >>"$log" 2>&1 || fail "wineboot failed with status $?"

# On a fresh machine the first console program may start before the session
# is fully up and lose its output. Wait until a console program's output
# comes through a pipe, so that no test program is the one to find out.
for attempt in $(seq 30); do
  reply=$("$wine_dir/wine64" cmd /c echo ready </dev/null 2>>"$log" | tr -d '\r' || true)
  [[ $reply == ready ]] && break
  if ((attempt == 30)); then
    fail "wine's console programs print nothing"
  fi
  sleep 1
done

"$@"
