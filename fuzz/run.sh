#!/usr/bin/env bash
# Runs every fuzz target of the fuzz preset for SECONDS each (default 60).
# New inputs collect in build/fuzz/corpus; the seed corpus in fuzz/corpus
# is only read. A finding is left in build/fuzz/findings; copy it into the
# target's seed corpus so the test run replays it from then on.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-60}
build=build/fuzz
status=0
for corpus in fuzz/corpus/*/; do
  name=$(basename "$corpus")
  target=$build/fuzz/${name}_fuzzer
  work=$build/corpus/$name
  findings=$build/findings/$name
  mkdir -p "$work" "$findings"
  options=(-max_total_time="$seconds" -timeout=10 -rss_limit_mb=4096 -print_final_stats=1
           -artifact_prefix="$findings/")
  [[ -f fuzz/$name.dict ]] && options+=(-dict="fuzz/$name.dict")
  echo "--- $name: $seconds s"
  if ! "$target" "${options[@]}" "$work" "$corpus" 2>"$build/$name.log"; then
    status=1
    tail -n 30 "$build/$name.log"
    echo "$name found a failing input in $findings; copy it into $corpus"
  fi
  grep -E '^stat::number_of_executed_units' "$build/$name.log" | sed "s/^/$name /" || true
done
exit $status
