#!/usr/bin/env bash
# Checks a cross-built .exe without running it: its machine, that it is a
# console program, that it imports system DLLs only (it is linked
# statically, so no mingw runtime DLL may be needed beside it), and that its
# version resource, which the file's Properties show, gives the version of
# CMakeLists.txt and the copyright line of LICENSE.
#   usage: tests/check_windows_program.sh PROGRAM.exe i686|x86_64
set -euo pipefail
program=$1 arch=$2
sources=$(dirname "$0")/..
case $arch in
  i686) tools=i686-w64-mingw32 magic='(PE32)' ;;
  x86_64) tools=x86_64-w64-mingw32 magic='(PE32+)' ;;
  *) echo "unknown architecture: $arch" >&2; exit 2 ;;
esac
headers=$("$tools-objdump" -p "$program")
fail() { echo "$program: $1" >&2; exit 1; }

grep -q "^Magic.*$magic" <<<"$headers" || fail "not a $magic image"
grep -q '^Subsystem.*(Windows CUI)' <<<"$headers" || fail "not a console program"
dlls=$(sed -n 's/^\s*DLL Name: //p' <<<"$headers")
[ -n "$dlls" ] || fail "imports no DLL"
while read -r dll; do
  case ${dll,,} in
    kernel32.dll | msvcrt.dll | ntdll.dll | advapi32.dll | user32.dll) ;;
    *) fail "imports $dll, which is not a system DLL" ;;
  esac
done <<<"$dlls"

project=$(grep -m 1 '^project(chtconv ' "$sources/CMakeLists.txt")
version=$(sed 's/.* VERSION \([0-9.]*\).*/\1/' <<<"$project")
description=$(sed 's/.* DESCRIPTION "\([^"]*\)".*/\1/' <<<"$project")
copyright=$(grep -m 1 '^Copyright ' "$sources/LICENSE")
resource=$("$tools-windres" --input="$program" --output-format=rc | sed 's/^ *//') ||
  fail "has no resources"
for line in "FILEVERSION ${version//./, }, 0" "PRODUCTVERSION ${version//./, }, 0" \
  'VALUE "ProductName", "chtconv"' "VALUE \"ProductVersion\", \"$version\"" \
  "VALUE \"FileVersion\", \"$version\"" "VALUE \"FileDescription\", \"$description\"" \
  'VALUE "OriginalFilename", "chtconv.exe"' "VALUE \"LegalCopyright\", \"$copyright\""; do
  grep -qxF "$line" <<<"$resource" || fail "its version resource lacks $line"
done
echo "$program: $magic console program, version $version, importing only $(tr '\n' ' ' <<<"$dlls")"
