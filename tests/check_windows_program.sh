#!/usr/bin/env bash
# Checks a cross-built .exe without running it: its machine, that it is a
# console program, and that it imports system DLLs only (it is linked
# statically, so no mingw runtime DLL may be needed beside it).
#   usage: tests/check_windows_program.sh PROGRAM.exe i686|x86_64
set -euo pipefail
program=$1 arch=$2
case $arch in
  i686) objdump=i686-w64-mingw32-objdump magic='(PE32)' ;;
  x86_64) objdump=x86_64-w64-mingw32-objdump magic='(PE32+)' ;;
  *) echo "unknown architecture: $arch" >&2; exit 2 ;;
esac
headers=$("$objdump" -p "$program")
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
echo "$program: $magic console program importing only $(tr '\n' ' ' <<<"$dlls")"
