#!/usr/bin/env bash
# Makes the packages of one build, with the same bytes from every build of
# the same sources: every file is dated SOURCE_DATE_EPOCH (the time of the
# last commit, set by the Makefile), owned by root and stored in name order.
#   usage: packaging/make_packages.sh BUILD_DIR VERSION SYSTEM OUTPUT_DIR
# SYSTEM Linux-x86_64, Linux-aarch64: chtconv-VERSION-SYSTEM.tar.gz and a
# Debian package, chtconv_DEBIAN-VERSION_ARCH.deb; win32, win64:
# chtconv-VERSION-SYSTEM.zip. Each holds the web page, chtconv.html, which
# the build installs from the path CHTCONV_PAGE gives (make package does).
set -euo pipefail
build=$1 version=$2 system=$3 out=$4
packaging=$(cd "$(dirname "$0")" && pwd)
: "${SOURCE_DATE_EPOCH:?must be the time of the last commit: git log -1 --format=%ct}"
# zip stores local times; permissions are the same whatever the caller's umask.
export TZ=UTC LC_ALL=C
umask 022

mkdir -p "$out"
out=$(cd "$out" && pwd)
stage=$build/package-stage
name=chtconv-$version-$system
rm -rf "$stage"
mkdir -p "$stage"
cmake --install "$build" --prefix "$stage/$name" --strip >/dev/null

date_all() { find "$1" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +; }

case $system in
  win*) page=$stage/$name/chtconv.html ;;
  *) page=$stage/$name/share/chtconv/chtconv.html ;;
esac
if [ ! -f "$page" ]; then
  echo "make_packages.sh: no chtconv.html in $name: configure $build with" \
    "-DCHTCONV_PAGE=build/web/chtconv.html (from make web), as make package does" >&2
  exit 1
fi

case $system in
  win*)
    date_all "$stage"
    rm -f "$out/$name.zip"
    # -X: no owner or extra times; -D: no entries for folders.
    (cd "$stage" && find "$name" -type f | sort | zip -q -X -D -9 "$out/$name.zip" -@)
    exit 0
    ;;
  Linux-x86_64) arch=amd64 ;;
  Linux-aarch64) arch=arm64 ;;
  Linux-i686) arch=i386 ;;
  *) echo "make_packages.sh: unknown system $system" >&2; exit 2 ;;
esac

date_all "$stage"
tar --create --directory="$stage" --sort=name --format=gnu --owner=root:0 --group=root:0 \
  --mtime="@$SOURCE_DATE_EPOCH" "$name" | gzip -9n >"$out/$name.tar.gz"

# The Debian package: the program, the man page, the web page (data for any
# architecture, in /usr/share/chtconv) and Debian's copyright and changelog
# files, under /usr. Its version comes from the changelog, which
# must be for this version of the program.
debian_version=$(sed -n '1s/^chtconv (\([^)]*\)).*/\1/p' "$packaging/debian/changelog")
if [ "${debian_version%-*}" != "$version" ]; then
  echo "make_packages.sh: packaging/debian/changelog is for $debian_version, not $version" >&2
  exit 1
fi
root=$stage/debian
install -D -m 755 "$stage/$name/bin/chtconv" "$root/usr/bin/chtconv"
install -D -m 644 "$page" "$root/usr/share/chtconv/chtconv.html"
install -d "$root/usr/share/man/man1" "$root/usr/share/doc/chtconv" "$root/DEBIAN"
gzip -9n <"$stage/$name/share/man/man1/chtconv.1" >"$root/usr/share/man/man1/chtconv.1.gz"
install -m 644 "$packaging/debian/copyright" "$root/usr/share/doc/chtconv/copyright"
gzip -9n <"$packaging/debian/changelog" >"$root/usr/share/doc/chtconv/changelog.Debian.gz"
# What lintian would take for mistakes. The program is linked statically on
# purpose; lintian calls the ARM one (-static) a static binary and the
# x86-64 one (a static PIE) a shared library without its libraries. The
# first changelog entry closes no Debian bug: the package is not for
# Debian's archive. And an HTML file outside /usr/share/doc is taken for
# documentation (an informational tag), where this one is the web page.
case $(readelf -h "$root/usr/bin/chtconv" | sed -n 's/^ *Type: *\([A-Z]*\).*/\1/p') in
  EXEC) static_tag=statically-linked-binary ;;
  *) static_tag=shared-library-lacks-prerequisites ;;
esac
install -d "$root/usr/share/lintian/overrides"
cat >"$root/usr/share/lintian/overrides/chtconv" <<END
# Linked statically on purpose: it loads no shared library when it starts.
chtconv: $static_tag [usr/bin/chtconv]
# Not uploaded to Debian, so there is no bug asking for the package to close.
chtconv: initial-upload-closes-no-bugs [usr/share/doc/chtconv/changelog.Debian.gz:1]
# The web page is the converter for the browser, not documentation.
chtconv: package-contains-documentation-outside-usr-share-doc [usr/share/chtconv/chtconv.html]
END

# Installed-Size counts as dpkg-gencontrol does: KiB of each file, rounded
# up, and one for each folder.
installed_size=$(find "$root/usr" -printf '%y %s\n' |
  awk '{ size += $1 == "f" ? int(($2 + 1023) / 1024) : 1 } END { print size }')
sed -e "s/@VERSION@/$debian_version/" -e "s/@ARCHITECTURE@/$arch/" \
  -e "s/@INSTALLED_SIZE@/$installed_size/" "$packaging/debian/control" >"$root/DEBIAN/control"
(cd "$root" && find usr -type f | sort | xargs md5sum) >"$root/DEBIAN/md5sums"
date_all "$root"
dpkg-deb --root-owner-group -Zxz --build "$root" "$out/chtconv_${debian_version}_$arch.deb" >/dev/null
