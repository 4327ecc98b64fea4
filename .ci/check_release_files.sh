#!/usr/bin/env bash
# Checks what each archive in PACKAGE_DIR holds, as a user unpacks it: each
# Windows zip chtconv.exe, the web page, README.txt in CR LF, the README and
# the licence; each tarball the program, the man page, the web page, the
# README and the licence; and that the web page is the same file in every
# archive and Debian package.
#   usage: .ci/check_release_files.sh PACKAGE_DIR
set -euo pipefail
cd "$1"
fail() { echo "check_release_files: $*" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

pages=()
for zip in chtconv-*-win32.zip chtconv-*-win64.zip; do
  [ -f "$zip" ] || fail "no $zip in $1"
  name=${zip%.zip}
  files=$(unzip -Z1 "$zip" | sort)
  expected=$(printf "$name/%s\n" LICENSE README.md README.txt chtconv.exe chtconv.html)
  [ "$files" = "$expected" ] || fail "$zip holds"$'\n'"$files"
  unzip -q "$zip" -d "$work"
  # Every line of README.txt ends in CR LF, and none in a bare LF.
  readme=$work/$name/README.txt
  [ "$(grep -c $'\r$' "$readme")" = "$(wc -l <"$readme")" ] || fail "$zip: README.txt is not in CR LF"
  pages+=("$work/$name/chtconv.html")
done
for tarball in chtconv-*-Linux-x86_64.tar.gz chtconv-*-Linux-aarch64.tar.gz; do
  [ -f "$tarball" ] || fail "no $tarball in $1"
  name=${tarball%.tar.gz}
  files=$(tar tzf "$tarball" | grep -v '/$' | sort)
  expected=$(printf "$name/%s\n" bin/chtconv share/chtconv/chtconv.html share/doc/chtconv/LICENSE \
    share/doc/chtconv/README.md share/man/man1/chtconv.1)
  [ "$files" = "$expected" ] || fail "$tarball holds"$'\n'"$files"
  tar xzf "$tarball" -C "$work"
  pages+=("$work/$name/share/chtconv/chtconv.html")
done
for deb in chtconv_*.deb; do
  dpkg-deb -x "$deb" "$work/${deb%.deb}"
  pages+=("$work/${deb%.deb}/usr/share/chtconv/chtconv.html")
done
for page in "${pages[@]}"; do
  cmp "${pages[0]}" "$page" || fail "${page#"$work"/} differs from ${pages[0]#"$work"/}"
done
echo "check_release_files: each archive holds its files; the web page is the same in all ${#pages[@]}"
