#!/usr/bin/env bash
# Checks the Debian packages in PACKAGE_DIR as a user would meet them: lintian
# on both; the amd64 package installed with apt, its program run from PATH and
# its man page found, then removed with apt, leaving nothing behind; the arm64
# package's files and its program run under qemu. Installs and removes a
# package, so it needs root (and lintian, man-db, qemu-user-static).
#   usage: .ci/check_debian_packages.sh PACKAGE_DIR
set -euo pipefail
examples=$(cd "$(dirname "$0")/../examples" && pwd)
cd "$1"
fail() { echo "check_debian_packages: $*" >&2; exit 1; }
amd64=$(echo chtconv_*_amd64.deb) arm64=$(echo chtconv_*_arm64.deb)
if [ ! -f "$amd64" ] || [ ! -f "$arm64" ]; then
  fail "no chtconv_*_amd64.deb and chtconv_*_arm64.deb in $1"
fi
version=$(dpkg-deb -f "$amd64" Version)
version=${version%-*}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

lintian --fail-on error,warning "$amd64" "$arm64"

# Both hold the same files, and depend on nothing.
expected_files="./usr/bin/chtconv
./usr/share/chtconv/chtconv.html
./usr/share/doc/chtconv/changelog.Debian.gz
./usr/share/doc/chtconv/copyright
./usr/share/lintian/overrides/chtconv
./usr/share/man/man1/chtconv.1.gz"
for deb in "$amd64" "$arm64"; do
  files=$(dpkg-deb -c "$deb" | awk '/^-/ { print $6 }' | sort)
  [ "$files" = "$expected_files" ] || fail "$deb holds"$'\n'"$files"
  [ -z "$(dpkg-deb -f "$deb" Depends Pre-Depends)" ] || fail "$deb depends on other packages"
done
[ "$(dpkg-deb -f "$arm64" Architecture)" = arm64 ] || fail "$arm64 is not for arm64"

# Converts the example with PROGRAM (and a runner before it) in a folder of
# its own, and checks the version it prints.
check_program() {
  local out=$work/$1
  shift
  mkdir "$out"
  [ "$(cd "$out" && "$@" --version)" = "chtconv $version" ] || fail "$* --version"
  (cd "$out" && "$@" "$examples/cheats.pat")
  cmp "$out/cheats.dat" "$examples/cheats.dat" || fail "$* converts the example wrongly"
}

dpkg-deb -x "$arm64" "$work/arm64-root"
check_program arm64 qemu-aarch64-static "$work/arm64-root/usr/bin/chtconv"

# Installing and removing the amd64 package must leave the system as it was:
# of the paths the package holds, only those there before (/usr, /usr/bin,
# ...) are there after.
! dpkg -s chtconv >/dev/null 2>&1 || fail "chtconv is installed already"
paths=$(dpkg-deb -c "$amd64" | awk '{ print substr($6, 2) }' | grep -v '^/$')
present() { while read -r path; do [ ! -e "$path" ] || echo "$path"; done <<<"$paths"; }
before=$(present)

# Debian's slim images tell dpkg to leave out /usr/share/man (path-exclude), so
# that no man page would be installed: there the check puts this one back.
apt_options=()
if grep -rqs '^path-exclude[= ]*/usr/share/man' /etc/dpkg/dpkg.cfg /etc/dpkg/dpkg.cfg.d; then
  echo "check_debian_packages: dpkg leaves out /usr/share/man here; installing chtconv's man page anyway"
  apt_options=(-o 'DPkg::Options::=--path-include=/usr/share/man/man1/chtconv.1.gz')
fi
DEBIAN_FRONTEND=noninteractive apt-get install -y -qq -o DPkg::Lock::Timeout=600 "${apt_options[@]}" "./$amd64"
hash -r
[ "$(command -v chtconv)" = /usr/bin/chtconv ] || fail "chtconv is not /usr/bin/chtconv on PATH"
check_program amd64 chtconv
[ "$(man -w chtconv)" = /usr/share/man/man1/chtconv.1.gz ] || fail "man -w chtconv: $(man -w chtconv 2>&1)"

DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq -o DPkg::Lock::Timeout=600 chtconv
hash -r
! dpkg -s chtconv >/dev/null 2>&1 || fail "chtconv is still installed"
! command -v chtconv >/dev/null || fail "chtconv is still on PATH"
[ "$(present)" = "$before" ] || fail "left behind:"$'\n'"$(diff <(echo "$before") <(present))"
! compgen -G '/var/lib/dpkg/info/chtconv.*' >/dev/null || fail "dpkg still keeps files of chtconv"
echo "check_debian_packages: $amd64 installed, used and removed; $arm64 run under qemu"
