#!/usr/bin/env bash
# Tests the Windows archives' drop target, drop-pat-files-here.cmd, under
# wine's cmd, started as File Explorer starts it for files dropped on it:
#   cmd /c ""FOLDER\drop-pat-files-here.cmd" LIST LIST..."
# each list by its full path, in quotes where it holds a space. The script
# and the chtconv.exe beside it, both from BUILD_DIR, are copied into a
# folder named with a space, & ( ) ! and characters outside the ANSI code
# page, and run from another folder. Checks the lines printed, the exit
# status, that each cheat file is beside its list with the bytes the program
# itself writes and nothing is written elsewhere, and that the script waits
# for a key when a list failed, and only then.
#   usage: tests/with_wine.sh tests/drop_target_test.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
wine=/usr/lib/wine/wine64
# Wine takes names and the environment in UTF-8, and writes to pipes in
# code pages 1252 (chtconv) and 437 (cmd), which lack 游戏: it is "??".
export LC_ALL=C.UTF-8 WINEDEBUG=fixme-all
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "drop_target_test ($build): $*" >&2
  failures=$((failures + 1))
}
windows_path() {
  local path=${1//\//\\}
  printf 'Z:%s' "$path"
}
# A list with one cheat of its own, so that a cheat file beside the wrong
# list shows.
write_list() {
  mkdir -p "$(dirname "$1")"
  printf 'FF0100:000%s\t- Cheat %s\r\nNOTA-CODE\t- x\r\n' "$2" "$2" >"$1"
}

tools="$work/ツール & (x) !"
mkdir -p "$tools" "$work/elsewhere"
cp "$build/chtconv.exe" "$build/drop-pat-files-here.cmd" "$tools/"

# Lists in folders of their own: names with blanks and & ( ) ! ^, outside
# the ANSI code page, and without a blank, which Explorer gives unquoted.
# (Not %: wine's cmd, unlike Windows', expands a % in an argument again.)
lists="$work/lists & more"
mario="$lists/Mario & Luigi (USA) v1.1!.pat"
chinese="$work/游戏/游戏 cheats.pat"
plain="$work/plain/game.pat"
switch="$work/plain/--check"
wide="$lists/utf16 ^list.pat"
missing="$work/plain/missing.pat"
nowhere="$work/no such folder/x.pat"
write_list "$mario" 1
write_list "$chinese" 2
write_list "$plain" 3
write_list "$switch" 4
printf '\xff\xfeF\0F\0\t\0-\0 \0x\0\r\0\n\0' >"$wide"

# What the program writes for each list, run on its own.
mkdir "$work/expected"
for n in 1 2 3 4; do
  write_list "$work/expected/$n.pat" "$n"
  (cd "$work/expected" && "$wine" "$build/chtconv.exe" "$n.pat" </dev/null)
done

# Drops the lists on the script in FOLDER, from the folder "elsewhere", and
# sets output (without CRs), status, and waited: whether the script read
# the key it is given. The key waits in a FIFO this shell also holds open,
# so that reading it never meets an end, and what is left can be read back.
drop() {
  local folder=$1 line list path keys left=
  shift
  line="\"\"$(windows_path "$folder")\\drop-pat-files-here.cmd\""
  for list in "$@"; do
    path=$(windows_path "$list")
    if [[ $path == *' '* ]]; then line+=" \"$path\""; else line+=" $path"; fi
  done
  line+='"'
  rm -f "$work/keys"
  mkfifo "$work/keys"
  exec {keys}<>"$work/keys"
  printf 'x\r\n' >&"$keys"
  status=0
  # Wine passes an argument with quotes on as \", which cmd does not take
  # back: the command line reaches the inner cmd through a variable.
  output=$(cd "$work/elsewhere" &&
    DROP=$line timeout 120 "$wine" cmd /c 'cmd /c %DROP%' <"$work/keys" 2>"$work/wine.log") ||
    status=$?
  output=${output//$'\r'/}
  IFS= read -r -t 1 -N 3 -u "$keys" left || true
  exec {keys}<&-
  if [[ $left == $'x\r\n' ]]; then waited=no; else waited=yes; fi
}

# Checks the last drop: NAME, status, whether it waited, and its lines.
expect() {
  local name=$1 want_status=$2 want_waited=$3 want_output
  shift 3
  want_output=$(printf '%s\n' "$@")
  [[ $status == "$want_status" ]] || fail "$name: status $status, not $want_status"
  [[ $waited == "$want_waited" ]] || fail "$name: waited for a key: $waited, not $want_waited"
  if [[ $output != "$want_output" ]]; then
    fail "$name: printed"$'\n'"$output"$'\n'"instead of"$'\n'"$want_output"$'\n'"wine said: $(cat "$work/wine.log")"
  fi
}

# Checks that each cheat file is beside its list with the program's bytes.
expect_cheat_file() {
  local dat=${1%.pat}.dat n=$2
  cmp -s "$dat" "$work/expected/$n.dat" || fail "${dat#"$work"/} differs from the program's $n.dat"
}

drop "$tools" "$mario" "$chinese" "$plain" "$wide" "$missing" "$nowhere"
expect "three good lists, one in UTF-16, a missing one and one in a missing folder" 1 yes \
  "Mario & Luigi (USA) v1.1!.pat: converted" \
  "?? cheats.pat: converted" \
  "game.pat: converted" \
  "Error reading utf16 ^list.pat: UTF-16 text, save it as ANSI or UTF-8" \
  "Error opening missing.pat" \
  "$(windows_path "$nowhere"): not converted: its folder cannot be opened" \
  "Not every list was converted: see above. Press a key to close this window."
expect_cheat_file "$mario" 1
expect_cheat_file "$chinese" 2
expect_cheat_file "$plain" 3
[[ ! -e ${wide%.pat}.dat && ! -e ${missing%.pat}.dat ]] || fail "a failed list has a cheat file"

# A list named like one of chtconv's switches is a list all the same.
rm "${mario%.pat}.dat"
drop "$tools" "$mario" "$switch"
expect "good lists only" 0 no \
  "Mario & Luigi (USA) v1.1!.pat: converted" \
  "--check: converted"
expect_cheat_file "$mario" 1
expect_cheat_file "$switch" 4

drop "$tools"
expect "no list (the script double-clicked)" 1 yes \
  "Drop PAT lists (.pat files) on this file to convert them: each cheat file" \
  "(.dat) is written beside its list. Press a key to close this window."

mkdir "$work/alone"
cp "$build/drop-pat-files-here.cmd" "$work/alone/"
drop "$work/alone" "$plain"
expect "the script without chtconv.exe" 1 yes \
  "chtconv.exe is not in the folder of this file, \"$(windows_path "$work/alone")\\\"." \
  "Keep this file beside chtconv.exe. Press a key to close this window."

# Nothing lands in the current folder or beside the script.
leftovers=$(cd "$work" && find elsewhere "${tools#"$work"/}" -mindepth 1 \
  ! -name chtconv.exe ! -name drop-pat-files-here.cmd)
[[ -z $leftovers ]] || fail "files written outside the lists' folders:"$'\n'"$leftovers"

if ((failures)); then
  exit 1
fi
echo "drop_target_test: drop-pat-files-here.cmd with $build/chtconv.exe: passed"
