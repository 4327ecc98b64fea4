#!/usr/bin/env bash
# Makes the release again from a clone of this commit, in another folder and
# later than build/packages was made, and checks that every package has the
# same bytes.
#   usage: .ci/check_reproducible.sh
set -euo pipefail
cd "$(dirname "$0")/.."
fail() { echo "check_reproducible: $*" >&2; exit 1; }
[ -f build/packages/SHA256SUMS ] || fail "no release in build/packages: run make package first"
# The clone has the commit only: a changed file would make a difference that
# says nothing about the build.
[ -z "$(git status --porcelain --untracked-files=no)" ] || fail "the files differ from the last commit"

copy=$(mktemp -d)
trap 'rm -rf "$copy"' EXIT
git clone -q . "$copy/chtconv"
make -C "$copy/chtconv" package
if ! diff -r build/packages "$copy/chtconv/build/packages"; then
  fail "a second build of $(git rev-parse --short HEAD) gave other packages"
fi
echo "check_reproducible: a second build in $copy gave the same bytes:"
cat build/packages/SHA256SUMS
