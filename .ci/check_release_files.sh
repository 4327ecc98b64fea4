#!/usr/bin/env bash
# Checks what each archive in PACKAGE_DIR holds, as a user unpacks it: each
# Windows zip chtconv.exe, the web page, the drop target (an ASCII batch
# file) and the texts for Notepad (README.txt, manual.txt, LICENSE.txt),
# each of them in CR LF; each tarball the program, the man page, the web
# page, the README and the licence; and that the web page is the same file
# in every archive and Debian package. The web page keeps its own line ends:
# it is the same file everywhere, and its scripts' hashes are of its bytes.
#   usage: .ci/check_release_files.sh PACKAGE_DIR
set -euo pipefail
cd "$1"
fail() { echo "check_release_files: $*" >&2; exit 1; }
# Every line ends in CR LF, the last one too, and none in a bare LF.
in_crlf() { [ "$(grep -c $'\r$' "$1")" = "$(wc -l <"$1")" ] && [ -z "$(tail -c 1 "$1")" ]; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

pages=()
for zip in chtconv-*-win32.zip chtconv-*-win64.zip; do
  [ -f "$zip" ] || fail "no $zip in $1"
  name=${zip%.zip}
  files=$(unzip -Z1 "$zip" | sort)
  expected=$(printf "$name/%s\n" LICENSE.txt README.txt chtconv.exe chtconv.html \
    drop-pat-files-here.cmd manual.txt)
  [ "$files" = "$expected" ] || fail "$zip holds"$'\n'"$files"
  unzip -q "$zip" -d "$work"
  for text in LICENSE.txt README.txt drop-pat-files-here.cmd manual.txt; do
    file=$work/$name/$text
    [ -s "$file" ] || fail "$zip: $text is empty"
    in_crlf "$file" || fail "$zip: $text is not in CR LF"
  done
  # cmd reads a batch file in the console's code page: only ASCII reads the
  # same in every one.
  ! LC_ALL=C grep -q $'[^\t\r -~]' "$work/$name/drop-pat-files-here.cmd" ||
    fail "$zip: drop-pat-files-here.cmd is not ASCII"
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
