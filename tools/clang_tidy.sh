#!/usr/bin/env bash
# Runs clang-tidy (.clang-tidy) over the source files in src/: the portable
# and POSIX files with the dev build's compile commands, the Windows files
# with the 64-bit mingw-w64 build's, read by clang as a mingw-w64 target with
# the cross compiler's C++ headers. The web page's two files (*_web.cc) are
# left out: only emscripten's compiler, with its own system root, reads them.
# Any finding fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."

cmake --preset dev >/dev/null
cmake --preset windows-x86_64 >/dev/null

# The cross compiler's own C++ and Windows headers; clang brings its own
# compiler headers (intrinsics), which gcc's are not written for.
windows_args=(--extra-arg=--target=x86_64-w64-mingw32 --extra-arg=-Wno-ignored-optimization-argument)
while read -r directory; do
  case "$directory" in
    */include | */include-fixed) ;;
    *) windows_args+=("--extra-arg=-isystem$directory") ;;
  esac
done < <(x86_64-w64-mingw32-g++ -xc++ -E -v - </dev/null 2>&1 |
         sed -n '/#include <...> search starts here/,/End of search list/p' | grep '^ /')
windows_args+=(--extra-arg=-isystem/usr/x86_64-w64-mingw32/include)

status=0
git ls-files 'src/*.cc' | grep -v -E '_(win32|web)\.cc$' |
  xargs -P "$(nproc)" -n 4 clang-tidy -p build/dev --quiet || status=1
git ls-files 'src/*_win32.cc' |
  xargs -P "$(nproc)" -n 2 clang-tidy -p build/windows-x86_64 --quiet "${windows_args[@]}" || status=1
exit $status
