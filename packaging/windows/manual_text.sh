#!/usr/bin/env bash
# Renders the man page as plain text for the Windows archives: ASCII, in CR
# LF, which every Notepad shows as lines, with no bold or underline by
# overstriking (Notepad would show the backspaces), no hyphenation and a
# ragged right margin, which read better outside a terminal. Its only date
# is the man page's own, so the text is the same at every build.
#   usage: packaging/windows/manual_text.sh MAN_PAGE OUTPUT
set -euo pipefail
man_page=$1 output=$2
if ! command -v groff >/dev/null; then
  echo "manual_text.sh: needs groff to render the manual (Debian: apt-get install groff-base)" >&2
  exit 1
fi
# .nh and .ad l after the .TH line, which sets the page up.
{
  sed -n 1p "$man_page"
  printf '.nh\n.ad l\n'
  sed 1d "$man_page"
} | LC_ALL=C groff -man -Tascii -P-cbou -ww | sed 's/$/\r/' >"$output.new"
mv "$output.new" "$output"
