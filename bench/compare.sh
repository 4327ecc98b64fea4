#!/usr/bin/env bash
# Times this tree's Release program side by side with a build of another
# commit (by default the one before HEAD), in one run, on the same
# generated lists: an 8 KB list and a 100 MB one, each written as a new
# cheat file and converted into /dev/null (the cheat file's name a link to
# it). The two programs must write the same bytes (their checksums are
# compared first); hyperfine then alternates between them.
#   usage: bench/compare.sh [COMMIT] [SIZE_IN_BYTES] [RUNS]
# Needs hyperfine. The other commit is built in build/compare/, from a
# worktree of this repository.
set -euo pipefail
cd "$(dirname "$0")/.."
base=${1:-HEAD~1}
size=${2:-100000000}
runs=${3:-20}
work=$PWD/build/compare
base_tree=$work/base-tree

cmake --preset release >/dev/null
cmake --build --preset release >/dev/null
commit=$(git rev-parse --verify "$base^{commit}")
if [ "$(git -C "$base_tree" rev-parse HEAD 2>/dev/null)" != "$commit" ]; then
  git worktree remove --force "$base_tree" 2>/dev/null || rm -rf "$base_tree"
  git worktree add --detach "$base_tree" "$commit" >/dev/null
fi
(cd "$base_tree" && cmake --preset release >/dev/null && cmake --build --preset release >/dev/null)
new=$PWD/build/release/chtconv
old=$base_tree/build/release/chtconv

mkdir -p "$work/run"
cd "$work/run"
[ -f small.pat ] || python3 -c "import sys; sys.path.insert(0, '../../../bench'); import generate_pat; generate_pat.write(8000, 'small.pat')"
[ -f "large-$size.pat" ] || python3 ../../../bench/generate_pat.py "$size" "large-$size.pat"
for list in small "large-$size"; do
  ln -sfn "$list.pat" "null-$list.pat"
  ln -sfn /dev/null "null-$list.dat"
  "$old" "$list.pat" && old_sum=$(sha256sum <"$list.dat")
  "$new" "$list.pat" && new_sum=$(sha256sum <"$list.dat")
  if [ "$old_sum" != "$new_sum" ]; then
    echo "compare.sh: the two programs write other bytes for $list.pat" >&2
    exit 1
  fi
  echo "$list.pat: the same cheat file from both, sha256 ${new_sum%% *}"
done

echo "old: $(git -C "$base_tree" log -1 --format='%h %s' | cut -c1-70)"
echo "new: this tree, $(git -C ../../.. log -1 --format='%h %s' | cut -c1-60)"
time_pair() {  # title, warmup, runs, list
  local prepare=()
  # A new cheat file each run; the link to /dev/null stays.
  [ -L "$4.dat" ] || prepare=(--prepare "rm -f $4.dat")
  hyperfine -N --style basic --warmup "$2" --runs "$3" --export-json "$4.json" \
    "${prepare[@]}" -n old "$old $4.pat" -n new "$new $4.pat" >/dev/null
  python3 - "$1" "$4" <<'EOF'
import json, statistics, sys
results = {r["command"]: r["times"] for r in json.load(open(sys.argv[2] + ".json"))["results"]}
old, new = statistics.median(results["old"]), statistics.median(results["new"])
print("%-24s old %8.2f ms   new %8.2f ms   new/old %.2f" % (sys.argv[1], old * 1e3, new * 1e3, new / old))
EOF
}
large="$((size / 1000000)) MB"
time_pair "8 KB, new file" 20 $((runs * 10)) small
time_pair "8 KB, into /dev/null" 20 $((runs * 10)) null-small
time_pair "$large, new file" 2 "$runs" "large-$size"
time_pair "$large, into /dev/null" 2 "$runs" "null-large-$size"
