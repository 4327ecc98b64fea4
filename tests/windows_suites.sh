#!/usr/bin/env bash
# The end-to-end suite on both Windows programs, in the wine session that
# tests/with_wine.sh starts: the 64-bit program under wine64, then the
# 32-bit one under wine's 32-bit loader; and the archives' drop target under
# wine64's cmd with each program beside it. Where this machine cannot run
# the 32-bit loader, one line says what is missing and only the 64-bit
# tests run. Fails if any test that ran fails.
#   usage: tests/with_wine.sh tests/windows_suites.sh
set -uo pipefail
cd "$(dirname "$0")/.."

ctest --preset windows
status=$?
tests/drop_target_test.sh build/windows-x86_64 || status=1

# What the 32-bit suite needs that this machine lacks, if anything.
loader=/usr/lib/wine/wine
missing=
if [[ ! -x $loader ]]; then
  missing="wine's 32-bit loader $loader (Debian: dpkg --add-architecture i386, then apt-get install wine32:i386)"
else
  "$loader" --version >/dev/null 2>&1
  case $? in
    0) ;;
    126) missing="a kernel that runs 32-bit programs ($loader: exec format error; Linux: boot with ia32_emulation=on)" ;;
    *) missing="a working $loader: $("$loader" --version 2>&1 | head -n 1)" ;;
  esac
fi

if [[ -n $missing ]]; then
  echo "test-windows: the 32-bit program was not run; this machine lacks $missing"
else
  ctest --preset windows-32-bit || status=1
  tests/drop_target_test.sh build/windows-i686 || status=1
fi
exit "$status"
