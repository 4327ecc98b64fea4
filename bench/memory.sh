#!/usr/bin/env bash
# Peak resident memory of the converter on ordinary inputs of 100 MiB and
# 1 GiB (CR LF lines of every kind: singles, skip lines, pairs, groups).
# Memory should stay flat as the input grows, and under 16 MiB.
# Usage: bench/memory.sh PROGRAM
set -euo pipefail

program=$(realpath "${1:?usage: bench/memory.sh PROGRAM}")
limit_kib=$((16 * 1024))
if [[ ! -x /usr/bin/time ]]; then
  echo "needs GNU time (Debian package: time)" >&2
  exit 1
fi

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cd "$scratch"

# One block of about 1 MiB, repeated to the size wanted.
awk 'BEGIN {
  for (i = 0; i < 2000; i++) {
    printf "NOTA-CODE\t- Player %d\r\n", i
    printf "FF%04X:0005\t- Infinite lives for player %d\r\n", i, i
    printf "FF%04X:0001\t\\_ Level select\r\n", i
    printf "FF%04X:0002\t/ - Level select %d\r\n", i, i
    printf "FF%04X:00FF\t|\\ Weapons\r\n", i
    printf "FF%04X:0001\t| |- x Laser\r\n", i
    printf "FF%04X:0002\t| |_\r\n", i
    printf "FF%04X:0003\t| | y Homing bomb\r\n", i
    printf "FF%04X:0004\t|/\r\n", i
    printf "\r\n"
  }
}' > block.pat
block_bytes=$(stat -c %s block.pat)

status=0
for mib in 100 1024; do
  rm -f input.pat input.dat
  count=$(( (mib * 1024 * 1024 + block_bytes - 1) / block_bytes ))
  for ((i = 0; i < count; i++)); do cat block.pat; done > input.pat
  /usr/bin/time -v "$program" input.pat 2> time.log
  peak_kib=$(awk -F': ' '/Maximum resident set size/ {print $2}' time.log)
  seconds=$(awk -F': ' '/Elapsed \(wall clock\)/ {print $2}' time.log)
  printf '%5d MiB input (%d bytes): peak resident memory %d KiB (%s MiB), %s elapsed\n' \
    "$mib" "$(stat -c %s input.pat)" "$peak_kib" "$(awk -v k="$peak_kib" 'BEGIN {printf "%.1f", k / 1024}')" "$seconds"
  if ((peak_kib >= limit_kib)); then
    echo "  over the limit of $((limit_kib / 1024)) MiB"
    status=1
  fi
done
exit $status
