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

# -k only asks the server to end; -w waits until it has, so that a session
# started right after this one never meets this one's server.
end_session() {
  "$wine_dir/wineserver" -k >/dev/null 2>&1 || true
  "$wine_dir/wineserver" -w >/dev/null 2>&1 || true
}
trap end_session EXIT

"$wine_dir/wineserver" -p </dev/null >>"$log" 2>&1 || fail "wineserver failed with status $?"

# The session's first program starts wine's services: wine runs
# "wineboot --init" for it (creating the prefix on the first run, which takes
# a while) and waits until that is done. Let that program be this probe
# rather than a test, and wait until a console program's output comes
# through a pipe. Running wineboot --init by hand as well would start a
# second set of services beside the first.
for attempt in $(seq 30); do
  reply=$("$wine_dir/wine64" cmd /c echo ready </dev/null 2>>"$log" | tr -d '\r' || true)
  [[ $reply == ready ]] && break
  if ((attempt == 30)); then
    fail "wine's console programs print nothing"
  fi
  sleep 1
done

"$@"
