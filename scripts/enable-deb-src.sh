#!/usr/bin/env bash
# Enables Debian's source lines (deb-src), which `apt-get source` needs,
# in a file of their own, when no configured source has them: the same
# archives, suites and components as the binary lines, so the sources
# match the installed packages. Touches no existing file. Run as root;
# `apt-get update` afterwards.
#
#   Debian 12 and later: /etc/apt/sources.list.d/*.sources (deb822)
#                        -> kelimora-deb-src.sources
#   earlier:             /etc/apt/sources.list -> kelimora-deb-src.list
set -euo pipefail

dir=/etc/apt/sources.list.d
shopt -s nullglob

if grep -qsE '^[[:space:]]*(Types:.*deb-src|deb-src[[:space:]])' /etc/apt/sources.list "$dir"/*.list "$dir"/*.sources; then
  exit 0
fi

if [ -f "$dir/debian.sources" ]; then
  sed -E 's/^Types:.*$/Types: deb-src/' "$dir/debian.sources" > "$dir/kelimora-deb-src.sources"
  echo "Enabled source packages: $dir/kelimora-deb-src.sources"
elif [ -f /etc/apt/sources.list ] && grep -qE '^[[:space:]]*deb[[:space:]]' /etc/apt/sources.list; then
  sed -nE 's/^[[:space:]]*deb[[:space:]]/deb-src /p' /etc/apt/sources.list > "$dir/kelimora-deb-src.list"
  echo "Enabled source packages: $dir/kelimora-deb-src.list"
else
  echo "No Debian source found to add deb-src lines to: add them by hand for apt-get source" >&2
  exit 1
fi
